/*
 * Drives the category picker dialog against a test database, once as a dialog built directly and
 * once through the blocking SelectCategory call. One session, opened and logged in before the
 * first test, serves both. The first test checks that confirming is refused until the box holds a
 * node. The second follows a node id and a typed name through the confirm button and checks which
 * id and text come back to the caller.
 */
#include "masterdata/UntSelectType.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/TreeDropDown.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

class TestSelectCategory : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }

    void confirmNeedsANode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("partner types") << 2 << "客户范围" << "请选择客户范围!";
        QTest::newRow("goods catalog") << 3 << "商品目录" << "请选择商品目录!";
    }
    void confirmNeedsANode()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        MessageRecorder messages;
        TFrmSelectType dialog(kind);
        // show() returns at once, unlike a modal exec(), so the test can click and inspect the
        // dialog from here on.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.Label1->text(), caption);
        FormDriver::click(&dialog, "BtnOK");
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(dialog.isVisible());
        // Zero is also the code of a rejected dialog, so only together with the visibility check
        // above does this show that the dialog is still waiting.
        QCOMPARE(dialog.result(), 0);

        // Puts a node straight into the box: the text with id 5. The same dialog then accepts,
        // which shows that a refusal can be recovered from without reopening it.
        SetComboNode(dialog.ComboBox1, QStringLiteral("节点"), 5);
        messages.clear();
        FormDriver::click(&dialog, "BtnOK");
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // 确认 (pressed without leaving the box) returns the node the box shows:
    // the node it was opened with, never looked up again by its name; a name
    // typed over it or into the empty box is the one node bearing it; a name
    // two nodes or none bear is refused with words, the node given kept.
    void confirmReturnsTheNodeShown_data()
    {
        QTest::addColumn<int>("given");     // the node the dialog opens with; 0 none
        QTest::addColumn<QString>("typed");  // "-": nothing typed
        QTest::addColumn<int>("returned");   // 0: not confirmed
        QTest::addColumn<QString>("refusal");
        // Nodes 63 and 64 share a name, so getting 64 back shows that the id itself was carried
        // through; a lookup by name could not tell the two apart.
        QTest::newRow("the second of two namesakes given") << 64 << "-" << 64 << QString();
        QTest::newRow("typed over the node given") << 61 << "铜雕" << 62 << QString();
        QTest::newRow("typed into the empty box") << 0 << "铜雕" << 62 << QString();
        QTest::newRow("a namesake's name typed") << 61 << "小件" << 0 << "有多项叫此名字，请从列表中选择!";
        QTest::newRow("a name no node bears typed") << 0 << "木雕" << 0 << "没有叫此名字的商品类别，请从列表中选择!";
    }
    void confirmReturnsTheNodeShown()
    {
        QFETCH(int, given);
        QFETCH(QString, typed);
        QFETCH(int, returned);
        QFETCH(QString, refusal);
        // 雕塑 › 石雕 › 小件 and 雕塑 › 铜雕 › 小件
        QVERIFY(session->exec("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) values "
                              "(60, '雕塑', null, ',60,'), (61, '石雕', 60, ',60,61,'), (62, '铜雕', 60, ',60,62,'), "
                              "(63, '小件', 61, ',60,61,63,'), (64, '小件', 62, ',60,62,64,') on conflict do nothing"));
        const QString givenName = session->text("select MuluName from GoodsMulu where MuluID = ?", {given});
        MessageRecorder messages;
        bool stayedUp = false;
        // Must be queued before SelectCategory, which does not return until its dialog closes. The
        // timer fires inside that dialog's event loop, and the locals captured by reference are
        // still alive then.
        QTimer::singleShot(0, [&] {
            TFrmSelectType* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFrmSelectType*>(w); d && d->isVisible())
                    dialog = d;
            if (!dialog)
                return;
            if (typed != QStringLiteral("-"))
                dialog->ComboBox1->setEditText(typed);
            dialog->BtnOK->click();
            // Read before reject() hides the dialog. A refused confirm leaves it up, and without
            // the reject the SelectCategory call would keep waiting.
            stayedUp = dialog->isVisible();
            if (stayedUp)
                dialog->reject();
        });
        int node = given;
        QString text = givenName;
        const bool confirmed = SelectCategory(node, text, SelectGoodsCatalogKind);
        QCOMPARE(confirmed, returned != 0);
        QCOMPARE(stayedUp, returned == 0);
        // Node and text go in as the given pair and change only on success. With 61 given and 小件
        // typed, the caller still holds 61 and 石雕 afterwards.
        QCOMPARE(node, returned != 0 ? returned : given);
        QCOMPARE(text, returned != 0 ? session->text("select MuluName from GoodsMulu where MuluID = ?", {returned})
                                     : givenName);
        if (refusal.isEmpty())
            QVERIFY(messages.messages().isEmpty());
        else
            QCOMPARE(messages.last().text, refusal);
    }
};

#include "tst_select_type.moc"
VELMORA_TEST_MAIN(TestSelectCategory)
