// The long run of the business walk (tests/support/BusinessWalk.h): N seeds
// of M steps, each on a fresh company, two workstations taking turns over
// every road that moves goods or money (a quarter of the steps both on one
// record at once), the books checked after every step.
// One line per seed: its steps, or the step, road and first broken book.

#include "app/EveryTarget.h"
#include "bench/BenchSupport.h"
#include "core/DataModule.h"
#include "platform/system/SettingsFolder.h"
#include "tests/support/BusinessWalk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString Company = QStringLiteral("bench_walk");

// One seed's walk on a fresh company; its result (the book says why when
// the company could not be made).
BusinessWalk::Result walkOne(const QString& socketFolder, quint64 seed, int steps)
{
    BusinessWalk::Result result;
    result.seed = seed;
    if (!Bench::createDatabase(Company)) {
        result.book = QStringLiteral("no company database");
        return result;
    }
    {
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_walk_setup"), Company);
        result.book = BusinessWalk::setUpCompany(setup);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_walk_setup"));
    if (result.book.isEmpty()) {
        TDM_data dm;
        if (!Bench::logIn(dm, socketFolder, Company)) {
            result.book = QStringLiteral("no login on the company");
        } else {
            const QStringList names{QStringLiteral("bench_walk_1"), QStringLiteral("bench_walk_2")};
            {
                QList<QSqlDatabase> stations;
                for (const QString& n : names)
                    stations << Bench::connect(n, Company);
                result = BusinessWalk::walk(stations, dm.db(), seed, steps);
            }
            for (const QString& n : names)
                QSqlDatabase::removeDatabase(n);
        }
    }
    Bench::dropDatabase(Company);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_walk"), QStringLiteral("<socket-folder> [seeds] [steps] [first-seed]"),
        QStringLiteral("The business walk of the test command, long: each seed on a fresh company, two\n"
                       "workstations taking turns at random over every road that moves goods or money\n"
                       "(a quarter of the steps both on one record at once), the books checked after\n"
                       "every step.  Seeds first-seed, first-seed + 1, ...\n"
                       "(default: a random first seed).  Defaults: 20 seeds of 2000 steps.  Exits 1 when\n"
                       "a seed broke the books (repeat one with VELMORA_WALK_SEED and VELMORA_WALK_STEPS\n"
                       "in test_app_business_walk_first)."),
        {QStringLiteral("every seed keeps the books")}};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int seeds = options->number(1, 20);
    const int steps = options->number(2, 2000);
    bool given = false;
    const quint64 first = options->text(3, {}).toULongLong(&given);
    const quint64 base = given ? first : QRandomGenerator::global()->generate64() >> 16;
    QTemporaryDir settings;
    SettingsFolder::setPath(settings.path());
    RegisterEveryTarget();
    out << seeds << " seeds of " << steps << " steps from seed " << base << "\n";
    out.flush();
    int broken = 0;
    for (int i = 0; i < seeds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const BusinessWalk::Result r = walkOne(options->socketFolder(), base + quint64(i), steps);
        broken += r.passed() ? 0 : 1;
        out << r.summary() << " [" << QString::number(clock.elapsed() / 1000.0, 'f', 1) << " s]\n"
            << "  " << r.roads() << "\n"
            << "  " << r.pairsRun() << "\n"
            << "  " << r.twoCarsRun() << "\n";
        out.flush();
    }
    out << (seeds - broken) << " of " << seeds << " seeds kept the books\n";
    return broken == 0 ? 0 : 1;
}
