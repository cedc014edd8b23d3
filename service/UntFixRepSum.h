#pragma once

#include "widgets/PeriodReport.h"

// The period report of the service orders (ServicePeriodSpec) with the
// service order panel; the daily report starts on "年月", the others on "年".
PeriodReportConfig ServicePeriodConfig(PeriodBucket bucket);

// "服务日报": one column per day of the month.
class TFrmFixDaysRepSum : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmFixDaysRepSum(QWidget* parent = nullptr);
};

// "服务周报": one column per week of the year.
class TFrmFixWeeksRepSum : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmFixWeeksRepSum(QWidget* parent = nullptr);
};

// "服务月报": one column per month.
class TFrmFixMonthsRepSum : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmFixMonthsRepSum(QWidget* parent = nullptr);
};
