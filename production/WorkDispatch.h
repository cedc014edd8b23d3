#pragma once

#include "core/DocumentStep.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// MadeManListGs.TypeFlag: what a work row holds.
enum TWorkRowType : int {
    wrDispatchHours = 0,  // a worker dispatched to an order; WorkMoneys holds hours
    wrPieceWage = 1,      // a piece-work wage; WorkMoneys holds money
};

// A worker of the dispatched list with what was typed for him.
struct DispatchEntry
{
    QString worker;  // DepartPeson.C_code
    QString hours;   // 本次工时 as typed; no number is stored as NULL
    QString content; // 工作内容
};

// One dispatch of workers to an order.
struct DispatchRequest
{
    int orderKey = 0;
    QDateTime dispatchTime;  // the server's time when the order was loaded
    int period = -1;         // ValueOrder of 工作时段; -1 when none was chosen
    QString periodText;
    QList<DispatchEntry> workers;
};

// The dispatch of production workers to an order with their hours.  A
// worker has one dispatch row per order, day, worker and period (the table's
// unique key): dispatching again replaces hours and content, also when two
// workstations dispatch the same worker at once.
class WorkDispatch
{
public:
    WorkDispatch(QSqlDatabase db, QString operatorId);

    // Production workers on duty (role bit 64, signed on): all of them, or
    // those of :depart when filtered.
    static QString workersSql(bool byDepartment);

    // "保存派工", one transaction: per worker one row written or replaced
    // (InputDate: the server's time of the save); the order log entry
    // "生产派工" + period text and the operation log row "生产派工及工时 单号：".
    // An empty list writes no row and still succeeds.  Refused when the
    // order is no longer approved; failed on a database error ("生产派工及工时出错！").
    StepOutcome save(const DispatchRequest& request);

private:
    QSqlDatabase m_db;
    QString m_operator;
};
