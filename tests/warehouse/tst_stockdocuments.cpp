/*
 * Drives the stock document service through save, print, approve and remove against a real
 * database, then checks both the returned outcome and the rows left behind. One session lives for
 * the whole run. Its stores, goods and client stay, while documents, balances and postings are
 * emptied before each test and each data row. Most tests first bring stock in with an approved
 * receipt, then run an issue, return, transfer or price adjustment on top of it. The concurrent
 * tests give each thread its own connection and release the threads together or let them loop,
 * then compare totals once all have ended.
 */
#include "core/DocumentPrint.h"
#include "core/FollowOn.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTemplate.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "purchasing/PurchaseKinds.h"
#include "sales/SalesKinds.h"
#include "warehouse/StockDocumentPrint.h"
#include "warehouse/StockDocumentService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

// The steps of the stock documents through the service, against the real
// database: stock tests, figures, marks, postings and deletes.
class TestStockDocuments : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and released in cleanupTestCase(). db(), value() and exec() all go
    // through it, so none of them may be called outside that span.
    std::unique_ptr<TestSession> session;
    // ClientID of the one client row, read back from the insert in initTestCase(). init() leaves
    // ClientInfo alone, so the value holds for every test.
    int partner = 0;

    QSqlDatabase db() { return session->dm().db(); }

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }

    bool exec(const QString& sql, const QVariantList& values = {}) { return session->exec(sql, values); }

    // The defaults keep approval a step of its own: print() marks the document and approve() must
    // follow. With p27 = 0 print() approves as well, which receive() relies on.
    static StockDocSettings settings(int p27 = 1, int p28 = 0, int p30 = 0)
    {
        StockDocSettings s;
        s.operatorId = QStringLiteral("ADMIN");
        s.approveSeparately = p27;
        s.postOnApproval = p28;
        s.allowNegativeStock = p30;
        return s;
    }

    // Builds an unsaved document with one line. The key is left unset, so save() stores a new
    // document; a test that wants to change a stored one sets the key itself. The goods state is
    // the one dq() and kd() ask for, so a line with another state would not show in those figures.
    static StockDocument document(int goods, double amount, double price = 0, int store = 1)
    {
        StockDocument d;
        d.storeId = store;
        d.sellMan = QStringLiteral("P01");
        DocumentLine l;
        l.goodsCode = goods;
        l.goodsState = QStringLiteral("成品");
        l.amount = Decimal4::fromDouble(amount);
        l.salePrice = Decimal4::fromDouble(price);
        d.lines << l;
        return d;
    }

    // An approved receipt of `amount` at `price`.
    void receive(int goods, double amount, double price = 10, int store = 1)
    {
        // Approval on printing is switched on, so save and print are enough to bring the goods
        // into stock.
        StockDocumentService receipts(db(), sdOtherReceipt, settings(0));
        const StepOutcome saved = receipts.save(document(goods, amount, price, store));
        // A failed check returns from this helper only. The calling test is marked failed but goes
        // on with its next statement.
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        const StepOutcome printed = receipts.print(saved.key, {});
        QVERIFY2(printed.done() && printed.approved, qPrintable(printed.message + printed.error.text()));
    }

    // Stock on hand, moved by approval: a saved or printed issue leaves it as it was.
    double dq(int goods, int store = 1)
    {
        return value(QStringLiteral("select fn_StoreNumber_DQ(?, ?, '成品')"), {store, goods}).toDouble();
    }
    // Quantity held by open issues. Saving an issue raises it, while approving or removing the
    // issue takes it back, so what a new issue may still use is dq() less kd().
    double kd(int goods, int store = 1)
    {
        return value(QStringLiteral("select fn_StoreNumber_KD(?, ?, '成品', 0)"), {store, goods}).toDouble();
    }
    // The stored bits, to be tested against dsPrinted and dsChecked. The raw queries in this class
    // use 2 for printed and 4 for approved.
    int flags(int key) { return value(QStringLiteral("select InOutFlags from StoreGoodsInOut where InOutRecnum = ?"), {key}).toInt(); }

    // Balance rows that a rebuild from the documents would change.
    int rebuildDifferences()
    {
        // The snapshot is a temporary table, visible only to the connection that made it, so the
        // copy, the rebuild and the comparison must share one connection. A failure gives -1,
        // which cannot pass for "no differences".
        QSqlQuery q(db());
        if (!q.exec(QStringLiteral("create temp table kept as select * from StoreGoodsShu"))
            || !q.exec(QStringLiteral("select rebuild_storegoodsshu()")))
            return -1;
        // The full join keeps rows that exist on one side only, and coalesce reads the absent side
        // as zero. A zero balance that the rebuild leaves out is therefore no difference, but a
        // lost balance of 3 is.
        const int differences =
            value(QStringLiteral("select count(*) from kept k full join StoreGoodsShu s using (StoreID, GoodsCode, "
                                 "GoodsState) where coalesce(k.CurrNumber, 0) <> coalesce(s.CurrNumber, 0) "
                                 "or coalesce(k.KDNumber, 0) <> coalesce(s.KDNumber, 0)"))
                .toInt();
        // Without the drop, a second call on this connection would fail to create the table.
        // StoreGoodsShu itself stays in its rebuilt form.
        q.exec(QStringLiteral("drop table kept"));
        return differences;
    }

private slots:
    // Lays down the rows that every test shares and init() does not clear.
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // The session object exists even when its database could not be set up, so this is checked
        // before the first statement.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Store 1 is the default of the helpers; store 2 is the receiving side of the transfer.
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        // Goods 1 to 9 get codes and names built from their number, such as S1 and 雕像1. The
        // refusal messages expected below quote exactly these texts.
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) "
                                    "select g, 'S' || g, '雕像' || g from generate_series(1, 9) g")));
        partner = value(QStringLiteral("insert into ClientInfo (ClientCode, ClientName, LeixingFlag, TypeID) "
                                       "values ('K1', '客户一', 1, 0) returning ClientID"))
                      .toInt();
        QVERIFY(partner > 0);
    }

    // Qt Test runs this before each test function and before each data row, so counts over whole
    // tables can be compared with fixed numbers.
    void init()
    {
        // Later tests count StoreGoodsInOutDetail as well, so they depend on the lines going away
        // together with their headers.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsShu")));
        QVERIFY(exec(QStringLiteral("delete from ClientYewu")));
        QVERIFY(exec(QStringLiteral("delete from FinSyInfo")));
        // stockTests() changes this flag on goods 1; left in place, it would let later tests save
        // issues without stock.
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = 0")));
    }

    void cleanupTestCase() { session.reset(); }

    // There are two separate gates. GoodsFlag = 2 lets a save go below zero, and parameter 30 = 1
    // lets the approval do so; values 0 and 2 of the parameter both refuse it. A row with a save
    // refusal never reaches approval, so its last column stays empty.
    void stockTests_data()
    {
        QTest::addColumn<int>("goodsFlag");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("p30");
        QTest::addColumn<QString>("saveRefusal");
        QTest::addColumn<QString>("approvalRefusal");
        const QString saveShort = QStringLiteral("商品编号/名称:S1/雕像1是负库不允许保存！");
        const QString approvalShort = QStringLiteral("商品编号/名称:S1/雕像1是负库不允许审核！");
        QTest::newRow("enough") << 0 << 5.0 << 5.0 << 0 << QString() << QString();
        // One unit in the fourth decimal place, the smallest amount a quantity can be short by.
        QTest::newRow("0.0001 short") << 0 << 5.0 << 5.0001 << 0 << saveShort << QString();
        QTest::newRow("negative allowed, no stock") << 2 << 0.0 << 1.0 << 0 << QString() << approvalShort;
        QTest::newRow("negative allowed, parameter 30 = 1") << 2 << 0.0 << 1.0 << 1 << QString() << QString();
        QTest::newRow("negative allowed, parameter 30 = 2") << 2 << 0.0 << 1.0 << 2 << QString() << approvalShort;
        // Goods without the flag are stopped at the save whatever the parameter says.
        QTest::newRow("parameter 30 = 1 does not spare the save") << 0 << 0.0 << 1.0 << 1 << saveShort << QString();
    }

    // Runs one issue as far as its row allows: a refused save ends the test, otherwise the issue
    // is printed and then approved or refused.
    void stockTests()
    {
        QFETCH(int, goodsFlag);
        QFETCH(double, stock);
        QFETCH(double, amount);
        QFETCH(int, p30);
        QFETCH(QString, saveRefusal);
        QFETCH(QString, approvalRefusal);
        QVERIFY(exec(QStringLiteral("update GoodsInfoList set GoodsFlag = ? where GoodsCode = 1"), {goodsFlag}));
        // Rows with zero stock get no receipt, so the issue meets goods that have no balance row
        // at all.
        if (stock > 0)
            receive(1, stock);
        // Approval is kept apart from printing so that the two stock tests can be observed one
        // after the other.
        StockDocumentService issues(db(), sdOtherIssue, settings(1, 0, p30));
        const StepOutcome saved = issues.save(document(1, amount));
        if (!saveRefusal.isEmpty()) {
            QCOMPARE(saved.status, StepOutcome::Refused);
            QCOMPARE(saved.message, saveRefusal);
            // Type 1 is the issue. The receipt from receive() is type 0 and may well be there.
            QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 1")).toInt(), 0);
            return;
        }
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        // approve() refuses a document that has not been printed, so this step cannot be left out.
        QVERIFY(issues.print(saved.key, {}).done());
        const StepOutcome approved = issues.approve(saved.key);
        if (approvalRefusal.isEmpty()) {
            QVERIFY2(approved.done(), qPrintable(approved.message + approved.error.text()));
            // With no stock and an amount of 1, the allowed approval takes the figure to -1.
            QCOMPARE(dq(1), stock - amount);
        } else {
            QCOMPARE(approved.status, StepOutcome::Refused);
            QCOMPARE(approved.message, approvalRefusal);
            // A refused approval must leave the document printed but not approved.
            QCOMPARE(flags(saved.key) & dsChecked, 0);
        }
    }

    // The figures a receipt and an open issue leave, and a re-save that uses
    // exactly the stock still free.
    void figures()
    {
        // Goods 1 start at 5 on hand, both through the function and in the balance row itself.
        receive(1, 5);
        QCOMPARE(dq(1), 5.0);
        QCOMPARE(value(QStringLiteral("select CurrNumber from StoreGoodsShu where StoreID = 1 and GoodsCode = 1")).toDouble(), 5.0);
        StockDocumentService issues(db(), sdOtherIssue, settings());
        // This other issue stays open and holds 3, which leaves 2 free for the one under test.
        QVERIFY(issues.save(document(1, 3)).done());
        StockDocument issue = document(1, 2);
        const StepOutcome saved = issues.save(issue);
        QVERIFY(saved.done());
        // 3 + 2 are held, so nothing is free any more, while the stock on hand has not moved.
        QCOMPARE(kd(1), 5.0);
        QCOMPARE(dq(1), 5.0);
        QVERIFY(!saved.number.isEmpty());
        // With the key set, save() updates the stored document instead of adding another.
        issue.key = saved.key;
        issue.note = QStringLiteral("再存");
        // The document's own 2 must not count against it: 5 on hand less the 3 of the other issue
        // leaves exactly 2. Counted twice, this unchanged amount would be refused.
        const StepOutcome again = issues.save(issue);
        QVERIFY2(again.done(), qPrintable(again.message + again.error.text()));
        QCOMPARE(again.number, saved.number);
        QCOMPARE(kd(1), 5.0);
        // A re-save replaces the lines; were they appended, there would be two.
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?"), {saved.key}).toInt(), 1);
        // 0.0001 more than the 2 that are free. Parsing from text keeps the figure exact.
        issue.lines[0].amount = *Decimal4::parse(QStringLiteral("2.0001"));
        QCOMPARE(issues.save(issue).status, StepOutcome::Refused);
    }

    // The lines go in one statement: each keeps its place, state, figures and
    // note, whatever characters the note holds.
    void linesKeepOrderAndText()
    {
        StockDocumentService receipts(db(), sdOtherReceipt, settings());
        StockDocument doc = document(3, 1, 2.5);
        // Each text holds something that an array or row literal treats as syntax: quotes,
        // backslashes, braces, commas, brackets, the bare word NULL and a line break. The last one
        // is a null string.
        const QStringList notes{QStringLiteral("引号\"和\\反斜杠"), QStringLiteral("{逗号,括号}"),
                                QStringLiteral("NULL"), QStringLiteral("两行\n说明"), QString()};
        // Starts at 1 because document() already supplied the first line. The added lines are
        // goods 5 to 8 with amounts 2 to 5, so a swapped line shows up in the code as well as in
        // the amount.
        for (int i = 1; i < notes.size(); ++i)
            doc.lines << document(4 + i, 1 + i, 10).lines.first();
        // One line in the middle differs in state, so a state copied from a neighbouring line
        // would be noticed.
        doc.lines[2].goodsState = QStringLiteral("半成品");
        for (int i = 0; i < notes.size(); ++i)
            doc.lines[i].notes = notes[i];
        const StepOutcome saved = receipts.save(doc);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select GoodsCode, GoodsState, Amount, SalePrice, Notes from "
                                      "StoreGoodsInOutDetail where InOutRecnum = %1 order by MXRecNum")
                           .arg(saved.key)));
        for (int i = 0; i < notes.size(); ++i) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), doc.lines[i].goodsCode);
            QCOMPARE(q.value(1).toString(), i == 2 ? QStringLiteral("半成品") : QStringLiteral("成品"));
            // Both sides pass through Decimal4, so they are compared in the same written form and
            // not as doubles.
            QCOMPARE(Decimal4::parse(q.value(2).toString())->toString(), doc.lines[i].amount.toString());
            QCOMPARE(Decimal4::parse(q.value(3).toString())->toString(), doc.lines[i].salePrice.toString());
            // QString treats null and empty as equal, so for the last line this accepts either in
            // the column.
            QCOMPARE(q.value(4).toString(), notes[i]);
        }
        QVERIFY(!q.next());
    }

    // Checks the average price that receipts build up and the cost that issue lines take from it.
    void movingAverageAndCost()
    {
        receive(1, 2, 10);
        // 2 pieces at 10 and 1 at 20 make 40 for 3 pieces, which is 13.3333 at four places.
        receive(1, 1, 20);
        QCOMPARE(value(QStringLiteral("select AvePrice from StoreGoodsShu where StoreID = 1 and GoodsCode = 1")).toString(),
                 QStringLiteral("13.3333"));
        StockDocumentService issues(db(), sdOtherIssue, settings());
        StockDocument issue = document(1, 1, 30);
        // The same goods twice at different sale prices: both lines must carry the average as
        // their cost, whatever they sell for.
        issue.lines << issue.lines[0];
        issue.lines[1].salePrice = *Decimal4::parse(QStringLiteral("0.5"));
        const StepOutcome saved = issues.save(issue);
        QVERIFY(saved.done());
        QCOMPARE(value(QStringLiteral("select string_agg(CBPrice::text, ',' order by MXRecNum) from StoreGoodsInOutDetail "
                                      "where InOutRecnum = ?"),
                       {saved.key})
                     .toString(),
                 QStringLiteral("13.3333,13.3333"));
        // 1 × 30 + 1 × 0.5 = 30.5000, so the total comes from the sale prices and not from the
        // cost.
        QCOMPARE(value(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}).toString(),
                 QStringLiteral("30.5000"));
        // a receipt's lines carry no cost
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail b join StoreGoodsInOut a "
                                      "using (InOutRecnum) where a.InOutType = 0 and b.CBPrice is not null"))
                     .toInt(),
                 0);
    }

    // Approval outranks printing: once there is a check date the text says approved, whether or
    // not a print date exists.
    void stateText_data()
    {
        QTest::addColumn<QVariant>("checkDate");
        QTest::addColumn<QVariant>("printDate");
        QTest::addColumn<QString>("text");
        const QVariant now = QDateTime::currentDateTime();
        // A null value of type QDateTime, standing for a date column that is null.
        const QVariant none = QVariant(QMetaType(QMetaType::QDateTime));
        QTest::newRow("neither") << none << none << QStringLiteral("单据未打印未审核");
        QTest::newRow("printed") << none << now << QStringLiteral("单据已打印未审核");
        QTest::newRow("approved") << now << now << QStringLiteral("单据已审核");
        QTest::newRow("approved, never printed") << now << none << QStringLiteral("单据已审核");
    }

    // Calls the function with values made in memory; the next test feeds it values read from a
    // query.
    void stateText()
    {
        QFETCH(QVariant, checkDate);
        QFETCH(QVariant, printDate);
        QFETCH(QString, text);
        QCOMPARE(DocumentStateText(checkDate, printDate), text);
    }

    // The bits say approved, the dates say printed: the dates decide.
    void stateTextFromStoredDates()
    {
        // Flags 7 include both the printed bit 2 and the approved bit 4, while CheckDate is left
        // null. After init() this is the only document, so the query below needs no condition.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, PrintDate) "
                                    "values (1, 7, 1, localtimestamp)")));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("select CheckDate, PrintDate from StoreGoodsInOut")) && q.next());
        QCOMPARE(DocumentStateText(q.value(0), q.value(1)), QStringLiteral("单据已打印未审核"));
    }

    // Removing a printed document must keep the client's postings and cancel them with a counter
    // entry, while the document, its lines and its hold on stock go away.
    void removeWritesReversals()
    {
        receive(1, 5);
        // Printing has to post without approving here, because an approved document cannot be
        // removed.
        StockDocumentService issues(db(), sdOtherIssue, settings(1, 0));
        StockDocument issue = document(1, 2, 15);
        issue.clientId = partner;
        const StepOutcome saved = issues.save(issue);
        QVERIFY(saved.done());
        const StepOutcome printed = issues.print(saved.key, {});
        QVERIFY(printed.done() && printed.posted && !printed.approved);
        // a journal row quoting its number: an issue owns no journal rows
        // (no voucher kind of its own), so the row stays without a copy
        QVERIFY(exec(QStringLiteral("insert into FinSyInfo (DanJucode, CarCode, SumMoneys, CashMoney, HYMoney, DJQMoney, "
                                    "SyDate) values ('SK1', ?, 12, 5, 4, 3, localtimestamp)"),
                     {saved.number}));
        const StepOutcome removed = issues.remove(saved.key);
        QVERIFY2(removed.done(), qPrintable(removed.message + removed.error.text()));
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail")).toInt(), 1); // the receipt's
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutRecnum = ?"), {saved.key}).toInt(), 0);
        // Expects two rows, the posting and its reversal, whose amounts cancel to zero, with
        // exactly one carrying the document number followed by HC.
        QCOMPARE(value(QStringLiteral("select count(*) || ':' || sum(YwMoney) || ':' || count(*) filter (where DanCode = ?) "
                                      "from ClientYewu"),
                       {saved.number + QStringLiteral("HC")})
                     .toString(),
                 QStringLiteral("2:0.0000:1"));
        // The journal row must still be alone with its four amounts unchanged, and no SK1HC row
        // with -12 may have been added.
        QCOMPARE(value(QStringLiteral("select count(*) || ':' || sum(SumMoneys) || ':' || sum(CashMoney) || ':' "
                                      "|| sum(HYMoney) || ':' || sum(DJQMoney) || ':' "
                                      "|| count(*) filter (where DanJucode = 'SK1HC' and SumMoneys = -12) "
                                      "from FinSyInfo where CarCode = ?"),
                       {saved.number})
                     .toString(),
                 QStringLiteral("1:12.0000:5.0000:4.0000:3.0000:0"));
        // The 2 pieces the issue held are free again.
        QCOMPARE(kd(1), 0.0);

        // an approved document stays
        const StepOutcome second = issues.save(document(1, 1));
        QVERIFY(issues.print(second.key, {}).done() && issues.approve(second.key).done());
        const StepOutcome refused = issues.remove(second.key);
        QCOMPARE(refused.status, StepOutcome::Refused);
        QCOMPARE(refused.message, QStringLiteral("该单已经审核不能删除!"));
    }

    // Walks one issue through its steps and tries each one at the wrong moment. The refusals have
    // to come from the stored marks, since the object held here never learns of the print.
    void stepsRefuseByStoredState()
    {
        receive(1, 5);
        StockDocumentService issues(db(), sdOtherIssue, settings());
        StockDocument issue = document(1, 1);
        const StepOutcome saved = issues.save(issue);
        // Saved but not printed yet, so approval comes too early.
        QCOMPARE(issues.approve(saved.key).message, QStringLiteral("该单未打印!"));
        // printed meanwhile at another workstation: the form's copy still looks open
        QVERIFY(issues.print(saved.key, {}).done());
        // Only the key is filled in; nothing in the object tells save() that the document has been
        // printed.
        issue.key = saved.key;
        const StepOutcome resave = issues.save(issue);
        QCOMPARE(resave.status, StepOutcome::Refused);
        QCOMPARE(resave.message, QStringLiteral("该单已经打印,不能再做修改操作！"));
        // An ordinary second print is refused, as it would otherwise mark and post the document
        // again.
        QCOMPARE(issues.print(saved.key, {}).message, QStringLiteral("该单已经打印,只能特权打印!"));
        QVERIFY(issues.approve(saved.key).done());
        QCOMPARE(issues.approve(saved.key).message, QStringLiteral("该单已审核，不需再审核!"));
    }

    // 0.00001 is 0.0000 when held to four places, so it has to be refused like a plain zero.
    void badQuantities_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("0") << 0.0;
        QTest::newRow("-1") << -1.0;
        QTest::newRow("below four places") << 0.00001;
    }

    // Stock is brought in first so that a refusal can only come from the quantity.
    void badQuantities()
    {
        QFETCH(double, amount);
        receive(1, 5);
        StockDocumentService issues(db(), sdOtherIssue, settings());
        StockDocument issue = document(1, 1);
        // The bad line comes second, after a good one, so checking the first line alone would not
        // be enough, and the good line must not be stored either.
        issue.lines << document(1, amount).lines;
        const StepOutcome saved = issues.save(issue);
        QCOMPARE(saved.status, StepOutcome::Refused);
        QCOMPARE(saved.message, QStringLiteral("商品数量输入错误！"));
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 1")).toInt(), 0);
    }

    // A return's lines are goods coming back: a line above zero, however the
    // lines were filled, is refused naming the line, and nothing is written
    // (a stored return keeps its lines); zero or below saves.
    void returnLineAboveZero_data()
    {
        // Both kinds of return run once as a new document and once as a stored one, with the
        // goods' code and name filled in for one run of each.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("named");
        QTest::newRow("sales return") << int(sdSalesReturn) << false << false;
        QTest::newRow("sales return stored") << int(sdSalesReturn) << true << true;
        QTest::newRow("purchase return") << int(sdPurchaseReturn) << false << true;
        QTest::newRow("purchase return stored") << int(sdPurchaseReturn) << true << false;
    }
    void returnLineAboveZero()
    {
        QFETCH(int, kind);
        QFETCH(bool, stored);
        QFETCH(bool, named);
        receive(1, 5);
        StockDocumentService returns(db(), TStockDocType(kind), settings());
        StockDocument doc = document(1, -1, 10);
        doc.clientId = partner;
        int key = 0;
        // The stored runs first save a valid return of -1, then use its key so that the bad save
        // is an update.
        if (stored) {
            const StepOutcome first = returns.save(doc);
            QVERIFY2(first.done(), qPrintable(first.message + first.error.text()));
            key = first.key;
            doc.key = key;
        }
        // Joins the amounts of all documents of this kind into one text in line order. Without any
        // lines it is null, which is what the new documents compare before and after.
        const QString lines = QStringLiteral("select string_agg(Amount::text, ' ' order by MXRecNum) "
                                             "from StoreGoodsInOutDetail d join StoreGoodsInOut h using (InOutRecnum) "
                                             "where h.InOutType = ?");
        const QVariant before = value(lines, {kind});
        doc.lines << document(1, 0, 10).lines << document(2, 2, 10).lines;
        // Without code and name in the line, the message falls back to the line number alone.
        if (named) {
            doc.lines[2].selfCode = QStringLiteral("S2");
            doc.lines[2].goodsName = QStringLiteral("雕像2");
        }
        const StepOutcome saved = returns.save(doc);
        QCOMPARE(saved.status, StepOutcome::Refused);
        QCOMPARE(saved.message, named ? QStringLiteral("第3行商品编号/名称:S2/雕像2：退货数量不能为正数！")
                                      : QStringLiteral("第3行：退货数量不能为正数！"));
        // The refused save adds nothing: one header remains from the earlier save, or none.
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = ?"), {kind}).toInt(),
                 stored ? 1 : 0);
        QCOMPARE(value(lines, {kind}), before);

        // Without the third line the same document saves, as an update or as a new one depending
        // on the key, leaving -1 and 0.
        doc.lines.removeLast();
        const StepOutcome kept = returns.save(doc);
        QVERIFY2(kept.done(), qPrintable(kept.message + kept.error.text()));
        QCOMPARE(value(lines, {kind}).toString(), QStringLiteral("-1.0000 0.0000"));
    }

    // A line or a document total numeric(18,4) cannot hold is refused before
    // anything is written (it used to wrap and be stored as a small figure).
    void amountsOutOfRange_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("figures");  // quantity, price, quantity, price, …
        // numeric(18,4) has 14 digits before the point, so it ends just below 10^14; this product
        // is 10^19.
        QTest::newRow("10^12 × 10^7") << int(sdOtherReceipt) << QStringList{"1000000000000", "10000000"};
        // The first line is harmless and the second is -10^19: the limit applies below zero too,
        // and to every line.
        QTest::newRow("negative price")
            << int(sdOtherReceipt) << QStringList{"1", "1", "1000000000000", "-10000000"};
        // Each line fits, with 6 × 10^13 and 4 × 10^13, but together they reach 10^14, one step
        // past the largest value.
        QTest::newRow("total beyond") << int(sdOtherReceipt)
                                      << QStringList{"6000000", "10000000", "4000000", "10000000"};
        // There is no stock at this point either, so the expected message also fixes the order:
        // the range is tested before the stock.
        QTest::newRow("issue") << int(sdOtherIssue) << QStringList{"1000000000000", "10000000"};
    }
    void amountsOutOfRange()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, figures);
        StockDocument doc = document(1, 1);
        // The ready-made line is dropped, and the lines are then built from pairs of quantity and
        // price.
        doc.lines.clear();
        for (int i = 0; i + 1 < figures.size(); i += 2) {
            DocumentLine l;
            l.goodsCode = 1;
            l.amount = *Decimal4::parse(figures[i]);
            l.salePrice = *Decimal4::parse(figures[i + 1]);
            doc.lines << l;
        }
        StockDocumentService service(db(), TStockDocType(kind), settings(0));
        const StepOutcome saved = service.save(doc);
        QCOMPARE(saved.status, StepOutcome::Refused);
        QCOMPARE(saved.message, QStringLiteral("金额超出范围！"));
        // Both tables are counted as a whole, which works only because receive() has not run yet.
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail")).toInt(), 0);

        // just inside the range it is written as it stands
        doc.lines = {doc.lines.first()};
        // 3 × 33333333333333.3333 = 99999999999999.9999, the largest value the column can hold.
        doc.lines[0].amount = *Decimal4::parse(QStringLiteral("3"));
        doc.lines[0].salePrice = *Decimal4::parse(QStringLiteral("33333333333333.3333"));
        // An issue also has to pass the stock test, so its 3 pieces are brought in now.
        if (kind == sdOtherIssue)
            receive(1, 3);
        const StepOutcome kept = service.save(doc);
        QVERIFY2(kept.done(), qPrintable(kept.message + kept.error.text()));
        QCOMPARE(value(QStringLiteral("select DJMoneys::text from StoreGoodsInOut where InOutRecnum = ?"), {kept.key})
                     .toString(),
                 QStringLiteral("99999999999999.9999"));
    }

    // A transfer is stored as two documents, one for each store. Printing has to mark both, and no
    // document of another kind that happens to share the number.
    void marksReachOnlyTheKind()
    {
        receive(1, 5);
        // A receipt in the receiving store with the transfer's own number. Marks set by number
        // alone would reach it too. It has no lines, so it does not touch the stock.
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) values (0, 0, 2, 'DB7')")));
        const int receipt = value(QStringLiteral("select InOutRecnum from StoreGoodsInOut where InOutNo = 'DB7'")).toInt();
        StockDocumentService transfers(db(), sdTransfer, settings(0));
        StockDocument transfer = document(1, 2, 10);
        transfer.number = QStringLiteral("DB7");
        transfer.inStoreId = 2;
        // The receiving side has lines of its own; here the same goods and amount arrive as leave.
        transfer.inLines = transfer.lines;
        const StepOutcome saved = transfers.save(transfer);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        QVERIFY(saved.inKey > 0);
        const StepOutcome printed = transfers.print(saved.key, {});
        QVERIFY2(printed.done() && printed.approved, qPrintable(printed.message + printed.error.text()));
        // Both sides are printed and approved in one step, and only the issuing side carries
        // dsOutSide.
        QCOMPARE(flags(saved.key), dsOutSide | dsPrinted | dsChecked);
        QCOMPARE(flags(saved.inKey), dsPrinted | dsChecked);
        QCOMPARE(flags(receipt), 0);
        // 5 - 2 = 3 remain in store 1, and the 2 pieces are in store 2.
        QCOMPARE(dq(1, 1), 3.0);
        QCOMPARE(dq(1, 2), 2.0);
        QCOMPARE(transfers.remove(saved.key).message, QStringLiteral("该单已经审核不能删除!"));
    }

    // A template that cannot be rendered undoes the marks and the posting.
    void printFailureRollsBack()
    {
        // Printing would also approve with this setting, so the failure has marks, stock and a
        // client posting to undo.
        StockDocumentService receipts(db(), sdOtherReceipt, settings(0));
        StockDocument receipt = document(1, 4, 10);
        receipt.clientId = partner;
        const StepOutcome saved = receipts.save(receipt);
        QVERIFY(saved.done());
        // The callback stands for the rendering of the pages. Its exception must not leave print()
        // but come back as an outcome.
        const StepOutcome printed = receipts.print(saved.key, [](QSqlDatabase, int) -> RenderedReport {
            throw ReportError(QStringLiteral("坏模板.rmf: broken"));
        });
        // Failed, not Refused: no rule stopped the step, it broke while running.
        QCOMPARE(printed.status, StepOutcome::Failed);
        QCOMPARE(printed.message, QStringLiteral("打印出错！\n坏模板.rmf: broken"));
        QCOMPARE(flags(saved.key), 0);
        // Had the approval survived, this would be 4.
        QCOMPARE(dq(1), 0.0);
        QCOMPARE(value(QStringLiteral("select count(*) from ClientYewu")).toInt(), 0);
    }

    // The printed figures are the stored ones: rounded half away from zero as
    // the server rounds, exact beyond the digits of a double.
    void printedFiguresAreExact()
    {
        StockDocumentService receipts(db(), sdOtherReceipt, settings(0));
        StockDocument receipt = document(1, 1);
        // As a double 2.675 lies slightly below its written value and would round to 2.67; held
        // exactly, it rounds away from zero to 2.68.
        receipt.lines.first().salePrice = Decimal4::parse(QStringLiteral("2.675")).value();
        receipt.lines << receipt.lines.first();
        // Seventeen significant digits, more than a double can keep reliably.
        receipt.lines.last().salePrice = Decimal4::parse(QStringLiteral("12345678901234.565")).value();
        receipt.clientId = partner;
        const StepOutcome saved = receipts.save(receipt);
        QVERIFY2(saved.done(), qPrintable(saved.message + saved.error.text()));
        // Renders the saved document directly, without a print step, so only the figures on the
        // pages are under test.
        const RenderedReport r = RenderStockDocument(db(), saved.key, QStringLiteral("其他入库单"));
        QStringList lines;
        for (const ReportPage& page : r.pages)
            lines << page.text().split(u'\n');
        // The total is built from the exact amounts: 2.675 + 12345678901234.565 =
        // 12345678901237.240, printed with .24. Adding the two rounded figures would end in .25.
        // Whole text lines are compared, so a figure inside a longer one does not count.
        for (const char* figure : {"2.68", "12,345,678,901,234.57", "12,345,678,901,237.24"})
            QVERIFY2(lines.contains(QLatin1String(figure)), figure);
        QVERIFY(!lines.contains(QStringLiteral("2.67")));
    }

    // A print step whose pages cannot go out (no printer, no PDF file) is
    // refused before it runs: nothing saved, marked, counted or posted.  To
    // a PDF file it runs whole and writes the file.
    void printStepsNeedAnOutput_data()
    {
        QTest::addColumn<bool>("saveAndPrint");
        QTest::newRow("print") << false;
        QTest::newRow("save and print") << true;
    }

    // Runs the same step twice, first with nowhere to print and then into a folder, so the second
    // run also proves that the refusal left the document usable.
    void printStepsNeedAnOutput()
    {
        QFETCH(bool, saveAndPrint);
        receive(1, 5);
        StockDocumentService issues(db(), sdOtherIssue, settings());
        StockDocument issue = document(1, 2, 10);
        issue.clientId = partner;
        // The plain print needs a stored document. In the other run this issue stays open and must
        // not show up as printed or posted.
        const int issueKey = issues.save(issue).key;
        QVERIFY(issueKey > 0);
        StockDocumentService adjustments(db(), sdStockPriceAdjust, settings());
        StockDocument adjustment = document(1, 2, 8);
        adjustment.clientId = partner;
        adjustment.inStoreId = 1;
        adjustment.inLines = document(1, 2, 9).lines;
        // Picks the step by row: saving and printing the adjustment in one call, or printing the
        // issue saved above. Either way the pages are rendered by the callback handed in.
        const auto step = [&](const PrintOutput& output) {
            if (saveAndPrint)
                return adjustments.save(
                    adjustment, [](QSqlDatabase db, int key) { return RenderPriceAdjustment(db, key); }, output);
            return issues.print(
                issueKey, [](QSqlDatabase db, int key) { return RenderStockDocument(db, key, QStringLiteral("其他出库单")); },
                output);
        };
        // Counts issues and adjustments that have the printed bit or any print count, so half a
        // mark is noticed as well.
        const auto printedRows = [this] {
            return value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType in (1, 5) "
                                        "and (InOutFlags & 2 <> 0 or PrintNum is not null)"))
                .toInt();
        };
        const auto postings = [this] { return value(QStringLiteral("select count(*) from ClientYewu")).toInt(); };

        // Replaces the check for the whole process, not for one service, so it has to be set back
        // with nullptr.
        ReportOutput::setPrinterCheck([] { return false; });
        const StepOutcome refused = step({});
        QCOMPARE(refused.status, StepOutcome::Refused);
        QCOMPARE(refused.message, saveAndPrint ? NoPrinterSaveRefusal : NoPrinterRefusal);
        // Holds for both rows: the combined step may not store its adjustment, and the plain print
        // never saves one.
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 5")).toInt(), 0);
        QCOMPARE(printedRows(), 0);
        QCOMPARE(postings(), 0);

        QTemporaryDir folder;
        // The check still reports no printer, so the step can only succeed because a folder is
        // given.
        const StepOutcome printed = step(PrintOutput{folder.path()});
        ReportOutput::setPrinterCheck(nullptr);
        QVERIFY2(printed.done(), qPrintable(printed.message + printed.error.text()));
        QVERIFY(printed.posted);
        // The key is taken from the outcome, since the combined step only creates its document
        // during the call.
        QCOMPARE(flags(printed.key) & dsPrinted, int(dsPrinted));
        QCOMPARE(value(QStringLiteral("select PrintNum from StoreGoodsInOut where InOutRecnum = ?"), {printed.key}).toInt(),
                 1);
        QCOMPARE(postings(), 1);
        QCOMPARE(QFileInfo(printed.printedFile).dir().path(), folder.path());
        // Only the end of the name is compared, a hyphen, the document number and the extension,
        // because the front differs with the document.
        QVERIFY2(QFileInfo(printed.printedFile).fileName().endsWith(u'-' + printed.number + QStringLiteral(".pdf")),
                 qPrintable(printed.printedFile));
        QFile file(printed.printedFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with these four characters, which shows that content was written and
        // not just a name reserved.
        QVERIFY(file.read(4) == "%PDF");
    }

    // Two workstations save the last piece at the same moment: one of them is refused.
    void lastPieceOnce()
    {
        receive(1, 1);
        // Both threads wait here until each has its connection open, so the two saves start as
        // close together as possible.
        std::latch start(2);
        std::atomic<int> done{0}, refused{0}, other{0};
        QList<QThread*> workers;
        for (int t = 0; t < 2; ++t) {
            // The number is captured by value because the loop variable changes while the thread
            // is starting; the rest is captured by reference and stays alive because the test
            // waits for the threads.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("saver%1").arg(t);
                {
                    // Qt ties a connection to the thread that opened it, so it is opened here and
                    // not passed in. The inner block ends the connection object and the service
                    // before removeDatabase() is called.
                    QSqlDatabase c = session->database().openConnection(name);
                    StockDocumentService issues(c, sdOtherIssue, settings());
                    start.arrive_and_wait();
                    const StepOutcome o = issues.save(document(1, 1));
                    if (o.done())
                        ++done;
                    else if (o.message == QStringLiteral("商品编号/名称:S1/雕像1是负库不允许保存！"))
                        ++refused;
                    else
                        ++other;
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            // A limit instead of an endless wait, so two saves blocking each other fail the test
            // rather than hang it.
            QVERIFY(w->wait(60000));
            delete w;
        }
        // One success and one refusal for lack of stock. Any other outcome, such as a database
        // error, lands in the third counter.
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(other.load(), 0);
    }

    // Eight workstations print eight documents of one template at the same
    // moment with "PrintToPdf": eight files in the PDF folder, each named
    // after its document, and eight documents printed.
    void eightStationsPrintAtOnce()
    {
        receive(1, 8);
        QList<int> keys;
        QStringList numbers;
        StockDocumentService issues(db(), sdOtherIssue, settings());
        // The documents are saved one after the other beforehand, so only the printing runs at
        // once.
        for (int i = 0; i < 8; ++i) {
            const StepOutcome saved = issues.save(document(1, 1));
            QVERIFY(saved.done());
            keys << saved.key;
            numbers << saved.number;
        }
        QTemporaryDir folder;
        // The threads call print() without an output of their own, so their files go to this
        // default folder. It is shared by the process and set back after the threads have ended.
        ReportOutput::setDefaultPdfFolder(folder.path());
        std::latch start(8);
        std::atomic<int> printed{0};
        QList<QThread*> stations;
        for (int t = 0; t < 8; ++t) {
            stations << QThread::create([&, t] {
                const QString name = QStringLiteral("station%1").arg(t);
                {
                    QSqlDatabase c = session->database().openConnection(name);
                    StockDocumentService mine(c, sdOtherIssue, settings());
                    const auto render = [](QSqlDatabase d, int key) {
                        return RenderStockDocument(d, key, QStringLiteral("其他出库单"));
                    };
                    start.arrive_and_wait();
                    if (mine.print(keys[t], render).done())
                        ++printed;
                }
                QSqlDatabase::removeDatabase(name);
            });
            stations.last()->start();
        }
        for (QThread* s : stations) {
            QVERIFY(s->wait(60000));
            delete s;
        }
        ReportOutput::setDefaultPdfFolder(QDir(session->settingsFolder()).filePath(QStringLiteral("Print")));
        QCOMPARE(printed.load(), 8);
        // Files appear in whatever order the threads finish, so both lists are sorted before
        // comparing. Equal lists also mean that no file overwrote another and no extra one was
        // left behind.
        QStringList expected;
        for (const QString& number : numbers)
            expected << QStringLiteral("其他出库单-%1.pdf").arg(number);
        expected.sort();
        QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        files.sort();
        QCOMPARE(files, expected);
        for (int key : keys)
            QCOMPARE(flags(key) & dsPrinted, int(dsPrinted));
    }

    // Eight issuers take the last 500 pieces one by one, each saving,
    // printing and approving, until the stock refuses them.
    void eightIssuers()
    {
        receive(1, 500);
        constexpr int Threads = 8;
        // Each thread stops at its first refusal, so at the end the refusals equal the number of
        // threads, while the approvals add up over all of them.
        std::atomic<int> approved{0}, refused{0};
        QStringList problems;
        QMutex problemsLock;
        QList<QThread*> workers;
        for (int t = 0; t < Threads; ++t) {
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("issuer%1").arg(t);
                {
                    QSqlDatabase c = session->database().openConnection(name);
                    StockDocumentService issues(c, sdOtherIssue, settings());
                    // Called from the threads, so the shared list is guarded by the lock. The
                    // texts are collected here and checked in the main thread.
                    const auto problem = [&](const StepOutcome& o) {
                        QMutexLocker lock(&problemsLock);
                        problems << o.message + QLatin1Char(' ') + o.error.text();
                    };
                    for (;;) {
                        const StepOutcome saved = issues.save(document(1, 1));
                        // The expected way out of the loop: all 500 pieces are approved or held by
                        // an open issue. Any other result is recorded as a problem.
                        if (saved.status == StepOutcome::Refused
                            && saved.message == QStringLiteral("商品编号/名称:S1/雕像1是负库不允许保存！")) {
                            ++refused;
                            break;
                        }
                        if (!saved.done()) {
                            problem(saved);
                            break;
                        }
                        const StepOutcome printed = issues.print(saved.key, {});
                        // A failed print is carried over as the result, so the one check below
                        // covers both steps.
                        const StepOutcome checked = printed.done() ? issues.approve(saved.key) : printed;
                        if (!checked.done()) {
                            problem(checked);
                            break;
                        }
                        ++approved;
                    }
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            QVERIFY(w->wait(300000));
            delete w;
        }
        // Read without the lock, since all threads have ended by now.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QCOMPARE(approved.load(), 500);
        QCOMPARE(refused.load(), Threads);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 1 and InOutFlags & 4 = 4")).toInt(),
                 500);
        QCOMPARE(dq(1), 0.0);
        // Each approval has to turn its hold into a withdrawal; a leftover here would be stock
        // nobody can use.
        QCOMPARE(kd(1), 0.0);
        // The balances kept up under load must match what the documents add up to. The call also
        // replaces them, so the stock is read once more afterwards.
        QCOMPARE(rebuildDifferences(), 0);
        QCOMPARE(dq(1), 0.0);
    }

    // The dispatch test takes the same locks as the stock tests and still
    // names the goods short of stock.
    void dispatchTestUnderLocks()
    {
        // One piece in stock against a dispatch document of 2, written straight into the tables
        // under the number XS9.
        receive(1, 1);
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) values (16, 1, 1, 'XS9')")));
        QVERIFY(exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount) "
                                    "select InOutRecnum, 1, 2 from StoreGoodsInOut where InOutNo = 'XS9'")));
        QString message;
        // The result is true although the goods are short: it tells that the test could be carried
        // out, and the message tells what it found. A caller has to look at both.
        QVERIFY(CheckDispatchStock(db(), QStringLiteral("XS9"), message));
        QCOMPARE(message, QStringLiteral("单号：XS9可派剩余库存不足商品（雕像1），不能派单！"));
    }
};

// Supplies the program's entry point for this class. The moc output is included after it because a
// class with Q_OBJECT that is declared in a source file needs its generated code in the same unit.
VELMORA_TEST_MAIN(TestStockDocuments)

#include "tst_stockdocuments.moc"
