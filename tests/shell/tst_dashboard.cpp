// The reminder dashboard on page 0 of the main window: rights, the rows
// without a right, own documents, the day windows and birthdays, the
// links, and a failed refresh.

#include "core/Dashboard.h"
#include "core/DataModule.h"
#include "shell/UntMain.h"
#include "tests/support/FormDriver.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "widgets/Openers.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <memory>

class TestDashboard : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(session->dm().db());
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    bool grant(const QString& op, const QList<int>& codes)
    {
        for (int c : codes)
            if (!exec(QStringLiteral("insert into UserPower (UserID, PowerID) values (?, ?) on conflict do nothing"),
                      {op, c}))
                return false;
        return true;
    }

    bool setParam(int id, int value)
    {
        return exec(QStringLiteral("update Sysbase set ValueInt = ? where SysID = ?"), {value, id});
    }

    std::unique_ptr<TFrmMain> window()
    {
        auto main = std::make_unique<TFrmMain>();
        main->TimerTishi->stop();
        main->show();
        return main;
    }

    // The production orders, dated from the server's current_date: overdue,
    // due today, due tomorrow, completed.  Made again by each function that
    // counts them, so "today" is the day that function runs on.
    bool productionOrders()
    {
        return exec(QStringLiteral("delete from MadeInfoMaster"))
               && exec(QStringLiteral(
                   "insert into MadeInfoMaster (InOutType, StoreID, MadeGoodscode, InputMan, EndDate, SuccEndDate) values "
                   "(0, 1, 1, 'op1', current_date - 3, null), (0, 1, 1, 'ADMIN', current_date + time '18:00', null), "
                   "(0, 1, 1, 'op1', current_date + 1, null), (0, 1, 1, 'op1', current_date - 1, localtimestamp)"))
               // a safety inspection overdue (row 2), and one of an outsourcing order, which has none
               && exec(QStringLiteral("insert into MadeInfoMaster (InOutType, StoreID, MadeGoodscode, InputMan, "
                                      "NexCkeckDate) values (0, 1, 1, 'ADMIN', current_date - 1), "
                                      "(1, 1, 1, 'ADMIN', current_date - 1)"));
    }

    static QString counter(const TFrmMain* main, int row) { return main->Tishi[size_t(row - 1)]->text(); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values (1, '一号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsMulu (MuluID, MuluName, ParentID, Paths) "
                                    "values (50, '雕塑', null, ',50,')")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, MuluID, GoodsFlag) "
                                    "values (1, 'G1', '铜像', 50, 0)")));
        QVERIFY(productionOrders());
        // sales documents printed, not approved (row 7), one of op1
        QVERIFY(exec(QStringLiteral(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ZDMan) values "
            "('XS-1', 16, 3, 1, 'op1'), ('XS-2', 16, 3, 1, 'ADMIN'), ('XS-3', 17, 3, 1, 'ADMIN'), "
            "('XS-4', 16, 7, 1, 'op1')")));
        // purchase plans printed, not approved (row 3)
        QVERIFY(exec(QStringLiteral("insert into OrderInOut (InOutType, InOutFlags, StoreID, ZDMan) values "
                                    "(0, 2, 1, 'op1'), (0, 2, 1, 'ADMIN'), (0, 6, 1, 'op1')")));
        // service orders not dispatched (row 14): not restricted by own documents
        QVERIFY(exec(QStringLiteral("insert into FixRepInfo (FixCode, ZDMan) values ('FW1', 'ADMIN'), ('FW2', 'op1')")));
        QVERIFY(session->addOperator(QStringLiteral("op1"), QStringLiteral("操作一"), QStringLiteral("x")));
        QVERIFY(session->addOperator(QStringLiteral("op2"), QStringLiteral("操作二"), QStringLiteral("x")));
        // op1: the dashboard and every row but 1, own documents only
        QList<int> rows = {920000, 104060};
        for (int code : {920102, 920201, 920202, 920203, 920204, 920205, 920208, 920401, 920403, 920301, 920302,
                         920801, 920802, 920803, 920601, 920602, 920701, 920503, 920504, 920404, 920405, 920804,
                         920702})
            rows << code;
        QVERIFY(grant(QStringLiteral("op1"), rows));
        // op2: every row right but not the dashboard
        QVERIFY(grant(QStringLiteral("op2"), {920101, 920205, 920601}));
    }

    void init() { QVERIFY(session->loginAs(QStringLiteral("ADMIN"))); }

    void cleanupTestCase() { session.reset(); }

    // Without 920000 nothing is counted: every counter keeps its "0".
    void withoutTheDashboardRight()
    {
        QVERIFY(session->loginAs(QStringLiteral("op2")));
        QVERIFY(!DM_data->RightDashboard);
        auto main = window();
        main->RefreshDashboard();
        for (int r = 1; r <= DashboardRowCount; ++r)
            QCOMPARE(counter(main.get(), r), QStringLiteral("0"));
        QVERIFY(!main->Chakan[6]->isEnabled());
    }

    // The master operator counts everything in scope; parameter 44 = 0 gives
    // row 1 the orders due today or overdue, open ones only.
    void countsAndTheProductionWindow_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("due");
        QTest::newRow("0 days") << 0 << QStringLiteral("2");
        QTest::newRow("1 day") << 1 << QStringLiteral("3");
    }

    void countsAndTheProductionWindow()
    {
        QFETCH(int, days);
        QFETCH(QString, due);
        QVERIFY(setParam(44, days));
        QVERIFY(productionOrders());
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = window();
        main->RefreshDashboard();
        QCOMPARE(counter(main.get(), 1), due);
        QCOMPARE(counter(main.get(), 2), QStringLiteral("1"));
        QCOMPARE(counter(main.get(), 7), QStringLiteral("3"));
        QCOMPARE(counter(main.get(), 3), QStringLiteral("2"));
        // the master operator is never narrowed to its own jobs
        QVERIFY(!DM_data->RightOwnJobsOnly);
        QCOMPARE(counter(main.get(), 14), QStringLiteral("2"));
    }

    // Without 920101 row 1 shows "*" and its link is off; with 104060 the
    // document rows count only the operator's own, the service rows do not.
    void rowRightsAndOwnDocuments()
    {
        QVERIFY(setParam(44, 0));
        QVERIFY(productionOrders());
        QVERIFY(session->loginAs(QStringLiteral("op1")));
        QVERIFY(DM_data->RightOwnOnly && !DM_data->RemindRights[0]);
        auto main = window();
        main->RefreshDashboard();
        QCOMPARE(counter(main.get(), 1), QStringLiteral("*"));
        QVERIFY(!main->Chakan[0]->isEnabled());
        QCOMPARE(counter(main.get(), 7), QStringLiteral("1"));
        QCOMPARE(counter(main.get(), 3), QStringLiteral("1"));
        QCOMPARE(counter(main.get(), 14), QStringLiteral("2"));
        QCOMPARE(BuildDashboardStatement().values.value(QStringLiteral(":op")).toString(), QStringLiteral("op1"));
        // op1 sees two of the three open orders when it may count row 1
        QVERIFY(grant(QStringLiteral("op1"), {920101}));
        QVERIFY(session->loginAs(QStringLiteral("op1")));
        main->RefreshDashboard();
        QCOMPARE(counter(main.get(), 1), QStringLiteral("1"));  // due today or overdue, entered by op1
        QVERIFY(exec(QStringLiteral("delete from UserPower where UserID = 'op1' and PowerID = 920101")));
    }

    // Birthdays from today's date: yesterday's is not counted, today's and
    // one within the window are; a disabled customer never.
    void customerBirthdays()
    {
        QVERIFY(setParam(12, 3));
        const QDate today = QDate::currentDate();
        auto born = [today](int offset) {
            const QDate d = today.addDays(offset);
            return QDate(1980, d.month(), d.day());  // a leap year: 29 February too
        };
        QVERIFY(exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, BirthDate, CustomFlag) values "
                                    "('C1', '昨天', ?, 0), ('C2', '今天', ?, 0), ('C3', '今天停用', ?, 1)"),
                     {born(-1), born(0), born(0)}));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = window();
        main->RefreshDashboard();
        QCOMPARE(counter(main.get(), 16), QStringLiteral("1"));
        if (today.addDays(2).year() == today.year()) {
            QVERIFY(exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, BirthDate) values "
                                        "('C4', '后天', ?)"),
                         {born(2)}));
            main->RefreshDashboard();
            QCOMPARE(counter(main.get(), 16), QStringLiteral("2"));
        }
        QVERIFY(exec(QStringLiteral("delete from CustomInfo")));
    }

    // [查看] acts as its menu item: enabled with the row's right and a
    // registered form; [刷新] counts again.
    void linksAndRefresh()
    {
        int opened = 0;
        Openers::registerAction(QStringLiteral("TFrmSellNoCheck"), [&opened] { ++opened; });
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        auto main = window();
        QVERIFY(main->Chakan[6]->isEnabled());
        QVERIFY(!main->Chakan[15]->isEnabled());  // nobody registered the birthday list
        QVERIFY(FormDriver::click(main.get(), "Chakan07"));
        QCOMPARE(opened, 1);
        Openers::unregister(QStringLiteral("TFrmSellNoCheck"));

        QCOMPARE(counter(main.get(), 7), QStringLiteral("0"));
        QVERIFY(FormDriver::click(main.get(), "Shuaxin07"));
        QCOMPARE(counter(main.get(), 7), QStringLiteral("3"));
    }

    // A failed refresh: one message, the error log, the counters unchanged.
    void failedRefresh()
    {
        auto main = window();
        main->RefreshDashboard();
        QCOMPARE(counter(main.get(), 7), QStringLiteral("3"));
        QSqlQuery ddl(session->dm().db());
        QVERIFY(ddl.exec(QStringLiteral("alter table FixRepInfo rename to FixRepInfoAway")));
        MessageRecorder messages;
        main->RefreshDashboard();
        QVERIFY(ddl.exec(QStringLiteral("alter table FixRepInfoAway rename to FixRepInfo")));
        QCOMPARE(messages.texts().size(), 1);
        QCOMPARE(counter(main.get(), 7), QStringLiteral("3"));
        QVERIFY(session->errorLog().contains(QStringLiteral("RefreshDashboard")));
    }
};

VELMORA_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
