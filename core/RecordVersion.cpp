#include "core/RecordVersion.h"

#include "core/StatementCache.h"

#include <QSqlQuery>

QString RowVersionSql(const QString& alias)
{
    return alias.isEmpty() ? QStringLiteral("xmin::text") : alias + QStringLiteral(".xmin::text");
}

QString RowVersionColumn(const QString& alias)
{
    return RowVersionSql(alias) + QStringLiteral(" as ") + RowVersionField;
}

bool LockRowVersion(const QSqlDatabase& db, const QString& table, const QString& condition, const QVariantMap& values,
                    LockedVersion& row, QSqlError& error)
{
    row = LockedVersion();
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select xmin::text from %1 where %2 for update").arg(table, condition),
                             values, &error);
    if (!q)
        return false;
    row.found = q->next();
    if (row.found)
        row.version = q->value(0).toString();
    q->finish();
    return true;
}

QString ReadRowVersion(const QSqlDatabase& db, const QString& table, const QString& condition,
                       const QVariantMap& values, QSqlError* error)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select xmin::text from %1 where %2").arg(table, condition), values, error);
    if (!q)
        return {};
    const QString version = q->next() ? q->value(0).toString() : QString();
    q->finish();
    return version;
}
