#pragma once

#include "masterdata/PartnerLedger.h"
#include "widgets/ModuleForm.h"

#include <functional>

class EditableDataGrid;
class QToolButton;
class QTreeWidget;

// The opening balances of one side of the partner ledger: the partner type
// tree, the opening rows of the selected type's partners, the amount and the
// remark edited in the grid and written together by "保存".  Choosing another
// type drops edits not saved; a failed save keeps them.
class TFrmPartnerOpening : public ModuleForm
{
    Q_OBJECT
public:
    TFrmPartnerOpening(LedgerSide side, QWidget* parent = nullptr);

    LedgerSide side() const { return m_side; }
    QString logModule() const override;

    // Where "导出" writes; asks with a file dialog unless told otherwise.
    void setExportPathProvider(std::function<QString(const QString& title)> provider)
    {
        m_exportPath = std::move(provider);
    }

    QToolButton* BtnExport;
    QToolButton* BtnLocate;
    QToolButton* BtnSave;
    QToolButton* BtnExit;
    QTreeWidget* TreeView1;
    EditableDataGrid* DBGrid1;

public slots:
    void TreeView1Change();
    void BtnExportClick();
    void BtnLocateClick();
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LedgerSide m_side;
    bool m_prepared = false;
    bool m_listed = false;
    std::function<QString(const QString&)> m_exportPath;
};

// "应付期初": suppliers, amount in `YwMoney`.
class TFrmGysInit : public TFrmPartnerOpening
{
    Q_OBJECT
public:
    explicit TFrmGysInit(QWidget* parent = nullptr) : TFrmPartnerOpening(LedgerSide::Payables, parent) {}
};

// "应收期初": every other partner kind, amount in `SkMoney`.
class TFrmKehuInit : public TFrmPartnerOpening
{
    Q_OBJECT
public:
    explicit TFrmKehuInit(QWidget* parent = nullptr) : TFrmPartnerOpening(LedgerSide::Receivables, parent) {}
};
