#pragma once

#include "widgets/QueryListForm.h"

// "材料申请查询": the material requests of every order by the panel's
// conditions and the goods scope, as a detail page (明细表) and a summary
// per goods (汇总表: 申请数量, 已到数量, 未到数量); zero cells blank.
class TFrmFixRepWaitPJSum : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmFixRepWaitPJSum(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    // The summary over the same conditions.
    SqlCondition summaryStatement() const override;

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;

private:
    SqlCondition conditions() const;
};
