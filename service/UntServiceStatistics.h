#pragma once

#include "widgets/ProcedureReport.h"

class QComboBox;
class QLineEdit;

// "服务回访统计": per service person, the orders of a period followed up
// and their grades (P_RepSell_FixHuifang; an order of several persons
// counts in equal shares), the status line of counts and rates.
class TFrmHuifangFixSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmHuifangFixSum(QWidget* parent = nullptr);
};

// "效率统计": per category, the orders of a period and how fast they were
// completed, in the hour bands of the settings (P_RepSearch_WorkXl).  The
// band columns take the settings' hours at the first show.
class TFrmWorkXiaolvSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmWorkXiaolvSum(QWidget* parent = nullptr);

    SqlCondition statement() const override;

    QComboBox* CBBoxType;    // 分类项目
    QLineEdit* LvWork[5];    // the band limits, read-only

protected:
    void showEvent(QShowEvent* event) override;

private:
    void categoryChanged();
    bool m_bandsShown = false;
};
