#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

// The declared lengths of a table's text columns, by lower-case column name.
// Columns without a declared length are absent.  Read once per connection
// and table.
QHash<QString, int> ColumnLengths(const QSqlDatabase& db, const QString& table);
// 0 when the column has no declared length.
int ColumnMaxLength(const QSqlDatabase& db, const QString& table, const QString& column);

// The characters of a text as a column counts them (a character beyond the
// basic plane is one, not two).
int CharacterCount(QStringView text);
// The refusal of a text longer than its column: "备注最多500个字符！".
QString TooLongText(const QString& title, int length);
// The note of typing or a paste cut at the column's width:
// "备注最多500个字符！多出的文字未录入。".
QString CutToWidthText(const QString& title, int length);
