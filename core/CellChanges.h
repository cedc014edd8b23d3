#pragma once

#include "core/DocumentLine.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

// One edited cell of a grid: the row's key values (in the order of the key
// columns), the column, the value to store and the row's version as the
// grid read it (core/RecordVersion.h; empty: not compared).
struct CellChange
{
    QVariantList key;
    QString field;
    QVariant value;
    QString version{};
};

// What a write of edited cells found: the rows another workstation saved
// since the grid read them, or deleted (the write refused, nothing written),
// or the version each written row has now.
struct CellRows
{
    QList<QVariantList> changedElsewhere;
    QList<QVariantList> gone;
    QList<QPair<QVariantList, QString>> written;
};

// Writes edited cells to a table in one transaction: one update per cell,
// addressed by the key columns.  Every row with a version is locked first
// and compared: a row saved elsewhere since it was read refuses the whole
// write, nothing written, its key in `rows->changedElsewhere` and no error.
// Every update must find its row: a row no longer there refuses the write
// the same way, its key in `rows->gone`.  On any error nothing is written.
// Table and column names are the program's own.  False with the error
// (empty when a row was missing or changed); a database error is written to
// the error log, and shown by the caller.
bool SaveCellChanges(QSqlDatabase db, const QString& table, const QStringList& keyColumns,
                     const QList<CellChange>& changes, QSqlError* error = nullptr, CellRows* rows = nullptr);

// The refusal of a write some of whose rows changed elsewhere: the program's
// text and the rows by name.
QString ChangedRowsText(const QStringList& rowNames);
// The refusal of a write some of whose rows were deleted meanwhile (with
// the record they belong to): what the rows stand for ("商品", "往来单位")
// and their names.
QString GoneRowsText(const QString& kind, const QStringList& rowNames);

// What an edited cell of a column holds.  The editable grid checks every
// typed value against its column's rule; a member only declares the rule.
struct CellRule
{
    enum class Kind { Text, Number, Date };
    // What a blank number cell stores.
    enum class Blank { Refused, Zero, Null };

    Kind kind = Kind::Text;
    int maxLength = 0;              // text: characters held, 0 for no limit
    int places = 4;                 // number: places kept (0 to 4); more typed are rounded
    Decimal4 minimum;               // number: the least and the greatest value held
    Decimal4 maximum;
    Blank blank = Blank::Refused;

    static CellRule text(int maxLength = 0);
    // A numeric(18,4) column (money, quantities, prices): four places, below
    // 10^14 in magnitude; a blank cell is 0.
    static CellRule money();
    // An int column; a blank cell is refused.
    static CellRule integer();
    // Numbers between the bounds at the given places.
    static CellRule number(int places, Decimal4 minimum, Decimal4 maximum, Blank blank);
    // A date column, chosen in a date picker; a blank cell is null.
    static CellRule date();

    // The value to write for what was typed, or nothing and the reason,
    // which names the column by its title.  A number with places is written
    // as its exact text, a whole number as an integer, a blank one as null
    // when the rule says so.
    std::optional<QVariant> accept(const QVariant& typed, const QString& title, QString* refusal) const;
    // The text an editor starts with: every place a number has.
    QString editText(const QVariant& value) const;
    // Whether two values of the column are equal (a number read as a double
    // equals its exact text).
    bool same(const QVariant& a, const QVariant& b) const;
};
