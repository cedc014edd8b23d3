#pragma once

#include "core/EachInTransaction.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// An order of the batch dispatch: its key and code (the code names it in
// the result).
struct DispatchOrderRef
{
    int fixNum = 0;
    QString fixCode;
};

// 保存派工 of the batch dispatch: each order in a transaction of its own,
// stamped (PaidanMan the operator, PaidanDate the server's time) only while
// it is still undispatched, then its staff replaced by `staff` (person
// codes, in the order chosen) in one insert; an order dispatched at another
// workstation meanwhile is skipped and keeps that dispatch.  One log row
// "保存批量派工" under "批量派工" when any order was dispatched.  No orders
// or no staff: nothing is written, `refusal` says which.
struct BatchDispatchResult
{
    QString refusal;
    EachStepResult orders;
    bool allDone() const { return refusal.isEmpty() && orders.allDone(); }
};
BatchDispatchResult DispatchServiceOrders(QSqlDatabase db, const QString& operatorId,
                                          const QList<DispatchOrderRef>& orders, const QStringList& staff);
// "批量派工成功！" when every order was dispatched, else what was not.
QString BatchDispatchMessage(const BatchDispatchResult& result);
