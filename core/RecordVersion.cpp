/*
 * Builds the SQL expressions that name a stored row's version and runs the reads that fetch it.
 * Both readers splice the version expression, table and condition in as text and bind the values,
 * so a version read with the lock compares with one read without it.
 */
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

// A NULL and an empty text digest differently: row(null, '')::text is (,""), where the quotes mark
// the empty text.
QString ColumnsVersionSql(const QStringList& columns)
{
    return QStringLiteral("md5(row(%1)::text)").arg(columns.join(QStringLiteral(", ")));
}

bool LockRowVersion(const QSqlDatabase& db, const QString& table, const QString& condition, const QVariantMap& values,
                    LockedVersion& row, QSqlError& error, const QString& versionSql)
{
    // Cleared first, so a failed statement leaves no version of an earlier row behind.
    row = LockedVersion();
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select %1 from %2 where %3 for update").arg(versionSql, table, condition),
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
                       const QVariantMap& values, QSqlError* error, const QString& versionSql)
{
    QSqlQuery* q =
        RunCached(db, QStringLiteral("select %1 from %2 where %3").arg(versionSql, table, condition), values, error);
    if (!q)
        return {};
    const QString version = q->next() ? q->value(0).toString() : QString();
    q->finish();
    return version;
}
