#include "delivery/VehicleDisposal.h"

#include "core/Common.h"
#include "core/DocumentPrint.h"
#include "core/PrintCounters.h"
#include "core/RecordVersion.h"
#include "core/RegisterBook.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace VehicleDisposal {

namespace {
const QString kModule = QStringLiteral("车辆清理信息");
const QString kFailed = QStringLiteral("保存失败,请重新操作!");

bool isBlank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The plate the step's statement returned; a vehicle no longer there (or
// no longer in the state the step needs) is refused as changed meanwhile.
bool plateOf(QSqlQuery* q, StepOutcome& step, QString* plate)
{
    if (!q)
        return false;
    if (!q->next()) {
        step = RecordChangedRefusal();
        return false;
    }
    *plate = q->value(0).toString();
    q->finish();
    return true;
}

const QString& listSelect()
{
    static const QString s = QStringLiteral(
        "select (select t.SBValues from SBItemValue t where t.ItemID = 4 and t.ValueOrder = a.CarType) as CarTypeName, "
        "(select f.SBValues from SBItemValue f where f.ItemID = 6 and f.ValueOrder = a.RanyouType) as RanyouName, "
        "(select d.DepartName from Department d where d.DepartID = a.DepartID) as DepartName, "
        "(select d.DepartName from Department d where d.DepartID = a.ChuliDepartID) as ChuliDepartIDName, "
        "(select m.SBValues from SBItemValue m where m.ItemID = 19 and m.ValueOrder = a.ChuliFlag) as ChuliFlagName, "
        "(select p.C_name from DepartPeson p where p.C_code = a.ChuliMan limit 1) as ChuliManName, "
        "a.* from CarListInfo a where 1 = 1");
    return s;
}
} // namespace

std::optional<Refusal> check(const Record& r)
{
    if (r.plate.trimmed().isEmpty() || r.recnum == 0)
        return Refusal{Field::Plate, QStringLiteral("车牌号不能为空!")};
    if (isBlank(r.method))
        return Refusal{Field::Method, QStringLiteral("清理方式不能为空!")};
    if (isBlank(r.depart))
        return Refusal{Field::Depart, QStringLiteral("处理部门不能为空!")};
    if (isBlank(r.person))
        return Refusal{Field::Person, QStringLiteral("处理人员不能为空!")};
    return std::nullopt;
}

int findActive(QSqlDatabase db, const QString& plate)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select Recnum from CarListInfo where CarCPH = :plate and CarFlag & 1 = 0"),
                             {{QStringLiteral(":plate"), plate.trimmed()}});
    if (!q)
        return -1;
    const int recnum = q->next() ? q->value(0).toInt() : 0;
    q->finish();
    return recnum;
}

bool read(QSqlDatabase db, int recnum, Record* r)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select CarCPH, ChuliFlag, ChuliDepartID, ChuliMan, ChuliName, ChuliDate, "
                                            "ChuliMoneys::text, ChuliNote, %1 from CarListInfo where Recnum = :key")
                                 .arg(RowVersionColumn()),
                             {{QStringLiteral(":key"), recnum}});
    if (!q || !q->next())
        return false;
    *r = Record{};
    r->recnum = recnum;
    r->plate = q->value(0).toString().trimmed();
    r->method = q->value(1);
    r->depart = q->value(2);
    r->person = q->value(3);
    r->name = q->value(4);
    r->date = q->value(5);
    r->amount = q->value(6);
    r->note = q->value(7);
    r->version = q->value(8).toString();
    q->finish();
    return true;
}

StepOutcome save(QSqlDatabase db, Record& r, const QString& operatorId)
{
    StepOutcome out = RunStep(db, kFailed, [&](StepOutcome& step, QSqlError& error) {
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("CarListInfo"), QStringLiteral("Recnum = :key"),
                            {{QStringLiteral(":key"), r.recnum}}, row, error))
            return false;
        if (!row.found || row.changedSince(r.version)) {
            step = RecordChangedRefusal();
            return false;
        }
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("update CarListInfo set ChuliFlag = :method, ChuliDepartID = :depart, ChuliMan = :person, "
                           "ChuliName = :name, ChuliNote = :note, ChuliDate = cast(:date as timestamp), "
                           "ChuliMoneys = cast(:amount as numeric), HFMan = :op, HFDate = localtimestamp, "
                           "CarFlag = CarFlag | 1 where Recnum = :key returning CarCPH, %1")
                .arg(RowVersionSql()),
            {{QStringLiteral(":method"), r.method},
             {QStringLiteral(":depart"), r.depart},
             {QStringLiteral(":person"), r.person},
             {QStringLiteral(":name"), r.name},
             {QStringLiteral(":note"), r.note},
             {QStringLiteral(":date"), r.date},
             {QStringLiteral(":amount"), r.amount},
             {QStringLiteral(":op"), operatorId},
             {QStringLiteral(":key"), r.recnum}},
            &error);
        if (!q || !q->next())
            return false;
        const QString plate = q->value(0).toString();
        step.version = q->value(1).toString();
        q->finish();
        write_sys_log(db, operatorId, kModule, QStringLiteral("车辆清理信息 车牌号：") + plate);
        step.key = r.recnum;
        step.message = QStringLiteral("保存成功!");
        return true;
    });
    if (out.done())
        r.version = out.version;
    return out;
}

StepOutcome restore(QSqlDatabase db, int recnum, const QString& operatorId)
{
    return RunStep(db, QStringLiteral("恢复失败!"), [&](StepOutcome& step, QSqlError& error) {
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("update CarListInfo set CarFlag = CarFlag & ~1, ChuliFlag = null, ChuliMoneys = null, "
                           "ChuliDepartID = null, ChuliNote = null, ChuliName = null, HFMan = :op, "
                           "HFDate = localtimestamp where Recnum = :key and CarFlag & 1 = 1 returning CarCPH"),
            {{QStringLiteral(":op"), operatorId}, {QStringLiteral(":key"), recnum}}, &error);
        QString plate;
        if (!plateOf(q, step, &plate))
            return false;
        write_sys_log(db, operatorId, QStringLiteral("车辆档案"), QStringLiteral("恢复车辆档案 车牌号：") + plate);
        step.key = recnum;
        step.message = QStringLiteral("恢复成功!");
        return true;
    });
}

StepOutcome print(QSqlDatabase db, int recnum, const QString& operatorId, const PrintOutput& output)
{
    StepOutcome out = RunStep(db, QStringLiteral("打印出错！"), [&](StepOutcome& step, QSqlError& error) {
        QSqlQuery* q = RunCached(db, QStringLiteral("select CarCPH from CarListInfo where Recnum = :key for update"),
                                 {{QStringLiteral(":key"), recnum}}, &error);
        QString plate;
        if (!plateOf(q, step, &plate))
            return false;
        if (!AddPrintCount(db, plate, pcVehicleFile, operatorId))
            return false;
        step.key = recnum;
        step.number = plate;
        return PrintInStep(
            db,
            [&] {
                return RegisterBook::renderListRow(db, TemplateName, listSelect(), QStringLiteral("Recnum"), recnum);
            },
            output, plate, step, error);
    });
    EndPrintStep(out, QStringLiteral("打印出错！"));
    return out;
}

SqlCondition listStatement(const SqlCondition& conditions)
{
    SqlCondition s;
    s.sql = listSelect() + conditions.sql + QStringLiteral(" order by a.CarCPH, a.CarName");
    s.values = conditions.values;
    return s;
}

} // namespace VehicleDisposal
