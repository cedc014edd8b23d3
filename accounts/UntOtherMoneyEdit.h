#pragma once

#include "accounts/OtherMoneyDocuments.h"
#include "widgets/RegisterEdit.h"

class DictComboBox;
class QLineEdit;
class ScopedComboBox;

// "其他收入" and "其他费用": one document of a twin.  The checks run in the
// twin's order: item, department, document type, 经办人 (a list entry),
// amount, payment method; a 收款人/付款人 left empty stores the operator, one
// typed that is no list entry is refused.
class TFrmOtherMoneyEdit : public TFrmRegisterEdit
{
    Q_OBJECT
public:
    explicit TFrmOtherMoneyEdit(const OtherMoneyTwin& twin, QWidget* parent = nullptr);

    const OtherMoneyTwin& twin() const { return m_twin; }

    DictComboBox* CmbSKtite;       // 收款名称 / 费用名称: picked or typed
    DictComboBox* CmbDanjutype;    // 单据类型
    QLineEdit* EdtSkNote;          // 收款内容 / 付款内容
    ScopedComboBox* CmbZDMan;      // 收款人 / 付款人
    QLineEdit* EdtSKMoneys;        // 收款金额 / 付款金额
    DictComboBox* CmbSKtype;       // 收款方式 / 付款方式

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

// The dialogs' entries: key 0 adds a document ("添加"), another modifies it
// ("修改").  The caller queries its list again.
void ShowOtherIncomeEdit(int key);
void ShowOtherExpenseEdit(int key);
