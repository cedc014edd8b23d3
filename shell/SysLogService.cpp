/*
 * Builds the SQL that lists the operation log and runs the statements that count and erase its
 * rows. The list functions only return text with its bound values, for the caller to execute. The
 * erasing functions all go through eraseAndLog, which deletes and then writes a log row in one
 * transaction, so neither is kept without the other. matchOperator turns typed text into the
 * operator id that a query condition needs.
 */
#include "shell/SysLogService.h"

#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace SysLog {

namespace {
// The inner join supplies the user name, so a log row whose c_userid has no row in z_sys_user is
// not listed. Both lists share these columns.
const QString ListHead = QStringLiteral(
    "select z_sys_log.i_id, z_sys_log.dt_date, z_sys_user.c_username, z_sys_log.c_menu, z_sys_log.c_remarks "
    "from z_sys_log join z_sys_user on z_sys_user.c_userid = z_sys_log.c_userid ");
// Rows with the same time fall back to the higher id first, which keeps their order stable.
const QString ListOrder = QStringLiteral(" order by z_sys_log.dt_date desc, z_sys_log.i_id desc");
const QString DeviceCategory = QStringLiteral("设备");
constexpr char TimestampFormat[] = "yyyy-MM-dd HH:mm:ss";

bool execBound(QSqlDatabase db, const QString& sql, const QVariantList& values, QSqlError* error)
{
    QSqlQuery q(db);
    return ExecBound(q, sql, values, error);
}

// The log row of an erasure, in the erasure's transaction.
bool logRow(QSqlDatabase db, const QString& userId, const QString& remark, QSqlError* error)
{
    // The category is written as an empty text, so this row is not one of the device rows that
    // deviceList and clearDeviceRows select.
    return execBound(db,
                     QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) values (?, ?, ?, '')"),
                     {userId.trimmed(), moduleText(), remark}, error);
}

bool eraseAndLog(QSqlDatabase db, const QString& sql, const QVariantList& values, const QString& userId,
                 const QString& remark, QSqlError* error)
{
    return RunInTransaction(
        db,
        [&](QSqlError& e) {
            // The delete must come first: after clearAll the new log row is then the one that
            // remains. A failed delete skips the insert, and the false result makes the
            // transaction fail.
            return execBound(db, sql, values, &e) && logRow(db, userId, remark, &e);
        },
        error);
}
} // namespace

QString operatorPickerSql()
{
    return QStringLiteral("select * from z_sys_user order by C_userid");
}

SqlCondition deviceList()
{
    return {ListHead + QStringLiteral("where z_sys_log.c_yylb = ?") + ListOrder, {DeviceCategory}};
}

SqlCondition queryList(const Conditions* conditions)
{
    // The constant condition lets each later part start with "and", whichever parts are present.
    // Values must be appended in the order of their question marks.
    SqlCondition list{ListHead + QStringLiteral("where true"), {}};
    if (conditions) {
        if (!conditions->operatorId.trimmed().isEmpty()) {
            list.sql += QStringLiteral(" and z_sys_log.c_userid = ?");
            list.values << conditions->operatorId.trimmed();
        }
        const SqlCondition remark = ContainsCondition({QStringLiteral("z_sys_log.c_remarks")}, conditions->remark);
        if (!remark.isEmpty()) {
            list.sql += QStringLiteral(" and ") + remark.sql;
            list.values << remark.values;
        }
        // Both ends are included. The bounds are sent in whole seconds: 10:00:05.700 goes out as
        // 10:00:05. This range is added whenever conditions are given, even if operator and remark
        // are empty.
        list.sql += QStringLiteral(" and z_sys_log.dt_date between cast(? as timestamp) and cast(? as timestamp)");
        list.values << conditions->from.toString(QLatin1String(TimestampFormat))
                    << conditions->to.toString(QLatin1String(TimestampFormat));
    }
    list.sql += ListOrder;
    return list;
}

qint64 deviceRowCount(QSqlDatabase db, QSqlError* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from z_sys_log where c_yylb = ?"));
    AddBindValue(q, DeviceCategory);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = q.lastError();
        // -1 keeps an error apart from an empty category, which gives 0.
        return -1;
    }
    return q.value(0).toLongLong();
}

bool clearDeviceRows(QSqlDatabase db, const QString& userId, QSqlError* error)
{
    return eraseAndLog(db, QStringLiteral("delete from z_sys_log where c_yylb = ?"), {DeviceCategory}, userId,
                       QStringLiteral("清除所有的日志信息"), error);
}

bool clearAll(QSqlDatabase db, const QString& userId, QSqlError* error)
{
    return eraseAndLog(db, QStringLiteral("delete from z_sys_log"), {}, userId,
                       QStringLiteral("清除所有的日志信息"), error);
}

bool removeRows(QSqlDatabase db, const QList<qint64>& ids, const QString& userId, QSqlError* error)
{
    // An empty "in ()" is not valid SQL, so no ids means success with nothing deleted and no log
    // row.
    if (ids.isEmpty())
        return true;
    QStringList list;
    // The ids are integers, so they can be written straight into the text: 3 and 7 give "in
    // (3,7)".
    for (qint64 id : ids)
        list << QString::number(id);
    return eraseAndLog(db, QStringLiteral("delete from z_sys_log where i_id in (%1)").arg(list.join(QLatin1Char(','))),
                       {}, userId, QStringLiteral("删除选定的日志信息"), error);
}

OperatorMatch matchOperator(QSqlDatabase db, const QString& text, QSqlError* error)
{
    const QString typed = text.trimmed();
    QSqlQuery q(db);
    // the id first; else the bearers of the name, two enough to tell a shared one
    q.prepare(QStringLiteral("select c_userid, c_userid = ? from z_sys_user where c_userid = ? or c_username = ? "
                             "order by 2 desc, c_userid limit 2"));
    AddBindValue(q, typed);
    AddBindValue(q, typed);
    AddBindValue(q, typed);
    if (!q.exec()) {
        if (error)
            *error = q.lastError();
        return {OperatorMatch::Failed, {}};
    }
    if (!q.next())
        return {OperatorMatch::Nobody, {}};
    const OperatorMatch first{OperatorMatch::Found, q.value(0).toString()};
    // True sorts before false in descending order, so an id match comes first and settles the
    // result, even if another operator bears the same text as a name. Otherwise a second row means
    // a shared name: one bearer gives Found, two give Shared.
    if (q.value(1).toBool() || !q.next())
        return first;
    return {OperatorMatch::Shared, {}};
}

} // namespace SysLog
