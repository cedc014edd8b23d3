#pragma once

#include "masterdata/DocumentVoucher.h"

// "服务收款": a customer's payment for a service or installation order, one
// journal row of the caller's kind (20) numbered in the receipts' series,
// and the order settled in the same transaction (ServiceMoneySettlement on
// the charges).  Opened with -1 it is a free receipt that settles no order.
class TFrmShoukuanFix : public TFrmDocumentVoucher
{
    Q_OBJECT
public:
    TFrmShoukuanFix(int fixNum, int kind, QWidget* parent = nullptr);

    // The member's write of checked input inside the caller's transaction.
    static MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input);
    static MoneyVoucherMember member();
};

// Shows the receipt modally (the caller's note before the summary, a fixed
// amount locking the dialog); it writes in a transaction of its own.
// Callers read the order again afterwards.
void ShowServiceReceipt(int fixNum, int kind, const QString& note, Decimal4 fixedAmount);
