// A vehicle maintenance record saved (numbered from series 20), printed to
// PDF and approved (the next service date copied to the vehicle) through
// the register's rules against the bare writes of the same steps, by 1 and
// 8 connections; the statements of each step (bench/RegisterRoad.h).
#include "bench/BenchSupport.h"
#include "bench/RegisterRoad.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "delivery/VehicleRecordKinds.h"

#include <QSqlQuery>
#include <QTextStream>

namespace {
using Bench::run;

// The raw insert in bareSave and the register's own road must both run in this one database, since
// their rates are compared with each other.
const QString BenchDatabase = QStringLiteral("velmora_bench_vehicle");
// The pool insert below writes the same name as the literal 'ADMIN', so a change here needs the
// same change there.
const QString Operator = QStringLiteral("ADMIN");

// Does the whole save as one insert inside one transaction: the number is taken by fn_TakeDanCode
// within the statement itself, and the new key comes back through returning, so no second query is
// needed. The key is written before the commit, so it counts only when the function returns true.
bool bareSave(QSqlDatabase& db, int* key)
{
    // The conditions below rely on short-circuit order: the insert runs only in an active
    // transaction, and q is read only after run has succeeded and set it.
    Transaction tx(db);
    QSqlQuery* q = nullptr;
    if (!tx.isActive()
        || !run(db,
                QStringLiteral("insert into CarFuzhuInfo (DanjuType, Danhao, DanDate, CarCPH, DanLianxiName, "
                               "RanyouType, DanjuName, BeginDate, DanPrice, DanPrice2, DanMoney, NextDate, JsMan, "
                               "InputMan) values (3, fn_TakeDanCode(localtimestamp, 20), localtimestamp, 'BENCH-1', "
                               ":firm, 1, :content, localtimestamp, 100, 50, 150, localtimestamp + interval '90 days', "
                               "'P01', :op) returning Recnum"),
                {{QStringLiteral(":firm"), QStringLiteral("维保厂")},
                 {QStringLiteral(":content"), QStringLiteral("更换机油")},
                 {QStringLiteral(":op"), Operator}},
                &q)
        || !q->next())
        return false;
    *key = q->value(0).toInt();
    // The key has been read out, so the result can be released before the commit. The query itself
    // is not deleted here; run handed out only a pointer to it.
    q->finish();
    return tx.commit();
}

// The maintenance record's road: its fields as the dialog saves them, its
// bare save and approval's vehicle update, the records made beforehand.
RegisterRoad maintenanceRoad(const QString& pdfFolder)
{
    RegisterRoad road;
    road.name = QStringLiteral("maintenance record");
    road.database = BenchDatabase;
    road.traits = VehicleRecordKindOf(vrMaintenance).traits();
    road.operatorId = Operator;
    // A function rather than a fixed map, so each call takes the clock anew. The values mirror
    // those of bareSave (100 and 50 make 150, next service after 90 days); change both together,
    // or the two sides no longer write the same record.
    road.fields = [] {
        // One reading serves all three dates, so NextDate lies exactly 90 days after BeginDate.
        const QDateTime now = QDateTime::currentDateTime();
        return QVariantMap{{QStringLiteral("DanDate"), NaiveTime(now)},
                           {QStringLiteral("CarCPH"), QStringLiteral("BENCH-1")},
                           {QStringLiteral("DanLianxiName"), QStringLiteral("维保厂")},
                           {QStringLiteral("RanyouType"), 1},
                           {QStringLiteral("DanjuName"), QStringLiteral("更换机油")},
                           {QStringLiteral("BeginDate"), NaiveTime(now)},
                           {QStringLiteral("DanPrice"), QStringLiteral("100")},
                           {QStringLiteral("DanPrice2"), QStringLiteral("50")},
                           {QStringLiteral("DanMoney"), QStringLiteral("150")},
                           {QStringLiteral("NextDate"), NaiveTime(now.addDays(90))},
                           {QStringLiteral("JsMan"), QStringLiteral("P01")},
                           {QStringLiteral("DepartID"), NullInt()},
                           {QStringLiteral("Notes"), NullText()}};
    };
    road.bareSave = bareSave;
    // %1 is the DanjuFlag of the new records and %2 their number: with %2 = 200, n runs from 1 to
    // 200. Flag 1 also fills the three print columns; for another flag the case has no else and
    // leaves them null. Danhao draws on the sequence of recnum instead of fn_TakeDanCode, so
    // filling the pool twice does not repeat a number.
    road.poolInsert = QStringLiteral(
        "insert into CarFuzhuInfo (DanjuType, Danhao, DanDate, CarCPH, DanLianxiName, RanyouType, DanjuName, "
        "BeginDate, DanMoney, NextDate, JsMan, InputMan, DanjuFlag, PrintNum, PrintMan, PrintDate) "
        "select 3, 'WB' || nextval(pg_get_serial_sequence('carfuzhuinfo', 'recnum')), localtimestamp, 'BENCH-1', "
        "'维保厂', 1, '保养' || n, localtimestamp, 150, localtimestamp + interval '90 days', 'P01', 'ADMIN', %1, "
        "case when %1 = 1 then 1 end, case when %1 = 1 then 'ADMIN' end, case when %1 = 1 then localtimestamp end "
        "from generate_series(1, %2) n returning Recnum");
    // A record without a next date needs no vehicle update and counts as success. Otherwise the
    // date goes over as ISO text without its time of day, so the cast stores midnight of that day.
    road.bareApproveAlso = [](QSqlDatabase& db, const QSqlRecord& record) {
        const QVariant next = record.value(QStringLiteral("NextDate"));
        return next.isNull()
               || run(db, QStringLiteral("update CarListInfo set NextBaoyangDate = cast(:next as timestamp) "
                                         "where CarCPH = :plate"),
                      {{QStringLiteral(":next"), next.toDate().toString(Qt::ISODate)},
                       {QStringLiteral(":plate"), record.value(QStringLiteral("CarCPH"))}});
    };
    road.output = PrintOutput{pdfFolder};
    return road;
}
} // namespace

// The road is passed as a function, not as a finished value, because it needs the PDF folder as
// its argument. The setup statements create the person P01 and the vehicle BENCH-1 that the
// records name; without that vehicle row the approval's update would match nothing.
int main(int argc, char** argv)
{
    const Bench::Usage usage{
        QStringLiteral("bench_vehicle"), QStringLiteral("<socket-folder> [records-per-run] [rounds]"),
        QStringLiteral("Vehicle maintenance records saved (numbered from series 20), printed to PDF and approved\n"
                       "(the next service date copied to the vehicle) through the register's rules against the\n"
                       "bare writes of the same steps (every statement prepared once; the bare print renders the\n"
                       "same template to a PDF file over the record it reads), each step on\n"
                       "its own and the whole road, by 1 and 8 connections; the statements of each step.\n"
                       "Defaults: 200 records per run, median of 4 runs."),
        {QStringLiteral("each step and the road per second, 1 and 8 connections: rate ratio ours/bare >= 0.5")},
        true};
    return RunRegisterRoad(argc, argv, usage,
                           {QStringLiteral("insert into DepartPeson (C_code, C_name) values ('P01', '张主管') on conflict do nothing"),
         QStringLiteral("insert into CarListInfo (CarCPH, CarName, CarFlag) values ('BENCH-1', '货车', 0)")},
                           maintenanceRoad);
}
