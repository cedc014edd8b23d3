#pragma once

#include "widgets/PeriodReport.h"

// The purchase lines the period reports spread: receipts, returns (negative
// quantities) and price changes (each changed line as a pair: the quantity
// negated at the old price and again at the new one), by the document date;
// report types by supplier and responsible person, no margin.  Without a
// window: the benchmark reads the same statement.
PeriodReportSpec PurchasePeriodSpec(PeriodBucket bucket);
// The department, store, supplier and goods scopes and the own-documents rule.
void AppendPurchaseReportScope(FilterBuilder& filters);

// The daily, weekly or monthly purchase report: the sales report's shape
// with the purchase documents' filters.
PeriodReportConfig PurchasePeriodConfig(PeriodBucket bucket);

// "采购日报"
class TFrmCaogouFenxi : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmCaogouFenxi(QWidget* parent = nullptr);
};

// "采购周报"
class TFrmCaogouWeeks : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmCaogouWeeks(QWidget* parent = nullptr);
};

// "采购月报"
class TFrmCaogouMonths : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmCaogouMonths(QWidget* parent = nullptr);
};
