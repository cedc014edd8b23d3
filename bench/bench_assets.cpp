// The month-end depreciation run ("折旧") over bench_gen's 10^4 assets, given
// the four methods for the run, through Depreciation::book against the bare
// SQL of the same writes (the month's rows inserted, one update of the
// month's rows, one of the assets' totals), with the statements of a run;
// then eight connections booking one month at once, and the check that
// every asset moved once.  Each run starts from the month given back
// (Depreciation::reverse, outside the clock).  Last, the save of an
// inspection record with five judged items (record and results in one
// transaction) against the bare SQL of the same writes.

#include "assets/Depreciation.h"
#include "assets/EquipmentRecords.h"
#include "assets/InspectionItems.h"
#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DataModule.h"
#include "core/RegisterBook.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// prepare drops and recreates this database and main drops it again at the end, so the name must
// never be that of a database worth keeping.
const QString BenchDatabase = QStringLiteral("velmora_bench_assets");
constexpr int Assets = 10000;
// The printed labels take this number, but the failure messages and the usage text spell out
// "eight", so a change here needs those changed too.
constexpr int Threads = 8;
const QString Operator = QStringLiteral("ADMIN");

// The assets in use with a method, as the run books them.
const QString Booked = QStringLiteral("a.FixFlag & 1 = 0 and coalesce(a.ZheOldType, '') <> ''");

// Gives the first column of the first row. A statement that fails and one without rows both give
// an invalid QVariant, which the callers' toInt() turns into 0.
QVariant one(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// bench_gen's assets in a database of the run's own, every fourth of each
// method, with a workload for the month for those by workload.
bool prepare(const QString& socketFolder, int year, int month, QTextStream& out)
{
    // A run that ended early leaves its database behind; dropping it first lets the create below
    // start from nothing.
    Bench::dropDatabase(BenchDatabase);
    if (!Bench::createDatabase(BenchDatabase) || !AddAssets(socketFolder, BenchDatabase, Assets, out))
        return false;
    QSqlDatabase db = Bench::connect(QStringLiteral("bench_assets_setup"), BenchDatabase);
    // SQL arrays count from 1, hence 1 + FixID % 4: asset 5 gives index 2, the workload method,
    // and asset 6 gives index 3. The workload rows are chosen by the method just set, so the
    // update must come before the insert; asset 5 then gets 50 + 5 = 55 units for the month. The
    // vacuum comes last so that the planner's statistics describe the finished rows, and
    // PostgreSQL refuses it inside a transaction block, so these statements cannot be wrapped in
    // one.
    const bool ok =
        Bench::exec(db, QStringLiteral("update FixedListInfo set ZheOldType = (array['年限平均法', '工作量法', "
                                       "'双倍余额递减法', '年数总和法'])[1 + FixID % 4], WorkValue = 100000, "
                                       "YiWorkValue = 0, CanzhiLV = 5"))
        && Bench::exec(db, QStringLiteral("insert into Fixed_WorkValue (FixID, LYear, LMonth, WorkValues, InputMan, "
                                          "InputDate) select FixID, %1, %2, 50 + FixID % 200, 'ADMIN', localtimestamp "
                                          "from FixedListInfo where ZheOldType = '工作量法'")
                               .arg(year)
                               .arg(month))
        && Bench::exec(db, QStringLiteral("vacuum analyze FixedListInfo, Fixed_WorkValue"));
    db.close();
    return ok;
}

// The same writes as the booking, bare: the month's rows, their amounts,
// months and the workload used, then the totals of the rows this transaction booked
// (stamped with its start time).
bool bareBooking(QSqlDatabase& db, int year, int month)
{
    const QVariantMap ym{{QStringLiteral(":y"), year}, {QStringLiteral(":m"), month}};
    // Only the second statement names :op, so the operator goes into a copy and the other two bind
    // the plain year and month.
    QVariantMap withOperator = ym;
    withOperator.insert(QStringLiteral(":op"), Operator);
    // The order carries the result. The insert leaves DepValue null, the first update fills only
    // rows where it is null, and the second adds to the totals only rows whose InputDate equals
    // localtimestamp. PostgreSQL holds localtimestamp still for a whole transaction, so the caller
    // must run all three in one; otherwise the last would match no row. With a month's amount of
    // 80, SyuMoneys of 1000 becomes 920 and YiZheMoneys grows by 80. On a month fully booked
    // earlier, the three statements run and change nothing.
    return RunCached(db,
                     QStringLiteral("insert into Fixed_DepValue (FixID, LYear, LMonth) select a.FixID, :y, :m "
                                    "from FixedListInfo a where ")
                         + Booked + QStringLiteral(" on conflict do nothing"),
                     ym)
           && RunCached(db,
                        QStringLiteral("update Fixed_DepValue d set (DepValue, DepMonth, WorkValue) = "
                                       "(select m.amount, m.months, m.work from fn_DepMonth(d.FixID, d.LYear, "
                                       "d.LMonth) m), InputMan = :op, InputDate = localtimestamp "
                                       "from FixedListInfo a "
                                       "where a.FixID = d.FixID and d.LYear = :y and d.LMonth = :m "
                                       "and d.DepValue is null and ")
                            + Booked,
                        withOperator)
           && RunCached(db,
                        QStringLiteral("update FixedListInfo f set YiMonth = coalesce(f.YiMonth, 0) + d.DepMonth, "
                                       "YiZheMoneys = coalesce(f.YiZheMoneys, 0) + d.DepValue, "
                                       "SyuMoneys = coalesce(f.SyuMoneys, 0) - d.DepValue, "
                                       "YiWorkValue = case when d.WorkValue is null then f.YiWorkValue "
                                       "else coalesce(f.YiWorkValue, 0) + d.WorkValue end "
                                       "from Fixed_DepValue d where d.FixID = f.FixID and d.LYear = :y "
                                       "and d.LMonth = :m and d.DepValue is not null "
                                       "and d.InputDate = localtimestamp"),
                        ym);
}

// Seconds of one run of `book` on a month given back first.
double timedRun(QSqlDatabase& db, int year, int month, const std::function<bool()>& book)
{
    QString error;
    // The month has to be given back before each run, or the booking would find its rows already
    // there and the clock would measure a run that writes nothing. Only a negative result is a
    // failure.
    if (Depreciation::reverse(db, year, month, &error) < 0) {
        QTextStream(stderr) << "reverse: " << error << "\n";
        // No real time is negative, so main can tell a failed run from a fast one.
        return -1;
    }
    return Bench::secondsOf(book);
}

// A check as a figure: the rows found wrong, none wanted.
void printCheck(QTextStream& out, const QString& name, int wrong)
{
    // The count is printed under the Statements unit as a plain number. The -1 fills the place of
    // the bare figure, since a check has nothing to be compared with.
    Bench::print(out, {name, Bench::Unit::Statements, double(wrong), -1, Bench::Goal::oursAtMost(0)});
}

// Eight connections press "折旧" for the month at once.
void benchAtOnce(int year, int month, QTextStream& out)
{
    QSqlDatabase db = Bench::connect(QStringLiteral("bench_assets_race"), BenchDatabase);
    QString error;
    if (Depreciation::reverse(db, year, month, &error) < 0) {
        Bench::printFailed(out, QStringLiteral("eight connections booking one month"), error);
        return;
    }
    // Counted with the same condition the bare booking uses, this is the number of assets the
    // eight together must report: no more, whichever connection gets there first.
    const int due = one(db, QStringLiteral("select count(*) from FixedListInfo a where ") + Booked).toInt();
    std::atomic<int> ready{0};
    std::atomic<int> booked{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> runs;
    QElapsedTimer timer;
    // The clock starts before the threads exist, so the figure takes in starting them and opening
    // their connections as well as the booking.
    timer.start();
    // The threads share the counters and the flag by reference, which is why these are atomic. The
    // index is captured by value because the loop goes on changing it while the threads start.
    for (int i = 0; i < Threads; ++i)
        runs.emplace_back([&, i] {
            const QString name = QStringLiteral("bench_assets_book%1").arg(i);
            {
                // Qt allows a connection to be used only in the thread that made it, so each
                // thread opens its own under its own name.
                QSqlDatabase own = Bench::connect(name, BenchDatabase);
                // Each thread reports in and then waits until all eight have, so that no booking
                // starts before the last connection is open and the calls really meet.
                ++ready;
                while (ready < Threads)
                    std::this_thread::yield();
                QString why;
                const int n = Depreciation::book(own, year, month, Operator, &why);
                if (n < 0) {
                    failed = true;
                    QTextStream(stderr) << "book: " << why << "\n";
                } else {
                    // book returns the number of assets it booked. With 9000 due, one thread may
                    // return 9000 and the others 0, or they may share them; the sum must be 9000
                    // either way. Two threads each booking everything would give 18000, printed
                    // below as 9000 wrong.
                    booked += n;
                }
                own.close();
            }
            // Qt wants no QSqlDatabase object left on a connection when it is removed, so the
            // inner block ends the life of own first.
            QSqlDatabase::removeDatabase(name);
        });
    // The threads use this function's locals, so every one must be joined before any return below.
    for (std::thread& t : runs)
        t.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // After a failed booking the totals prove nothing about double booking, so the checks are left
    // out and the failure is printed in their place.
    if (failed) {
        Bench::printFailed(out, QStringLiteral("eight connections booking one month"));
        return;
    }
    Bench::print(out, {QStringLiteral("%1 connections booking one month of %2 assets at once, seconds")
                           .arg(Threads)
                           .arg(due),
                       Bench::Unit::Seconds, seconds, -1, Bench::Goal::none()});
    // every run began from the month given back: one month on each asset
    printCheck(out, QStringLiteral("assets booked other than once by the %1 (of %2)").arg(Threads).arg(due),
               std::abs(booked - due)
                   + one(db, QStringLiteral("select count(*) from FixedListInfo a where ") + Booked
                                 + QStringLiteral(" and coalesce(a.YiMonth, 0) <> 1"))
                         .toInt());
    // The left join keeps an asset without a row for the month, and its null DepValue counts it as
    // wrong. The totals can be compared with a single month because the run began with the month
    // given back: SumMoneys of 1200 and a DepValue of 10 must leave SyuMoneys at 1190 and
    // YiZheMoneys at 10.
    printCheck(out, QStringLiteral("assets whose booked row and totals differ"),
               one(db, QStringLiteral("select count(*) from FixedListInfo a left join Fixed_DepValue d "
                                      "on d.FixID = a.FixID and d.LYear = %1 and d.LMonth = %2 where ")
                           .arg(year)
                           .arg(month)
                           + Booked
                           + QStringLiteral(" and (d.DepValue is null or a.YiZheMoneys <> d.DepValue "
                                            "or a.SyuMoneys <> a.SumMoneys - d.DepValue)"))
                   .toInt());
    db.close();
}
} // namespace

// An inspection record of an asset in use saved with five judged items:
// through the register's save with the results written in its transaction,
// against the bare insert of the numbered record and one of the results.
void benchInspectionSave(int rounds, QTextStream& out)
{
    constexpr int Records = 200;
    QSqlDatabase db = Bench::connect(QStringLiteral("bench_assets_inspection"), BenchDatabase);
    // five items on the category above an asset's own, as the dialog finds them
    QSqlQuery q(db);
    // The lowest FixID that qualifies is taken, so repeated passes save their records for the same
    // asset. Its category must have a parent, as the items are hung on that parent.
    if (!q.exec(QStringLiteral("select a.FixID, c.ParentID from FixedListInfo a join FixedClass c "
                               "on c.FixClassID = a.FixClassID where a.FixFlag & 1 = 0 and c.ParentID is not null "
                               "order by a.FixID limit 1"))
        || !q.next()) {
        Bench::printFailed(out, QStringLiteral("inspection save"), QStringLiteral("no asset in a sub-category"));
        return;
    }
    const int asset = q.value(0).toInt();
    const int category = q.value(1).toInt();
    q.finish();
    // An earlier pass may have left results and items. The results go first because they name the
    // items by CheckID; then exactly five new items are made, with ids that only the select below
    // can tell.
    if (!Bench::exec(db, QStringLiteral("delete from FixedCheck_Detail; delete from FixedCheckClass"))
        || !Bench::exec(db, QStringLiteral("insert into FixedCheckClass (FixClassID, TypeName, BeginValue, EndValue, "
                                           "SuccessName, ErrorName) select %1, '项目' || n, 0, 100, '合格', '不合格' "
                                           "from generate_series(1, 5) n")
                                .arg(category))) {
        Bench::printFailed(out, QStringLiteral("inspection save"), QStringLiteral("the items could not be made"));
        return;
    }
    QList<InspectionItems::Result> results;
    QStringList bareRows;
    if (!q.exec(QStringLiteral("select CheckID from FixedCheckClass order by CheckID")))
        return;
    while (q.next()) {
        const int id = q.value(0).toInt();
        // The flag alternates with the id: 7 gives 2 and 8 gives 1. The value has five decimals on
        // purpose of the comparison: the bare row rounds the same figure to four, 12.5679.
        results << InspectionItems::Result{id, 1 + id % 2, QStringLiteral("正常"), QStringLiteral("12.56789")};
        // The ids and flags are written into the text, but :key stays a placeholder in every row,
        // because the record's key is known only after its insert.
        bareRows << QStringLiteral("(:key, %1, %2, '正常', round(12.56789, 4))").arg(id).arg(1 + id % 2);
    }
    q.finish();
    // The work below is handed its connection as an argument, so the one used for the setup is no
    // longer needed.
    db.close();

    const RegisterTraits traits = EquipmentRecordKindOf(erInspection).traits();
    const Bench::Work ours = [&](QSqlDatabase& c) {
        // Read once per save so that DanDate and BeginDate are equal, as the two localtimestamp
        // values of the bare insert are.
        const QDateTime now = QDateTime::currentDateTime();
        RegisterSave save;
        save.fields = {{QStringLiteral("FixID"), asset},
                       {QStringLiteral("DanDate"), NaiveTime(now)},
                       {QStringLiteral("BeginDate"), NaiveTime(now)},
                       {QStringLiteral("RanyouType"), 1},
                       {QStringLiteral("DanLianxiName"), QStringLiteral("巡检员")},
                       {QStringLiteral("JsMan"), Operator},
                       {QStringLiteral("DepartID"), NullInt()},
                       {QStringLiteral("Notes"), NullText()}};
        // The results need the key of their record, so they are written from this callback, which
        // the save calls with the key and its own connection. That keeps them in the record's
        // transaction.
        save.writeLines = [&](QSqlDatabase d, int key, bool created, QSqlError& error) {
            return InspectionItems::writeResults(d, key, created, results, error);
        };
        return Bench::done(RegisterBook(c, traits, Operator).save(save));
    };
    const QString bareResults = QStringLiteral("insert into FixedCheck_Detail (RecNum, CheckID, ResultFlag, "
                                               "ResultNote, CheckValue) values ")
                                + bareRows.join(QStringLiteral(", "));
    const Bench::Work bare = [&](QSqlDatabase& c) {
        Transaction tx(c);
        QSqlQuery* row = nullptr;
        // Each step runs only if the one before it succeeded, and every failure returns before the
        // commit, so a record is not committed without its results.
        if (!tx.isActive()
            || !Bench::run(c,
                           QStringLiteral("insert into Fixed_FuzhuInfo (DanjuType, Danhao, FixID, DanDate, BeginDate, "
                                          "RanyouType, DanLianxiName, JsMan, InputMan) values (3, "
                                          "fn_TakeDanCode(localtimestamp, 39), :asset, localtimestamp, localtimestamp, "
                                          "1, '巡检员', :op, :op) returning Recnum"),
                           {{QStringLiteral(":asset"), asset}, {QStringLiteral(":op"), Operator}}, &row)
            || !row->next())
            return false;
        // The key has to be read before finish(), which discards the returned row.
        const int key = row->value(0).toInt();
        row->finish();
        return Bench::run(c, bareResults, {{QStringLiteral(":key"), key}}) && tx.commit();
    };
    // OwnTransaction goes with work that opens its transaction itself, as both of these do;
    // bareBooking opens none, and main counts it without that argument.
    Bench::print(out, {QStringLiteral("inspection save with five judged items: statements (BEGIN and COMMIT included)"),
                       Bench::Unit::Statements,
                       Bench::statementsPerUnit(BenchDatabase, 3, ours, Bench::Wrap::OwnTransaction),
                       Bench::statementsPerUnit(BenchDatabase, 3, bare, Bench::Wrap::OwnTransaction),
                       Bench::Goal::oursAtMost(30)});
    const Bench::Rates rates = Bench::medianRates(BenchDatabase, 1, Records, ours, bare, rounds,
                                                Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
    Bench::print(out, {QStringLiteral("inspection save with five judged items, records per second"),
                       Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
}

// Returns 1 when the setup, the login or a timed depreciation run fails. The outcomes of the
// simultaneous booking and of the inspection save show only in the printed output.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_assets"), QStringLiteral("<socket-folder> [rounds]"),
        QStringLiteral("The month's depreciation run (\"折旧\") over bench_gen's 10^4 assets (AddAssets, in a\n"
                       "database of its own; the four methods in turn, a tenth disposed) through\n"
                       "Depreciation::book against the bare SQL of the same writes (the month's rows\n"
                       "inserted, one update of the month's rows, one of the assets' totals), each run on the\n"
                       "month given back first; the statements of a run; then eight connections booking one\n"
                       "month at once and the check that every asset moved once; an inspection record saved\n"
                       "with five judged items against the bare writes.  Default: median of 4 runs."),
        {QStringLiteral("runs per second: rate ratio ours/bare >= 0.5"),
         QStringLiteral("eight connections at once: no asset booked other than once"),
         QStringLiteral("inspection save with five judged items: rate ratio ours/bare >= 0.5, <= 30 statements")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(1, 3));
    // The date is read once and passed on, so the workload rows and every booking keep to one
    // month even if the program runs past midnight at a month's end.
    const QDate today = QDate::currentDate();
    const int year = today.year();
    const int month = today.month();
    if (!prepare(options->socketFolder(), year, month, out)) {
        out << "the assets could not be made\n";
        return 1;
    }
    // the process logged in as the program is: the inspection's rules read
    // the operator's scopes (whether the equipment is within them)
    TDM_data dm;
    // The login needs the database that prepare has just made, so it cannot come earlier.
    if (!Bench::logIn(dm, options->socketFolder(), BenchDatabase)) {
        out << "no login on " << BenchDatabase << "\n";
        return 1;
    }

    bool ran = true;
    // rounds is already even, so evening it again changes nothing: the default of 3 became 4 above
    // and stays 4 here.
    out << "depreciation of " << year << "-" << month << ", median of " << Bench::evenRounds(rounds) << " runs\n";
    // The body may run for more than one durability setting, so each timed part puts back its own
    // starting state: the depreciation runs reverse the month, and the inspection save clears its
    // items and results.
    Bench::forEachDurability(*options, out, [&] {
        Bench::printHead(out);
        // A result of 0 is a success too: it means that no asset was left to book for the month.
        const Bench::Work ours = [&](QSqlDatabase& db) {
            QString error;
            return Depreciation::book(db, year, month, Operator, &error) >= 0;
        };
        const Bench::Work bare = [&](QSqlDatabase& db) { return bareBooking(db, year, month); };
        // a month booked already: the same statements, nothing written
        Bench::print(out, {QStringLiteral("statements per run (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                           Bench::statementsPerUnit(BenchDatabase, 3, ours, Bench::Wrap::OwnTransaction),
                           Bench::statementsPerUnit(BenchDatabase, 3, bare), Bench::Goal::none()});
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_assets_runs"), BenchDatabase);
        const Bench::Times times = Bench::medianTimes(
            rounds,
            [&] { return timedRun(db, year, month, [&] { return ours(db); }); },
            [&] {
                // The transaction is opened inside the timed function, so its BEGIN and COMMIT
                // count against the bare side as well, while the reversal stays outside. It also
                // gives bareBooking the single localtimestamp it relies on.
                return timedRun(db, year, month, [&] {
                    Transaction t(db);
                    return bare(db) && t.commit();
                });
            });
        if (times.ours < 0 || times.bare < 0)
            ran = false;
        // Times become rates here: 0.8 seconds is 1.25 runs per second. Against that, 1.6 seconds
        // for ours is 0.625, a ratio of exactly 0.5, which just meets the goal. The spread was
        // taken on times, so it is inverted to match.
        Bench::print(out, {QStringLiteral("\"折旧\" of one month over %1 assets, runs per second").arg(Assets),
                           Bench::Unit::PerSecond, times.ours > 0 ? 1 / times.ours : -1,
                           times.bare > 0 ? 1 / times.bare : -1, Bench::Goal::ratioAtLeast(0.5), times.spread.inverted()});
        db.close();
        benchAtOnce(year, month, out);
        benchInspectionSave(rounds, out);
    });
    // The early returns above skip this drop; the next run's prepare then removes what they left.
    Bench::dropDatabase(BenchDatabase);
    return ran ? 0 : 1;
}
