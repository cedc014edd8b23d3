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

// What a number column holds: numeric(p, s) at most p - s digits before the
// point (the server rounds to s places); an integer column whole figures of
// its type's range.  Other columns (a numeric without a precision, a
// floating one) take any finite figure and are absent.
struct FigureColumn
{
    bool integer = false;
    int whole = 0;   // numeric: digits before the point
    int places = 0;  // numeric: digits after it
    qint64 least = 0, most = 0;  // integer: the range
};
// By lower-case column name; read once per connection and table.
QHash<QString, FigureColumn> FigureColumns(const QSqlDatabase& db, const QString& table);
// Whether the column holds the figure its text gives ("12.5", "1e+19"); a
// text that is no figure does not fit.
bool FigureFits(const FigureColumn& column, const QString& figure);

// The characters of a text as a column counts them (a character beyond the
// basic plane is one, not two).
int CharacterCount(QStringView text);
// The refusal of a text longer than its column: "备注最多500个字符！".
QString TooLongText(const QString& title, int length);
// The note of typing or a paste cut at the column's width:
// "备注最多500个字符！多出的文字未录入。".
QString CutToWidthText(const QString& title, int length);
