/*
 * Drives OrdersRecord and AddShippedAmounts against a test database and checks both the returned
 * StepOutcome and the stored rows. One TestSession is opened before the first test and shared by
 * the rest, so the tests work on the same connection and must leave shared settings as they found
 * them. Order headers are emptied before a test starts, but the number series in SetXuhaoNo are
 * not, so tests compare a counter with the value read beforehand or put the row back themselves. A
 * typical test builds a document, saves it, takes it through print, approve, reject or remove, and
 * then reads the columns directly by SQL.
 */
#include "core/FollowOn.h"
#include "core/Messages.h"
#include "core/DocumentPrint.h"
#include "core/OrdersRecord.h"
#include "tests/sales/SalesFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/UnwritableFolder.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <memory>

using namespace SalesFixture;

// Plans and orders: numbering, starting flags, print, approval, rejection,
// delete and the lines documents take from them.
class TestOrdersRecord : public QObject
{
    Q_OBJECT

private:
    // Filled by initTestCase and released by cleanupTestCase. db() dereferences it unchecked, so
    // it may be called only between those two.
    std::unique_ptr<TestSession> session;
    QSqlDatabase db() { return session->dm().db(); }

    // The parse result is dereferenced without a check, so pass only literals that are valid
    // decimals.
    static Decimal4 d(const char* text) { return *Decimal4::parse(QString::fromLatin1(text)); }

    // An empty list is replaced by two default lines, so this helper cannot build a document
    // without lines. The defaults total 5 x 100 + 2 x 12.5 = 525, and the second line has no
    // state, which lets a test see what save fills in. The key is not set here, which makes the
    // first save an insert.
    static OrderDocument document(QList<OrderLine> lines = {})
    {
        OrderDocument doc;
        doc.date = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
        doc.storeId = 1;
        doc.clientId = 1;
        doc.sellMan = QStringLiteral("P1");
        doc.expectedDate = QDate(2026, 6, 1);
        if (lines.isEmpty())
            lines = {{0, 1, QStringLiteral("成品"), d("5"), d("100"), QStringLiteral("甲"), {}},
                     {0, 2, QString(), d("2"), d("12.5"), {}, {}}};
        doc.lines = lines;
        return doc;
    }

    // Reads the current number of a series. It is the number the next save will take, not the last
    // one given out.
    int counter(int series)
    {
        return value(db(), QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = ?"), {series}).toInt();
    }

    // The name goes into the statement as text because a placeholder can stand for a value but not
    // for a column. That also lets callers pass expressions such as a cast to text or a concat_ws
    // over several columns.
    QVariant column(int key, const QString& name)
    {
        return value(db(), QStringLiteral("select %1 from OrderInOut where OrderRecnum = ?").arg(name), {key});
    }

    int lineCount(int key)
    {
        return value(db(), QStringLiteral("select count(*) from OrderInOutDetail where OrderRecnum = ?"), {key}).toInt();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(addCompany(db()));
    }

    // Qt Test runs this before each test function and again before each data row. Tests that count
    // all rows of OrderInOut rely on starting from none.
    void init() { QVERIFY(exec(db(), QStringLiteral("delete from OrderInOut"))); }

    void cleanupTestCase() { session.reset(); }

    void numberedFromTheSeries()
    {
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        // Read before the save, because the save moves the counter on. With a counter of 57 the
        // number becomes XD00000057 and the counter 58.
        const int before = counter(6);
        OrderDocument doc = document();
        StepOutcome out = orders.save(doc);
        QVERIFY2(out.done(), qPrintable(out.message + out.error.text()));
        QVERIFY(doc.key > 0);
        QCOMPARE(doc.number, QStringLiteral("XD%1").arg(before, 8, 10, QLatin1Char('0')));
        QCOMPARE(column(doc.key, QStringLiteral("InOutNo")).toString(), doc.number);
        QCOMPARE(column(doc.key, QStringLiteral("DJMoneys::text")).toString(), QStringLiteral("525.0000"));
        QCOMPARE(column(doc.key, QStringLiteral("ZDMan")).toString(), QStringLiteral("U1"));
        QCOMPARE(column(doc.key, QStringLiteral("InOutDate::text")).toString(), QStringLiteral("2026-05-04 10:00:00"));
        // The second default line was given without a state, yet both are stored as 成品: save fills
        // in the missing state.
        QCOMPARE(value(db(), QStringLiteral("select string_agg(GoodsState, ',' order by MXRecNum) from OrderInOutDetail "
                                            "where OrderRecnum = ?"), {doc.key}).toString(),
                 QStringLiteral("成品,成品"));
        const QString number = doc.number;
        // The second save works on the same key with one line fewer, so it has to drop the stored
        // line as well as update the header.
        doc.lines.removeLast();
        doc.number = QStringLiteral("XD-typed"); // a stored header keeps its number
        QVERIFY(orders.save(doc).done());
        // save writes the stored number back into the document, replacing the typed one.
        QCOMPARE(doc.number, number);
        QCOMPARE(column(doc.key, QStringLiteral("InOutNo")).toString(), number);
        // Two saves have used one number: only the insert draws from the series.
        QCOMPARE(counter(6), before + 1);
        QCOMPARE(lineCount(doc.key), 1);
        // a number names one order of its kind
        OrderDocument twin = document();
        twin.number = number;
        // The twin has no key, so it is a new order with a number already taken by the same kind.
        // The failed save must leave its key at 0.
        QCOMPARE(orders.save(twin).status, StepOutcome::Failed);
        QCOMPARE(twin.key, 0);
        OrderDocument plan = document();
        plan.number = number;
        // The same number is accepted for a purchase plan, so numbers are unique within a kind and
        // not across kinds.
        QVERIFY(OrdersRecord(db(), odPurchasePlan, QStringLiteral("U1")).save(plan).done());
    }

    void numberedByKeyWithoutSeries()
    {
        // The series row is set aside in a temporary table, which only this connection can see, so
        // the row must be put back over the same connection.
        QVERIFY(exec(db(), QStringLiteral("create temp table kept_series as select * from SetXuhaoNo where XuNo = 4")));
        QVERIFY(exec(db(), QStringLiteral("delete from SetXuhaoNo where XuNo = 4")));
        OrdersRecord plans(db(), odProductionPlan, QStringLiteral("U1"));
        OrderDocument doc = document();
        doc.planGoods = 1;  // a plan names its product
        const StepOutcome out = plans.save(doc);
        // The row is put back before the outcome is checked. A failing QVERIFY returns from the
        // function at once, and the series would then stay missing for the tests that follow.
        QVERIFY(exec(db(), QStringLiteral("insert into SetXuhaoNo select * from kept_series")));
        QVERIFY(exec(db(), QStringLiteral("drop table kept_series")));
        QVERIFY2(out.done(), qPrintable(out.error.text()));
        // Without a series row the number is the record's own key, written as a plain decimal
        // without prefix or padding.
        QCOMPARE(doc.number, QString::number(doc.key));
    }

    // A series past its highest number refuses the save with its reason:
    // nothing is written and the counter stays.
    void refusedPastTheSeriesTop()
    {
        // Both columns are fetched as one string, split again at the bar when the row is restored.
        const QString kept = value(db(), QStringLiteral("select concat_ws('|', CurrNo, MaxNo) from SetXuhaoNo "
                                                        "where XuNo = 4")).toString();
        // The current number 100 lies above the maximum 99, so the next number to give out is
        // already out of range.
        QVERIFY(exec(db(), QStringLiteral("update SetXuhaoNo set CurrNo = 100, MaxNo = 99 where XuNo = 4")));
        OrderDocument doc = document();
        doc.planGoods = 1;
        const StepOutcome out = OrdersRecord(db(), odProductionPlan, QStringLiteral("U1")).save(doc);
        // Read before the row is restored, otherwise the later comparison with 100 would see the
        // restored counter. The checks wait until after the restore, since a failing one leaves
        // the function.
        const int after = counter(4);
        QVERIFY(exec(db(), QStringLiteral("update SetXuhaoNo set CurrNo = ?, MaxNo = ? where XuNo = 4"),
                     {kept.section(QLatin1Char('|'), 0, 0), kept.section(QLatin1Char('|'), 1, 1)}));
        QCOMPARE(out.status, StepOutcome::Failed);
        QVERIFY2(out.error.text().contains(QStringLiteral("已超过最大值")), qPrintable(out.error.text()));
        QCOMPARE(doc.key, 0);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 0);
        QCOMPARE(after, 100);
    }

    // Every save writes the kind's starting flags: a sales order has to be
    // printed again, a production plan stays printed; the state text goes by
    // the dates.
    void startingFlags_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("state");
        // The flags are the value written by a save. Bit 2 marks a printed document, so the
        // production plan starts with it set and the sales order starts with bit 1 alone.
        QTest::newRow("sales order") << int(odSalesOrder) << 1 << "单据已打印未审核";
        QTest::newRow("purchase plan") << int(odPurchasePlan) << 0 << "单据已打印未审核";
        QTest::newRow("production plan") << int(odProductionPlan) << 2 << "单据已打印未审核";
    }

    void startingFlags()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(QString, state);
        OrdersRecord orders(db(), TOrderDocType(kind), QStringLiteral("U1"));
        OrderDocument doc = document();
        doc.planGoods = 1;
        QVERIFY(orders.save(doc).done());
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt(), flags);
        // Even the production plan, whose flags already hold the printed bit, reads as not printed
        // here, because no print has taken place yet.
        QCOMPARE(orders.stateText(doc.key), QStringLiteral("单据未打印未审核"));
        QVERIFY(orders.print(doc.key).done());
        // Printing adds bit 2 to the starting flags: 1 becomes 3, 0 becomes 2, and 2 stays 2.
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt(), flags | 2);
        QVERIFY(orders.save(doc).done());
        // The second save puts the starting flags back, so a sales order goes from 3 to 1. The
        // print count survives, and the state text still says printed for all three kinds.
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt(), flags);
        QCOMPARE(column(doc.key, QStringLiteral("PrintNum")).toInt(), 1);
        QCOMPARE(orders.stateText(doc.key), state);
    }

    // A print whose PDF file cannot be written fails whole: the header is
    // neither marked nor counted (privileged print neither), no file stays;
    // the same print to a folder that takes it marks and names the file.
    void printToUnwritableFolder_data()
    {
        QTest::addColumn<bool>("privileged");
        QTest::newRow("print") << false;
        QTest::newRow("privileged print") << true;
    }
    void printToUnwritableFolder()
    {
        QFETCH(bool, privileged);
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        // The privileged case starts from a header that has been printed once, so its successful
        // reprint must raise the count from 1 to 2, while the ordinary print goes from 0 to 1.
        if (privileged)
            QVERIFY(orders.print(doc.key).done());
        const auto render = [](QSqlDatabase c, int key) { return OrdersRecord::render(c, key, QStringLiteral("销售订单")); };
        // Both rows run the same checks; only the method called differs. The document key is
        // captured by reference, so the order must be saved before this is called.
        const auto step = [&](const PrintOutput& output) {
            return privileged ? orders.reprint(doc.key, render, output) : orders.print(doc.key, render, output);
        };
        // The four print fields are read as one string, so a change in any of them by the failed
        // print shows up in a single comparison.
        const QString marks = QStringLiteral("concat_ws('|', InOutFlags, PrintNum, PrintMan, PrintDate)");
        const QString before = column(doc.key, marks).toString();
        UnwritableFolder readOnly;
        MessageRecorder messages;
        const StepOutcome failed = step(PrintOutput{readOnly.path()});
        QCOMPARE(failed.status, StepOutcome::Failed);
        QVERIFY2(failed.message.startsWith(QStringLiteral("打印出错！\n无法写入文件")), qPrintable(failed.message));
        QCOMPARE(column(doc.key, marks).toString(), before);
        QCOMPARE(readOnly.files(), QStringList());
        // The failure is reported through the outcome's message alone; no message is shown by the
        // step itself.
        QVERIFY(messages.texts().isEmpty());

        QTemporaryDir folder;
        const StepOutcome printed = step(PrintOutput{folder.path()});
        QVERIFY2(printed.done(), qPrintable(printed.message));
        QCOMPARE(printed.printedFile, folder.filePath(QStringLiteral("销售订单-%1.pdf").arg(doc.number)));
        // A successful print shows exactly one message, and it names the same file that the
        // outcome returns.
        QCOMPARE(messages.texts(), QStringList{PdfWrittenText(printed.printedFile)});
        QCOMPARE(column(doc.key, QStringLiteral("PrintNum")).toInt(), privileged ? 2 : 1);
        // Only the printed bit is tested, since a sales order also carries its starting bit 1.
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt() & 2, 2);
    }

    void approvedHeaders()
    {
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        QVERIFY(orders.print(doc.key).done());
        StepOutcome out = orders.approve(doc.key);
        QVERIFY(out.done() && out.approved);
        // Approval adds bit 4 and keeps the starting and printed bits, giving 1 + 2 + 4 = 7.
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt(), 1 | 2 | 4);
        QCOMPARE(column(doc.key, QStringLiteral("CheckMan")).toString(), QStringLiteral("U1"));
        QCOMPARE(orders.stateText(doc.key), QStringLiteral("单据已审核"));
        out = orders.approve(doc.key);
        // A step the order's state does not allow is Refused, while Failed is used in these tests
        // for saves and prints that could not be carried out.
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("该单已审核，不需再操作!"));
        doc.note = QStringLiteral("改");
        out = orders.save(doc);
        QCOMPARE(out.status, StepOutcome::Refused);
        QCOMPARE(out.message, QStringLiteral("该单已经审核,不能再做修改操作！"));
        // The note was changed only in the document in memory. The column is still null, so the
        // refused save wrote nothing.
        QVERIFY(column(doc.key, QStringLiteral("Note")).isNull());
        out = orders.print(doc.key);
        QCOMPARE(out.message, QStringLiteral("该单已经审核,只能特权打印!"));
        out = orders.reject(doc.key, QStringLiteral("不行"));
        QCOMPARE(out.message, QStringLiteral("该单已审核，不需再操作!"));
        // another kind does not reach it
        OrdersRecord plans(db(), odPurchasePlan, QStringLiteral("U1"));
        QCOMPARE(plans.approve(doc.key).status, StepOutcome::Refused);
    }

    // A save again writes the typed address of the kinds that have one
    // (cleared too); a purchase plan keeps the stored one.
    void addressAtASaveAgain_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("sales order") << int(odSalesOrder) << "新地址" << "新地址";
        QTest::newRow("sales order, cleared") << int(odSalesOrder) << "" << "NULL";
        QTest::newRow("purchase plan") << int(odPurchasePlan) << "新地址" << "旧地址";
    }
    void addressAtASaveAgain()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        OrdersRecord orders(db(), TOrderDocType(kind), QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        // The old address is written directly by SQL, so every row starts from the same stored
        // value whatever the first save did with the address.
        QVERIFY(exec(db(), QStringLiteral("update OrderInOut set UserAddress = '旧地址' where OrderRecnum = ?"), {doc.key}));
        doc.userAddress = typed;
        QVERIFY(orders.save(doc).done());
        // Null is turned into the text NULL so that it can be told apart from an empty string. The
        // cleared row expects null, not an empty text.
        QCOMPARE(value(db(), QStringLiteral("select coalesce(UserAddress, 'NULL') from OrderInOut where OrderRecnum = ?"),
                       {doc.key}).toString(),
                 stored);
    }

    // Two workstations approve one order at once: one of them is refused.
    void approvedOnce()
    {
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        QVERIFY(orders.print(doc.key).done());
        // Both threads wait here until the other has arrived, so the two approvals start as close
        // together as possible instead of one after the other.
        std::latch start(2);
        std::atomic<int> done{0}, refused{0}, other{0};
        QList<QThread*> workers;
        for (int t = 0; t < 2; ++t) {
            // The loop variable is captured by value because it changes while the thread runs.
            // Everything else is captured by reference and must outlive the threads, which the
            // waits below take care of.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("approver%1").arg(t);
                {
                    // Each thread opens a connection of its own, because a Qt database connection
                    // may be used only in the thread that created it. The inner block ends before
                    // removeDatabase, so that no object still holds the connection when it is
                    // removed.
                    QSqlDatabase c = session->database().openConnection(name);
                    OrdersRecord mine(c, odSalesOrder, QStringLiteral("U%1").arg(t));
                    start.arrive_and_wait();
                    const StepOutcome o = mine.approve(doc.key);
                    if (o.done())
                        ++done;
                    else if (o.message == QStringLiteral("该单已审核，不需再操作!"))
                        ++refused;
                    else
                        ++other;
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            // The limit of 60 seconds turns a blocked approval into a failed test instead of an
            // endless wait. The thread may be deleted only after it has finished.
            QVERIFY(w->wait(60000));
            delete w;
        }
        // The outcomes are counted in the threads and compared here. The third counter catches an
        // approval that ended in some other way, such as a database error.
        QCOMPARE(done.load(), 1);
        QCOMPARE(refused.load(), 1);
        QCOMPARE(other.load(), 0);
    }

    // A rejected header saved again keeps its typed expected date and the
    // rejection's note; the rejection's operator and date go.
    void rejectedAndSavedAgain()
    {
        OrdersRecord orders(db(), odPurchasePlan, QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        QVERIFY(orders.print(doc.key).done());
        // A reason made of blanks counts as no reason, and the order stays open for the real
        // rejection below.
        QCOMPARE(orders.reject(doc.key, QStringLiteral("  ")).message, QStringLiteral("请输入拒审意见，才能拒审保存！"));
        const int line = value(db(), QStringLiteral("select min(MXRecNum) from OrderInOutDetail where OrderRecnum = ?"),
                               {doc.key}).toInt();
        // A rejection can carry a note for single lines, each addressed by its line key. Here only
        // the first line gets one.
        QVERIFY(orders.reject(doc.key, QStringLiteral("价格太高"), {{line, QStringLiteral("降价")}}).done());
        // Rejection adds bit 128 and leaves the printed bit: 2 + 128 = 130. Saving again takes the
        // flags back to 0, the starting value of a purchase plan, so the order must be printed
        // anew.
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt(), 2 | 128);
        QCOMPARE(value(db(), QStringLiteral("select Notes from OrderInOutDetail where MXRecNum = ?"), {line}).toString(),
                 QStringLiteral("降价"));
        doc.expectedDate = QDate(2026, 7, 1);
        QVERIFY(orders.save(doc).done());
        QCOMPARE(column(doc.key, QStringLiteral("InOutFlags")).toInt(), 0);
        QCOMPARE(column(doc.key, QStringLiteral("DaohuoDate")).toDate(), QDate(2026, 7, 1));
        QVERIFY(column(doc.key, QStringLiteral("ReslutMan")).isNull());
        QVERIFY(column(doc.key, QStringLiteral("ReslutDate")).isNull());
        QCOMPARE(column(doc.key, QStringLiteral("ReslutNote")).toString(), QStringLiteral("价格太高"));
    }

    // A failing statement leaves the header, its lines and the series as they were.
    void failedSaveChangesNothing()
    {
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        const int before = counter(6);
        // The copy keeps the key, so this is a change to the stored order. Only its second line is
        // bad, so the new note and the good first line must not remain either.
        OrderDocument bad = doc;
        bad.note = QStringLiteral("改");
        bad.lines[1].goodsCode = 999; // no such goods
        StepOutcome out = orders.save(bad);
        QCOMPARE(out.status, StepOutcome::Failed);
        QCOMPARE(out.message, QStringLiteral("数据保存出错！"));
        QVERIFY(column(doc.key, QStringLiteral("Note")).isNull());
        QCOMPARE(lineCount(doc.key), 2);
        OrderDocument fresh = document();
        fresh.lines[0].goodsCode = 999;
        out = orders.save(fresh);
        QCOMPARE(out.status, StepOutcome::Failed);
        // A new order that fails must not leave a key or number in the caller's document,
        // otherwise the next save would take it for a stored one.
        QCOMPARE(fresh.key, 0);
        QVERIFY(fresh.number.isEmpty());
        // The number drawn for the failed order goes back, so the series has no gap.
        QCOMPARE(counter(6), before);
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut")).toInt(), 1);
    }

    // Parameter 23: line X ordered 5, shipped 5; line Y ordered 5, shipped 2.
    void linesToTake_data()
    {
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QString>("taken");
        // Each entry is goods:amount. Goods 1 has 5 - 5 = 0 left and goods 2 has 5 - 2 = 3, so
        // parameter 0 drops the first line, 1 gives both with 5, and any other value keeps the
        // first line with 0.
        QTest::newRow("0: what remains") << 0 << "2:3";
        QTest::newRow("1: every line in full") << 1 << "1:5,2:5";
        QTest::newRow("other: every line, what remains") << 2 << "1:0,2:3";
    }

    void linesToTake()
    {
        QFETCH(int, parameter);
        QFETCH(QString, taken);
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument doc = document({{0, 1, {}, d("5"), d("10"), {}, {}}, {0, 2, {}, d("5"), d("10"), {}, {}}});
        QVERIFY(orders.save(doc).done());
        // No value is returned at all, which differs from an empty list of lines. The approval
        // that follows succeeds without a print before it.
        QVERIFY(!orders.linesToTake(doc.number, parameter)); // not approved yet
        QVERIFY(orders.approve(doc.key).done());
        QVERIFY(exec(db(), QStringLiteral("update OrderInOutDetail set FHAmount = case GoodsCode when 1 then 5 else 2 end "
                                          "where OrderRecnum = ?"), {doc.key}));
        // The number belongs to a sales order, so asking as a purchase plan finds nothing, even
        // after approval.
        QVERIFY(!OrdersRecord(db(), odPurchasePlan, QStringLiteral("U1")).linesToTake(doc.number, parameter));
        const auto lines = orders.linesToTake(doc.number, parameter);
        QVERIFY(lines);
        QStringList got;
        for (const OrderLine& line : *lines)
            got << QStringLiteral("%1:%2").arg(line.goodsCode).arg(line.amount.toShortString());
        QCOMPARE(got.join(u','), taken);
    }

    // A shipped quantity raises one line: the same goods and state, else the
    // first line of the goods; never every line of the goods.
    void shippedAmounts()
    {
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument order = document({{0, 1, QStringLiteral("成品"), d("5"), d("10"), {}, {}},
                                        {0, 1, QStringLiteral("样品"), d("2"), d("10"), {}, {}}});
        QVERIFY(orders.save(order).done());
        OrdersRecord plans(db(), odPurchasePlan, QStringLiteral("U1"));
        OrderDocument plan = document({{0, 1, QStringLiteral("成品"), d("5"), d("10"), {}, {}}});
        // The plan shares the order's number and goods. Shipping for the sales order must leave it
        // alone, which the last check of this test confirms.
        plan.number = order.number;
        QVERIFY(plans.save(plan).done());
        // A dash stands for a null amount, so a line never shipped can be told from one brought
        // back to 0.
        const auto fulfilled = [&](int key) {
            return value(db(), QStringLiteral("select string_agg(coalesce(FHAmount::text, '-'), ',' order by MXRecNum) "
                                              "from OrderInOutDetail where OrderRecnum = ?"), {key})
                .toString();
        };
        // No order line is named, so the amount is placed by goods and state. The error is logged
        // and the result returned, because QVERIFY cannot be used in a function that returns a
        // value.
        const auto ship = [&](const QString& state, const char* amount) {
            QSqlError error;
            const bool ok = AddShippedAmounts(db(), {{1, state, d(amount)}}, order.number, odSalesOrder, &error);
            if (!ok)
                qWarning("%s", qPrintable(error.text()));
            return ok;
        };
        QVERIFY(ship(QStringLiteral("成品"), "3"));
        QCOMPARE(fulfilled(order.key), QStringLiteral("3.0000,-"));
        // A negative amount takes a shipment back: 3 - 3 leaves 0.0000, not null again.
        QVERIFY(ship(QStringLiteral("成品"), "-3"));
        QCOMPARE(fulfilled(order.key), QStringLiteral("0.0000,-"));
        QVERIFY(ship(QStringLiteral("样品"), "1.5"));
        QCOMPARE(fulfilled(order.key), QStringLiteral("0.0000,1.5000"));
        QVERIFY(ship(QStringLiteral("半成品"), "1")); // no line of that state: the first of the goods
        QCOMPARE(fulfilled(order.key), QStringLiteral("1.0000,1.5000"));
        QCOMPARE(fulfilled(plan.key), QStringLiteral("-"));
    }

    // A line filled from one of the order's lines of its goods counts on
    // that line; any other by its goods: going out on the first line still
    // open, coming back on the last one shipped, each of its state first,
    // else on the first line of its state, else of its goods.  The lines of
    // a call are taken in turn.  A call: "goods:state:amount[:order line n]"
    // lines, comma-separated; the order: goods 1 成品 2, 1 成品 1, 1 样品 1
    // and goods 2 成品 1.
    void shippedByOrderLine_data()
    {
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("shipped");
        QTest::newRow("filled line") << QStringList{"1:成品:1:2"} << "-,1.0000,-,-";
        // The named line takes all 3 although only 1 was ordered; the surplus is not spread over
        // other lines.
        QTest::newRow("filled line beyond its quantity") << QStringList{"1:成品:3:2"} << "-,3.0000,-,-";
        QTest::newRow("line of other goods named: by goods") << QStringList{"1:成品:1:4"} << "1.0000,-,-,-";
        QTest::newRow("open lines in turn") << QStringList{"1:成品:2,1:成品:1"} << "2.0000,1.0000,-,-";
        QTest::newRow("its state first") << QStringList{"1:样品:1"} << "-,-,1.0000,-";
        // The first call fills the only 样品 line. The second finds no open line of that state and
        // takes the first open line of the goods, which is 成品.
        QTest::newRow("open line of another state") << QStringList{"1:样品:1", "1:样品:1"} << "1.0000,-,1.0000,-";
        QTest::newRow("nothing open: the first line of its state")
            << QStringList{"1:成品:3", "1:成品:1", "1:样品:1", "1:成品:1"} << "4.0000,1.0000,1.0000,-";
        QTest::newRow("back from the last line shipped") << QStringList{"1:成品:2,1:成品:1", "1:成品:-1"}
                                                        << "2.0000,0.0000,-,-";
        QTest::newRow("filled line back from its own") << QStringList{"1:成品:1:1,1:成品:1:2", "1:成品:-1:1"}
                                                      << "0.0000,1.0000,-,-";
    }
    void shippedByOrderLine()
    {
        QFETCH(QStringList, calls);
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument order = document({{0, 1, QStringLiteral("成品"), d("2"), d("10"), {}, {}},
                                        {0, 1, QStringLiteral("成品"), d("1"), d("10"), {}, {}},
                                        {0, 1, QStringLiteral("样品"), d("1"), d("10"), {}, {}},
                                        {0, 2, QStringLiteral("成品"), d("1"), d("10"), {}, {}}});
        QVERIFY(orders.save(order).done());
        // Sorting by line key makes the position in this list match the order's line number, which
        // the calls use counting from 1.
        const QStringList keys = value(db(), QStringLiteral("select string_agg(MXRecNum::text, ',' order by MXRecNum) "
                                                            "from OrderInOutDetail where OrderRecnum = ?"),
                                       {order.key})
                                     .toString()
                                     .split(u',');
        // Each call is a separate AddShippedAmounts, so a later one starts from the amounts the
        // earlier ones stored.
        for (const QString& call : calls) {
            QList<ShippedLine> lines;
            for (const QString& line : call.split(u',')) {
                const QStringList f = line.split(u':');
                // A missing fourth part reads as an empty string and so as 0, and the line is then
                // passed with key 0, meaning that no order line is named.
                const int n = f.value(3).toInt();
                lines << ShippedLine{f[0].toInt(), f[1], *Decimal4::parse(f[2]), n > 0 ? keys.value(n - 1).toInt() : 0};
            }
            QSqlError error;
            QVERIFY2(AddShippedAmounts(db(), lines, order.number, odSalesOrder, &error), qPrintable(error.text()));
        }
        QTEST(value(db(), QStringLiteral("select string_agg(coalesce(FHAmount::text, '-'), ',' order by MXRecNum) "
                                         "from OrderInOutDetail where OrderRecnum = ?"),
                    {order.key})
                  .toString(),
              "shipped");
    }

    void remove()
    {
        MessageRecorder messages;
        OrdersRecord orders(db(), odSalesOrder, QStringLiteral("U1"));
        OrderDocument doc = document();
        QVERIFY(orders.save(doc).done());
        // The answer has to be queued before remove is called, since the question is asked inside
        // it.
        messages.answerNext(IDNO);
        StepOutcome out = orders.remove(doc.key);
        QCOMPARE(out.status, StepOutcome::Refused);
        // Declining the question is a refusal without a message: the user made the choice, so
        // there is nothing to report.
        QVERIFY(out.message.isEmpty());
        QVERIFY(messages.contains(QStringLiteral("数据删除后不能恢复,是否确定删除?")));
        QCOMPARE(lineCount(doc.key), 2);
        // fulfilled lines keep it
        QVERIFY(exec(db(), QStringLiteral("update OrderInOutDetail set FHAmount = 1 where OrderRecnum = ? and GoodsCode = 2"),
                     {doc.key}));
        // Clears the question recorded by the first attempt. Without this the check below would
        // find it and could not show that a fulfilled order is refused before any question is
        // asked.
        messages.clear();
        out = orders.remove(doc.key);
        QCOMPARE(out.message, QStringLiteral("该单已有执行数量,不能删除!"));
        QVERIFY(!messages.contains(QStringLiteral("数据删除后不能恢复,是否确定删除?")));
        // The shipped amount is taken away again so that the next refusal can come only from the
        // approval.
        QVERIFY(exec(db(), QStringLiteral("update OrderInOutDetail set FHAmount = null where OrderRecnum = ?"), {doc.key}));
        QVERIFY(orders.print(doc.key).done());
        QVERIFY(orders.approve(doc.key).done());
        QCOMPARE(orders.remove(doc.key).message, QStringLiteral("该单已经审核不能删除!"));
        // an open one goes with its lines and leaves a log row
        OrderDocument other = document();
        QVERIFY(orders.save(other).done());
        QVERIFY(orders.remove(other.key).done());
        QCOMPARE(value(db(), QStringLiteral("select count(*) from OrderInOut where OrderRecnum = ?"), {other.key}).toInt(), 0);
        QCOMPARE(lineCount(other.key), 0);
        // The log remark joins the text for deleting a sales order with the order's number, so
        // exactly one row must match.
        QCOMPARE(value(db(), QStringLiteral("select count(*) from z_sys_log where c_remarks = ?"),
                       {QStringLiteral("删除销售订单") + other.number}).toInt(),
                 1);
    }
};

// The generated moc code is included after the class because Q_OBJECT is used in a source file
// here and not in a header.
VELMORA_TEST_MAIN(TestOrdersRecord)
#include "tst_orders_record.moc"
