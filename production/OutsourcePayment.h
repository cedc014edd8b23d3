#pragma once

#include "core/PendingListQuery.h"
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

// An outsourcing order as the voucher family reads a document: key, number,
// no customer code, user name, supplier, department and its balance, with
// the store, product and maker the data scope looks at; the kinds bound as
// :kinds.  Its product, as the goods scope finds it.
inline const QString OutsourcingOrderSelect = QStringLiteral(
    "select a.InOutRecnum, a.InOutNo, null::text as CustomCode, a.UserName, a.ClientID, a.DepartID, a.Outstanding "
    "from (select ScRecNum as InOutRecnum, InOutNo, UserName, ClientID, DepartID, StoreID, MadeGoodscode, InOutType, "
    "InputMan, (coalesce(DJMoneys, 0) - coalesce(SYmoneys, 0))::text as Outstanding from MadeInfoMaster) a "
    "where a.InOutType = any(cast(:kinds as integer[])) ");
inline const QString OutsourcingOrderGoods = QStringLiteral("GoodsInfoList c where c.GoodsCode = a.MadeGoodscode");

// The statement of the outsourcing orders still owing their supplier money,
// without a window (the forms and the benchmark read the same one): orders
// of kind 1 whose product exists, without a fully-paid date, whose amount
// differs from the paid amount (an overpaid one too), one row per order
// with the product and `WKmoneys` the balance; the department, store,
// supplier and goods scopes, own orders under 104060; newest first.
PendingListQuery OutsourcingBalanceQuery();

// The balance list's condition on an order's material notes: an order with
// a material row (s) where %1, the notes' match, holds.
inline const QString OutsourcingStuffNotesCondition =
    QStringLiteral(" and a.ScRecNum in (select s.ScRecNum from MadeInfo_Stuff s where %1) ");
