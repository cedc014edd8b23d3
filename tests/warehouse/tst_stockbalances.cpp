/*
 * Writes stock documents, lines and flag changes to a test database with plain SQL and checks the
 * balances that the database keeps from them in StoreGoodsShu. The small helpers add a header, a
 * line or a flag; the tests then read quantities back through the SQL functions and from the
 * balance row. Most tests end by comparing the kept balances with a rebuild from the documents.
 * They all share one session, opened in initTestCase, and init empties documents and balances
 * between them. The last two tests add threads with connections of their own to check that waiting
 * and locking keep the counts right.
 */
#include "core/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

// Stock balances kept by the database: the triggers on the stock documents,
// the stock functions and the rebuild.
class TestStockBalances : public QObject
{
    Q_OBJECT

private:
    // Empty until initTestCase and released in cleanupTestCase; db() and value() go through it, so
    // the helpers work only between those two.
    std::unique_ptr<TestSession> session;
    // What must come comes long before this, however busy the machine.
    static constexpr int Wide = 60000;

    QSqlDatabase db() { return session->dm().db(); }

    // Returns false after logging the statement and the database's error, so callers wrap it in
    // QVERIFY, or negate it where a refusal is expected. Values are bound to the question marks in
    // list order.
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(db());
        bool ok = false;
        if (values.isEmpty()) {
            ok = q.exec(sql); // some statements (create table as) cannot be prepared
        } else {
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
        if (!ok) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    QVariant value(const QString& sql, const QVariantList& values = {}) { return session->value(sql, values); }

    // A document row; returns its key.
    int header(int kind, int flags, int store = 1, const QString& number = {})
    {
        // Bit 1 of the flags puts a document on the out side, bit 4 approves it and bit 16
        // supersedes it. An empty number is bound as a null string.
        return value(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID, InOutNo) "
                                    "values (?, ?, ?, ?) returning InOutRecnum"),
                     {kind, flags, store, number.isEmpty() ? QVariant(QString()) : QVariant(number)})
            .toInt();
    }

    // Amount and price travel as text and are cast in the database, so 0.0001 arrives as exactly
    // that and not as the nearest double. The goods state is fixed here and must match the one in
    // dq(), kd() and balance().
    bool line(int doc, int goods, const QString& amount, const QString& price = QStringLiteral("0"))
    {
        return exec(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, Amount, SalePrice) "
                                   "values (?, ?, '成品', cast(? as numeric), cast(? as numeric))"),
                    {doc, goods, amount, price});
    }

    // Adds bits and clears none: flags 1 marked with 6 become 7. Marking again with bits already
    // set still runs an update, which is how writeOrders repeats an approval.
    bool mark(int doc, int bits)
    {
        return exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | ?, CheckDate = now() "
                                   "where InOutRecnum = ?"),
                    {bits, doc});
    }

    // Quantity in stock from approved documents; goods without a balance row give 0, so use
    // balance() to tell a missing row from an empty one.
    double dq(int goods, int store = 1)
    {
        return value(QStringLiteral("select fn_StoreNumber_DQ(?, ?, '成品')"), {store, goods}).toDouble();
    }

    // Quantity held back by open documents. A key in exclude leaves that document's own lines out,
    // as needed when it is saved again.
    double kd(int goods, int exclude = 0, int store = 1)
    {
        return value(QStringLiteral("select fn_StoreNumber_KD(?, ?, '成品', 0, ?)"), {store, goods, exclude}).toDouble();
    }

    // One column of a balance row; invalid when there is no row.
    QVariant balance(const char* column, int goods, int store = 1)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("select %1 from StoreGoodsShu where StoreID = ? and GoodsCode = ? and GoodsState = '成品'")
                      .arg(QLatin1String(column)));
        q.addBindValue(store);
        q.addBindValue(goods);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

    // Rows in which the kept balances and a rebuild from the documents differ.
    int rebuildDifferences()
    {
        // The copy keeps what the triggers produced before the rebuild works on the same table. A
        // failure returns -1, which no caller's comparison with 0 accepts.
        if (!exec(QStringLiteral("create temp table kept as select * from StoreGoodsShu"))
            || !exec(QStringLiteral("select rebuild_storegoodsshu()")))
            return -1;
        // The full join also finds rows present on one side only, and coalesce makes a missing row
        // equal to one of zeros: 5 against no row counts as a difference, 0 against no row does
        // not. Price and money are compared only where the kept quantity is not 0, since an
        // emptied row may still carry an old average.
        const int differences =
            value(QStringLiteral(
                      "select count(*) from kept k full join StoreGoodsShu s using (StoreID, GoodsCode, GoodsState) "
                      "where coalesce(k.CurrNumber, 0) <> coalesce(s.CurrNumber, 0) "
                      "or coalesce(k.KDNumber, 0) <> coalesce(s.KDNumber, 0) "
                      "or (coalesce(k.CurrNumber, 0) <> 0 and (k.AvePrice <> s.AvePrice or k.SPMoney <> s.SPMoney))"))
                .toInt();
        // Temporary tables last as long as the connection, and the tests share one, so the next
        // call could not create its copy if this one stayed.
        exec(QStringLiteral("drop table kept"));
        return differences;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        // A failure here returns at once, and Qt Test then runs none of the tests.
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        // Only stores 1 and 2 exist; unknownStoreRefused depends on 99 not being among them.
        QVERIFY(exec(QStringLiteral("insert into YansecimaKf (StoreID, TypeName, ZTFlags) values "
                                    "(1, '一号库', 0), (2, '二号库', 0)")));
        QVERIFY(exec(QStringLiteral("insert into GoodsInfoList (GoodsCode, SelfCode, GoodsName) "
                                    "select g, 'S' || g, '雕像' || g from generate_series(1, 9) g")));
    }

    void init()
    {
        // Runs before each test and each data row. Documents go first, because deleting them makes
        // the triggers move balances; the rows left over go second, so a test starts with no
        // balance row at all.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut")));
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsShu")));
    }

    void cleanupTestCase() { session.reset(); }

    // Whatever order lines and marks arrive in, the receipt counts once.
    void writeOrders_data()
    {
        // A step is "open" or "approved" for a new header, "line n" for a quantity and "mark n"
        // for flag bits. The lines of each row add up to 5, so one set of expected values serves
        // them all.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("lines, then approval") << QStringList{"open", "line 2", "line 3", "mark 4"};
        QTest::newRow("approved header, then lines") << QStringList{"approved", "line 2", "line 3"};
        QTest::newRow("lines around approval") << QStringList{"open", "line 2", "mark 4", "line 3"};
        // The flags go 0, 2, 6, 6, 6: bit 4 is new only at the second mark, and the later ones
        // must not add the 5 again.
        QTest::newRow("printed, approved, printed again")
            << QStringList{"open", "line 5", "mark 2", "mark 4", "mark 6", "mark 4"};
        QTest::newRow("approved in the print") << QStringList{"open", "line 1", "line 4", "mark 6"};
    }

    void writeOrders()
    {
        QFETCH(QStringList, steps);
        int doc = 0;
        for (const QString& step : steps) {
            // "open" and "approved" have no second word, so words[1] is read only in the other two
            // branches.
            const QStringList words = step.split(QLatin1Char(' '));
            if (words[0] == QLatin1String("open"))
                doc = header(0, 0);
            else if (words[0] == QLatin1String("approved"))
                doc = header(0, 4);
            else if (words[0] == QLatin1String("line"))
                QVERIFY(line(doc, 1, words[1], QStringLiteral("10")));
            else
                QVERIFY(mark(doc, words[1].toInt()));
        }
        // A receipt counted twice would show 10 here, and a line missed around the approval would
        // show less than 5.
        QCOMPARE(dq(1), 5.0);
        QCOMPARE(balance("CurrNumber", 1).toDouble(), 5.0);
        QCOMPARE(balance("AvePrice", 1).toDouble(), 10.0);
        QCOMPARE(kd(1), 0.0);
        QCOMPARE(rebuildDifferences(), 0);
    }

    void receiptThenOpenIssue()
    {
        QCOMPARE(dq(2), 0.0);
        // Asks for the absence of the row, which a comparison with 0 could not tell from an empty
        // balance.
        QVERIFY(!balance("CurrNumber", 2).isValid());
        const int receipt = header(0, 0);
        QVERIFY(line(receipt, 2, QStringLiteral("5"), QStringLiteral("10")));
        QCOMPARE(dq(2), 0.0); // saved, not approved
        QVERIFY(mark(receipt, 4));
        QCOMPARE(dq(2), 5.0);
        QCOMPARE(balance("CurrNumber", 2).toDouble(), 5.0);

        // Two open issues hold 3 + 2 = 5, the whole stock. Nothing leaves yet, so dq stays at 5
        // while kd rises to 5.
        const int other = header(1, 1);
        QVERIFY(line(other, 2, QStringLiteral("3")));
        const int issue = header(1, 1);
        QVERIFY(line(issue, 2, QStringLiteral("2")));
        QCOMPARE(dq(2), 5.0);
        QCOMPARE(kd(2), 5.0);
        // kd() fixes the fourth argument at 0; with 1 the answer must be the same here.
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_KD(1, 2, '成品', 1)")).toDouble(), 5.0);
        // Re-saving the issue with exactly its 2 free: only its own lines are left out.
        QCOMPARE(kd(2, issue), 3.0);
        // This is the check made before saving: 5 in stock, less 3 held by others, less the 2
        // wanted, leaves 0, which is just enough. Without the exclusion the issue would count
        // against itself and give -2.
        QCOMPARE(dq(2) - kd(2, issue) - 2, 0.0);
        QCOMPARE(kd(2, receipt), 5.0);
        QCOMPARE(kd(2, issue, 2), 0.0); // another store

        // Approval turns the hold into a movement: stock falls from 5 to 3, and the 3 still held
        // belong to the other issue.
        QVERIFY(mark(issue, 6));
        QCOMPARE(dq(2), 3.0);
        QCOMPARE(kd(2), 3.0);
        QCOMPARE(kd(2, issue), 3.0); // approved: nothing of it is held any more
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_SH(1, 2, '成品')")).toDouble(), 3.0);
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_AZ(1, 2, '成品')")).toDouble(), 3.0);
        QCOMPARE(rebuildDifferences(), 0);
    }

    // What an open row holds back and what it does once approved.
    void sides_data()
    {
        // The side gives the sign and the amount may turn it round. An open row holds something
        // back only if approving it would lower the stock: -2 on the out side would add 2, so it
        // holds 0, while -2 on the in side holds 2. Flags 17 are 16 + 1, a superseded out row,
        // which neither holds nor moves anything.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("approved");
        QTest::newRow("issue") << 1 << "2" << 2.0 << -2.0;
        QTest::newRow("sales return, negative on the out side") << 1 << "-2" << 0.0 << 2.0;
        QTest::newRow("purchase return, negative on the in side") << 0 << "-2" << 2.0 << -2.0;
        QTest::newRow("receipt") << 0 << "2" << 0.0 << 2.0;
        QTest::newRow("superseded split source") << 17 << "2" << 0.0 << 0.0;
        QTest::newRow("four decimals") << 1 << "0.0001" << 0.0001 << -0.0001;
    }

    void sides()
    {
        QFETCH(int, flags);
        QFETCH(QString, amount);
        QFETCH(double, held);
        QFETCH(double, approved);
        // The kind is 1 in each case, even for the receipt, so the side must be taken from the
        // flags and not from the kind.
        const int doc = header(1, flags);
        QVERIFY(line(doc, 3, amount, QStringLiteral("7")));
        QCOMPARE(kd(3), held);
        QCOMPARE(dq(3), 0.0);
        QVERIFY(mark(doc, 4));
        QCOMPARE(kd(3), 0.0);
        QCOMPARE(dq(3), approved);
        // Superseding an approved row takes it out of the stock.
        QVERIFY(mark(doc, 16));
        // Against 0.0 the relative tolerance of QCOMPARE vanishes, so even a remainder of 0.0001
        // would fail. An issue's flags have gone 1, 5, 21 by now.
        QCOMPARE(dq(3), 0.0);
        QCOMPARE(rebuildDifferences(), 0);
    }

    void movingAverage_data()
    {
        // Average = (old stock * old average + quantity * price) / new stock. For "weighted" that
        // is (40 + 120) / 10 = 16. In "issue keeps the average" 2 pieces at 10 remain, and 2 at 16
        // make it (20 + 32) / 4 = 13.
        QTest::addColumn<QStringList>("receipts"); // quantity@price, "-n" an issue of n
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("stock");
        QTest::newRow("10 and 20") << QStringList{"5@10", "5@20"} << 15.0 << 10.0;
        QTest::newRow("weighted") << QStringList{"4@10", "6@20"} << 16.0 << 10.0;
        QTest::newRow("issue keeps the average") << QStringList{"4@10", "-2", "2@16"} << 13.0 << 4.0;
        QTest::newRow("empty stock starts again") << QStringList{"3@10", "-3", "5@20"} << 20.0 << 5.0;
        QTest::newRow("rounded to four places") << QStringList{"3@10", "1@11"} << 10.25 << 4.0;
        // (1 + 3) / 3 is 1.33333 and so on; the kept average is cut to four places, and the money
        // value later follows from that rounded figure.
        QTest::newRow("thirds") << QStringList{"1@1", "2@1.5"} << 1.3333 << 3.0;
    }

    void movingAverage()
    {
        QFETCH(QStringList, receipts);
        QFETCH(double, average);
        QFETCH(double, stock);
        for (const QString& r : receipts) {
            const bool out = r.startsWith(QLatin1Char('-'));
            const int doc = header(out ? 1 : 0, out ? 1 : 0);
            const QStringList parts = r.split(QLatin1Char('@'));
            // An entry such as "-2" has no price part, so parts[1] is used for receipts only.
            // Issues get a price of 99, far from the others, so that it would show at once if it
            // entered the average.
            QVERIFY(line(doc, 4, out ? r.mid(1) : parts[0], out ? QStringLiteral("99") : parts[1]));
            // Each document is approved before the next is written, because the average depends on
            // the order of the movements.
            QVERIFY(mark(doc, 4));
        }
        QCOMPARE(balance("AvePrice", 4).toDouble(), average);
        QCOMPARE(balance("CurrNumber", 4).toDouble(), stock);
        // The last argument, a quantity, must not change the price: 1.5 here and 1 below give the
        // same average. Store 2 has no such goods and gives 0.
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_CB(1, 4, '成品', 1.5)")).toDouble(), average);
        // An issue takes its quantity at the average and leaves it as it was.
        const int issue = header(1, 1);
        QVERIFY(line(issue, 4, QStringLiteral("1"), QStringLiteral("99")));
        QVERIFY(mark(issue, 4));
        QCOMPARE(balance("AvePrice", 4).toDouble(), average);
        // For "10 and 20" this is 9 * 15 = 135. Every data row leaves at least 3 in stock, so
        // taking one never empties it.
        QCOMPARE(balance("SPMoney", 4).toDouble(), (stock - 1) * average);
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_CB(1, 4, '成品', 1)")).toDouble(), average);
        QCOMPARE(value(QStringLiteral("select fn_StoreNumber_CB(2, 4, '成品', 1)")).toDouble(), 0.0);
        QCOMPARE(rebuildDifferences(), 0);
    }

    void removedLinesMoveBack()
    {
        const int receipt = header(0, 0);
        QVERIFY(line(receipt, 5, QStringLiteral("5"), QStringLiteral("10")));
        QVERIFY(line(receipt, 6, QStringLiteral("3"), QStringLiteral("10")));
        QVERIFY(mark(receipt, 6));
        QCOMPARE(dq(6), 3.0);
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOutDetail where InOutRecnum = ? and GoodsCode = 6"), {receipt}));
        QCOMPARE(dq(6), 0.0);
        // The line of goods 6 is already gone, so this reaches only goods 5, where the stock must
        // move by the difference, from 5 to 4.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOutDetail set Amount = 4 where InOutRecnum = ?"), {receipt}));
        QCOMPARE(dq(5), 4.0);
        QCOMPARE(balance("AvePrice", 5).toDouble(), 10.0);
        // A change to a column that plays no part in the stock must leave the balance alone.
        QVERIFY(exec(QStringLiteral("update StoreGoodsInOutDetail set Notes = '说明' where InOutRecnum = ?"), {receipt}));
        QCOMPARE(dq(5), 4.0);

        // A re-save of an open issue: its lines go and come again.
        const int issue = header(1, 1);
        // Two lines for the same goods in one document add up in the hold: 2 + 1 = 3.
        QVERIFY(line(issue, 5, QStringLiteral("2")));
        QVERIFY(line(issue, 5, QStringLiteral("1")));
        QCOMPARE(kd(5), 3.0);
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOutDetail where InOutRecnum = ?"), {issue}));
        QCOMPARE(kd(5), 0.0);
        QVERIFY(line(issue, 5, QStringLiteral("4")));
        QCOMPARE(kd(5), 4.0);
        // Deleting the header removes its lines and what they held.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutRecnum = ?"), {issue}));
        QCOMPARE(kd(5), 0.0);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?"), {issue}).toInt(), 0);
        // Even an approved header (the services refuse that) takes its stock with it.
        QVERIFY(exec(QStringLiteral("delete from StoreGoodsInOut where InOutRecnum = ?"), {receipt}));
        QCOMPARE(dq(5), 0.0);
        QCOMPARE(rebuildDifferences(), 0);
    }

    // Transfers between stores, open and approved rows of every side, mixed
    // prices: the kept balances equal a rebuild from the documents.
    void rebuildEqualsTriggers()
    {
        // A fixed seed gives the same documents on each run, so a failure can be repeated. The
        // unsigned product wraps at 32 bits, and the upper half is used because the low bits of
        // such a generator repeat quickly. The first call yields 54236 % 3 = 2, so the first
        // document is a transfer.
        quint32 seed = 12345;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        for (int i = 0; i < 60; ++i) {
            const int kind = next(3);
            const int store = 1 + next(2);
            const QString number = QStringLiteral("R%1").arg(i);
            QList<int> rows;
            if (kind == 2) { // transfer: out row and in row
                // 3 - store is the other of the two stores. Both rows share number and kind, which
                // the approval below uses to find them together.
                rows << header(2, 1, store, number) << header(2, 0, 3 - store, number);
            } else {
                // The kind serves as the flags too: 0 is an open receipt, 1 an open issue.
                rows << header(kind, kind, store, number);
            }
            // The bound is drawn again at each check, so a document gets one to three lines. Any
            // added or removed draw shifts all the data that follow.
            for (int l = 0; l < 1 + next(3); ++l) {
                const int goods = 7 + next(3);
                const QString amount = QString::number(1 + next(9));
                const QString price = QString::number(5 + next(20)) + QStringLiteral(".25");
                // Both rows of a transfer get the same line, so what leaves one store enters the
                // other.
                for (int row : rows)
                    QVERIFY(line(row, goods, amount, price));
            }
            if (next(5) > 0) // most get approved, both rows in one statement
                QVERIFY(exec(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 6 "
                                            "where InOutNo = ? and InOutType = ?"),
                             {number, kind}));
        }
        // Two empty tables would also be equal, so this and the next check make sure there is
        // stock and held quantity to compare. At most 6 rows are possible, from 2 stores and goods
        // 7 to 9.
        QVERIFY(value(QStringLiteral("select count(*) from StoreGoodsShu where CurrNumber <> 0")).toInt() > 3);
        QVERIFY(value(QStringLiteral("select count(*) from StoreGoodsShu where KDNumber <> 0")).toInt() > 0);
        QCOMPARE(rebuildDifferences(), 0);
        // A second opinion that uses neither triggers nor the rebuild function: approved lines are
        // summed directly. The mask 20 is 16 + 4, so flags 7 count (7 & 20 = 4) and flags 21 do
        // not (21 & 20 = 20).
        QCOMPARE(value(QStringLiteral(
                           "select count(*) from StoreGoodsShu s where CurrNumber <> (select coalesce(sum(case when "
                           "a.InOutFlags & 1 = 1 then -b.Amount else b.Amount end), 0) from StoreGoodsInOut a join "
                           "StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum where a.InOutFlags & 20 = 4 and "
                           "a.StoreID = s.StoreID and b.GoodsCode = s.GoodsCode and b.GoodsState = s.GoodsState)"))
                     .toInt(),
                 0);
    }

    void unknownStoreRefused()
    {
        // The header is approved from the start, so the line would have to move stock at once in a
        // store that does not exist. The refusal must leave no line behind; the warning that exec
        // logs is expected.
        const int doc = header(0, 4, 99);
        QVERIFY(!line(doc, 1, QStringLiteral("1")));
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOutDetail where InOutRecnum = ?"), {doc}).toInt(), 0);
    }

    // A line written while another connection approves its document counts
    // once, whichever of the two comes first.
    void lineRacesApproval_data()
    {
        QTest::addColumn<bool>("lineFirst");
        QTest::newRow("line first") << true;
        QTest::newRow("approval first") << false;
    }

    void lineRacesApproval()
    {
        QFETCH(bool, lineFirst);
        // One line of 2 is there beforehand and 3 more come during the race, so both orders must
        // end at 5.
        const int doc = header(0, 0);
        QVERIFY(line(doc, 1, QStringLiteral("2"), QStringLiteral("10")));
        std::atomic<bool> ok{false};
        // The names live outside the block because removeDatabase may be called only after the
        // connection objects in it are gone.
        const QString name = QStringLiteral("race");
        const QString watch = QStringLiteral("race_watch");
        bool held = false;
        {
            // the server's word that a session of the test's database waits on a lock
            QSqlDatabase watcher = session->database().openConnection(watch);
            // The polling needs a connection outside the open transaction: PostgreSQL keeps its
            // view of session activity unchanged within one, so the wait might never be seen
            // there. A failed query counts as not waiting yet.
            const auto waitsOnALock = [&watcher] {
                QSqlQuery q(watcher);
                return q.exec(QStringLiteral("select count(*) from pg_stat_activity "
                                             "where datname = current_database() and wait_event_type = 'Lock'"))
                       && q.next() && q.value(0).toInt() == 1;
            };
            Transaction tx(db());
            // Done but not committed, so the other thread meets the locks this statement has
            // taken.
            QVERIFY(lineFirst ? line(doc, 1, QStringLiteral("3"), QStringLiteral("10")) : mark(doc, 4));
            QThread* other = QThread::create([&] {
                // Qt allows a connection to be used only in the thread that made it, so it is
                // opened here. It is also destroyed here, before its name is removed.
                QSqlDatabase second = session->database().openConnection(name);
                QSqlQuery q(second);
                q.prepare(lineFirst ? QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 4 where InOutRecnum = ?")
                                    : QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, GoodsState, "
                                                     "Amount, SalePrice) values (?, 1, '成品', 3, 10)"));
                q.addBindValue(doc);
                ok = q.exec();
            });
            other->start();
            // it waits for this transaction: held on its lock, not done
            held = QTest::qWaitFor([&] { return other->isFinished() || waitsOnALock(); }, Wide)
                   && !other->isFinished();
            // The commit lets the other connection go on. The results are stored and checked only
            // after the thread has been waited for, since a failing QVERIFY would leave the
            // function with the thread still running.
            const bool committed = tx.commit();
            const bool ended = other->wait(Wide);
            // Destroying a QThread that still runs aborts the program, so it is deleted only once
            // it has ended.
            if (ended)
                delete other;
            QVERIFY(ended);
            QVERIFY(committed);
            watcher.close();
        }
        QSqlDatabase::removeDatabase(name);
        QSqlDatabase::removeDatabase(watch);
        // Without a real wait the two statements would simply have run one after the other, and
        // the right totals would prove nothing.
        QVERIFY2(held, "the other connection did not wait for this transaction");
        QVERIFY(ok);
        QCOMPARE(dq(1), 5.0);
        QCOMPARE(kd(1), 0.0);
        QCOMPARE(rebuildDifferences(), 0);
    }

    // Eight issuers take one piece at a time of 500 under the balance row's
    // lock: exactly 500 issues pass, the stock ends at 0.
    void eightIssuersOfTheLastPieces()
    {
        const int receipt = header(0, 4);
        QVERIFY(line(receipt, 9, QStringLiteral("500"), QStringLiteral("3")));
        constexpr int Threads = 8;
        std::atomic<int> approved{0}, refused{0}, errors{0};
        QList<QThread*> workers;
        for (int t = 0; t < Threads; ++t) {
            // t is captured by value, as the loop changes it while the thread runs; each thread
            // needs a connection name of its own.
            workers << QThread::create([&, t] {
                const QString name = QStringLiteral("issuer%1").arg(t);
                {
                    QSqlDatabase c = session->database().openConnection(name);
                    // A thread goes on until its first refusal or error. With no errors, eight
                    // threads therefore make 500 issues and exactly 8 refusals.
                    for (bool more = true; more;) {
                        bool passed = false;
                        // Returns false only for a database failure. Too little stock is a success
                        // that wrote nothing, and passed tells the two outcomes apart.
                        const auto step = [&](QSqlError& error) {
                            QSqlQuery q(c);
                            auto run = [&](const QString& sql, const QVariantList& values = {}) {
                                q.prepare(sql);
                                for (const QVariant& v : values)
                                    q.addBindValue(v);
                                if (q.exec())
                                    return true;
                                error = q.lastError();
                                return false;
                            };
                            // The lock must come before the reading. Otherwise two issuers could
                            // both see the last piece and both take it. With 1 left the test gives
                            // 0 and passes; with 0 left it gives -1 and refuses.
                            if (!run(QStringLiteral("select lock_storegoodsshu(1, 9, '成品')"))
                                || !run(QStringLiteral("select fn_StoreNumber_DQ(1, 9, '成品') - "
                                                       "fn_StoreNumber_KD(1, 9, '成品', 0) - 1 >= 0"))
                                || !q.next())
                                return false;
                            passed = q.value(0).toBool();
                            if (!passed)
                                return true;
                            if (!run(QStringLiteral("insert into StoreGoodsInOut (InOutType, InOutFlags, StoreID) "
                                                    "values (1, 1, 1) returning InOutRecnum"))
                                || !q.next())
                                return false;
                            // The key is read out before q runs the next statement, which discards
                            // the row.
                            const int doc = q.value(0).toInt();
                            // The issue is written open and then approved, so its piece is held
                            // first and leaves the stock with the mark, all under the same lock.
                            return run(QStringLiteral("insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, "
                                                      "GoodsState, Amount) values (?, 9, '成品', 1)"),
                                       {doc})
                                   && run(QStringLiteral("update StoreGoodsInOut set InOutFlags = InOutFlags | 6 "
                                                         "where InOutRecnum = ?"),
                                          {doc});
                        };
                        QSqlError error;
                        if (!RunInTransaction(c, step, &error)) {
                            qWarning("%s", qPrintable(error.text()));
                            ++errors;
                            more = false;
                        } else if (passed) {
                            ++approved;
                        } else {
                            ++refused;
                            more = false;
                        }
                    }
                }
                QSqlDatabase::removeDatabase(name);
            });
            workers.last()->start();
        }
        for (QThread* w : workers) {
            QVERIFY(w->wait(120000));
            delete w;
        }
        // Checked first, because an error ends a thread early and would spoil the counts below
        // without showing the cause.
        QCOMPARE(errors.load(), 0);
        QCOMPARE(approved.load(), 500);
        QCOMPARE(refused.load(), Threads);
        QCOMPARE(value(QStringLiteral("select count(*) from StoreGoodsInOut where InOutType = 1 and InOutFlags & 4 = 4")).toInt(),
                 500);
        QCOMPARE(dq(9), 0.0);
        QCOMPARE(kd(9), 0.0);
        // The stock is 0 now, and rebuildDifferences skips the price of empty rows, so the average
        // that 500 issues must not change is checked here.
        QCOMPARE(balance("AvePrice", 9).toDouble(), 3.0);
        QCOMPARE(rebuildDifferences(), 0);
    }
};

VELMORA_TEST_MAIN(TestStockBalances)

#include "tst_stockbalances.moc"
