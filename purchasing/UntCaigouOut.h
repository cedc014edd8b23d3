#pragma once

#include "purchasing/UntCaigouIn.h"

class QLabel;

// "采购退货单": goods sent back to a supplier (kind 12), the twin of the
// purchase receipt whose lines carry negative quantities.  It may start from
// a printed and checked receipt (its header and its lines negated) or from
// an approved plan (likewise negated); the store must hold what is returned
// (the return's stock tests in the purchase steps).
class TFrmCaigouOut : public TFrmCaigouIn
{
    Q_OBJECT
public:
    explicit TFrmCaigouOut(QWidget* parent = nullptr);

    static DocumentEntryConfig entryConfig();
    StockDocument document(int key) const override;

    // The receipt a new return is filled from once shown (the purchase
    // query's return command).
    void setSourceReceipt(int key) { m_sourceReceipt = key; }
    // Fills the return being edited from a receipt: the clearing question
    // when there are lines, its header and plan number, its lines negated.
    void fillFromReceipt(int receiptKey);

    QLabel* LblTuiInOutNo;
    QLineEdit* TuiInOutNo;  // the number of the receipt returned
    QPushButton* BtnTuiInOutNo;
    QPushButton* BtnQuery;

public slots:
    // "查询" or Enter in the number: a printed and checked receipt of the
    // operator's scopes, else "该单号不存在！".
    void BtnQueryClick();

protected:
    void showHeader(const QSqlRecord* row) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_sourceReceipt = 0;
};

// Creates the purchase return with the states of its entry routine
// (document key, mode, source receipt), not yet shown.
TFrmCaigouOut* CreatePurchaseReturn(int key, int mode, int sourceReceipt);
// The entry routine of the purchase query: shows the return modally (a new
// one filled from the source receipt when given) and returns when it has
// closed.
void ShowPurchaseReturnEntry(int key, int mode, int modal, int sourceReceipt);
