/*
 * Checks figure providers and the department statistics by loading one company with hand-counted
 * records and comparing single figures. The setup runs once and the tests after it only read, so
 * they share its records, and one added record can shift several expected values. A data row names
 * a provider, a grouping and a figure; ProviderFigure is asked for that figure under a group key
 * and must return exactly the text in the row. The department and partner keys tie the stored
 * records to the groups asked for.
 */
#include "tests/accounts/AccountsFixture.h"
#include "tests/accounts/ProviderFigure.h"
#include "tests/support/TestMain.h"

#include <QTest>

// The figure providers of the areas beyond trade, each against figures
// counted by hand over a fixture of June 2026: department D's records, most
// of them on June 10, a few just outside the month.
class FigureProvidersTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestSession> session;
    AccountsCompany company;
    // Group keys for the department and partner groupings. initTestCase sets both before the first
    // document is added, because addDocument binds them into every header.
    int d = 0, client = 0;

    // Stores one header under department d and the partner, then one detail row per quantity and
    // state pair, and returns the header's key. All rows use goods 1 at price 1, so a figure
    // depends on kind, flags, date, quantity and state alone. The money goes to the header only
    // and is not derived from the rows.
    int addDocument(int kind, int flags, const QString& date, const QList<std::pair<int, QString>>& lines,
                    int money = 0)
    {
        // The insert returns its new key as a single value, so count() can run the insert and
        // fetch the key in one step.
        const int key = session->count(
            "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, ClientID, "
            "DJMoneys) values ('FP' || (select count(*) from StoreGoodsInOut), ?, ?, ?, 1, ?, ?, ?) "
            "returning InOutRecnum",
            {kind, flags, date, d, client, money});
        for (const auto& [quantity, state] : lines)
            session->exec("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                          "values (?, 1, ?, ?, 1)",
                          {key, state, quantity});
        return key;
    }

private slots:
    // The order matters: store, goods and department come first, since the later records refer to
    // them by key or code. Quantities and sums are mostly chosen to differ, so that a figure taken
    // from the wrong column or kind gives a visibly wrong number.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY(session->database().isValid());
        QVERIFY(AddAccountsCompany(*session, company));
        QVERIFY(session->exec("insert into YansecimaKf (StoreID, TypeCode, TypeName) values (1, 'K1', '一号库')"));
        QVERIFY(session->exec("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName, Unit) values (1, 'A1', '铜马', '件')"));
        QVERIFY(session->exec("insert into Department (DepartCode, DepartName, DepartFlag) values ('D1', '一店', 0)"));
        // The insert names no DepartID, so the key is read back by the department's code.
        d = session->count("select DepartID from Department where DepartCode = 'D1'");
        client = 2;
        // Stops the setup here if the department was not found; otherwise the records below would
        // be stored under a key that matches no department.
        QVERIFY(d > 0);

        // stock: receipts of 6, a split piece of 100 left out, an issue of
        // 2, one transfer of two rows
        addDocument(0, 0, "2026-06-10 09:00", {{4, "成品"}, {2, "成品"}});
        // Same kind and date as the receipt above, only flag 64 differs. If it were counted, the
        // received quantity would be 106 instead of 6 and the receipts 2 instead of 1.
        addDocument(0, 64, "2026-06-10 09:00", {{100, "成品"}});
        addDocument(1, 1, "2026-06-10 09:00", {{2, "成品"}});
        // The two rows of kind 2 differ only in flag 1 and together make one transfer. Their 9
        // pieces must also stay out of the received 6 and the issued 2.
        addDocument(2, 1, "2026-06-10 09:00", {{9, "成品"}});
        addDocument(2, 0, "2026-06-10 09:00", {{9, "成品"}});

        // production: an approved order costed 90 and completed on June
        // 20, its material line prepared 5, issued 4, used 3 in June and
        // returned 1 in July; receipts of 2 finished and 3 semi-finished
        const int order = session->count(
            "insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, InOutDate, StoreID, DepartID, ClientID, "
            "MadeGoodscode, MadeNumber, CBMoneys, SuccEndDate) values ('SC1', 0, 4, '2026-06-10 09:00', 1, ?, 2, 1, "
            "5, 90, '2026-06-20 17:00') returning ScRecNum",
            {d});
        // The material line below hangs on this key, so the setup ends here if the order was not
        // stored.
        QVERIFY(order > 0);
        // Each step has its own date, which lets the tests tell whether a quantity is counted
        // under its own day or under the order's. The issue of 4 falls on June 11 and the return
        // of 1 on July 2, while the order is dated June 10.
        QVERIFY(session->exec("insert into MadeInfo_Stuff (ScRecNum, GoodsCode, Amount, ZBAmount, ZBDate, LYAmount, "
                              "LYDate, SYAmount, SYDate, TJAmount, TJDate) values (?, 1, 5, 5, '2026-06-10', 4, "
                              "'2026-06-11', 3, '2026-06-12', 1, '2026-07-02')",
                              {order}));
        // One receipt with two goods states: the 2 finished pieces feed MadeIn and the 3
        // semi-finished ones MadeBCIn, so a provider that ignores the state would give 5.
        addDocument(20, 0, "2026-06-21 09:00", {{2, "成品"}, {3, "半成品"}});

        // service: an installation of 100 dispatched and completed with a
        // commission of 10; an after-sales order of 50 subcontracted for
        // 30, 20 of it paid, material commission 5; July's order left out
        QVERIFY(session->exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, PaidanDate, "
                              "WangongDate, FixTc) values ('FW1', 0, ?, '2026-06-10 10:00', 100, '2026-06-10 11:00', "
                              "'2026-06-10 15:00', 10)",
                              {d}));
        // FW2 has no dispatch or completion date, so those counts stay at 1. FW3 is dated at the
        // very first moment of July and proves that the end of the range is exclusive: counted, it
        // would raise the orders to 3 and the amount from 150 to 220.
        QVERIFY(session->exec("insert into FixRepInfo (FixCode, FixType, DepartID, FixDate, DJMoneys, WtDanwei, "
                              "WtMoneys, WtFkMoneys, CailiaoTc) values ('FW2', 1, ?, '2026-06-10 10:00', 50, "
                              "'石雕厂', 30, 20, 5), ('FW3', 1, ?, '2026-07-01 00:00', 70, null, null, 0, null)",
                              {d, d}));

        // delivery: two delivery jobs for a sale, one delivered; a
        // pick-up done
        const int sale = addDocument(16, 0, "2026-06-10 09:00", {{1, "成品"}}, 100);
        // The sale's key is needed three times, so it is written into the text in place of each
        // ?1. The delivery rows carry neither department nor partner; a grouping by either has to
        // reach them through the sale they refer to.
        QVERIFY(session->exec(QStringLiteral("insert into CarDelivery (DelClassID, DelDate, InOutRecnum, DelFlag) values "
                              "(0, '2026-06-10 12:00', ?1, 1), (0, '2026-06-10 12:00', ?1, 0), "
                              "(1, '2026-06-10 12:00', ?1, 1)")
                              .replace(QLatin1String("?1"), QString::number(sale))));

        // vehicles: fuel 40 for 300, a fine of 200, an accident's damage
        // 1000 and compensation 400, internal use 50
        QVERIFY(session->exec(QStringLiteral("insert into CarFuzhuInfo (DanjuType, DanDate, DepartID, DanNumber, DanMoney, DanPrice, "
                              "DanPrice2) values (4, '2026-06-10', ?1, 40, 300, 7.5, null), "
                              "(5, '2026-06-10', ?1, null, null, 200, null), "
                              "(6, '2026-06-10', ?1, null, null, 1000, 400), "
                              "(0, '2026-06-10', ?1, null, 50, null, null)")
                              .replace(QLatin1String("?1"), QString::number(d))));

        // assets: two entered in June, one in May
        QVERIFY(session->exec(QStringLiteral("insert into FixedListInfo (FixCode, DepartID, InPutDate) values "
                              "('ZC1', ?1, '2026-06-10'), ('ZC2', ?1, '2026-06-30'), ('ZC0', ?1, '2026-05-31')")
                              .replace(QLatin1String("?1"), QString::number(d))));

        // other money: income 80, expense 30, an application of 500 and a
        // reimbursement paying 450 of 500
        QVERIFY(session->exec(QStringLiteral("insert into qtsk (InOutType, InOutDate, DepartID, SKMoneys, SjbxMoneys) values "
                              "(0, '2026-06-10', ?1, 80, null), (1, '2026-06-10', ?1, 30, null), "
                              "(2, '2026-06-10', ?1, 500, null), (3, '2026-06-10', ?1, 500, 450)")
                              .replace(QLatin1String("?1"), QString::number(d))));

        // members: one registered, one complaint; the journal's receipt
        QVERIFY(session->exec("insert into CustomInfo (CustomCode, CustomName, DepartID, InPutDate) "
                              "values ('M1', '会员甲', ?, '2026-06-10 08:00')",
                              {d}));
        QVERIFY(session->exec("insert into Tscl (TsDate, TsMan, TsTel, BToushuMan, TsNote, DepartID) values "
                              "('2026-06-10 16:00', '会员甲', '1390', 'P6', '交货晚了', ?)",
                              {d}));
        // The only receipt in the journal inserted here; dateGroupings expects its 120 as SkMoneys
        // on June 10.
        QVERIFY(session->exec("insert into FinSyInfo (SyInout, SyType, SyDate, DepartID, ClientID, SumMoneys, "
                              "CashMoney) values (0, 1, '2026-06-10 11:00', ?, 2, 120, 120)",
                              {d}));
    }

    // Each provider's figures of the month, by department unless named.
    void providers_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Puts the arguments in the order of the columns above and supplies the department
        // grouping where a row names none.
        const auto row = [](const char* tag, const char* provider, const char* name, const char* value,
                            const char* grouping = "department") {
            QTest::newRow(tag) << provider << grouping << name << value;
        };
        row("other receipts", "fn_Figures_Stock", "OntherInSum", "1.00");
        row("received quantity, split left out", "fn_Figures_Stock", "OntherSumIn", "6.00");
        row("issued quantity", "fn_Figures_Stock", "OntherSumOut", "2.00");
        // Two stored rows of kind 2 must give 1, not 2.
        row("a transfer counted once", "fn_Figures_Stock", "OntherDBSum", "1.00");
        row("order cost", "fn_Figures_Production", "SCCost", "90.00");
        row("material prepared", "fn_Figures_Production", "MadeZB", "5.00");
        row("material issued", "fn_Figures_Production", "MadeLY", "4.00");
        row("material used", "fn_Figures_Production", "MadeSY", "3.00");
        // The returned piece exists but is dated July 2, so June shows zero although the order
        // itself belongs to June.
        row("material returned in July", "fn_Figures_Production", "MadeTJ", "0.00");
        row("finished goods received", "fn_Figures_Production", "MadeIn", "2.00");
        row("semi-finished received", "fn_Figures_Production", "MadeBCIn", "3.00");
        row("orders completed", "fn_Figures_Production", "MadeWG", "1.00");
        row("service orders, installation counted", "fn_Figures_Service", "FwDan", "2.00");
        row("service dispatched", "fn_Figures_Service", "FwPdDan", "1.00");
        row("service completed", "fn_Figures_Service", "FwWgDan", "1.00");
        row("service amount", "fn_Figures_Service", "FwDJMoneys", "150.00");
        // Adds commissions from different columns of two orders: 10 in FixTc of FW1 and 5 in
        // CailiaoTc of FW2.
        row("service commissions", "fn_Figures_Service", "FwGscb", "15.00");
        row("subcontracted", "fn_Figures_Service", "FwWtDan", "1.00");
        row("subcontracting sum", "fn_Figures_Service", "FwWtMoneys", "30.00");
        row("subcontracting paid", "fn_Figures_Service", "FwWtFkMoneys", "20.00");
        row("delivery jobs", "fn_Figures_Delivery", "DeliverySum", "2.00");
        row("deliveries done", "fn_Figures_Delivery", "DeliveryWGSum", "1.00");
        row("pick-ups", "fn_Figures_Delivery", "DeliverySum2", "1.00");
        // The partner is taken from the sale, as the pick-up row has none of its own.
        row("pick-ups by the document's partner", "fn_Figures_Delivery", "DeliveryWGSum2", "1.00", "partner");
        row("fuel", "fn_Figures_Vehicles", "AddNumberCs", "40.00");
        row("fuel cost", "fn_Figures_Vehicles", "AddYouFee", "300.00");
        row("fines", "fn_Figures_Vehicles", "WeiZhangFee", "200.00");
        row("accident damage", "fn_Figures_Vehicles", "ChesunFee", "1000.00");
        row("compensation", "fn_Figures_Vehicles", "PeichanFee", "400.00");
        row("internal use", "fn_Figures_Vehicles", "SelfFee", "50.00");
        // Fuel 300, fines 200 and damage 1000 make 1500. The compensation of 400 is not deducted
        // and the internal use of 50 is not added.
        row("vehicle costs", "fn_Figures_Vehicles", "CarFuzhuFee", "1500.00");
        // The asset of June 30 is inside the month and the one of May 31 outside, so both ends of
        // the range are covered.
        row("assets entered", "fn_Figures_Assets", "FixedSum", "2.00");
        row("other income", "fn_Figures_OtherMoney", "OnthSkMoneys", "80.00");
        row("other expense", "fn_Figures_OtherMoney", "OnthFKMoneys", "30.00");
        row("expense applications", "fn_Figures_OtherMoney", "FeeSkMoneys", "500.00");
        // Takes the 450 actually paid, not the 500 on the same record. That 500 must not reach the
        // applications either, or the row above would show 1000.
        row("reimbursed", "fn_Figures_OtherMoney", "FeeFKMoneys", "450.00");
        row("complaints", "fn_Figures_Members", "ToushuSum", "1.00");
    }
    void providers()
    {
        QFETCH(QString, provider);
        QFETCH(QString, grouping);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // Only two groupings occur in the rows above; a row with another grouping would be asked
        // with the department's key and needs its own case here.
        const int key = grouping == QLatin1String("partner") ? client : d;
        // The comparison is between texts, so the two decimals belong to the expected value.
        QCOMPARE(ProviderFigure(*session, provider, grouping, key, name), value);
    }

    // Date groupings key a group by its day, month or year as an integer;
    // each record counts under its own date.
    void dateGroupings_data()
    {
        QTest::addColumn<QString>("grouping");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Together with the next row this shows that the issue is counted on its own date, June
        // 11, and not on the order's date, June 10.
        QTest::newRow("day: issued on the 11th") << "day" << 20260611 << "MadeLY" << "4.00";
        QTest::newRow("day: not on the 10th") << "day" << 20260610 << "MadeLY" << "0.00";
        QTest::newRow("day: receipts") << "day" << 20260610 << "SkMoneys" << "120.00";
        QTest::newRow("day: new members") << "day" << 20260610 << "NewhySum" << "1.00";
        QTest::newRow("month: assets") << "month" << 202606 << "FixedSum" << "2.00";
        // Only the sale was stored with money; the other documents have 0, so the whole year still
        // gives 100.
        QTest::newRow("year: sales") << "year" << 2026 << "DJMoneys" << "100.00";
        QTest::newRow("year: vehicle costs") << "year" << 2026 << "CarFuzhuFee" << "1500.00";
    }
    void dateGroupings()
    {
        QFETCH(QString, grouping);
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(QString, value);
        // One provider serves all three groupings here, so the key's form must fit the grouping:
        // 20260611 for a day, 202606 for a month, 2026 for a year.
        QCOMPARE(ProviderFigure(*session, QStringLiteral("fn_Figures_All"), grouping, key, name), value);
    }

    // The department statistics count the service orders with the others.
    void departmentServiceColumns()
    {
        // SumDan is 4 and includes the two service orders. The range ends at July 1, which leaves
        // out FW3 and gives 2 orders and 150. The casts drop the decimals, and since concat_ws
        // skips nulls, a null column would shorten the text and fail the comparison.
        QCOMPARE(session->text("select concat_ws('|', SumDan::int, FwDan::int, FwDJMoneys::int, FwfbDan::int, FwWtMoneys::int) from "
                               "P_RepSearch_DepartIDSum(0, date '2026-06-01', date '2026-07-01', ?, 21, 'ADMIN')",
                               {d}),
                 QStringLiteral("4|2|150|1|30"));
    }
};

// The class has Q_OBJECT in a source file, so the generated moc file has to be included after it.
VELMORA_TEST_MAIN(FigureProvidersTest)
#include "tst_figure_providers.moc"
