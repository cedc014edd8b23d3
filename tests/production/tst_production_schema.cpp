/*
 * Checks rules that the database itself keeps, by running SQL directly and reading back what was
 * stored or refused. Most tests share one session with the production company added, and as
 * nothing is cleared between them, each removes the rows that would disturb it or a later one. The
 * last test builds a second, older database, fills it with rows, upgrades it and compares the
 * result.
 */
#include "db/SchemaTool.h"
#include "tests/support/OlderDatabase.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The production tables: the nodes whose steps and check items apply to a
// product, the keys that keep numbers and dispatch rows unique, and the
// upgrade of a database whose earlier tables already hold rows.
class TestProductionSchema : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // True on any failure, a mistyped statement included, so a refusal means something only beside
    // an accepted insert of the same form.
    bool refused(const QString& sql)
    {
        QSqlQuery q(db());
        return !q.exec(sql);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
    }

    void cleanupTestCase() { session.reset(); }

    // The product's own node when it has steps (check items), else the
    // nearest ancestor that has some, else -1.
    void nodeOfStepsAndCheckItems_data()
    {
        // Comma-separated node numbers; the same nodes get both steps and check items.
        QTest::addColumn<QString>("nodes");  // nodes that have steps
        QTest::addColumn<int>("goods");
        QTest::addColumn<int>("node");
        // Node 1 has steps too, but the product's own node 3 wins.
        QTest::newRow("own node") << "3,1" << 1 << 3;
        QTest::newRow("only the grandparent") << "1" << 2 << 1;
        // Product 2 has node 2 as parent and node 1 as grandparent. Both have steps here, and the
        // nearer one is taken; in the row above only node 1 has any, so the search goes on to it.
        QTest::newRow("parent before grandparent") << "1,2" << 2 << 2;
        // The search follows the product's own ancestors only, so steps on node 4 do not count for
        // product 3.
        QTest::newRow("another root's steps") << "4" << 3 << -1;
        QTest::newRow("none") << "" << 1 << -1;
        // Node 3 has steps, but a product that does not exist leads to no node, and the function
        // returns -1 instead of null or an error.
        QTest::newRow("unknown goods") << "3" << 999 << -1;
    }
    void nodeOfStepsAndCheckItems()
    {
        QFETCH(QString, nodes);
        QFETCH(int, goods);
        QFETCH(int, node);
        // Each data row needs empty tables, since nodes left by the row before would change which
        // one is nearest.
        QVERIFY(session->exec("delete from MadeTypeSet"));
        QVERIFY(session->exec("delete from MadeMassClass"));
        // Skipping empty parts matters for the row without nodes: splitting an empty string would
        // otherwise give one empty part, which toInt() turns into node 0.
        for (const QString& n : nodes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QVERIFY(session->exec("insert into MadeTypeSet (MuluID, MadeTypeCode, MadeTypeName) values (?, 'G1', '雕刻')",
                                  {n.toInt()}));
            QVERIFY(session->exec("insert into MadeMassClass (MuluID, TypeName, SuccessName, ErrorName) "
                                  "values (?, '尺寸', '合格', '不合格')",
                                  {n.toInt()}));
        }
        // Both functions must give the same node because both tables were filled alike.
        QCOMPARE(session->count("select fn_GetMadeTypeSetID(?)", {goods}), node);
        QCOMPARE(session->count("select fn_GetMadeMassClassID(?)", {goods}), node);
    }

    // A worker is dispatched to an order once a day and period; piece
    // wages repeat freely.
    void dispatchIsUniquePerDayAndPeriod()
    {
        // The key is generated by default; overriding it fixes the order at 501, so that the
        // dispatch rows below can name it in plain text.
        QVERIFY(session->exec("insert into MadeInfoMaster (ScRecNum, InOutNo, StoreID, MadeGoodscode) "
                              "overriding system value values (501, 'SC-D1', 1, 1)"));
        const QString dispatch = QStringLiteral(
            "insert into MadeManListGs (TypeFlag, ScRecNum, SellMan, WorkTimeDuan, BeginDate) values (%1)");
        QVERIFY(session->exec(dispatch.arg("0, 501, 'P1', null, '2026-05-04 08:00'")));
        // Refused although the hour differs, so only the date counts. Two missing periods count as
        // equal here, which a plain unique key in PostgreSQL would not do, as it treats nulls as
        // distinct.
        QVERIFY(refused(dispatch.arg("0, 501, 'P1', null, '2026-05-04 17:00'")));
        // Period 2 is different from no period, so the same worker, order and day pass once more;
        // the next insert repeats period 2 and is refused.
        QVERIFY(session->exec(dispatch.arg("0, 501, 'P1', 2, '2026-05-04 17:00'")));
        QVERIFY(refused(dispatch.arg("0, 501, 'P1', 2, '2026-05-04 18:00'")));
        // Another day, and below it another worker, each make the row a new one.
        QVERIFY(session->exec(dispatch.arg("0, 501, 'P1', null, '2026-05-05 08:00'")));
        QVERIFY(session->exec(dispatch.arg("0, 501, 'P2', null, '2026-05-04 08:00'")));
        // Rows of type 1 are outside the unique key: the same values go in twice, without an
        // order.
        QVERIFY(session->exec(dispatch.arg("1, null, 'P1', null, '2026-05-04 08:00'")));
        QVERIFY(session->exec(dispatch.arg("1, null, 'P1', null, '2026-05-04 08:00'")));
        // the order's rows go with it
        QVERIFY(session->exec("delete from MadeInfoMaster where ScRecNum = 501"));
        // Of six accepted rows the four dispatches went with order 501; the two of type 1 name no
        // order and stay.
        QCOMPARE(session->count("select count(*) from MadeManListGs"), 2);
        QVERIFY(session->exec("delete from MadeManListGs"));
    }

    // Numbers people type find their row in any letter case, bound as the
    // program binds them; a number that names its row cannot be stored beside
    // one that differs only in case ("sc0001" beside "SC0001", of either kind).
    void numbersIgnoreCase_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("insert");     // %1: the number
        QTest::addColumn<QString>("duplicate");  // refused in the other case; empty: may repeat
        // The first place is for the number, the second for the order's type.
        const QString order = QStringLiteral("insert into MadeInfoMaster (InOutNo, InOutType, StoreID, MadeGoodscode) "
                                             "values ('%1', %2, 1, 1)");
        // The two-argument arg() fills both places in one pass, so the "%1" put back for the
        // number is left for the test to fill. The duplicate has type 1 against type 0, which
        // shows that the number is unique across both types.
        QTest::newRow("order") << "MadeInfoMaster" << "InOutNo" << order.arg(QStringLiteral("%1"), QStringLiteral("0"))
                               << order.arg(QStringLiteral("%1"), QStringLiteral("1"));
        // These columns are checked for lookup only, so the duplicate is empty. The column name
        // goes into the first place, and the second becomes the new "%1" for the number.
        for (const char* named : {"OldInOutNo", "MadeBaoCode", "DesignCode"})
            QTest::newRow(named) << "MadeInfoMaster" << named
                                 << QStringLiteral("insert into MadeInfoMaster (%1, StoreID, MadeGoodscode) "
                                                   "values ('%2', 1, 1)")
                                        .arg(QLatin1String(named), QStringLiteral("%1"))
                                 << QString();
        const QString plan = QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID) values ('%1', 2, 1)");
        // The same insert serves as the duplicate; only the letter case of the number will differ.
        QTest::newRow("plan") << "OrderInOut" << "InOutNo" << plan << plan;
        const QString quotation = QStringLiteral("insert into MadeBaoPrice (MadeBaoCode) values ('%1')");
        QTest::newRow("quotation") << "MadeBaoPrice" << "MadeBaoCode" << quotation << quotation;
        const QString design = QStringLiteral("insert into MadeDesignInfo (DesignCode) values ('%1')");
        QTest::newRow("design") << "MadeDesignInfo" << "DesignCode" << design << design;
        QTest::newRow("inspection's order") << "Made_FuzhuInfo" << "InfoCode"
                                            << "insert into Made_FuzhuInfo (Danhao, InfoCode) values ('AQ9', '%1')"
                                            << QString();
    }
    void numbersIgnoreCase()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, insert);
        QFETCH(QString, duplicate);
        QVERIFY(session->exec(insert.arg(QStringLiteral("SC0001"))));
        // The comparison is a plain equals on a bound value with no lower() around it, so ignoring
        // case has to come from the column itself.
        QCOMPARE(session->count(QStringLiteral("select count(*) from %1 where %2 = ?").arg(table, column),
                                {QStringLiteral("sc0001")}),
                 1);
        if (!duplicate.isEmpty()) {
            QSqlQuery q(db());
            QVERIFY(!q.exec(duplicate.arg(QStringLiteral("sc0001"))));
            // PostgreSQL's code for a unique violation. It is checked here, unlike in refused(),
            // so that a broken statement or another constraint cannot pass for a duplicate.
            QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("23505"));
        }
        // The next data rows use the same number, often in the same table, so it has to be
        // emptied.
        QVERIFY(session->exec(QStringLiteral("delete from %1").arg(table)));
    }

    // Check results stay when their record goes only with the record; a
    // result names its item without a key, so a removed item leaves history.
    void checkResultsGoWithTheirRecord()
    {
        QVERIFY(session->exec("insert into Made_FuzhuInfo (Danhao, DanjuType) values ('ZL1', 1)"));
        const int record = session->count("select FuRecNum from Made_FuzhuInfo where Danhao = 'ZL1'");
        QVERIFY(record > 0);
        // The insert left DanjuFlag out, so the 0 comes from the column's default.
        QCOMPARE(session->count("select DanjuFlag from Made_FuzhuInfo where Danhao = 'ZL1'"), 0);
        // No item 9999 is created here; the insert passes because CheckID is not tied to the item
        // table.
        QVERIFY(session->exec("insert into MadeMass_Detail (FuRecNum, CheckID, ResultFlag) values (?, 9999, 1)", {record}));
        QVERIFY(session->exec("insert into MadeSafe_Detail (FuRecNum, CheckID, ResultFlag) values (?, 9999, 2)", {record}));
        // Only the record is deleted; the sum of 0 below shows that the results in both detail
        // tables went with it.
        QVERIFY(session->exec("delete from Made_FuzhuInfo"));
        QCOMPARE(session->count("select (select count(*) from MadeMass_Detail) + (select count(*) from MadeSafe_Detail)"),
                 0);
    }

    // A database from before these tables: the earlier stand-ins hold rows.
    // The upgrade keeps them, numbers them, and sets what they lacked.
    void upgradeKeepsTheStandInRows()
    {
        // A separate database next to the session's, named after it and stopped at the given step,
        // so the upgrade has real work to do.
        OlderDatabase old(session->database().name() + "_made", "production/0004_production_tables.sql");
        QVERIFY2(old.isValid(), qPrintable(old.error()));
        {
            QString error;
            // Some values are null on purpose, in columns where the upgrade either fills a default
            // or must leave the gap as it is.
            const QStringList rows{
                "insert into YansecimaKf (StoreID, TypeName) overriding system value values (1, '一号库')",
                "insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) overriding system value values (1, 'S1', '雕像')",
                "insert into MadeInfoMaster (InOutNo, InOutFlags, StoreID, MadeGoodscode, EndDate) "
                "values ('SC1', 6, 1, 1, '2026-06-01')",
                "insert into MadeBaoPrice (MadeBaoCode, PrintNum) values ('BJ1', 2), ('BJ2', null)",
                "insert into Made_FuzhuInfo (Danhao, DanjuFlag) values ('ZL1', null), ('ZL2', 3)",
                "insert into MadeManListGs (DanjuFlag, PrintNum) values (1, 1), (null, null)"};
            for (const QString& sql : rows)
                QVERIFY2(old.exec(sql, &error), qPrintable(sql + error));

            QVERIFY2(old.upgrade(&error), qPrintable(error));
            // The count has to match the whole list of steps, so the upgrade did not stop partway.
            QCOMPARE(old.appliedSteps(), int(SchemaTool::steps().size()));
            const auto text = [&](const QString& sql) { return old.text(sql); };
            // A missing PrintNum stays missing. Without the coalesce the null would make the whole
            // joined text null, and string_agg would silently leave that row out.
            QCOMPARE(text("select string_agg(MadeBaoCode || ':' || coalesce(PrintNum::text, '-') || ':' || "
                          "(PriceID is not null), ',' order by MadeBaoCode) from MadeBaoPrice"),
                     QStringLiteral("BJ1:2:true,BJ2:-:true"));
            // Both rows have a key, and the two keys differ.
            QCOMPARE(text("select count(distinct PriceID) from MadeBaoPrice"), QStringLiteral("2"));
            // The null DanjuFlag becomes 0 while the 3 is kept, and DanjuType is 0 for both.
            QCOMPARE(text("select string_agg(Danhao || ':' || DanjuFlag || ':' || DanjuType || ':' || "
                          "(FuRecNum is not null), ',' order by Danhao) from Made_FuzhuInfo"),
                     QStringLiteral("ZL1:0:0:true,ZL2:3:0:true"));
            // Rows from before the upgrade become type 1, the kind that may repeat, so they cannot
            // collide with the dispatch key. Here a null DanjuFlag is kept, unlike in
            // Made_FuzhuInfo.
            QCOMPARE(text("select string_agg(TypeFlag || ':' || coalesce(DanjuFlag::text, '-'), ',' "
                          "order by GsRecnum) from MadeManListGs"),
                     QStringLiteral("1:1,1:-"));
            QCOMPARE(text("select InOutNo || ':' || InOutFlags || ':' || EndDate::date from MadeInfoMaster"),
                     QStringLiteral("SC1:6:2026-06-01"));
            // new rows take the defaults and the next keys
            QVERIFY(old.exec("insert into Made_FuzhuInfo (Danhao) values ('ZL3')"));
            // The new key must be above those given to the old rows; a key sequence that started
            // again at 1 would fail here.
            QCOMPARE(text("select DanjuFlag || ':' || (FuRecNum > (select max(FuRecNum) from Made_FuzhuInfo "
                          "where Danhao <> 'ZL3')) from Made_FuzhuInfo where Danhao = 'ZL3'"),
                     QStringLiteral("0:true"));
            // running it again changes nothing
            QVERIFY2(old.upgrade(&error), qPrintable(error));
        }
    }
};

VELMORA_TEST_MAIN(TestProductionSchema)
#include "tst_production_schema.moc"
