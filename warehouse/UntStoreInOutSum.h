#pragma once

#include "widgets/QueryListForm.h"

// "商品汇总": the approved stock documents of a date range per goods and
// store: in and out quantities and amounts, cost, margin and margin rate,
// with the current stock.
class TFrmStoreInOutSum : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmStoreInOutSum(QWidget* parent = nullptr);
    SqlCondition statement() const override;

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
};
