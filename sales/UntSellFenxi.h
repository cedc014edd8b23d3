/*
 * Declares three sales reports that differ only in the period bucket their constructors pass on;
 * their behaviour comes from the common base TFrmPeriodReport.
 */
#pragma once

#include "sales/SalesReportPanel.h"

// "销售日报"
class TFrmSellFenxi : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmSellFenxi(QWidget* parent = nullptr);
};

// "销售周报"
class TFrmSellWeeks : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmSellWeeks(QWidget* parent = nullptr);
};

// "销售月报"
class TFrmSellMonths : public TFrmPeriodReport
{
    Q_OBJECT
public:
    explicit TFrmSellMonths(QWidget* parent = nullptr);
};
