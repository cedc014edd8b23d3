// Numbers taken per second from one series, by 1 and by 8 connections at
// once, each number in its own transaction, against the bare
// UPDATE ... RETURNING of a counter row on the same server, with the
// statements each number sends.

#include "bench/BenchSupport.h"
#include "core/Numbering.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench");
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_numbering <socket-folder> [numbers-per-run] [rounds]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    const int total = args.size() > 2 ? args[2].toInt() : 4000;
    const int rounds = args.size() > 3 ? args[3].toInt() : 5;

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_setup"), BenchDatabase);
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table bench_counter (id integer primary key, n bigint not null)"));
        q.exec(QStringLiteral("insert into bench_counter values (1, 0)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));

    const Bench::Work numbering = [](QSqlDatabase& db) {
        QString code;
        return NextDocumentCode(db, xnSalesIssue, 0, code) && !code.isEmpty();
    };
    const Bench::Work bare = [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("update bench_counter set n = n + 1 where id = 1 returning n")) && q.next();
    };

    const double codedStatements = Bench::statementsPerUnit(BenchDatabase, 100, numbering);
    const double bareStatements = Bench::statementsPerUnit(BenchDatabase, 100, bare);
    int status = codedStatements < 0 || bareStatements < 0 ? 1 : 0;
    out << "numbers per second from one series, " << total << " per run, best of " << rounds << " runs\n";
    for (int threads : {1, 8}) {
        const Bench::Rates rates = Bench::bestRates(BenchDatabase, threads, total, numbering, bare, rounds);
        const double coded = rates.ours;
        const double raw = rates.bare;
        if (coded <= 0 || raw <= 0) {
            out << threads << " connection(s): failed\n";
            status = 1;
            continue;
        }
        out << QStringLiteral("%1 connection(s): NextDocumentCode %2/s, bare UPDATE ... RETURNING %3/s, ratio %4; "
                              "statements per number %5 (bare %6, both with BEGIN and COMMIT)\n")
                   .arg(threads)
                   .arg(coded, 0, 'f', 0)
                   .arg(raw, 0, 'f', 0)
                   .arg(raw / coded, 0, 'f', 2)
                   .arg(codedStatements, 0, 'f', 2)
                   .arg(bareStatements, 0, 'f', 2);
        out.flush();
    }
    Bench::dropDatabase(BenchDatabase);
    return status;
}
