// Receipts, conversions and the completion of an order against the real
// database: numbering after the order, counters and documents, the
// semi-finished shortage, exact quantities, the completion's columns and
// total cost, and workstations at the same time on one order.

#include "production/OrderCompletion.h"
#include "production/ProductionReceipt.h"
#include "tests/production/ProductionFixture.h"
#include "tests/support/TestMain.h"

#include <QMutex>
#include <QSqlError>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <latch>
#include <memory>

// One session and its database serve the whole run, while init() replaces the order before each
// test and each data row. MadeInfo_Log is not cleared there, so log checks filter by the order's
// key. A test that needs simultaneous callers goes through onEight(); the others use the session's
// own connection.
class TestProductionReceipt : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;
    // Key of the row init() inserted last. The worker threads read it without a lock, which holds
    // because it is written only before they start.
    int order = 0;

    // An empty state is passed for conversions and where the caller fills the state in afterwards.
    // The method only reads `order`, so several threads may call it at once.
    ReceiptEntry entry(const char* state, const char* quantity) const
    {
        ReceiptEntry e;
        e.orderKey = order;
        e.goodsState = QString::fromUtf8(state);
        e.sellMan = QStringLiteral("P3");
        // The parse result is dereferenced unchecked, so the text must be a valid decimal. Passing
        // text keeps a value such as 1.237 out of binary floating point.
        e.quantity = *Decimal4::parse(QString::fromLatin1(quantity));
        e.note = QStringLiteral("入库");
        return e;
    }
    // Bound to the session's connection, so for the main thread only: Qt allows a connection to be
    // used only in the thread that created it.
    ProductionReceipt receipt() { return ProductionReceipt(session->dm().db(), QStringLiteral("ADMIN")); }
    QString text(const QString& sql, const QVariantList& values = {}) { return session->text(sql, values); }
    QString counters()
    {
        // Finished pieces come first, semi-finished second. The fallback is a bare 0, so a counter
        // that was never written reads "0", while one that went back to zero reads "0.0000"; the
        // expected strings rely on this difference.
        return text("select concat_ws('|', coalesce(SuccNumber, 0), coalesce(BanCengNumber, 0)) from MadeInfoMaster "
                    "where ScRecNum = ?",
                    {order});
    }
    // Runs `work` on eight connections at once; the number of outcomes done.
    int onEight(const std::function<StepOutcome(QSqlDatabase db, int i)>& work, QStringList* messages = nullptr)
    {
        // Atomic because the threads add to it before they take the lock.
        std::atomic<int> done = 0;
        // Holds each thread until all eight have opened their connection, so that the calls really
        // overlap instead of following the connection times.
        std::latch start(8);
        QStringList seen;
        QMutex lock;
        QList<QThread*> threads;
        for (int i = 0; i < 8; ++i) {
            // The index is captured by value because the loop goes on changing it while the
            // threads already run.
            threads << QThread::create([&, i] {
                // Qt keeps connections under process-wide names, so each thread needs its own. The
                // next call uses the same eight names again, which is why they are removed at the
                // end.
                const QString name = QStringLiteral("station%1").arg(i);
                {
                    // Opened inside the thread that uses it. The inner block destroys this handle
                    // and the outcome before removeDatabase(), which must not run while a handle
                    // is still in use.
                    QSqlDatabase db = session->database().openConnection(name);
                    start.arrive_and_wait();
                    const StepOutcome out = work(db, i);
                    if (out.done())
                        ++done;
                    QMutexLocker hold(&lock);
                    // A success leaves its number, a refusal its message followed by the database
                    // error text. Entries are in finishing order, so callers sort or count them.
                    seen << (out.done() ? out.number : out.message + out.error.text());
                }
                QSqlDatabase::removeDatabase(name);
            });
            threads.last()->start();
        }
        for (QThread* t : threads) {
            t->wait(60000);
            delete t;
        }
        if (messages)
            *messages = seen;
        return done.load();
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        QVERIFY(AddProductionCompany(*session));
        // P3 is the person entry() names on receipts, P6 the one on the order and its completion.
        QVERIFY(session->exec("insert into DepartPeson (C_code, C_name, UserClass) values ('P3', '库管员', 8), "
                              "('P6', '张师傅', 64)"));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
    }
    void init()
    {
        QVERIFY(session->exec("delete from MadeInfoMaster"));
        QVERIFY(session->exec("delete from StoreGoodsInOut"));
        QVERIFY(session->exec("delete from StoreGoodsShu"));
        // Ten pieces at 12.5, with neither counter set, so counters() starts as "0|0". The insert
        // runs through count() to get the new key back from the returning clause.
        order = session->count("insert into MadeInfoMaster (InOutNo, InOutType, InOutFlags, StoreID, SellMan, InputMan, "
                               "InOutDate, MadeGoodscode, MadeNumber, MadePrice) values ('SC001', 0, 6, 1, 'P6', "
                               "'ADMIN', localtimestamp, 1, 10, 12.5) returning ScRecNum");
        QVERIFY(order > 0);
    }
    void cleanupTestCase() { session.reset(); }

    // Receipts of both states and a conversion share the order's sequence.
    void numbering()
    {
        QCOMPARE(receipt().receive(entry("成品", "1")).number, QStringLiteral("SC001-1"));
        QCOMPARE(receipt().receive(entry("半成品", "2")).number, QStringLiteral("SC001-2"));
        QCOMPARE(receipt().convert(entry("", "1")).number, QStringLiteral("SC001-3"));
        // The amounts follow from quantity times price: 1 × 12.5 = 12.5 for the finished piece, 2
        // × 0 = 0 for the semi-finished ones. The conversion takes one piece out at 0 and puts one
        // in at 12.5, which gives 12.5.
        QCOMPARE(text("select string_agg(concat_ws('|', InOutType, InOutFlags, PrintNum, DJMoneys), ',' order by "
                      "InOutRecnum) from StoreGoodsInOut where YewuCode = 'SC001'"),
                 QStringLiteral("20|6|1|12.5000,20|6|1|0.0000,20|6|1|12.5000"));
        // One finished piece received and one converted make 2; two semi-finished less the
        // converted one leave 1.
        QCOMPARE(counters(), QStringLiteral("2.0000|1.0000"));
        // Two, not three: the conversion does not write a log note with this beginning.
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ? and LogNote like '入库 单号：%'",
                                {order}),
                 2);
    }

    void receipts_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("line");      // state|amount|price
        QTest::addColumn<QString>("counters");  // SuccNumber|BanCengNumber
        QTest::newRow("finished") << "成品" << "3" << "成品|3.0000|12.5000" << "3.0000|0";
        // Semi-finished pieces ignore the order's price of 12.5 and move only the second counter.
        QTest::newRow("semi-finished at price 0") << "半成品" << "4" << "半成品|4.0000|0.0000" << "0|4.0000";
        QTest::newRow("exact quantity") << "成品" << "1.237" << "成品|1.2370|12.5000" << "1.2370|0";
        // A negative quantity is accepted and may take the counter below zero: 0 - 2 = -2.
        QTest::newRow("negative") << "成品" << "-2" << "成品|-2.0000|12.5000" << "-2.0000|0";
    }
    void receipts()
    {
        QFETCH(QString, state);
        QFETCH(QString, quantity);
        QFETCH(QString, line);
        QFETCH(QString, counters);
        // Supplies the person, the note and the order key; state and quantity are replaced by
        // those of the row.
        ReceiptEntry e = entry("", "0");
        e.goodsState = state;
        e.quantity = *Decimal4::parse(quantity);
        QVERIFY(receipt().receive(e).done());
        // Read without a filter, so it matches only if this receipt's line is the only one in the
        // table.
        QCOMPARE(text("select concat_ws('|', GoodsState, Amount, SalePrice) from StoreGoodsInOutDetail"), line);
        // The fetched column hides the method of the same name, hence the explicit this.
        QCOMPARE(this->counters(), counters);
        // the stock of that state moves by the quantity, once
        QCOMPARE(text("select fn_StoreNumber_DQ(1, 1, ?)::numeric = ?::numeric", {state, quantity}), QStringLiteral("true"));
    }

    // Reaching the quantity made asks nothing, passing it asks.
    void overReceipt()
    {
        QVERIFY(receipt().receive(entry("成品", "6")).done());
        // Six of ten are in, so 6 + 4 = 10 is still within the order, and 6 + 4.0001 = 10.0001 is
        // the smallest step beyond it.
        QVERIFY(!receipt().exceedsOrder(order, *Decimal4::parse(QStringLiteral("4"))));
        QVERIFY(receipt().exceedsOrder(order, *Decimal4::parse(QStringLiteral("4.0001"))));
    }

    void refusals()
    {
        ReceiptEntry e = entry("成品", "1");
        e.sellMan.clear();
        QCOMPARE(receipt().receive(e).message, QStringLiteral("请选择责任人！"));
        QVERIFY(receipt().receive(entry("半成品", "5")).done());
        QCOMPARE(receipt().convert(entry("", "6")).message, QStringLiteral("已入半成品数量不足，请重新核对！"));
        // Only the receipt of five exists; neither refusal left a document behind.
        QCOMPARE(session->count("select count(*) from StoreGoodsInOut"), 1);
        // Converting exactly what is there is allowed, so the shortage begins above 5, not at it.
        QVERIFY(receipt().convert(entry("", "5")).done());
        QCOMPARE(counters(), QStringLiteral("5.0000|0.0000"));
        // The document is number 2, so the refused attempts used up no number. A conversion is one
        // document with two lines: semi-finished out at price 0, finished in at the order's price.
        QCOMPARE(text("select string_agg(concat_ws('|', GoodsState, Amount, SalePrice), ',' order by MXRecNum) "
                      "from StoreGoodsInOutDetail b join StoreGoodsInOut a on a.InOutRecnum = b.InOutRecnum "
                      "where a.InOutNo = 'SC001-2'"),
                 QStringLiteral("半成品|-5.0000|0.0000,成品|5.0000|12.5000"));
    }

    // Eight workstations receiving on one order: eight numbers, eight pieces.
    void concurrentReceipts()
    {
        QStringList numbers;
        QCOMPARE(onEight([this](QSqlDatabase db, int) {
                     return ProductionReceipt(db, QStringLiteral("ADMIN")).receive(entry("成品", "1"));
                 }, &numbers),
                 8);
        // Text order equals number order here because the suffixes have one digit.
        numbers.sort();
        QCOMPARE(numbers, (QStringList{"SC001-1", "SC001-2", "SC001-3", "SC001-4", "SC001-5", "SC001-6", "SC001-7",
                                       "SC001-8"}));
        // A total of 8 shows that no thread overwrote another's increment.
        QCOMPARE(counters(), QStringLiteral("8.0000|0"));
    }

    // Eight converting one each of five semi-finished: five pass.
    void concurrentConversions()
    {
        // Sets the counter directly, without a receipt document, so only the counter can limit the
        // conversions.
        QVERIFY(session->exec("update MadeInfoMaster set BanCengNumber = 5"));
        QStringList messages;
        QCOMPARE(onEight([this](QSqlDatabase db, int) {
                     return ProductionReceipt(db, QStringLiteral("ADMIN")).convert(entry("", "1"));
                 }, &messages),
                 5);
        // An exact match, so the other three were turned away by the shortage check and not by a
        // database error, whose text would have been appended.
        QCOMPARE(messages.count(QStringLiteral("已入半成品数量不足，请重新核对！")), 3);
        QCOMPARE(counters(), QStringLiteral("5.0000|0.0000"));
    }

    void completion_data()
    {
        QTest::addColumn<QString>("costMan");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<QString>("notes");    // 完工说明|成本说明 as typed
        // A dash stands for null, an empty field for an empty string.
        QTest::addColumn<QString>("written");  // SHLV|SuccEndNote|CBMoneys|CLCB|YSCB|CBNote
        // 100 + 20.5 gives the total of 120.5; the blank parts add nothing, and YSCB stays null
        // instead of 0.
        QTest::newRow("sum with an empty part") << "P6" << QStringList{"100", "20.5", "", "", "", ""} << "2" << "|"
                                                << "2.0000||120.5000|100.0000|-|";
        // 1.004 + 1.003 = 2.007, so nothing is rounded to two places. A damaged count that is not
        // a number is stored as null and does not stop the completion.
        QTest::newRow("four places") << "P6" << QStringList{"1.004", "1.003", "", "", "", ""} << "x" << "|"
                                     << "-||2.0070|1.0040|-|";
        // Without a cost person the cost columns and the cost note stay null although parts and a
        // note were typed; the completion note is still written.
        QTest::newRow("no cost person") << "" << QStringList{"100", "20", "", "", "", ""} << "" << " 完好 | 不计 "
                                        << "-|完好|-|-|-|-";
        QTest::newRow("notes trimmed") << "P6" << QStringList{"1", "", "", "", "", ""} << "" << "  按期完工 \t| 已核 "
                                       << "-|按期完工|1.0000|1.0000|-|已核";
        // Notes of spaces only become empty strings. The cost note is empty and not null because a
        // cost person is given.
        QTest::newRow("blank notes") << "P6" << QStringList{"1", "", "", "", "", ""} << "" << "   |   "
                                     << "-||1.0000|1.0000|-|";
    }
    void completion()
    {
        QFETCH(QString, costMan);
        QFETCH(QStringList, parts);
        QFETCH(QString, damaged);
        QFETCH(QString, notes);
        QFETCH(QString, written);
        CompletionEntry e;
        e.orderKey = order;
        e.endMan = QStringLiteral("P6");
        e.damaged = damaged;
        e.endNote = notes.section(QLatin1Char('|'), 0, 0);
        e.costNote = notes.section(QLatin1Char('|'), 1, 1);
        e.costMan = costMan;
        for (int i = 0; i < 6; ++i)
            e.costParts[size_t(i)] = parts.at(i);
        QCOMPARE(OrderCompletion(session->dm().db(), QStringLiteral("ADMIN")).complete(e).status, StepOutcome::Done);
        // SuccEndNote has no coalesce: concat_ws skips nulls, so a null there would drop a field
        // and shift the rest, failing the comparison.
        QCOMPARE(text("select concat_ws('|', coalesce(SHLV::text, '-'), SuccEndNote, coalesce(CBMoneys::text, '-'), "
                      "coalesce(CLCB::text, '-'), coalesce(YSCB::text, '-'), coalesce(CBNote, '-')) "
                      "from MadeInfoMaster where ScRecNum = ?",
                      {order}),
                 written);
        QCOMPARE(text("select (SuccEndDate is not null)::text from MadeInfoMaster where ScRecNum = ?", {order}),
                 QStringLiteral("true"));
        // The same entry a second time is refused, since the order is already completed.
        QCOMPARE(OrderCompletion(session->dm().db(), QStringLiteral("ADMIN")).complete(e).message,
                 QStringLiteral("该单号不存在或未审核或已完工！"));
        // The order is still completed, yet the answer is about the missing person, so that check
        // comes before the one on the order's state.
        e.endMan.clear();
        QCOMPARE(OrderCompletion(session->dm().db(), QStringLiteral("ADMIN")).complete(e).message,
                 QStringLiteral("请选择完工人员！"));
    }

    void concurrentCompletion()
    {
        QCOMPARE(onEight([this](QSqlDatabase db, int) {
                     CompletionEntry e;
                     e.orderKey = order;
                     e.endMan = QStringLiteral("P6");
                     return OrderCompletion(db, QStringLiteral("ADMIN")).complete(e);
                 }),
                 1);
        // The seven refused calls wrote no log entry.
        QCOMPARE(session->count("select count(*) from MadeInfo_Log where ScRecNum = ? and LogNote = '完工处理'", {order}),
                 1);
    }
};

VELMORA_TEST_MAIN(TestProductionReceipt)
#include "tst_production_receipt.moc"
