#pragma once

#include "masterdata/DocumentVoucher.h"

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

// The settlement of an outsourcing order by a payment: `SYmoneys` raised by
// the total, `SYDate` today when the balance after it is exactly 0 (NULL
// otherwise, an overpayment too), `NextSkDate` cleared or set from
// 下次付款日期, and the order-log entry "委托付款 金额：" + amount.
MoneyVouchers::MoneyVoucherSettle OutsourcingPaymentSettlement();

// Shows the payment modally; it writes in a transaction of its own.
void ShowOutsourcePayment(int orderId, int kind, const QString& note, Decimal4 fixedAmount);
