// A stop request from the desktop ends the event loops, so main() returns
// and releases what it holds.

#include "platform/system/TerminationSignals.h"
#include "tests/support/TestMain.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <csignal>

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    // Once an application is told to exit it stays so (Qt keeps the state
    // until its main loop returns), hence one stop in one test.
    void stopRequestEndsNestedLoops()
    {
        QuitOnTerminationSignals();
        QuitOnTerminationSignals();  // a second call changes nothing

        // A dialog's loop inside the main loop: both must end.
        QEventLoop outer;
        bool innerEnded = false;
        QTimer::singleShot(0, &outer, [&] {
            QEventLoop inner;
            QTimer::singleShot(0, &inner, [] { std::raise(SIGTERM); });
            inner.exec();
            innerEnded = true;
        });
        // a fail-safe far beyond any machine's delay, should the stop never come
        QTimer::singleShot(60000, &outer, [&] { outer.exit(7); });
        QCOMPARE(outer.exec(), 0);
        QVERIFY(innerEnded);

        // The interrupt key and a closed terminal are stop requests too.
        struct sigaction term = {}, other = {};
        ::sigaction(SIGTERM, nullptr, &term);
        for (int signal : {SIGINT, SIGHUP}) {
            ::sigaction(signal, nullptr, &other);
            QVERIFY(other.sa_handler == term.sa_handler);
        }
    }
};

VELMORA_TEST_MAIN(TestTerminationSignals)
#include "tst_signals.moc"
