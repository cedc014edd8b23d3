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

    QLabel* LblTuiInOutNo;
    QLineEdit* TuiInOutNo;  // the number of the receipt returned
    QPushButton* BtnTuiInOutNo;
    QPushButton* BtnQuery;

public slots:
    // "查询" or Enter in the number: a printed and checked receipt of the
    // operator's scopes, else "该单号不存在！".
    void BtnQueryClick() { returnLookUp(); }
};

// Creates the purchase return with the states of its entry routine
// (document key, mode, source receipt), not yet shown.
TFrmCaigouOut* CreatePurchaseReturn(int key, int mode, int sourceReceipt);
// The entry routine of the purchase query: shows the return modally (a new
// one filled from the source receipt when given) and returns when it has
// closed.
void ShowPurchaseReturnEntry(int key, int mode, int modal, int sourceReceipt);
