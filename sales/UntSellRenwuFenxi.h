#pragma once

#include "widgets/QueryListForm.h"

// One row per sales target (`SellTypeSet` class 3) with its salesperson and
// department, and what the person sold within the target's days: sales
// documents and returns naming the person as first or second salesperson,
// dated from the begin date up to the end of the end date (split pieces
// out).  A document with two different salespersons gives each half of its
// line quantities (`SellNumber`) and of its amount (`SellMoney`); the rates
// are NULL for a target of NULL or 0.  Without a window: the benchmark reads
// the same statement.
SqlCondition SalesTargetStatement(const FilterBuilder& filters);

// "销售任务分析": targets beside what was sold, with completion rates.
class TFrmSellRenwuFenxi : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmSellRenwuFenxi(QWidget* parent = nullptr);

    SqlCondition statement() const override;

protected:
    QString sumsText() const override;
};
