#pragma once

#include "widgets/ProcedureReport.h"

class GridModel;

// The status lines of the department and partner statistics: the count,
// then the totals over the rows.
QString DepartmentTotals(const GridModel& rows, int count);
QString PartnerTotals(const GridModel& rows, int count);

// "部门统计": every area's figures per department of the operator's scope
// (P_RepSearch_DepartIDSum), ranked by the chosen figure.
class TFrmDepartIDSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmDepartIDSum(QWidget* parent = nullptr);

    QComboBox* RzCBPX;
};

// "往来单位统计": figures and ledger balances per supplier and store
// (P_RepSearch_ClientIDSum), ranked by the chosen figure.
class TFrmClientIDSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmClientIDSum(QWidget* parent = nullptr);

    QComboBox* RzCBPX;
};
