// The rounds of a benchmark's two sides: which side runs first in each, how
// many run, what a figure reports; and the cache states a first reading
// starts from.

#include "bench/BenchSupport.h"
#include "db/LocalCluster.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {
// The server's start time and fsync setting, as its superuser reads them.
std::pair<qint64, QString> startAndFsync(const LocalCluster& cluster)
{
    std::pair<qint64, QString> read;
    QString error;
    cluster.asSuperuser(
        [&](QSqlQuery& q) {
            // to the microsecond: a restart always reads a later start
            if (!q.exec(QStringLiteral("select (extract(epoch from pg_postmaster_start_time()) * 1000000)::bigint, "
                                       "current_setting('fsync')"))
                || !q.next())
                return false;
            read = {q.value(0).toLongLong(), q.value(1).toString()};
            return true;
        },
        &error);
    return read;
}

// The pages of a file the page cache holds (mincore over its mapping).
int residentPages(QFile& file)
{
    const qint64 size = file.size();
    uchar* map = file.map(0, size);
    if (!map)
        return -1;
    const long page = sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages((size + page - 1) / page);
    const bool read = ::mincore(map, size_t(size), pages.data()) == 0;
    file.unmap(map);
    return read ? int(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; })) : -1;
}
} // namespace

class TestBenchRounds : public QObject
{
    Q_OBJECT
private slots:
    // Ours first in the even rounds, the bare side first in the odd ones,
    // over an even number of rounds: an odd count asked runs one more.
    void sidesAlternate_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("order");
        QTest::newRow("one asked: two rounds") << 1 << QStringLiteral("obbo");
        QTest::newRow("three asked: four") << 3 << QStringLiteral("obboobbo");
        QTest::newRow("four asked: four") << 4 << QStringLiteral("obboobbo");
    }
    void sidesAlternate()
    {
        QFETCH(int, asked);
        QFETCH(QString, order);
        QString ran;
        const auto side = [&](QChar letter) {
            return [&ran, letter] {
                ran += letter;
                return 1.0;
            };
        };
        const Bench::Readings readings = Bench::alternate(asked, side(u'o'), side(u'b'));
        QCOMPARE(ran, order);
        QCOMPARE(readings.count(), Bench::evenRounds(asked));
    }

    // Each side's figure is the median of its rounds (of an even count, the
    // mean of the middle two), not its best; the spread is the lowest and
    // highest of the rounds' own ratios.
    void mediansAndSpread()
    {
        Bench::Readings r;
        const double ours[] = {4, 1, 2, 3}, bare[] = {2, 2, 1, 1};
        for (int i = 0; i < 4; ++i)
            r.add(ours[i], bare[i]);
        QCOMPARE(r.ours(), 2.5);
        QCOMPARE(r.bare(), 1.5);
        QCOMPARE(r.spread().low, 0.5);
        QCOMPARE(r.spread().high, 3.0);
        // shown as a rate of the same timed readings: the inverse ratios
        QCOMPARE(r.spread().inverted().low, 1 / 3.0);
        QCOMPARE(r.spread().inverted().high, 2.0);
    }

    // A failed reading on either side fails the figure and ends the rounds.
    void aFailedReadingFailsTheFigure()
    {
        int rounds = 0;
        const Bench::Readings r = Bench::alternate(
            6, [&] { return 1.0; }, [&] { return ++rounds == 2 ? -1.0 : 1.0; });
        QVERIFY(r.failed());
        QCOMPARE(r.count(), 2);
        QCOMPARE(r.ours(), -1.0);
        QCOMPARE(r.bare(), -1.0);
        QCOMPARE(r.spread().low, -1.0);
    }

    // Short readings run more rounds, up to half a second of both sides' time
    // or 100 rounds, and still end on an even count; long ones the rounds asked.
    void shortReadingsRunMoreRounds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("rounds");
        QTest::newRow("a millisecond: the most rounds") << 0.001 << 100;
        QTest::newRow("20 ms: half a second after nine, made even") << 0.02 << 10;
        QTest::newRow("0.3 s: the three asked, made even") << 0.3 << 4;
    }
    void shortReadingsRunMoreRounds()
    {
        QFETCH(double, seconds);
        QFETCH(int, rounds);
        int ours = 0, bare = 0;
        const Bench::Times t = Bench::medianTimes(
            3, [&] { return ++ours, seconds; }, [&] { return ++bare, 2 * seconds; });
        QCOMPARE(ours, rounds);
        QCOMPARE(bare, rounds);
        QCOMPARE(t.ours, seconds);
        QCOMPARE(t.bare, 2 * seconds);
        QCOMPARE(t.spread.low, 0.5);
    }

    // Each side of a warm first reading reads right after the statement was
    // run on the server, ready first; the order alternates as the rounds'.
    void warmFirstReadingsWarmEachSide()
    {
        QString ran, why;
        const auto side = [&](QChar letter) {
            return Bench::FirstReading{[&ran, letter] {
                                           ran += letter.toUpper();
                                           return true;
                                       },
                                       [&ran, letter] {
                                           ran += letter;
                                           return 1.0;
                                       }};
        };
        const Bench::Readings readings = Bench::firstReadings(Bench::CacheState::Warm, 3, side(u'o'), side(u'b'),
                                                              [&] { ran += u'w'; }, &why);
        QCOMPARE(ran, QStringLiteral("OwoBwb") + QStringLiteral("BwbOwo") + QStringLiteral("OwoBwb")
                          + QStringLiteral("BwbOwo"));
        QCOMPARE(readings.count(), 4);
    }

    // A cold first reading's server is restarted with the settings it was
    // started with (a tests' cluster keeps its fast settings) and the
    // cluster's files leave the page cache; a folder that is no cluster of
    // ours has no cold reading.
    void coldReadingsRestartAndEvict()
    {
        ServerFolder dir;
        LocalCluster cluster(dir.path() + QStringLiteral("/server"));
        QString error;
        QVERIFY2(cluster.initialise(&error), qPrintable(error));
        QVERIFY2(cluster.start(&error, {QStringLiteral("fsync=off")}), qPrintable(error));
        const auto before = startAndFsync(cluster);
        QCOMPARE(before.second, QStringLiteral("off"));

        Bench::setSocketFolder(cluster.socketDir());
        QVERIFY2(Bench::restartServer(&error), qPrintable(error));
        const auto after = startAndFsync(cluster);
        QVERIFY2(after.first > before.first, "the server was not started again");
        QCOMPARE(after.second, QStringLiteral("off"));

        // a file of the cluster read into the page cache leaves it (a file
        // in memory, tmpfs, has no other place to be)
        QFile file(cluster.dataDir() + QStringLiteral("/global/pg_control"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.readAll();
        QVERIFY(residentPages(file) > 0);
        QVERIFY2(Bench::evictClusterFiles(&error), qPrintable(error));
        struct statfs system{};
        if (::statfs(QFile::encodeName(file.fileName()).constData(), &system) == 0 && system.f_type != TMPFS_MAGIC)
            QCOMPARE(residentPages(file), 0);
        cluster.stop();

        Bench::setSocketFolder(dir.path());
        error.clear();
        QVERIFY(!Bench::restartServer(&error));
        QVERIFY(!error.isEmpty());
        const Bench::FirstReading never{[] { return true; }, [] { return 1.0; }};
        QVERIFY(Bench::firstReadings(Bench::CacheState::Cold, 2, never, never, [] {}, &error).failed());
    }
};

VELMORA_TEST_MAIN(TestBenchRounds)
#include "tst_rounds.moc"
