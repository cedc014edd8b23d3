#pragma once

#include "core/ItemDisposal.h"

// Taking a vehicle out of service (the disposal columns of CarListInfo and
// bit 1 of CarFlag) and back, through the disposal of a registered item
// (core/ItemDisposal.h) on the vehicle register.
namespace VehicleDisposal {

using Record = ItemDisposal::Record;  // id: the vehicle's Recnum; code: its plate
using Field = ItemDisposal::Field;

inline const QString UnknownPlateText = ItemDisposal::UnknownCodeText;
inline const QString TemplateName = QStringLiteral("车辆清理单");

// The vehicle register as a disposal kind: "车牌号不能为空!", "清理方式不能为空!";
// logs "车辆清理信息 车牌号：" and "恢复车辆档案 车牌号："; print kind 0 by plate,
// the record "车辆清理单".
const ItemDisposal::Kind& Kind();

inline std::optional<ItemDisposal::Refusal> check(const Record& r, const QString& plate)
{
    return ItemDisposal::check(Kind(), r, plate);
}
inline int findActive(QSqlDatabase db, const QString& plate)
{
    return ItemDisposal::findInUse(db, Kind(), plate);
}
inline bool read(QSqlDatabase db, int recnum, Record* r)
{
    return ItemDisposal::read(db, Kind(), recnum, r);
}
inline StepOutcome save(QSqlDatabase db, Record& r, const QString& operatorId)
{
    return ItemDisposal::save(db, Kind(), r, operatorId);
}
inline StepOutcome restore(QSqlDatabase db, int recnum, const QString& operatorId)
{
    return ItemDisposal::restore(db, Kind(), recnum, operatorId);
}
inline StepOutcome print(QSqlDatabase db, int recnum, const QString& operatorId, const PrintOutput& output = {})
{
    return ItemDisposal::print(db, Kind(), recnum, operatorId, output);
}
inline SqlCondition listStatement(const SqlCondition& conditions)
{
    return ItemDisposal::listStatement(Kind(), conditions);
}

} // namespace VehicleDisposal
