/*
 * Runs the SQL texts of ApprovedOrderPages against a test database and compares single result
 * columns as comma-joined strings. initTestCase() creates the company, the worker P6 and two
 * orders: SC-1, whose rows are expected, and SC-2, whose rows serve as a check that pages do not
 * mix orders. Tests insert what they need and then call column(), which binds the parameters a
 * page asks for. They share one database, and rows from earlier tests stay unless a test deletes
 * them.
 */
#include "production/ApprovedOrderPages.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The pages of an approved order's view, read as the view reads them.
class TestApprovedOrderPages : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() rather than with the object, so a database that cannot be set up
    // is reported as a test failure with its message.
    std::unique_ptr<TestSession> session;
    // Keys of SC-1 and SC-2 as given by the database; 0 until initTestCase() has inserted them.
    int order = 0;
    int other = 0;

    // "returning" makes the insert yield the new key, which count() hands back as a number. The
    // order makes goods 1, which AddProductionCompany() puts in catalog node 3; the steps test
    // relies on that node.
    int addOrder(const QString& number)
    {
        return session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                              "InOutDate, MadeGoodscode, MadeNumber) values (?, 0, 7, 1, 'P6', 'ADMIN', "
                              "localtimestamp, 1, 3) returning ScRecNum",
                              {number});
    }
    // One column of every row, joined by ","; `node` also gives :flag and :kind.
    QString column(const QString& sql, const QString& field, int node = 0)
    {
        // A failed prepare or exec returns the database's message in place of the values, so the
        // comparison in the test fails and shows the reason.
        QSqlQuery q(session->dm().db());
        if (!q.prepare(sql))
            return q.lastError().text();
        // Pages take different parameters, and each is bound only if its name occurs in the text.
        // The key and number are those of SC-1, so a page with either one is read for that order.
        if (sql.contains(QStringLiteral(":key")))
            q.bindValue(QStringLiteral(":key"), order);
        if (sql.contains(QStringLiteral(":node")))
            q.bindValue(QStringLiteral(":node"), node);
        if (sql.contains(QStringLiteral(":flag")))
            q.bindValue(QStringLiteral(":flag"), node);
        if (sql.contains(QStringLiteral(":kind")))
            q.bindValue(QStringLiteral(":kind"), node);
        if (sql.contains(QStringLiteral(":number")))
            q.bindValue(QStringLiteral(":number"), QStringLiteral("SC-1"));
        if (!q.exec())
            return q.lastError().text();
        QStringList values;
        // A null becomes an empty item and keeps its place: "a," means two rows, the second
        // without a value.
        while (q.next())
            values << (q.isNull(field) ? QString() : q.value(field).toString());
        return values.join(QLatin1Char(','));
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // Added directly because the department and cashier of AddProductionPeople() are not
        // needed here; the name columns of the pages resolve P6 to this person.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P6', '张师傅', 64)"));
        order = addOrder(QStringLiteral("SC-1"));
        other = addOrder(QStringLiteral("SC-2"));
        QVERIFY(order > 0 && other > 0);
    }

    void remainingQuantity_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("issued");
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("left");
        // With control the rest is issued − used − returned: 10 − 3 − 2 = 5. Without it the
        // prepared amount counts, 6 − 3 = 3, or the ordered 8 when nothing was prepared, 8 − 3 =
        // 5.
        QTest::newRow("control, issued") << 1 << "10" << "" << "3" << "2" << "5";
        QTest::newRow("no control, ordered") << 0 << "" << "" << "3" << "" << "5";
        QTest::newRow("no control, prepared") << 0 << "" << "6" << "3" << "" << "3";
    }
    void remainingQuantity()
    {
        QFETCH(int, control);
        QFETCH(QString, issued);
        QFETCH(QString, prepared);
        QFETCH(QString, used);
        QFETCH(QString, returned);
        QFETCH(QString, left);
        // One line must remain per data row, since column() joins the values of all rows it gets.
        QVERIFY(session->exec("delete from MadeInfo_Stuff"));
        // nullif() turns the blanks of the data table into null, so "not entered" differs from
        // zero; the ordered amount is fixed at 8.
        QVERIFY(session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, GoodsState, Amount, SalePrice, LYAmount, "
                              "ZBAmount, SYAmount, TJAmount, LYMan) values (?, 2, '成品', 8, 10, "
                              "nullif(?, '')::numeric, nullif(?, '')::numeric, nullif(?, '')::numeric, "
                              "nullif(?, '')::numeric, 'P6')",
                              {order, issued, prepared, used, returned}));
        const QString sql = ApprovedOrderPages::linesSql(control);
        QCOMPARE(column(sql, QStringLiteral("YuAmount")), left);
        QCOMPARE(column(sql, QStringLiteral("LYManName")), QStringLiteral("张师傅"));
    }

    void stepsListOneWithOnlyAnotherOrdersProgress()
    {
        // Both steps belong to node 3, with weights 40 and 60. SC-1 has half of the first done, 40
        // × 50 / 100 = 20. The second is finished only in SC-2, so for SC-1 it must still be
        // listed, with 0 and no name.
        QVERIFY(session->exec("insert into MadeTypeSet (SetID, MuluID, MadeTypeCode, MadeTypeName, SetMixOf) "
                              "overriding system value values (1, 3, '01', '打坯', 40), (2, 3, '02', '打磨', 60)"));
        QVERIFY(session->exec("insert into MadeType_Detail (ScRecNum, SetID, SetIDMixOf, UpdateMan) values "
                              "(?, 1, 50, 'P6'), (?, 2, 100, 'P6')",
                              {order, other}));
        QCOMPARE(column(ApprovedOrderPages::StepsSql, QStringLiteral("MadeTypeName"), 3), QStringLiteral("打坯,打磨"));
        QCOMPARE(column(ApprovedOrderPages::StepsSql, QStringLiteral("WcMixOf"), 3), QStringLiteral("20,0"));
        QCOMPARE(column(ApprovedOrderPages::StepsSql, QStringLiteral("UpdateManName"), 3), QStringLiteral("张师傅,"));
    }

    void orderLogShowsSystemEntriesNewestFirst()
    {
        // Of five entries three may appear: the one with SFlag 1 and the one of SC-2 must not. The
        // expected order is the reverse of the insertion.
        QVERIFY(session->exec("insert into MadeInfo_Log (ScRecNum, LogNote, SFlag, InputMan) values "
                              "(?, '建立生产单', 0, 'P6'), (?, '打印生产单', 0, 'P6'), (?, '电话催货', 1, 'P6'), "
                              "(?, '审核生产单', 0, 'P6'), (?, '建立生产单', 0, 'P6')",
                              {order, order, order, order, other}));
        QCOMPARE(column(ApprovedOrderPages::OrderLogSql, QStringLiteral("LogNote")),
                 QStringLiteral("审核生产单,打印生产单,建立生产单"));
        QCOMPARE(column(ApprovedOrderPages::OrderLogSql, QStringLiteral("ZdManName")),
                 QStringLiteral("张师傅,张师傅,张师傅"));
    }

    void movementsOfEachKindOnTheirOwnPage()
    {
        // The movements below refer to this line by its key, so it has to exist first.
        const int line = session->count("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount, SalePrice) "
                                        "values (?, 2, 8, 10) returning RecNum",
                                        {order});
        // The series writes one movement per flag with amount flag + 1, so the amount tells which
        // kind was read: flag 2 must give exactly "3", while mixed kinds would give a list.
        QVERIFY(session->exec("insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, Amount, SalePrice, "
                              "ChangeFlag, InputMan) select ?, ?, 2, f + 1, 10, f, 'P6' from generate_series(0, 3) f",
                              {order, line}));
        for (int flag = 0; flag < 4; ++flag) {
            QCOMPARE(column(ApprovedOrderPages::MovementsSql, QStringLiteral("Amount"), flag), QString::number(flag + 1));
            QCOMPARE(column(ApprovedOrderPages::MovementsSql, QStringLiteral("InputManName"), flag),
                     QStringLiteral("张师傅"));
        }
    }

    void stockRecordsOfTheOrdersKindsOnly()
    {
        // The four records all name SC-1, but the one of type 3 is not among the kinds the page
        // shows. Fixed keys 501 to 504 let the next insert attach a detail row to each by a
        // series.
        QVERIFY(session->exec("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID, "
                              "YewuCode, InOutDate) values (501, 'CL-1', 18, 4, 1, 'SC-1', '2026-01-01'), "
                              "(502, 'CL-2', 19, 5, 1, 'SC-1', '2026-01-02'), (503, 'SC-IN', 20, 4, 1, 'SC-1', "
                              "'2026-01-03'), (504, 'QT-1', 3, 5, 1, 'SC-1', '2026-01-04')"));
        QVERIFY(session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice, CBPrice) "
                              "select d, 2, 2, 10, 6 from generate_series(501, 504) d"));
        QCOMPARE(column(ApprovedOrderPages::StockRecordsSql, QStringLiteral("InOutTypeName")),
                 QStringLiteral("生产入库单,材料出库单,材料入库单"));
        // Only the middle record, CL-2, shows a cost, 2 × 6 = 12; the other two are expected
        // empty.
        QCOMPARE(column(ApprovedOrderPages::StockRecordsSql, QStringLiteral("CBMoneyes")), QStringLiteral(",12,"));
    }

    void dispatchByDatePeriodAndWorker()
    {
        QVERIFY(session->exec("insert into SBItemValue (ItemID, SBValues, ValueOrder) values (24, '上午', 1), "
                              "(24, '下午', 2)"));
        // Inserted out of order on purpose of the check: sorted by date and then period, SC-1
        // gives afternoon of the 1st, then morning and afternoon of the 2nd. The SC-2 row would
        // come first if it were let in.
        QVERIFY(session->exec("insert into MadeManListGs (ScRecNum, SellMan, BeginDate, WorkTimeDuan, TypeFlag) values "
                              "(?, 'P6', '2026-01-02', 2, 0), (?, 'P6', '2026-01-02', 1, 0), (?, 'P6', '2026-01-01', 2, 0), "
                              "(?, 'P6', '2026-01-01', 1, 0)",
                              {order, order, order, other}));
        QCOMPARE(column(ApprovedOrderPages::DispatchSql, QStringLiteral("WorkTimeName")),
                 QStringLiteral("下午,上午,下午"));
        QCOMPARE(column(ApprovedOrderPages::DispatchSql, QStringLiteral("SellManName")),
                 QStringLiteral("张师傅,张师傅,张师傅"));
    }

    void inspectionsOfOneKindNewestFirst_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("numbers");
        // ZJ-3 is the newest of kind 1 but belongs to SC-2, so the list must begin with ZJ-2.
        QTest::newRow("quality") << 1 << QStringLiteral("ZJ-2,ZJ-1");
        QTest::newRow("safety") << 0 << QStringLiteral("AQ-1");
    }
    void inspectionsOfOneKindNewestFirst()
    {
        QFETCH(int, kind);
        QFETCH(QString, numbers);
        // The slot runs once per data row on the same database; inserting again would double the
        // numbers in the second run.
        if (session->count("select count(*) from Made_FuzhuInfo") == 0)
            QVERIFY(session->exec("insert into Made_FuzhuInfo (Danhao, DanjuType, InfoCode, DanDate) values "
                                  "('ZJ-1', 1, 'SC-1', '2026-01-01'), ('ZJ-2', 1, 'SC-1', '2026-01-03'), "
                                  "('AQ-1', 0, 'SC-1', '2026-01-02'), ('ZJ-3', 1, 'SC-2', '2026-01-04')"));
        // The kind travels in the `node` argument, from which column() fills :kind.
        QCOMPARE(column(ApprovedOrderPages::InspectionsSql, QStringLiteral("Danhao"), kind), numbers);
    }
};

VELMORA_TEST_MAIN(TestApprovedOrderPages)
#include "tst_approved_order_pages.moc"
