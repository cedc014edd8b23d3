/*
 * Checks the two database functions that give a sales line its selling price and its commission,
 * calling them by SQL with no form in between. Each data row carries its settings as SQL tuples,
 * and for prices also past sales; init() empties the tables, the test inserts the row's data, and
 * the function's result is compared as text. Together the price rows fix an order of precedence:
 * quotation, the customer's last printed sale if the mode asks for it, promotion of the goods,
 * promotion of the nearest node, and 0 if nothing applies.
 */
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

// The selling price and the commission the database gives a sales line from
// the sales settings.
class TestSellPrices : public QObject
{
    Q_OBJECT

private:
    // One session and database for all rows; what keeps the rows apart is the deletion in init().
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // Settings rows as SQL tuples (SetClassID, ClientID, GoodsCode, MuluID,
    // SetValue, BeginDate, EndDate).
    bool addSettings(const QStringList& rows)
    {
        // The tuples are spliced into the statement and not bound, so that a field can be an
        // expression such as current_date - 9. Rows go in one at a time in list order, which
        // matters where the newest of equal settings wins. The first failure stops the loop.
        for (const QString& row : rows)
            if (!exec(db(), QStringLiteral("insert into SellTypeSet (SetClassID, ClientID, GoodsCode, MuluID, SetValue, "
                                           "BeginDate, EndDate) values (%1)").arg(row)))
                return false;
        return true;
    }

    // A printed sales document of customer 7 with goods 1 at `price`.
    bool addSale(const QString& price, const QString& date, int flags = 3)
    {
        // The new key comes back from the insert itself. If none comes, toInt() gives 0 and the
        // function returns false without trying the detail line.
        const int doc = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, CustomID, InOutDate) "
                                                   "values (16, ?, 1, 7, cast(? as timestamp)) returning InOutRecnum"),
                              {flags, date})
                            .toInt();
        return doc > 0
               && exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                            "values (?, 1, '成品', 1, cast(? as numeric))"),
                       {doc, price});
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
    }

    void init()
    {
        // Runs before every data row; a setting left by the row before would compete with the new
        // ones.
        QVERIFY(exec(db(), QStringLiteral("delete from SellTypeSet")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
    }

    void cleanupTestCase() { session.reset(); }

    void price_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("sales"); // "price@date" of customer 7's printed sales of goods 1
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("goods");
        QTest::addColumn<QString>("expected");
        // Dates are expressions the server evaluates, so the rows stay valid on any day and don't
        // depend on the test machine's clock.
        const QString today = QStringLiteral("current_date");
        const QString yesterday = QStringLiteral("current_date - 1");
        // Begin and end are both today while the function is asked about the present moment, so
        // the end date counts as a whole day.
        QTest::newRow("quotation valid today")
            << QStringList{QStringLiteral("0, 1, 1, null, 80, %1, %1").arg(today)} << QStringList{} << 0 << 1
            << "80.0000";
        // A null bound means no limit on that side.
        QTest::newRow("open bounds") << QStringList{QStringLiteral("0, 1, 1, null, 81, null, null")} << QStringList{}
                                     << 0 << 1 << "81.0000";
        // The 60 begins only tomorrow and is out. Of the rest, 72 and 73 begin later than 70, and
        // 73 was inserted after 72.
        QTest::newRow("latest begin wins, then the newest row")
            << QStringList{QStringLiteral("0, 1, 1, null, 70, current_date - 9, null"),
                           QStringLiteral("0, 1, 1, null, 72, current_date - 3, null"),
                           QStringLiteral("0, 1, 1, null, 73, current_date - 3, null"),
                           QStringLiteral("0, 1, 1, null, 60, current_date + 1, null")}
            << QStringList{} << 0 << 1 << "73.0000";
        // The end date was yesterday, so the quotation no longer hides the promotion behind it.
        QTest::newRow("expired quotation, goods promotion")
            << QStringList{QStringLiteral("0, 1, 1, null, 80, null, %1").arg(yesterday),
                           QStringLiteral("1, 1, 1, null, 90, null, null")}
            << QStringList{} << 0 << 1 << "90.0000";
        QTest::newRow("grand-parent node promotion")
            << QStringList{QStringLiteral("1, 1, null, 1, 85, null, null")} << QStringList{} << 0 << 1 << "85.0000";
        // Node 2 lies nearer to goods 1 than node 1, so 70 is taken. In the row before, node 1
        // alone was still found by going up the tree.
        QTest::newRow("nearest node wins") << QStringList{QStringLiteral("1, 1, null, 1, 85, null, null"),
                                                          QStringLiteral("1, 1, null, 2, 70, null, null")}
                                           << QStringList{} << 0 << 1 << "70.0000";
        // The more specific setting wins, not the lower figure: 95 is taken although the node
        // offers 60.
        QTest::newRow("goods promotion beats node promotion")
            << QStringList{QStringLiteral("1, 1, null, 3, 60, null, null"),
                           QStringLiteral("1, 1, 1, null, 95, null, null")}
            << QStringList{} << 0 << 1 << "95.0000";
        QTest::newRow("promotion at four places") << QStringList{QStringLiteral("1, 1, 1, null, 33.33333, null, null")}
                                                  << QStringList{} << 0 << 1 << "33.3333";
        // One row belongs to partner 2 and the other ended yesterday. With neither usable the
        // function answers 0.0000, not null.
        QTest::newRow("promotion of another partner or expired")
            << QStringList{QStringLiteral("1, 2, 1, null, 50, null, null"),
                           QStringLiteral("1, 1, 1, null, 50, null, %1").arg(yesterday)}
            << QStringList{} << 0 << 1 << "0.0000";
        // With mode 1 the later sale, 77 in March, beats the 70 of January and also stands before
        // the promotion of 90.
        QTest::newRow("customer's last printed sale")
            << QStringList{QStringLiteral("1, 1, 1, null, 90, null, null")}
            << QStringList{QStringLiteral("70@2026-01-01"), QStringLiteral("77@2026-03-01")} << 1 << 1 << "77.0000";
        QTest::newRow("last sale in mode 0 is not used")
            << QStringList{} << QStringList{QStringLiteral("77@2026-03-01")} << 0 << 1 << "0.0000";
        QTest::newRow("quotation beats last sale")
            << QStringList{QStringLiteral("0, 1, 1, null, 80, null, null")}
            << QStringList{QStringLiteral("77@2026-03-01")} << 1 << 1 << "80.0000";
        QTest::newRow("nothing") << QStringList{} << QStringList{} << 1 << 1 << "0.0000";
        // Goods 999 belongs to no node, so the promotion on node 1 can't reach it.
        QTest::newRow("unknown goods") << QStringList{QStringLiteral("1, 1, null, 1, 85, null, null")}
                                       << QStringList{} << 1 << 999 << "0.0000";
    }

    void price()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, sales);
        QFETCH(int, mode);
        QFETCH(int, goods);
        QFETCH(QString, expected);
        QVERIFY(addSettings(settings));
        // "70@2026-01-01" is split at the @ into the price 70 and the date.
        for (const QString& sale : sales)
            QVERIFY(addSale(sale.section(u'@', 0, 0), sale.section(u'@', 1)));
        // an unprinted sale is newer but does not count
        QVERIFY(addSale(QStringLiteral("55"), QStringLiteral("2026-06-01"), 1));
        // The arguments are partner 1, customer 7, the goods, the moment and the mode. The
        // unprinted sale at 55 is present in every row, so "nothing" in mode 1 also proves that it
        // is passed over.
        const QVariant price = value(db(), QStringLiteral("select fn_GetSellPrice(1, 7, ?, localtimestamp, ?)::text"),
                                     {goods, mode});
        QCOMPARE(price.toString(), expected);
    }

    void commission_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // The goods' own rate of 5 percent applies before the node's 3: 200 × 5 / 100 = 10, not 6.
        QTest::newRow("goods rate") << QStringList{QStringLiteral("2, 1, 1, null, 5, null, null"),
                                                   QStringLiteral("2, 1, null, 3, 3, null, null")}
                                    << "200" << 0 << "10.0000";
        // several rows of the goods itself: the nearest node's, then the latest
        QTest::newRow("goods rows, nearest node first")
            << QStringList{QStringLiteral("2, 1, 1, 2, 7, null, null"), QStringLiteral("2, 1, 1, null, 5, null, null")}
            << "200" << 0 << "14.0000";
        // Two equal rows for the goods: the one inserted last counts, so 5 percent gives 10 and
        // not 4 percent giving 8.
        QTest::newRow("goods rows, latest first")
            << QStringList{QStringLiteral("2, 1, 1, null, 4, null, null"), QStringLiteral("2, 1, 1, null, 5, null, null")}
            << "200" << 0 << "10.0000";
        QTest::newRow("node rate") << QStringList{QStringLiteral("2, 1, null, 2, 3, null, null")} << "200" << 0
                                   << "6.0000";
        QTest::newRow("nearest node rate") << QStringList{QStringLiteral("2, 1, null, 1, 4, null, null"),
                                                          QStringLiteral("2, 1, null, 2, 3, null, null")}
                                           << "200" << 0 << "6.0000";
        // Mode 1 takes the rate on the margin: 2.5 is 5 percent of 50, so the goods' cost basis is
        // 150.
        QTest::newRow("on the margin") << QStringList{QStringLiteral("2, 1, 1, null, 5, null, null")} << "200" << 1
                                       << "2.5000";
        // A price of 120 lies 30 below that basis; the commission stops at 0 and does not turn
        // negative.
        QTest::newRow("margin never below 0") << QStringList{QStringLiteral("2, 1, 1, null, 5, null, null")} << "120"
                                              << 1 << "0.0000";
        QTest::newRow("rate of another partner") << QStringList{QStringLiteral("2, 2, 1, null, 5, null, null")}
                                                 << "200" << 0 << "0.0000";
        QTest::newRow("none") << QStringList{} << "200" << 0 << "0.0000";
    }

    void commission()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, price);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QVERIFY(addSettings(settings));
        // The price is bound as text and cast to numeric, and the result is read as text, so no
        // floating-point value blurs the four places.
        QCOMPARE(value(db(), QStringLiteral("select fn_GetSellTcMoney(1, 1, cast(? as numeric), ?)::text"), {price, mode})
                     .toString(),
                 expected);
    }
};

// Supplies main() for this test class; the moc include after it is needed because the Q_OBJECT
// class is defined in the .cpp.
VELMORA_TEST_MAIN(TestSellPrices)
#include "tst_sell_prices.moc"
