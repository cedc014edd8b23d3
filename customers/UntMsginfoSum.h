#pragma once

#include "widgets/PeriodReport.h"

// The queued messages per day of the month, by submission time: rows per
// month, per operator or per kind ("手动添加" for messages of no known kind);
// the count only, the busiest rows first.  Without a window.
PeriodReportSpec SmsPeriodSpec();

// "短信统计"
class TFrmMsginfoSum : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmMsginfoSum(QWidget* parent = nullptr);

    QToolButton* BtnClear;

public slots:
    // "清空": dates to today, the first grouping, no person and no kind.
    void BtnClearClick();
};
