#pragma once

#include "masterdata/DocumentVoucher.h"
#include "production/OutsourcePayment.h"

// "委托付款": money paid to the supplier of an outsourcing order (or for no
// order), one journal row of kind 13 that settles the order in the same
// transaction.
class TFrmEntrustFkInfo : public TFrmDocumentVoucher
{
    Q_OBJECT
public:
    // orderId -1: a free payment (a typed order number within the operator's
    // scopes may link it to that order)
    TFrmEntrustFkInfo(int orderId, int kind, QWidget* parent = nullptr);

    // The member's write of checked input inside the caller's transaction.
    static MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input);
    static MoneyVoucherMember member();
};

// Shows the payment modally; it writes in a transaction of its own.
void ShowOutsourcePayment(int orderId, int kind, const QString& note, Decimal4 fixedAmount);
