#pragma once

#include "masterdata/MoneyVoucherService.h"

// The payment member of an outsourcing order: print kind 28 with
// "委托付款单", the order's number for the log, and its settlement.
MoneyVoucherMember OutsourcePaymentMember();

// The settlement of an outsourcing order by a payment: `SYmoneys` raised by
// the total, `SYDate` today when the balance after it is exactly 0 (NULL
// otherwise, an overpayment too), `NextSkDate` cleared or set from
// 下次付款日期, and the order-log entry "委托付款 金额：" + amount, written
// in the payment's transaction (a log that fails never fails the payment).
MoneyVouchers::MoneyVoucherSettle OutsourcingPaymentSettlement();
