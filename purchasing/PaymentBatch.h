#pragma once

#include "core/DocumentStep.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The batch operations of the purchase payment query over the marked
// journal rows, without a window.
enum class PaymentBatchOp { Print, Reconcile, UndoReconcile };

struct PaymentBatchResult
{
    bool ok = false;
    QString message;              // which row failed and why; empty when ok
    QList<RenderedReport> pages;  // print: the rendered payments, to print after the commit
};

// Runs the operation on every row in one transaction, each row logged under
// "采购付款查询"; any failing row rolls the whole batch back and is named.
// Print registers each row's print (kind 24) and renders its payment.
PaymentBatchResult RunPaymentBatch(QSqlDatabase db, PaymentBatchOp op, const QList<int>& recnums,
                                   const QString& operatorId);
