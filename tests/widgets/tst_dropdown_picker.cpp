/*
 * Drives a drop-down list with a search box through a small subclass that lists the entries of one
 * item in SBItemValue. A test makes the picker on a combo box or a line edit and calls popup();
 * from there a change in EdtFilter lists again under the subclass's condition, and Enter or a
 * click on a row ends in pickRow, which writes the value into the field. A closed picker is
 * deleted, so the tests that wait for its end hold it in a QPointer. Row numbers and counts refer
 * to the four rows of item 990, inserted once.
 */
#include "tests/support/FormDriver.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/DataGrid.h"
#include "widgets/DropDownPicker.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {
// Dictionary entries of one list, searched on their value; the list is a
// bound value of the fixed condition.
class EntryDropDown : public TDropDownPicker
{
public:
    // The base is constructed before m_opening, so the opening text can be asked for only after
    // construction; the tests call popup() as a step of its own.
    EntryDropDown(QWidget* field, int width, QString opening = {})
        : TDropDownPicker(spec(), field, width), m_opening(std::move(opening))
    {
    }

protected:
    SqlCondition searchCondition(const QString& text) const override
    {
        // The leading "and" joins the condition to the where clause begun in spec(). The prefix
        // holds no placeholder, so the order of the bound values is unchanged.
        SqlCondition c = ContainsCondition({QStringLiteral("SBValues")}, text);
        c.sql = QStringLiteral(" and ") + c.sql;
        return c;
    }
    QString openingText() const override { return m_opening; }
    void pickRow(int row) override
    {
        // The column is found by field name, so reordering the columns in spec() does not make a
        // pick write the wrong one.
        const GridModel* m = DBGrid1->gridModel();
        writeText(field(), m->value(row, m->fieldIndex(QStringLiteral("SBValues"))).toString());
    }

private:
    // Static because it runs as an argument of the base constructor, before the members of
    // EntryDropDown exist.
    static DropDownSpec spec()
    {
        DropDownSpec s;
        s.objectName = QStringLiteral("EntryDropDown");
        s.columns = {{QStringLiteral("ValueOrder"), QStringLiteral("序"), 40, true},
                     {QStringLiteral("SBValues"), QStringLiteral("值"), 100, true}};
        // "where 1 = 1" lets each further condition start with "and"; the one placeholder in
        // conditions takes the single entry of conditionValues, 990.
        s.select = QStringLiteral("select ValueOrder, SBValues from SBItemValue where 1 = 1");
        s.conditions = {QStringLiteral(" and ItemID = ?")};
        s.conditionValues = {990};
        s.orderBy = QStringLiteral(" order by ValueOrder");
        return s;
    }
    QString m_opening;
};

} // namespace

class TestDropDownPicker : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // The 991 row contains 铜 as well: it would turn up in the search for 铜 if the fixed
        // condition on ItemID were lost.
        QVERIFY(session->exec("insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values "
                              "(990, 1, '铜像', 1), (990, 2, '50%折', 1), (990, 3, '500折', 1), "
                              "(990, 4, 'O''Brien', 1), (991, 1, '铜像二', 1)"));
    }
    void cleanupTestCase() { session.reset(); }

    // every change lists again with the text bound; the count follows
    void searchListsWithTheTextBound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("blank: the whole list") << "  " << QStringList{"铜像", "50%折", "500折", "O'Brien"};
        QTest::newRow("contains") << "铜" << QStringList{"铜像"};
        // As a wildcard, the percent sign would let 50% find 500折 too.
        QTest::newRow("percent is literal") << "50%" << QStringList{"50%折"};
        // Lower case finds O'Brien, so the search has to ignore case.
        QTest::newRow("apostrophe") << "o'b" << QStringList{"O'Brien"};
        // As a wildcard, the underscore would match the middle 0 and find 500折.
        QTest::newRow("underscore is literal") << "5_0" << QStringList{};
        // The whole-list rows further down still expect four entries, so they would fail if this
        // text had run as SQL.
        QTest::newRow("text that looks like SQL") << "'; drop table SBItemValue; --" << QStringList{};
        QTest::newRow("a backslash") << "\\" << QStringList{};
        // pasted control characters alone are blank text: the whole list
        const QStringList all{"铜像", "50%折", "500折", "O'Brien"};
        // Built from a QChar, since a plain C string would end at the zero.
        QTest::newRow("U+0000 alone") << QString(QChar(0x0000)) << all;
        QTest::newRow("U+0001 between blanks") << QStringLiteral(" \u0001 ") << all;
        QTest::newRow("U+001F alone") << QString(QChar(0x001f)) << all;
        // The control character is dropped, not searched for, so what is left finds 铜像.
        QTest::newRow("a control character inside") << QStringLiteral("铜\u0001像") << QStringList{"铜像"};
    }
    void searchListsWithTheTextBound()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QComboBox combo;
        combo.setEditable(true);
        combo.show();
        auto* d = new EntryDropDown(&combo, 300);
        d->popup();
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：4条"));
        // Cleared after the opening, so that the log checked below holds only what the search
        // caused.
        session->clearErrorLog();
        d->EdtFilter->setText(typed);
        // Read straight after setText with no wait, so the search has to run within the change
        // itself and not on a delay.
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, "SBValues"), expected);
        QCOMPARE(d->LblCount->text(), QStringLiteral("合计：%1条").arg(expected.size()));
        QCOMPARE(session->errorLog(), QString());  // no statement failed
        d->close();
    }

    void opensUnderTheFieldWithItsTextAndWidth()
    {
        QWidget window;
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        combo->setGeometry(10, 10, 180, 24);
        window.resize(400, 300);
        window.show();
        auto* d = new EntryDropDown(combo, -1, QStringLiteral("50"));
        d->popup();
        QCOMPARE(d->width(), combo->width());
        QVERIFY(d->geometry().top() >= combo->mapToGlobal(QPoint(0, combo->height())).y());
        // The opening text is already applied as a search: 50 leaves two of the four entries.
        QCOMPARE(FormDriver::columnTexts(d->DBGrid1, "SBValues"), (QStringList{"50%折", "500折"}));
        QCOMPARE(QApplication::focusWidget(), d->EdtFilter);
        d->close();
    }

    // Down enters the grid, Enter picks the row; Esc picks nothing
    void keysPickAndEscapeLeavesTheField()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.setEditText(QStringLiteral("原来"));
        combo.show();
        QPointer<EntryDropDown> d = new EntryDropDown(&combo, 300);
        d->popup();
        QTest::keyClick(d->EdtFilter, Qt::Key_Escape);
        // Deletion may come only once events run, hence the wait; d is given the second picker
        // after the first is gone.
        QTRY_VERIFY(!d);
        QCOMPARE(combo.currentText(), QStringLiteral("原来"));

        d = new EntryDropDown(&combo, 300);
        d->popup();
        d->EdtFilter->setText(QStringLiteral("折"));
        QTest::keyClick(d->EdtFilter, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), d->DBGrid1);
        // Rows count from 0 in the filtered list: 折 leaves 50%折 and 500折, so row 1 is 500折, though
        // it is third in the whole list.
        d->DBGrid1->setCurrentRow(1);
        QTest::keyClick(d->DBGrid1, Qt::Key_Return);
        QTRY_VERIFY(!d);
        QCOMPARE(combo.currentText(), QStringLiteral("500折"));
    }

    void clickPicksAndClickElsewhereCloses()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.resize(400, 300);
        window.show();
        QPointer<EntryDropDown> d = new EntryDropDown(edit, 200);
        d->popup();
        // Row 3, column 1 is the fourth entry, O'Brien, in the value column. An item view takes
        // its mouse events on the viewport, and visualRect is in the viewport's coordinates.
        const QModelIndex cell = d->DBGrid1->model()->index(3, 1);
        QTest::mouseClick(d->DBGrid1->viewport(), Qt::LeftButton, {}, d->DBGrid1->visualRect(cell).center());
        QTRY_VERIFY(!d);
        QCOMPARE(edit->text(), QStringLiteral("O'Brien"));

        d = new EntryDropDown(edit, 200);
        d->popup();
        QCOMPARE(QApplication::activePopupWidget(), d.data());
        // Sent to the QWindow, not the widget, so that the click passes through Qt's popup
        // handling as one from a real mouse does. The field must keep the earlier pick.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(390, 290));
        QTRY_VERIFY(!d);
        QCOMPARE(edit->text(), QStringLiteral("O'Brien"));
    }
};

#include "tst_dropdown_picker.moc"
VELMORA_TEST_MAIN(TestDropDownPicker)
