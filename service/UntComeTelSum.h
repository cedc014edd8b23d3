#pragma once

#include "widgets/PeriodReport.h"

// "来电统计": the number of calls per day of the month, grouped by 年月 (the
// default) or 接听人员, the total row last; "清空" puts the dates back to
// today, the grouping to 年月 and empties the phone and person boxes.
class TFrmFixComeTelSum : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmFixComeTelSum(QWidget* parent = nullptr);

    QToolButton* BtnClear;

public slots:
    void ClearClick();
};
