/*
 * Lists, checks, saves and deletes the stores in `YansecimaKf`, whose rows are divided into kinds
 * by TypeFlags. save compares the version, runs check and writes, all in one transaction; remove
 * deletes in one too. Both call MasterDataChanged only after the transaction has succeeded. A
 * refusal by the code's own rules travels in a message text, a database failure in a QSqlError
 * that is turned into a message afterwards.
 */
#include "masterdata/StoreService.h"

#include "core/DataScope.h"
#include "core/MasterDataChanges.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Stores {

namespace {
const QString DuplicateMessage = QStringLiteral("信息重复，不能保存!");

// 23505 is the SQLSTATE for a unique violation; unlike the error text, it does not depend on the
// server's language.
bool isUniqueViolation(const QSqlError& e)
{
    return e.nativeErrorCode() == QLatin1String("23505");
}
} // namespace

// The one placeholder is the kind. A NULL status counts as 正常. Each subselect may find at most one
// row per ItemID and ValueOrder, or the whole statement fails; finding none leaves the name NULL
// and keeps the store in the list.
QString listStatement()
{
    return QStringLiteral("select s.*, ") + RowVersionColumn(QStringLiteral("s"))
           + QStringLiteral(
               ", case when coalesce(s.ZTFlags, 0) = 0 then '正常' else '停用' end as ZTFlagsName, "
               "(select v.SBValues from SBItemValue v where v.ItemID = 12 and v.ValueOrder = s.Zuflag) as ZuflagName, "
               "(select v.SBValues from SBItemValue v where v.ItemID = 13 and v.ValueOrder = s.Zuflag) as ZuflagName2 "
               "from YansecimaKf s where s.TypeFlags = ? order by s.TypeName, s.StoreID");
}

// An empty result means the record may be saved. Code and name clash only as a pair, within one
// kind and ignoring case: A1/Main clashes with a1/MAIN but not with A1/Side. Excluding the
// record's own id lets it be saved again unchanged.
QString check(QSqlDatabase db, int kind, const StoreRecord& record)
{
    const QString code = record.code.trimmed();
    const QString name = record.name.trimmed();
    if (code.isEmpty())
        return QStringLiteral("编号不能为空!");
    if (name.isEmpty())
        return QStringLiteral("名称不能为空!");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select 1 from YansecimaKf where lower(TypeCode) = lower(?) and lower(TypeName) = lower(?) "
                             "and TypeFlags = ? and StoreID <> ? limit 1"));
    AddBindValue(q, code);
    AddBindValue(q, name);
    AddBindValue(q, kind);
    AddBindValue(q, record.id);
    // A failed query also returns text, so save stops as it would for a broken rule.
    if (!q.exec())
        return q.lastError().text();
    return q.next() ? DuplicateMessage : QString();
}

// A negative id inserts, any other updates. Returns an empty string on success, otherwise the
// message to show.
QString save(QSqlDatabase db, int kind, StoreRecord& record)
{
    QString problem;
    int newId = -1;
    QSqlError failure;
    QSqlQuery q(db);  // outlives the transaction, as in remove
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // Only an existing row has a version to compare. This comes before any write, so a store
        // saved elsewhere is refused instead of overwritten.
        if (record.id >= 0) {
            LockedVersion row;
            if (!LockRowVersion(db, QStringLiteral("YansecimaKf"), QStringLiteral("StoreID = :key"),
                                {{QStringLiteral(":key"), record.id}}, row, err))
                return false;
            if (row.changedSince(record.version)) {
                problem = RecordChangedText;
                return false;
            }
        }
        problem = check(db, kind, record);
        if (!problem.isEmpty())
            return false;
        // Both statements take the same first four values in the same order, so the binding below
        // serves both; the update adds the id as a fifth. `returning` lets the insert hand back
        // its new key as a result row.
        if (record.id < 0) {
            q.prepare(QStringLiteral("insert into YansecimaKf (TypeCode, TypeName, ZTFlags, TypeFlags) "
                                     "values (?, ?, ?, ?) returning StoreID"));
        } else {
            q.prepare(QStringLiteral("update YansecimaKf set TypeCode = ?, TypeName = ?, ZTFlags = ?, TypeFlags = ? "
                                     "where StoreID = ?"));
        }
        AddBindValue(q, record.code.trimmed());
        AddBindValue(q, record.name.trimmed());
        AddBindValue(q, record.status);
        AddBindValue(q, kind);
        if (record.id >= 0)
            AddBindValue(q, record.id);
        if (!q.exec()) {
            err = q.lastError();
            return false;
        }
        if (record.id < 0) {
            if (!q.next())
                return false;
            // Held in a local until the transaction has succeeded, so after a failure the record
            // still counts as new and can be saved again.
            newId = q.value(0).toInt();
        } else if (q.numRowsAffected() != 1) {
            problem = QStringLiteral("该库房已被删除，不能保存!");
            return false;
        }
        return true;
    }, &failure);
    if (done) {
        if (record.id < 0)
            record.id = newId;
        MasterDataChanged(db, StoreTable);
        return {};
    }
    // Tested first because a refusal by the code's own rules may leave no database error behind.
    if (!problem.isEmpty())
        return problem;
    // another workstation saved the same pair meanwhile
    if (isUniqueViolation(failure))
        return DuplicateMessage;
    if (failure.isValid()) {
        LogIgnoredError(failure, QStringLiteral("StoreService.save"), {});
        // The server's own text is preferred; text() would add the driver's words to it.
        return failure.databaseText().isEmpty() ? failure.text() : failure.databaseText();
    }
    return QStringLiteral("数据保存失败!");
}

// Relies on the foreign keys to refuse a store in use instead of searching for references
// beforehand. The outcome tells InUse from other failures, and message may be null.
DeleteOutcome remove(QSqlDatabase db, int id, QString* message)
{
    QSqlError failure;
    // outlives the transaction: a statement freed inside an aborted one warns
    QSqlQuery q(db);
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        q.prepare(QStringLiteral("delete from YansecimaKf where StoreID = ?"));
        AddBindValue(q, id);
        if (q.exec())
            return true;
        err = q.lastError();
        return false;
    }, &failure);
    if (done) {
        MasterDataChanged(db, StoreTable);
        return DeleteOutcome::Deleted;
    }
    // every table that names a store declares its key; the data scope's rows
    // of the store, its 库房期初 lines of 0 and its balance rows that hold
    // nothing go with it (triggers)
    if (IsForeignKeyViolation(failure)) {
        // the words point to the 库房期初 when nothing but the opening holds it
        QSqlQuery c(db);
        // No error is collected here: if this query fails, `opening` is false and the general
        // message is given.
        const bool opening = ExecBound(c, QStringLiteral("select store_held_by_opening_alone(?)"), {id}, nullptr)
                             && c.next() && c.value(0).toBool();
        if (message)
            *message = opening ? QStringLiteral("该库房在库房期初中有数量或单价，不能删除!")
                               : QStringLiteral("该库房已有单据或库存记录，不能删除!");
        return DeleteOutcome::InUse;
    }
    LogIgnoredError(failure, QStringLiteral("StoreService.remove"), {});
    if (message)
        *message = QStringLiteral("删除失败!");
    return DeleteOutcome::Failed;
}

PickerList pickerList()
{
    // `where 1 = 1` provides a where clause from the start, so further conditions can follow with
    // `and`.
    return {QStringLiteral("select StoreID, TypeCode, TypeName from YansecimaKf where 1 = 1 "), {StoreScopeCondition()}, {},
            QStringLiteral(" order by TypeCode")};
}

} // namespace Stores
