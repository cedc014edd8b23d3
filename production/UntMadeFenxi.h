#pragma once

#include "widgets/PeriodReport.h"

// Production and outsourcing orders joined to their product (an order whose
// product is missing never counts), bucketed by the order date whatever
// date the filter tests; report types by period, partner, store,
// department, the eight roles and the design and quotation numbers; the
// measures 笔数, 数量, 入库数量, 半成品数量, 损坏数量, 金额 and, only
// `withCost`, 成本.  Without a window: the benchmark reads the same statement.
PeriodReportSpec MadePeriodSpec(PeriodBucket bucket, bool withCost);

// The daily, weekly or monthly production report: the production panel and
// its conditions; the cost is offered only with the cost right.
PeriodReportConfig MadePeriodConfig(PeriodBucket bucket);

// "生产日报"
class TFrmMadeFenxi : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmMadeFenxi(QWidget* parent = nullptr);
};

// "生产周报"
class TFrmMadeWeeks : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmMadeWeeks(QWidget* parent = nullptr);
};

// "生产月报"
class TFrmMadeMonths : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmMadeMonths(QWidget* parent = nullptr);
};
