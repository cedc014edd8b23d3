#pragma once

#include "masterdata/DocumentVoucher.h"

// "采购付款": money paid to a supplier for a purchase receipt, return or
// price change (or for no document), settling the document.
class TFrmCaigouFkInfo : public TFrmDocumentVoucher
{
    Q_OBJECT
public:
    // documentId -1: a free payment (a typed number may find a document)
    TFrmCaigouFkInfo(int documentId, int kind, QWidget* parent = nullptr);

    // The member's write of checked input inside the caller's transaction.
    static MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input);
    static MoneyVoucherMember member();
};

// The purchase payment's voucher: the supplier payment settling a purchase
// receipt, return or price change.
MoneyVoucherConfig PurchasePaymentConfig(int kind);

// Shows the purchase payment modally; it writes in a transaction of its own.
void ShowPurchasePayment(int documentId, int kind, const QString& note, Decimal4 fixedAmount);
