#pragma once

#include "core/SqlFilters.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The operation log's rules, without a window: the rows the viewer lists,
// its query conditions, and erasing rows.  Every erasure and its log row are
// one transaction.
namespace SysLog {

// Above this many rows of the category the viewer lists, it offers to clear them.
inline constexpr int WarnRowCount = 10000;
// The viewer's module text in the log rows it writes.
inline QString moduleText() { return QStringLiteral("系统日志管理"); }

// The conditions of "查询"; an empty operator id or remark adds no condition.
struct Conditions
{
    QString operatorId;
    QString remark;
    QDateTime from;
    QDateTime to;
};

// The opening list: rows of the category "设备", newest first.
SqlCondition deviceList();
// The list of a query: every category; without conditions every row.
SqlCondition queryList(const Conditions* conditions);

// The number of rows of the category "设备"; -1 after an error.
qint64 deviceRowCount(QSqlDatabase db, QSqlError* error);
// Deletes the rows of the category "设备" (the clearing offered at show).
bool clearDeviceRows(QSqlDatabase db, const QString& userId, QSqlError* error);
// Deletes every row of every category.
bool clearAll(QSqlDatabase db, const QString& userId, QSqlError* error);
// Deletes the rows with these ids.
bool removeRows(QSqlDatabase db, const QList<qint64>& ids, const QString& userId, QSqlError* error);

// The operators the query's picker lists (key C_userid, text C_username).
QString operatorPickerSql();

// The operator an id or a name typed into the query names: the operator of
// that id, else the one operator of that name (`id`).  A name nobody bears
// or two bear names none: `Nobody`, `Shared`; `Failed` after an error.
struct OperatorMatch
{
    enum Kind { Found, Nobody, Shared, Failed } kind = Nobody;
    QString id;
};
OperatorMatch matchOperator(QSqlDatabase db, const QString& text, QSqlError* error);

} // namespace SysLog
