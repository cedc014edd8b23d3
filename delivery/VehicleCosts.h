#pragma once

#include "core/SqlFilters.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

// What each vehicle cost over a period across the seven upkeep kinds (each
// kind dated as it is: inspection and insurance by DanDate, the others by
// BeginDate) and, in the vehicle statistics, its delivery jobs (DelDate).
// Each page is one grouped statement: the records of the period aggregated
// once per plate and kind, the jobs once per plate, joined to the vehicles
// that meet the vehicle condition (department scope, vehicles without a
// department included, and the filled boxes); the total row comes from the
// same aggregates.  No widgets.
namespace VehicleAnalysis {
// Page "车辆汇总": one row per vehicle (disposed ones and those without
// records included), then "合计".  `vehicles` is the condition on
// CarListInfo a.
SqlCondition vehicleStatement(const SqlCondition& vehicles, const QDate& from, const QDate& to, bool deliveries);
// Page "年月汇总": one row per year and month of the records of the listed
// vehicles, in the statistics the months of their jobs as rows of their
// own, then "合计"; months in number order.
SqlCondition monthStatement(const SqlCondition& vehicles, const QDate& from, const QDate& to, bool deliveries);
// The figures' fields and titles, in the order of the columns.
QList<std::pair<QString, QString>> figureTitles(bool deliveries);
} // namespace VehicleAnalysis
