#pragma once

#include "core/DocumentLine.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The lines of a two-row document read back as the form holds them: the out
// row's lines paired by position (order of entry) with the in row's, one
// line per pair, so goods that appear on several lines are neither lost nor
// multiplied.  The in row is found by number, kind and side.  One "?": the
// out row's key.  With `asText` the figures come as numeric text (exact);
// else as numbers (a grid).
QString PairedLinesSql(bool asText);

// Reads them; false with `error` on failure.
bool ReadPairedLines(const QSqlDatabase& db, int outKey, QList<DocumentLine>& lines, QSqlError* error);

// The in row of a two-row document: the first row of the number (`:no`) and
// kind (`:type`) on the in side, its key and store.
QString InRowSql();

struct InRow
{
    int key = 0;  // 0: no in row
    int storeId = 0;
};
// Reads it; false with `error` on failure.
bool ReadInRow(const QSqlDatabase& db, const QString& number, int kind, InRow& row, QSqlError* error);
