/*
 * Runs one operation over a list of row keys so that the rows succeed or fail together.
 * RunRowBatch owns the transaction, the log rows and the failure message; RunPaymentBatch fills in
 * the RowBatch it runs, with a step that locks a `FinSyInfo` row and then prints, reconciles or
 * undoes it. Rendered vouchers gather in a list that `restart` empties, and they reach the caller
 * only once the whole batch has succeeded.
 */
#include "masterdata/PaymentBatch.h"

#include "core/Common.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/MoneyVoucherService.h"
#include "masterdata/Journal.h"
#include "masterdata/PrintRegistration.h"

#include <QSqlQuery>

PaymentBatchResult RunRowBatch(QSqlDatabase db, const RowBatch& batch, const QList<int>& keys,
                               const QString& operatorId, const QHash<int, QString>& listedNumbers)
{
    PaymentBatchResult result;
    int failed = 0;
    QString reason;
    QSqlError error;
    // The lambda may run more than once, so `reason` and whatever `restart` resets are cleared at
    // the start of each attempt; otherwise a retry would add to the leftovers of the one before.
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        if (batch.restart)
            batch.restart();
        reason.clear();
        for (int key : keys) {
            failed = key;
            bool done = false;
            // An exception's text becomes the reason and `done` stays false, so it takes the same
            // rollback path as a step that refuses.
            try {
                done = batch.step(key, stepError, reason);
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            }
            if (!done)
                return false;
            write_sys_log(db, operatorId, batch.module, batch.label);
        }
        // Past the loop no row is to blame, so a later failure must not name the last key.
        failed = 0;
        write_sys_log(db, operatorId, batch.module, batch.label);
        return true;
    }, &error);
    result.ok = ok;
    if (!ok) {
        if (batch.restart)
            batch.restart();
        if (reason.isEmpty())
            reason = error.text();
        // Starts from the listed number, or the key without one; a non-blank number read by
        // `numberSql` then replaces it. Key 17, listed as "FK3" and deleted since, finds no row
        // and is reported as FK3.
        QString number = listedNumbers.value(failed, QString::number(failed));
        if (!batch.numberSql.isEmpty()) {
            if (QSqlQuery* q = RunCached(db, batch.numberSql, {{QStringLiteral(":key"), failed}});
                q && q->next() && !q->value(0).toString().isEmpty()) {
                number = q->value(0).toString();
                q->finish();
            }
        }
        result.message = QStringLiteral("记录 %1 处理失败，本批全部未处理：%2").arg(number, reason);
    }
    return result;
}

PaymentBatchResult RunPaymentBatch(QSqlDatabase db, const PaymentBatchSpec& spec, PaymentBatchOp op,
                                   const QList<int>& recnums, const QString& operatorId,
                                   const QHash<int, QString>& listedNumbers)
{
    QList<RenderedReport> pages;
    RowBatch batch;
    batch.module = spec.module;
    batch.label = op == PaymentBatchOp::Print       ? QStringLiteral("批量打印")
                  : op == PaymentBatchOp::Reconcile ? QStringLiteral("批量过账")
                                                    : QStringLiteral("批量反过账");
    batch.numberSql = QStringLiteral("select trim(DanJucode) from FinSyInfo where SyRecnum = :key");
    batch.restart = [&pages] { pages.clear(); };
    batch.step = [&](int recnum, QSqlError& stepError, QString& reason) {
        // the row is held until the commit; one deleted since it was
        // listed fails the batch (every operation would act on nothing)
        QSqlQuery* held = RunCached(db, QStringLiteral("select SyInout, SyType from FinSyInfo where SyRecnum = :key "
                                                       "for update"),
                                    {{QStringLiteral(":key"), recnum}}, &stepError);
        if (!held)
            return false;
        const bool exists = held->next();
        const bool payment = exists && held->value(0).toInt() == 1 && !held->value(0).isNull();
        const int kind = exists ? held->value(1).toInt() : 0;
        held->finish();
        if (!exists) {
            reason = QStringLiteral("该记录已不存在");
            return false;
        }
        if (op == PaymentBatchOp::Print) {
            PaymentPrint print{spec.printKind, spec.templateName};
            // An entry for the row's SyType replaces kind and template together. Otherwise a
            // payment overrides just the parts that are set: with printKind 5, paymentPrintKind 0
            // and a paymentTemplate, it keeps kind 5 but uses its own template.
            if (spec.kindPrints.contains(kind)) {
                print = spec.kindPrints.value(kind);
            } else if (payment) {
                if (spec.paymentPrintKind != 0)
                    print.printKind = spec.paymentPrintKind;
                if (!spec.paymentTemplate.isEmpty())
                    print.templateName = spec.paymentTemplate;
            }
            RegisterPrint(QString::number(recnum), print.printKind);
            pages << MoneyVouchers::render(db, recnum, print.templateName);
            return true;
        }
        if (op == PaymentBatchOp::Reconcile)
            return Journal::reconcile(db, recnum, operatorId, &stepError);
        return Journal::undoReconcile(db, recnum, &stepError);
    };
    PaymentBatchResult result = RunRowBatch(db, batch, recnums, operatorId, listedNumbers);
    if (result.ok)
        result.pages = pages;
    return result;
}
