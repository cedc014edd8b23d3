// A code or number typed while the server cannot be reached (the session
// ended and no new one can be opened) is answered with the lost
// connection's words, never as a code or number of nothing, and stays in
// its box; with the connection back the same text finds its row.  The
// reconnect is pointed at a folder where no server listens: the shared test
// server keeps running for the tests beside this one.

#include "app/EveryTarget.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/Transaction.h"
#include "production/UntMadeTaskDan.h"
#include "sales/UntSellCheck.h"
#include "sales/UntSellOut.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestMain.h"
#include "warehouse/UntStoreOutDetail.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace SalesFixture;

class TestLookupLostConnection : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    std::unique_ptr<MessageRecorder> messages;
    QTemporaryDir nowhere;
    QString serverFolder;
    DocumentLines dialogLines;

    QSqlDatabase db() { return session->dm().db(); }
    // The program's connection as it is, without the data module reopening it.
    QSqlDatabase program() { return QSqlDatabase::database(session->dm().connectionName(), false); }

    static const QString& lostText()
    {
        static const QString text = QStringLiteral("与数据库服务器的连接已断开，本次操作没有保存！请检查网络连接后再操作一次。");
        return text;
    }

    // Ends the program's session on the server, its reconnect pointed where
    // nothing listens.
    bool loseServer()
    {
        const int pid = value(program(), QStringLiteral("select pg_backend_pid()")).toInt();
        serverFolder = program().hostName();
        program().setHostName(nowhere.path());
        return pid > 0 && session->database().exec(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));
    }
    bool serverBack()
    {
        program().setHostName(serverFolder);
        return ReopenLostConnection(program());
    }

    // A window with a box to type into: `lookUp` does what leaving the box
    // or Enter in it does, `found` whether the window shows what it names.
    struct Lookup
    {
        std::unique_ptr<QWidget> window;
        QLineEdit* box = nullptr;
        std::function<void()> lookUp;
        std::function<bool()> found;
    };
    Lookup open(const QString& kind)
    {
        Lookup l;
        if (kind == QLatin1String("goods")) {
            auto* d = new TFrmStoreOutDetail(0, 1, QStringLiteral("成品"), dialogLines);
            l.window.reset(d);
            l.box = d->EdtGoodsCode;
            l.lookUp = [d] { d->EdtGoodsCodeExit(); };
            l.found = [d] { return d->LblGoodsName->text() == QStringLiteral("雕像1"); };
        } else if (kind == QLatin1String("goods list")) {
            // the list that drops under the box while typing
            auto* d = new TFrmStoreOutDetail(0, 1, QStringLiteral("成品"), dialogLines);
            l.window.reset(d);
            l.box = d->EdtGoodsCode;
            l.lookUp = [d] { QTest::keyRelease(d->EdtGoodsCode, Qt::Key_1); };
            l.found = [d] { return d->DBGridSearch->isVisible() && d->DBGridSearch->recordCount() > 0; };
        } else if (kind == QLatin1String("plan")) {
            auto* f = CreateProductionOrderEntry(0, -1);
            l.window.reset(f);
            l.box = f->EdtPlanNo;
            l.lookUp = [f] { FormDriver::pressEnter(f, QStringLiteral("EdtPlanNo")); };
            l.found = [f] { return f->lines().count() == 1; };
        } else if (kind == QLatin1String("check")) {
            auto* f = CreateSalesCheck(0);
            l.window.reset(f);
            l.box = f->InOutNoCode;
            l.lookUp = [f] { FormDriver::pressEnter(f, QStringLiteral("InOutNoCode")); };
            l.found = [f] { return f->currentKey() > 0; };
        } else {
            auto* f = new TFrmSellOut;
            l.window.reset(f);
            if (kind == QLatin1String("customer")) {
                l.box = f->CustomCode;
                l.lookUp = [f] { f->CustomCodeExit(); };
                l.found = [f] { return f->EdtUserName->text() == QStringLiteral("张先生") && f->customerId() > 0; };
            } else {
                l.box = f->OldInOutNo;
                l.lookUp = [f] { FormDriver::pressEnter(f, QStringLiteral("OldInOutNo")); };
                l.found = [f] { return f->lines().count() == 1; };
            }
        }
        l.window->show();
        return l;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(nowhere.isValid());
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        QVERIFY(exec(db(), QStringLiteral("insert into CustomInfo (CustomCode, CustomName) values ('K1', '张先生')")));
        // an approved sales order and production plan, and a printed sales document
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, InOutFlags, "
                                          "PlanGoodscode, PlanNumber) values ('DD9', 1, 1, 1, 5, null, null), "
                                          "('SC9', 2, 1, 1, 6, 1, 2)")));
        QVERIFY(exec(db(), QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, FHAmount, "
                                          "SalePrice) select OrderRecnum, 1, 5, 0, 100 from OrderInOut")));
        QVERIFY(exec(db(), QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, "
                                          "ClientID, DJMoneys, InOutDate, PrintDate) values ('XS9', 16, 2, 1, 1, 100, "
                                          "localtimestamp, localtimestamp)")));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
        messages = std::make_unique<MessageRecorder>();
    }
    void cleanupTestCase()
    {
        messages.reset();
        session.reset();
    }

    void typedWhileTheServerIsUnreachable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::newRow("line dialog's goods number") << "goods" << "s1";
        QTest::newRow("line dialog's goods list while typing") << "goods list" << "s1";
        QTest::newRow("sales document's customer code") << "customer" << "K1";
        QTest::newRow("sales document's order number") << "order" << "DD9";
        QTest::newRow("production order's plan number") << "plan" << "SC9";
        QTest::newRow("sales check's document number") << "check" << "XS9";
    }
    void typedWhileTheServerIsUnreachable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        Lookup l = open(kind);
        QVERIFY(l.box);
        l.box->setText(typed);
        messages->clear();
        QVERIFY(loseServer());
        l.lookUp();
        const QStringList told = messages->texts();
        const bool reached = serverBack();
        QCOMPARE(told, QStringList{lostText()});
        QCOMPARE(messages->last().icon, MsgIcon::Error);
        QVERIFY(!l.found());
        QCOMPARE(l.box->text(), typed);

        QVERIFY(reached);
        messages->clear();
        l.lookUp();
        QCOMPARE(messages->texts(), QStringList());
        QVERIFY(l.found());
    }
};

VELMORA_TEST_MAIN(TestLookupLostConnection)
#include "tst_lookup_lost_connection.moc"
