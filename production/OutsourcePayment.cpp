#include "production/OutsourcePayment.h"

#include "core/DataModule.h"
#include "core/FollowOn.h"
#include "core/MoneyVoucher.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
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
    return [](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow&, MoneyVoucherResult& result) {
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
        // the order's log row, committed with the payment; a failing log
        // never fails the payment.  Written inside it rather than after its
        // commit: a second commit waits for the disk a second time.
        AddProductionLog(db, in.sourceId, QStringLiteral("委托付款 金额：") + in.totalText.trimmed(),
                         DM_data ? DM_data->LoginUserID.trimmed() : QString());
        return true;
    };
}
