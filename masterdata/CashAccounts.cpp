/*
 * Reads, checks, saves and deletes the cash and bank accounts in CanshuInit and supplies the SQL
 * for their lists and pickers. An edit runs read, check and save in turn: read hands out the row's
 * version with its values, check looks for blanks and clashes, and save compares that version
 * under a row lock before it writes. Writes run inside RunInTransaction, and failures come back as
 * result values with wording from checkMessage or removeRefusal. The statements go through
 * cashRun, apart from those handed out as text and the row lock.
 */
#include "masterdata/CashAccounts.h"

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Binds values to the ? marks in list order, so the order must match the SQL. On success the query
// stands before its first row and the caller has to call next(). error may be null; otherwise it
// receives the error of a failed prepare or exec.
bool cashRun(QSqlQuery& q, const QString& sql, const QVariantList& values, QSqlError* error)
{
    if (q.prepare(sql)) {
        for (const QVariant& v : values)
            AddBindValue(q, v);
        if (q.exec())
            return true;
    }
    if (error)
        *error = q.lastError();
    return false;
}
} // namespace

namespace CashAccounts {

const CatalogTreeSpec& spec()
{
    // Built once on first use; the returned reference stays valid for the life of the program.
    static const CatalogTreeSpec s = [] {
        CatalogTreeSpec t;
        t.table = QStringLiteral("CanshuMulu");
        t.idColumn = QStringLiteral("TypeID");
        t.nameColumn = QStringLiteral("TypeName");
        t.maker = CatalogTreeSpec::Maker::Server;
        t.orderColumn = QStringLiteral("TypeID");
        return t;
    }();
    return s;
}

QString kindWord(int kind)
{
    return kind == akCash ? QStringLiteral("现金") : QStringLiteral("银行");
}

// Only an exact match counts as cash; a caption with so much as an extra space gives a bank
// account.
int kindOfNode(const QString& caption)
{
    return caption == QStringLiteral("现金") ? akCash : akBank;
}

QString listStatement()
{
    return QStringLiteral("select * from CanshuInit where TypeID = ? order by KemuCode");
}

// The code is tested fully before the name, so a record with both wrong reports the code. Clashes
// count only within one KemuFlag: a cash and a bank account may share a code. An id of 0 stands
// for a new account, so no stored row is excepted. No lock is taken here, so an Ok can be outdated
// by the time save runs.
Check check(QSqlDatabase db, int kind, int id, const CashAccountRecord& record)
{
    const QString code = record.code.trimmed();
    const QString name = record.name.trimmed();
    if (code.isEmpty())
        return Check::CodeBlank;
    QSqlQuery q(db);
    QSqlError error;
    if (!cashRun(q, QStringLiteral("select 1 from CanshuInit where KemuCode = ? and KemuFlag = ? and KemuID <> ?"),
                 {code, kind, id}, &error)) {
        LogIgnoredError(error, QStringLiteral("CashAccounts.check"), {});
        return Check::Failed;
    }
    if (q.next())
        return Check::CodeTaken;
    if (name.isEmpty())
        return Check::NameBlank;
    if (!cashRun(q, QStringLiteral("select 1 from CanshuInit where lower(KemuName) = lower(?) and KemuFlag = ? "
                                   "and KemuID <> ?"),
                 {name, kind, id}, &error)) {
        LogIgnoredError(error, QStringLiteral("CashAccounts.check"), {});
        return Check::Failed;
    }
    return q.next() ? Check::NameTaken : Check::Ok;
}

QString checkMessage(Check check)
{
    switch (check) {
    case Check::CodeBlank: return QStringLiteral("编号不能为空!");
    case Check::CodeTaken: return QStringLiteral("编号重复!");
    case Check::NameBlank: return QStringLiteral("单位名称不能为空!");
    case Check::NameTaken: return QStringLiteral("名称重复!");
    case Check::Failed: return QStringLiteral("保存失败,请重新操作!");
    case Check::Ok: break;
    }
    return {};
}

// kind and node are written only on insert; a modification leaves the account's kind and tree node
// as they are.
int save(QSqlDatabase db, int kind, int node, int id, CashAccountRecord& record, QSqlError* error)
{
    int saved = -1;
    QString version;
    QSqlQuery q(db);
    // Both statements take these four values first, in this order, and append their own after
    // them.
    const QVariantList fields{record.code.trimmed(), record.name.trimmed(), record.notes.trimmed(), record.initMoney};
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // Reset at the start of the body, so an outcome from an earlier run could not carry over.
        saved = -1;
        if (id == 0) {
            if (!cashRun(q, QStringLiteral("insert into CanshuInit (KemuCode, KemuName, Notes, InitMoney, KemuFlag, TypeID) "
                                           "values (?, ?, ?, ?, ?, ?) returning KemuID, xmin::text"),
                         fields + QVariantList{kind, node}, &err)
                || !q.next())
                return false;
            saved = q.value(0).toInt();
            version = q.value(1).toString();
            return true;
        }
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("CanshuInit"), QStringLiteral("KemuID = :key"),
                            {{QStringLiteral(":key"), id}}, row, err))
            return false;
        // Returning false abandons the transaction, while saved keeps the reason for the caller.
        // The version is xmin, the id of the transaction that wrote the row, so an update
        // elsewhere shows as a different text.
        if (row.changedSince(record.version)) {
            saved = ChangedElsewhere;
            return false;
        }
        if (!cashRun(q, QStringLiteral("update CanshuInit set KemuCode = ?, KemuName = ?, Notes = ?, "
                                       "InitMoney = ? where KemuID = ? returning xmin::text"),
                     fields + QVariantList{id}, &err)
            || !q.next())
            return false;
        saved = id;
        version = q.value(0).toString();
        return true;
    }, error);
    // The new version is handed over only after the transaction succeeded; after a failure the
    // record keeps the version it was read with.
    if (done)
        record.version = version;
    // saved may already hold an id when the transaction fails at its end, so without done only
    // ChangedElsewhere is passed on and the rest becomes -1.
    return done || saved == ChangedElsewhere ? saved : -1;
}

// The record is touched only once a row was found. initMoney stays a QVariant so that NULL remains
// distinct from 0.
bool read(QSqlDatabase db, int id, CashAccountRecord* record)
{
    QSqlQuery q(db);
    QSqlError error;
    if (!cashRun(q, QStringLiteral("select KemuCode, KemuName, Notes, InitMoney, xmin::text from CanshuInit "
                                   "where KemuID = ?"),
                 {id}, &error)) {
        LogIgnoredError(error, QStringLiteral("CashAccounts.read"), {});
        return false;
    }
    if (!q.next())
        return false;
    record->code = q.value(0).toString().trimmed();
    record->name = q.value(1).toString().trimmed();
    record->notes = q.value(2).toString();
    record->initMoney = q.value(3);
    record->version = q.value(4).toString();
    return true;
}

RemoveOutcome remove(QSqlDatabase db, int id)
{
    QSqlError failure;
    QSqlQuery q(db);
    bool holdsOpening = false;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // the opening balance as the lock finds it: a save meanwhile waits
        if (!cashRun(q, QStringLiteral("select coalesce(InitMoney, 0) <> 0 from CanshuInit where KemuID = ? for update"),
                     {id}, &err))
            return false;
        // A NULL balance counts as 0 and does not block the delete. If the row is already gone,
        // the delete matches nothing and still counts as done.
        holdsOpening = q.next() && q.value(0).toBool();
        return !holdsOpening && cashRun(q, QStringLiteral("delete from CanshuInit where KemuID = ?"), {id}, &err);
    }, &failure);
    // Tested first because this refusal makes the body return false without an SQL error, which
    // would otherwise end as Failed.
    if (holdsOpening)
        return RemoveOutcome::HoldsOpening;
    if (done)
        return RemoveOutcome::Deleted;
    // every table that names an account declares its key
    if (IsForeignKeyViolation(failure))
        return RemoveOutcome::InUse;
    LogIgnoredError(failure, QStringLiteral("CashAccounts.remove"), {});
    return RemoveOutcome::Failed;
}

QString removeRefusal(RemoveOutcome outcome)
{
    switch (outcome) {
    case RemoveOutcome::HoldsOpening: return QStringLiteral("该账户有期初余额，不能删除！");
    case RemoveOutcome::InUse: return QStringLiteral("该账户已有收支记录，不能删除！");
    case RemoveOutcome::Failed: return QStringLiteral("删除失败！");
    case RemoveOutcome::Deleted: break;
    }
    return {};
}

// One text can name several accounts, for instance the code of one and the name of another, so the
// caller must handle more than one id. Blank text returns before any query.
QList<int> named(QSqlDatabase db, int kind, const QString& text)
{
    const QString typed = text.trimmed();
    QList<int> ids;
    if (typed.isEmpty())
        return ids;
    // Kind 2 gives KemuFlag = 2, while 23 gives both kinds. Only this number is put into the SQL
    // text; the typed text is bound.
    const QString kinds = kind == akCash || kind == akBank ? QStringLiteral("KemuFlag = %1").arg(kind)
                                                           : QStringLiteral("KemuFlag in (2, 3)");
    QSqlQuery q(db);
    QSqlError error;
    if (!cashRun(q,
                 QStringLiteral("select KemuID from CanshuInit where ") + kinds
                     + QStringLiteral(" and (trim(KemuCode::text) || '-' || trim(KemuName) = ? or KemuCode = ?"
                                      " or trim(KemuName) = ?) order by KemuCode, KemuID"),
                 {typed, typed, typed}, &error)) {
        LogIgnoredError(error, QStringLiteral("CashAccounts.named"), typed);
        return ids;
    }
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// The fragments start with a space and "and" because they are appended to where 1 = 1.
PickerList pickerList(int kind)
{
    return {QStringLiteral("select * from CanshuInit where 1 = 1"),
            {kind == akCash || kind == akBank ? QStringLiteral(" and KemuFlag = %1").arg(kind)
                                              : QStringLiteral(" and KemuFlag in (2, 3)")},
            {},
            QStringLiteral(" order by KemuCode")};
}

// Narrows only a list of both kinds: kind 23 with shown 3 gives KemuFlag = 3, but kind 2 with
// shown 3 gives nothing, as that list is already fixed to cash.
QString pickerCondition(int kind, int shown)
{
    if (kind == akCash || kind == akBank || (shown != akCash && shown != akBank))
        return {};
    return QStringLiteral(" and KemuFlag = %1").arg(shown);
}

} // namespace CashAccounts
