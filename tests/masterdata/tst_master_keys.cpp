// Master rows named by another table are kept by the foreign keys; the data
// scope's store and department rows go with their store or department; an
// upgrade mends or keeps the rows that name deleted master rows.

#include "core/Transaction.h"
#include "db/SchemaTool.h"
#include "masterdata/CashAccounts.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/GoodsService.h"
#include "masterdata/PartnerService.h"
#include "masterdata/StoreService.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// Checks against a live PostgreSQL test database which deletes and inserts the schema lets
// through, and how a repeated schema upgrade treats rows that broke its rules beforehand. One
// session serves the whole run, and init() builds a fresh set of master rows before each test and
// data row, leaving their ids in members. The tests write SQL with letter markers, filled() puts
// the current ids in, exec() or number() runs it, and the services' remove functions are then
// called on the same ids. The two upgrade tests take keys, triggers and recorded steps away,
// insert dangling rows and let SchemaTool run those steps again, so they change the schema itself
// and have to leave it whole for whatever runs next.
class TestMasterKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSession> session;
    // Ids of the master rows that init() creates. They are reassigned by every init(), so SQL text
    // filled before such a call still names the old rows and has to be filled again.
    int store = 0;
    int goods = 0;
    int partner = 0;
    int account = 0;
    int depart = 0;

    // The handle is fetched anew at each use. Copies of a QSqlDatabase share one connection, so
    // the services and the test's own SQL see the same data.
    QSqlDatabase db() { return session->dm().db(); }
    // Runs the statements of `sql` (separated by ";").
    bool exec(const QString& sql)
    {
        // The split knows nothing of SQL quoting, so a semicolon inside a literal or a function
        // body would cut the statement in two. Blank pieces, such as one after a trailing
        // semicolon, are dropped by SkipEmptyParts.
        QSqlQuery q(db());
        for (const QString& statement : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!q.exec(statement)) {
                // The first failure ends the run. Statements before it have already been executed
                // and are not undone here; the warning shows which piece failed, since the caller
                // sees just false.
                qWarning("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
                return false;
            }
        return true;
    }
    // Also used for "insert ... returning", so that creating a row and learning its id is one
    // call. A result that is no number, or none at all, becomes 0, which init() relies on to
    // notice a failed insert.
    int number(const QString& sql) { return session->value(sql).toInt(); }
    // The master ids in a statement: %S store, %G goods, %P partner, %A
    // account, %D department.
    QString filled(QString sql) const
    {
        // The markers are case-sensitive capitals, replaced wherever they stand, even inside a
        // quoted literal. With store 7 and goods 12, "values ('SC1', %S, %G)" becomes "values
        // ('SC1', 7, 12)". A like pattern with % before one of these capitals would be changed
        // too, so such SQL must not pass through here.
        return sql.replace(QLatin1String("%S"), QString::number(store))
            .replace(QLatin1String("%D"), QString::number(depart))
            .replace(QLatin1String("%G"), QString::number(goods))
            .replace(QLatin1String("%P"), QString::number(partner))
            .replace(QLatin1String("%A"), QString::number(account));
    }
    void clearRows()
    {
        // The order matters: rows that name others go first, for example FixRepInfo_Penson before
        // FixRepInfo, and the documents before ClientInfo, GoodsInfoList and YansecimaKf.
        // Otherwise the keys under test would refuse the cleanup. Line tables such as
        // OrderInOutDetail are not listed, so the cleanup depends on their rows going with the
        // document. A table added to a test has to be added here ahead of the masters it names.
        for (const char* table : {"FixRepInfo_Penson", "FixRepInfo", "FinSyInfo", "CarListInfo", "ClientYewu",
                                  "MadeInfoMaster", "OrderInOut", "StorePD", "StoreGoodsInOut", "StoreGoodsShu",
                                  "DataGuanxia", "CanshuInit", "ClientInfo", "GoodsInfoList", "YansecimaKf",
                                  "CustomInfo_Xf", "CustomInfo", "CashCouponInfo", "Tscl", "FixedListInfo"})
            QVERIFY(exec(QStringLiteral("delete from ") + QLatin1String(table)));
        // Only codes with the tests' own prefixes are deleted, so other persons and departments in
        // the database stay. A test that adds a person or department must use DP or B codes, or
        // its row outlives the test. Persons go before departments because they name them.
        QVERIFY(exec("delete from DepartPeson where C_code like 'DP%'"));
        QVERIFY(exec("delete from Department where DepartCode like 'B%'"));
    }

private slots:
    void initTestCase()
    {
        // Created once and shared by all tests, so schema changes made by one test are still there
        // for the next. The validity check comes before the login, so that a database that could
        // not be set up is reported with its own error text.
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void cleanupTestCase() { session.reset(); }
    void init()
    {
        // Qt Test calls this before each data row, and some tests call it again halfway for new
        // masters. Cleaning at the start means that rows left by a failed test do not disturb the
        // next one.
        clearRows();
        store = number("insert into YansecimaKf (TypeCode, TypeName) values ('K1', '一号库') returning StoreID");
        goods = number("insert into GoodsInfoList (SelfCode, GoodsName) values ('G1', '石狮') returning GoodsCode");
        partner = number("insert into ClientInfo (ClientCode, ClientName, LeixingFlag) values ('P1', '甲公司', 1) "
                         "returning ClientID");
        account = number("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('C1', '现金', 2) "
                         "returning KemuID");
        depart = number("insert into Department (DepartCode, DepartName, DepartFlag) values ('B1', '一部', 0) "
                        "returning DepartID");
        // An insert that failed leaves 0 in its member, so this stops the test before SQL filled
        // with a 0 could give a misleading result.
        QVERIFY(store > 0 && goods > 0 && partner > 0 && account > 0 && depart > 0);
    }

    void namedMasterRowsAreKept_data()
    {
        // "master" selects the service whose delete is tried, and "user" is the statement that
        // makes some row name that master. Other ids in the statement merely complete the row; the
        // masters they name are not the ones deleted.
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("user");
        QTest::newRow("store: stock document") << "store"
            << "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) values ('QR1', 0, %S)";
        QTest::newRow("store: order") << "store"
            << "insert into OrderInOut (InOutNo, InOutType, StoreID) values ('DD1', 1, %S)";
        QTest::newRow("store: production order") << "store"
            << "insert into MadeInfoMaster (InOutNo, StoreID, MadeGoodscode) values ('SC1', %S, %G)";
        QTest::newRow("store: count") << "store"
            << "insert into StorePD (PDType, StoreID, PDDate) values ('盘点', %S, current_date)";
        // The line needs the id of its order, which exec() has no way to carry from one statement
        // to the next, so a single statement inserts both. PostgreSQL checks foreign keys at the
        // end of the statement, when the order already exists.
        QTest::newRow("goods: order line") << "goods"
            << "with o as (insert into OrderInOut (InOutNo, InOutType, StoreID) values ('DD2', 1, %S) "
               "returning OrderRecnum) insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount) "
               "select OrderRecnum, %G, 1 from o";
        QTest::newRow("goods: production plan") << "goods"
            << "insert into OrderInOut (InOutNo, InOutType, StoreID, PlanGoodscode) values ('JH1', 2, %S, %G)";
        QTest::newRow("goods: production order") << "goods"
            << "insert into MadeInfoMaster (InOutNo, StoreID, MadeGoodscode) values ('SC2', %S, %G)";
        QTest::newRow("goods: stock document line") << "goods"
            << "with d as (insert into StoreGoodsInOut (InOutNo, InOutType, StoreID) values ('QR2', 0, %S) "
               "returning InOutRecnum) insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
               "select InOutRecnum, %G, 1 from d";
        QTest::newRow("partner: stock document") << "partner"
            << "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, ClientID) values ('QR3', 0, %S, %P)";
        QTest::newRow("partner: ledger") << "partner"
            << "insert into ClientYewu (ClientID, DataType, YwMoney) values (%P, '期初', 5)";
        QTest::newRow("partner: order") << "partner"
            << "insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID) values ('DD3', 1, %S, %P)";
        QTest::newRow("partner: production order") << "partner"
            << "insert into MadeInfoMaster (InOutNo, StoreID, MadeGoodscode, ClientID) values ('SC3', %S, %G, %P)";
        QTest::newRow("partner: journal") << "partner"
            << "insert into FinSyInfo (DanJucode, ClientID) values ('SZ1', %P)";
        QTest::newRow("partner: vehicle") << "partner"
            << "insert into CarListInfo (CarCPH, CarName, ClientID) values ('京A1', '货车', %P)";
        // The cash column and the three bank columns have separate keys to the same account table,
        // so each gets its own data row; one missing key would not show through the others.
        QTest::newRow("account: cash") << "account" << "insert into FinSyInfo (DanJucode, CashID) values ('SZ2', %A)";
        QTest::newRow("account: bank") << "account" << "insert into FinSyInfo (DanJucode, BankID) values ('SZ3', %A)";
        QTest::newRow("account: bank 2") << "account"
            << "insert into FinSyInfo (DanJucode, BankID2) values ('SZ4', %A)";
        QTest::newRow("account: bank 3") << "account"
            << "insert into FinSyInfo (DanJucode, BankID3) values ('SZ5', %A)";
    }
    // The service's delete is refused as "in use" and deletes nothing; without
    // the naming row it deletes.
    void namedMasterRowsAreKept()
    {
        QFETCH(QString, master);
        QFETCH(QString, user);
        // The services have outcome enums of their own. Mapping them to this one lets a single
        // comparison serve all four, and whatever is neither deleted nor in use becomes Failed,
        // which matches no expectation below.
        enum Outcome { Deleted, InUse, Failed };
        QString refusal;
        // Captures by reference and reads the id members when called, not when defined. The second
        // call, after init() has assigned new ids, therefore deletes the new row. A master name
        // other than the first three falls through to the account service.
        const auto remove = [&]() -> Outcome {
            if (master == QLatin1String("store")) {
                const auto outcome = Stores::remove(db(), store, &refusal);
                return outcome == Stores::DeleteOutcome::Deleted ? Deleted
                       : outcome == Stores::DeleteOutcome::InUse ? InUse : Failed;
            }
            if (master == QLatin1String("goods")) {
                const auto outcome = Goods::remove(db(), {goods}, &refusal);
                return outcome == Goods::RemoveOutcome::Deleted ? Deleted
                       : outcome == Goods::RemoveOutcome::InUse ? InUse : Failed;
            }
            if (master == QLatin1String("partner")) {
                const auto outcome = Partners::remove(db(), partner);
                return outcome == Partners::RemoveOutcome::Deleted ? Deleted
                       : outcome == Partners::RemoveOutcome::InUse ? InUse : Failed;
            }
            const auto outcome = CashAccounts::remove(db(), account);
            return outcome == CashAccounts::RemoveOutcome::Deleted ? Deleted
                   : outcome == CashAccounts::RemoveOutcome::InUse ? InUse : Failed;
        };
        // Counts the four masters together and stays unfilled until used, so that each check looks
        // for the ids current at that moment. Four means nothing was deleted, and three means
        // exactly one of them is gone.
        const QString masters = QStringLiteral("select (select count(*) from YansecimaKf where StoreID = %S) "
                                               "+ (select count(*) from GoodsInfoList where GoodsCode = %G) "
                                               "+ (select count(*) from ClientInfo where ClientID = %P) "
                                               "+ (select count(*) from CanshuInit where KemuID = %A)");

        QVERIFY(exec(filled(user)));
        QCOMPARE(remove(), InUse);
        // The store service returns a full sentence, while the goods service returns the code of
        // the refused item, here the G1 that init() stored. Partner and account deletes take no
        // text argument, so their outcome is all there is to check.
        if (master == QLatin1String("store"))
            QCOMPARE(refusal, QStringLiteral("该库房已有单据或库存记录，不能删除!"));
        if (master == QLatin1String("goods"))
            QCOMPARE(refusal, QStringLiteral("G1"));
        QCOMPARE(number(filled(masters)), 4);

        // the same kind of row goes once nothing names it
        clearRows();
        // Clears once more and then creates new masters, without the naming row this time. It also
        // moves the ids that remove() and filled(masters) read on to the new rows.
        init();
        QCOMPARE(remove(), Deleted);
        // Of the four new masters only the one under test may be gone. A count of 2 would mean
        // that the delete took another master with it.
        QCOMPARE(number(filled(masters)), 3);
    }

    // The database refuses a row that names a master row that does not exist.
    void missingMasterRowsAreRefused_data()
    {
        QTest::addColumn<QString>("user");
        // Zero is a value like any other to a foreign key: only NULL passes unchecked. As no store
        // has the id 0, the insert has to fail.
        QTest::newRow("order's store") << "insert into OrderInOut (InOutNo, InOutType, StoreID) values ('X', 1, 0)";
        QTest::newRow("production order's store")
            << "insert into MadeInfoMaster (InOutNo, StoreID, MadeGoodscode) values ('X', 0, %G)";
        // The store is a real one here, and in the row above the goods item is, so just one
        // reference per row is wrong and the refusal can be put down to it.
        QTest::newRow("production order's product")
            << "insert into MadeInfoMaster (InOutNo, StoreID, MadeGoodscode) values ('X', %S, 0)";
        QTest::newRow("stock document's partner")
            << "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, ClientID) values ('X', 0, %S, 0)";
        // The person is named by a text code, not an id. The service order inserted by the same
        // statement is undone with it when the key refuses the person.
        QTest::newRow("service order's person")
            << "with f as (insert into FixRepInfo (FixCode) values ('FW1') returning FixNum) "
               "insert into FixRepInfo_Penson (FixNum, C_code) select FixNum, 'NOBODY' from f";
    }
    void missingMasterRowsAreRefused()
    {
        // Uses a query of its own instead of exec(), because the failure is expected and its error
        // object is needed. Checking the kind of error matters: a misspelt column or a missing
        // value would make the insert fail as well, without proving anything about the key.
        QFETCH(QString, user);
        QSqlQuery q(db());
        QVERIFY(!q.exec(filled(user)));
        QVERIFY(IsForeignKeyViolation(q.lastError()));
    }

    // The scope's store rows go with their store, the other kinds with the
    // same id stay; a refused delete keeps them.
    void scopeRowsOfAStoreGoWithIt()
    {
        // A second store, to show that deleting the first one leaves scope rows of other stores
        // alone.
        const int other = number("insert into YansecimaKf (TypeCode, TypeName) values ('K2', '二号库') "
                                 "returning StoreID");
        // DepartID holds a store id where Typeflag is 1 and a department id where it is 0, so the
        // number alone does not tell what a row names. arg() runs before filled() and replaces
        // just %1, as the letter markers mean nothing to it. Two rows name the store, one a
        // department of the same number, and one the other store.
        QVERIFY(exec(filled(QStringLiteral("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                                           "('U1', %S, 1), ('U2', %S, 1), ('U1', %S, 0), ('U1', %1, 1)")
                                .arg(other))));
        QVERIFY(exec(filled("insert into OrderInOut (InOutNo, InOutType, StoreID) values ('DD1', 1, %S)")));
        QCOMPARE(Stores::remove(db(), store), Stores::DeleteOutcome::InUse);
        // All four rows must still be there: whatever the refused delete had started to remove has
        // to be undone along with it.
        QCOMPARE(number("select count(*) from DataGuanxia"), 4);

        QVERIFY(exec("delete from OrderInOut"));
        QCOMPARE(Stores::remove(db(), store), Stores::DeleteOutcome::Deleted);
        // Two of the four rows remain. U1 with flag 0 still carries the deleted store's number,
        // hence "true", and U1 with flag 1 names the other store, hence "false". The explicit
        // order makes the joined text predictable.
        QCOMPARE(session->value("select string_agg(C_code || ':' || (DepartID = " + QString::number(store)
                                + ")::text || ':' || Typeflag, ',' order by C_code, Typeflag) from DataGuanxia")
                     .toString(),
                 QStringLiteral("U1:true:0,U1:false:1"));
    }

    void namedDepartmentsAreKept_data()
    {
        // One data row for each column that names a department, so a key that is missing from the
        // schema shows up as a failure under its own name.
        QTest::addColumn<QString>("user");
        QTest::newRow("person") << "insert into DepartPeson (C_code, C_name, DepartID) values ('DP1', '张三', %D)";
        QTest::newRow("customer")
            << "insert into CustomInfo (CustomCode, CustomName, DepartID) values ('KH1', '李四', %D)";
        // The customer is stored without a department, which leaves the transaction row as the
        // only one naming it. If the customer named it too, the delete would be refused even
        // without the transaction's key.
        QTest::newRow("member transaction")
            << "with c as (insert into CustomInfo (CustomCode, CustomName) values ('KH2', '王五') returning CustomID) "
               "insert into CustomInfo_Xf (CustomID, DepartID) select CustomID, %D from c";
        QTest::newRow("voucher") << "insert into CashCouponInfo (DjCode, DepartID) values ('DJ1', %D)";
        QTest::newRow("voucher used") << "insert into CashCouponInfo (DjCode, SyDepartID) values ('DJ2', %D)";
        // Two statements, split by exec(). The voucher itself names no department, so the refusal
        // can come only from its list of departments.
        QTest::newRow("voucher's departments")
            << "insert into CashCouponInfo (DjCode) values ('DJ3');"
               "insert into CashCouponDept (DjCode, DepartID) values ('DJ3', %D)";
        QTest::newRow("complaint") << "insert into Tscl (TsMan, TsTel, TsNote, BToushuMan, DepartID) "
                                      "values ('赵六', '1', '慢', '钱七', %D)";
        QTest::newRow("stock document")
            << "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, DepartID) values ('QR1', 0, %S, %D)";
        QTest::newRow("order") << "insert into OrderInOut (InOutNo, InOutType, StoreID, DepartID) "
                                  "values ('DD1', 1, %S, %D)";
        QTest::newRow("production order") << "insert into MadeInfoMaster (InOutNo, StoreID, MadeGoodscode, DepartID) "
                                             "values ('SC1', %S, %G, %D)";
        QTest::newRow("journal") << "insert into FinSyInfo (DanJucode, DepartID) values ('SZ1', %D)";
        QTest::newRow("service order") << "insert into FixRepInfo (FixCode, DepartID) values ('FW1', %D)";
        // Uses ChuliDepartID, a second reference beside the table's DepartID with a key of its
        // own.
        QTest::newRow("vehicle") << "insert into CarListInfo (CarCPH, CarName, ChuliDepartID) "
                                    "values ('京A1', '货车', %D)";
        QTest::newRow("asset") << "insert into FixedListInfo (FixCode, DepartID) values ('ZC1', %D)";
    }
    // The department delete is refused as "in use" by the key of any row that
    // names the department, and deletes nothing; without the row it deletes.
    void namedDepartmentsAreKept()
    {
        QFETCH(QString, user);
        // Left unfilled because the department gets a new id halfway: the first check counts the
        // refused department, the last one its successor.
        const QString departs = QStringLiteral("select count(*) from Department where DepartID = %D");
        QVERIFY(exec(filled(user)));
        const CatalogTree::DeleteResult refused = Departments::remove(db(), depart);
        QCOMPARE(refused.outcome, CatalogTree::DeleteOutcome::InUse);
        QCOMPARE(refused.message, QStringLiteral("该部门已有人员、客户或单据使用，不能删除！"));
        QCOMPARE(number(filled(departs)), 1);

        clearRows();
        // Creates the department again with nothing naming it, so the same call that was refused
        // above must now succeed.
        init();
        QCOMPARE(Departments::remove(db(), depart).outcome, CatalogTree::DeleteOutcome::Deleted);
        QCOMPARE(number(filled(departs)), 0);
    }

    // The scope's department rows go with their department; stores with the
    // same id and a refused delete keep theirs.
    void scopeRowsOfADepartmentGoWithIt()
    {
        // The third row has the department's number but flag 1, so it stands for a store and must
        // survive. The scope rows do not count as use: they are removed with the department and do
        // not block its delete.
        QVERIFY(exec(filled("insert into DataGuanxia (C_code, DepartID, Typeflag) values "
                            "('U1', %D, 0), ('U2', %D, 0), ('U1', %D, 1)")));
        QVERIFY(exec(filled("insert into CustomInfo (CustomCode, CustomName, DepartID) values ('KH1', '李四', %D)")));
        QCOMPARE(Departments::remove(db(), depart).outcome, CatalogTree::DeleteOutcome::InUse);
        // The customer blocks the delete, so the two department rows must not have been lost on
        // the way.
        QCOMPARE(number("select count(*) from DataGuanxia"), 3);

        QVERIFY(exec("delete from CustomInfo"));
        QCOMPARE(Departments::remove(db(), depart).outcome, CatalogTree::DeleteOutcome::Deleted);
        // Of U1:0, U2:0 and U1:1 only the last is left. With a single row expected, the aggregate
        // needs no ordering.
        QCOMPARE(session->value("select string_agg(C_code || ':' || Typeflag, ',') from DataGuanxia").toString(),
                 QStringLiteral("U1:1"));
    }

    // An older database whose rows name departments deleted before the keys:
    // the upgrade sets those references to NULL, except a voucher's list of
    // departments, which is kept with its key not validated.
    void upgradeMendsRowsNamingDeletedDepartments()
    {
        // Pairs of table and constraint name, split at the dot below. They include keys on tables
        // for which this test inserts nothing, so that the database stands as it did before the
        // steps listed further down.
        const QStringList keys{"departpeson.departpeson_depart_fk", "storegoodsinout.storegoodsinout_depart_fk",
                               "custominfo.custominfo_depart_fk", "custominfo_xf.custominfo_xf_depart_fk",
                               "cashcouponinfo.cashcouponinfo_depart_fk", "cashcouponinfo.cashcouponinfo_sydepart_fk",
                               "tscl.tscl_depart_fk", "cashcoupondept.cashcoupondept_depart_fk",
                               "orderinout.orderinout_depart_fk", "madeinfomaster.madeinfomaster_depart_fk",
                               "madebaoprice.madebaoprice_depart_fk", "made_fuzhuinfo.made_fuzhuinfo_depart_fk",
                               "mademanlistgs.mademanlistgs_depart_fk", "madetypeset.madetypeset_depart_fk",
                               "madetype_detail.madetype_detail_depart_fk", "madedesigninfo.madedesigninfo_depart_fk",
                               "fixrepinfo.fixrepinfo_depart_fk", "carlistinfo.carlistinfo_depart_fk",
                               "carlistinfo.carlistinfo_chulidepart_fk", "finsyinfo.finsyinfo_depart_fk",
                               "fixedlistinfo.fixedlistinfo_depart_fk", "fixedlistinfo.fixedlistinfo_chulidepart_fk"};
        for (const QString& key : keys) {
            const QStringList parts = key.split(QLatin1Char('.'));
            QVERIFY(exec(QStringLiteral("alter table %1 drop constraint %2").arg(parts[0], parts[1])));
        }
        // The trigger that removes a department's scope rows goes as well, being no constraint and
        // so not covered by the loop.
        QVERIFY(exec("drop trigger department_drop_scope on Department"));
        const QStringList steps{"masterdata/0012_department_keys.sql", "warehouse/0009_department_key.sql",
                                "customers/0012_department_keys.sql",  "sales/0009_department_key.sql",
                                "production/0009_department_keys.sql", "service/0004_department_key.sql",
                                "delivery/0006_department_keys.sql",   "accounts/0004_department_key.sql",
                                "assets/0003_department_keys.sql"};
        // SchemaTool takes a step missing from this table as not yet applied, so deleting the
        // names makes apply() run those steps again. Keys, trigger and names have to be taken away
        // together, or the rerun would meet a half-old schema.
        QVERIFY(exec("delete from velmora_schema_steps where step in ('" + steps.join("', '") + "')"));
        // Guards the list of names: a misspelt step would delete nothing, the count would be too
        // high, and the upgrade would skip that step unnoticed.
        QCOMPARE(number("select count(*) from velmora_schema_steps"), int(SchemaTool::steps().size() - steps.size()));

        // 900 names a department that is gone, 0 none
        QVERIFY(exec(filled(
            "insert into DepartPeson (C_code, C_name, DepartID) values ('DP1', '张三', 900), ('DP2', '李四', %D);"
            "insert into CustomInfo (CustomCode, CustomName, DepartID) values ('KH1', '客户', 900), ('KH2', '客户', 0);"
            "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, DepartID) values ('QR1', 0, %S, 900), "
            "('QR2', 0, %S, %D);"
            "insert into OrderInOut (InOutNo, InOutType, StoreID, DepartID) values ('DD1', 1, %S, 900);"
            "insert into FinSyInfo (DanJucode, DepartID) values ('SZ1', 0);"
            "insert into CarListInfo (CarCPH, CarName, DepartID, ChuliDepartID) values ('京A1', '货车', %D, 900);"
            "insert into CashCouponInfo (DjCode, DepartID, SyDepartID) values ('DJ1', 900, 900);"
            "insert into CashCouponDept (DjCode, DepartID) values ('DJ1', 900), ('DJ1', %D);"
            "insert into DataGuanxia (C_code, DepartID, Typeflag) values ('U1', 900, 0), ('U1', %D, 0), "
            "('U1', 900, 1)")));

        SchemaTool tool(db());
        QString error;
        QVERIFY2(tool.apply(&error), qPrintable(error));
        // Every step must be recorded again, including the nine that were removed.
        QCOMPARE(tool.appliedSteps().size(), SchemaTool::steps().size());

        const QString d = QString::number(depart);
        // Joining text with NULL gives NULL, and string_agg leaves NULLs out, so without coalesce
        // a mended row would vanish from the result. DP1 named 900 and shows "-", while DP2 named
        // the real department and keeps it.
        QCOMPARE(session->value("select string_agg(C_code || ':' || coalesce(DepartID::text, '-'), ',' order by C_code) "
                                "from DepartPeson where C_code like 'DP%'")
                     .toString(),
                 QStringLiteral("DP1:-,DP2:") + d);
        // Both the missing department 900 and the 0 end up as NULL, since the key would accept
        // neither.
        QCOMPARE(session->value("select string_agg(CustomCode || ':' || coalesce(DepartID::text, '-'), ',' "
                                "order by CustomCode) from CustomInfo")
                     .toString(),
                 QStringLiteral("KH1:-,KH2:-"));
        QCOMPARE(session->value("select string_agg(InOutNo || ':' || coalesce(DepartID::text, '-'), ',' "
                                "order by InOutNo) from StoreGoodsInOut")
                     .toString(),
                 QStringLiteral("QR1:-,QR2:") + d);
        QCOMPARE(number("select count(*) from OrderInOut where DepartID is null"), 1);
        QCOMPARE(number("select count(*) from FinSyInfo where DepartID is null"), 1);
        // concat_ws skips NULLs. The vehicle was stored with the real department and 900, so the
        // single id left shows that the one reference was kept and the other cleared.
        QCOMPARE(session->value("select concat_ws(',', DepartID, ChuliDepartID) from CarListInfo").toString(), d);
        QCOMPARE(session->value("select concat_ws(',', DepartID, SyDepartID) from CashCouponInfo").toString(),
                 QString());
        // a voucher's departments are kept, the key checks new rows only
        QCOMPARE(number("select count(*) from CashCouponDept"), 2);
        // A key with convalidated false was added without checking the rows already there. The
        // name filter limits the list to department keys, and just the one on the voucher's list
        // may be in that state.
        QCOMPARE(session->value("select string_agg(conname, ',') from pg_constraint "
                                "where contype = 'f' and not convalidated and conname like '%depart%'")
                     .toString(),
                 QStringLiteral("cashcoupondept_depart_fk"));
        QSqlQuery q(db());
        // 901 is as absent as 900, whose row was kept. The kept row is tolerated as old data, but
        // a new one of the same kind is refused.
        QVERIFY(!q.exec("insert into CashCouponDept (DjCode, DepartID) values ('DJ1', 901)"));
        QVERIFY(IsForeignKeyViolation(q.lastError()));
        // scope rows of a deleted department are gone, a store's with that id stays
        QCOMPARE(session->value("select string_agg(DepartID || ':' || Typeflag, ',' order by Typeflag, DepartID) "
                                "from DataGuanxia")
                     .toString(),
                 QStringLiteral("%1:0,900:1").arg(depart));
        // and a department in use is kept from here on
        QCOMPARE(Departments::remove(db(), depart).outcome, CatalogTree::DeleteOutcome::InUse);
        // Validates the key again, which also matters to the next test: it lists the unvalidated
        // foreign keys without a name filter, and this one would appear there. Clearing the rows
        // in init() would not validate it.
        QVERIFY(exec("delete from CashCouponDept where DepartID = 900"));
        QVERIFY(session->value("select validate_key_when_clean('cashcoupondept', 'cashcoupondept_depart_fk')")
                    .toBool());
    }

    // An older database: rows name master rows deleted before the keys.  The
    // upgrade sets optional references to NULL, keeps required ones with the
    // key not validated, and validates it once the rows are mended.
    void upgradeMendsOrKeepsDanglingRows()
    {
        // Same "table.constraint" form as in the department upgrade, this time for keys to
        // partners, goods, stores, persons and accounts. Keys without a dangling row below are
        // dropped too, to match a database from before these steps.
        const QStringList keys{"clientyewu.clientyewu_client_fk", "storegoodsinout.storegoodsinout_client_fk",
                               "orderinout.orderinout_client_fk", "orderinout.orderinout_plan_goods_fk",
                               "orderinout.orderinout_store_fk", "orderinoutdetail.orderinoutdetail_goods_fk",
                               "madeinfomaster.madeinfomaster_client_fk", "madeinfomaster.madeinfomaster_store_fk",
                               "madeinfomaster.madeinfomaster_goods_fk",
                               "fixrepinfo_penson.fixrepinfo_penson_person_fk", "carlistinfo.carlistinfo_client_fk",
                               "finsyinfo.finsyinfo_client_fk", "finsyinfo.finsyinfo_cash_fk",
                               "finsyinfo.finsyinfo_bank_fk", "finsyinfo.finsyinfo_bank2_fk",
                               "finsyinfo.finsyinfo_bank3_fk"};
        for (const QString& key : keys) {
            const QStringList parts = key.split(QLatin1Char('.'));
            QVERIFY(exec(QStringLiteral("alter table %1 drop constraint %2").arg(parts[0], parts[1])));
        }
        // Dropped so that the upgrade has to deal with scope rows of missing stores on its own, as
        // in a database that did not have the trigger.
        QVERIFY(exec("drop trigger yansecimakf_drop_scope on YansecimaKf"));
        QVERIFY(exec("delete from velmora_schema_steps where step in ('masterdata/0011_master_keys.sql', "
                     "'warehouse/0007_partner_key.sql', 'sales/0003_order_keys.sql', "
                     "'production/0003_order_keys.sql', 'service/0003_person_key.sql', "
                     "'delivery/0005_partner_key.sql', 'accounts/0002_journal_keys.sql')"));
        // Seven steps are named in the delete above. If that list changes, this number has to
        // change with it.
        QCOMPARE(number("select count(*) from velmora_schema_steps"), int(SchemaTool::steps().size()) - 7);

        // 900 names a store, goods, partner and account that are gone
        QVERIFY(exec(filled(
            "insert into StoreGoodsInOut (InOutNo, InOutType, StoreID, ClientID) values ('QR1', 0, %S, 900), "
            "('QR2', 0, %S, 0), ('QR3', 0, %S, %P);"
            "insert into OrderInOut (OrderRecnum, InOutNo, InOutType, StoreID, ClientID, PlanGoodscode) "
            "values (901, 'DD1', 1, 900, 900, 900);"
            "insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount) values (901, 900, 1);"
            "insert into ClientYewu (ClientID, DataType, YwMoney) values (900, '销售货款', 12.5);"
            "insert into FinSyInfo (DanJucode, ClientID, CashID, BankID, BankID2, BankID3) "
            "values ('SZ1', 900, 900, %A, 900, null);"
            "insert into DataGuanxia (C_code, DepartID, Typeflag) values ('U1', 900, 1), ('U1', %S, 1), "
            "('U1', 900, 0)")));

        SchemaTool tool(db());
        QString error;
        // Must succeed although some rows cannot be mended: the keys on those rows are added
        // unvalidated instead of stopping the upgrade.
        QVERIFY2(tool.apply(&error), qPrintable(error));
        QCOMPARE(tool.appliedSteps().size(), SchemaTool::steps().size());

        // optional references that named nothing are NULL, the others kept
        QCOMPARE(session->value("select string_agg(InOutNo || ':' || coalesce(ClientID::text, '-'), ',' "
                                "order by InOutNo) from StoreGoodsInOut")
                     .toString(),
                 QStringLiteral("QR1:-,QR2:-,QR3:%1").arg(partner));
        // All three columns held 900. Partner and planned goods are cleared and skipped by
        // concat_ws, leaving the store. If nothing had been mended, the text would be
        // "900,900,900".
        QCOMPARE(session->value("select concat_ws(',', ClientID, PlanGoodscode, StoreID) from OrderInOut").toString(),
                 QStringLiteral("900"));
        // The only value left is the comparison for BankID, which concat_ws prints as "t", where a
        // cast to text would give "true". The partner, the cash account and the second bank
        // account named 900 and are now NULL, and the third was NULL from the start.
        QCOMPARE(session->value(filled("select concat_ws(',', ClientID, CashID, BankID = %A, BankID2, BankID3) "
                                       "from FinSyInfo"))
                     .toString(),
                 QStringLiteral("t"));
        // required references and money are kept, their keys not validated
        QCOMPARE(number("select count(*) from OrderInOutDetail where GoodsCode = 900"), 1);
        // The ledger row keeps both its partner number and its money. The 12.5 comes back as
        // 12.5000 because the column stores four decimals.
        QCOMPARE(session->value("select YwMoney::text from ClientYewu where ClientID = 900").toString(),
                 QStringLiteral("12.5000"));
        // No filter on the name, so this covers the whole schema: any further key that an upgrade
        // leaves unvalidated makes the test fail.
        QCOMPARE(session->value("select string_agg(conname, ',' order by conname) from pg_constraint "
                                "where contype = 'f' and not convalidated")
                     .toString(),
                 QStringLiteral("clientyewu_client_fk,orderinout_store_fk,orderinoutdetail_goods_fk"));
        // the store scope of a deleted store is gone, the department row stays
        QCOMPARE(session->value("select string_agg(DepartID || ':' || Typeflag, ',' order by Typeflag) "
                                "from DataGuanxia where DepartID = 900")
                     .toString(),
                 QStringLiteral("900:0"));
        // the not-validated keys still check new rows
        QSqlQuery q(db());
        // 900 is the same missing store that the kept order still names, so this shows the key at
        // work on new rows while an old one breaks it.
        QVERIFY(!q.exec("insert into OrderInOut (InOutNo, InOutType, StoreID) values ('DD2', 1, 900)"));
        QVERIFY(IsForeignKeyViolation(q.lastError()));

        // once mended, the key is validated
        QVERIFY(exec("delete from OrderInOut where OrderRecnum = 901"));
        QVERIFY(session->value("select validate_key_when_clean('orderinout', 'orderinout_store_fk')").toBool());
        // The line that named goods 900 belonged to order 901 and went with it, so this key has
        // become clean without a delete of its own.
        QVERIFY(session->value("select validate_key_when_clean('orderinoutdetail', 'orderinoutdetail_goods_fk')")
                    .toBool());
        // The ledger row naming partner 900 is still there. The function answers false in that
        // case instead of raising an error, and the list below confirms that the key stays
        // unvalidated.
        QVERIFY(!session->value("select validate_key_when_clean('clientyewu', 'clientyewu_client_fk')").toBool());
        QCOMPARE(session->value("select string_agg(conname, ',' order by conname) from pg_constraint "
                                "where contype = 'f' and not convalidated")
                     .toString(),
                 QStringLiteral("clientyewu_client_fk"));
        QVERIFY(exec("delete from ClientYewu where ClientID = 900"));
        // With the last dangling row gone the final key is validated, so the test leaves no
        // unvalidated key behind.
        QVERIFY(session->value("select validate_key_when_clean('clientyewu', 'clientyewu_client_fk')").toBool());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so moc's output must be included after it, or the
// meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestMasterKeys)
#include "tst_master_keys.moc"
