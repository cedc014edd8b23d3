#pragma once

#include "core/MoneyVoucher.h"
#include "masterdata/Journal.h"
#include "masterdata/PartnerLedger.h"

#include <QSqlDatabase>
#include <functional>

// What a member of the money voucher family adds to the family's write.
struct MoneyVoucherMember
{
    int printKind = 14;         // the journal row's print counter kind
    QString templateName;       // the printed voucher's template
    // The settlement of the member's source after the journal row is written,
    // inside the same transaction; false fails (or refuses) the whole write.
    std::function<bool(QSqlDatabase db, const MoneyVoucherInput& input, const JournalRow& row,
                        MoneyVoucherResult& result)>
        settle;
    // A member that settles documents: the statement reading, and locking
    // (`for update`), the document of key :doc: its number, then whom it
    // names in the order of MoneyVoucherParties (partner id, member code,
    // name, department; NULL where it has none), read as the member's
    // dialog reads them.  The write runs it before anything else: a typed
    // number must name that document (letter case aside), a key with no
    // document is refused, and the journal row, the tenders and the
    // settlement are booked on whom the locked row names, refused as
    // changed when that differs from what the dialog read (`readParties`).
    // Empty: the number box is free text (the member names no document).
    QString documentLock;
};

// A change of a member's stored balance that a tender books: the balance
// part a receipt takes (negative) or gives back on a reversal (positive).
struct MemberTender
{
    QString customCode;         // the member's customer code
    // The member by his key, whatever his code and whether disabled; 0: the
    // active member of the code.
    int customerId = 0;
    Decimal4 money;             // added to the stored balance
    int departId = -1;          // handling department; -1: none
    QString handler;
    QString notes;
    bool mayGoNegative = false;
};

struct MemberTenderBooking
{
    // NoCustomer: no active member of the code; BelowZero: the balance read
    // under lock does not cover it; Failed: the database's error.
    enum class Outcome { Booked, NoCustomer, BelowZero, Failed };
    Outcome outcome = Outcome::Failed;
    int customerId = 0;         // the member booked
    QSqlError error;
};

// The member accounts live above this floor: the customers library installs
// their booking at start-up.  Without it a tender with a balance part is
// refused (never written without its booking).
using MemberTenderBooker = std::function<MemberTenderBooking(QSqlDatabase db, const MemberTender& tender)>;

namespace MoneyVouchers {

// The family's members by name, registered by their owners at start-up
// (Register<Subsystem>Targets), so that a walk of the family meets a member
// from the day it registers.
void registerMember(const QString& name, std::function<MoneyVoucherMember()> member);
QList<std::pair<QString, std::function<MoneyVoucherMember()>>> members();

void SetMemberTenderBooker(MemberTenderBooker booker);

// The refusal of a balance part when no member accounts are installed.
inline const QString MemberAccountsMissing = QStringLiteral("会员账户不可用，不能使用余额抵扣！");

// The changed-record text naming what another station changed since a
// dialog read the document ("…（往来单位已改为某某，部门已改）"); the text
// alone when nothing is named.
QString ChangedRefusal(const QStringList& changes);
// "往来单位已改为" and the partner's name ("空" for none).
QString PartnerChange(QSqlDatabase db, int clientId);

} // namespace MoneyVouchers

// The family's write of checked input.  It runs inside the caller's
// transaction (the dialog's own, or a print, approval or top-up step's) and
// opens none: on a refusal or failure the caller rolls everything back.
namespace MoneyVouchers {

// The journal row of the input (the journal's own).
using Journal::entryOf;

// In order: the member's document locked (`documentLock`: the input booked
// on the partner its row names, refused when that is not whom the dialog
// read); the vouchers re-read under lock (known, unused, not void,
// covering 代金券额); the journal row and its number; the stored-balance
// deduction through the member account, decided on the balance read under
// lock ("客户余额不足！"); the vouchers marked used; the member's settlement;
// when printing, the print counter and the rendered voucher.
MoneyVoucherResult write(QSqlDatabase db, const MoneyVoucherInput& input, const MoneyVoucherMember& member);

// The settlement of a stock document (sales document or return, purchase
// receipt, return or price change) by a receipt or payment of the input's
// source: its received amount `SYmoneys` raised by the total; `SYDate` set
// when this amount brings the outstanding amount to zero or past it (sign-
// aware, so that a return's refund settles it) and never cleared once set;
// `NextSkDate` cleared, or set from 下次…日期.  When parameter `ledgerParam`
// is 1, a `ledgerKind` row in the partner ledger (with or without a
// document) and, with a document, `SKMoneys`/`SKDate` by the same rule.
using MoneyVoucherSettle = decltype(MoneyVoucherMember::settle);
// `documentKinds`: the InOutType values the member settles (a key of another
// kind settles nothing and refuses the write).
MoneyVoucherSettle documentSettlement(TLedgerDataType ledgerKind, int ledgerParam, const QList<int>& documentKinds);
// A stock document locked by key (MoneyVoucherMember::documentLock).
inline const QString StockDocumentLock =
    QStringLiteral("select InOutNo, coalesce(ClientID, 0), CustomCode, UserName, coalesce(DepartID, 0) "
                   "from StoreGoodsInOut where InOutRecnum = :doc for update");

// A document is deleted: the tenders its receipts took from members go
// back, inside the caller's transaction.  For every journal row the
// document owns (Journal::DocumentRows; its reversal copies left out): the
// stored-balance part returns through the member account (kind 1,
// "冲回抵扣余额") to the member who paid, by the key the receipt recorded
// (HYCustomID), whatever his code is now and whether he is disabled (he
// stays so); a row written before keys were recorded, and not matched by
// the upgrade, to the active member of its customer code.  The vouchers the
// row used are usable again.  False on a failure (the database's error) or,
// with `refusal` set (MemberTenderPayerMissing), when a balance part finds
// no member.
bool reverseMemberTenders(QSqlDatabase db, const Journal::DocumentRows& doc, const QString& operatorId,
                          QSqlError* error = nullptr, QString* refusal = nullptr);
// The refusal of a give-back that finds no member: the document's number and
// the code the receipt names.
QString MemberTenderPayerMissing(const QString& number, const QString& customCode);

// The printed voucher of a journal row (the journal's own).
using Journal::render;

} // namespace MoneyVouchers
