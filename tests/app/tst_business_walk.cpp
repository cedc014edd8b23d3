// A seeded random walk of the business (tests/support/BusinessWalk.h): two
// workstations take turns at random over every road that moves goods or
// money, a quarter of the steps two of them on one record at once, and
// after every step the stock, the free stock, the held and outgoing pieces
// with their jobs and installation orders, the partner ledger per partner
// and per document, the journal, the orders' shipped quantities against the
// walk's own fills, the counts against the shelf the walk keeps, the
// member's stored value and the numbers are what the documents give.  The
// first seed is chosen so that the walk goes red on the faults it is there
// to catch (a free stock without installation holds, shipped quantities by
// goods, a document on its way out modified, split or deleted, a split
// remainder without lines, an old job of a split sale delivered), the
// second so that every kind of two stations at once runs and a count's
// loss is refused under the goods on their way out; both end a document on
// two cars in every order.  One seed takes one path (oneSeedOnePath).  The
// seed is printed; VELMORA_WALK_SEED walks another (or repeats one
// bench_walk reported), VELMORA_WALK_STEPS sets its length (bench_walk
// runs long walks of many seeds).

#include "app/EveryTarget.h"
#include "tests/support/BusinessWalk.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <memory>

class TestBusinessWalk : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSession> session;

    static int steps()
    {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue("VELMORA_WALK_STEPS", &ok);
        return ok && n > 0 ? n : 1000;
    }

    // `seed` walked `count` steps on the session's company, set up first
    // and then given `arrange` (statements that move its rows); empty when
    // it walked, else why not.
    QString walkOn(quint64 seed, int count, BusinessWalk::Result& result, const QStringList& arrange = {})
    {
        const QString made = BusinessWalk::setUpCompany(session->dm().db());
        if (!made.isEmpty())
            return made;
        for (const QString& sql : arrange)
            if (!session->exec(sql))
                return sql;
        if (!session->loginAs(QStringLiteral("ADMIN")))
            return QStringLiteral("no login");
        const QStringList names{QStringLiteral("walk_station1"), QStringLiteral("walk_station2")};
        {
            QList<QSqlDatabase> stations;
            for (const QString& n : names)
                stations << session->database().openConnection(n);
            result = BusinessWalk::walk(stations, session->dm().db(), seed, count);
        }
        for (const QString& n : names)
            QSqlDatabase::removeDatabase(n);
        return {};
    }

private slots:
    void initTestCase() { RegisterEveryTarget(); }
    // each seed walks a fresh company
    void init()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
    }
    void cleanup() { session.reset(); }

    // Two seeds, so that the test command gives the same verdict on every
    // run (bench_walk explores others), each with the kinds of two stations
    // at once and the roads it must have run.  CTest runs each row as a test
    // of its own.
    void walk_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("roads");
        // a paid sale moved to the other store by 修改
        QTest::newRow("first") << quint64(20261215) << BusinessWalk::PairKinds()
                               << QStringList{QStringLiteral("销售修改 换门店")};
        // a count line typed again after its store moved; a count's loss of
        // goods that may not go below zero, and one refused for leaving
        // fewer pieces than are on their way out
        QTest::newRow("second") << quint64(4) << BusinessWalk::PairKinds()
                                << QStringList{QStringLiteral("盘点 移动后再录入"), QStringLiteral("盘亏 不可负库商品"),
                                               QStringLiteral("盘亏 不可负库商品 拒绝"),
                                               QStringLiteral("销售修改 换门店")};
    }
    void walk()
    {
        QFETCH(quint64, seed);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, roads);
        // VELMORA_WALK_SEED walks another seed (or repeats one bench_walk
        // reported); the kinds are then not known
        bool given = false;
        const quint64 s = qgetenv("VELMORA_WALK_SEED").toULongLong(&given);
        if (given) {
            seed = s;
            kinds.clear();
            roads.clear();
        }
        BusinessWalk::Result result;
        const QString walked = walkOn(seed, steps(), result);
        QVERIFY2(walked.isEmpty(), qPrintable(walked));
        qInfo("%s", qPrintable(result.summary()));
        qInfo("%s", qPrintable(result.roads()));
        qInfo("%s", qPrintable(result.pairsRun()));
        qInfo("%s", qPrintable(result.twoCarsRun()));
        QVERIFY2(result.passed(), qPrintable(result.summary() + QStringLiteral(" (repeat: VELMORA_WALK_SEED=%1)").arg(seed)));
        // a walk whose two stations never met on a kind would pass without
        // having tried it
        QStringList never;
        for (const QString& kind : kinds)
            if (result.pairs.value(kind) == 0)
                never << kind;
        QVERIFY2(never.isEmpty(), qPrintable(QStringLiteral("seed %1 never ran two stations on: ").arg(seed)
                                             + never.join(QStringLiteral(", "))));
        for (const QString& road : roads)
            if (result.done.value(road) + result.done.value(road + QStringLiteral(" (并发)")) == 0)
                never << road;
        QVERIFY2(never.isEmpty(), qPrintable(QStringLiteral("seed %1 never ran: ").arg(seed)
                                             + never.join(QStringLiteral(", "))));
        never.clear();
        // nor a document on two cars ended in an order it never ran
        if (!given)
            for (const QString& order : BusinessWalk::TwoCarOrders())
                if (result.twoCars.value(order) == 0)
                    never << order;
        QVERIFY2(never.isEmpty(), qPrintable(QStringLiteral("seed %1 never ended two cars in the order: ").arg(seed)
                                             + never.join(QStringLiteral(", "))));
    }

    // One seed takes one path, whatever order the server keeps the rows in:
    // walked on two fresh companies, the second with its balance rows
    // stored in the reverse order, a short walk takes the same steps at the
    // same stations with the same outcomes.
    void oneSeedOnePath()
    {
        BusinessWalk::Result first, second;
        QString walked = walkOn(3, 150, first);
        QVERIFY2(walked.isEmpty(), qPrintable(walked));
        session.reset();  // one session at a time: a session owns the login's connection
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        walked = walkOn(3, 150, second,
                        {QStringLiteral("create temporary table balances as select * from StoreGoodsShu"),
                         QStringLiteral("delete from StoreGoodsShu"),
                         QStringLiteral("insert into StoreGoodsShu select * from balances "
                                        "order by StoreID desc, GoodsCode desc, GoodsState desc"),
                         QStringLiteral("drop table balances")});
        QVERIFY2(walked.isEmpty(), qPrintable(walked));
        QVERIFY2(first.passed(), qPrintable(first.summary()));
        QVERIFY(first.trail.size() > 100);
        for (qsizetype i = 0; i < first.trail.size(); ++i)
            QVERIFY2(first.trail.at(i) == second.trail.value(i),
                     qPrintable(QStringLiteral("step %1: %2, then %3").arg(i + 1).arg(first.trail.at(i),
                                                                                     second.trail.value(i))));
        QCOMPARE(second.trail.size(), first.trail.size());
    }
};

VELMORA_TEST_MAIN(TestBusinessWalk)
#include "tst_business_walk.moc"
