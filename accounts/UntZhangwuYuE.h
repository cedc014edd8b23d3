#pragma once

#include "accounts/JournalReports.h"
#include "widgets/QueryListForm.h"

class QCheckBox;
class QComboBox;

// "账务余额": the balance of each cash and bank account over a period
// (AccountBalanceStatement), by the chosen date column, limited by the
// account pickers and the 现金/银行 boxes on the tool bar.
class TFrmZhangwuYuE : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmZhangwuYuE(QWidget* parent = nullptr);
    SqlCondition statement() const override;
    // The panel as a query.
    AccountBalanceQuery query() const;

    QCheckBox* CBCash;
    QCheckBox* CBBank;

protected:
    QString sumsText() const override;
};
