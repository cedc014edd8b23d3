// "销售单" saved after its connection was lost: the session ended on the
// server (the terminal list's 结束) or the server restarted before the save,
// the session lost during the save, the server down.  The test runs its own
// small cluster: restarting and stopping the shared one would break the
// tests running beside it.

#include "core/DocumentLines.h"
#include "db/LocalCluster.h"
#include "db/TestCluster.h"
#include "sales/UntSellOut.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"
#include "widgets/ScopedCombo.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

class TestSalesLostConnection : public QObject
{
    Q_OBJECT

private:
    ServerFolder dir;
    QString folder;
    QByteArray sharedCluster;
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;

    static const QString& lostText()
    {
        static const QString text = QStringLiteral("与数据库服务器的连接已断开，本次操作没有保存！请检查网络连接后再操作一次。");
        return text;
    }

    int backendPid() { return session->value(QStringLiteral("select pg_backend_pid()")).toInt(); }
    int documents() { return session->count(QStringLiteral("select count(*) from StoreGoodsInOut")); }

    // A new document typed whole: store, store partner, salesman, a line and
    // a received amount.
    std::unique_ptr<TFrmSellOut> typedDocument()
    {
        auto form = std::make_unique<TFrmSellOut>();
        form->show();
        form->CmbStore->setCurrentIndex(ComboIndexOfID(form->CmbStore, 1));
        form->CmbClient->setCurrentIndex(ComboIndexOfID(form->CmbClient, 1));
        ComboSelectCode(form->CmbSellMan, QStringLiteral("P01"));
        form->ReceMoneys->setText(QStringLiteral("150"));
        DocumentLine l;
        l.goodsCode = 4;
        l.selfCode = QStringLiteral("S4");
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(QStringLiteral("2"));
        l.salePrice = *Decimal4::parse(QStringLiteral("100"));
        l.extra.insert(QStringLiteral("OldSalePrice"), QVariant::fromValue(l.salePrice));
        l.extra.insert(QStringLiteral("Discount"), QStringLiteral("1"));
        form->lines().appendLine(l);
        return form;
    }

    // The form still holds everything typed, ready to save again.
    static void checkInputKept(TFrmSellOut& form)
    {
        QVERIFY(form.isEditing());
        QCOMPARE(form.CmbStore->selectedID(), 1);
        QCOMPARE(form.CmbClient->selectedID(), 1);
        QCOMPARE(form.ReceMoneys->text(), QStringLiteral("150"));
        QCOMPARE(form.lines().count(), 1);
        QCOMPARE(form.lines().at(0).amount.toString(), QStringLiteral("2.0000"));
    }

    void checkSavedOnce()
    {
        QCOMPARE(documents(), 1);
        QCOMPARE(session->count(QStringLiteral("select count(*) from StoreGoodsInOutDetail")), 1);
        QCOMPARE(session->text(QStringLiteral("select ReceMoneys::text from StoreGoodsInOut")), QStringLiteral("150.0000"));
    }

    bool restartServer()
    {
        QString error;
        if (!LocalCluster(folder).stop() || !TestCluster::start(folder, &error)) {
            qWarning("restart: %s", qPrintable(error));
            return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        folder = dir.path() + QStringLiteral("/pg");
        QString error;
        QVERIFY2(TestCluster::setUp(folder, &error), qPrintable(error));
        sharedCluster = qgetenv("VELMORA_TEST_CLUSTER");
        qputenv("VELMORA_TEST_CLUSTER", folder.toLocal8Bit());
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(SalesFixture::addCompany(session->dm().db()));
        QVERIFY(session->exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P01', '王销售', 2)")));
        // goods 4 is sold without a stock test
        QVERIFY(session->exec(QStringLiteral("update GoodsInfoList set GoodsFlag = 2 where GoodsCode = 4")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        session->dm().SysParams[32] = 1;
    }
    void init()
    {
        messages = std::make_unique<MessageRecorder>();
        QVERIFY(session->exec(QStringLiteral("delete from StoreGoodsInOut")));
    }
    void cleanup() { messages.reset(); }
    void cleanupTestCase()
    {
        session.reset();
        TestCluster::tearDown(folder);
        qputenv("VELMORA_TEST_CLUSTER", sharedCluster);
    }

    // Lost before the save: the save finds it, opens the connection again
    // and goes through there, once.
    void savedOverANewSession_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("session ended on the server") << false;
        QTest::newRow("server restarted") << true;
    }
    void savedOverANewSession()
    {
        auto form = typedDocument();
        const int before = backendPid();
        QFETCH(bool, restart);
        if (restart)
            QVERIFY(restartServer());
        else
            QVERIFY(session->database().exec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(before)));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        QVERIFY(!form->isEditing());
        QVERIFY(backendPid() != before);
        checkSavedOnce();
    }

    // Lost during the save: nothing of it is kept, the step is not run again
    // and the user is told plainly; the typed document waits in the form and
    // saves once the connection is back.
    void lostDuringTheSave()
    {
        QVERIFY(session->exec(QStringLiteral(
            "create function end_own_session() returns trigger language plpgsql as "
            "$$ begin perform pg_terminate_backend(pg_backend_pid()); return new; end $$")));
        QVERIFY(session->exec(QStringLiteral("create trigger end_own_session before insert on StoreGoodsInOutDetail "
                                             "for each row execute function end_own_session()")));
        auto form = typedDocument();
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, lostText());
        QCOMPARE(messages->last().icon, MsgIcon::Error);
        checkInputKept(*form);
        QCOMPARE(documents(), 0);
        QVERIFY(session->errorLog().contains(lostText()));

        QVERIFY(session->exec(QStringLiteral("drop trigger end_own_session on StoreGoodsInOutDetail")));
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        checkSavedOnce();
    }

    // The server down: a clear message instead of an empty box, the attempt
    // logged, nothing written, the input kept; with the server back the same
    // form saves it.
    void serverDown()
    {
        auto form = typedDocument();
        QVERIFY(LocalCluster(folder).stop());
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, lostText());
        QCOMPARE(messages->last().icon, MsgIcon::Error);
        checkInputKept(*form);
        QVERIFY(session->errorLog().contains(QStringLiteral("数据库连接断开，无法重新连接")));

        QString error;
        QVERIFY2(TestCluster::start(folder, &error), qPrintable(error));
        QCOMPARE(documents(), 0);
        form->BtnSaveClick();
        QCOMPARE(messages->last().text, QStringLiteral("数据保存成功！"));
        checkSavedOnce();
    }
};

VELMORA_TEST_MAIN(TestSalesLostConnection)
#include "tst_sales_lost_connection.moc"
