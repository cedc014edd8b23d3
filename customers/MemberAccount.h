#pragma once

#include "core/DocumentLine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <optional>

// The kinds of a member transaction (CustomInfo_Xf.XFtype).  No writer uses
// mtPurchase; the ledger list only names it.
enum TMemberTxType : int { mtPurchase = 0, mtTopUp = 1, mtPointsExchange = 2, mtPointsClearing = 3 };

// The label of a kind in the ledger ("购物消费", "充值提现", …).
QString MemberTxTypeName(int kind);

// One change of a customer's stored value and points.  A part the change
// does not name is written as NULL (money: OldCzMoneys and CzMoneys; points:
// Jifen) and leaves its balance as it stands.
struct MemberChange
{
    int customerId = 0;
    int kind = mtTopUp;
    std::optional<Decimal4> money;   // CzMoneys: added to DanMoneys
    std::optional<Decimal4> points;  // Jifen: added to DanJifen
    QVariant date;              // XFDate; NULL: the server's time
    int departId = -1;          // handling department; -1: none
    QString handler;            // JsrMan
    QString gift;               // DhGoodsName
    QVariant giftNumber;        // DhNumber (numeric text or NULL)
    QString notes;
    // XFCode taken beforehand (TakeMemberTxCode), so that a receipt gathered
    // before the booking shows it; empty: the booking numbers the row.
    QString code;
    // Whether the change may leave the balance below zero.
    bool mayGoNegativeMoney = false;
    bool mayGoNegativePoints = false;
};

// What a booking did.
struct MemberBooking
{
    enum class Outcome { Booked, NoCustomer, BelowZero, Failed };
    Outcome outcome = Outcome::Failed;
    int recnum = 0;             // XFRecnum of the ledger row
    QString code;               // XFCode; empty for clearing rows
    Decimal4 oldMoney;          // the balances read under the lock (NULL as 0)
    Decimal4 oldPoints;
    QSqlError error;

    bool booked() const { return outcome == Outcome::Booked; }
};

// The one place that changes CustomInfo.DanMoneys and DanJifen: the top-up,
// the receipts' balance deduction, the points clearing and the record
// dialog's manual adjustment all book through it.
namespace MemberAccount {

// Inside the caller's transaction (one of its own when none is open): locks
// the customer's row, reads the balances, refuses a change that would leave
// money or points below zero unless the caller allows it (nothing written),
// then writes the ledger row with the old points, the old stored value when
// the change names money, and the parts of the change it names, numbered
// by the code taken beforehand or in series 29 (top-up) or 30 (points
// exchange), else by its own key; the clearing has no number; and adds the
// change to the balances.
// A refusal or a failure leaves the caller's transaction to the caller: a
// failure (the database's error) has aborted it.
MemberBooking book(QSqlDatabase db, const MemberChange& change);

// The next number of a kind's series (29 top-up, 30 points exchange), taken
// in a statement of its own: a booking that is not written after all leaves
// a gap.  Empty when the series yields none (the booking then numbers the
// row by its key) or the kind has no series; false on a database error.
bool TakeMemberTxCode(QSqlDatabase db, int kind, QString* code, QSqlError* error);

// A points clearing: the customers of the operator's department scope (and
// those without a department) with points other than 0, of one type and one
// department when given (0: any); disabled customers too.
struct PointsClearing
{
    int customType = 0;
    int departId = 0;
    Decimal4 ratio;             // 0 to 1: the share of the points cleared
    QString notes;
};

struct ClearingResult
{
    bool ok = false;
    int customers = 0;          // the customers cleared; 0: none selected
    QSqlError error;
};

// In one transaction, set-based: the selected customers' rows locked, one
// kind-3 ledger row each (OldJifen as read under the lock, Jifen = −points ×
// ratio at four decimals, no number), and their points lowered by the same
// change, so that a top-up racing the clearing is never lost.
ClearingResult clearPoints(QSqlDatabase db, const PointsClearing& clearing);

// Installs the booking of the money vouchers' balance parts (masterdata's
// voucher write books through it): the customer of the tender's key (a
// give-back: whatever his code and flags), else the active customer of its
// code, booked as a kind-1 change.  Called at start-up.
void InstallTenderBooking();

} // namespace MemberAccount
