// Member balance changes (top-ups, deductions, points) on ten customers by
// 8 connections at once through the member account, against the bare SQL of
// the same work (UPDATE ... RETURNING and the ledger insert) on the same
// server (the rows numbered from their series on both sides); then the
// check that nothing was lost.  Then the top-up road (the
// member transaction and its journal receipt in one transaction) against its
// bare SQL, and a points clearing of 10^5 customers while 8 connections top
// them up, against the bare set-based statements under the same load, with
// the check that no top-up was lost.  Each pass (durable, and with --fast
// the fast settings) runs on a database of its own.

#include "bench/BenchSupport.h"
#include "core/StatementCache.h"
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "customers/MemberAccount.h"
#include "customers/MemberTopUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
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
// a top-up and a points exchange numbered from their series (29, 30) in the
// insert, as ours numbers them
const QString BareInsert = QStringLiteral(
    "insert into CustomInfo_Xf (XFtype, XFCode, XFDate, CustomID, OldCzMoneys, CzMoneys, OldJifen, Jifen) "
    "values (:kind, fn_TakeDanCode(localtimestamp, 28 + :kind), localtimestamp, :id, :om::numeric, :m::numeric, "
    ":op::numeric, :p::numeric)");

QVariant one(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// A check as a figure: the rows found wrong, none wanted (-1: not read).
void printCheck(QTextStream& out, const QString& name, int wrong)
{
    Bench::print(out, {name, Bench::Unit::Statements, double(wrong), -1, Bench::Goal::oursAtMost(0)});
}

// The top-up road: a top-up of 100 with its cash receipt, through the
// program's step, against the bare SQL of the same rows, each numbered in
// its insert from its series (29 the top-up, 26 the receipt).
void benchTopUpRoad(const QList<int>& ids, int total, int rounds, QTextStream& out)
{
    int depart = 0;
    int cash = 0;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_road_setup"), BenchDatabase);
        depart = one(db, QStringLiteral("insert into Department (DepartCode, DepartName, DepartFlag) "
                                        "values ('BD', '门店', 0) returning DepartID")).toInt();
        cash = one(db, QStringLiteral("insert into CanshuInit (KemuCode, KemuName, KemuFlag) "
                                      "values ('BX', '现金', 2) returning KemuID")).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_road_setup"));
    std::atomic<int> counter{0};
    const Bench::Work ours = [&](QSqlDatabase& db) {
        const int i = counter++ % Customers;
        MemberTopUp::Request r;
        r.customerId = ids[i];
        r.customerText = QStringLiteral("B%1").arg(i);
        r.departId = depart;
        r.handlerText = QStringLiteral("ADMIN");
        r.date = QDateTime::currentDateTime();
        r.amountText = QStringLiteral("100");
        MoneyVoucherInput in;
        in.kind = 1;
        in.customCode = r.customerText;
        in.departId = depart;
        in.comeNote = QStringLiteral("客户充值提现");
        in.totalText = QStringLiteral("100");
        in.accounts[0] = {cash, QStringLiteral("100")};
        return MemberTopUp::save(db, r, in).saved();
    };
    const Bench::Work bare = [&](QSqlDatabase& db) {
        const int id = ids[counter++ % Customers];
        QSqlQuery* lock = RunCached(db, QStringLiteral("select DanMoneys from CustomInfo where CustomID = :id for update"),
                                    {{QStringLiteral(":id"), id}});
        if (!lock || !lock->next())
            return false;
        lock->finish();
        QSqlQuery* row = RunCached(
            db,
            QStringLiteral("with x as (insert into CustomInfo_Xf (XFtype, XFCode, XFDate, CustomID, DepartID, OldCzMoneys, "
                           "CzMoneys, OldJifen, Jifen) select 1, fn_TakeDanCode(localtimestamp, 29), localtimestamp, "
                           "CustomID, :depart, DanMoneys, 100, DanJifen, 0 "
                           "from CustomInfo where CustomID = :id returning XFRecnum), "
                           "u as (update CustomInfo set DanMoneys = DanMoneys + 100 where CustomID = :id) "
                           "select XFRecnum from x"),
            {{QStringLiteral(":id"), id}, {QStringLiteral(":depart"), depart}});
        if (!row || !row->next())
            return false;
        const int recnum = row->value(0).toInt();
        row->finish();
        return RunCached(db,
                         QStringLiteral("insert into FinSyInfo (DanJucode, SyInout, SyType, FixNum, DepartID, SyDate, "
                                        "SumMoneys, CashID, CashMoney, ComeNote) values (fn_TakeDanCode(localtimestamp, 26), "
                                        "0, 1, :fix, :depart, localtimestamp, 100, :cash, 100, '客户充值提现')"),
                         {{QStringLiteral(":fix"), recnum}, {QStringLiteral(":depart"), depart},
                          {QStringLiteral(":cash"), cash}})
               != nullptr;
    };
    Bench::print(out, {QStringLiteral("top-up road: statements per top-up (BEGIN and COMMIT included)"),
                       Bench::Unit::Statements,
                       Bench::statementsPerUnit(BenchDatabase, 60, ours, Bench::Wrap::OwnTransaction),
                       Bench::statementsPerUnit(BenchDatabase, 60, bare), Bench::Goal::none()});
    const Bench::Rates rates = Bench::medianRates(BenchDatabase, Threads, total, ours, bare, rounds,
                                                Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
    Bench::print(out, {QStringLiteral("top-up road (member transaction + journal receipt), top-ups per second, %1 "
                                      "connections")
                           .arg(Threads),
                       Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
}

// Runs `clearing` while `Threads` connections top up 1 point at a time on
// the customers of [first, last]; the seconds of the clearing (-1 when it
// failed) and the top-ups booked while it ran.
struct RaceResult
{
    double seconds = -1;
    int topUpsDuring = 0;
    bool failed = false;
};
RaceResult raceTopUps(int first, int last, const std::function<bool()>& clearing)
{
    std::atomic<bool> stop{false};
    std::atomic<int> booked{0};
    std::atomic<bool> failed{false};
    QList<QThread*> threads;
    for (int t = 0; t < Threads; ++t) {
        threads << QThread::create([&, t] {
            const QString name = QStringLiteral("bench_race_%1").arg(t);
            {
                QSqlDatabase db = Bench::connect(name, BenchDatabase);
                for (int i = 0; !stop; ++i) {
                    MemberChange change;
                    change.customerId = first + int((qint64(i) * 7919 + t * 104729) % (last - first + 1));
                    change.points = Decimal4::fromUnits(Decimal4::Scale);
                    if (!MemberAccount::book(db, change).booked()) {
                        failed = true;
                        break;
                    }
                    ++booked;
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
        threads.last()->start();
    }
    while (booked < 400 && !failed)
        QThread::msleep(5);
    RaceResult result;
    const int before = booked;
    result.seconds = Bench::secondsOf(clearing);
    result.topUpsDuring = booked - before;
    stop = true;
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    result.failed = failed;
    return result;
}

// 10^5 customers of one type cleared by half while 8 connections top them
// up: the member account's clearing against the bare statements (an insert
// of the ledger rows and an update of the points, without the lock) on
// another 10^5 customers under the same load; then the check on the
// program's customers that every top-up and every clearing row is kept.
void benchClearing(QTextStream& out)
{
    constexpr int Cleared = 100000;
    QSqlDatabase db = Bench::connect(QStringLiteral("bench_clearing"), BenchDatabase);
    const auto addCustomers = [&](const QString& prefix) {
        const int type = one(db, QStringLiteral("insert into CustomInfo_Type (TypeName, TypeDis, TypeJifen, TypeFlag) "
                                                "values ('%1', 1, 0, 0) returning CustomType").arg(prefix)).toInt();
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, CustomType, DanJifen) "
                              "select '%1' || n, '会员' || n, %2, 100 from generate_series(1, %3) n")
                   .arg(prefix)
                   .arg(type)
                   .arg(Cleared));
        q.exec(QStringLiteral("analyze CustomInfo"));
        return type;
    };
    const int oursType = addCustomers(QStringLiteral("Q"));
    const int bareType = addCustomers(QStringLiteral("P"));
    const auto range = [&](int type) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select min(CustomID), max(CustomID) from CustomInfo where CustomType = %1").arg(type));
        return q.next() ? qMakePair(q.value(0).toInt(), q.value(1).toInt()) : qMakePair(0, 0);
    };

    const auto [oursFirst, oursLast] = range(oursType);
    const auto [bareFirst, bareLast] = range(bareType);
    int cleared = 0;
    RaceResult ours, bare;
    // two clearings a side, the first round ours first, the second the bare
    // side first; each halves what the last left
    const Bench::Readings readings = Bench::alternate(
        2,
        [&] {
            ours = raceTopUps(oursFirst, oursLast, [&] {
                MemberAccount::PointsClearing c;
                c.customType = oursType;
                c.ratio = Decimal4::fromUnits(Decimal4::Scale / 2);
                c.notes = QStringLiteral("积分对半清理");
                const MemberAccount::ClearingResult r = MemberAccount::clearPoints(db, c);
                cleared = r.customers;
                return r.ok;
            });
            return ours.failed || cleared != Cleared ? -1 : ours.seconds;
        },
        [&] {
            bare = raceTopUps(bareFirst, bareLast, [&] {
                Transaction tx(db);
                QSqlQuery q(db);
                return q.exec(QStringLiteral("insert into CustomInfo_Xf (XFtype, XFDate, CustomID, OldJifen, Jifen, Notes) "
                                             "select 3, localtimestamp, CustomID, DanJifen, -round(DanJifen * 0.5, 4), 'bare' "
                                             "from CustomInfo where CustomType = %1 and coalesce(DanJifen, 0) <> 0")
                                  .arg(bareType))
                       && q.exec(QStringLiteral("update CustomInfo set DanJifen = DanJifen - round(DanJifen * 0.5, 4) "
                                                "where CustomType = %1 and coalesce(DanJifen, 0) <> 0")
                                     .arg(bareType))
                       && tx.commit();
            });
            return bare.failed ? -1 : bare.seconds;
        });
    const bool ran = !readings.failed() && readings.ours() >= 0;
    Bench::print(out, {QStringLiteral("points clearing of %1 customers while %2 connections top them up (%3 top-ups "
                                      "meanwhile in the last, bare %4)")
                           .arg(Cleared)
                           .arg(Threads)
                           .arg(ours.topUpsDuring)
                           .arg(bare.topUpsDuring),
                       Bench::Unit::Seconds, ran ? readings.ours() : -1, readings.bare(), Bench::Goal::ratioAtMost(2),
                       readings.spread()});
    if (!ran)
        return;

    // per customer in the order of its rows: each starts where the one before
    // ended, the clearing took half of what stood, the balance is the last end
    QSqlQuery q(db);
    q.exec(QStringLiteral(
        "select (select count(*) from (select XFtype, OldJifen, Jifen, lag(OldJifen + Jifen, 1, 100.0) over w as p "
        "from CustomInfo_Xf x join CustomInfo c using (CustomID) where c.CustomType = %1 "
        "window w as (partition by x.CustomID order by x.XFRecnum)) s "
        "where OldJifen <> p or (XFtype = 3 and Jifen <> -round(OldJifen * 0.5, 4))), "
        "(select count(*) from CustomInfo c where c.CustomType = %1 and DanJifen <> 100 + "
        "(select coalesce(sum(Jifen), 0) from CustomInfo_Xf x where x.CustomID = c.CustomID))")
               .arg(oursType));
    const bool read = q.next();
    printCheck(out, QStringLiteral("clearing check: rows not following the one before or balances off their rows"),
               read ? q.value(0).toInt() + q.value(1).toInt() : -1);
}

// Ten customers with balances large enough that no deduction of the runs
// is refused; their keys, none when they could not be made.
QList<int> addCustomers()
{
    QList<int> ids;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_setup"), BenchDatabase);
        QSqlQuery q(db);
        for (int i = 0; i < Customers; ++i) {
            q.exec(QStringLiteral("insert into CustomInfo (CustomCode, CustomName, DanMoneys, DanJifen) "
                                  "values ('B%1', '会员%1', 1000000, 1000000) returning CustomID")
                       .arg(i));
            if (q.next())
                ids << q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
    return ids.size() == Customers ? ids : QList<int>();
}

// The changes by 8 connections, ours against bare, and the check that
// nothing was lost.
void benchChanges(const QList<int>& ids, int total, int rounds, QTextStream& out)
{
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
    Bench::print(out, {QStringLiteral("balance changes: statements per change (BEGIN and COMMIT included)"),
                       Bench::Unit::Statements, Bench::statementsPerUnit(BenchDatabase, 60, ours),
                       Bench::statementsPerUnit(BenchDatabase, 60, bare), Bench::Goal::none()});
    const Bench::Rates rates = Bench::medianRates(BenchDatabase, Threads, total, ours, bare, rounds);
    Bench::print(out, {QStringLiteral("balance changes on %1 customers, changes per second, %2 connections")
                           .arg(Customers)
                           .arg(Threads),
                       Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});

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
            "window w as (partition by CustomID order by XFRecnum)) s where OldCzMoneys <> m or OldJifen <> p)"));
        const bool read = q.next();
        printCheck(out, QStringLiteral("balance changes check: balances off their rows or rows not following the one "
                                       "before"),
                   read ? q.value(0).toInt() + q.value(1).toInt() : -1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_check"));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_member_balance"), QStringLiteral("<socket-folder> [changes-per-run] [rounds]"),
        QStringLiteral("Member balance changes (top-ups, deductions, points exchanges) on ten customers by 8\n"
                       "connections through MemberAccount::book against the bare UPDATE ... RETURNING and ledger\n"
                       "insert, with the statements of each and the check that every balance is its start plus\n"
                       "its rows; the top-up road (MemberTopUp::save: member transaction, cash receipt and both\n"
                       "numbers in one transaction) against its bare SQL, both rows numbered; a points clearing of\n"
                       "10^5 customers by half while 8 connections top them up, against the bare insert and\n"
                       "update (unlocked) under the same load, with the check that no row was lost.\n"
                       "Defaults: 4000 changes per run, median of 6 runs."),
        {QStringLiteral("balance changes and top-up road, per second by 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("points clearing under top-ups: time ratio ours/bare <= 2"),
         QStringLiteral("checks: no row wrong")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 4000);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 5));

    out << "member balances by " << Threads << " connections, " << total << " changes per run, median of " << Bench::evenRounds(rounds)
        << " runs\n";
    bool ran = true;
    Bench::forEachDurability(*options, out, [&] {
        // a database of its own for each pass: the checks count from the start
        const QList<int> ids = Bench::createDatabase(BenchDatabase) ? addCustomers() : QList<int>();
        if (ids.isEmpty()) {
            ran = false;
            Bench::printFailed(out, QStringLiteral("member balances"), QStringLiteral("no database"));
            return;
        }
        Bench::printHead(out);
        benchChanges(ids, total, rounds, out);
        {
            // the operator and scope of the program's steps
            TDM_data dm;
            dm.LoginUserID = QStringLiteral("ADMIN");
            dm.DepartScope = QStringLiteral("DepartID <> 0");
            benchTopUpRoad(ids, total, rounds, out);
            benchClearing(out);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_clearing"));
    });
    Bench::dropDatabase(BenchDatabase);
    return ran ? 0 : 1;
}
