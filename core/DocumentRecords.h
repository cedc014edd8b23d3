#pragma once

#include "core/DocumentLine.h"
#include "core/SqlFilters.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The reads of the stock document entry family (widgets/DocumentEntry.h)
// that are no list: one row of a member's statement, and the stored lines
// of one document of StoreGoodsInOut.
namespace DocumentRecords {

// A date column of the header `a` as the server's ISO text, under its name.
QString dateColumn(const QString& column);
// The header list of StoreGoodsInOut `a` a stock document entry form reads:
// the header's columns, the maker's name (MakerName) and the row's version
// (RowVersion), then `moreColumns`; no WHERE clause yet.
QString headerSelect(const QString& moreColumns = {});

// The lines of one document (:key) in their order, with the goods' data:
// SelfCode, GoodsCode, ChucangCode, GoodsName, Model, Style, Unit,
// Amount::text, SalePrice::text, GoodsState, Notes, then a kind's own line
// columns (`lineColumns`).
QString linesSql(const QStringList& lineColumns = {});
// Those lines, a kind's own columns into `extra`; false with `error` when
// the read failed (no lines then).
bool readLines(QSqlDatabase db, int key, const QStringList& lineColumns, QList<DocumentLine>& lines,
               QSqlError* error);

// The first row of a statement with its values bound in order; an empty
// record when none.  False with `error` when it failed.
bool readRecord(QSqlDatabase db, const SqlCondition& statement, QSqlRecord& record, QSqlError* error);

} // namespace DocumentRecords
