#pragma once

#include "masterdata/CashAccountPicker.h"
#include "masterdata/CashAccounts.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/MasterListForm.h"
#include "widgets/MasterPicker.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "现金银行": the account catalog (its nodes come with the database and are
// only renamed here, in place) and the accounts of the selected node.
class TFrmCanshuInit : public MasterListForm
{
    Q_OBJECT
public:
    explicit TFrmCanshuInit(QWidget* parent = nullptr);

    // Opens the edit dialog for (kind, node, account id, list); tests stand in.
    using Editor = std::function<bool(int kind, int node, int id, DataGrid* list)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QToolButton* BtnRefresh;

protected:
    SqlCondition listStatement(int node) const override;
    void addRecord(int node) override;
    void modifyRecord(int node) override;
    void deleteRecord() override;
    int createNode(const QString& name, int parent, QSqlError* error) override;

private:
    Editor m_editor;
};

// One cash or bank account in add (id 0) or modify mode; "保存|新增" stays
// under the same node.
class TFrmCanshuInitEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    TFrmCanshuInitEdit(int kind, QWidget* parent = nullptr);

    void setAccount(int node, int id);
    int accountId() const { return m_id; }
    bool saved() const { return m_saved; }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QLineEdit* EdtMoney;
    QPlainTextEdit* MemoNotes;

protected:
    bool saveRecord() override;
    void resetRecord() override;
    void showListRow(int row) override;

private:
    void load();

    int m_kind;
    int m_node = 0;
    int m_id = 0;
    bool m_saved = false;
};

// "科目选择": cash (2), bank (3) or both (23) accounts; a pick writes the
// account into a line edit: its "Tag" property the `KemuID`, its text code
// + "-" + name.
class TFrmCashBankXuan : public TFrmMasterPicker
{
    Q_OBJECT
public:
    TFrmCashBankXuan(int kind, QLineEdit* edit, QWidget* parent = nullptr);

    QComboBox* CmbKind;  // "类别过滤", kind 23 only

protected:
    void addOwnConditions(QStringList& lines, QVariantList& values) const override;
    void pickRow(int row) override;

private:
    int m_kind;
    QLineEdit* m_edit;
};
