/*
 * Checks on-hand quantity, held quantity and average cost after sales and purchase documents are
 * written straight to the database. One session serves the whole class, and init empties the
 * document and balance tables so that each data row starts from nothing. For a row, figures() adds
 * the base receipt, then the row's own document, and reads three database functions. It then
 * rebuilds the balances from the documents, and the kept and the rebuilt figures must agree.
 */
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

// Stock figures of the sales and purchase kinds: receipts, returns and the
// purchase price change, kept by the database's balance triggers.
class TestSalesStock : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // A document with lines "quantity@price", approved or left open.
    bool addDocument(int kind, int flags, const QStringList& lines, bool approved)
    {
        // The header goes in first because its returned InOutRecnum links the lines. Without a
        // returned key toInt() yields 0, and the helper stops before it writes any line.
        const int doc = value(db(), QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                                   "values (?, ?, 1) returning InOutRecnum"),
                              {kind, flags})
                            .toInt();
        if (doc <= 0)
            return false;
        // section() cuts at the @, so -4@5 becomes amount -4 and price 5. Both stay text until the
        // database casts them to numeric, which avoids rounding through double.
        for (const QString& line : lines)
            if (!exec(db(), QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                           "values (?, 1, '成品', cast(? as numeric), cast(? as numeric))"),
                      {doc, line.section(u'@', 0, 0), line.section(u'@', 1)}))
                return false;
        // Approval is a separate update after the lines are in, so the balances have to follow a
        // flag change on a complete document. The bits are added to those present: a sale created
        // with flags 1 ends at 7.
        return !approved
               || exec(db(), QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 6, CheckDate = now() "
                                            "where InOutRecnum = ?"),
                       {doc});
    }

    QString figure(const QString& function)
    {
        // The cast to text keeps the scale of a numeric, which is why the expected values read
        // 10.0000 and not 10.
        return value(db(), QStringLiteral("select %1::text").arg(function)).toString();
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
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(db(), QStringLiteral("delete from StoreGoodsShu")));
    }

    void cleanupTestCase() { session.reset(); }

    // Each row starts from an approved purchase receipt of 10 at 5.00.  A
    // price change is born approved: its pair moves the cost, not the stock.
    void figures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<QString>("dq");
        QTest::addColumn<QString>("kd");
        QTest::addColumn<QString>("cb");
        // The second document has no lines here, so the row shows the figures of the base receipt
        // itself.
        QTest::newRow("purchase receipt alone") << 11 << 0 << QStringList{} << true << "10.0000" << "0" << "5.0000";
        QTest::newRow("open purchase receipt holds nothing")
            << 11 << 0 << QStringList{QStringLiteral("3@7")} << false << "10.0000" << "0" << "5.0000";
        // The four pieces are held while on-hand stays at 10; in the next row approval takes them
        // out, 10 - 4 = 6, and the hold falls back to zero.
        QTest::newRow("open purchase return") << 12 << 0 << QStringList{QStringLiteral("-4@5")} << false << "10.0000"
                                              << "4.0000" << "5.0000";
        QTest::newRow("approved purchase return") << 12 << 0 << QStringList{QStringLiteral("-4@5")} << true << "6.0000"
                                                  << "0.0000" << "5.0000";
        // Quantity is 10 - 10 + 10 = 10 and value is 50 - 50 + 60 = 60, so the average cost
        // becomes 60 / 10 = 6.
        QTest::newRow("approved price change")
            << 13 << 0 << QStringList{QStringLiteral("-10@5"), QStringLiteral("10@6")} << true << "10.0000"
            << "0.0000" << "6.0000";
        QTest::newRow("open sale") << 16 << 1 << QStringList{QStringLiteral("3@9")} << false << "10.0000" << "3.0000"
                                   << "5.0000";
        QTest::newRow("approved sale") << 16 << 1 << QStringList{QStringLiteral("3@9")} << true << "7.0000"
                                       << "0.0000" << "5.0000";
        QTest::newRow("open sales return holds nothing")
            << 17 << 1 << QStringList{QStringLiteral("-2@9")} << false << "10.0000" << "0.0000" << "5.0000";
        QTest::newRow("approved sales return") << 17 << 1 << QStringList{QStringLiteral("-2@9")} << true << "12.0000"
                                               << "0.0000" << "5.0000";
    }

    void figures()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QStringList, lines);
        QFETCH(bool, approved);
        QFETCH(QString, dq);
        QFETCH(QString, kd);
        QFETCH(QString, cb);
        QVERIFY(addDocument(11, 0, {QStringLiteral("10@5")}, true));
        QVERIFY(addDocument(kind, flags, lines, approved));
        QCOMPARE(figure(QStringLiteral("fn_StoreNumber_DQ(1, 1, '成品')")), dq);
        // Compared as numbers with four decimals, because the rows expect both 0 and 0.0000 and a
        // text comparison would tell them apart.
        QCOMPARE(QString::number(figure(QStringLiteral("fn_StoreNumber_KD(1, 1, '成品', 0)")).toDouble(), 'f', 4),
                 QString::number(kd.toDouble(), 'f', 4));
        QCOMPARE(figure(QStringLiteral("fn_StoreNumber_CB(1, 1, '成品', 1)")), cb);
        // the rebuild from the documents gives the kept figures
        QVERIFY(exec(db(), QStringLiteral("create temp table kept as select * from StoreGoodsShu")));
        QVERIFY(exec(db(), QStringLiteral("select rebuild_storegoodsshu()")));
        // The full join keeps keys found on one side alone, and "is distinct from" counts a null
        // against a value as a difference where <> would drop the row.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from kept k full join StoreGoodsShu s "
                                            "using (StoreID, GoodsCode, GoodsState) "
                                            "where k.CurrNumber is distinct from s.CurrNumber "
                                            "or k.KDNumber is distinct from s.KDNumber "
                                            "or k.AvePrice is distinct from s.AvePrice")).toInt(),
                 0);
        // A temporary table lasts as long as the connection, which all rows share, so the next row
        // could not create it again without this drop.
        QVERIFY(exec(db(), QStringLiteral("drop table kept")));
    }
};

VELMORA_TEST_MAIN(TestSalesStock)
#include "tst_sales_stock.moc"
