#pragma once

#include "masterdata/MoneyVoucherService.h"

#include <QString>

// One kind of money on a service order (FixRepInfo): the customer's charges
// that service receipts settle, or a subcontract's sum that its payments
// settle.  The money lists and the vouchers' settlement read the columns
// from here, so that a kind states only its columns.
struct ServiceMoneyColumns
{
    QString charged;      // the sum due (DJMoneys)
    QString received;     // settled so far (SKMoneys)
    QString outstanding;  // what is left (QKMoney)
    QString settledDate;  // the settled mark (SYDate)
    QString settledMan;   // and its person (SYMan)
    QString nextDate;     // the agreed next date (NextSkDate)
    // The refusal of a voucher whose settled sum changed since its dialog
    // read it: the order's number and what is left now.
    QString changedSince;
};

// The customer's charges and their receipts.
const ServiceMoneyColumns& ServiceReceiptColumns();
// A subcontract's agreed sum and the payments to the subcontractor.
const ServiceMoneyColumns& ServiceSubcontractColumns();

// The conditions over `FixRepInfo a`, no leading "and": money open (the sum
// not 0 and different from what was settled, over-settled orders stay), and
// an agreed next date set on such an order (the window is the caller's).
QString ServiceMoneyOwed(const ServiceMoneyColumns& columns);
QString ServiceMoneyDue(const ServiceMoneyColumns& columns);

inline const QString ServiceOrderGone = QStringLiteral("该服务单不存在！");

// An order with a payment: a sum the customer paid or one paid to its
// subcontractor, or a service receipt or subcontract payment in the journal
// naming it (a reversed one too).  Such an order is never deleted, by its
// own delete or by a cancellation: the payments would name nothing.  The condition over the order's alias, no leading "and"; read it
// after the order is locked, so that a receipt written meanwhile counts.
QString ServiceOrderPaid(const QString& alias = QStringLiteral("a"));
// The refusal naming the paid order (`what`, such as "服务单FW00000001").
QString ServiceOrderPaidRefusal(const QString& what, const QString& operation);

// The order of a voucher locked inside the voucher's transaction, before it
// settles: an order gone, or one whose settled sum differs from the one the
// voucher's dialog read (MoneyVoucherInput::readSettledText; not compared
// when empty), refuses the write.  Money above what is left now is taken
// only on a fresh read.
bool LockServiceMoney(QSqlDatabase db, const ServiceMoneyColumns& columns, const MoneyVoucherInput& input,
                      MoneyVoucherResult& result);

// The settlement of an order by a voucher, one statement inside the
// voucher's transaction (the update locks the order; its right-hand sides
// read the values from before it): the settled sum raised by the voucher's
// amount, the same numeric value the journal row holds; what is left = sum −
// earlier settled − amount; the settled mark (the server's time, the
// operator) set when that is exactly 0 at the columns' precision and cleared
// otherwise; the next date as typed or NULL.  A free voucher (no order)
// settles nothing; the order is locked first (LockServiceMoney).
MoneyVouchers::MoneyVoucherSettle ServiceMoneySettlement(const ServiceMoneyColumns& columns);

// What the service receipt adds to the money voucher family's write: print
// kind 31 with "服务收款单" and the settlement of the charges.
MoneyVoucherMember ServiceReceiptMember();

// A service order locked by key (MoneyVoucherMember::documentLock), with
// whom it names as the receipt (its customer's name) and the subcontract
// payment (its subcontractor) read it: they name their order by its number.
inline const QString ServiceReceiptOrderLock =
    QStringLiteral("select FixCode, null::integer, null::text, UserName, coalesce(DepartID, 0) "
                   "from FixRepInfo where FixNum = :doc for update");
inline const QString SubcontractOrderLock =
    QStringLiteral("select FixCode, null::integer, null::text, WtDanwei, coalesce(DepartID, 0) "
                   "from FixRepInfo where FixNum = :doc for update");

// A service order as the voucher family reads a document (key, code, no
// customer code, the name the voucher names, no partner, department, what is
// left, what was settled), for the receipt (the customer's charges; the
// orders count as documents of the receipt's kind, bound as :kinds) and for
// the subcontract payment (what is still owed to the subcontractor).
inline const QString ServiceReceiptOrderSelect = QStringLiteral(
    "select a.InOutRecnum, a.InOutNo, null::text as CustomCode, a.UserName, null::integer as ClientID, a.DepartID, "
    "a.Outstanding, a.Received from (select FixNum as InOutRecnum, FixCode as InOutNo, UserName, DepartID, "
    "20 as InOutType, (coalesce(DJMoneys, 0) - coalesce(SKMoneys, 0))::text as Outstanding, "
    "coalesce(SKMoneys, 0)::text as Received from FixRepInfo) a "
    "where a.InOutType = any(cast(:kinds as integer[])) ");
inline const QString SubcontractOrderSelect = QStringLiteral(
    "select a.InOutRecnum, a.InOutNo, null::text, a.WtDanwei, null::integer, a.DepartID, "
    "(coalesce(a.WtMoneys, 0) - coalesce(a.WtFkMoneys, 0))::text, coalesce(a.WtFkMoneys, 0)::text "
    "from (select FixNum as InOutRecnum, FixCode as InOutNo, WtDanwei, DepartID, WtMoneys, WtFkMoneys "
    "from FixRepInfo) a where true ");
