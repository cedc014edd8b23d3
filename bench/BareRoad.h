#pragma once

#include "warehouse/StockDocumentService.h"

#include <QSqlDatabase>

// The bare twin of the road of an other issue, written as plainly as it can
// be done well: the same effect as the stock document service's save, print
// and approval, each step one transaction of its own, the same lock order
// (the document row, then the balance rows by store, goods and state), the
// lines in one statement, every statement prepared once per connection.  It tests what a careful program
// tests (free stock at save, stock at approval, the document's state) and
// nothing else; the document number is taken last in the save, where its
// lock on the series row is held shortest.
namespace BareRoad {

enum class Outcome { Done, Refused, Failed };

// What the road of a kind writes beyond the other issue's.
struct Road
{
    TStockDocType kind = sdOtherIssue;
    QString ledgerText = QStringLiteral("其他出库货款");
    // sales: the order number and each line's commission (a literal, as the
    // program computed it) at save; the order's shipped quantities at print
    bool sales = false;
    // a purchase receipt: written on the in side (flags 0) without a stock
    // test or cost; the plan's received quantities at print
    bool receipt = false;
};

// Saves a new document with its lines; *key is its row.
Outcome save(QSqlDatabase& db, const StockDocument& doc, const QString& op, int series, int* key,
             const Road& road = {});
// Marks it printed and posts its amount to the partner's ledger.
Outcome print(QSqlDatabase& db, int key, const QString& op, const Road& road = {});
// Tests the stock of its lines (not a receipt's) and marks it approved (the
// triggers move the balances).
Outcome approve(QSqlDatabase& db, int key, const QString& op, const Road& road = {});

// Whether a step of the service (the other side) is done; when not, says
// why on stderr, so that a failed figure names its cause.
bool done(const StepOutcome& step);

} // namespace BareRoad
