#pragma once

#include "accounts/ExpenseBalance.h"
#include "widgets/QueryListForm.h"

// "费用余额": per person the expense applications still open after the
// reimbursements set against them, and the reimbursements, before the
// period and within it (ExpenseBalanceStatement), by the chosen date
// column, limited by department and person.  Zero and empty figures are
// drawn blank.
class TFrmFyYuE : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmFyYuE(QWidget* parent = nullptr);
    SqlCondition statement() const override;
    // The panel as a query.
    ExpenseBalanceQuery query() const;

protected:
    QString sumsText() const override;
};
