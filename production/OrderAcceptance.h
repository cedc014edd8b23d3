#pragma once

#include "core/SqlFilters.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariantMap>
#include <QString>

#include <optional>

// Which orders a step on one order takes: approved ones (the material steps,
// receipts, step progress, dispatch), approved ones not yet completed (the
// completion), printed ones (the privileged edit).
enum class OrderStepState { Approved, ApprovedOpen, Printed };

// The look-up of a step form: the order of a number, or an order by key,
// when it is in that state, its department, store and partner (kinds 0 and
// 1) lie in the operator's scopes (none passes), its product in his goods
// scope and, with the own-documents right, he entered it.
SqlCondition AcceptedOrderStatement(OrderStepState state, const QString& number);
SqlCondition AcceptedOrderStatement(OrderStepState state, int key);

// The key of the accepted order of a number; 0 when there is none, -1 when
// the read failed (`error` says why).
int AcceptedOrderKey(QSqlDatabase db, OrderStepState state, const QString& number, QSqlError* error = nullptr);
// Whether the order of a key is accepted: an entry routine's test.
bool IsAcceptedOrder(QSqlDatabase db, OrderStepState state, int key);

// The header a step form shows for an order: its row with the product's
// code and full name, the store, department and partner names only where
// they lie in the operator's scopes (as the header's lists would), the
// persons' names and the quantity not yet made (`NoSuccNumber`); the same
// values keyed for the step's print. Partners of kind 1 only, or of kinds
// 0 and 1 for the steps that also take suppliers. Nothing when the read
// fails (logged) or no order has the key.
struct BoundOrderHeader
{
    QSqlRecord record;
    QVariantMap printValues;
};
std::optional<BoundOrderHeader> ReadBoundOrderHeader(QSqlDatabase db, int key, bool partnersOfBothKinds);
