#pragma once

#include "core/DocumentStep.h"
#include "core/SqlFilters.h"
#include "platform/report/ReportOutput.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

// Taking a vehicle out of service (the disposal columns of CarListInfo and
// bit 1 of CarFlag) and back: checks, the save, the restore and the print
// of the disposal record.  No widgets: the dialog and the list call it.
namespace VehicleDisposal {

// The disposal of one vehicle as the dialog holds it (NULL where empty).
struct Record
{
    int recnum = 0;    // the vehicle; 0: none chosen
    QString version;   // the vehicle's version as read (core/RecordVersion.h)
    QString plate;
    QVariant method;   // ChuliFlag: ValueOrder of dictionary list 19
    QVariant depart;   // ChuliDepartID
    QVariant person;   // ChuliMan: a person code
    QVariant name;     // ChuliName: the unit or person it went to
    QVariant date;     // ChuliDate
    QVariant amount;   // ChuliMoneys, as text
    QVariant note;     // ChuliNote
};

enum class Field { Plate, Method, Depart, Person };
struct Refusal
{
    Field field;
    QString message;
};

inline const QString UnknownPlateText = QStringLiteral("请重新输入，你输入的信息不存在..");
inline const QString TemplateName = QStringLiteral("车辆清理单");

// The first failing check, in the dialog's order, or none.
std::optional<Refusal> check(const Record& r);

// The active vehicle (CarFlag & 1 = 0) of a plate (trimmed, without letter
// case): its Recnum, 0 when there is none, -1 when the look-up failed.
int findActive(QSqlDatabase db, const QString& plate);

// Reads a vehicle's disposal columns and version into `r`.
bool read(QSqlDatabase db, int recnum, Record* r);

// Writes the disposal, stamps HFMan/HFDate, sets bit 1 and logs "车辆清理信息
// 车牌号：" + plate, in one transaction.  Refused when the vehicle changed
// since it was read; failed: "保存失败,请重新操作!".  Done: `r.version` is
// the vehicle's new version.
StepOutcome save(QSqlDatabase db, Record& r, const QString& operatorId);

// Clears bit 1 and the disposal columns but the person and date, stamps
// HFMan/HFDate and logs "恢复车辆档案 车牌号：" + plate, in one transaction;
// a vehicle not disposed (restored meanwhile) is refused.
StepOutcome restore(QSqlDatabase db, int recnum, const QString& operatorId);

// Counts the print on the vehicle (kind 0, by plate) and sends the disposal
// record's pages ("车辆清理单") to `output`, in one transaction.
StepOutcome print(QSqlDatabase db, int recnum, const QString& operatorId, const PrintOutput& output = {});

// The vehicles with the names of the disposal list; the conditions
// (" and …", bound values) go after "where 1 = 1".
SqlCondition listStatement(const SqlCondition& conditions);

} // namespace VehicleDisposal
