#pragma once

#include "core/SqlFilters.h"
#include "delivery/VehicleCosts.h"
#include "widgets/QueryListForm.h"

#include <QDate>

class FilterBuilder;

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
