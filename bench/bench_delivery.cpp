// Delivery dispatch on the generated company (bench_gen's velmora_stock):
// a printed sales issue of five lines dispatched to two cars with two
// porters through DeliveryWorkflow::dispatch (the guarded stamp, two
// numbered jobs, the porters in one insert, the log row; one transaction),
// on 1 and on 8 connections, against the bare SQL of the same writes, with
// the statements per document.  The documents, cars and jobs a run adds
// are deleted again at the end and the series' counter put back.

#include "bench/BenchSupport.h"
#include "bench/StockData.h"
#include "core/DataModule.h"
#include "core/StatementCache.h"
#include "delivery/DeliveryWorkflow.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>
#include <atomic>

namespace {

// Marks what a run adds: its documents are numbered SHBENCH1, SHBENCH2 and so on, and cleanUp and
// openJobs find them by this prefix. cleanUp deletes each type 16 document whose number starts
// with it, so it must not be the start of a number the company really uses.
const QString Prefix = QStringLiteral("SHBENCH");
// The plates stand again as literals in cleanUp's delete and in main's insert into CarListInfo;
// change them together. The second car has no driver: its null QString is bound as SQL NULL.
const QList<DispatchCar> Cars{{QStringLiteral("BENCH-1"), QStringLiteral("厢式货车"), QStringLiteral("ADMIN")},
                              {QStringLiteral("BENCH-2"), QStringLiteral("平板车"), QString()}};

// `count` printed sales issues that ask for delivery, five lines each, in
// the company's first store; their numbers and keys.
QHash<QString, int> addDocuments(QSqlDatabase& db, int count)
{
    // Filled from the insert's returning clause. An empty hash is the failure answer; main
    // compares its size with the number it asked for.
    QHash<QString, int> keys;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, InOutDate, ZDMan, YewuFlag, UserName, "
        "UserTele, UserAddress, PrintMan, PrintDate, SonghuoDate) "
        "select ? || n, 16, 3, (select min(StoreID) from YansecimaKf), localtimestamp, 'ADMIN', 1, '林晓', "
        "'13800000000', '鼓楼区五四路88号', 'ADMIN', localtimestamp, localtimestamp + interval '1 day' "
        "from generate_series(1, ?) n returning InOutNo, InOutRecnum"));
    q.addBindValue(Prefix);
    q.addBindValue(count);
    if (!q.exec())
        return {};
    while (q.next())
        keys.insert(q.value(0).toString(), q.value(1).toInt());
    // The lines come from a cross join of the new documents with the first five goods codes. The
    // row number serves as the amount, so a document has amounts 1 to 5 at price 100. Documents
    // are picked by prefix and type, not by the keys just returned, so leftovers of an earlier run
    // must be gone before this runs or they would get lines a second time.
    QSqlQuery lines(db);
    lines.prepare(QStringLiteral(
        "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
        "select a.InOutRecnum, g.GoodsCode, g.n, 100 from StoreGoodsInOut a cross join "
        "(select GoodsCode, row_number() over (order by GoodsCode) n from GoodsInfoList order by GoodsCode limit 5) g "
        "where a.InOutNo like ? and a.InOutType = 16"));
    lines.addBindValue(Prefix + QLatin1Char('%'));
    return lines.exec() ? keys : QHash<QString, int>{};
}

// Deletes what a run added, stopping at the first statement that fails. The order matters: the
// settlement log rows are found through the delivery codes in CarDelivery, so they go before the
// jobs do. The counter goes back last, once the jobs numbered from it are gone; a `counter` of 0
// leaves the series as it is, for the call made before its value is known.
bool cleanUp(QSqlDatabase& db, int counter)
{
    QSqlQuery q(db);
    // Carries its own SQL quotes, so it stands for a whole literal. The dispatch log statement
    // takes the bare Prefix instead, because there the number follows other text inside the
    // literal.
    const QString like = QStringLiteral("'") + Prefix + QStringLiteral("%'");
    return q.exec(QStringLiteral("delete from z_sys_log where c_menu = '送达核算' and c_remarks in (select '配送单号：' "
                                 "|| DelCode from CarDelivery where InOutNo like %1)").arg(like))
           && q.exec(QStringLiteral("delete from CarDelivery where InOutNo like %1").arg(like))
           && q.exec(QStringLiteral("delete from z_sys_log where c_menu = '送货派工' and c_remarks like '销售单号：%1%'")
                         .arg(Prefix))
           && q.exec(QStringLiteral("delete from StoreGoodsInOut where InOutNo like %1 and InOutType = 16").arg(like))
           && q.exec(QStringLiteral("delete from CarListInfo where CarCPH in ('BENCH-1', 'BENCH-2')"))
           && (counter <= 0 || q.exec(QStringLiteral("update SetXuhaoNo set CurrNo = %1 where XuNo = 15").arg(counter)));
}

// The bare twin of one document's dispatch: the guarded stamp, per car the
// series' next number and the job, the porters in one insert, the log row.
bool bareDispatch(QSqlDatabase& db, const QString& number, int key, const QStringList& porters)
{
    // The null test makes the stamp a claim: a document already dispatched matches no row, and the
    // affected count of 0 ends the work before a job is written. RunCached answers with a null
    // pointer on failure, which is why each result is tested before use.
    QSqlQuery* q = RunCached(db, QStringLiteral("update StoreGoodsInOut set SongHuoPdDate = localtimestamp, "
                                                "SongHuoPdMan = 'ADMIN' where InOutNo = :no and InOutType = 16 "
                                                "and SongHuoPdDate is null"),
                             {{QStringLiteral(":no"), number}});
    if (!q || q->numRowsAffected() != 1)
        return false;
    QList<int> jobs;
    for (const DispatchCar& car : Cars) {
        // Takes a number in one statement: the row moves on and the value before the step is
        // returned. With CurrNo at 41, 42 is stored and the code ends in 00000041. The update
        // locks the series' row until the transaction ends, so dispatches on several connections
        // queue here and no two get the same number.
        q = RunCached(db, QStringLiteral("update SetXuhaoNo set CurrNo = CurrNo + 1 where XuNo = 15 "
                                         "returning Qianzui || lpad((CurrNo - 1)::text, 8, '0')"));
        if (!q || !q->next())
            return false;
        const QString code = q->value(0).toString();
        // The code is copied out first, since finish() drops the result; it also releases the
        // cached statement for its next use, here in the next turn of the loop.
        q->finish();
        q = RunCached(db, QStringLiteral("insert into CarDelivery (DelClassID, DelDate, CarCPH, SongLaMan, InOutNo, "
                                         "InOutRecnum, UserName, UserTele, UserAddress, GoodsInfo, InputMan, DelCode) "
                                         "values (0, localtimestamp, :plate, :driver, :no, :key, '林晓', '13800000000', "
                                         "'鼓楼区五四路88号', '雕像', 'ADMIN', :code) returning DelID"),
                      {{QStringLiteral(":plate"), car.plate}, {QStringLiteral(":driver"), car.driver},
                       {QStringLiteral(":no"), number}, {QStringLiteral(":key"), key}, {QStringLiteral(":code"), code}});
        if (!q || !q->next())
            return false;
        // One job per car in the order of Cars; the porters' insert below relies on there being
        // exactly two.
        jobs << q->value(0).toInt();
        q->finish();
    }
    // Two jobs times two porters gives four rows in one statement, whatever the order in which the
    // cars were taken.
    return RunCached(db, QStringLiteral("insert into CarDelivery_Detail (DelID, TruckMan) values "
                                        "(:j1, :p1), (:j1, :p2), (:j2, :p1), (:j2, :p2)"),
                     {{QStringLiteral(":j1"), jobs[0]}, {QStringLiteral(":j2"), jobs[1]},
                      {QStringLiteral(":p1"), porters.value(0)}, {QStringLiteral(":p2"), porters.value(1)}})
           && RunCached(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                           "values ('ADMIN', '送货派工', :r, '')"),
                        {{QStringLiteral(":r"), QStringLiteral("销售单号：") + number}});
}

// The settlement's input: delivered, the first car, two porters with fees.
DeliveryResultInput settlementInput(const QStringList& porters)
{
    // The figures are the ones bareSettle writes as literals: freight 120, porterage 50, split 30
    // and 20 between the porters. Both sides must keep the same values to do the same work. The
    // plate and driver are the first car's even for a job made for the second, so settling such a
    // job also changes its car.
    DeliveryResultInput in;
    in.result = DeliveryResultInput::Done;
    in.doneDate = QDateTime(QDate::currentDate(), QTime(15, 0));
    in.plate = Cars[0].plate;
    in.driver = Cars[0].driver;
    in.freight = QStringLiteral("120");
    in.porterage = QStringLiteral("50");
    in.porters = {{porters.value(0), QStringLiteral("30")}, {porters.value(1), QStringLiteral("20")}};
    return in;
}

// The bare twin of one settlement: the job while open and its document
// locked, the job's result, the porters rewritten, the delivered date once
// no job is left unfinished, the log row.  A job settled already is left
// (true: that is the answer, not a failure).
bool bareSettle(QSqlDatabase& db, int job, const QStringList& porters)
{
    // The row lock settles who wins. A second connection asking for the same job waits here; when
    // the first commits, PostgreSQL tests the conditions again on the changed row, finds
    // ResultDate set and returns nothing.
    QSqlQuery* q = RunCached(db, QStringLiteral("select InOutNo, DelCode from CarDelivery where DelID = :id "
                                                "and ResultDate is null and DelFlag & 2 = 0 for update"),
                             {{QStringLiteral(":id"), job}});
    if (!q)
        return false;
    if (!q->next())
        return true;
    const QString number = q->value(0).toString();
    const QString code = q->value(1).toString();
    q->finish();
    // Locks the document because its two jobs may be settled at the same time on two connections.
    // Without the lock each would still see the other's job as open, and neither would write the
    // delivered date. With it the second waits, and its later statements see the first one's
    // result.
    q = RunCached(db, QStringLiteral("select InOutRecnum from StoreGoodsInOut where InOutNo = :no for update"),
                  {{QStringLiteral(":no"), number}});
    if (!q)
        return false;
    q->finish();
    // The job's result has to be written before the delivered date is tried, since that update
    // looks for jobs without a ResultDate and would otherwise find this very one. Of a document's
    // two jobs, the first settled leaves the date empty and the second sets it. In the porters'
    // statement the delete runs although nothing reads `gone`, and it works on the same snapshot
    // as the insert, so it does not remove the two new rows.
    return RunCached(db, QStringLiteral("update CarDelivery set ResultDate = localtimestamp, ResultMan = 'ADMIN', "
                                        "DelFlag = DelFlag | 1, CarCPH = :plate, SongLaMan = :driver, AreFee = 120, "
                                        "TruckageFee = 50 where DelID = :id"),
                     {{QStringLiteral(":plate"), Cars[0].plate}, {QStringLiteral(":driver"), Cars[0].driver},
                      {QStringLiteral(":id"), job}})
           && RunCached(db, QStringLiteral("with gone as (delete from CarDelivery_Detail where DelID = :id) "
                                           "insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) "
                                           "values (:j, :p1, 30), (:j, :p2, 20)"),
                        {{QStringLiteral(":id"), job}, {QStringLiteral(":j"), job},
                         {QStringLiteral(":p1"), porters.value(0)}, {QStringLiteral(":p2"), porters.value(1)}})
           && RunCached(db, QStringLiteral("update StoreGoodsInOut set SongDaoDate = localtimestamp where InOutNo = :no "
                                           "and not exists (select 1 from CarDelivery j where j.InOutNo = "
                                           "StoreGoodsInOut.InOutNo and j.ResultDate is null)"),
                        {{QStringLiteral(":no"), number}})
           && RunCached(db, QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                           "values ('ADMIN', '送达核算', :r, '')"),
                        {{QStringLiteral(":r"), QStringLiteral("配送单号：") + code}});
}

// The open jobs the dispatch runs made, oldest first.
QList<int> openJobs(const QString& database)
{
    // Stays empty when the query fails; the settlement runs then have no job to draw and report
    // failure.
    QList<int> jobs;
    QSqlDatabase db = Bench::connect(QStringLiteral("bench_delivery_jobs"), database);
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select DelID from CarDelivery where InOutNo like '%1%' and ResultDate is null "
                              "and DelFlag & 2 = 0 order by DelID").arg(Prefix)))
        while (q.next())
            jobs << q.value(0).toInt();
    db.close();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_delivery_jobs"));
    return jobs;
}

} // namespace

// Runs in three parts: a setup connection adds documents and cars, the measurements draw from
// them, and a last connection removes them and restores the counter. A failed measurement is noted
// in `ran` rather than returned at once, so that the removal still takes place.
int main(int argc, char** argv)
{
    // the workflow links the print: a font database without a screen
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the variable is set, because Qt picks its platform plugin when the application
    // object is constructed.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_delivery"), QStringLiteral("<socket-folder> [database] [documents-per-run] [rounds]"),
        QStringLiteral("Delivery dispatch on the generated company (bench_gen; velmora_stock by default): a printed\n"
                       "sales issue of five lines dispatched to two cars with two porters through\n"
                       "DeliveryWorkflow::dispatch (the guarded stamp, two jobs numbered from series 15, the\n"
                       "porters, the log row, one transaction per document) against the bare SQL of the same\n"
                       "writes, on 1 and 8 connections, with the statements per document.  The documents, cars\n"
                       "and jobs added are deleted at the end.  Defaults: 500 documents per run, median of 4 runs."),
        {QStringLiteral("documents per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("statements per document (BEGIN and COMMIT included): ours <= 30"),
         QStringLiteral("settlements per second, 1 and 8 connections: rate ratio ours/bare >= 0.5"),
         QStringLiteral("8 connections settling the same 100 jobs, attempts per second: rate ratio ours/bare >= 0.5")},
        true};
    // parseArguments sets this when it returns no options, and the program ends with it.
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const QString database = options->text(1, QStringLiteral("velmora_stock"));
    const int total = options->number(2, 500);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(3, 3));
    if (!StockDatabaseExists(options->socketFolder(), database)) {
        out << "no generated company " << database << " (run bench_gen first)\n";
        return 1;
    }
    // every run of both sides takes fresh documents: the statement counts,
    // then each round on 1 and on 8 connections, on each durability
    const int needed = (2 * 21 + 2 * 2 * rounds * total) * (options->fast ? 2 : 1);
    // Declared outside the setup block because the runs and the final removal need them after that
    // connection is closed.
    QHash<QString, int> keys;
    QStringList porters;
    int counter = 0;
    {
        QSqlDatabase setup = Bench::connect(QStringLiteral("bench_delivery_setup"), database);
        QSqlQuery q(setup);
        // Clears first what an interrupted run may have left, as its documents would carry the
        // same numbers as the new ones. The series' value is read after that and before the first
        // dispatch, so it is the one to put back at the end.
        bool good = cleanUp(setup, 0) && q.exec(QStringLiteral("select CurrNo from SetXuhaoNo where XuNo = 15")) && q.next();
        counter = good ? q.value(0).toInt() : 0;
        good = good && q.exec(QStringLiteral("select C_code from DepartPeson order by C_code limit 2"));
        while (good && q.next())
            porters << q.value(0).toString();
        // The bare statements and the settlement input name exactly two porters, so a company with
        // fewer people cannot be measured.
        good = good && porters.size() == 2
               && q.exec(QStringLiteral("insert into CarListInfo (CarCPH, CarName, JsyMan, CarFlag) values "
                                        "('BENCH-1', '厢式货车', 'ADMIN', 0), ('BENCH-2', '平板车', null, 0)"));
        if (good)
            keys = addDocuments(setup, needed);
        setup.close();
        // A partial set is refused as well: `take` counts through to `needed` and looks up a key
        // for each number.
        if (!good || keys.size() != needed) {
            out << "could not add the documents, cars or porters to " << database << "\n";
            return 1;
        }
    }
    // Stands after the block because Qt wants no QSqlDatabase or QSqlQuery of a connection alive
    // when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_delivery_setup"));

    // the operator of the program's writes; parameters 35 and 36 are 0: no
    // approval asked for, no stock test
    TDM_data dm;
    dm.LoginUserID = QStringLiteral("ADMIN");
    const DeliveryVariant& variant = DeliveryWorkflow::variant(dcDelivery);
    // Shared by both sides, each round and each durability, so no document is handed out twice; a
    // second dispatch of one would fail at the guarded stamp. Atomic because eight connections
    // draw from it at once.
    std::atomic<int> next{0};
    const auto take = [&](DispatchDocument& doc) {
        // Counts from 1, as generate_series did when the numbers were made: the first draw gives
        // SHBENCH1. `keys` is complete by now and is just read here.
        const int n = ++next;
        if (n > needed)
            return false;
        doc.inOutNo = Prefix + QString::number(n);
        doc.inOutType = 16;
        doc.inOutRecnum = keys.value(doc.inOutNo);
        doc.userName = QStringLiteral("林晓");
        doc.userTele = QStringLiteral("13800000000");
        doc.userAddress = QStringLiteral("鼓楼区五四路88号");
        doc.goodsName = QStringLiteral("雕像");
        return true;
    };
    // One unit of work is one document. It counts as done when the workflow reports the document
    // as dispatched and one job for each of the two cars.
    const Bench::Work ours = [&](QSqlDatabase& db) {
        DispatchDocument doc;
        if (!take(doc))
            return false;
        const DispatchResult r = DeliveryWorkflow(db, QStringLiteral("ADMIN")).dispatch(variant, {doc}, Cars, porters);
        return r.steps.done.size() == 1 && r.jobs.size() == 2;
    };
    // bareDispatch issues neither BEGIN nor COMMIT; the rate runs below wrap this side with
    // Wrap::Transaction, while the workflow brings its own.
    const Bench::Work bare = [&](QSqlDatabase& db) {
        DispatchDocument doc;
        return take(doc) && bareDispatch(db, doc.inOutNo, doc.inOutRecnum, porters);
    };

    // Once false it stays false and becomes exit code 1; the remaining measurements are still made
    // and printed.
    bool ran = true;
    out << "delivery dispatch, a five-line document to two cars with two porters, " << total
        << " documents per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    // The block runs once per durability. `next` goes on counting across the passes, while the job
    // list and its counters are made anew in each.
    Bench::forEachDurability(*options, out, [&] {
        Bench::printHead(out);
        const double oursStatements = Bench::statementsPerUnit(database, 20, ours, Bench::Wrap::OwnTransaction);
        const double bareStatements = Bench::statementsPerUnit(database, 20, bare);
        // A negative figure means that the measurement failed; the rates below follow the same
        // rule.
        if (oursStatements < 0 || bareStatements < 0)
            ran = false;
        Bench::print(out, {QStringLiteral("statements per document (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                           oursStatements, bareStatements, Bench::Goal::oursAtMost(30)});
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(database, threads, total, ours, bare, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
            if (rates.ours < 0 || rates.bare < 0)
                ran = false;
            Bench::print(out, {QStringLiteral("document dispatched to two cars, documents per second, %1 connection(s)")
                                   .arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
        }

        // the settlement of the jobs just made, each once
        const QList<int> jobs = openJobs(database);
        std::atomic<int> nextJob{0};
        const DeliveryResultInput input = settlementInput(porters);
        // Counts from 0, being an index into the list. Past the end value() gives 0 instead of
        // failing, so the returned flag, not the job number, tells whether there was one.
        const auto takeJob = [&](int& job) {
            const int n = nextJob++;
            job = jobs.value(n);
            return n < jobs.size();
        };
        const Bench::Work settleOurs = [&](QSqlDatabase& db) {
            int job = 0;
            return takeJob(job)
                   && DeliveryWorkflow(db, QStringLiteral("ADMIN")).settle(job, input, DeliveryResultUse::SettleDelivery).done();
        };
        // bareSettle also answers true for a job settled before, but here each job is drawn once,
        // so a true stands for a real settlement.
        const Bench::Work settleBare = [&](QSqlDatabase& db) {
            int job = 0;
            return takeJob(job) && bareSettle(db, job, porters);
        };
        const double oursSettleStatements = Bench::statementsPerUnit(database, 20, settleOurs, Bench::Wrap::OwnTransaction);
        const double bareSettleStatements = Bench::statementsPerUnit(database, 20, settleBare);
        if (oursSettleStatements < 0 || bareSettleStatements < 0)
            ran = false;
        Bench::print(out, {QStringLiteral("statements per settlement (BEGIN and COMMIT included)"), Bench::Unit::Statements,
                           oursSettleStatements, bareSettleStatements, Bench::Goal::none()});
        for (int threads : {1, 8}) {
            const Bench::Rates rates = Bench::medianRates(database, threads, total, settleOurs, settleBare, rounds,
                                                       Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
            if (rates.ours < 0 || rates.bare < 0)
                ran = false;
            Bench::print(out, {QStringLiteral("job settled with two porters, settlements per second, %1 connection(s)")
                                   .arg(threads),
                               Bench::Unit::PerSecond, rates.ours, rates.bare, Bench::Goal::ratioAtLeast(0.5), rates.spread});
        }
        // eight connections on the same 100 jobs: the units come eight to a
        // job, so the eight compete for each; one settles it, the others are
        // told (ours) or find it settled (bare)
        constexpr int Contended = 100, Connections = 8;
        std::atomic<int> attempt{0};
        // The first job that the settlement runs did not draw; it has to be read after them, or
        // the contended runs would begin with settled jobs.
        const int base = nextJob.load();
        // Integer division gives eight attempts in a row the same job: attempts 0 to 7 get
        // jobs[base], 8 to 15 get jobs[base + 1]. A run of 800 attempts uses 100 jobs, and as
        // `attempt` is not reset, the next run starts at 800 and so at base + 100. Two sides over
        // 4 rounds need 800 open jobs.
        const auto contendedJob = [&](int& job) {
            const int n = attempt++;
            job = jobs.value(base + n / Connections);
            return base + n / Connections < jobs.size();
        };
        // Refused is the expected answer for the connections that come too late, so it counts as a
        // completed attempt; another outcome that is not done makes the unit fail.
        const Bench::Work raceOurs = [&](QSqlDatabase& db) {
            int job = 0;
            if (!contendedJob(job))
                return false;
            const StepOutcome r = DeliveryWorkflow(db, QStringLiteral("ADMIN")).settle(job, input, DeliveryResultUse::SettleDelivery);
            return r.done() || r.status == StepOutcome::Refused;
        };
        const Bench::Work raceBare = [&](QSqlDatabase& db) {
            int job = 0;
            return contendedJob(job) && bareSettle(db, job, porters);
        };
        // The units are attempts, not settlements: 100 * 8 = 800 per run, of which about one in
        // eight changes a job.
        const Bench::Rates race = Bench::medianRates(database, Connections, Contended * Connections, raceOurs, raceBare,
                                                   rounds, Bench::Wrap::OwnTransaction, Bench::Wrap::Transaction);
        if (race.ours < 0 || race.bare < 0)
            ran = false;
        Bench::print(out, {QStringLiteral("8 connections settling the same 100 jobs, attempts per second"),
                           Bench::Unit::PerSecond, race.ours, race.bare, Bench::Goal::ratioAtLeast(0.5), race.spread});
    });
    {
        QSqlDatabase cleanup = Bench::connect(QStringLiteral("bench_delivery_cleanup"), database);
        // The value read at setup goes back in, so the delivery numbers used by the runs are free
        // again. A failed removal also makes the program return 1, since the company then still
        // holds rows of the run.
        if (!cleanUp(cleanup, counter))
            ran = false;
        cleanup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_delivery_cleanup"));
    return ran ? 0 : 1;
}
