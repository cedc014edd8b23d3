/*
 * Compares a register's save, print and approve through RegisterBook with plain SQL for the same
 * steps, and prints both sides as benchmark figures. RunRegisterRoad prepares the process (a Qt
 * application, a temporary settings folder, a database, a login) and then calls
 * MeasureRegisterRoad for each durability. There a step is a function of a connection and a record
 * key that returns success. RecordPool makes records in the state a step needs and hands out their
 * keys, also across threads. Ours and bare draw from separate pools, so neither side uses up
 * records meant for the other.
 */
#include "bench/RegisterRoad.h"

#include "bench/BenchSupport.h"
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "platform/report/ReportEngine.h"
#include "platform/system/SettingsFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace {
using Bench::done;

bool oursSave(const RegisterRoad& road, QSqlDatabase& db, int* key)
{
    RegisterSave record;
    record.fields = road.fields();
    // The key is written only after a successful save. On failure the caller's own initial value
    // stays, and the false result keeps the road from going on to print.
    if (!done(RegisterBook(db, road.traits, road.operatorId).save(record)))
        return false;
    *key = record.key;
    return true;
}

bool oursPrint(const RegisterRoad& road, QSqlDatabase& db, int key)
{
    RegisterBook book(db, road.traits, road.operatorId);
    // With no PDF folder set, an empty Render is passed, so that the figure shows the print's
    // database work without any rendering.
    return done(road.output.toPdf() ? book.print({key, {}}, road.output)
                                    : book.print({key, {}}, RegisterBook::Render{}, {}));
}

bool oursApprove(const RegisterRoad& road, QSqlDatabase& db, int key)
{
    return done(RegisterBook(db, road.traits, road.operatorId).approve({key, {}}));
}

bool barePrint(const RegisterRoad& road, QSqlDatabase& db, int key)
{
    const RegisterTraits& t = road.traits;
    // Every failure below returns before commit() is reached, a failed PDF included, because
    // rendering takes place inside the transaction.
    Transaction tx(db);
    // PrintNum counts each print (null becomes 1, then 2), while coalesce keeps the first printer
    // and the first date. The bitwise or sets the printed bit and leaves the others: flags 2
    // become 3. Table and column names are spliced in because SQL cannot bind them as parameters;
    // the values are bound.
    if (!tx.isActive()
        || !Bench::run(db,
                       QStringLiteral("update %1 set PrintNum = coalesce(PrintNum, 0) + 1, DanjuFlag = DanjuFlag | 1, "
                                      "PrintMan = coalesce(PrintMan, :op), PrintDate = coalesce(PrintDate, localtimestamp) "
                                      "where %2 = :key")
                           .arg(t.table, t.keyColumn),
                       {{QStringLiteral(":op"), road.operatorId}, {QStringLiteral(":key"), key}}))
        return false;
    if (road.output.toPdf()) {
        // where ours renders, the same template over the record as read
        QSqlQuery* q = nullptr;
        if (!Bench::run(db, QStringLiteral("select * from %1 where %2 = :key").arg(t.table, t.keyColumn),
                        {{QStringLiteral(":key"), key}}, &q)
            || !q->next())
            return false;
        QSqlRecord record = q->record();
        // The values are copied into the record, which therefore stays usable once finish() has
        // released the result.
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, q->value(i));
        q->finish();
        try {
            // A register with a render function of its own uses it; otherwise the template is
            // found by name.
            RenderedReport pages = t.render ? t.render(db, record)
                                            : RegisterBook::renderRecord(db, t.templateName, record);
            pages.documentNumber = record.value(t.numberColumn).toString().trimmed();
            if (!ReportOutput::writePdf(pages, road.output.pdfFolder))
                return false;
        } catch (const ReportError&) {
            // A rendering error becomes an ordinary failed step, so the exception does not travel
            // on into the measuring loop.
            return false;
        }
    }
    return tx.commit();
}

bool bareApprove(const RegisterRoad& road, QSqlDatabase& db, int key)
{
    const RegisterTraits& t = road.traits;
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    // "for update" holds the row's lock until the transaction ends, so the flags and date tested
    // below cannot change before the update writes them.
    if (!tx.isActive()
        || !Bench::run(db, QStringLiteral("select * from %1 where %2 = :key for update").arg(t.table, t.keyColumn),
                       {{QStringLiteral(":key"), key}}, &q)
        || !q->next())
        return false;
    QSqlRecord record = q->record();
    for (int i = 0; i < record.count(); ++i)
        record.setValue(i, q->value(i));
    q->finish();
    // Refuses a record that is already approved (bit 2) or was never printed. Flags 1 with a print
    // date pass and become 3; a second attempt sees 3 & 2 = 2 and fails. Records made for this
    // step therefore need a PrintDate as well as the printed bit.
    if ((record.value(QStringLiteral("DanjuFlag")).toInt() & 2) || record.value(QStringLiteral("PrintDate")).isNull())
        return false;
    // The chain stops at the first failure, before the commit. The register's own addition is
    // optional, and it gets the record as read under the lock, still with its old flags.
    return Bench::run(db,
                      QStringLiteral("update %1 set DanjuFlag = DanjuFlag | 2, CheckMan = :op, "
                                     "CheckDate = localtimestamp where %2 = :key")
                          .arg(t.table, t.keyColumn),
                      {{QStringLiteral(":op"), road.operatorId}, {QStringLiteral(":key"), key}})
           && (!road.bareApproveAlso || road.bareApproveAlso(db, record))
           && Bench::run(db,
                         QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                        "values (:op, :module, :remark, '')"),
                         {{QStringLiteral(":op"), road.operatorId},
                          {QStringLiteral(":module"), t.caption},
                          {QStringLiteral(":remark"), t.approveLogPrefix + record.value(t.numberColumn).toString()}})
           && tx.commit();
}

// Records in the state a step starts from, handed out once each to
// whichever connection asks.
class RecordPool
{
public:
    explicit RecordPool(const RegisterRoad& road) : m_road(road) {}
    // Replaces the pool's keys with those of newly inserted records. arg() fills the
    // lowest-numbered marker first, so "%1" takes the flags and "%2" the count.
    bool fill(int count, int flags)
    {
        QMutexLocker lock(&m_mutex);
        m_keys.clear();
        m_next = 0;
        const QString name = QStringLiteral("bench_register_pool");
        {
            // The connection and query live in an inner block because Qt requires them gone before
            // removeDatabase() drops the connection.
            QSqlDatabase db = Bench::connect(name, m_road.database);
            QSqlQuery q(db);
            if (!q.exec(m_road.poolInsert.arg(flags).arg(count))) {
                QTextStream(stderr) << q.lastError().text() << "\n";
                return false;
            }
            while (q.next())
                m_keys.push_back(q.value(0).toInt());
        }
        QSqlDatabase::removeDatabase(name);
        // Too few keys count as a failure, since a run would use up the pool before its end.
        return int(m_keys.size()) == count;
    }
    int next()
    {
        QMutexLocker lock(&m_mutex);
        // Returns 0 once the keys are used up. The lock makes reading and advancing one action, so
        // two threads do not get the same record.
        return m_next < m_keys.size() ? m_keys[m_next++] : 0;
    }

private:
    // Held by reference: the road must outlive the pool.
    const RegisterRoad& m_road;
    QMutex m_mutex;
    std::vector<int> m_keys;
    size_t m_next = 0;
};

using Step = std::function<bool(QSqlDatabase&, int)>;

// The statements of a step on a record of the pool, averaged over `units`
// after a first one.
double statementsOf(const QString& database, const Step& step, RecordPool& pool, int units)
{
    // Returns -1 when nothing could be measured. The pool must hold units + 1 keys, one of them
    // for the uncounted first step.
    const QString name = QStringLiteral("bench_register_steps");
    double perStep = -1;
    {
        QSqlDatabase db = Bench::connect(name, database);
        // The first step runs before the counter exists, so what a connection does only once stays
        // out of the average.
        if (db.isOpen() && step(db, pool.next())) {
            Bench::StatementCounter counter(db);
            const long long before = counter.count();
            bool ok = counter.isValid();
            for (int u = 0; u < units && ok; ++u)
                ok = step(db, pool.next());
            // With 20 units, 60 counted statements give 3.0 per step.
            if (ok && counter.isValid())
                perStep = double(counter.count() - before) / units;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return perStep;
}
} // namespace

void MeasureRegisterRoad(const RegisterRoad& road, QTextStream& out, int total, int rounds)
{
    Bench::printHead(out);
    constexpr int Units = 20;
    RecordPool oursPool(road), barePool(road);
    // Builds the save step for one side. Saving makes its own record, so the key from the pool is
    // ignored. `ours` is captured by value because the step outlives this call.
    const auto save = [&road](bool ours) -> Step {
        return [&road, ours](QSqlDatabase& db, int) {
            int key = 0;
            return ours ? oursSave(road, db, &key) : road.bareSave(db, &key);
        };
    };
    const struct
    {
        const char* name;
        // The state bits the pool's records start with: 0 for unprinted, 1 for printed and ready
        // to approve.
        int flags;
        Step ours, bare;
    } steps[] = {{"save", 0, save(true), save(false)},
                 {"print", 0, [&road](QSqlDatabase& db, int k) { return oursPrint(road, db, k); },
                  [&road](QSqlDatabase& db, int k) { return barePrint(road, db, k); }},
                 {"approve", 1, [&road](QSqlDatabase& db, int k) { return oursApprove(road, db, k); },
                  [&road](QSqlDatabase& db, int k) { return bareApprove(road, db, k); }}};
    for (const auto& s : steps) {
        if (!oursPool.fill(Units + 1, s.flags) || !barePool.fill(Units + 1, s.flags)) {
            Bench::printFailed(out, QLatin1String(s.name), QStringLiteral("the records to step on"));
            continue;
        }
        Bench::print(out, {QStringLiteral("%1: statements to %2").arg(road.name, QLatin1String(s.name)),
                           Bench::Unit::Statements, statementsOf(road.database, s.ours, oursPool, Units),
                           statementsOf(road.database, s.bare, barePool, Units), Bench::Goal::none()});
    }
    for (int threads : {1, 8}) {
        // Rounded down to a multiple of the threads: a total of 100 on 8 connections gives 12
        // each, 96 in all.
        const int perRun = total / threads * threads;
        for (const auto& s : steps) {
            // A record can be approved only once, so each step of each round needs a fresh one.
            if (!oursPool.fill(perRun * rounds, s.flags) || !barePool.fill(perRun * rounds, s.flags)) {
                Bench::printFailed(out, QLatin1String(s.name), QStringLiteral("the records to step on"));
                continue;
            }
            const Step ours = s.ours, bare = s.bare;
            const Bench::Rates r = Bench::medianRates(
                road.database, threads, total, [&](QSqlDatabase& db) { return ours(db, oursPool.next()); },
                [&](QSqlDatabase& db) { return bare(db, barePool.next()); }, rounds, Bench::Wrap::OwnTransaction,
                Bench::Wrap::OwnTransaction);
            Bench::print(out, {QStringLiteral("%1 %2, per second, %3 connection(s)")
                                   .arg(road.name, QLatin1String(s.name))
                                   .arg(threads),
                               Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::ratioAtLeast(0.5), r.spread});
        }
        // The whole road needs no pool: each pass saves a record and carries its key on to print
        // and approve, stopping at the first step that fails.
        const Bench::Rates whole = Bench::medianRates(
            road.database, threads, total,
            [&road](QSqlDatabase& db) {
                int k = 0;
                return oursSave(road, db, &k) && oursPrint(road, db, k) && oursApprove(road, db, k);
            },
            [&road](QSqlDatabase& db) {
                int k = 0;
                return road.bareSave(db, &k) && barePrint(road, db, k) && bareApprove(road, db, k);
            },
            rounds, Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
        Bench::print(out, {QStringLiteral("%1 road (save, print, approve), per second, %2 connection(s)")
                               .arg(road.name)
                               .arg(threads),
                           Bench::Unit::PerSecond, whole.ours, whole.bare, Bench::Goal::ratioAtLeast(0.5), whole.spread});
    }
}

int RunRegisterRoad(int argc, char** argv, const Bench::Usage& usage, const QStringList& setup,
                    const std::function<RegisterRoad(const QString& pdfFolder)>& makeRoad)
{
    // Has to be set before QGuiApplication is constructed, which reads it to choose its platform
    // plugin. A value from the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 200);
    // an even number of alternating rounds, made even here so that what the
    // runs prepare is made for every round
    const int rounds = Bench::evenRounds(options->number(2, 3));
    // Has to live until the end of the function: its destructor deletes the folder, the PDF files
    // in it included.
    QTemporaryDir settings;
    SettingsFolder::setPath(settings.path());
    const QString pdfFolder = settings.filePath(QStringLiteral("pdf"));
    QDir().mkpath(pdfFolder);
    const RegisterRoad road = makeRoad(pdfFolder);
    if (!Bench::createDatabase(road.database))
        return 1;
    bool prepared = true;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_register_setup"), road.database);
        // After the first failed statement the rest are skipped.
        for (const QString& statement : setup)
            prepared = prepared && Bench::exec(db, statement);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_register_setup"));
    // the process logged in as the program is: a kind's rules read the
    // operator's scopes (a vehicle record's plate)
    TDM_data dm;
    if (!prepared || !Bench::logIn(dm, options->socketFolder(), road.database, road.operatorId)) {
        out << "no login of " << road.operatorId << " on " << road.database << "\n";
        Bench::dropDatabase(road.database);
        return 1;
    }
    out << road.name << "s, " << total << " per run, median of " << Bench::evenRounds(rounds) << " runs\n";
    Bench::forEachDurability(*options, out, [&] {
        MeasureRegisterRoad(road, out, total, rounds);
        if (road.alsoMeasure)
            road.alsoMeasure(out, total, rounds);
    });
    // Counted on disk after all runs, before the temporary folder goes.
    if (road.output.toPdf())
        out << "PDF files written (ours and bare): " << QDir(pdfFolder).entryList(QDir::Files).size() << "\n";
    Bench::dropDatabase(road.database);
    return 0;
}
