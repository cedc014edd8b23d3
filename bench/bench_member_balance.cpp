// Member balance changes (top-ups, deductions, points) on ten customers by
// 8 connections at once through the member account, against the bare SQL of
// the same work (UPDATE ... RETURNING and the ledger insert) on the same
// server; then the check that nothing was lost.

#include "bench/BenchSupport.h"
#include "core/StatementCache.h"
#include "customers/MemberAccount.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <atomic>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench_member");
constexpr int Customers = 10;
constexpr int Threads = 8;

// The i-th change of a run: a top-up, a deduction or a points change.
struct Change
{
    int customer;
    Decimal4 money;
    Decimal4 points;
    int kind;
};

Change changeOf(const QList<int>& ids, int i)
{
    Change c{ids[i % Customers], {}, {}, mtTopUp};
    switch (i % 3) {
    case 0: c.money = Decimal4::fromUnits(100000 + i % 97); break;
    case 1: c.money = Decimal4::fromUnits(-(50000 + i % 89)); break;
    default:
        c.points = Decimal4::fromUnits(-(10000 + i % 13));
        c.kind = mtPointsExchange;
        break;
    }
    return c;
}

const QString BareUpdate = QStringLiteral(
    "update CustomInfo set DanMoneys = coalesce(DanMoneys, 0) + :m::numeric, DanJifen = coalesce(DanJifen, 0) + :p::numeric "
    "where CustomID = :id returning DanMoneys - :m::numeric, DanJifen - :p::numeric");
const QString BareInsert = QStringLiteral(
    "insert into CustomInfo_Xf (XFtype, XFDate, CustomID, OldCzMoneys, CzMoneys, OldJifen, Jifen) "
    "values (:kind, localtimestamp, :id, :om::numeric, :m::numeric, :op::numeric, :p::numeric)");
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_member_balance <socket-folder> [changes-per-run] [rounds]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n";
        return 2;
    }
    Bench::setSocketFolder(args[1]);
    const int total = args.size() > 2 ? args[2].toInt() : 4000;
    const int rounds = args.size() > 3 ? args[3].toInt() : 5;

    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    QList<int> ids;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_setup"), BenchDatabase);
        QSqlQuery q(db);
        for (int i = 0; i < Customers; ++i) {
            // large enough that no deduction of the runs is refused
            q.exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys, DanJifen) "
                                  "values ('B%1', '会员%1', 1000000, 1000000) returning CustomID")
                       .arg(i));
            if (q.next())
                ids << q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
    if (ids.size() != Customers)
        return 1;

    std::atomic<int> counter{0};
    const Bench::Work ours = [&](QSqlDatabase& db) {
        const Change c = changeOf(ids, counter++);
        MemberChange change;
        change.customerId = c.customer;
        change.kind = c.kind;
        change.money = c.money;
        change.points = c.points;
        return MemberAccount::book(db, change).booked();
    };
    const Bench::Work bare = [&](QSqlDatabase& db) {
        const Change c = changeOf(ids, counter++);
        QSqlQuery* u = RunCached(db, BareUpdate,
                                 {{QStringLiteral(":m"), c.money.toSql()}, {QStringLiteral(":p"), c.points.toSql()},
                                  {QStringLiteral(":id"), c.customer}});
        if (!u || !u->next())
            return false;
        const QVariant oldMoney = u->value(0).toString();
        const QVariant oldPoints = u->value(1).toString();
        u->finish();
        return RunCached(db, BareInsert,
                         {{QStringLiteral(":kind"), c.kind}, {QStringLiteral(":id"), c.customer},
                          {QStringLiteral(":om"), oldMoney}, {QStringLiteral(":m"), c.money.toSql()},
                          {QStringLiteral(":op"), oldPoints}, {QStringLiteral(":p"), c.points.toSql()}})
               != nullptr;
    };

    const double oursStatements = Bench::statementsPerUnit(BenchDatabase, 60, ours);
    const double bareStatements = Bench::statementsPerUnit(BenchDatabase, 60, bare);
    const Bench::Rates rates = Bench::bestRates(BenchDatabase, Threads, total, ours, bare, rounds);
    int status = 0;
    if (rates.ours <= 0 || rates.bare <= 0) {
        out << "member balance changes: failed\n";
        status = 1;
    } else {
        out << QStringLiteral("member balance changes by %1 connections on %2 customers, %3 per run, best of %4 runs: "
                              "member account %5/s, bare UPDATE ... RETURNING + insert %6/s, ratio %7; "
                              "statements per change %8 (bare %9, both with BEGIN and COMMIT)\n")
                   .arg(Threads)
                   .arg(Customers)
                   .arg(total)
                   .arg(rounds)
                   .arg(rates.ours, 0, 'f', 0)
                   .arg(rates.bare, 0, 'f', 0)
                   .arg(rates.bare / rates.ours, 0, 'f', 2)
                   .arg(oursStatements, 0, 'f', 2)
                   .arg(bareStatements, 0, 'f', 2);
    }

    // nothing lost: every balance is its start plus its rows, and per customer
    // in commit order each row starts where the one before ended
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_check"), BenchDatabase);
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "select (select count(*) from CustomInfo c where DanMoneys <> 1000000 + (select coalesce(sum(CzMoneys), 0) "
            "from CustomInfo_Xf x where x.CustomID = c.CustomID) or DanJifen <> 1000000 + (select coalesce(sum(Jifen), 0) "
            "from CustomInfo_Xf x where x.CustomID = c.CustomID)), "
            "(select count(*) from (select OldCzMoneys, OldJifen, lag(OldCzMoneys + CzMoneys, 1, 1000000.0) over w as m, "
            "lag(OldJifen + Jifen, 1, 1000000.0) over w as p from CustomInfo_Xf "
            "window w as (partition by CustomID order by XFRecnum)) s where OldCzMoneys <> m or OldJifen <> p), "
            "(select count(*) from CustomInfo_Xf)"));
        const bool read = q.next();
        const int wrongBalances = read ? q.value(0).toInt() : -1;
        const int brokenChain = read ? q.value(1).toInt() : -1;
        out << QStringLiteral("check: %1 ledger rows; balances off their rows: %2; rows not following the one before: %3 "
                              "(%4)\n")
                   .arg(read ? q.value(2).toInt() : -1)
                   .arg(wrongBalances)
                   .arg(brokenChain)
                   .arg(wrongBalances == 0 && brokenChain == 0 ? QStringLiteral("met") : QStringLiteral("missed"));
        if (wrongBalances != 0 || brokenChain != 0)
            status = 1;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_check"));
    Bench::dropDatabase(BenchDatabase);
    return status;
}
