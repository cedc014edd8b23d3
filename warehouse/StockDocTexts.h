#pragma once

#include <QDateTime>
#include <QString>

// The name of a stock document's kind as the viewer shows it: the two-row
// kinds (transfer, assembly, price adjustment) name their side by bit 1 of
// InOutFlags; kinds no form writes have no name.
QString StockDocKindText(int inOutType, int inOutFlags);

// The state text, decided on the dates: approved, else printed, else neither.
QString StockDocStateText(const QDateTime& printDate, const QDateTime& checkDate);

// Purchase documents (11 to 13) name the customer fields after the supplier's
// contact.
bool StockDocHasSupplierContact(int inOutType);
