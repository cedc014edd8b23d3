/*
 * Reads the declared widths of a table's columns from information_schema and caps typing in edits
 * and combo boxes at them. LimitToColumn asks ColumnMaxLength, which looks its column up in the
 * map that ColumnLengths returns. That map stays in g_cache, shared by all callers.
 */
#include "core/ColumnLimits.h"

#include "core/Common.h"
#include "core/DataModule.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QHash<QString, QHash<QString, int>> g_cache;
}

QHash<QString, int> ColumnLengths(const QSqlDatabase& db, const QString& table)
{
    const QString cacheKey = db.connectionName() + QLatin1Char('/') + table.toLower();
    if (auto it = g_cache.constFind(cacheKey); it != g_cache.constEnd())
        return *it;
    QHash<QString, int> lengths;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select lower(column_name::text), character_maximum_length from information_schema.columns "
        "where table_schema = current_schema() and table_name = lower(?) "
        "and character_maximum_length is not null"));
    query.addBindValue(table);
    if (!query.exec()) {
        LogError(query.lastError(), QStringLiteral("ColumnLimits"), QStringLiteral("ColumnLengths"), table);
        return lengths;
    }
    while (query.next())
        lengths.insert(query.value(0).toString(), query.value(1).toInt());
    // Only a successful read is kept, so a failed one is tried again at the next call. A table
    // without declared lengths is kept too, as an empty map, which spares it further queries.
    g_cache.insert(cacheKey, lengths);
    return lengths;
}

int ColumnMaxLength(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return ColumnLengths(db, table).value(column.toLower(), 0);
}

void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column)
{
    if (!edit || !DM_data)
        return;
    const int length = ColumnMaxLength(DM_data->db(), table, column);
    if (length > 0)
        edit->setMaxLength(length);
}

void LimitToColumn(QComboBox* combo, const QString& table, const QString& column)
{
    if (combo && combo->lineEdit())
        LimitToColumn(combo->lineEdit(), table, column);
}
