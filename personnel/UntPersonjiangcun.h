#pragma once

#include "widgets/ProcedureReport.h"

class QButtonGroup;

// The kinds of the rewards query's buttons, in their order; 0 every kind.
enum class RewardKind { All = 0, Complaint = 1, Satisfied = 2, Unsatisfied = 3 };

// "奖惩查询": the rewards and penalties a pay run left (FixRepGs_Detail,
// |JCtype| 1, 2 or 3), joined to the person's current row.
class TFrmPersonjiangcun : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmPersonjiangcun(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    RewardKind kind() const;
    void setKind(RewardKind kind);

    QButtonGroup* KindButtons;

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
};

// "人员统计": per person how often the person stands in each role on the
// core records of a range (P_RepSearch_Penson).
class TFrmPersonSum : public TFrmProcedureReport
{
    Q_OBJECT
public:
    explicit TFrmPersonSum(QWidget* parent = nullptr);
};
