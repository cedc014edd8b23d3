#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

// One numbering series as the series list shows it (SetXuhaoNo).
struct NumberingSeriesRow
{
    int number = 0;   // XuNo
    QString name;     // XuName
    QString prefix;   // Qianzui
    int current = 0;  // CurrNo
    int max = 0;      // MaxNo
};

namespace NumberingSeries {
// Every series by its number; empty with `error` when the read failed.
QList<NumberingSeriesRow> list(QSqlDatabase db, QSqlError* error);
} // namespace NumberingSeries
