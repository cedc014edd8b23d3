#pragma once

#include "widgets/ProcedureReport.h"

class GridModel;

// The status line of the follow-up statistics, from the totals over the rows
// (never an average of the rows' rates): a rate only when its divisor total
// is not 0.
QString FollowUpTotals(const GridModel& rows, int count);

// "回访统计": follow-ups per salesperson (P_RepSell_Huifang).
class TFrmHuifangSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmHuifangSum(QWidget* parent = nullptr);
};

// The status line of the customer statistics: the count, then the totals.
QString CustomerTotals(const GridModel& rows, int count);

// "客户统计": sales and member transactions per customer
// (P_RepSearch_CustomSum), ranked by the chosen figure.
class TFrmCustomSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmCustomSum(QWidget* parent = nullptr);

    QComboBox* RzCBPX;
};
