#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

class QComboBox;
class QLineEdit;

// Typed text is limited to what the database column holds, so that an
// over-long text is refused while typing rather than failing the save.

// The declared lengths of a table's text columns, by lower-case column name.
// Columns without a declared length are absent.  Read once per connection
// and table.
QHash<QString, int> ColumnLengths(const QSqlDatabase& db, const QString& table);
// 0 when the column has no declared length.
int ColumnMaxLength(const QSqlDatabase& db, const QString& table, const QString& column);

// Limits an edit (or an editable combo box) to a column of the program's
// connection; nothing changes for a column without a declared length.
void LimitToColumn(QLineEdit* edit, const QString& table, const QString& column);
void LimitToColumn(QComboBox* combo, const QString& table, const QString& column);
