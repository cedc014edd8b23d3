#pragma once

#include "core/DocumentLine.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

// Services the document forms call while saving, printing or dispatching.
// Those returning bool report a database error to the caller (false, with
// `error`), so that the caller's transaction rolls back.

// One line of a document that ships (or receives) against an order.
struct ShippedLine
{
    int goodsCode = 0;
    QString goodsState; // blank: "成品"
    Decimal4 amount;    // negative on returns
    int orderLine = 0;  // the order line it was filled from (MXRecNum); 0: none
};

// Adds each line's quantity to the shipped quantity of one line of the
// order, so that a quantity is counted once; one statement for all lines.
// A line filled from an order line of the same goods counts on it; any
// other counts by its goods: going out on the first line still open
// (ordered less shipped above 0), coming back on the last line shipped,
// each of the same state first, else on the first line of the same goods
// and state, else of the goods (lowest MXRecNum).  The order is found by
// number and kind (TOrderDocType, core/OrdersRecord.h); an unknown number
// changes nothing.  Pass the document's lines as stored, read inside the
// caller's transaction.
bool AddShippedAmounts(QSqlDatabase db, const QList<ShippedLine>& lines, const QString& orderNo,
                       int orderType, QSqlError* error = nullptr);
// The same for the lines of a stored stock document (`sign` -1 takes them
// back), to the order its OldInOutNo names, in one statement that reads
// both as they stand in the caller's transaction; each line then keeps the
// order line it counted on (`OrderLineColumn`), so that its take-back finds
// it.  A document naming no order changes nothing.
bool AddStoredShippedAmounts(QSqlDatabase db, int documentKey, int orderType, int sign = 1,
                             QSqlError* error = nullptr);

// `message` stays empty when the stock document may be dispatched for
// delivery or installation; otherwise it names the goods short of stock.
// Both roads test one free stock: the balance less every hold of goods on
// their way out, whichever road made it (fn_StoreNumber_SH), against the
// document's quantities summed per store, goods and state.  The balance rows
// tested are locked first (call it inside the dispatch's transaction, so
// that they stay locked until it commits).  An approved document passes:
// its goods have already left the balance.
bool CheckDispatchStock(QSqlDatabase db, const QString& inOutNo, QString& message,
                        QSqlError* error = nullptr);
bool CheckInstallStock(QSqlDatabase db, const QString& inOutNo, QString& message,
                       QSqlError* error = nullptr);

// One system entry in a production order's log.  Never fails towards the
// caller; a failure is written to the error log.  Without a connection: the
// program's one and its operator.  One statement: its server function
// (add_production_log, beside the log's table in production/sql) catches a
// failure to write, so a step's transaction stays usable without a
// savepoint around the entry.
bool AddProductionLog(int scRecNum, const QString& note);
bool AddProductionLog(QSqlDatabase db, int scRecNum, const QString& note, const QString& operatorId);
// The entry together with the step's operation-log row (`module`,
// `remark`), both in one statement: inside the step's transaction they are
// kept with the step, and their failure still leaves the step alive.
bool AddProductionLog(QSqlDatabase db, int scRecNum, const QString& note, const QString& operatorId,
                      const QString& module, const QString& remark);
// The entry written by a step's own statement, with no round trip of its
// own: `ProductionLogCall(orderKey)` goes into that statement's select list
// (`orderKey` the expression of the order's key), bound with
// `ProductionLogValues`; it never fails the statement and gives NULL, or
// the reason the entry could not be written, which `ProductionLogWritten`
// takes to the error log.
QString ProductionLogCall(const QString& orderKey);
QVariantMap ProductionLogValues(const QString& note, const QString& operatorId);
bool ProductionLogWritten(const QVariant& callResult, int scRecNum, const QString& note);

// Voucher codes as typed: separated by "," or "，", each trimmed; blank
// codes are left out.
QStringList SplitCouponCodes(const QString& codes);

// The state text of a voucher row of CashCouponInfo under `alias`: "已使用",
// else "已作废", else "未开始" and/or "已过期" by calendar day against the
// server's date; empty when usable (on its first and last day too).  The
// voucher list and CheckCoupons share it.
QString CouponStateSql(const QString& alias);

// `problems` stays empty when every voucher may be used in the department;
// otherwise it holds the state texts, "非本店使用范围" (the voucher has
// departments of its own and not this one) and "代金券" + code + "不存在"
// run together.
bool CheckCoupons(QSqlDatabase db, const QString& codes, int departId, QString& problems,
                  QSqlError* error = nullptr);

// The vouchers tendered for an amount: every code must name a voucher that
// is neither used nor void, no code twice, and their amounts (Moneys) must
// cover the tendered amount.  `refusal` names the first code at fault ("代金券"
// + code + "不存在", "已使用", "已作废", "重复") or the short cover; empty when
// the tender holds.  `lock` reads the vouchers FOR UPDATE (inside the write).
// False on a database error.
bool CheckCouponTender(QSqlDatabase db, const QString& codes, Decimal4 amount, bool lock, QString& refusal,
                       QSqlError* error = nullptr);

// Marks the vouchers used by a document in a department.  Call it inside the
// document's transaction: a failure is returned so that the whole step rolls
// back and no voucher stays usable after a taken payment.  A voucher used or
// voided meanwhile (at another workstation, or named twice) is a failure too.
bool MarkCouponsUsed(QSqlDatabase db, const QString& codes, const QString& docCode, int departId,
                     QSqlError* error = nullptr);
// The document `docCode` that used the vouchers is deleted: those it marked
// used are usable again (their use cleared); others stay as they are.
bool ReleaseCoupons(QSqlDatabase db, const QString& codes, const QString& docCode, QSqlError* error = nullptr);
