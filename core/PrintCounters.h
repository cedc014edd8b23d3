#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// What a print step counts, passed with the printed record's key as text.
enum TPrintCounterKind : int {
    pcVehicleFile = 0,
    pcVehicleRecord = 3,       // 3 to 9
    pcMemberTx = 10,           // 10, 11
    pcWorkPlan = 12,
    pcOvertimeLeave = 13,
    pcJournalRow = 14,         // 14, 15, 23, 24, 28, 31, 32
    pcAccountTransfer = 16,
    pcEquipmentFile = 17,
    pcEquipmentRecord = 18,    // 18 to 22
    pcQuotation = 25,
    pcProductionCheck = 26,    // 26, 27
    pcInvoice = 29,
    pcPieceWage = 30,
    pcOfficeRecord = 33,       // 33 to 39, 41, 42
};

// The record a kind counts on.
struct PrintCounterTarget
{
    QString table;
    QString keyColumn;
    bool integerKey = false;
    QString stateColumn;        // bit 1 set on print, when not empty
    bool wholeTransfer = false; // every journal row sharing the row's DanJucode
};

// The target of a kind; none for the kinds that count nothing.
std::optional<PrintCounterTarget> PrintCounterTargetOf(int kind);

// Raises the print counter of one record; the first print keeps its operator
// and time.  A failure never reaches the caller's transaction (a savepoint
// takes it back); it is written to the error log.  True when it ran cleanly.
bool AddPrintCount(const QString& key, int kind);
// The same on a step's own connection, for its operator.
bool AddPrintCount(QSqlDatabase db, const QString& key, int kind, const QString& operatorId);
