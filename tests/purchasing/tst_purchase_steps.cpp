/*
 * Runs purchase receipts and returns through PurchaseSteps against a test database and checks the
 * rows that saving, printing, approving and removing leave behind. One session with its base data
 * serves the whole run, while init clears documents, ledger, journal and stock before each test or
 * data row and puts back one purchase plan. A typical test builds a document in memory, saves it,
 * and passes the returned key to the later steps of an object whose parameters come from
 * settings(). Results are then read back with plain SQL, so a step's own report of success is not
 * the sole evidence.
 */
#include "core/MoneyVoucher.h"
#include "purchasing/PurchaseSteps.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

using namespace SalesFixture;

// The purchase receipt's save, print and approval without a window: the
// number, the posting, the plan's received quantities and the payment by
// the parameters, and a re-save that keeps a payment's journal rows.
class TestPurchaseSteps : public QObject
{
    Q_OBJECT

private:
    // Has to match the supplier that addCompany inserts as ClientID 2; the SQL texts below write
    // that 2 out literally, so a change here must be made there too.
    static constexpr int Supplier = 2;
    // db() dereferences this pointer, so the helpers work only between initTestCase, which fills
    // it, and cleanupTestCase, which empties it.
    std::unique_ptr<TestSession> session;
    int cash = 0;
    QSqlDatabase db() { return session->dm().db(); }
    // A failed query or an empty result gives an invalid QVariant and so 0 here, with a warning in
    // the log. An expected 0 is therefore weaker evidence than an expected 1.
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    // QVERIFY2 normally returns from this helper alone: the failure is recorded, but the calling
    // test carries on with its next statement.
    void run(const QString& sql, const QVariantList& values = {}) { QVERIFY2(exec(db(), sql, values), qPrintable(sql)); }

    // The arguments are named after the program's parameter numbers 27, 28, 31 and 22. The
    // defaults make approval a step of its own, post to the ledger at print, add received
    // quantities to the plan at print and ask for no payment.
    static PurchaseStepSettings settings(int p27 = 1, int p28 = 0, int p31 = 0, int p22 = 0)
    {
        PurchaseStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.approveSeparately = p27;
        s.document.postOnApproval = p28;
        s.fulfilOnApproval = p31;
        s.voucherAfter = p22;
        return s;
    }
    // The parse results are dereferenced unchecked, so both texts must be valid decimals. The
    // default price of 150 is where the 300 for two pieces in the ledger checks comes from.
    static DocumentLine line(int goods, const QString& amount, const QString& price = QStringLiteral("150"))
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        return l;
    }
    // Fills in what the save demands of a header: store, supplier, storekeeper and lines. Tests
    // that expect a refusal blank out one of these afterwards.
    static StockDocument receipt(const QList<DocumentLine>& lines, const QString& plan = {}, int supplier = Supplier)
    {
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = supplier;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = lines;
        // The plan is linked by its number, not by a key; empty text means the receipt belongs to
        // no plan.
        doc.extra.insert(QStringLiteral("OldInOutNo"), plan);
        return doc;
    }
    // Returns the document's key, or 0 when the save did not succeed, after logging the reason.
    // Callers check for a key above 0 or compare it with the one they already hold.
    int saved(const StockDocument& doc, const PurchaseStepSettings& s = settings())
    {
        const StepOutcome o = PurchaseSteps(db(), s).save(doc);
        if (!o.done())
            qWarning() << o.message << o.error.text();
        return o.done() ? o.key : 0;
    }
    // Needs a receipt that is already saved, because the source number is read back from its
    // stored row. The whole total goes on the first account, so the account amounts add up to the
    // total text.
    MoneyVoucherInput payment(int key, const QString& total)
    {
        MoneyVoucherInput in;
        in.payment = true;
        in.kind = 11;
        in.sourceId = key;
        in.sourceCode = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
        in.clientId = Supplier;
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = QStringLiteral("采购付款");
        in.totalText = total;
        in.accounts[0] = {cash, total};
        return in;
    }
    // The step bits of the stored document: 0 after a save, 2 once printed, 6 (2 + 4) once
    // approved as well.
    int flags(int key) { return count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}); }
    // postings() counts the payables of receipts and payments() the money paid; both kinds of row
    // share ClientYewu and differ by DataType.
    int postings() { return count(QStringLiteral("select count(*) from ClientYewu where DataType = '采购入库货款'")); }
    int payments() { return count(QStringLiteral("select count(*) from ClientYewu where DataType = '采购付款'")); }
    // Has no where clause and reads the first row, so it relies on the single plan line that init
    // inserts. The coalesce makes a line with nothing received yet show its full 10 instead of
    // null.
    QString pending() { return text(QStringLiteral("select (Amount - coalesce(FHAmount, 0))::text from OrderInOutDetail")); }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // P1 is the storekeeper code that receipt() puts on its documents.
        run(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass) values ('P1', '王库管', 2)"));
        run(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        // The database assigns KemuID, so it is looked up after the insert and kept for the
        // payment account.
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // Qt Test calls this before every test function and again before each data row, so the rows of
    // one table do not see each other's documents.
    void init()
    {
        run(QStringLiteral("delete from StoreGoodsInOut"));
        run(QStringLiteral("delete from ClientYewu"));
        run(QStringLiteral("delete from FinSyInfo"));
        run(QStringLiteral("delete from OrderInOut"));
        // stockWithOpenIssue may have let goods 1 go negative; left in place, that flag would
        // exempt the next row from the stock test at save.
        run(QStringLiteral("update GoodsInfoList set GoodsFlag = 0"));
        run(QStringLiteral("delete from StoreGoodsShu"));
        // an approved purchase plan CG1 of 10 pieces of goods 1
        const int plan = count(QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, InOutFlags) "
                                              "values ('CG1', 0, 1, 2, 7) returning OrderRecnum"));
        // The plan's key comes from the insert's returning clause, which count() reads like the
        // result of a select.
        run(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) values (?, 1, 10, 150)"),
            {plan});
    }

    // Ends the session here rather than leaving it to the destruction of the test object.
    void cleanupTestCase() { session.reset(); }

    void headerChecks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("store") << "store" << "请选择库房！";
        QTest::newRow("storekeeper") << "sellMan" << "请选择责任人！";
        QTest::newRow("supplier") << "client" << "请选择供应商!";
        QTest::newRow("lines") << "lines" << "商品列表不能为空！";
    }
    // Each row spoils one field of an otherwise complete receipt, so the message can only come
    // from the check of that field.
    void headerChecks()
    {
        QFETCH(QString, missing);
        StockDocument doc = receipt({line(1, QStringLiteral("1"))});
        if (missing == QLatin1String("store"))
            doc.storeId = 0;
        if (missing == QLatin1String("sellMan"))
            doc.sellMan.clear();
        if (missing == QLatin1String("client"))
            doc.clientId = 0;
        if (missing == QLatin1String("lines"))
            doc.lines.clear();
        const StepOutcome o = PurchaseSteps(db(), settings()).save(doc);
        QCOMPARE(o.status, StepOutcome::Refused);
        QTEST(o.message, "message");
        // A refusal must also leave nothing stored, not even a header without lines.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 11")), 0);
    }

    // Series 2, flags 0 (the in side), no cost on the lines; a second save
    // keeps the number; a series yielding nothing leaves the key's text.
    void numbering()
    {
        StockDocument doc = receipt({line(1, QStringLiteral("2"))}, QStringLiteral("CG1"));
        const int key = saved(doc);
        QVERIFY(key > 0);
        const QString number = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
        // A number equal to the key's text is what a save without a series yields, so the
        // difference shows that the series was used.
        QVERIFY(!number.isEmpty() && number != QString::number(key));
        QCOMPARE(flags(key), 0);
        // The null is turned into the word 'null' because text() gives an empty string both for a
        // null and for a failed query.
        QCOMPARE(text(QStringLiteral("select coalesce(CBPrice::text, 'null') from StoreGoodsInOutDetail "
                                     "where InOutRecnum = ?"), {key}),
                 QStringLiteral("null"));
        QCOMPARE(text(QStringLiteral("select OldInOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key}),
                 QStringLiteral("CG1"));
        // With a key set, the save updates the stored document instead of adding one, so the same
        // key must come back.
        doc.key = key;
        doc.number = number;
        QCOMPARE(saved(doc), key);
        QCOMPARE(text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key}), number);

        // Moving series 2 to 902 makes the lookup of the receipt's series find nothing.
        run(QStringLiteral("update SetXuhaoNo set XuNo = 902 where XuNo = 2"));
        const int bare = saved(receipt({line(1, QStringLiteral("1"))}));
        // Put back before the checks: a failing QVERIFY leaves the function at once, and init does
        // not restore the series for later tests.
        run(QStringLiteral("update SetXuhaoNo set XuNo = 2 where XuNo = 902"));
        QVERIFY(bare > 0);
        QCOMPARE(text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {bare}),
                 QString::number(bare));
    }

    // When the receipt posts to the supplier's ledger, at most once.
    void posting_data()
    {
        QTest::addColumn<int>("p27");
        QTest::addColumn<int>("p28");
        QTest::addColumn<int>("supplier");
        QTest::addColumn<int>("atPrint");
        QTest::addColumn<int>("atApproval");
        QTest::newRow("printing approves, 28 = 1") << 0 << 1 << Supplier << 1 << 1;
        QTest::newRow("approval apart, 28 = 1") << 1 << 1 << Supplier << 0 << 1;
        QTest::newRow("28 = 0") << 1 << 0 << Supplier << 1 << 1;
        QTest::newRow("28 = 2") << 1 << 2 << Supplier << 0 << 0;
        // Parameter 28 is 0 as in the row "28 = 0", which posts at print, so the zeros here are
        // due to the missing supplier alone.
        QTest::newRow("no supplier") << 1 << 0 << 0 << 0 << 0;
    }
    void posting()
    {
        QFETCH(int, p27);
        QFETCH(int, p28);
        QFETCH(int, supplier);
        // a document without a supplier is saved as stored rows would have it
        const int key = saved(receipt({line(1, QStringLiteral("2"))}, {}, Supplier));
        QVERIFY(key > 0);
        // The save refuses a document without a supplier, so the supplier is removed from the
        // stored row afterwards.
        if (supplier == 0)
            run(QStringLiteral("update StoreGoodsInOut set ClientID = null where InOutRecnum = ?"), {key});
        PurchaseSteps steps(db(), settings(p27, p28));
        QVERIFY(steps.print(key, {}).done());
        QTEST(postings(), "atPrint");
        // With parameter 27 at 0 the print has already approved the receipt, and a separate
        // approval has to be refused.
        if (p27 == 1)
            QVERIFY(steps.approve(key).done());
        else
            QCOMPARE(steps.approve(key).message, QStringLiteral("该单已审核，不需再审核!"));
        QTEST(postings(), "atApproval");
        // A repeated print is refused, and the count after it must be unchanged, or the payable
        // would be in the ledger twice.
        QCOMPARE(steps.print(key, {}).message, QStringLiteral("该单已经打印,只能特权打印!"));
        QTEST(postings(), "atApproval");
        // Two pieces at 150 make 300. Text is compared, so the four stored decimals count as well.
        if (postings() > 0)
            QCOMPARE(text(QStringLiteral("select YwMoney::text from ClientYewu")), QStringLiteral("300.0000"));
    }

    // A receipt of 6 from a plan line of 10 leaves 4 to receive: at print
    // with 31 = 0, only at approval with 31 = 1.
    void fulfilment_data()
    {
        QTest::addColumn<int>("p31");
        QTest::addColumn<QString>("afterPrint");
        QTest::addColumn<QString>("afterApproval");
        QTest::newRow("at print") << 0 << "4.0000" << "4.0000";
        QTest::newRow("at approval") << 1 << "10.0000" << "4.0000";
        QTest::newRow("never") << 2 << "10.0000" << "10.0000";
    }
    // The line gives only goods 1 and the document only CG1; the steps find the plan line from
    // these. Receiving 6 of 10 leaves 10 - 6 = 4, and "at approval" must still show 10 after the
    // print.
    void fulfilment()
    {
        QFETCH(int, p31);
        const int key = saved(receipt({line(1, QStringLiteral("6"))}, QStringLiteral("CG1")));
        PurchaseSteps steps(db(), settings(1, 0, p31));
        QVERIFY(steps.print(key, {}).done());
        QTEST(pending(), "afterPrint");
        QVERIFY(steps.approve(key).done());
        QTEST(pending(), "afterApproval");
    }

    // A receipt deleted gives its quantities back to the plan only when they
    // had been added (printed while 31 = 0); an approved one is refused.
    void removeTakesBackTheReceipt_data()
    {
        QTest::addColumn<int>("p31");
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("afterRemove");
        QTest::newRow("received at print") << 0 << true << "10.0000";
        QTest::newRow("never printed") << 0 << false << "10.0000";
        QTest::newRow("received at approval, not yet") << 1 << true << "10.0000";
    }
    // Every row expects 10 after the removal, which catches both mistakes: quantities not given
    // back would leave 4, and giving back what was never added would show 10 + 6 = 16.
    void removeTakesBackTheReceipt()
    {
        QFETCH(int, p31);
        QFETCH(bool, print);
        const int key = saved(receipt({line(1, QStringLiteral("6"))}, QStringLiteral("CG1")));
        PurchaseSteps steps(db(), settings(1, 0, p31));
        if (print)
            QVERIFY(steps.print(key, {}).done());
        const StepOutcome removed = steps.remove(key);
        QVERIFY2(removed.done(), qPrintable(removed.message + removed.error.text()));
        QTEST(pending(), "afterRemove");
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {key}), 0);

        // The plan is back at 10, so a second receipt of 6 leaves 4 whether parameter 31 counts it
        // at print or at approval. The refused removal must not change that.
        const int approved = saved(receipt({line(1, QStringLiteral("6"))}, QStringLiteral("CG1")));
        QVERIFY(steps.print(approved, {}).done());
        QVERIFY(steps.approve(approved).done());
        QCOMPARE(steps.remove(approved).status, StepOutcome::Refused);
        QCOMPARE(pending(), QStringLiteral("4.0000"));
    }

    // A paid receipt deleted: one negated "HC" copy of each payment's
    // journal row and of each ledger row of its number, the payable and the
    // payments alike.
    void removeReversesPayments()
    {
        const int key = saved(receipt({line(1, QStringLiteral("2"))}));
        PurchaseSteps steps(db(), settings(1, 0));
        QVERIFY(steps.print(key, {}).done());
        const QString number = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
        for (int p = 1; p <= 2; ++p) {
            // The parts 60 + 20 + 5 + 5 + 10 add up to the sum of 100, and each money column is
            // filled so that one left out of the negation fails the check below.
            run(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, ClientID, SumMoneys, "
                               "CashID, CashMoney, BankMoney, BankMoney2, BankMoney3, OnthMoney) "
                               "values (?, 1, 11, ?, ?, 2, 100, ?, 60, 20, 5, 5, 10)"),
                {QStringLiteral("FK%1").arg(p), key, number, cash});
            run(QStringLiteral("insert into ClientYewu (DanCode, ClientID, SkMoney, DataType) values (?, 2, 100, '采购付款')"),
                {number});
        }
        // The print has posted the payable, since parameter 28 is 0; without it the removal would
        // have just the two payments to reverse in the ledger.
        QCOMPARE(postings(), 1);
        QVERIFY(steps.remove(key).done());
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where DanJucode in ('FK1HC', 'FK2HC') and "
                                      "SumMoneys = -100 and CashMoney = -60 and BankMoney = -20 and BankMoney2 = -5 "
                                      "and BankMoney3 = -5 and OnthMoney = -10 and CarCode = ?"),
                       {number}),
                 2);
        // Gathers the reversed rows into one text, so a missing or surplus row shows up too. A
        // bare 0 is the coalesce of an empty column, while stored amounts print four decimals.
        QCOMPARE(text(QStringLiteral("select string_agg(DataType || coalesce(YwMoney, 0)::text || '/' || "
                                     "coalesce(SkMoney, 0)::text, ',' order by DataType, SkMoney) "
                                     "from ClientYewu where DanCode = ?"),
                      {number + "HC"}),
                 QStringLiteral("采购付款0/-100.0000,采购付款0/-100.0000,采购入库货款-300.0000/0"));
    }

    // The payment dialog's rule: 22 = 1 at print; 22 = 2 at approval, or at
    // print when printing approves.
    void paymentRule_data()
    {
        QTest::addColumn<int>("p22");
        QTest::addColumn<int>("p27");
        QTest::addColumn<bool>("atPrint");
        QTest::addColumn<bool>("atApproval");
        QTest::newRow("22 = 1") << 1 << 1 << true << false;
        QTest::newRow("22 = 2, approval apart") << 2 << 1 << false << true;
        QTest::newRow("22 = 2, printing approves") << 2 << 0 << true << true;
        QTest::newRow("22 = 0") << 0 << 0 << false << false;
    }
    // Asks for the rule alone; no document is saved. When printing approves, both steps answer
    // true for 22 = 2, because the question is put for each step separately.
    void paymentRule()
    {
        QFETCH(int, p22);
        QFETCH(int, p27);
        const PurchaseSteps steps(db(), settings(p27, 0, 0, p22));
        QTEST(steps.voucherAt(StepPrint), "atPrint");
        QTEST(steps.voucherAt(StepApprove), "atApproval");
    }

    // A gathered payment is written in the print's transaction; none (the
    // dialog cancelled) leaves the receipt printed without a journal row.
    void paymentAtPrint()
    {
        const int paid = saved(receipt({line(1, QStringLiteral("2"))}));
        PurchaseSteps steps(db(), settings(1, 0, 0, 1));
        // The payment of 300 equals the receipt's value, 2 x 150. It must leave one row in the
        // ledger and one in the journal, which the two counts below check.
        const StepOutcome o = steps.print(paid, {}, {}, payment(paid, QStringLiteral("300")));
        QVERIFY2(o.done(), qPrintable(o.message + o.error.text()));
        QCOMPARE(payments(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 1);

        const int cancelled = saved(receipt({line(1, QStringLiteral("2"))}));
        // Parameter 22 is 1 here, so a payment is due at print, yet the print has to succeed
        // without one.
        QVERIFY(steps.print(cancelled, {}).done());
        QCOMPARE(flags(cancelled) & dsPrinted, int(dsPrinted));
        // Still 1, the row of the first receipt: the second print has added none.
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo")), 1);
    }

    // A re-save removes the receipt's own posting and nothing else: a free
    // payment under its number stays.
    void resaveKeepsPayment()
    {
        StockDocument doc = receipt({line(1, QStringLiteral("2"))});
        const int key = saved(doc);
        const QString number = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
        // The receipt is not printed, so its payable is put in by hand beside the payment. Both
        // rows carry the same number, supplier and date; DataType and SkMoney are what set them
        // apart.
        run(QStringLiteral("insert into ClientYewu (DanCode, ClientID, YwDate, SkMoney, DataType, InputDate) "
                           "values (?, 2, now(), 100, '采购付款', now()), (?, 2, now(), 0, '采购入库货款', now())"),
            {number, number});
        doc.key = key;
        doc.number = number;
        QCOMPARE(saved(doc), key);
        QCOMPARE(payments(), 1);
        QCOMPARE(postings(), 0);
    }

    // A receipt printed elsewhere since it was shown refuses the save.
    void printedMeanwhile()
    {
        StockDocument doc = receipt({line(1, QStringLiteral("2"))});
        const int key = saved(doc);
        // Sets the printed bit behind the document's back, while the copy in memory still
        // describes an open receipt.
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 2 where InOutRecnum = ?"), {key});
        doc.key = key;
        // The added line makes a partial write visible: the refused save must leave the one stored
        // line, not two.
        doc.lines << line(2, QStringLiteral("1"));
        const StepOutcome o = PurchaseSteps(db(), settings()).save(doc);
        QCOMPARE(o.status, StepOutcome::Refused);
        QCOMPARE(o.message, QStringLiteral("该单已经打印,不能再做修改操作！"));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?"), {key}), 1);
    }
    // Stock 10 of goods 1 in store 1 with an open issue of 3; goods 1 may go
    // negative or not as the case says.
    void stockWithOpenIssue(int goodsFlag)
    {
        // Qt Test runs only slots without parameters as tests, so this one, though among the
        // slots, is just a helper.
        run(QStringLiteral("update GoodsInfoList set GoodsFlag = ? where GoodsCode = 1"), {goodsFlag});
        // Document 900 is an approved entry (flags 6) and 901 an issue that is still open (flags
        // 1). With the lines below, 10 - 3 = 7 pieces are free at save, while approval looks at
        // the full 10.
        run(QStringLiteral("insert into StoreGoodsInOut (InOutRecnum, InOutNo, InOutType, InOutFlags, StoreID) "
                           "values (900, 'QT1', 0, 6, 1), (901, 'CK1', 1, 1, 1)"));
        run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                           "values (900, 1, '成品', 10, 100), (901, 1, '成品', 3, 100)"));
    }

    // A return takes the goods back out: at save the stock less the open
    // out quantities must cover it (goods allowed to go negative exempt), at
    // approval the stock alone, unless parameter 30 is 1; the quantities of
    // one goods are taken together.
    void returnStockTests_data()
    {
        // An empty text means that the step goes through. Where the save is refused the test ends
        // early, so the approval column of such a row is not looked at.
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<int>("goodsFlag");
        QTest::addColumn<int>("p30");
        QTest::addColumn<QString>("atSave");
        QTest::addColumn<QString>("atApproval");
        const QString noSave = QStringLiteral("商品编号/名称:S1/雕像1是负库不允许保存！");
        const QString noApproval = QStringLiteral("商品编号/名称:S1/雕像1是负库不允许审核！");
        QTest::newRow("within stock") << QStringList{"-7"} << 0 << 0 << QString() << QString();
        QTest::newRow("beyond the open stock") << QStringList{"-8"} << 0 << 0 << noSave << QString();
        // Flag 2 exempts the goods at save, but not at approval, where 12 exceeds the stock of 10;
        // the next row differs only in parameter 30, which lifts that test.
        QTest::newRow("may go negative: saved, not approved") << QStringList{"-12"} << 2 << 0 << QString() << noApproval;
        QTest::newRow("may go negative, parameter 30") << QStringList{"-12"} << 2 << 1 << QString() << QString();
        // Either line of 6 would fit into the 7 free pieces; only their sum of 12 does not.
        QTest::newRow("two lines together") << QStringList{"-6", "-6"} << 0 << 0 << noSave << QString();
    }
    void returnStockTests()
    {
        QFETCH(QStringList, amounts);
        QFETCH(int, goodsFlag);
        QFETCH(int, p30);
        QFETCH(QString, atSave);
        stockWithOpenIssue(goodsFlag);
        QList<DocumentLine> lines;
        for (const QString& a : amounts)
            lines << line(1, a, QStringLiteral("8"));
        // Approval is a step of its own here, so a return can stand printed while its approval is
        // refused.
        PurchaseStepSettings s = settings(1, 1);
        s.document.allowNegativeStock = p30;
        PurchaseSteps steps(db(), s, sdPurchaseReturn);
        const StepOutcome saved = steps.save(receipt(lines));
        QCOMPARE(saved.message, atSave);
        // A refused save must store no return (type 12), and without a key there is nothing to
        // print or approve.
        if (!atSave.isEmpty()) {
            QCOMPARE(saved.status, StepOutcome::Refused);
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 12")), 0);
            return;
        }
        QVERIFY(saved.done());
        QVERIFY(steps.print(saved.key, {}).done());
        const StepOutcome approved = steps.approve(saved.key);
        QTEST(approved.message, "atApproval");
        // A refused approval leaves the return at 2, printed only, and takes nothing back from the
        // print.
        QCOMPARE(flags(saved.key), approved.done() ? 6 : 2);
    }

    // A re-save does not count the return's own open lines as taken.
    void returnResave()
    {
        stockWithOpenIssue(0);
        PurchaseSteps steps(db(), settings(), sdPurchaseReturn);
        // Takes exactly the 7 free pieces. Were its own stored lines counted as open on the second
        // save, 10 - 3 - 7 = 0 would remain and the save would be refused.
        StockDocument doc = receipt({line(1, QStringLiteral("-7"), QStringLiteral("8"))});
        const StepOutcome first = steps.save(doc);
        QVERIFY(first.done());
        doc.key = first.key;
        const StepOutcome again = steps.save(doc);
        QVERIFY2(again.done(), qPrintable(again.message));
    }

    // Series 3, flags 0, a negative total and a negative posting.
    void returnNumbersAndPosting()
    {
        stockWithOpenIssue(0);
        PurchaseSteps steps(db(), settings(1, 1), sdPurchaseReturn);
        const StepOutcome saved = steps.save(receipt({line(1, QStringLiteral("-5"), QStringLiteral("8"))}));
        QVERIFY(saved.done());
        QCOMPARE(flags(saved.key), 0);
        // Quantities of a return are stored negative and the price positive, so the total is -5 x
        // 8 = -40, and the ledger row below carries the same sign.
        QCOMPARE(text(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("-40.0000"));
        QCOMPARE(text(QStringLiteral("select Amount::text from StoreGoodsInOutDetail where InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("-5.0000"));
        QVERIFY(steps.print(saved.key, {}).done());
        QVERIFY(steps.approve(saved.key).done());
        QCOMPARE(text(QStringLiteral("select YwMoney::text from ClientYewu where DataType = '采购退货货款'")),
                 QStringLiteral("-40.0000"));
        // The approved return lowers the current stock from 10 to 5; the open issue of 3 is not
        // taken off this figure.
        QCOMPARE(text(QStringLiteral("select CurrNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1")),
                 QStringLiteral("5.0000"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the declaration.
VELMORA_TEST_MAIN(TestPurchaseSteps)
#include "tst_purchase_steps.moc"
