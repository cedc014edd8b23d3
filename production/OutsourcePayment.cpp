#include "production/OutsourcePayment.h"

#include "core/DataModule.h"
#include "core/FollowOn.h"
#include "core/MoneyVoucher.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "production/ProductionOrderRecord.h"

#include <QSqlQuery>

MoneyVoucherMember OutsourcePaymentMember()
{
    MoneyVoucherMember m;
    m.printKind = 28;
    m.templateName = QStringLiteral("委托付款单");
    m.settle = OutsourcingPaymentSettlement();
    m.documentNumber = QStringLiteral("select InOutNo from MadeInfoMaster where ScRecNum = :doc");
    return m;
}

MoneyVouchers::MoneyVoucherSettle OutsourcingPaymentSettlement()
{
    return [](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow& row, MoneyVoucherResult& result) {
        if (in.sourceId <= 0)
            return true;  // a free payment settles nothing
        const QDateTime next = MoneyVoucherDate(in.nextDateText);
        // one statement: the row is locked by it, and its right-hand sides
        // read the paid amount before this payment, compared as numeric
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("update MadeInfoMaster set SYDate = case when coalesce(DJMoneys, 0) - coalesce(SYmoneys, 0) "
                           "- cast(:total as numeric) = 0 then localtimestamp end, "
                           "SYmoneys = coalesce(SYmoneys, 0) + cast(:total as numeric), "
                           "NextSkDate = cast(:next as timestamp) where ScRecNum = :order and InOutType = :kind"),
            {{QStringLiteral(":total"), result.amount.toString()},
             {QStringLiteral(":next"), next.isValid() ? NaiveTime(next) : QVariant(QMetaType(QMetaType::QString))},
             {QStringLiteral(":order"), in.sourceId},
             {QStringLiteral(":kind"), int(moOutsourcingOrder)}},
            &result.error);
        if (!q)
            return false;
        if (q->numRowsAffected() == 0) {
            result.status = MoneyVoucherResult::Status::Refused;
            result.message = QStringLiteral("该单据已不存在！");
            return false;
        }
        // the order's log row once the payment is committed (dropped with a
        // rollback): a failing log never fails the payment, and needs no
        // savepoint inside it
        const QString operatorId = DM_data ? DM_data->LoginUserID.trimmed() : QString();
        const int order = in.sourceId;
        const QString note = QStringLiteral("委托付款 金额：") + in.totalText.trimmed();
        Transaction::afterCommit(db, QStringLiteral("outsourcing payment log %1").arg(row.recnum),
                                 [db, order, note, operatorId] { AddProductionLog(db, order, note, operatorId); });
        return true;
    };
}
