#pragma once

#include "warehouse/StockDocument.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The sales document import's company and sheet, shared by the import
// benchmarks: goods "SG1" … "SG<goods>" (list price 1600, a large stock in
// store 1), the store partner "C1" with a commission rule of 5 %, the
// salesperson "P01"; documents of five lines, the rows taking the goods in
// turn.
namespace SalesSheet {

constexpr int LinesPerDocument = 5;
// The documents of one transaction of the import (its rows ÷ the lines of one).
constexpr int DocumentsPerCommit = 100;

// Runs one statement; false (the statement and the error on stderr) when it fails.
bool run(QSqlDatabase& db, const QString& sql);
bool prepareCompany(QSqlDatabase& db, int goods);
// Row r (from 0) in the order of the import's fields: source number, date,
// partner, …, salesperson (J), goods (L), quantity, price.
QStringList row(int r, int goods);
bool writeWorkbook(const QString& path, int rows, int goods);
// The documents of the sheet as the bare save takes them.
QList<StockDocument> documents(int rows, int goods);
// The bare twin of the import's writes: BareRoad's sales save of each
// document (the commission as a literal) under a savepoint, committed every
// as many documents as a part of the import holds.
bool bareSave(QSqlDatabase& db, const QList<StockDocument>& docs);
// Takes the imported documents away and vacuums their tables.
bool clear(QSqlDatabase& db);

} // namespace SalesSheet
