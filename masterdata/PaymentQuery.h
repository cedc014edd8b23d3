#pragma once

#include "masterdata/PaymentBatch.h"
#include "widgets/QueryListForm.h"

class QToolButton;

// What a query of the journal's payments of one kind differs in.
struct PaymentQuerySpec
{
    QString objectName;    // "FrmCaigouFkChaXun"
    QString caption;       // "采购付款查询", also the batches' log module
    int syType = 0;        // the journal rows' kind
    QString numberLabel;   // the document number's filter and column ("采购单号")
    QString partnerLabel;  // the partner's filter ("供 应 商"); the column without the spaces
    QString layoutKey;
    QString exportTitle;
    int printRight = 0;    // 批量打印
    int reconcileRight = 0;  // 批量对账
    int undoRight = 0;     // 批量反对账
    int printKind = 0;     // the rows' print counter
    QString templateName;  // the voucher a row prints
};

// The statement of the payments (journal rows of the spec's kind) with the
// names of persons, department, supplier and accounts, in the operator's
// department and supplier scopes (with `RightOwnOnly` the rows he entered
// or paid); `panel` appends the filter panel's fragments after them.
SqlCondition PaymentQueryStatement(int syType, const std::function<void(FilterBuilder&)>& panel);

// A payment query: the payments, their sums, and batch print, reconcile and
// undo over the rows the operator marks.  The marks live in the form only:
// a new query clears them and no row is written for them, so two operators
// never see each other's marks.  "清除条件" empties the panel's conditions,
// "全屏" folds the panel.
class TFrmPaymentQuery : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmPaymentQuery(const PaymentQuerySpec& spec, QWidget* parent = nullptr);
    SqlCondition statement() const override;

    QToolButton* BtnPrint;
    QToolButton* BtnReconcile;
    QToolButton* BtnUndo;
    QToolButton* BtnClear;
    QToolButton* BtnFull;

public slots:
    void BatchPrintClick();
    void BatchReconcileClick();
    void BatchUndoClick();

protected:
    QString sumsText() const override;
    QString totalText(int shown) const override;
    void showEvent(QShowEvent* event) override;

private:
    void runBatch(PaymentBatchOp op);

    PaymentQuerySpec m_spec;
    bool m_ticked = false;
};
