/*
 * Reads, checks, saves, deletes and lists the entries of CustomInfo_Hmd. An entry leaves read with
 * the row's xmin as its version and comes back through save, which runs check first, then locks
 * the row, compares that version and writes inside RunInTransaction. The version returned by the
 * write goes into the result, so the caller can save again without reading anew. No state is kept
 * between calls. The list is only built as SQL with its bound values; running it is left to the
 * caller.
 */
#include "customers/BlacklistService.h"

#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Blacklist {

namespace {
// Given by check, which looks for the pair beforehand, and by save when the database itself
// refuses the pair.
const QString DuplicateMessage = QStringLiteral("信息重复，不能保存!");

// SQLSTATE 23505: the pair was written meanwhile by another workstation.
bool isUniqueViolation(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("23505");
}

} // namespace

std::optional<Entry> read(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    // xmin is PostgreSQL's id of the transaction that wrote this row version, so an update by
    // another transaction changes it. That makes it usable as the version save compares.
    q.prepare(QStringLiteral("select CustomID, CustomName, ZhengjianCode, FabuMan, Notes, FabuDate, xmin::text "
                             "from CustomInfo_Hmd where CustomID = ?"));
    AddBindValue(q, id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    Entry e;
    e.id = q.value(0).toInt();
    e.name = q.value(1).toString();
    e.number = q.value(2).toString();
    e.publisher = q.value(3).toString();
    e.reason = q.value(4).toString();
    e.published = q.value(5).toDateTime();
    e.version = q.value(6).toString();
    return e;
}

QString check(QSqlDatabase db, const Entry& entry)
{
    if (entry.name.trimmed().isEmpty())
        return QStringLiteral("姓名单位不能为空!");
    if (entry.number.trimmed().isEmpty())
        return QStringLiteral("证件号码不能为空!");
    // The entry's own id is left out of the search: entry 7 saved with its name and number
    // unchanged does not meet itself as a duplicate.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select 1 from CustomInfo_Hmd where CustomName = ? and ZhengjianCode = ? "
                             "and CustomID <> ?"));
    AddBindValue(q, entry.name.trimmed());
    AddBindValue(q, entry.number.trimmed());
    AddBindValue(q, entry.id);
    if (q.exec() && q.next())
        return DuplicateMessage;
    return {};
}

SaveResult save(QSqlDatabase db, const Entry& entry, const QString& operatorId)
{
    SaveResult result;
    result.message = check(db, entry);
    if (!result.message.isEmpty())
        return result;
    int id = entry.id;
    QString version;
    // Tells a version conflict from a database failure, since the step returns false for both.
    bool changed = false;
    QSqlError error;
    const bool ok = RunInTransaction(
        db,
        [&](QSqlError& stepError) {
            // The step can run more than once (deadlock, serialization failure), so it takes its
            // input from `entry` and assigns its results anew on each run.
            QSqlQuery q(db);
            if (entry.id == 0) {
                q.prepare(QStringLiteral("insert into CustomInfo_Hmd (CustomName, ZhengjianCode, FabuMan, Notes, "
                                         "FabuDate, InputMan) values (?, ?, ?, ?, ?::timestamp, ?) "
                                         "returning CustomID, xmin::text"));
            } else {
                // The lock comes before the comparison and is held to the end of the transaction.
                // Otherwise another workstation could write between the comparison and the update,
                // and its change would be overwritten.
                LockedVersion row;
                if (!LockRowVersion(db, QStringLiteral("CustomInfo_Hmd"), QStringLiteral("CustomID = :key"),
                                    {{QStringLiteral(":key"), entry.id}}, row, stepError))
                    return false;
                changed = row.changedSince(entry.version);
                if (changed)
                    return false;
                q.prepare(QStringLiteral("update CustomInfo_Hmd set CustomName = ?, ZhengjianCode = ?, FabuMan = ?, "
                                         "Notes = ?, FabuDate = ?::timestamp where CustomID = ? "
                                         "returning CustomID, xmin::text"));
            }
            AddBindValue(q, entry.name.trimmed());
            AddBindValue(q, entry.number.trimmed());
            AddBindValue(q, NullableText(entry.publisher));
            AddBindValue(q, NullableText(entry.reason));
            AddBindValue(q, NaiveTime(entry.published));
            // The sixth placeholder differs between the two statements: InputMan in the insert,
            // CustomID in the update. The five before it have the same order in both, so the
            // binding is shared.
            AddBindValue(q, entry.id == 0 ? QVariant(operatorId) : QVariant(entry.id));
            if (!q.exec()) {
                stepError = q.lastError();
                return false;
            }
            // An update that matches no row is no error to the database; it just returns nothing.
            // An error is made here so that the step fails with a reason.
            if (!q.next()) {
                stepError = QSqlError(QStringLiteral("记录不存在"), {}, QSqlError::UnknownError);
                return false;
            }
            id = q.value(0).toInt();
            version = q.value(1).toString();
            return true;
        },
        &error);
    // Looked at before `ok`: a conflict also ends the step with false, but it is an answer to the
    // user and not a failure to log.
    if (changed) {
        result.message = RecordChangedText;
        return result;
    }
    if (!ok) {
        LogIgnoredError(error, QStringLiteral("Blacklist::save"), entry.name.trimmed());
        result.message = isUniqueViolation(error) ? DuplicateMessage : QStringLiteral("保存失败,请重新操作!");
        return result;
    }
    result.saved = true;
    result.id = id;
    result.version = version;
    result.message = QStringLiteral("保存成功!");
    return result;
}

bool remove(QSqlDatabase db, int id, QString* error)
{
    QSqlError dbError;
    const bool ok = RunInTransaction(
        db,
        [&](QSqlError& stepError) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("delete from CustomInfo_Hmd where CustomID = ?"));
            AddBindValue(q, id);
            if (!q.exec()) {
                stepError = q.lastError();
                return false;
            }
            // The number of deleted rows is not looked at, so an entry that is already gone counts
            // as deleted.
            return true;
        },
        &dbError);
    if (!ok && error)
        *error = dbError.text();
    return ok;
}

SqlCondition statement(const Filter& filter)
{
    FilterBuilder b;
    b.contains(QStringLiteral("a.CustomName"), filter.name)
        .contains(QStringLiteral("a.ZhengjianCode"), filter.number)
        .contains(QStringLiteral("a.FabuMan"), filter.publisher)
        .contains(QStringLiteral("a.Notes"), filter.reason);
    if (filter.byDate)
        b.dateRange(QStringLiteral("a.FabuDate"), filter.from, filter.to);
    // The `where 1 = 1` lets each filter be appended as a further condition, and gives the whole
    // list when none is set. The left join keeps entries whose InputMan matches no person.
    return b.appended(QStringLiteral("select p.C_name as InputManName, a.* from CustomInfo_Hmd a "
                                     "left join DepartPeson p on p.C_code = a.InputMan where 1 = 1"),
                      QStringLiteral(" order by a.FabuDate desc nulls last, a.CustomName"));
}

} // namespace Blacklist
