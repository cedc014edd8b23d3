// The steps of a register record through the register's rules against the
// bare SQL of the same writes, by 1 and 8 connections on the same server:
// a work plan saved (numbered from its series), printed (counted, no
// render) and approved, each step on its own (the plans it works on made
// beforehand) and the whole road; with the statements each step sends.
//
// Ours: RegisterBook's save, print and approval of the work plan's kind
// (bench/RegisterRoad.h).  Bare: the same writes as plainly as they can be
// done well, every statement prepared once.
#include "bench/BenchSupport.h"
#include "bench/RegisterRoad.h"
#include "core/RegisterBook.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "personnel/WorkPlans.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {
using Bench::run;

const QString BenchDatabase = QStringLiteral("velmora_bench_registers");
const QString Operator = QStringLiteral("ADMIN");


// The bare save: the insert numbered by the server's series function.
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

// The work plan's road: its fields as the dialog saves them, its bare save
// and the plans made beforehand.
RegisterRoad workPlanRoad()
{
    RegisterRoad road;
    road.name = QStringLiteral("work plan");
    road.database = BenchDatabase;
    road.traits = WorkPlanTraits();
    road.operatorId = Operator;
    road.fields = [] {
        const QDateTime now = QDateTime::currentDateTime();
        return QVariantMap{{QStringLiteral("PlanDate"), NaiveTime(now)},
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
    };
    road.bareSave = bareSave;
    road.poolInsert = QStringLiteral(
        "insert into Workplan (JihuaCode, PlanDate, JihuaType, MailTile, BeginDate, EndDate, ZherenMan, InputMan, "
        "DanjuFlag, PrintNum, PrintMan, PrintDate) "
        "select 'PB' || nextval(pg_get_serial_sequence('workplan', 'recnum')), localtimestamp, 1, '计划' || n, "
        "localtimestamp, localtimestamp + interval '30 days', 'P01', 'ADMIN', %1, case when %1 = 1 then 1 end, "
        "case when %1 = 1 then 'ADMIN' end, case when %1 = 1 then localtimestamp end "
        "from generate_series(1, %2) n returning Recnum");
    return road;
}
} // namespace

int main(int argc, char** argv)
{
    const Bench::Usage usage{
        QStringLiteral("bench_registers"), QStringLiteral("<socket-folder> [records-per-run] [rounds]"),
        QStringLiteral("Work plans saved (numbered from series 33), printed (counted, no render) and approved\n"
                       "through the register's rules against the bare writes of the same steps (every statement\n"
                       "prepared once), each step on its own and the whole road, by 1 and 8 connections; the\n"
                       "statements of each step.  Defaults: 200 records per run, best of 3 runs."),
        {QStringLiteral("each step and the road per second, 1 and 8 connections: rate ratio ours/bare >= 0.5")},
        true};
    return RunRegisterRoad(argc, argv, usage,
                           {QStringLiteral("insert into DepartPeson (C_code, C_name) values ('P01', '张主管') on conflict do nothing")},
                           [](const QString&) { return workPlanRoad(); });
}
