#pragma once

#include "core/SqlFilters.h"

#include <QDate>

// What each asset cost over a period: its upkeep records by kind (dated by
// BeginDate within [from, to + 1 day)) and the depreciation booked for the
// months from `from`'s month up to `to`'s.  Each page is one grouped
// statement over the assets that meet `assets` (a condition on
// FixedListInfo a); the total row "合计" comes last from the same
// aggregates.  A figure without records stays empty, not 0.  No widgets.
namespace AssetAnalysis {
// The ten figures' fields and titles, in the grid's order.
struct Figure
{
    QString field;
    QString title;
};
const QList<Figure>& figures();
// Page "资产汇总": one row per asset (disposed ones and those without
// records included), then "合计"; by code, name and model.
SqlCondition assetStatement(const SqlCondition& assets, const QDate& from, const QDate& to);
// Page "年月汇总": one row per year and month ("年", "月" as text) of the
// records and booked months of the listed assets, then "合计" (no month);
// months in number order.
SqlCondition monthStatement(const SqlCondition& assets, const QDate& from, const QDate& to);
} // namespace AssetAnalysis
