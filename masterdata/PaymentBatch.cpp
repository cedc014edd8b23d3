#include "masterdata/PaymentBatch.h"

#include "core/Common.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "masterdata/MoneyVoucherService.h"
#include "masterdata/Journal.h"
#include "masterdata/PrintRegistration.h"

#include <QSqlQuery>

PaymentBatchResult RunPaymentBatch(QSqlDatabase db, const PaymentBatchSpec& spec, PaymentBatchOp op,
                                   const QList<int>& recnums, const QString& operatorId,
                                   const QHash<int, QString>& listedNumbers)
{
    const QString& module = spec.module;
    const QString remark = op == PaymentBatchOp::Print       ? QStringLiteral("批量打印")
                           : op == PaymentBatchOp::Reconcile ? QStringLiteral("批量过账")
                                                             : QStringLiteral("批量反过账");
    PaymentBatchResult result;
    int failed = 0;
    QString reason;
    QSqlError error;
    const bool ok = RunInTransaction(db, [&](QSqlError& stepError) {
        result.pages.clear();
        for (int recnum : recnums) {
            failed = recnum;
            bool done = false;
            try {
                // the row is held until the commit; one deleted since it was
                // listed fails the batch (every operation would act on nothing)
                QSqlQuery* held = RunCached(db, QStringLiteral("select SyInout from FinSyInfo where SyRecnum = :key "
                                                               "for update"),
                                            {{QStringLiteral(":key"), recnum}}, &stepError);
                if (!held)
                    return false;
                const bool exists = held->next();
                const bool payment = exists && held->value(0).toInt() == 1 && !held->value(0).isNull();
                held->finish();
                if (!exists) {
                    reason = QStringLiteral("该记录已不存在");
                    return false;
                }
                if (op == PaymentBatchOp::Print) {
                    const bool own = payment && spec.paymentPrintKind != 0;
                    RegisterPrint(QString::number(recnum), own ? spec.paymentPrintKind : spec.printKind);
                    result.pages << MoneyVouchers::render(
                        db, recnum, payment && !spec.paymentTemplate.isEmpty() ? spec.paymentTemplate : spec.templateName);
                    done = true;
                } else if (op == PaymentBatchOp::Reconcile) {
                    done = Journal::reconcile(db, recnum, operatorId, &stepError);
                } else {
                    done = Journal::undoReconcile(db, recnum, &stepError);
                }
            } catch (const std::exception& e) {
                reason = QString::fromUtf8(e.what());
            }
            if (!done)
                return false;
            write_sys_log(db, operatorId, module, remark);
        }
        failed = 0;
        write_sys_log(db, operatorId, module, remark);
        return true;
    }, &error);
    result.ok = ok;
    if (!ok) {
        result.pages.clear();
        if (reason.isEmpty())
            reason = error.text();
        QString number = listedNumbers.value(failed, QString::number(failed));
        if (QSqlQuery* q = RunCached(db, QStringLiteral("select trim(DanJucode) from FinSyInfo where SyRecnum = :key"),
                                     {{QStringLiteral(":key"), failed}});
            q && q->next() && !q->value(0).toString().isEmpty()) {
            number = q->value(0).toString();
            q->finish();
        }
        result.message = QStringLiteral("记录 %1 处理失败，本批全部未处理：%2").arg(number, reason);
    }
    return result;
}
