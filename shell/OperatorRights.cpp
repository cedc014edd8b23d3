/*
 * Reads and rewrites the UserPower rows that tie operators to the codes of PowerQX, and deletes
 * operator accounts. The two rights listings differ only in their SQL and share one row reader.
 * The three rights writes each pass a lambda to a common wrapper, which locks the account's
 * z_sys_user row and then runs the lambda in the same transaction. Deleting an account runs its
 * own transaction, after a check that needs no database. Account ids are trimmed before they are
 * bound.
 */
#include "shell/OperatorRights.h"

#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlFilters.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <QVariant>

namespace {
// Expects a statement with one :id placeholder and the columns code, name and parent in that
// order. A failed query gives an empty list, so a caller has to look at `error` to tell it from an
// operator without rows.
QList<OperatorRights::PowerRow> readPowerRows(QSqlDatabase db, const QString& sql, const QString& userId,
                                              QSqlError* error)
{
    QList<OperatorRights::PowerRow> rows;
    QSqlQuery* q = RunCached(db, sql, {{QStringLiteral(":id"), userId.trimmed()}}, error);
    if (!q)
        return rows;
    while (q->next())
        rows.append({q->value(0).toInt(), q->value(1).toString().trimmed(), q->value(2).toInt()});
    return rows;
}

// Runs a rights write after locking the operator's account; Missing when
// the account is gone.
OperatorRights::WriteOutcome writeRights(QSqlDatabase db, const QString& userId,
                                         const std::function<bool(QSqlQuery&, QSqlError&)>& write, QSqlError* error)
{
    // Separates two endings that both return false from the lambda: an absent account sets this, a
    // failed statement does not.
    bool missing = false;
    const bool done = RunInTransaction(db, [&](QSqlError& e) {
        QSqlQuery q(db);
        if (!ExecBound(q, QStringLiteral("select 1 from z_sys_user where C_userid = ? for update"), {userId}, e))
            return false;
        missing = !q.next();
        // `write` gets the query object that took the lock and may re-run it, as the lock row has
        // been read by now. It is not called when the account is absent.
        return !missing && write(q, e);
    }, error);
    if (done)
        return OperatorRights::WriteOutcome::Done;
    return missing ? OperatorRights::WriteOutcome::Missing : OperatorRights::WriteOutcome::Failed;
}
} // namespace

namespace OperatorRights {

QList<OperatorAccount> operatorAccounts(QSqlDatabase db, QSqlError* error)
{
    QList<OperatorAccount> accounts;
    QSqlQuery* q = RunCached(db, QStringLiteral("select rtrim(C_userid), rtrim(C_username) from z_sys_user order by C_userid"),
                             {}, error);
    while (q && q->next())
        accounts.append({q->value(0).toString(), q->value(1).toString()});
    return accounts;
}

// Drops a code only when it is held and no other right names it as parent. With 104010 and its
// child 104020 both held, 104020 disappears and 104010 stays; a right that is its own parent still
// counts as a leaf. Sorting by the length of Paths puts parents ahead of their children:
// ",104010," has 8 characters, ",104010,104020," has 15.
QList<PowerRow> withheldRights(QSqlDatabase db, const QString& userId, QSqlError* error)
{
    // held leaves are left out; held groups stay as parents
    return readPowerRows(db, QStringLiteral(
        "select PowerId, PowerName, coalesce(ParentPowerID, 0) from PowerQX "
        "where PowerId not in (select x.PowerID from UserPower x where x.UserID = :id "
        "  and not exists (select 1 from PowerQX y where y.ParentPowerID = x.PowerID and y.PowerId <> x.PowerID)) "
        "order by length(btrim(Paths)), coalesce(ParentPowerID, 0), PowerId"), userId, error);
}

// The inner join leaves out a held code that has no row in PowerQX.
QList<PowerRow> grantedRights(QSqlDatabase db, const QString& userId, QSqlError* error)
{
    return readPowerRows(db, QStringLiteral(
        "select u.PowerID, p.PowerName, coalesce(p.ParentPowerID, 0) from UserPower u "
        "join PowerQX p on p.PowerId = u.PowerID where u.UserID = :id "
        "order by length(btrim(p.Paths)), coalesce(p.ParentPowerID, 0), u.PowerID"), userId, error);
}

// The shortest path wins, then the lowest code, so a matching group is found before a matching
// right below it. Rows with a PowerFlag other than 0 are not searched.
int findRight(QSqlDatabase db, const QString& text, QSqlError* error)
{
    QSqlQuery* q = RunCached(db, QStringLiteral(
        "select PowerId from PowerQX where PowerFlag = 0 and PowerName ilike :pattern "
        "order by length(btrim(Paths)), PowerId limit 1"),
        {{QStringLiteral(":pattern"), ContainsPattern(text.trimmed())}}, error);
    if (!q)
        return -1;
    return q->next() ? q->value(0).toInt() : 0;
}

WriteOutcome SaveOperatorRights(QSqlDatabase db, const QString& userId, const QList<int>& codes, QSqlError* error)
{
    const QString id = userId.trimmed();
    return writeRights(db, id, [&](QSqlQuery& q, QSqlError& e) {
        if (!ExecBound(q, QStringLiteral("delete from UserPower where UserID = ?"), {id}, e))
            return false;
        // An empty set is a valid choice: the deletion alone is committed and the operator ends
        // with no rights.
        if (codes.isEmpty())
            return true;
        // one statement for the whole set (the program's own integers); a code listed twice counts once
        QStringList texts;
        // Builds a PostgreSQL array literal: codes 104020 and 104030 become {104020,104030}, which
        // unnest turns into two rows with the same UserID.
        for (int code : codes)
            texts << QString::number(code);
        return ExecBound(q, QStringLiteral("insert into UserPower (UserID, PowerID) "
                                               "select distinct ?::text, unnest(?::integer[]) on conflict do nothing"),
                             {id, QStringLiteral("{%1}").arg(texts.join(QLatin1Char(',')))}, e);
    }, error);
}

WriteOutcome PasteOperatorRights(QSqlDatabase db, const QString& fromId, const QString& toId, QSqlError* error)
{
    const QString from = fromId.trimmed();
    const QString to = toId.trimmed();
    // Carries the reason of a refusal out of the lambda, since writeRights sees only a false
    // return and would report Failed.
    WriteOutcome refused = WriteOutcome::Done;
    const WriteOutcome outcome = writeRights(db, to, [&](QSqlQuery& q, QSqlError& e) {
        refused = WriteOutcome::Done;
        // ids compare as the key does, without letter case
        if (!ExecBound(q, QStringLiteral("select ?::citext = ?::citext"), {from, to}, e) || !q.next())
            return false;
        if (q.value(0).toBool()) {
            refused = WriteOutcome::SameOperator;
            return false;
        }
        // the source account stays until the paste commits
        if (!ExecBound(q, QStringLiteral("select 1 from z_sys_user where C_userid = ? for share"), {from}, e))
            return false;
        if (!q.next()) {
            refused = WriteOutcome::SourceMissing;
            return false;
        }
        // the source rows are read before the target's go
        if (!ExecBound(q, QStringLiteral("select coalesce(array_agg(PowerID), '{}') from UserPower where UserID = ?"),
                       {from}, e)
            || !q.next())
            return false;
        // Copied out before the deletion re-runs the same query object. A source without rights
        // yields '{}' instead of null, so unnest gives no rows and the target ends with none.
        const QVariant codes = q.value(0);
        return ExecBound(q, QStringLiteral("delete from UserPower where UserID = ?"), {to}, e)
            && ExecBound(q, QStringLiteral("insert into UserPower (UserID, PowerID) select ?, unnest(?::integer[])"),
                         {to, codes}, e);
    }, error);
    // A target that is gone never reaches the lambda, so `refused` is still Done and Missing comes
    // through, even when both ids are equal.
    return refused != WriteOutcome::Done ? refused : outcome;
}

WriteOutcome RemoveOperatorRights(QSqlDatabase db, const QString& userId, QSqlError* error)
{
    const QString id = userId.trimmed();
    // Deleting no rows also succeeds, so an operator without rights gives Done.
    return writeRights(db, id, [&](QSqlQuery& q, QSqlError& e) {
        return ExecBound(q, QStringLiteral("delete from UserPower where UserID = ?"), {id}, e);
    }, error);
}

RemoveOutcome RemoveOperator(QSqlDatabase db, const QString& userId, const QString& loggedInId, QSqlError* error)
{
    const QString id = userId.trimmed();
    switch (accountMustStay(id, loggedInId)) {
    case KeptAccount::OwnAccount:
        return RemoveOutcome::OwnAccount;
    case KeptAccount::MasterOperator:
        return RemoveOutcome::MasterOperator;
    case KeptAccount::None:
        break;
    }
    bool found = false;
    const bool done = RunInTransaction(db, [&](QSqlError& e) {
        QSqlQuery q(db);
        // the account's UserPower rows go with it (a trigger of z_sys_user)
        if (!ExecBound(q, QStringLiteral("delete from z_sys_user where C_userid = ?"), {id}, e))
            return false;
        // Zero deleted rows is no SQL error: the lambda still returns true, and the result becomes
        // Missing instead of Failed.
        found = q.numRowsAffected() > 0;
        return true;
    }, error);
    if (!done)
        return RemoveOutcome::Failed;
    return found ? RemoveOutcome::Removed : RemoveOutcome::Missing;
}

} // namespace OperatorRights
