#pragma once

#include "core/CellChanges.h"
#include "core/DocumentLine.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The kinds of posting of the partner ledger `ClientYewu`; the database keeps
// them as their texts (LedgerDataTypeText).
enum class TLedgerDataType {
    leOpening,              // "期初"
    leOtherReceiptGoods,    // "其他入库货款"
    leOtherIssueGoods,      // "其他出库货款"
    leStockPriceAdjust,     // "调价货款"
    leSalesGoods,           // "销售货款"
    leSalesReceipt,         // "销售收款"
    leAdvanceReceipt,       // "预收款"
    lePurchaseGoods,        // "采购入库货款"
    lePurchaseReturnGoods,  // "采购退货货款"
    lePurchasePriceChange,  // "采购调价货款"
    lePurchasePayment,      // "采购付款"
    leAdvancePayment,       // "预付款"
};

QString LedgerDataTypeText(TLedgerDataType kind);

// The two sides of the ledger: suppliers (`LeixingFlag` = 0) are owed,
// every other partner kind owes.
enum class LedgerSide { Payables, Receivables };

// Postings to the partner ledger.  Every writer of every subsystem goes
// through these routines, inside its own step's transaction: they open none
// of their own, so a failure fails the caller's step (the caller rolls back).
// Values are bound; amounts are exact (`Decimal4`) and go in as numeric text.
namespace PartnerLedger {

enum class Outcome {
    Posted,         // a row was written
    AlreadyPosted,  // the document already has a row of this kind
    NoPartner,      // the document names no partner (or is gone): nothing to post
    Failed          // a database error; see `error`
};

// Posts a stock document's amount (`DJMoneys`, read by the database from the
// document row) under its number, at most once per kind.
Outcome postDocument(QSqlDatabase db, int inOutRecnum, TLedgerDataType kind, const QString& operatorId,
                     QSqlError* error = nullptr);
// ... where a row of any of `countedKinds` counts as posted.
Outcome postDocument(QSqlDatabase db, int inOutRecnum, TLedgerDataType kind,
                     const QList<TLedgerDataType>& countedKinds, const QString& operatorId,
                     QSqlError* error = nullptr);

// Posts a computed amount (the price adjustment's revaluation) on a document
// row's number, partner and key; no look-up, the caller posts once.
Outcome postAmount(QSqlDatabase db, int inOutRecnum, TLedgerDataType kind, Decimal4 amount,
                   const QString& operatorId, QSqlError* error = nullptr);

// Money received from or paid to a partner, into `SkMoney`.  With a document
// key (> 0) the row is held against that document; an advance has none.
struct Settlement
{
    QString danCode;       // the document number, or the settlement's own number
    int clientId = 0;
    Decimal4 amount;
    int inOutRecnum = 0;   // 0: no document
    TLedgerDataType kind = TLedgerDataType::leSalesReceipt;
    QString operatorId;
    int payMethod = 0;     // `SFType`
    QString settlementCode;  // `SFcode`
    QString sellMan;
};
bool postSettlement(QSqlDatabase db, const Settlement& s, QSqlError* error = nullptr);

// A document is saved again: removes its postings of the given kinds only,
// so that settlements held under the same number stay.  Returns the rows
// removed, -1 on error.
int removeDocumentPostings(QSqlDatabase db, const QString& danCode, const QList<TLedgerDataType>& kinds,
                           QSqlError* error = nullptr);

// A document is deleted: writes a reversal copy of every row of its number
// (number + "HC", both amounts negated, same kind and poster).  The rows
// themselves stay.
// Returns the copies written, -1 on error.
int writeReversals(QSqlDatabase db, const QString& danCode, QSqlError* error = nullptr);

// A document's partner changed by a privileged edit: its rows follow.
bool changePartner(QSqlDatabase db, const QString& danCode, int clientId, QSqlError* error = nullptr);

// The balance of a partner by the readers' rule: receivables side
// Σ SkMoney − Σ YwMoney, payables side Σ YwMoney − Σ SkMoney (NULL as 0).
// An opening row thus enters with the sign of its amount on either side.
// 0 for an unknown partner; `ok` false when the read failed (or the sum is
// beyond numeric(18,4)).
Decimal4 balance(QSqlDatabase db, int clientId, bool* ok = nullptr);

} // namespace PartnerLedger

// The opening balances of one side: one "期初" row per partner, dated
// 2016-01-01.  Payables keep the amount in `YwMoney`, receivables in `SkMoney`.
namespace OpeningBalances {

QString amountField(LedgerSide side);
// Gives every partner of the side that has none its opening row (amounts 0);
// never a second one.  Returns the rows made, -1 on error.
int createMissing(QSqlDatabase db, LedgerSide side, QSqlError* error = nullptr);
// The opening rows of the side's partners filed under a partner type:
// partner columns, `YwID`, `ClientID`, `YwMoney`, `SkMoney`, `Note` and the
// row's version (`RowVersion`).
QString listSql(LedgerSide side);  // one bound value: the type id

// Writes the edited opening amounts (the side's amount field) and remarks of
// the grid by `YwID`, in one transaction; a row another workstation saved
// since the grid read it refuses the whole write (`rows->changedElsewhere`,
// nothing written).  Any other field is refused.  False with the database
// error (empty for a refusal).
bool save(QSqlDatabase db, LedgerSide side, const QList<CellChange>& changes, CellRows* rows, QSqlError* error);

} // namespace OpeningBalances
