#pragma once

#include "masterdata/DocumentVoucher.h"

// "销售收款": money received for a sales document or return (or for no
// document), settling the document; stored balance and vouchers offered.
class TFrmShoukuanSell : public TFrmDocumentVoucher
{
    Q_OBJECT
public:
    // documentId -1: a free receipt (a typed number may find a document)
    TFrmShoukuanSell(int documentId, int kind, QWidget* parent = nullptr);

    // The member's write of checked input inside the caller's transaction:
    // the journal row, its tenders and the document's settlement.
    static MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input);
    static MoneyVoucherMember member();
};

// Shows the sales receipt modally; it writes in a transaction of its own.
void ShowSalesReceipt(int documentId, int kind, const QString& note, Decimal4 fixedAmount);
