// Numbers taken per second from one series, by 1 and by 8 connections at
// once, each number in its own transaction.
//
// Ours: NextDocumentCode (its cached UPDATE of the series row).  Bare: the
// same effect as plainly as it can be done: one prepared UPDATE ... RETURNING
// of the series row that advances its counter and returns the code (prefix
// and eight digits), in a transaction of its own.  Both lock the series row
// until their commit.

#include "bench/BenchSupport.h"
#include "core/Numbering.h"
#include "core/StatementCache.h"

#include <QCoreApplication>
#include <algorithm>
#include <QSqlQuery>
#include <QTextStream>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench");
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_numbering"), QStringLiteral("<socket-folder> [numbers-per-run] [rounds]"),
        QStringLiteral("Numbers taken from one series per second by 1 and 8 connections, each in its own\n"
                       "transaction: NextDocumentCode against the bare prepared UPDATE ... RETURNING of the\n"
                       "series row; and the statements per number (BEGIN and COMMIT included).\n"
                       "Defaults: 1000 numbers per run, median of 6 runs (at least 6: fewer asked run 6),\n"
                       "alternating which side runs first; the ratio's spread is the lowest and highest run's."),
        {QStringLiteral("numbers per second, 1 and 8 connections: rate ratio ours/bare >= 0.9 (medians of at least "
                        "6 runs)")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 1000);
    // the goal reads a median of at least five runs (made even: six, half in
    // each order): both sides send the same statements, so a single run's
    // ratio is the commits' noise (0.69 to 0.90 at one connection here)
    const int rounds = Bench::evenRounds(std::max(5, options->number(2, 6)));

    if (!Bench::createDatabase(BenchDatabase))
        return 1;

    const Bench::Work numbering = [](QSqlDatabase& db) {
        QString code;
        return NextDocumentCode(db, xnSalesIssue, 0, code) && !code.isEmpty();
    };
    const Bench::Work bare = [](QSqlDatabase& db) {
        QSqlQuery* q = RunCached(db,
                                 QStringLiteral("update SetXuhaoNo set CurrNo = CurrNo + 1 where XuNo = :xuno "
                                                "returning coalesce(trim(Qianzui), '') || lpad((CurrNo - 1)::text, 8, '0')"),
                                 {{QStringLiteral(":xuno"), int(xnSalesIssue)}});
        return q && q->next() && !q->value(0).toString().isEmpty();
    };

    out << "numbers from one series, " << total << " per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    Bench::forEachDurability(*options, out, [&] {
        Bench::printHead(out);
        Bench::print(out, {QStringLiteral("statements per number"), Bench::Unit::Statements,
                           Bench::statementsPerUnit(BenchDatabase, 100, numbering),
                           Bench::statementsPerUnit(BenchDatabase, 100, bare), Bench::Goal::none()});
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(BenchDatabase, threads, total, numbering, bare, rounds);
            Bench::print(out, {QStringLiteral("numbers per second, %1 connection(s)").arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.9), rates.spread});
        }
    });
    Bench::dropDatabase(BenchDatabase);
    return 0;
}
