// The process set-up of main(): the local time zone named once, unchanged,
// and freed heap kept for the next list.

#include "platform/system/ProcessSetup.h"
#include "tests/support/TestMain.h"

#include <QDateTime>
#include <QTest>

#include <ctime>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

class TestProcessSetup : public QObject
{
    Q_OBJECT
private slots:
    void timeZone_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("unset: the system's zone file, named") << false << QByteArray() << QByteArray(":/etc/localtime");
        QTest::newRow("a named zone stays") << true << QByteArray("Asia/Shanghai") << QByteArray("Asia/Shanghai");
        QTest::newRow("empty (UTC) stays") << true << QByteArray() << QByteArray();
    }

    void timeZone()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("the time zone is named on Linux only");
#endif
        QFETCH(bool, set);
        QFETCH(QByteArray, tz);
        QFETCH(QByteArray, expected);
        const bool wasSet = qEnvironmentVariableIsSet("TZ");
        const QByteArray was = qgetenv("TZ");
        if (set)
            qputenv("TZ", tz);
        else
            qunsetenv("TZ");
        tzset();
        // a summer and a winter instant, as local wall-clock time
        const QDateTime summer = QDateTime::fromString(QStringLiteral("2024-07-01T12:00:00"), Qt::ISODate);
        const QDateTime winter = QDateTime::fromString(QStringLiteral("2024-01-01T12:00:00"), Qt::ISODate);
        const qint64 before[2] = {summer.toSecsSinceEpoch(), winter.toSecsSinceEpoch()};

        SetUpProcess();
        const bool nowSet = qEnvironmentVariableIsSet("TZ");
        const QByteArray now = qgetenv("TZ");
        const qint64 after[2] = {
            QDateTime::fromString(QStringLiteral("2024-07-01T12:00:00"), Qt::ISODate).toSecsSinceEpoch(),
            QDateTime::fromString(QStringLiteral("2024-01-01T12:00:00"), Qt::ISODate).toSecsSinceEpoch()};

        if (wasSet)
            qputenv("TZ", was);
        else
            qunsetenv("TZ");
        tzset();
        QVERIFY(nowSet);
        QCOMPARE(now, expected);
        QCOMPARE(after[0], before[0]);
        QCOMPARE(after[1], before[1]);
    }

    // Rows freed by a grid stay in the heap: more than the C library would
    // ever keep on its own (at most 64 MB).
    void freedRowsStayInHeap()
    {
#if !defined(__GLIBC__)
        QSKIP("a GNU C library setting");
#else
        SetUpProcess();
        constexpr size_t Block = 240;  // too large for the fast bins
        constexpr size_t Blocks = (80u << 20) / Block;
        std::vector<void*> blocks(Blocks);
        for (void*& b : blocks)
            b = malloc(Block);
        for (void* b : blocks)
            free(b);
        QVERIFY2(mallinfo2().fordblks >= (70u << 20), "the freed heap went back to the system");
#endif
    }
};

VELMORA_TEST_MAIN(TestProcessSetup)
#include "tst_processsetup.moc"
