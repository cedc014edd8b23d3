// A person any record still names is not deleted: the delete is refused
// with the kinds of record that name him and nothing goes; once nothing
// names him he is deleted with his account.  The reports that list persons'
// figures keep the rows of a person no longer in the list (stored before
// the delete was refused), by his stored code.

#include "accounts/ExpenseBalance.h"
#include "core/FilterBuilder.h"
#include "masterdata/PersonListService.h"
#include "production/ProductionRegisters.h"
#include "sales/SalesReports.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

class TestNamedPersons : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    int store = 0;

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }
    int count(const QString& sql, const QVariantList& values = {}) { return session->count(sql, values); }
    // The person's row, his account, its rights and its scope: "1/1/1/1" while all stand.
    QString personRows(const QString& code)
    {
        return session->text(QStringLiteral("select (select count(*) from DepartPeson where C_code = ?) || '/' || "
                                            "(select count(*) from z_sys_user where C_userid = ?) || '/' || "
                                            "(select count(*) from UserPower where UserID = ?) || '/' || "
                                            "(select count(*) from DataGuanxia where C_code = ?)"),
                             {code, code, code, code});
    }
    // The row of `code` a report statement gives, its fields joined by '|'.
    QString reportRow(const SqlCondition& report, const QString& fields, const QString& code)
    {
        return session->text(QStringLiteral("select concat_ws('|', %1) from (%2) r where r.C_code = ?")
                                 .arg(fields, report.sql),
                             report.values + QVariantList{code});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        store = session->count(QStringLiteral(
            "insert into YansecimaKf (TypeCode, TypeName) values ('K1', '一号库') returning StoreID"));
        QVERIFY(store > 0);
        QVERIFY(exec(QStringLiteral("insert into ClientInfo (ClientID, ClientCode, ClientName, LeixingFlag) "
                                    "overriding system value values (1, 'GY1', '石材厂', 0)")));
    }
    void cleanupTestCase() { session.reset(); }
    void cleanup()
    {
        for (const char* table : {"DataGuanxia where C_code", "UserPower where UserID", "z_sys_user where C_userid",
                                  "DepartPeson where C_code"})
            QVERIFY(exec(QStringLiteral("delete from %1 = 'R01'").arg(QLatin1String(table))));
    }

    // what names the person, as the kinds of record the refusal names
    void refusedWhileNamed_data()
    {
        QTest::addColumn<QString>("insert");  // a record naming R01
        QTest::addColumn<QString>("table");   // its tables, emptied after
        QTest::addColumn<QString>("uses");
        QTest::newRow("expense advance")
            << "insert into qtsk (Skcode, InOutType, InOutDate, SKMoneys, SellMan) "
               "values ('FY1', 2, '2026-03-01', 3000, 'r01')"
            << "qtsk" << "费用单据";
        QTest::newRow("piece wages")
            << "insert into MadeManListGs (TypeFlag, SellMan, WorkValue, WorkMoneys) values (1, 'R01', 10, 800)"
            << "MadeManListGs" << "计件工资";
        QTest::newRow("sales target")
            << "insert into SellTypeSet (SetClassID, SellMan, SetValue) values (3, 'R01', 50000)"
            << "SellTypeSet" << "销售目标";
        QTest::newRow("order")
            << "insert into OrderInOut (InOutType, StoreID, SellMan) select 1, min(StoreID), 'R01' from YansecimaKf"
            << "OrderInOut" << "订单";
        QTest::newRow("delivery job")
            << "insert into CarDelivery (SongLaMan) values ('R01')" << "CarDelivery" << "送货安装任务";
        QTest::newRow("journal")
            << "insert into FinSyInfo (SyMan) values ('R01')" << "FinSyInfo" << "收付款记录";
        QTest::newRow("partner ledger")
            << "insert into ClientYewu (ClientID, DataType, SellMan) values (1, '期初', 'R01')" << "ClientYewu" << "往来帐";
        QTest::newRow("production order")
            << "with g as (insert into GoodsInfoList (SelfCode, GoodsName) values ('G9', '石像') returning GoodsCode) "
               "insert into MadeInfoMaster (StoreID, MadeGoodscode, SafeMan) "
               "select (select min(StoreID) from YansecimaKf), GoodsCode, 'R01' from g"
            << "MadeInfoMaster" << "生产单";
        QTest::newRow("entered a stock document")
            << "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, QuxiaoMan) "
               "select 'RK9', 0, min(StoreID), 'R01' from YansecimaKf"
            << "StoreGoodsInOut" << "库房单据";
        QTest::newRow("expense and wages")
            << "with e as (insert into qtsk (Skcode, InOutType, ZDMan) values ('FY2', 3, 'R01')) "
               "insert into MadeManListGs (TypeFlag, CheckMan) values (1, 'R01')"
            << "qtsk, MadeManListGs" << "费用单据、计件工资";
    }
    void refusedWhileNamed()
    {
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QString, uses);
        QVERIFY(exec(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('R01', '离职员工', 2)")));
        QVERIFY(exec(QStringLiteral("insert into z_sys_user (C_userid, C_username, pwd) values ('R01', '离职员工', 'x')")));
        QVERIFY(exec(QStringLiteral("insert into UserPower (UserID, PowerID) values ('R01', 103030)")));
        QVERIFY(exec(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values ('R01', 0, 0)")));
        QVERIFY2(exec(insert), qPrintable(insert));

        QString said;
        QCOMPARE(PersonList::remove(session->dm().db(), QStringLiteral("R01"), QStringLiteral("ADMIN"), &said),
                 PersonList::RemoveOutcome::InUse);
        QCOMPARE(said, uses);
        QCOMPARE(personRows(QStringLiteral("R01")), QStringLiteral("1/1/1/1"));

        // once nothing names him he goes, with his account
        QVERIFY(exec(QStringLiteral("truncate %1 cascade").arg(table)));
        QCOMPARE(PersonList::remove(session->dm().db(), QStringLiteral("R01"), QStringLiteral("ADMIN")),
                 PersonList::RemoveOutcome::Deleted);
        QCOMPARE(personRows(QStringLiteral("R01")), QStringLiteral("0/0/0/0"));
    }

    // figures of persons deleted before the rule stay in the reports
    void reportsKeepPersonsGone()
    {
        QVERIFY(exec(QStringLiteral("insert into qtsk (Skcode, InOutType, InOutDate, SKMoneys, SellMan) "
                                    "values ('FY3', 2, '2026-03-01', 3000, 'G01')")));
        QVERIFY(exec(QStringLiteral("insert into MadeManListGs (TypeFlag, SellMan, WorkValue, WorkMoneys, InputDate) "
                                    "values (1, 'G02', 10, 800, '2026-03-02')")));
        QVERIFY(exec(QStringLiteral("insert into SellTypeSet (SetClassID, SellMan, SetValue, BeginDate, EndDate) "
                                    "values (3, 'G03', 50000, '2026-03-01', '2026-03-31')")));

        ExpenseBalanceQuery expenses;
        expenses.from = QDate(2026, 3, 1);
        expenses.to = QDate(2026, 3, 31);
        QCOMPARE(reportRow(ExpenseBalanceStatement(expenses), QStringLiteral("C_code, YwMoney::numeric(18,2), Yue::numeric(18,2)"),
                           QStringLiteral("G01")),
                 QStringLiteral("G01|3000.00|3000.00"));
        expenses.person = QStringLiteral("G01");
        QCOMPARE(reportRow(ExpenseBalanceStatement(expenses), QStringLiteral("C_code, Yue::numeric(18,2)"),
                           QStringLiteral("G01")),
                 QStringLiteral("G01|3000.00"));

        const SqlCondition wages{PieceWageSummarySql() + PieceWageSummaryTail(), {}};
        QCOMPARE(reportRow(wages, QStringLiteral("C_code, WorkMoneys::numeric(18,2)"), QStringLiteral("G02")),
                 QStringLiteral("G02|800.00"));

        QCOMPARE(reportRow(SalesTargetStatement(FilterBuilder()), QStringLiteral("C_code, SetValue::numeric(18,2)"),
                           QStringLiteral("G03")),
                 QStringLiteral("G03|50000.00"));
    }
};

VELMORA_TEST_MAIN(TestNamedPersons)
#include "tst_named_persons.moc"
