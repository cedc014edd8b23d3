#pragma once

#include "accounts/OtherMoneyDocuments.h"
#include "widgets/RegisterEdit.h"

class DictComboBox;
class QLineEdit;
class ScopedComboBox;

// One document of a qtsk kind ("其他收入", "其他费用", "费用申请",
// "费用报销").  The checks run in the twin's order: item, department,
// document type (where the kind has one), SellMan (a list entry), the
// 经办人 ZDMan where it is required, amount, payment method.  Where ZDMan
// is the optional payer it stores the operator when left empty and a typed
// name that is no list entry is refused; where it is the 经办人 the
// operator is preselected and a typed name that is no entry stores the
// operator.  A reimbursement adds 抵扣申请 and the read-only 实报金额,
// recomputed on every change of 报销金额 or 抵扣申请.
class TFrmOtherMoneyEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmOtherMoneyEdit(const OtherMoneyTwin& twin, QWidget* parent = nullptr);

    const OtherMoneyTwin& twin() const { return m_twin; }

    DictComboBox* CmbSKtite;                 // 收款名称 / 费用名称 / 申请名称 / 报销名称: picked or typed
    DictComboBox* CmbDanjutype = nullptr;    // 单据类型, where the kind has one
    QLineEdit* EdtSkNote;                    // 收款内容 / 付款内容 / 申请内容 / 报销内容
    ScopedComboBox* CmbZDMan;                // 收款人 / 付款人 / 经办人
    QLineEdit* EdtSKMoneys;                  // 收款金额 / 付款金额 / 申请金额 / 报销金额
    QLineEdit* EdtDikouMoneys = nullptr;     // 抵扣申请, reimbursements only
    QLineEdit* EdtSjbxMoneys = nullptr;      // 实报金额 (read-only), reimbursements only
    DictComboBox* CmbSKtype;                 // 收款方式 / 付款方式

public slots:
    void SKMoneysChange();

protected:
    void prepareFields() override;
    void loadRecord(int key, const QSqlRecord& row) override;
    bool checkFields() override;
    void writeFields(QVariantMap& fields) const override;
    QList<QWidget*> entryOrder() const override;

private:
    const OtherMoneyTwin& m_twin;
};

class TFrmShouRuEdit : public TFrmOtherMoneyEdit
{
    Q_OBJECT
public:
    explicit TFrmShouRuEdit(QWidget* parent = nullptr) : TFrmOtherMoneyEdit(OtherIncomeTwin(), parent) {}
};

class TFrmFeiyongEdit : public TFrmOtherMoneyEdit
{
    Q_OBJECT
public:
    explicit TFrmFeiyongEdit(QWidget* parent = nullptr) : TFrmOtherMoneyEdit(OtherExpenseTwin(), parent) {}
};

class TFrmFyShenqingEdit : public TFrmOtherMoneyEdit
{
    Q_OBJECT
public:
    explicit TFrmFyShenqingEdit(QWidget* parent = nullptr) : TFrmOtherMoneyEdit(ExpenseApplicationTwin(), parent) {}
};

class TFrmFyBaoxiaoEdit : public TFrmOtherMoneyEdit
{
    Q_OBJECT
public:
    explicit TFrmFyBaoxiaoEdit(QWidget* parent = nullptr) : TFrmOtherMoneyEdit(ReimbursementTwin(), parent) {}
};

// The dialogs' entries: key 0 adds a document ("添加"), another modifies it
// ("修改").  The caller queries its list again.
void ShowOtherMoneyEdit(const OtherMoneyTwin& twin, int key);
void ShowOtherIncomeEdit(int key);
void ShowOtherExpenseEdit(int key);
void ShowExpenseApplicationEdit(int key);
void ShowReimbursementEdit(int key);
