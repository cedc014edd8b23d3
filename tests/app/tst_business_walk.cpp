// A seeded random walk of the business (tests/support/BusinessWalk.h): two
// workstations take turns at random over every road that moves goods or
// money, a quarter of the steps two of them on one record at once, and
// after every step the stock, the free stock, the held and outgoing pieces
// with their jobs and installation orders, the partner ledger per partner
// and per document, the journal, the orders' shipped quantities against the
// walk's own fills, the counts against what the walk found, the member's
// stored value and the numbers are what the documents give.  The seed is
// chosen so that the walk goes red on the faults it is there to catch (a
// free stock without installation holds, shipped quantities by goods, a
// document on its way out modified, split or deleted, a split remainder
// without lines).  The seed is printed; VELMORA_WALK_SEED walks another (or
// repeats one bench_walk reported), VELMORA_WALK_STEPS sets its length
// (bench_walk runs long walks of many seeds).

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
        return ok && n > 0 ? n : 300;
    }
    // One seed by default, so that the test command gives the same verdict
    // on every run; bench_walk explores others.
    static quint64 seed()
    {
        bool ok = false;
        const quint64 s = qgetenv("VELMORA_WALK_SEED").toULongLong(&ok);
        return ok ? s : 20261215;
    }

private slots:
    void initTestCase()
    {
        session = std::make_unique<TestSession>();
        QVERIFY2(session->database().isValid(), qPrintable(session->database().error()));
        const QString made = BusinessWalk::setUpCompany(session->dm().db());
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QVERIFY(session->loginAs(QStringLiteral("ADMIN")));
        RegisterEveryTarget();
    }
    void cleanupTestCase() { session.reset(); }

    void walk()
    {
        const quint64 s = seed();
        const QStringList names{QStringLiteral("walk_station1"), QStringLiteral("walk_station2")};
        BusinessWalk::Result result;
        {
            QList<QSqlDatabase> stations;
            for (const QString& n : names)
                stations << session->database().openConnection(n);
            result = BusinessWalk::walk(stations, session->dm().db(), s, steps());
        }
        for (const QString& n : names)
            QSqlDatabase::removeDatabase(n);
        qInfo("%s", qPrintable(result.summary()));
        qInfo("%s", qPrintable(result.roads()));
        QVERIFY2(result.passed(), qPrintable(result.summary() + QStringLiteral(" (repeat: VELMORA_WALK_SEED=%1)").arg(s)));
    }
};

VELMORA_TEST_MAIN(TestBusinessWalk)
#include "tst_business_walk.moc"
