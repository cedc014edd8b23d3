/*
 * Checks the tree drop-down opened for a combo box, against a few rows put into GoodsMulu and
 * TYClient, and the arithmetic that places it. A combo carries a text and a node number, its tag;
 * a test sets these, opens the tree, looks at the nodes listed and then at what closing leaves in
 * the combo. The rows are written once in initTestCase and shared, so a changed row shifts the
 * names and top-level positions the tests count on.
 */
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/TreeDropDown.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestTreeDropDown : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    // QVERIFY2 returns from this helper only: a failed statement marks the test failed, but the
    // caller goes on to its next line.
    void exec(const QString& sql)
    {
        QSqlQuery q(session->dm().db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
    }
    // The names of one level in the order shown: the children of parent, or the top level when
    // parent is null. Deeper levels are not walked.
    static QStringList texts(const QTreeWidget* tree, const QTreeWidgetItem* parent = nullptr)
    {
        QStringList out;
        const int n = parent ? parent->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n; ++i)
            out << (parent ? parent->child(i) : tree->topLevelItem(i))->text(0);
        return out;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Emptied first, so that the counts below hold whatever rows the table had. B根 has the
        // lower number yet is expected after A根, which tells name order from number order.
        exec("delete from GoodsMulu");
        exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
             "(1, 'B根', null, ',1,'), (2, 'A根', null, ',2,'), (11, '子', 1, ',1,11,'), "
             "(111, '孙', 11, ',1,11,111,'), (12, '子二', 1, ',1,12,')");
        exec("delete from TYClient");
        // A top node may have a parent of 0 or of null; 客户 and 供应商 cover both.
        exec("insert into TYClient (TypeID, TypeName, ParentID, Paths) values "
             "(1, '客户', 0, ',0,1,'), (2, '供应商', null, ',2,'), (3, '零售', 1, ',0,1,3,')");
    }
    void cleanupTestCase() { session.reset(); }

    void opensAtTheCurrentNode()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.show();
        SetComboNode(&combo, QStringLiteral("孙"), 111);
        TreeDropDown* d = SelectGoodsCatalog(&combo, 200);
        QCOMPARE(d->width(), 200);
        QCOMPARE(texts(d), (QStringList{"A根", "B根"}));
        QVERIFY(d->currentItem());
        QCOMPARE(d->nodeId(d->currentItem()), 111);
        // Node 111 has the path ,1,11,111, so both 11 and 1 above it must be open for it to be
        // seen.
        QVERIFY(d->currentItem()->parent()->isExpanded());
        QVERIFY(d->currentItem()->parent()->parent()->isExpanded());
        QCOMPARE(texts(d, d->topLevelItem(1)), (QStringList{"子", "子二"}));
        d->close();
        QCOMPARE(ComboTag(&combo), 111);
    }

    void typedTextOpensAtTheFirstLevel()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.show();
        combo.setEditText(QStringLiteral("铜"));
        SetComboTag(&combo, 0);
        // A width of -1 asks for the combo's own width.
        TreeDropDown* d = SelectGoodsCatalog(&combo, -1);
        QCOMPARE(d->width(), combo.width());
        QCOMPARE(d->topLevelItemCount(), 2);
        QVERIFY(!d->currentItem() || !d->currentItem()->isSelected());
        d->close();
        QCOMPARE(combo.currentText(), QStringLiteral("铜"));
        QCOMPARE(ComboTag(&combo), 0);

        // an emptied text names no node
        combo.setEditText(QString());
        SetComboTag(&combo, 12);
        SelectGoodsCatalog(&combo, 200)->close();
        QCOMPARE(ComboTag(&combo), 0);
    }

    // expanding selects; a click elsewhere then writes that node
    void expandingSelectsAndFocusLossWrites()
    {
        QWidget window;
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        window.resize(400, 300);
        window.show();
        TreeDropDown* d = SelectPartnerType(combo, 200);
        QCOMPARE(texts(d), (QStringList{"供应商", "客户"}));
        QTreeWidgetItem* customers = d->topLevelItem(1);
        customers->setExpanded(true);
        QCOMPARE(d->currentItem(), customers);
        QCOMPARE(texts(d, customers), QStringList{"零售"});
        QTreeWidgetItem* leafless = d->topLevelItem(0);
        leafless->setExpanded(true);
        QCOMPARE(leafless->childCount(), 0);
        // Expanding the leafless node may have moved the current one, so 客户 is made current again
        // before the close that writes it.
        d->setCurrentItem(customers);
        // The click may close and delete the drop-down, so a QPointer watches it; where no popup
        // is active, close() stands in for the click.
        QPointer<TreeDropDown> alive(d);
        if (QApplication::activePopupWidget() == d)
            QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(390, 290));
        if (alive)
            d->close();
        QCOMPARE(combo->currentText(), QStringLiteral("客户"));
        QCOMPARE(ComboTag(combo), 1);
    }

    void filterListsMatchingNodes()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.show();
        TreeDropDown* d = SelectGoodsCatalog(&combo, 200, QStringLiteral("子"));
        // The matches come at the top level without their parent B根; 孙, a child of 子 that lacks
        // the text, is not beside them.
        QCOMPARE(texts(d), (QStringList{"子", "子二"}));
        d->close();
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("combo");
        QTest::addColumn<int>("height");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("below") << QRect(10, 100, 150, 20) << 240 << QPoint(10, 120);
        // 719 is the combo's last line, 700 + 20 - 1. Below the combo the list would reach 720 +
        // 240 = 960, past 767, so it starts at 459 and ends at 698, clear of the combo's top at
        // 700.
        QTest::newRow("above near the bottom") << QRect(10, 700, 150, 20) << 240 << QPoint(10, 719 - 240 - 20);
    }
    void placement()
    {
        QFETCH(QRect, combo);
        QFETCH(int, height);
        QFETCH(QPoint, expected);
        QCOMPARE(DropDownPosition(combo, height, 767), expected);
    }
};

#include "tst_dropdown.moc"
VELMORA_TEST_MAIN(TestTreeDropDown)
