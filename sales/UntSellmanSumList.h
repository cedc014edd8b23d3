#pragma once

#include "widgets/QueryListForm.h"

class QComboBox;

// The report types of the commission statistics, in the box's order.
enum class CommissionReport { Summary, ByGoods, Detail };

// The commissions stored on the sales lines per salesperson (汇总表), per
// salesperson and goods (商品汇总表) or per salesperson, goods and document
// (明细表), ranked by commission (`mc`).  Each line gives its first
// salesperson a count of 1 and the whole quantity and amount, or 0.5 and
// the halves when a second salesperson is named (a blank one is none), with
// the commission `Amount` × `TcMoney`; the second salesperson the other
// halves with `Amount` × `TcMoney2`.  Split pieces are left out.  Without a
// window: the benchmark reads the same statement.
SqlCondition SalesCommissionStatement(CommissionReport report, const FilterBuilder& filters);

// "销售提成统计"
class TFrmSellmanSumList : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmSellmanSumList(QWidget* parent = nullptr);

    SqlCondition statement() const override;

    QComboBox* CBBoxType;
    QToolButton* BtnFull;

protected:
    QString sumsText() const override;

private:
    void reportTypeChanged();
};
