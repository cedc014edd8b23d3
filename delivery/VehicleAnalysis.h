#pragma once

#include "core/SqlFilters.h"
#include "widgets/QueryListForm.h"

#include <QDate>

class FilterBuilder;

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
} // namespace VehicleAnalysis

// "车辆分析" and, with the deliveries, "车辆统计": the vehicle condition and
// the date range (30 days ago to today) over the two pages.
class TFrmCarAnalysis : public TFrmQueryList
{
    Q_OBJECT
public:
    TFrmCarAnalysis(bool deliveries, QWidget* parent = nullptr);

    SqlCondition statement() const override;
    SqlCondition summaryStatement() const override;

protected:
    QString sumsText() const override { return {}; }
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    SqlCondition vehicleCondition() const;
    QDate dateFrom() const;
    QDate dateTo() const;

    bool m_deliveries;
    bool m_datesSet = false;
};

// "车辆分析"
class TFrmCarSearch : public TFrmCarAnalysis
{
    Q_OBJECT
public:
    explicit TFrmCarSearch(QWidget* parent = nullptr) : TFrmCarAnalysis(false, parent) {}
};

// "车辆统计"
class TFrmCarInfoSum : public TFrmCarAnalysis
{
    Q_OBJECT
public:
    explicit TFrmCarInfoSum(QWidget* parent = nullptr) : TFrmCarAnalysis(true, parent) {}
};
