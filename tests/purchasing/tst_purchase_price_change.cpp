/*
 * Changes the prices of receipts and returns in a real database and compares the rows that result.
 * A test inserts an approved source document of two lines, builds a request with a new price for
 * each line, and hands it to the save together with settings and perhaps a payment. The key and
 * number in the outcome then lead to the new document, its ledger entry and its payment. Refused
 * requests are also checked for what they must not have written. The session and the master data
 * are made once, while documents, ledger, payments and stock are emptied before each test.
 */
#include "core/MoneyVoucher.h"
#include "purchasing/PurchasePriceChange.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

// The purchase price change without a window: its line pairs, amount,
// posting and payment, the balances it moves and its refusals.
class TestPurchasePriceChange : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Key of the account XJ, read in initTestCase and used as the paying account in payment().
    int cash = 0;
    QSqlDatabase db() { return session->dm().db(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }
    // QVERIFY2 returns from this helper and not from its caller: a failing statement marks the
    // test as failed, but the test goes on.
    void run(const QString& sql, const QVariantList& values = {}) { QVERIFY2(exec(db(), sql, values), qPrintable(sql)); }

    // p28 decides about posting to the ledger and p22 about the payment. The tests of change()
    // post with p28 at 0 and 1 and not at 2.
    static PurchaseStepSettings settings(int p28 = 0, int p22 = 0)
    {
        PurchaseStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.postOnApproval = p28;
        s.voucherAfter = p22;
        return s;
    }
    // An approved document of store 1 (supplier 2 unless none), dated
    // 2026-03-01 10:00: goods 1, 5 at 10, and goods 2, 3 at 20 (negated on
    // a return); approved as written, so the balances take it.
    int addSource(const QString& number, int kind = 11, bool supplier = true)
    {
        // A return negates the quantities and the total but not the prices: 5 * 10 + 3 * 20 gives
        // 110, or -110 for kind 12.
        const int sign = kind == 12 ? -1 : 1;
        // The document starts with flags 2, and its lines need the key returned here. Without a
        // supplier a null of integer type is bound for ClientID.
        const int key = value(db(),
                              QStringLiteral("insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID, "
                                             "SellMan, ZDMan, DJMoneys, InOutDate, CheckDate) values (?, ?, 2, 1, ?, 'P1', "
                                             "'P1', ?, '2026-03-01 10:00', '2026-03-01 10:00') returning InOutRecnum"),
                              {number, kind, supplier ? QVariant(2) : QVariant(QMetaType(QMetaType::Int)), 110 * sign})
                            .toInt();
        run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice, Notes) "
                           "values (?, 1, '成品', ?, 10, 'a'), (?, 2, '成品', ?, 20, 'b')"),
            {key, 5 * sign, key, 3 * sign});
        // The flags go to 6 only when both lines are in, so that the approval covers them.
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6 where InOutRecnum = ?"), {key});
        return key;
    }
    // Prices and notes follow the order of the source's lines. The second price defaults to the 20
    // that goods 2 already has, so normally just the first line changes. Prices are passed as
    // text, which lets a test send "x".
    static PriceChangeRequest request(int key, const QString& first, const QString& second = QStringLiteral("20"))
    {
        PriceChangeRequest r;
        r.sourceKey = key;
        r.note = QStringLiteral("供应商调价");
        r.newPrices = {first, second};
        r.notes = {QStringLiteral("a1"), QStringLiteral("b1")};
        return r;
    }
    // Without further arguments the change is saved with both parameters at 0 and no payment.
    StepOutcome change(const PriceChangeRequest& r, const PurchaseStepSettings& s = settings(),
                       const std::optional<MoneyVoucherInput>& payment = std::nullopt)
    {
        return PurchasePriceChange::save(db(), r, s, payment);
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        run(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王库管', 8)"));
        run(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        // The database assigns the key, so it is read back by the account's code.
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void init()
    {
        run(QStringLiteral("delete from StoreGoodsInOut"));
        run(QStringLiteral("delete from ClientYewu"));
        run(QStringLiteral("delete from FinSyInfo"));
        // Stock is emptied last, so that the next source starts from no quantity and no average
        // price.
        run(QStringLiteral("delete from StoreGoodsShu"));
    }
    void cleanupTestCase() { session.reset(); }

    // A pair for each changed line only; the amount, its posting by
    // parameter 28 and only for a source with a supplier.
    void change_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<int>("p28");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("ledger");
        // Each part reads flag:amount@price/cost:note. The first takes the 5 pieces out at the old
        // price 10, the second brings them in at 12, and each carries the other price as its cost.
        // Goods 2 kept its price and has no pair. The amount is 5 * 12 - 5 * 10 = 10.
        const QString raised = "0:-5.0000@10.0000/12.0000:a1,1:5.0000@12.0000/10.0000:a1";
        QTest::newRow("raised") << 11 << "12" << true << 0 << raised << "10.0000" << "10.0000";
        // Lowering works with the same signs: 5 * 8 - 5 * 10 = -10, which is posted as a negative
        // amount.
        QTest::newRow("lowered") << 11 << "8" << true << 1 << "0:-5.0000@10.0000/8.0000:a1,1:5.0000@8.0000/10.0000:a1"
                                 << "-10.0000" << "-10.0000";
        // The document keeps its amount of 10; only the ledger stays empty.
        QTest::newRow("posting never") << 11 << "12" << true << 2 << raised << "10.0000" << "";
        QTest::newRow("no supplier") << 11 << "12" << false << 0 << raised << "10.0000" << "";
        // With quantity -5 the pair changes signs: 5 pieces at 10 and -5 at 12 give 50 - 60 = -10,
        // so a higher price on a return lowers the debt.
        QTest::newRow("a return") << 12 << "12" << true << 0
                                  << "0:5.0000@10.0000/12.0000:a1,1:-5.0000@12.0000/10.0000:a1" << "-10.0000"
                                  << "-10.0000";
    }
    void change()
    {
        QFETCH(int, kind);
        QFETCH(QString, price);
        QFETCH(bool, supplier);
        QFETCH(int, p28);
        const int source = addSource(QStringLiteral("CG1"), kind, supplier);
        const StepOutcome out = change(request(source, price), settings(p28));
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        // Ordered by the line key, so the pair is compared in the order it was written. The note
        // a1 comes from the request, not from the source line, which has "a".
        QTEST(text(QStringLiteral("select string_agg(MXFlag || ':' || Amount::text || '@' || SalePrice::text || '/' || "
                                  "CBPrice::text || ':' || Notes, ',' order by MXRecNum) from StoreGoodsInOutDetail "
                                  "where InOutRecnum = ?"),
                   {out.key}),
              "lines");
        QTEST(text(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?"), {out.key}), "money");
        // No entry becomes an empty text, and two entries would give a list with a comma, so a
        // double posting would be noticed too.
        QTEST(text(QStringLiteral("select coalesce(string_agg(YwMoney::text, ','), '') from ClientYewu "
                                  "where DataType = '采购调价货款' and DanCode = ?"),
                   {out.number}),
              "ledger");
    }

    // The new document: kind 13 born printed and approved by the operator on
    // the source's date, naming the source; the source marked re-priced on
    // its date, and no second change of it.
    void documentsAndMarks()
    {
        const int source = addSource(QStringLiteral("CG2"));
        const StepOutcome out = change(request(source, QStringLiteral("12")));
        QVERIFY(out.done());
        // The last part, 21P1, is supplier 2, store 1 and person P1 run together. A null in any of
        // the columns would make the whole text null, so this also proves that all of them are
        // filled.
        QCOMPARE(text(QStringLiteral("select InOutType || '|' || InOutFlags || '|' || PrintMan || CheckMan || ZDMan || '|' || "
                                     "to_char(PrintDate, 'YYYY-MM-DD HH24:MI') || '|' || to_char(CheckDate, 'YYYY-MM-DD HH24:MI') "
                                     "|| '|' || to_char(InOutDate, 'YYYY-MM-DD HH24:MI') || '|' || TuiInOutNo || '|' || Note "
                                     "|| '|' || ClientID || StoreID || SellMan from StoreGoodsInOut where InOutRecnum = ?"),
                      {out.key}),
                 QStringLiteral("13|6|ADMINADMINADMIN|2026-03-01 10:00|2026-03-01 10:00|2026-03-01 10:00|CG2|供应商调价|21P1"));
        // The dash stands for a null ChangePriceMan: the source gets the date of the change but no
        // person.
        QCOMPARE(text(QStringLiteral("select to_char(ChangePriceDate, 'YYYY-MM-DD HH24:MI') || coalesce(ChangePriceMan, '-') "
                                     "from StoreGoodsInOut where InOutRecnum = ?"),
                      {source}),
                 QStringLiteral("2026-03-01 10:00-"));
        // The price 13 differs from the source's 10, so this refusal comes from the mark on the
        // source and not from an unchanged price.
        const StepOutcome again = change(request(source, QStringLiteral("13")));
        QCOMPARE(again.status, StepOutcome::Refused);
        QCOMPARE(again.message, QStringLiteral("该单已经被其他人调价!"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 13")), 1);
    }

    // With no other movement since the receipt, the quantity stays and the
    // store's average cost becomes the new price; a rebuild agrees.
    void balances()
    {
        // Goods 1 comes in with 5 pieces at 10; the pair takes out 5 and brings in 5 at 12, which
        // leaves 5 pieces with an average of 12.
        const int source = addSource(QStringLiteral("CG3"));
        QVERIFY(change(request(source, QStringLiteral("12"))).done());
        // Reads the stored average and the one fn_StoreNumber_CB works out, which must agree.
        const QString stock = QStringLiteral("select CurrNumber::text || '|' || AvePrice::text || '|' || "
                                             "fn_StoreNumber_CB(1, 1, '成品', 1)::text from StoreGoodsShu "
                                             "where StoreID = 1 and GoodsCode = 1 and GoodsState = '成品'");
        QCOMPARE(text(stock), QStringLiteral("5.0000|12.0000|12.0000"));
        // The rebuild must arrive at the same figures as the running updates did.
        run(QStringLiteral("select rebuild_storegoodsshu()"));
        QCOMPARE(text(stock), QStringLiteral("5.0000|12.0000|12.0000"));
    }

    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        // "10" is the price goods 1 already has, and the default "20" that of goods 2, so no line
        // differs.
        QTest::newRow("no price changed") << 11 << 6 << "10" << "请更改价格后才能保存！";
        // A source that is not approved gets the same message as one that was already re-priced.
        QTest::newRow("not approved") << 11 << 2 << "12" << "该单已经被其他人调价!";
        QTest::newRow("a price change") << 13 << 6 << "12" << "该单号不存在或已经调过价！";
        QTest::newRow("not a number") << 11 << 6 << "x" << "第1行新价格输入错误！";
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QString, price);
        const int source = addSource(QStringLiteral("CG4"));
        // The source is first made as a normal approved receipt, and then only its header is
        // rewritten to the kind and flags of the row.
        run(QStringLiteral("update StoreGoodsInOut set InOutType = ?, InOutFlags = ? where InOutRecnum = ?"),
            {kind, flags, source});
        const StepOutcome out = change(request(source, price));
        QCOMPARE(out.status, StepOutcome::Refused);
        QTEST(out.message, "message");
        // The one document left is the source itself, so the refusal wrote no document and no
        // ledger entry.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu")), 0);
    }

    // A series that yields no code numbers the change by its key.
    void numberWithoutSeries()
    {
        const int source = addSource(QStringLiteral("CG5"));
        // A temporary table belongs to its connection, so the series must be put back through the
        // same db().
        run(QStringLiteral("create temporary table series_kept as select * from SetXuhaoNo where XuNo = 41"));
        run(QStringLiteral("delete from SetXuhaoNo where XuNo = 41"));
        const StepOutcome out = change(request(source, QStringLiteral("12")));
        // Put back before the first check, because a failing QVERIFY leaves the test at once and
        // later tests would then run without series 41.
        run(QStringLiteral("insert into SetXuhaoNo select * from series_kept"));
        run(QStringLiteral("drop table series_kept"));
        QVERIFY(out.done());
        // With key 57 the number would be "57"; the ledger entry must carry the same number.
        QCOMPARE(out.number, QString::number(out.key));
        QCOMPARE(text(QStringLiteral("select DanCode from ClientYewu where DataType = '采购调价货款'")), out.number);
    }

    // The payment gathered before is written for the new document.
    void payment()
    {
        const int source = addSource(QStringLiteral("CG6"));
        const PurchaseStepSettings s = settings(0, 1);
        // A payment is wanted with parameter 22 at 1 and an amount of 10, but not for an amount of
        // zero and not with the parameter at 3.
        QVERIFY(PurchasePriceChange::wantsPayment(s, *Decimal4::parse(QStringLiteral("10"))));
        QVERIFY(!PurchasePriceChange::wantsPayment(s, Decimal4()));
        QVERIFY(!PurchasePriceChange::wantsPayment(settings(0, 3), *Decimal4::parse(QStringLiteral("10"))));
        MoneyVoucherInput in;
        in.payment = true;
        in.kind = 11;
        in.clientId = 2;
        in.dateText = QStringLiteral("2026-03-02 10:30");
        in.comeNote = QStringLiteral("采购付款");
        // Equals the amount of the change, 5 * (12 - 10) = 10, and the single cash account below
        // carries all of it.
        in.totalText = QStringLiteral("10");
        in.accounts[0] = {cash, QStringLiteral("10")};
        const StepOutcome out = change(request(source, QStringLiteral("12")), s, in);
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        // The payment is gathered before the new document exists, so the save itself has to fill
        // in that document's key and number. The query has no condition because init left the
        // table empty.
        QCOMPARE(text(QStringLiteral("select FixNum || '|' || CarCode || '|' || SumMoneys::text from FinSyInfo")),
                 QStringLiteral("%1|%2|10.0000").arg(out.key).arg(out.number));
        // The new document records the paid amount and a payment date.
        QCOMPARE(text(QStringLiteral("select SYmoneys::text || '|' || (SYDate is not null) from StoreGoodsInOut "
                                     "where InOutRecnum = ?"),
                      {out.key}),
                 QStringLiteral("10.0000|true"));

        // gathered for another supplier than the receipt now names: refused,
        // naming the supplier it has now, and nothing written
        const int moved = addSource(QStringLiteral("CG7"));
        // addSource names supplier 2, so a payment gathered for partner 1 no longer fits this
        // receipt.
        in.clientId = 1;
        const StepOutcome refused = change(request(moved, QStringLiteral("12")), s, in);
        QCOMPARE(refused.status, StepOutcome::Refused);
        QCOMPARE(refused.message, RecordChangedText + QStringLiteral("（往来单位已改为供应商）"));
        // The one payment counted is that of the first change above.
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 1);
    }
};

VELMORA_TEST_MAIN(TestPurchasePriceChange)
#include "tst_purchase_price_change.moc"
