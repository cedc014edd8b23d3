#pragma once

#include "accounts/Invoices.h"
#include "widgets/ImportDialog.h"
#include "widgets/QueryListForm.h"

class QMenu;
class QAction;

// The filter panel of the invoice list, in the order its conditions join:
// 收到/开出 (read by the form), two date ranges of five kinds, a person by
// kind, 单据情况, department, partner, the texts and 发票类型.
QList<FilterControl> InvoiceFilters();

// "发票管理": the invoice register found by many criteria; single steps on
// the current invoice and batches over the marked ones.  Void invoices are
// drawn purple.
class TFrmFinInvoiceInOut : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmFinInvoiceInOut(QWidget* parent = nullptr);
    SqlCondition statement() const override;
    QString enterRemark() const override;
    QList<int> rightsAsked() const override;

    QToolButton* ButtonAddDao;  // 导入
    QToolButton* ButtonAdd;
    QToolButton* ButtonEdit;
    QToolButton* ButtonDel;
    QToolButton* BtnPrint;
    QToolButton* RzToolButton3;  // 更多操作
    QMenu* MoreMenu;
    QAction* NBatchPrint;
    QAction* NBatchReconcile;
    QAction* NBatchUndo;
    QAction* NVoid;
    QAction* NUnvoid;
    QAction* NBatchVoid;
    QAction* NBatchUnvoid;
    QAction* NBatchDelete;
    QToolButton* BtnClear;
    QToolButton* BtnFull;

    // Tests stand in for the modal dialog: the edit of an invoice (0: new).
    void setEditor(std::function<void(int recnum)> editor) { m_editor = std::move(editor); }

public slots:
    void ButtonAddDaoClick();
    void ButtonAddClick();
    void ButtonEditClick();
    void ButtonDelClick();
    void BtnPrintClick();
    void VoidClick();
    void UnvoidClick();
    void RunInvoiceBatch(InvoiceOp op);
    void updateRowButtons() override;

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
    QColor memberRowColor(const GridModel* model, const QVector<QVariant>& row) const override;
    void showEvent(QShowEvent* event) override;

private:
    bool currentIsVoid() const;
    void singleStep(InvoiceOp op, const QString& done);
    void requery();

    std::function<void(int)> m_editor;
    bool m_rightsSet = false;
};

// "导入" of the invoice list: invoices from a spreadsheet (Invoices::InvoiceImportSink).
class TFrmInvoiceDataInPut : public TFrmImportDialog
{
    Q_OBJECT
public:
    explicit TFrmInvoiceDataInPut(QWidget* parent = nullptr);

protected:
    std::unique_ptr<ImportSink> createSink(const QList<ImportField>& fields) override;
};
