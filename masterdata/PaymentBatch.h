#pragma once

#include "core/DocumentStep.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The batch operations of a payment query over the marked journal rows,
// without a window.
enum class PaymentBatchOp { Print, Reconcile, UndoReconcile };

// What the rows of one payment query are: the log module of its batches,
// the print kind and the voucher template of a row.
struct PaymentBatchSpec
{
    QString module;        // "采购付款查询"
    int printKind = 0;     // RegisterPrint kind
    QString templateName;  // "采购付款单"
};

struct PaymentBatchResult
{
    bool ok = false;
    QString message;              // which row failed and why; empty when ok
    QList<RenderedReport> pages;  // print: the rendered payments, to print after the commit
};

// Runs the operation on every row in one transaction, each row and the
// batch's end logged under the spec's module; any failing row rolls the
// whole batch back and is named.  Print registers each row's print (the
// spec's kind) and renders its voucher.  A row that no longer exists fails
// the batch; `listedNumbers` (key → voucher number as the list showed it)
// names such a row.
PaymentBatchResult RunPaymentBatch(QSqlDatabase db, const PaymentBatchSpec& spec, PaymentBatchOp op,
                                   const QList<int>& recnums, const QString& operatorId,
                                   const QHash<int, QString>& listedNumbers = {});
