// The steps of a register record through the register's rules against the
// bare SQL of the same writes, by 1 and 8 connections on the same server:
// a work plan saved (numbered from its series), printed (counted, no
// render) and approved, each step on its own (the plans it works on made
// beforehand) and the whole road; with the statements each step sends.
//
// Ours: RegisterBook's save, print and approval of the work plan's kind,
// each one transaction that re-reads the record under its lock.  Bare: the
// same writes as plainly as they can be done well, every statement prepared
// once.
#include "bench/BenchSupport.h"
#include "core/RegisterBook.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "personnel/WorkPlans.h"
#include "platform/system/SettingsFolder.h"

#include <QGuiApplication>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <vector>

namespace {
using Bench::done;
using Bench::exec;
using Bench::run;

const QString BenchDatabase = QStringLiteral("velmora_bench_registers");
const QString Operator = QStringLiteral("ADMIN");




// ---- ours ------------------------------------------------------------------

bool oursSave(QSqlDatabase& db, int* key)
{
    const QDateTime now = QDateTime::currentDateTime();
    RegisterSave plan;
    plan.fields = {{QStringLiteral("PlanDate"), NaiveTime(now)},
                   {QStringLiteral("JihuaType"), 1},
                   {QStringLiteral("MailTile"), QStringLiteral("完成园林雕塑的安装验收")},
                   {QStringLiteral("BeginDate"), NaiveTime(now)},
                   {QStringLiteral("EndDate"), NaiveTime(now.addDays(30))},
                   {QStringLiteral("DepartID"), NullInt()},
                   {QStringLiteral("ZherenMan"), QStringLiteral("P01")},
                   {QStringLiteral("Notes"), NullText()},
                   {QStringLiteral("ResultFlag"), NullInt()},
                   {QStringLiteral("SjWanchengDate"), NullText()},
                   {QStringLiteral("ResultNote"), NullText()}};
    if (!done(RegisterBook(db, WorkPlanTraits(), Operator).save(plan)))
        return false;
    *key = plan.key;
    return true;
}

bool oursPrint(QSqlDatabase& db, int key)
{
    return done(RegisterBook(db, WorkPlanTraits(), Operator).print({key, {}}, RegisterBook::Render{}, {}));
}

bool oursApprove(QSqlDatabase& db, int key)
{
    return done(RegisterBook(db, WorkPlanTraits(), Operator).approve({key, {}}));
}

// ---- bare ------------------------------------------------------------------

bool bareSave(QSqlDatabase& db, int* key)
{
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, "
                               "ZherenMan, InputMan) values (fn_TakeDanCode(localtimestamp, 33), localtimestamp, 1, "
                               ":content, localtimestamp, localtimestamp + interval '30 days', 'P01', :op) "
                               "returning Recnum"),
                {{QStringLiteral(":content"), QStringLiteral("完成园林雕塑的安装验收")}, {QStringLiteral(":op"), Operator}},
                &q)
        || !q->next())
        return false;
    *key = q->value(0).toInt();
    q->finish();
    return tx.commit();
}

bool barePrint(QSqlDatabase& db, int key)
{
    Transaction tx(db);
    return tx.isActive()
           && run(db,
                  QStringLiteral("update Workplan set PrintNum = coalesce(PrintNum, 0) + 1, DanjuFlag = DanjuFlag | 1, "
                                 "PrintMan = coalesce(PrintMan, :op), PrintDate = coalesce(PrintDate, localtimestamp) "
                                 "where Recnum = :key"),
                  {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && tx.commit();
}

bool bareApprove(QSqlDatabase& db, int key)
{
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    if (!tx.isActive()
        || !run(db, QStringLiteral("select DanjuFlag, PrintDate is not null, JihuaCode from Workplan "
                                   "where Recnum = :key for update"),
                {{QStringLiteral(":key"), key}}, &q)
        || !q->next() || (q->value(0).toInt() & 2) || !q->value(1).toBool())
        return false;
    const QString number = q->value(2).toString();
    q->finish();
    return run(db,
               QStringLiteral("update Workplan set DanjuFlag = DanjuFlag | 2, CheckMan = :op, "
                              "CheckDate = localtimestamp where Recnum = :key"),
               {{QStringLiteral(":op"), Operator}, {QStringLiteral(":key"), key}})
           && run(db,
                  QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                 "values (:op, '工作计划', :remark, '')"),
                  {{QStringLiteral(":op"), Operator}, {QStringLiteral(":remark"), QStringLiteral("审核工作计划单号：") + number}})
           && tx.commit();
}

// ---- plans made beforehand ---------------------------------------------------

// Plans in the state a step starts from (0: to print; 1: printed, to
// approve), handed out once each to whichever connection asks.
class PlanPool
{
public:
    bool fill(int count, int flags)
    {
        QMutexLocker lock(&m_mutex);
        m_keys.clear();
        m_next = 0;
        const QString name = QStringLiteral("bench_registers_pool");
        {
            QSqlDatabase db = Bench::connect(name, BenchDatabase);
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, "
                                       "EndDate, ZherenMan, InputMan, DanjuFlag, PrintNum, PrintMan, PrintDate) "
                                       "select 'PB' || nextval(pg_get_serial_sequence('workplan', 'recnum')), "
                                       "localtimestamp, 1, '计划' || n, localtimestamp, localtimestamp + interval '30 days', "
                                       "'P01', 'ADMIN', %1, case when %1 = 1 then 1 end, case when %1 = 1 then 'ADMIN' end, "
                                       "case when %1 = 1 then localtimestamp end from generate_series(1, %2) n "
                                       "returning Recnum")
                            .arg(flags)
                            .arg(count))) {
                QTextStream(stderr) << q.lastError().text() << "\n";
                return false;
            }
            while (q.next())
                m_keys.push_back(q.value(0).toInt());
        }
        QSqlDatabase::removeDatabase(name);
        return int(m_keys.size()) == count;
    }
    int next()
    {
        QMutexLocker lock(&m_mutex);
        return m_next < m_keys.size() ? m_keys[m_next++] : 0;
    }

private:
    QMutex m_mutex;
    std::vector<int> m_keys;
    size_t m_next = 0;
};

using Step = std::function<bool(QSqlDatabase&, int)>;

// The statements of a step on a plan of the pool, averaged over `units`
// after a first one.
double statementsOf(const Step& step, PlanPool& pool, int units)
{
    const QString name = QStringLiteral("bench_registers_steps");
    double perStep = -1;
    {
        QSqlDatabase db = Bench::connect(name, BenchDatabase);
        if (db.isOpen() && step(db, pool.next())) {
            Bench::StatementCounter counter(db);
            const long long before = counter.count();
            bool ok = counter.isValid();
            for (int u = 0; u < units && ok; ++u)
                ok = step(db, pool.next());
            if (ok && counter.isValid())
                perStep = double(counter.count() - before) / units;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return perStep;
}

void measure(QTextStream& out, int total, int rounds)
{
    Bench::printHead(out);
    constexpr int Units = 20;
    PlanPool oursPool, barePool;
    const auto save = [](bool ours) {
        return [ours](QSqlDatabase& db, int) {
            int key = 0;
            return ours ? oursSave(db, &key) : bareSave(db, &key);
        };
    };
    const struct
    {
        const char* name;
        int flags;
        Step ours, bare;
    } steps[] = {{"save", 0, save(true), save(false)},
                 {"print", 0, oursPrint, barePrint},
                 {"approve", 1, oursApprove, bareApprove}};
    for (const auto& s : steps) {
        if (!oursPool.fill(Units + 1, s.flags) || !barePool.fill(Units + 1, s.flags)) {
            Bench::printFailed(out, QLatin1String(s.name), QStringLiteral("the plans to step on"));
            continue;
        }
        Bench::print(out, {QStringLiteral("work plan: statements to %1").arg(QLatin1String(s.name)),
                           Bench::Unit::Statements, statementsOf(s.ours, oursPool, Units),
                           statementsOf(s.bare, barePool, Units), Bench::Goal::none()});
    }
    for (int threads : {1, 8}) {
        const int perRun = total / threads * threads;
        for (const auto& s : steps) {
            if (!oursPool.fill(perRun * rounds, s.flags) || !barePool.fill(perRun * rounds, s.flags)) {
                Bench::printFailed(out, QLatin1String(s.name), QStringLiteral("the plans to step on"));
                continue;
            }
            const Step ours = s.ours, bare = s.bare;
            const Bench::Rates r = Bench::bestRates(
                BenchDatabase, threads, total, [&](QSqlDatabase& db) { return ours(db, oursPool.next()); },
                [&](QSqlDatabase& db) { return bare(db, barePool.next()); }, rounds, Bench::Wrap::OwnTransaction,
                Bench::Wrap::OwnTransaction);
            Bench::print(out, {QStringLiteral("work plan %1, per second, %2 connection(s)")
                                   .arg(QLatin1String(s.name))
                                   .arg(threads),
                               Bench::Unit::PerSecond, r.ours, r.bare, Bench::Goal::ratioAtLeast(0.5)});
        }
        const Bench::Rates road = Bench::bestRates(
            BenchDatabase, threads, total,
            [](QSqlDatabase& db) {
                int k = 0;
                return oursSave(db, &k) && oursPrint(db, k) && oursApprove(db, k);
            },
            [](QSqlDatabase& db) {
                int k = 0;
                return bareSave(db, &k) && barePrint(db, k) && bareApprove(db, k);
            },
            rounds, Bench::Wrap::OwnTransaction, Bench::Wrap::OwnTransaction);
        Bench::print(out, {QStringLiteral("work plan road (save, print, approve), per second, %1 connection(s)").arg(threads),
                           Bench::Unit::PerSecond, road.ours, road.bare, Bench::Goal::ratioAtLeast(0.5)});
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const Bench::Usage usage{
        QStringLiteral("bench_registers"), QStringLiteral("<socket-folder> [records-per-run] [rounds]"),
        QStringLiteral("Work plans saved (numbered from series 33), printed (counted, no render) and approved\n"
                       "through the register's rules against the bare writes of the same steps (every statement\n"
                       "prepared once), each step on its own and the whole road, by 1 and 8 connections; the\n"
                       "statements of each step.  Defaults: 200 records per run, best of 3 runs."),
        {QStringLiteral("each step and the road per second, 1 and 8 connections: rate ratio ours/bare >= 0.5")},
        true};
    int exitCode = 0;
    const auto options = Bench::parseArguments(app.arguments(), usage, &exitCode);
    if (!options)
        return exitCode;
    const int total = options->number(1, 200);
    const int rounds = options->number(2, 3);
    QTemporaryDir settings;
    SettingsFolder::setPath(settings.path());
    if (!Bench::createDatabase(BenchDatabase))
        return 1;
    bool prepared = false;
    {
        QSqlDatabase db = Bench::connect(QStringLiteral("bench_registers_setup"), BenchDatabase);
        prepared = exec(db, QStringLiteral("insert into DepartPeson (C_code, C_name) values ('P01', '张主管') "
                                           "on conflict do nothing"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_registers_setup"));
    if (!prepared) {
        Bench::dropDatabase(BenchDatabase);
        return 1;
    }
    out << "work plans, " << total << " per run, best of " << rounds << " runs\n";
    Bench::forEachDurability(*options, out, [&] { measure(out, total, rounds); });
    Bench::dropDatabase(BenchDatabase);
    return 0;
}
