/*
 * Runs SalesSteps against a real PostgreSQL test database and checks what each step leaves in the
 * tables. A test builds a StockDocument with the small helpers, passes it through save, print,
 * approve or remove, and compares the returned StepOutcome and the rows read back by plain SQL.
 * The tests share one logged-in session and one database: the master data is written once, while
 * documents, stock, postings, journal and orders are rebuilt before each test and data row. A test
 * that changes anything else has to put it back itself. The two tests of simultaneous work open a
 * connection per thread.
 */
#include "core/DocumentRecords.h"
#include "core/MoneyVoucher.h"
#include "core/Transaction.h"
#include "sales/SalesDocument.h"
#include "sales/SalesSteps.h"
#include "sales/UntShoukuanSell.h"
#include "tests/platform/PdfTools.h"
#include "tests/sales/SalesFixture.h"
#include "warehouse/StockDocumentPrint.h"
#include "tests/support/OlderDatabase.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

using namespace SalesFixture;

// The sales document's save, print and approval without a window: cost and
// commission of the lines, the stock tests, the postings, shipped
// quantities and receipt by the parameters, and whole rollbacks.
class TestSalesSteps : public QObject
{
    Q_OBJECT

private:
    // Opened in initTestCase and released in cleanupTestCase. db() dereferences it unchecked, so
    // the helpers built on db() work only between those two.
    std::unique_ptr<TestSession> session;
    // Key of the cash account that initTestCase creates; receipt() and the journal rows in
    // remove() pay into it.
    int cash = 0;
    QSqlDatabase db() { return session->dm().db(); }
    // The first value of the first row as a number; a null or absent value has to read as 0, which
    // the balance check in remove() relies on. It also runs an "insert ... returning" and so hands
    // back the new row's key.
    int count(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toInt(); }
    QString text(const QString& sql, const QVariantList& values = {}) { return value(db(), sql, values).toString(); }
    // On a failed statement QVERIFY2 records the failure and returns from this helper; the calling
    // test goes on with its next line.
    void run(const QString& sql, const QVariantList& values = {}) { QVERIFY2(exec(db(), sql, values), qPrintable(sql)); }

    // The arguments carry the parameter numbers, and p30 comes last, out of order. The defaults
    // mean: approval is a step of its own, the posting and the shipping happen at print, and no
    // receipt is asked for. With p31 = 1 shipping waits for the approval, with 2 neither step
    // ships; p34 = 1 asks for the receipt at print, 2 at approval.
    static SalesStepSettings settings(int p27 = 1, int p28 = 0, int p31 = 0, int p34 = 0, int p30 = 0)
    {
        SalesStepSettings s;
        s.document.operatorId = QStringLiteral("ADMIN");
        s.document.approveSeparately = p27;
        s.document.postOnApproval = p28;
        s.document.allowNegativeStock = p30;
        s.fulfilOnApproval = p31;
        s.voucherAfter = p34;
        return s;
    }
    // Both texts must be valid numbers, since the result of parse is dereferenced unchecked. The
    // default price of 200 lies behind the expected totals: 2 pieces make the 400 that several
    // receipts pay.
    static DocumentLine line(int goods, const QString& amount, const QString& price = QStringLiteral("200"))
    {
        DocumentLine l;
        l.goodsCode = goods;
        l.goodsState = QStringLiteral("成品");
        l.amount = *Decimal4::parse(amount);
        l.salePrice = *Decimal4::parse(price);
        return l;
    }
    static StockDocument document(const QList<DocumentLine>& lines, const QString& sellMan2 = {},
                                  const QString& order = {})
    {
        // Store 1 and client 1 match the stock from init and the commission rule from
        // initTestCase. The key is not set, so a save creates a new document; a test that wants to
        // save over an existing one sets doc.key afterwards.
        StockDocument doc;
        doc.storeId = 1;
        doc.clientId = 1;
        doc.sellMan = QStringLiteral("P1");
        doc.lines = lines;
        // An absent second salesperson is passed as a null value, not as an empty text.
        doc.extra.insert(QStringLiteral("SellMan2"), sellMan2.isEmpty() ? QVariant() : QVariant(sellMan2));
        doc.extra.insert(QStringLiteral("OldInOutNo"), order);
        // Worked out from the same lines, so the header's money agrees with them whatever a test
        // passes in.
        doc.extra.insert(QStringLiteral("ReceMoneys"), QVariant::fromValue(DocumentMoney(lines)));
        return doc;
    }
    // The receipt of a document's total in cash, as its dialog gathers it.
    MoneyVoucherInput receipt(int key, const QString& total)
    {
        // Reads the document's number from the table, so the document must be saved before its
        // receipt is built.
        MoneyVoucherInput in;
        in.kind = 12;
        in.sourceId = key;
        in.sourceCode = text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {key});
        in.clientId = 1;
        in.dateText = QStringLiteral("2026-03-01 10:30");
        in.comeNote = QStringLiteral("销售收款");
        in.totalText = total;
        // The whole total goes to the cash account. Tests that pay a part from the member's
        // balance lower this amount, so that both parts still add up to the total.
        in.accounts[0] = {cash, total};
        return in;
    }
    // The values met here build up bit by bit: 1 after a save, 3 once printed (bit 2 added), 7
    // once approved (bit 4 added).
    int flags(int key) { return count(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}); }
    // Counts over the whole table without naming a document, which works because init empties
    // ClientYewu and FinSyInfo first.
    int postings() { return count(QStringLiteral("select count(*) from ClientYewu where DataType = '销售货款'")); }
    int journalRows() { return count(QStringLiteral("select count(*) from FinSyInfo")); }
    // The text tells two kinds of zero apart. "0" comes from the coalesce and means that no order
    // line has a shipped quantity yet; "0.0000" is a real sum, so something was shipped and taken
    // back.
    QString shipped() { return text(QStringLiteral("select coalesce(sum(FHAmount), 0)::text from OrderInOutDetail")); }
    // The approved sales order XD2 of two lines of goods 2, 1 piece each; its key.
    int twoLineOrder()
    {
        const int order = count(QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, InOutFlags) "
                                               "values ('XD2', 1, 1, 1, 7) returning OrderRecnum"));
        // The two lines are alike in goods, amount and price, so only their own keys tell them
        // apart. Shipping that looked at the goods code alone could put both pieces on one line.
        run(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                           "values (?, 2, 1, 200), (?, 2, 1, 200)"),
            {order, order});
        return order;
    }
    // An order's shipped quantities by line ("-": none yet).
    QString lineShipped(int order)
    {
        // Ordered by the line key, so the first figure belongs to the line entered first. An
        // unshipped line stays visible as "-", because string_agg would otherwise skip its null.
        return text(QStringLiteral("select string_agg(coalesce(FHAmount::text, '-'), ',' order by MXRecNum) "
                                   "from OrderInOutDetail where OrderRecnum = ?"),
                    {order});
    }
    // goods 1 at store 1: what it holds and what open documents hold back
    QString stock()
    {
        // Gives a text such as "100.0000 2.0000": 100 pieces in the store, 2 of them held by
        // documents not yet approved.
        return text(QStringLiteral("select CurrNumber::text || ' ' || KDNumber::text from StoreGoodsShu "
                                   "where StoreID = 1 and GoodsCode = 1 and GoodsState = '成品'"));
    }

private slots:
    // Qt Test runs this once before the first test. What it writes is not rebuilt by init, so a
    // test must leave these rows as it found them.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
        // The last figure is the person's commission rate in percent, 10 for P1 and 6 for P2;
        // costAndCommission derives its expected values from them.
        run(QStringLiteral("insert into DepartPeson (C_code, C_name, UserClass, ywtc) values "
                           "('P1', '王销售', 2, 10), ('P2', '李销售', 2, 6)"));
        // This flag lets goods 4 be saved below zero. init gives goods 4 no stock, so stockTests
        // can show that the save accepts it and the approval does not.
        run(QStringLiteral("update GoodsInfoList set GoodsFlag = 2 where GoodsCode = 4"));
        run(QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) values ('XJ', '现金', 2)"));
        cash = count(QStringLiteral("select KemuID from CanshuInit where KemuCode = 'XJ'"));
        // the partner's commission rule: 15 % of the price
        run(QStringLiteral("insert into SellTypeSet (SetClassID, ClientID, GoodsCode, SetValue) values (2, 1, 1, 15)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }

    // Qt Test runs this before each test function and again before each data row, so rows of one
    // table do not see each other's documents or stock.
    void init()
    {
        run(QStringLiteral("delete from StoreGoodsInOut"));
        run(QStringLiteral("delete from StoreGoodsShu"));
        run(QStringLiteral("delete from ClientYewu"));
        run(QStringLiteral("delete from FinSyInfo"));
        run(QStringLiteral("delete from OrderInOut"));
        // costAndCommission changes this mode, so it is set back to 0 here for whatever runs next.
        run(QStringLiteral("update Sysbase set ValueInt = 0 where SysID = 45"));
        // in stock at store 1: 100 of goods 1 and 2 at 50, 5 of goods 3
        const int in = count(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                            "values (0, 0, 1) returning InOutRecnum"));
        // Bought at 50 and by default sold at 200, so a cost taken from the wrong price shows up
        // in the checks.
        run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                           "values (?, 1, '成品', 100, 50), (?, 2, '成品', 100, 50), (?, 3, '成品', 5, 50)"),
            {in, in, in});
        // The document is entered open, given its lines and only then marked approved. Nothing
        // here writes StoreGoodsShu directly: the stock rows that the tests read follow from these
        // writes, so the lines have to be in place before the flags change.
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = 6, CheckDate = now() where InOutRecnum = ?"), {in});
        // an approved sales order XD1 of 10 pieces of goods 1
        const int order = count(QStringLiteral("insert into OrderInOut (InOutNo, InOutType, StoreID, ClientID, InOutFlags) "
                                               "values ('XD1', 1, 1, 1, 7) returning OrderRecnum"));
        // The shipped quantity is left null, which is why shipped() reads "0" until a step ships
        // something.
        run(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) values (?, 1, 10, 200)"),
            {order});
    }

    void cleanupTestCase() { session.reset(); }

    // Cost at the store's average and commission per unit, by the
    // salespersons' rates (mode 3) or the partner's rule.
    void costAndCommission_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("sellMan2");
        QTest::addColumn<QString>("commission");
        // With two salespersons each gets half the price at his own rate: 200 × 10 % / 2 = 10 for
        // P1 and 200 × 6 % / 2 = 6 for P2.
        QTest::newRow("own rates, both") << 3 << "P2" << "10.0000 6.0000";
        // a person's code matches in any letter case, as the first one's does
        QTest::newRow("own rates, second in other case") << 3 << " p2 " << "10.0000 6.0000";
        // Alone, P1 gets his rate on the full price, 200 × 10 % = 20, and the second commission is
        // stored as zero, not as null.
        QTest::newRow("own rate, one") << 3 << "" << "20.0000 0.0000";
        // Mode 0 leaves the persons' rates aside and takes the partner's 15 % from SellTypeSet:
        // 200 × 15 % / 2 = 15 for each of two, or 30 for one alone.
        QTest::newRow("partner's rule, both") << 0 << "P2" << "15.0000 15.0000";
        QTest::newRow("partner's rule, one") << 0 << "" << "30.0000 0.0000";
    }
    void costAndCommission()
    {
        QFETCH(int, mode);
        QFETCH(QString, sellMan2);
        QFETCH(QString, commission);
        run(QStringLiteral("update Sysbase set ValueInt = ? where SysID = 45"), {mode});
        SalesSteps steps(db(), settings());
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("2"))}, sellMan2));
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        // Two pieces are sold but the expected figures are those of a single piece; a commission
        // stored for the whole line would come out doubled.
        QCOMPARE(text(QStringLiteral("select TcMoney::text || ' ' || TcMoney2::text from StoreGoodsInOutDetail "
                                     "where InOutRecnum = ?"), {saved.key}),
                 commission);
        // 50 is the price of the one incoming document from init, so the average cost is 50
        // whatever the sale price.
        QCOMPARE(text(QStringLiteral("select CBPrice::text from StoreGoodsInOutDetail where InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("50.0000"));
        QVERIFY(text(QStringLiteral("select InOutNo from StoreGoodsInOut where InOutRecnum = ?"), {saved.key})
                    .startsWith(QStringLiteral("XS")));
    }

    void headerChecks_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        // The header field that the refusal points to. An empty line list belongs to no header
        // field, so its name is empty.
        QTest::addColumn<QString>("field");
        QTest::newRow("store") << "store" << "请选择库房！" << "StoreID";
        QTest::newRow("salesperson") << "sellMan" << "请选择销售人员！" << "SellMan";
        QTest::newRow("sales store") << "client" << "请选择销售门店!" << "ClientID";
        QTest::newRow("lines") << "lines" << "商品列表不能为空！" << "";
    }
    void headerChecks()
    {
        QFETCH(QString, missing);
        // Starts from a document that would pass and takes away one thing, so the refusal can only
        // come from the missing part.
        StockDocument doc = document({line(1, QStringLiteral("1"))});
        if (missing == QLatin1String("store"))
            doc.storeId = 0;
        if (missing == QLatin1String("sellMan"))
            doc.sellMan.clear();
        if (missing == QLatin1String("client"))
            doc.clientId = 0;
        if (missing == QLatin1String("lines"))
            doc.lines.clear();
        const StepOutcome o = SalesSteps(db(), settings()).save(doc);
        QCOMPARE(o.status, StepOutcome::Refused);
        QTEST(o.message, "message");
        QTEST(o.field, "field");
        // Limited to type 16 because init's incoming document, type 0, is in the same table.
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 16")), 0);
    }

    // Quantities are summed per goods and state; the save test takes what
    // open documents hold and spares goods sold below zero, the approval
    // test spares nothing unless parameter 30 is 1.
    void stockTests_data()
    {
        // Each entry is "goods:amount" and becomes one document line.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("p30");
        QTest::addColumn<QString>("atSave");
        QTest::addColumn<QString>("atApproval");
        const QString noStock4 = QStringLiteral("商品编号/名称:S4/雕像4是负库不允许审核！");
        // Either line alone would fit the 5 pieces in stock, but 3 + 3 = 6 does not, so the test
        // has to add up the lines of the same goods before comparing.
        QTest::newRow("two lines over the stock") << QStringList{"3:3", "3:3"} << 0
                                                  << "商品编号/名称:S3/雕像3是负库不允许保存！" << "";
        // The limit itself: 5 out of 5 leaves zero, which is allowed. At approval the store shows
        // those 5 as held by this very document, and they must not be counted against it.
        QTest::newRow("the last pieces") << QStringList{"3:5"} << 0 << "" << "";
        QTest::newRow("sold below zero") << QStringList{"4:1"} << 0 << "" << noStock4;
        QTest::newRow("sold below zero, allowed") << QStringList{"4:1"} << 1 << "" << "";
    }
    void stockTests()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, p30);
        QFETCH(QString, atSave);
        QFETCH(QString, atApproval);
        QList<DocumentLine> docLines;
        for (const QString& l : lines)
            docLines << line(l.section(u':', 0, 0).toInt(), l.section(u':', 1));
        SalesSteps steps(db(), settings(1, 0, 0, 0, p30));
        const StepOutcome saved = steps.save(document(docLines));
        QCOMPARE(saved.message, atSave);
        // A refused save leaves no document behind to print or approve, so the row ends here.
        if (!atSave.isEmpty())
            return;
        // The empty second argument means no function to render pages, so what is checked is the
        // step's work in the database.
        QVERIFY(steps.print(saved.key, {}).done());
        const StepOutcome approved = steps.approve(saved.key);
        QCOMPARE(approved.message, atApproval);
        // A refused approval leaves the document printed (3); only a successful one brings it to
        // 7.
        QCOMPARE(flags(saved.key), atApproval.isEmpty() ? 7 : 3);
    }

    // Two workstations save the last five pieces at once: one is refused.
    void lastPiecesOnce()
    {
        // Both threads wait here until each has its connection open, so that the two saves really
        // overlap instead of running one after the other.
        std::latch start(2);
        std::atomic<int> done{0}, refused{0};
        QList<QThread*> workers;
        for (int t = 0; t < 2; ++t) {
            // The counters and the latch are captured by reference and live in the test function,
            // which waits for the threads before it ends. The loop variable t is captured by
            // value, as it changes while the threads run.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("seller%1").arg(t);
                {
                    // A Qt database connection may be used only in the thread that opened it, so
                    // each worker opens its own under its own name. The inner block ends the life
                    // of c and steps before the connection is removed.
                    QSqlDatabase c = session->database().openConnection(name);
                    SalesSteps steps(c, settings());
                    start.arrive_and_wait();
                    const StepOutcome o = steps.save(document({line(3, QStringLiteral("5"))}));
                    // Results are only counted here and checked later in the main thread. Any
                    // other outcome, such as a database error, raises neither counter and so fails
                    // the comparison of one and one below.
                    if (o.done())
                        ++done;
                    else if (o.message == QStringLiteral("商品编号/名称:S3/雕像3是负库不允许保存！"))
                        ++refused;
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            // The limit turns two saves that block each other for good into a failed test instead
            // of a hanging one. The thread is deleted only after it has ended, since Qt does not
            // allow a running QThread to be destroyed.
            QVERIFY(w->wait(60000));
            delete w;
        }
        // Exactly one may win: the second save has to see the 5 pieces the first one holds, so the
        // stock test and the holding back must not interleave between connections.
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 1);
    }

    // What print and approval do by parameters 27, 28, 31 and 34: a
    // document of 2 pieces from sales order XD1 with a partner, its receipt
    // given whenever the step asks for one.
    void printAndApproval_data()
    {
        QTest::addColumn<QList<int>>("parameters");  // 27, 28, 31, 34
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QList<int>>("afterPrint");     // flags, postings, journal rows
        QTest::addColumn<QString>("shippedAtPrint");
        QTest::addColumn<QString>("approval");          // its message: empty when done
        QTest::addColumn<QList<int>>("afterApproval");
        QTest::addColumn<QString>("shippedAtApproval");
        QTest::addColumn<QString>("stockAtPrint");  // goods 1 at store 1: held, then gone once approved
        // With parameter 27 at 0 the print takes the document straight to 7, so posting, shipping
        // and receipt all happen there. The later approval is refused and must change none of the
        // figures.
        QTest::newRow("printing approves") << QList<int>{0, 0, 0, 1} << true << QList<int>{7, 1, 1} << "2.0000"
                                           << "该单已审核，不需再审核!" << QList<int>{7, 1, 1} << "2.0000"
                                           << "98.0000 0.0000";
        // The opposite case: everything is put off to the approval, so after the print only the
        // flags have moved and the two pieces are still merely held.
        QTest::newRow("approval apart") << QList<int>{1, 1, 1, 2} << true << QList<int>{3, 0, 0} << "0"
                                        << "" << QList<int>{7, 1, 1} << "2.0000" << "100.0000 2.0000";
        // Parameter 28 at 0 posts at print. Parameter 31 at 2 ships at neither step and parameter
        // 34 at 0 asks for no receipt, so the order's shipped quantity and the journal stay empty
        // to the end.
        QTest::newRow("posted at print only") << QList<int>{1, 0, 2, 0} << true << QList<int>{3, 1, 0} << "0"
                                              << "" << QList<int>{7, 1, 0} << "0" << "100.0000 2.0000";
        // Without a partner there is nobody to post to, so the posting count stays 0, while the
        // order is still shipped and the stock still goes down.
        QTest::newRow("no partner") << QList<int>{0, 0, 0, 0} << false << QList<int>{7, 0, 0} << "2.0000"
                                    << "该单已审核，不需再审核!" << QList<int>{7, 0, 0} << "2.0000"
                                    << "98.0000 0.0000";
    }
    void printAndApproval()
    {
        QFETCH(QList<int>, parameters);
        QFETCH(bool, partner);
        QFETCH(QList<int>, afterPrint);
        QFETCH(QString, approval);
        QFETCH(QList<int>, afterApproval);
        SalesSteps steps(db(), settings(parameters[0], parameters[1], parameters[2], parameters[3]));
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("2"))}, {}, QStringLiteral("XD1")));
        QVERIFY(saved.done());
        // saved: the two pieces held back, nothing shipped or posted yet
        QCOMPARE(stock(), QStringLiteral("100.0000 2.0000"));
        QCOMPARE(shipped(), QStringLiteral("0"));
        // Taken away only after the save, because the save refuses a sale without a partner, as
        // headerChecks shows.
        if (!partner)
            run(QStringLiteral("update StoreGoodsInOut set ClientID = null where InOutRecnum = ?"), {saved.key});
        // Hands over a receipt only at the step for which voucherAt asks for one. Its 400 is the
        // document's total, 2 pieces at 200.
        const auto given = [&](DocumentStep step) {
            return steps.voucherAt(step) ? std::optional(receipt(saved.key, QStringLiteral("400"))) : std::nullopt;
        };
        const StepOutcome printed = steps.print(saved.key, {}, {}, given(StepPrint));
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        // The extra parentheses keep the commas inside the braces from being read as separate
        // arguments of the macro.
        QCOMPARE((QList<int>{flags(saved.key), postings(), journalRows()}), afterPrint);
        QTEST(shipped(), "shippedAtPrint");
        QTEST(stock(), "stockAtPrint");
        // Also called when the print has already approved the document, to show that the refusal
        // leaves flags, postings and journal as they were.
        const StepOutcome approved = steps.approve(saved.key, given(StepApprove));
        QCOMPARE(approved.message, approval);
        QCOMPARE((QList<int>{flags(saved.key), postings(), journalRows()}), afterApproval);
        QTEST(shipped(), "shippedAtApproval");
        // The same for each row: whichever step approves, the two pieces leave the stock exactly
        // once, 100 - 2 = 98, and nothing stays held.
        QCOMPARE(stock(), QStringLiteral("98.0000 0.0000"));
        QCOMPARE(steps.print(saved.key, {}).message, QStringLiteral("该单已经打印,只能特权打印!"));
    }

    // Two workstations print the same document of order XD1 at once: one
    // prints, the other is told it is printed; one posting, shipped once.
    void printedOnceAtTwoWorkstations()
    {
        // Saved before the threads start, so both workers compete for one stored document and not
        // for the stock. With the default settings its posting and its shipping both fall to the
        // print.
        const StepOutcome saved =
            SalesSteps(db(), settings()).save(document({line(1, QStringLiteral("2"))}, {}, QStringLiteral("XD1")));
        QVERIFY(saved.done());
        std::latch start(2);
        std::atomic<int> done{0}, refused{0};
        QList<QThread*> workers;
        for (int t = 0; t < 2; ++t) {
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("printer%1").arg(t);
                {
                    QSqlDatabase c = session->database().openConnection(name);
                    SalesSteps steps(c, settings());
                    start.arrive_and_wait();
                    const StepOutcome o = steps.print(saved.key, {});
                    if (o.done())
                        ++done;
                    else if (o.message == QStringLiteral("该单已经打印,只能特权打印!"))
                        ++refused;
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            QVERIFY(w->wait(60000));
            delete w;
        }
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 1);
        // Counts over all documents: a second print that got past the flag test would show here as
        // a second posting and below as 4 pieces shipped.
        QCOMPARE(postings(), 1);
        QCOMPARE(count(QStringLiteral("select PrintNum from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}), 1);
        QCOMPARE(shipped(), QStringLiteral("2.0000"));
    }

    // A return of a printed sale of 3 and 1 pieces at 50 from order XD1:
    // lines -3 and -1, a negative total and posting, the order's shipped
    // quantities lowered again; never tested for stock.
    void salesReturn()
    {
        // XD1 holds goods 1 only. Without a line for goods 2 the second line of the sale would
        // have no order line to ship on.
        run(QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, Amount, SalePrice) "
                           "select OrderRecnum, 2, 10, 200 from OrderInOut where InOutNo = 'XD1'"));
        SalesSteps sales(db(), settings());
        const StepOutcome sold = sales.save(
            document({line(1, QStringLiteral("3"), QStringLiteral("50")), line(2, QStringLiteral("1"), QStringLiteral("50"))},
                     {}, QStringLiteral("XD1")));
        QVERIFY(sold.done());
        QVERIFY(sales.print(sold.key, {}).done());
        // 3 + 1 pieces over both order lines, shipped at print because parameter 31 is 0.
        QCOMPARE(shipped(), QStringLiteral("4.0000"));

        // The same steps class handles returns; the third argument selects the kind of document.
        SalesSteps returns(db(), settings(), sdSalesReturn);
        StockDocument doc = document({line(1, QStringLiteral("-3"), QStringLiteral("50")),
                                      line(2, QStringLiteral("-1"), QStringLiteral("50"))},
                                     {}, QStringLiteral("XD1"));
        // Names the sale the goods come back from, next to the order number that document() has
        // already set.
        doc.extra.insert(QStringLiteral("TuiInOutNo"), sold.number);
        const StepOutcome saved = returns.save(doc);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        // The total follows from the negative lines: -3 × 50 + -1 × 50 = -200. A return is stored
        // as type 17.
        QCOMPARE(text(QStringLiteral("select InOutType || ' ' || DJMoneys::text || ' ' || TuiInOutNo "
                                     "from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("17 -200.0000 ") + sold.number);
        QCOMPARE(text(QStringLiteral("select string_agg(Amount::text || ':' || CBPrice::text, ' ' order by MXRecNum) "
                                     "from StoreGoodsInOutDetail where InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("-3.0000:50.0000 -1.0000:50.0000"));
        const StepOutcome printed = returns.print(saved.key, {});
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        QCOMPARE(text(QStringLiteral("select YwMoney::text from ClientYewu where DataType = '销售货款' "
                                     "and ClientID = 1 and InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("-200.0000"));
        // 4 shipped less 4 returned. The four decimals show a quantity lowered to zero, not one
        // that was never set.
        QCOMPARE(shipped(), QStringLiteral("0.0000"));
        QVERIFY(returns.approve(saved.key).done());
        QCOMPARE(flags(saved.key), 7);
        // the approved return brings its pieces back (the sale is not approved)
        QCOMPARE(text(QStringLiteral("select CurrNumber::text from StoreGoodsShu where StoreID = 1 and GoodsCode = 1")),
                 QStringLiteral("103.0000"));
    }

    // A sale filled from an order of two lines of one goods ships each line
    // its own piece, at print or at approval (parameter 31); its delete, or
    // a return filled from it, takes each back.  The books agree throughout.
    void filledLinesShipTheirOrderLines_data()
    {
        QTest::addColumn<int>("p31");
        QTest::addColumn<bool>("returned");
        QTest::newRow("shipped at print, deleted") << 0 << false;
        QTest::newRow("shipped at print, returned") << 0 << true;
        QTest::newRow("shipped at approval, returned") << 1 << true;
    }
    void filledLinesShipTheirOrderLines()
    {
        QFETCH(int, p31);
        QFETCH(bool, returned);
        const int order = twoLineOrder();
        // The state at which a document counts as shipped; it has to match parameter 31, or the
        // comparison of books and documents would expect the shipping at the wrong step.
        const int fulfilled = p31 == 0 ? dsPrinted : dsChecked;
        // Takes a document just far enough for its shipping to have run: the print when parameter
        // 31 is 0, the approval as well when it is 1.
        const auto pastFulfilment = [&](SalesSteps& steps, int key) {
            QVERIFY(steps.print(key, {}).done());
            if (p31 == 1)
                QVERIFY(steps.approve(key).done());
        };
        SalesSteps sales(db(), settings(1, 0, p31));
        const std::optional<OrderFill> fill = SalesDocument::orderFill(db(), QStringLiteral("XD2"), 0);
        QVERIFY(fill);
        // The order's two lines of the same goods must stay two lines; merged into one of 2
        // pieces, they could no longer be shipped each on its own.
        QCOMPARE(fill->lines.size(), 2);
        const StepOutcome sold = sales.save(document(fill->lines, {}, QStringLiteral("XD2")));
        QVERIFY2(sold.done(), qPrintable(sold.message + sold.error.text()));
        pastFulfilment(sales, sold.key);
        // One piece on each line, not "2.0000,-", which a match by goods code alone could give.
        QCOMPARE(lineShipped(order), QStringLiteral("1.0000,1.0000"));
        // The list of differences is joined into one text so that a failing comparison prints them
        // all; an empty text means that books and documents agree.
        QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, fulfilled).join(u'|'), QString());

        if (!returned) {
            QVERIFY(sales.remove(sold.key).done());
        } else {
            // the return's form fills the sale's stored lines, negated
            QList<DocumentLine> lines;
            QStringList columns;
            // Reads the columns that a return's lines have, so the sale's lines carry over
            // whatever a return stores.
            for (const StockDocColumn& c : RegisteredStockDocTraits(sdSalesReturn).lineColumns)
                columns << c.name;
            QVERIFY(DocumentRecords::readLines(db(), sold.key, columns, lines, nullptr));
            for (DocumentLine& l : lines)
                l.amount = Decimal4() - l.amount;
            SalesSteps returns(db(), settings(1, 0, p31), sdSalesReturn);
            StockDocument doc = document(lines, {}, QStringLiteral("XD2"));
            doc.extra.insert(QStringLiteral("TuiInOutNo"), sold.number);
            const StepOutcome saved = returns.save(doc);
            QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
            // The return goes through the same steps as the sale, so it lowers the shipped
            // quantities at the step where the sale raised them.
            pastFulfilment(returns, saved.key);
        }
        QCOMPARE(lineShipped(order), QStringLiteral("0.0000,0.0000"));
        // (a deleted document's posting and its copy stay, which the books' check does not follow)
        if (returned)
            QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, fulfilled).join(u'|'), QString());
    }

    // Sales typed by hand against that order: each ships on the first line
    // still open, else on the first line; a delete takes back from the line
    // it raised.
    void handLinesShipOpenOrderLines()
    {
        const int order = twoLineOrder();
        SalesSteps steps(db(), settings());
        // Saves and prints a sale of one piece and returns its key, or 0 if either step fails; the
        // check that all three keys are above 0 catches that.
        const auto sell = [&] {
            const StepOutcome saved = steps.save(document({line(2, QStringLiteral("1"))}, {}, QStringLiteral("XD2")));
            return saved.done() && steps.print(saved.key, {}).done() ? saved.key : 0;
        };
        const int first = sell();
        QCOMPARE(lineShipped(order), QStringLiteral("1.0000,-"));
        const int second = sell();
        QCOMPARE(lineShipped(order), QStringLiteral("1.0000,1.0000"));
        // Both order lines are full by now, so the third piece goes on the first line and takes it
        // to 2, beyond the 1 ordered.
        const int third = sell();
        QVERIFY(first > 0 && second > 0 && third > 0);
        QCOMPARE(lineShipped(order), QStringLiteral("2.0000,1.0000"));
        QCOMPARE(booksDifferFromDocuments(db(), dsPrinted, dsPrinted).join(u'|'), QString());
        // The second sale is deleted first on purpose. Taking its piece from the first line would
        // leave "1.0000,1.0000"; it has to come off the second line, which that sale had raised.
        QVERIFY(steps.remove(second).done());
        QCOMPARE(lineShipped(order), QStringLiteral("2.0000,0.0000"));
        QVERIFY(steps.remove(first).done());
        QCOMPARE(lineShipped(order), QStringLiteral("1.0000,0.0000"));
    }

    // Goods never in stock come back: saved, printed and approved whatever
    // parameter 30 says, and printing that approves tests nothing either.
    void returnWithoutStock_data()
    {
        QTest::addColumn<int>("p27");
        QTest::newRow("approval apart") << 1;
        QTest::newRow("printing approves") << 0;
    }
    void returnWithoutStock()
    {
        QFETCH(int, p27);
        // Parameter 30 is 0 here, the setting under which stockTests sees a sale below zero
        // refused at approval.
        SalesSteps returns(db(), settings(p27, 0, 0, 0, 0), sdSalesReturn);
        const StepOutcome saved = returns.save(document({line(3, QStringLiteral("-50"))}));
        QVERIFY2(saved.done(), qPrintable(saved.message));
        QVERIFY(returns.print(saved.key, {}).done());
        // With parameter 27 at 0 the print has already approved the return, and a further approve
        // would be refused.
        if (p27 == 1)
            QVERIFY(returns.approve(saved.key).done());
        QCOMPARE(flags(saved.key), 7);
    }

    // A new document keeps its number; a printed one is not saved again; a
    // re-save leaves a free receipt's row of its number alone.
    void saveAgain()
    {
        SalesSteps steps(db(), settings());
        StockDocument doc = document({line(1, QStringLiteral("1"))});
        const StepOutcome first = steps.save(doc);
        QVERIFY(first.done());
        // With the key set, the next save changes the stored document; without it a second
        // document would be created.
        doc.key = first.key;
        // Shares the document's number but is not the document's own posting, so a save that
        // cleared ledger rows by number alone would lose it.
        run(QStringLiteral("insert into ClientYewu (DanCode, ClientID, SkMoney, DataType) values (?, 1, 50, '销售收款')"),
            {first.number});
        const StepOutcome second = steps.save(doc);
        QVERIFY(second.done());
        QCOMPARE(second.number, first.number);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where DanCode = ? and DataType = '销售收款'"),
                       {first.number}),
                 1);
        // printed at another workstation after this one loaded it
        run(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 2 where InOutRecnum = ?"), {first.key});
        // doc still is as it was before the print flag was set directly in the table, so the
        // refusal must come from the stored flags and not from what the caller holds.
        const StepOutcome third = steps.save(doc);
        QCOMPARE(third.message, QStringLiteral("该单已经打印,不能再做修改操作！"));
    }

    // A receipt closed unsaved: the print goes on without one.  The pages
    // hold the number, the lines and the total.
    void printWithoutTheReceipt()
    {
        SalesSteps steps(db(), settings(0, 0, 0, 1));
        const StepOutcome saved =
            steps.save(document({line(1, QStringLiteral("2")), line(2, QStringLiteral("1"), QStringLiteral("50.5"))}));
        QVERIFY(saved.done());
        // Makes sure that this step would ask for a receipt; otherwise printing without one would
        // prove nothing.
        QVERIFY(steps.voucherAt(StepPrint));
        QTemporaryDir folder;
        // The name under which print is expected to write its PDF in the given folder: the title,
        // a hyphen and the document's number.
        const QString pdf = folder.filePath(QStringLiteral("销售单-%1.pdf").arg(saved.number));
        const StepOutcome printed = steps.print(
            saved.key, [](QSqlDatabase db, int key) { return RenderStockDocument(db, key, QStringLiteral("销售单")); },
            PrintOutput{folder.path()});
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        QCOMPARE(flags(saved.key), 7);
        QCOMPARE(journalRows(), 0);
        const QString pages = PdfTools::text(pdf);
        // The total is 2 × 200 + 1 × 50.5 = 450.50. The first line is looked up by its goods code
        // and the second by its name, so both columns are covered.
        for (const QString& part : {saved.number, QStringLiteral("S1"), QStringLiteral("雕像2"), QStringLiteral("450.50")})
            QVERIFY2(pages.contains(part), qPrintable(part + QStringLiteral(" in ") + pages));
    }

    // At parameter 46 = 4 a line prints its quantity, price and amount as the
    // document holds them, the amount the stored one (not the printed
    // quantity times the printed price), and the totals likewise.
    void printsFiguresWithTheirPlaces()
    {
        run(QStringLiteral("update Sysbase set ValueInt = 4 where SysID = 46"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        // init does not reset this parameter. The guard puts it back and logs in again even when a
        // check ends the test early, so later tests print with two places again.
        const auto restore = qScopeGuard([this] {
            run(QStringLiteral("update Sysbase set ValueInt = 2 where SysID = 46"));
            session->loginAs(QStringLiteral("ADMIN"));
        });
        QTemporaryDir folder;
        SalesSteps steps(db(), settings());
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("2.0049"), QStringLiteral("12.3456")),
                                                       line(2, QStringLiteral("0.125"), QStringLiteral("0.005"))}));
        QVERIFY2(saved.done(), qPrintable(saved.message));
        const StepOutcome printed = steps.print(
            saved.key, [](QSqlDatabase db, int key) { return RenderStockDocument(db, key, QStringLiteral("销售单")); },
            PrintOutput{folder.path()});
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        // Split into single texts so that the searches below compare whole entries: "24.75" must
        // not be found inside "24.7517". The amount 0.125 is expected as it stands, while the
        // price 0.005 is filled up to 0.0050.
        const QStringList texts = printed.pages.pages.front().text().split(u'\n');
        // line 1: 2.0049 × 12.3456 = 24.7517; line 2: 0.125 × 0.005 = 0.0006;
        // 合计数量 2.1299, 合计金额 24.7523
        for (const char* figure : {"2.0049", "12.3456", "24.7517", "0.125", "0.0050", "0.0006", "2.1299", "24.7523"})
            QVERIFY2(texts.contains(QString::fromLatin1(figure)), qPrintable(QString::fromLatin1(figure) + u'\n' + texts.join(u'|')));
        // The same figures rounded to two places; none of them may appear as a text of its own.
        for (const char* rounded : {"12.35", "24.75", "0.13", "0.01"})
            QVERIFY2(!texts.contains(QString::fromLatin1(rounded)), rounded);
    }

    // A receipt its write refuses (a balance part without a customer)
    // refuses the step with its message: nothing of either stays.
    void refusedReceiptRefusesTheStep()
    {
        SalesSteps steps(db(), settings(0, 0, 0, 1));
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("1"))}, {}, QStringLiteral("XD1")));
        QVERIFY(saved.done());
        MoneyVoucherInput in = receipt(saved.key, QStringLiteral("200"));
        // 150 in cash and 50 from the balance add up to the 200 due, so the sums are in order and
        // what is left to refuse is the balance part, for which no customer code is set.
        in.accounts[0].amountText = QStringLiteral("150");
        in.balanceText = QStringLiteral("50");
        const StepOutcome printed = steps.print(saved.key, {}, {}, in);
        QCOMPARE(printed.status, StepOutcome::Refused);
        QCOMPARE(printed.message, MoneyVoucherBalanceShort);
        // Still only saved: the print flag has been undone along with the posting, the shipping
        // and the receipt.
        QCOMPARE(flags(saved.key), 1);
        QCOMPARE(postings(), 0);
        QCOMPARE(shipped(), QStringLiteral("0"));
        QCOMPARE(journalRows(), 0);
    }

    // A failure anywhere in a step rolls all of it back with its message:
    // flags, posting, shipped quantities and the receipt's rows.
    void failureRollsTheStepBack_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("save") << "save" << "数据保存出错！";
        QTest::newRow("print") << "print" << "打印出错！";
        QTest::newRow("approval") << "approve" << "审核出错！";
    }
    void failureRollsTheStepBack()
    {
        QFETCH(QString, step);
        // The settings push all the work into the step that is to fail. For "print" the print also
        // approves, so posting and shipping fall into it; for the other two they wait for the
        // approval. That is why the zero checks at the end also hold for "approve", where a print
        // has already succeeded.
        SalesSteps steps(db(), settings(step == QLatin1String("print") ? 0 : 1, 1, step == QLatin1String("print") ? 0 : 1, 2));
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("2"))}, {}, QStringLiteral("XD1")));
        QVERIFY(saved.done());
        if (step == QLatin1String("approve"))
            QVERIFY(steps.print(saved.key, {}).done());
        // 1 for the save and print rows, 3 for the approval row, which has been printed before.
        const int before = flags(saved.key);
        // the last write of each step fails: the lines at a save, the
        // receipt's journal row at print and approval
        run(QStringLiteral("create or replace function fail_step() returns trigger language plpgsql as "
                           "$$ begin raise exception 'forced'; end $$"));
        const QString table = step == QLatin1String("save") ? QStringLiteral("StoreGoodsInOutDetail")
                                                            : QStringLiteral("FinSyInfo");
        // Raises an error inside PostgreSQL at the first insert into the chosen table, after the
        // step's earlier writes have been made.
        run(QStringLiteral("create trigger fail_step before insert on %1 for each row execute function fail_step()").arg(table));
        StepOutcome failed;
        if (step == QLatin1String("save")) {
            // Saves the existing document again with 3 pieces instead of 2, so the check of the
            // stored amount at the end shows whether the old line came back.
            StockDocument doc = document({line(1, QStringLiteral("3"))}, {}, QStringLiteral("XD1"));
            doc.key = saved.key;
            failed = steps.save(doc);
        } else {
            const std::optional<MoneyVoucherInput> in = receipt(saved.key, QStringLiteral("400"));
            failed = step == QLatin1String("print") ? steps.print(saved.key, {}, {}, in) : steps.approve(saved.key, in);
        }
        // Dropped before the checks, since a failed check returns at once and would leave the
        // trigger in place for the tests that follow.
        run(QStringLiteral("drop trigger fail_step on %1").arg(table));
        QCOMPARE(failed.status, StepOutcome::Failed);
        QTEST(failed.message, "message");
        QCOMPARE(flags(saved.key), before);
        QCOMPARE(postings(), 0);
        QCOMPARE(shipped(), QStringLiteral("0"));
        QCOMPARE(journalRows(), 0);
        // Still the first save's 2 pieces: neither the 3 of the failed save nor an empty document
        // whose old line was already gone.
        QCOMPARE(text(QStringLiteral("select sum(Amount)::text from StoreGoodsInOutDetail where InOutRecnum = ?"), {saved.key}),
                 QStringLiteral("2.0000"));
    }

    // The delete: an approved document refused; the ledger's and journal's
    // rows reversed one copy each with every part negated; the order's
    // shipped quantities lowered only when this document's shipping ran.
    void remove_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<QString>("message");
        QTest::newRow("approved") << "approved" << 0 << "该单已经审核不能删除!";
        QTest::newRow("two receipts") << "printed" << 2 << "";
        QTest::newRow("none") << "saved" << 0 << "";
    }
    void remove()
    {
        QFETCH(QString, state);
        QFETCH(int, receipts);
        SalesSteps steps(db(), settings());
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("2"))}));
        QVERIFY(saved.done());
        if (state != QLatin1String("saved"))
            QVERIFY(steps.print(saved.key, {}).done());
        if (state == QLatin1String("approved"))
            QVERIFY(steps.approve(saved.key).done());
        // Each receipt consists of a journal row and a ledger row, both bearing the sale's number.
        // Its parts 60 + 20 + 0 + 10 + 10 make up the 100, so a part left out of the reversal
        // would be seen.
        for (int r = 1; r <= receipts; ++r) {
            run(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, ClientID, SumMoneys, CashID, "
                               "CashMoney, BankMoney, HYMoney, DJQMoney, OnthMoney) "
                               "values (?, 0, 12, ?, 1, 100, ?, 60, 20, 0, 10, 10)"),
                {QStringLiteral("SK%1").arg(r), saved.number, cash});
            run(QStringLiteral("insert into ClientYewu (DanCode, ClientID, SkMoney, DataType) values (?, 1, 100, '销售收款')"),
                {saved.number});
        }
        // Counted before the delete adds its copies: the print's posting and one row per receipt,
        // so 3 for "two receipts" and 0 for a sale that was only saved.
        const int ledgerRows = count(QStringLiteral("select count(*) from ClientYewu where DanCode = ?"), {saved.number});
        const StepOutcome out = steps.remove(saved.key);
        QTEST(out.message, "message");
        if (!out.message.isEmpty()) {
            QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}), 1);
            return;
        }
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?"), {saved.key}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where DanJucode like '%HC'")), receipts);
        // A reversal copy carries the original's number with HC added. Comparing each part finds a
        // copy that negates the total but not its tenders.
        QCOMPARE(count(QStringLiteral("select count(*) from FinSyInfo where DanJucode like '%HC' and SumMoneys = -100 "
                                      "and CashMoney = -60 and BankMoney = -20 and HYMoney = 0 and DJQMoney = -10 "
                                      "and OnthMoney = -10 and CarCode = ?"),
                       {saved.number}),
                 receipts);
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where DanCode = ?"), {saved.number + "HC"}),
                 ledgerRows);
        // each row and its copy cancel out
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where DanCode in (?, ?) having "
                                      "coalesce(sum(YwMoney), 0) <> 0 or coalesce(sum(SkMoney), 0) <> 0"),
                       {saved.number, saved.number + "HC"}),
                 0);
    }

    // Shipped quantities come back only when this document shipped them:
    // printed while parameter 31 is 0; never for one not printed.
    void removeLowersShippedOnlyAfterShipping_data()
    {
        QTest::addColumn<int>("p31");
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // "0.0000" afterwards means that the quantity was lowered again; "0" in the other rows
        // means that no order line was ever touched. Lowering without having shipped would give
        // "-2.0000".
        QTest::newRow("printed, 31 = 0") << 0 << true << "2.0000" << "0.0000";
        QTest::newRow("not printed, 31 = 0") << 0 << false << "0" << "0";
        QTest::newRow("printed, 31 = 1") << 1 << true << "0" << "0";
    }
    void removeLowersShippedOnlyAfterShipping()
    {
        QFETCH(int, p31);
        QFETCH(bool, print);
        SalesSteps steps(db(), settings(1, 0, p31));
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("2"))}, {}, QStringLiteral("XD1")));
        QVERIFY(saved.done());
        if (print)
            QVERIFY(steps.print(saved.key, {}).done());
        QTEST(shipped(), "before");
        QVERIFY(steps.remove(saved.key).done());
        QTEST(shipped(), "after");
    }

    // A receipt paid from the member's stored value and with a voucher: the
    // delete gives the balance back (one ledger row each) and frees the
    // voucher, in the same transaction.  Its receipts are those of the sale's
    // voucher kind naming it by key, or (earlier versions) by number alone; a
    // free entry quoting its number keeps its tenders.
    void removeGivesMemberTendersBack()
    {
        // init leaves coupons and members alone, so this test clears the coupons first and removes
        // its members at the end.
        run(QStringLiteral("delete from CashCouponInfo"));
        run(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys) values ('HY1', '会员', 10)"));
        SalesSteps steps(db(), settings());
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("1"))}));
        QVERIFY(saved.done());
        // SK9 names the sale by number alone, SK8 also by key, and both are of kind 12. QT9 quotes
        // the same number but is of another kind and has -1 as its key, so the delete must leave
        // it alone.
        run(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, ClientID, "
                           "SumMoneys, HYMoney, DJQCodeList, DJQMoney) values "
                           "('SK9', 0, 12, null, ?, 'HY1', 1, 150, 50, 'A01', 100), "
                           "('SK8', 0, 12, ?, ?, 'HY1', 1, 20, 20, null, null), "
                           "('QT9', 0, 100, -1, ?, 'HY1', 1, 130, 30, 'A02', 100)"),
            {saved.number, saved.key, saved.number, saved.number});
        run(QStringLiteral("insert into CashCouponInfo (DjCode, Moneys, DjFlag, SyDanCode, BeginDate, EndDate) "
                           "values ('A01', 100, 1, 'SK9', '2026-01-01', '2099-01-01'), "
                           "('A02', 100, 1, 'QT9', '2026-01-01', '2099-01-01')"));
        // The highest key so far, so that the check below reads only the ledger rows the delete
        // itself adds.
        const int last = count(QStringLiteral("select coalesce(max(XFRecnum), 0) from CustomInfo_Xf"));
        QVERIFY(steps.remove(saved.key).done());
        // 10 to begin with, plus 50 from SK9 and 20 from SK8, makes 80; the 30 of QT9 is not given
        // back.
        QCOMPARE(text(QStringLiteral("select DanMoneys::text from CustomInfo where CustomCode = 'HY1'")),
                 QStringLiteral("80.0000"));
        QCOMPARE(text(QStringLiteral("select string_agg(Notes || '|' || CzMoneys::text, ',' order by CzMoneys) "
                                     "from CustomInfo_Xf where XFRecnum > ?"),
                      {last}),
                 QStringLiteral("冲回抵扣余额|20.0000,冲回抵扣余额|50.0000"));
        // A01, used by SK9, is free again with its receipt number cleared; A02 still belongs to
        // QT9.
        QCOMPARE(text(QStringLiteral("select string_agg(DjCode || ':' || DjFlag || ':' || coalesce(SyDanCode, '-'), ',' "
                                     "order by DjCode) from CashCouponInfo")),
                 QStringLiteral("A01:0:-,A02:1:QT9"));
        QCOMPARE(text(QStringLiteral("select string_agg(DanJucode || ':' || SumMoneys::text, ',' order by DanJucode) "
                                     "from FinSyInfo where DanJucode like '%HC'")),
                 QStringLiteral("SK8HC:-20.0000,SK9HC:-150.0000"));
        run(QStringLiteral("delete from CustomInfo_Xf"));
        run(QStringLiteral("delete from CustomInfo"));
    }

    // The card money of a receipt goes back to the member who paid it,
    // whatever his code is by the delete and whether he is disabled (he
    // stays so); a customer given his old code meanwhile gets nothing.
    void removeGivesCardMoneyBackToThePayer_data()
    {
        // Statements run between the payment and the delete, to change what the payer's code leads
        // to.
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<int>("flagsAfter");
        QTest::newRow("renamed, his code given to another") << QStringList{
            QStringLiteral("update CustomInfo set CustomCode = 'M9' where CustomCode = 'M1'"),
            QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys) values ('M1', '新客户', 0)")}
                                                             << 0;
        QTest::newRow("renamed") << QStringList{QStringLiteral("update CustomInfo set CustomCode = 'M9' "
                                                               "where CustomCode = 'M1'")}
                                 << 0;
        QTest::newRow("disabled") << QStringList{QStringLiteral("update CustomInfo set CustomFlag = CustomFlag | 1 "
                                                                "where CustomCode = 'M1'")}
                                  << 1;
    }
    void removeGivesCardMoneyBackToThePayer()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(int, flagsAfter);
        run(QStringLiteral("delete from CustomInfo_Xf"));
        run(QStringLiteral("delete from CustomInfo"));
        run(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys) values ('M1', '会员', 100)"));
        // The member's own key, read before any renaming; the checks at the end follow it because
        // the code may by then belong to somebody else.
        const int payer = count(QStringLiteral("select CustomID from CustomInfo where CustomCode = 'M1'"));
        SalesSteps steps(db(), settings());
        StockDocument doc = document({line(1, QStringLiteral("1"), QStringLiteral("100"))});
        doc.extra.insert(QStringLiteral("CustomCode"), QStringLiteral("M1"));
        const StepOutcome saved = steps.save(doc);
        QVERIFY(saved.done());
        // 100 is due: 50 in cash and 50 from a balance shown as 100, which is what the member was
        // given above.
        MoneyVoucherInput in = receipt(saved.key, QStringLiteral("100"));
        in.customCode = QStringLiteral("M1");
        in.accounts[0].amountText = QStringLiteral("50");
        in.shownBalanceText = QStringLiteral("100");
        in.balanceText = QStringLiteral("50");
        MoneyVoucherResult paid;
        // The receipt is written directly, without printing the sale. The function returns whether
        // it was saved and passes its error on, so an unsaved receipt is not committed.
        RunInTransaction(db(), [&](QSqlError& failure) {
            paid = TFrmShoukuanSell::write(db(), in);
            failure = paid.error;
            return paid.saved();
        });
        QVERIFY2(paid.saved(), qPrintable(paid.message + paid.error.text()));
        for (const QString& sql : meanwhile)
            run(sql);
        const StepOutcome removed = steps.remove(saved.key);
        QVERIFY2(removed.done(), qPrintable(removed.message + removed.error.text()));
        // 100 less the 50 paid plus the 50 given back is 100 again, and a disabled member keeps
        // his flag.
        QCOMPARE(text(QStringLiteral("select DanMoneys::text || '|' || CustomFlag from CustomInfo where CustomID = ?"),
                      {payer}),
                 QStringLiteral("100.0000|%1").arg(flagsAfter));
        // Neither a ledger row nor a balance may turn up with any other member, the new owner of
        // the old code included.
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo_Xf where CustomID <> ?"), {payer}), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from CustomInfo where CustomID <> ? and coalesce(DanMoneys, 0) <> 0"),
                       {payer}),
                 0);
        run(QStringLiteral("delete from FinSyInfo"));
    }

    // A receipt of an earlier version names its member by code alone: when
    // no member has that code, the delete is refused naming the document and
    // the code, nothing written.
    void removeRefusesCardMoneyWithoutItsMember()
    {
        SalesSteps steps(db(), settings());
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("1"))}));
        QVERIFY(saved.done());
        // The balance part of 30 names its member by the code M7 only, and no such member is ever
        // created in these tests.
        run(QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, ClientID, "
                           "SumMoneys, HYMoney) values ('SK7', 0, 12, ?, ?, 'M7', 1, 30, 30)"),
            {saved.key, saved.number});
        const StepOutcome removed = steps.remove(saved.key);
        QCOMPARE(removed.status, StepOutcome::Refused);
        QCOMPARE(removed.message, QStringLiteral("单据%1的冲抵余额找不到付款的会员（客户编号M7），无法退回！").arg(saved.number));
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}), 1);
        // Only the receipt itself is left; a copy with HC would make it two.
        QCOMPARE(journalRows(), 1);
    }

    // Receipts written before the payer's key was kept get it from the
    // member's own transaction rows where they tell who paid: one member's
    // 抵扣余额 of the amount at the receipt's time (its reversal copy with
    // it); none, or two members alike, leave the code the only reading.
    void upgradeFindsThePayersOfEarlierReceipts()
    {
        // A database of its own, apart from the session's: the old rows go in first and the
        // upgrade then runs over them.
        OlderDatabase older(QStringLiteral("card_payers"), QStringLiteral("accounts/0023_card_payer.sql"));
        QVERIFY2(older.isValid(), qPrintable(older.error()));
        for (const QString& sql : {
                 // The identity column normally assigns its own values; overriding it fixes the
                 // keys that the expected result names. Member 1 has since moved to code M9 and
                 // member 2 now holds M1, so reading SK1 by its code would pick the wrong one.
                 QStringLiteral("insert into CustomInfo (CustomID, CustomCode, CustomName) overriding system value "
                                "values (1, 'M9', '甲'), (2, 'M1', '乙'), (3, 'M3', '丙'), (4, 'M4', '丁')"),
                 QStringLiteral("insert into CustomInfo_Xf (XFtype, XFDate, CustomID, CzMoneys, Notes) values "
                                "(1, '2026-03-01 10:00:00.123456', 1, -50, '抵扣余额'), "
                                "(1, '2026-03-01 11:00', 3, -20, '抵扣余额'), (1, '2026-03-01 11:00', 4, -20, '抵扣余额'), "
                                "(1, '2026-03-01 12:00', 2, -10, '充值')"),
                 QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, CarCode, CustomCode, InputDate, "
                                "SumMoneys, HYMoney) values "
                                "('SK1', 0, 12, 'XS1', 'M1', '2026-03-01 10:00:00.123456', 50, 50), "
                                "('SK1HC', 0, 12, 'XS1', 'M1', '2026-03-02 09:00', -50, -50), "
                                "('SK2', 0, 12, 'XS2', 'M3', '2026-03-01 11:00', 20, 20), "
                                "('SK3', 0, 12, 'XS3', 'M1', '2026-03-01 12:00', 10, 10)")}) {
            QString error;
            QVERIFY2(older.exec(sql, &error), qPrintable(error));
        }
        QString error;
        QVERIFY2(older.upgrade(&error), qPrintable(error));
        // SK1 finds member 1 by time and amount, and SK1HC follows it despite its later date. SK2
        // fits members 3 and 4 alike, and for SK3 the row of that time and amount is not a 抵扣余额,
        // so both stay empty.
        QCOMPARE(older.text(QStringLiteral("select string_agg(DanJucode || ':' || coalesce(HYCustomID::text, '-'), ',' "
                                           "order by DanJucode) from FinSyInfo")),
                 QStringLiteral("SK1:1,SK1HC:1,SK2:-,SK3:-"));
    }

    // A failure anywhere in the delete rolls it all back and says so.
    void removeFailureRollsBack()
    {
        SalesSteps steps(db(), settings());
        const StepOutcome saved = steps.save(document({line(1, QStringLiteral("1"))}));
        QVERIFY(saved.done());
        // Gives the delete a ledger row to reverse, so that there is a copy whose rollback can be
        // checked.
        run(QStringLiteral("insert into ClientYewu (DanCode, ClientID, SkMoney, DataType) values (?, 1, 50, '销售收款')"),
            {saved.number});
        run(QStringLiteral("create function fail_remove() returns trigger language plpgsql as "
                           "$$ begin raise exception 'no'; end $$"));
        // Fires when the document's own row is deleted, so it breaks the delete at that point
        // whatever has been written before.
        run(QStringLiteral("create trigger fail_remove before delete on StoreGoodsInOut for each row "
                           "execute function fail_remove()"));
        const StepOutcome out = steps.remove(saved.key);
        // Must go before anything can end the test: init deletes from this same table, and with
        // the trigger in place each later test would fail. The function goes second, since
        // PostgreSQL refuses to drop one that a trigger still uses.
        run(QStringLiteral("drop trigger fail_remove on StoreGoodsInOut"));
        run(QStringLiteral("drop function fail_remove()"));
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(out.message, QStringLiteral("删除出错！"));
        // No reversal copy may survive, and the document must still be there for another attempt.
        QCOMPARE(count(QStringLiteral("select count(*) from ClientYewu where DanCode like '%HC'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}), 1);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the code moc generates for it is included after
// the class, at the very end.
VELMORA_TEST_MAIN(TestSalesSteps)
#include "tst_sales_steps.moc"
