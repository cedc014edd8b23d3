#pragma once

#include "core/DocumentStep.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// The batch operations of a journal list over the marked rows, without a
// window.
enum class PaymentBatchOp { Print, Reconcile, UndoReconcile };

// A row's print kind (RegisterPrint) and voucher template.
struct PaymentPrint
{
    int printKind = 0;
    QString templateName;
};

// What the rows of one journal list are: the log module of its batches,
// the print kind and the voucher template of a row; a list of receipts and
// payments prints a payment (SyInout 1) with its own kind and template, and
// a list of several journal kinds may print each kind its own way.
struct PaymentBatchSpec
{
    QString module;            // "采购付款查询"
    int printKind = 0;         // RegisterPrint kind
    QString templateName;      // "采购付款单"
    int paymentPrintKind = 0;  // 0: printKind
    QString paymentTemplate;   // empty: templateName
    QHash<int, PaymentPrint> kindPrints;  // SyType → its own print, before the direction's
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
// spec's kind for its direction) and renders its voucher.  A row that no longer exists fails
// the batch; `listedNumbers` (key → voucher number as the list showed it)
// names such a row.
PaymentBatchResult RunPaymentBatch(QSqlDatabase db, const PaymentBatchSpec& spec, PaymentBatchOp op,
                                   const QList<int>& recnums, const QString& operatorId,
                                   const QHash<int, QString>& listedNumbers = {});

// The loop every batch of marked rows runs on: one transaction over the
// keys in order; `step` acts on one row (locking it first) and writes the
// row's own log rows; after each row, skipped ones included, the batch's
// label is logged under its module, and once more at the end.  A step that
// returns false (with `reason`, or the statement's error) rolls the whole
// batch back; the failed row is named by `numberSql` (its number by ":key"),
// else by `listedNumbers`, else by its key.  `restart` runs before each
// attempt (a retried transaction starts afresh).
struct RowBatch
{
    QString module;
    QString label;
    QString numberSql;
    std::function<bool(int key, QSqlError& error, QString& reason)> step;
    std::function<void()> restart;
};
PaymentBatchResult RunRowBatch(QSqlDatabase db, const RowBatch& batch, const QList<int>& keys,
                               const QString& operatorId, const QHash<int, QString>& listedNumbers = {});
