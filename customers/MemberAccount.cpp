/*
 * Keeps customers' stored value and points in step with their ledger: a change writes the
 * CustomInfo_Xf row and the CustomInfo balance inside one transaction. book() handles one customer
 * by locking the row, testing the new balances and then writing both parts in a single statement.
 * clearPoints() treats a whole set of customers with separate lock, ledger and balance statements,
 * which have to run in that order. bookTender() turns a voucher's member tender into a change for
 * book() and is handed to the voucher service by InstallTenderBooking().
 */
#include "customers/MemberAccount.h"

#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/Numbering.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/MoneyVoucherService.h"

#include <QSqlQuery>
#include <optional>

// An unknown kind yields a null string. The ledger list spells the same four labels in its own
// SQL, so a changed label has to be changed there too.
QString MemberTxTypeName(int kind)
{
    switch (kind) {
    case mtPurchase: return QStringLiteral("购物消费");
    case mtTopUp: return QStringLiteral("充值提现");
    case mtPointsExchange: return QStringLiteral("积分兑换");
    case mtPointsClearing: return QStringLiteral("积分清理");
    default: return {};
    }
}

namespace MemberAccount {

namespace {
// The row lock lasts until the surrounding transaction ends, so a second booking for the same
// customer waits here and then reads the new balance. The numbers travel as text so that Decimal4
// can parse them without a detour through floating point.
const QString LockSql = QStringLiteral(
    "select coalesce(DanMoneys, 0)::text, coalesce(DanJifen, 0)::text from CustomInfo where CustomID = :id for update");

// The number, the ledger row and the new balances in one round trip, so
// that the series row stays locked only until the commit that follows.  The
// number is the numbering's own (fn_TakeDanCode, as NextDocumentCode takes
// it); the row's key is taken first so that a series that yields no number
// leaves the key as the number.
const QString WriteSql = QStringLiteral(
    "with x as ("
    " insert into CustomInfo_Xf (XFRecnum, XFtype, XFCode, XFDate, CustomID, DepartID, JsrMan, InputMan,"
    "  OldJifen, Jifen, OldCzMoneys, CzMoneys, DhGoodsName, DhNumber, Notes)"
    " select s.n, :kind, case when :numbered::boolean then coalesce(nullif(btrim(:code::text), ''),"
    "  nullif(btrim(fn_TakeDanCode(localtimestamp, :series)), ''), s.n::text) end,"
    "  coalesce(:date::timestamp, localtimestamp), :id, :depart::integer, :handler, :input,"
    "  :oldPoints::numeric, :points::numeric, :oldMoney::numeric, :money::numeric, nullif(:gift::text, ''),"
    "  :giftNumber::numeric, :notes"
    " from (select nextval(pg_get_serial_sequence('custominfo_xf', 'xfrecnum'))::integer as n) s"
    " returning XFRecnum, XFCode),"
    // a part the change does not name leaves its balance as it stands
    " u as (update CustomInfo set"
    "  DanMoneys = case when :money::numeric is null then DanMoneys else coalesce(DanMoneys, 0) + :money::numeric end,"
    "  DanJifen = case when :points::numeric is null then DanJifen else coalesce(DanJifen, 0) + :points::numeric end"
    "  where CustomID = :id)"
    " select XFRecnum, XFCode from x");

// series 29 (xnMemberTopUp) and 30 (xnPointsExchange); clearing rows have none
bool isNumbered(int kind)
{
    return kind == mtTopUp || kind == mtPointsExchange;
}

QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant amountOrNull(const std::optional<Decimal4>& amount)
{
    return amount ? amount->toSql() : nullText();
}
} // namespace

MemberBooking book(QSqlDatabase db, const MemberChange& change)
{
    MemberBooking out;
    if ((change.money && !change.money->isValid()) || (change.points && !change.points->isValid())
        || change.kind < mtTopUp || change.kind > mtPointsClearing) {
        out.error = QSqlError(QStringLiteral("MemberAccount"), QStringLiteral("invalid member change"),
                              QSqlError::StatementError);
        return out;
    }
    // the lock must last until the balances are written
    std::optional<Transaction> own;
    // With a transaction already open, own stays empty and the commit is left to whoever opened
    // it. MemberTopUp::save() relies on this to keep a booking and its receipt together.
    if (!Transaction::isOpen(db))
        own.emplace(db);

    QSqlQuery* lock = RunCached(db, LockSql, {{QStringLiteral(":id"), change.customerId}}, &out.error);
    if (!lock)
        return out;
    if (!lock->next()) {
        out.outcome = MemberBooking::Outcome::NoCustomer;
        return out;
    }
    // Text that cannot be parsed turns into an invalid amount, not into 0, so the range check
    // below refuses the booking instead of counting from a wrong balance.
    out.oldMoney = Decimal4::parse(lock->value(0).toString()).value_or(Decimal4::invalid());
    out.oldPoints = Decimal4::parse(lock->value(1).toString()).value_or(Decimal4::invalid());
    lock->finish();
    const Decimal4 money = change.money.value_or(Decimal4());
    const Decimal4 points = change.points.value_or(Decimal4());
    const Decimal4 newMoney = out.oldMoney + money;
    const Decimal4 newPoints = out.oldPoints + points;
    if (!newMoney.isValid() || !newPoints.isValid()) {
        out.error = QSqlError(QStringLiteral("MemberAccount"), QStringLiteral("balance out of range"),
                              QSqlError::StatementError);
        return out;
    }
    // Only a part that itself lowers the balance can be refused. With 50 stored, a change of -80
    // gives -30 and is refused; with -20 stored, a top-up of 5 gives -15 and passes.
    if ((newMoney.isNegative() && money.isNegative() && !change.mayGoNegativeMoney)
        || (newPoints.isNegative() && points.isNegative() && !change.mayGoNegativePoints)) {
        out.outcome = MemberBooking::Outcome::BelowZero;
        return out;
    }

    // The old points go into each row written here, the old money only when the change names
    // money. A department of 0 or less becomes NULL, and a NULL date lets the SQL take the
    // server's time. The series is 28 plus the kind, so 29 for a top-up and 30 for an exchange; a
    // clearing gets 31, which goes unused because :numbered is false and the number's case
    // expression then yields NULL.
    const QVariantMap values{
        {QStringLiteral(":kind"), change.kind},
        {QStringLiteral(":numbered"), isNumbered(change.kind)},
        {QStringLiteral(":code"), change.code.trimmed()},
        {QStringLiteral(":series"), 28 + change.kind},
        {QStringLiteral(":date"), change.date.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : change.date},
        {QStringLiteral(":id"), change.customerId},
        {QStringLiteral(":depart"), change.departId > 0 ? QVariant(change.departId) : QVariant(QMetaType(QMetaType::Int))},
        {QStringLiteral(":handler"), change.handler.trimmed()},
        {QStringLiteral(":input"), DM_data ? DM_data->LoginUserID.trimmed() : QString()},
        {QStringLiteral(":oldPoints"), out.oldPoints.toSql()},
        {QStringLiteral(":points"), amountOrNull(change.points)},
        {QStringLiteral(":oldMoney"), change.money ? out.oldMoney.toSql() : nullText()},
        {QStringLiteral(":money"), amountOrNull(change.money)},
        {QStringLiteral(":gift"), change.gift.trimmed()},
        {QStringLiteral(":giftNumber"), change.giftNumber.isNull() ? nullText() : change.giftNumber},
        {QStringLiteral(":notes"), change.notes.trimmed()},
    };
    QSqlQuery* write = RunCached(db, WriteSql, values, &out.error);
    if (!write)
        return out;
    if (!write->next())
        return out;
    out.recnum = write->value(0).toInt();
    out.code = write->value(1).toString();
    write->finish();
    // Inside a caller's transaction nothing is committed here: Booked then means written, and the
    // rows last only if the caller commits.
    if (own && !own->commit()) {
        out.error = own->lastError();
        return out;
    }
    out.outcome = MemberBooking::Outcome::Booked;
    return out;
}

bool TakeMemberTxCode(QSqlDatabase db, int kind, QString* code, QSqlError* error)
{
    code->clear();
    return !isNumbered(kind) || NextDocumentCode(db, 28 + kind, 0, *code, error);
}

ClearingResult clearPoints(QSqlDatabase db, const PointsClearing& clearing)
{
    ClearingResult out;
    if (!clearing.ratio.isValid() || clearing.ratio.isNegative() || clearing.ratio.units() > Decimal4::Scale) {
        out.error = QSqlError(QStringLiteral("MemberAccount"), QStringLiteral("invalid clearing ratio"),
                              QSqlError::StatementError);
        return out;
    }
    // The scope is the program's own text; the rest is bound.
    QString where = QStringLiteral(" where coalesce(DanJifen, 0) <> 0") + DepartScopeCondition();
    QVariantMap values;
    if (clearing.customType > 0) {
        where += QStringLiteral(" and CustomType = :type");
        values.insert(QStringLiteral(":type"), clearing.customType);
    }
    if (clearing.departId > 0) {
        where += QStringLiteral(" and DepartID = :depart");
        values.insert(QStringLiteral(":depart"), clearing.departId);
    }
    // Locked in one order, so that two clearings wait for each other instead
    // of deadlocking; a top-up that committed meanwhile is read as it stands.
    const QString lockSql = QStringLiteral("select CustomID from CustomInfo") + where
                            + QStringLiteral(" order by CustomID for update");
    // Ledger and balance round the same product to four decimals, so old points plus change equals
    // the new balance. With 100.5555 points and a ratio of 0.3 the product 30.16665 becomes
    // 30.1667: the row holds -30.1667 and the balance drops to 70.3888.
    const QString ledgerSql = QStringLiteral(
        "insert into CustomInfo_Xf (XFtype, XFDate, CustomID, OldJifen, Jifen, InputMan, JsrMan, Notes)"
        " select 3, localtimestamp, CustomID, DanJifen, -round(DanJifen * :ratio::numeric, 4), :op, :op, :notes"
        " from CustomInfo where CustomID = any(:ids::integer[]) and coalesce(DanJifen, 0) <> 0");
    const QString balanceSql = QStringLiteral(
        "update CustomInfo set DanJifen = DanJifen - round(DanJifen * :ratio::numeric, 4)"
        " where CustomID = any(:ids::integer[]) and coalesce(DanJifen, 0) <> 0");
    const QString op = DM_data ? DM_data->LoginUserID.trimmed() : QString();
    RunInTransaction(
        db,
        [&](QSqlError& failure) {
            out = ClearingResult();
            QSqlQuery* lock = RunCached(db, lockSql, values, &failure);
            if (!lock)
                return false;
            QStringList ids;
            while (lock->next())
                ids << lock->value(0).toString();
            lock->finish();
            // Returning false without a failure ends the work with no error, which the last step
            // of this method reads as success with 0 customers.
            if (ids.isEmpty())
                return false;  // nothing to write
            // The keys become a PostgreSQL array literal such as {3,7,12}, so one bound value
            // covers the whole locked set.
            const QVariantMap bound{{QStringLiteral(":ids"), QStringLiteral("{") + ids.join(QLatin1Char(',')) + QLatin1Char('}')},
                                    {QStringLiteral(":ratio"), clearing.ratio.toSql()},
                                    {QStringLiteral(":op"), op},
                                    {QStringLiteral(":notes"), clearing.notes.trimmed()}};
            // The ledger row copies DanJifen as the old points, so it has to be written before the
            // update lowers that column.
            if (!RunCached(db, ledgerSql, bound, &failure))
                return false;
            QVariantMap balanceValues = bound;
            balanceValues.remove(QStringLiteral(":op"));
            balanceValues.remove(QStringLiteral(":notes"));
            if (!RunCached(db, balanceSql, balanceValues, &failure))
                return false;
            out.customers = int(ids.size());
            out.ok = true;
            return true;
        },
        &out.error);
    // Decided by the error alone: an empty selection counts as success, and a commit that fails
    // overrides the ok set inside the body.
    out.ok = !out.error.isValid();
    return out;
}

namespace {

// The active customer of the code shown at save time; 0 when none.
int customerOfCode(QSqlDatabase db, const QString& code, QSqlError* error, bool* ok)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select CustomID from CustomInfo where CustomCode = :code "
                                            "and CustomFlag & 1 = 0"),
                             {{QStringLiteral(":code"), code}}, error);
    *ok = q != nullptr;
    if (!q || !q->next())
        return 0;
    const int id = q->value(0).toInt();
    q->finish();
    return id;
}

MemberTenderBooking bookTender(QSqlDatabase db, const MemberTender& tender)
{
    MemberTenderBooking result;
    // a give-back names the member who paid by his key; book() refuses one
    // that is gone
    bool ok = true;
    // A key given with the tender skips the lookup by code, and with it the test for disabled
    // customers; ok then keeps its initial true.
    const int customerId =
        tender.customerId > 0 ? tender.customerId : customerOfCode(db, tender.customCode, &result.error, &ok);
    if (!ok)
        return result;
    if (customerId <= 0) {
        result.outcome = MemberTenderBooking::Outcome::NoCustomer;
        return result;
    }
    // Points, date and code keep their defaults: the points balance stays as it is, the row takes
    // the server's time, and the booking numbers the row itself.
    MemberChange change;
    change.customerId = customerId;
    change.kind = mtTopUp;
    change.money = tender.money;
    change.departId = tender.departId;
    change.handler = tender.handler;
    change.notes = tender.notes;
    change.mayGoNegativeMoney = tender.mayGoNegative;
    // Joins the voucher's transaction when one is open on db, so the balance and the voucher stand
    // or fall together.
    const MemberBooking booking = book(db, change);
    result.error = booking.error;
    result.customerId = customerId;
    switch (booking.outcome) {
    case MemberBooking::Outcome::Booked: result.outcome = MemberTenderBooking::Outcome::Booked; break;
    case MemberBooking::Outcome::NoCustomer: result.outcome = MemberTenderBooking::Outcome::NoCustomer; break;
    case MemberBooking::Outcome::BelowZero: result.outcome = MemberTenderBooking::Outcome::BelowZero; break;
    case MemberBooking::Outcome::Failed: result.outcome = MemberTenderBooking::Outcome::Failed; break;
    }
    return result;
}

} // namespace

void InstallTenderBooking()
{
    // The voucher service calls the installed function, so the dependency runs from this module to
    // masterdata and not back.
    MoneyVouchers::SetMemberTenderBooker(bookTender);
}

} // namespace MemberAccount
