#pragma once

#include "purchasing/PaymentBatch.h"
#include "widgets/QueryListForm.h"

#include <QSet>

class QToolButton;

// The statement of the purchase payments (journal rows of kind 11) with the
// names of persons, department, supplier and accounts; `panel` appends the
// filter panel's fragments after the scopes and the own-rows rule.
SqlCondition PurchasePaymentStatement(const std::function<void(FilterBuilder&)>& panel);

// "采购付款查询": the purchase payments, their sums, and batch print,
// reconcile and undo over the rows the operator marks.  The marks live in
// the form only (a new query clears them).
class TFrmCaigouFkChaXun : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmCaigouFkChaXun(QWidget* parent = nullptr);
    SqlCondition statement() const override;

    // The keys of the marked rows, in list order.
    QList<int> markedKeys() const;
    void toggleMark(int row);
    void markAll(bool marked);

    QToolButton* BtnPrint;
    QToolButton* BtnReconcile;
    QToolButton* BtnUndo;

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
    int keyOf(int row) const;

    QSet<int> m_marked;
    bool m_ticked = false;
};
