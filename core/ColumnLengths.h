#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// The declared lengths of a table's text columns, by lower-case column name.
// Columns without a declared length are absent.  Read once per connection
// and table.
QHash<QString, int> ColumnLengths(const QSqlDatabase& db, const QString& table);
// 0 when the column has no declared length.
int ColumnMaxLength(const QSqlDatabase& db, const QString& table, const QString& column);
