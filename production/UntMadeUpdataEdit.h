#pragma once

#include "production/OrderBoundDialog.h"

#include <array>

class ScopedComboBox;

// "生产特权修改": a printed order of either kind, approved or not, rewritten
// through OrderPrivilegedEdit: its partner, department, people, quantity and
// price, dates, customer, remark, the completion and the cost (总成本额 the
// sum of the six parts at four places, shown at two).  Number, date, store,
// product and material lines stay as they are.  "保存修改" closes after
// "生产特权修改成功！"; a refused or failed save keeps everything typed.
class TFrmMadeUpdataEdit : public TFrmOrderBoundDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeUpdataEdit(QWidget* parent = nullptr);

    ScopedComboBox* CMBClientID;
    ScopedComboBox* CMBDepartID;
    ScopedComboBox* CMBSellMan;
    ScopedComboBox* CMBMassMan;
    ScopedComboBox* CMBSafeMan;
    QLineEdit* EdtDesignCode;
    QLineEdit* MadeNumber;
    QLineEdit* SuccNumber;
    QLineEdit* NoSuccNumber;
    QLineEdit* BanCengNumber;
    QLineEdit* MadePrice;
    QLineEdit* BeginDate;
    QLineEdit* EndDate;
    QLineEdit* UserName;
    QLineEdit* UserTele;
    QLineEdit* UserAddress;
    QLineEdit* Notes;
    QLineEdit* SuccEndDate;
    ScopedComboBox* CMBSuccEndMan;
    QLineEdit* SHLV;
    QLineEdit* SuccEndNote;
    QLineEdit* CBHSDate;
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTotal();

    QList<QLineEdit*> m_dates;
    QString m_stamp;
    bool m_filled = false;
    bool m_loaded = false;
};

// The entry routine (modal; an order loads only when it is printed and in
// the operator's scope).  -1: none, the number box takes the focus.
void ShowProductionPrivilegedEdit(int orderKey);
