#pragma once

#include "production/OrderBoundDialog.h"
#include "production/OrderCompletion.h"

#include <array>

class QDateTimeEdit;
class ScopedComboBox;

// "完工及成本": an approved order not yet completed, its completion (date,
// 完工人员, 损坏数量, 完工说明) and, with a 成本核算员, its cost (date, the six
// parts and 总成本额, their sum at four places shown at two, 成本说明);
// "完工保存" through OrderCompletion, then it closes.
class TFrmMadeEndChengben : public TFrmOrderBoundDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeEndChengben(QWidget* parent = nullptr);

    QDateTimeEdit* SuccEndDate;
    ScopedComboBox* CMBSuccEndMan;
    QLineEdit* SHLV;
    QLineEdit* SuccEndNote;
    QDateTimeEdit* CBHSDate;
    ScopedComboBox* CMBCBHSMan;
    std::array<QLineEdit*, 6> CostParts;  // CLCB, GSCB, YSCB, OTCB, OTCB2, OTCB3
    QLineEdit* CBMoneys;
    QLineEdit* CBNote;
    QLabel* LblChecker;

public slots:
    void ActionClick() override;

protected:
    void orderLoaded() override;
    void showEvent(QShowEvent* event) override;

private:
    void showTotal();

    bool m_filled = false;
};

// The entry routine (modal; the order loads only when it passes the look-up).
void ShowCompletionCost(int orderKey);
