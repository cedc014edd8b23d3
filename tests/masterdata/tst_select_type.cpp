#include "masterdata/UntSelectType.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/TreeDropDown.h"

#include <QTest>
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
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.Label1->text(), caption);
        FormDriver::click(&dialog, "BtnOK");
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().title, QStringLiteral("系统提示"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);

        SetComboNode(dialog.ComboBox1, QStringLiteral("节点"), 5);
        messages.clear();
        FormDriver::click(&dialog, "BtnOK");
        QVERIFY(messages.messages().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

#include "tst_select_type.moc"
VELMORA_TEST_MAIN(TestSelectCategory)
