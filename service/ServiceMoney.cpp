#include "service/ServiceMoney.h"

#include "core/DataModule.h"
#include "core/ServiceOrderStates.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"

#include <QSqlQuery>

const ServiceMoneyColumns& ServiceReceiptColumns()
{
    static const ServiceMoneyColumns columns{QStringLiteral("DJMoneys"), QStringLiteral("SKMoneys"),
                                             QStringLiteral("QKMoney"),  QStringLiteral("SYDate"),
                                             QStringLiteral("SYMan"),    QStringLiteral("NextSkDate")};
    return columns;
}

const ServiceMoneyColumns& ServiceSubcontractColumns()
{
    static const ServiceMoneyColumns columns{QStringLiteral("WtMoneys"), QStringLiteral("WtFkMoneys"),
                                             QStringLiteral("WtQKMoney"), QStringLiteral("WtSYDate"),
                                             QStringLiteral("WtSYMan"),   QStringLiteral("WtNextDate")};
    return columns;
}

QString ServiceMoneyOwed(const ServiceMoneyColumns& c)
{
    return ServiceOwedCondition(QStringLiteral("a.") + c.charged, QStringLiteral("a.") + c.received);
}

QString ServiceMoneyDue(const ServiceMoneyColumns& c)
{
    return ServiceMoneyDueCondition(QStringLiteral("a.") + c.nextDate, QStringLiteral("a.") + c.charged,
                                    QStringLiteral("a.") + c.received);
}

MoneyVouchers::MoneyVoucherSettle ServiceMoneySettlement(const ServiceMoneyColumns& c)
{
    const QString left = QStringLiteral("coalesce(%1, 0) - coalesce(%2, 0) - cast(:total as numeric)")
                             .arg(c.charged, c.received);
    const QString sql = QStringLiteral("update FixRepInfo set %1 = coalesce(%1, 0) + cast(:total as numeric), "
                                       "%2 = %3, %4 = case when %3 = 0 then localtimestamp end, "
                                       "%5 = case when %3 = 0 then cast(:man as varchar) end, "
                                       "%6 = cast(:next as timestamp) where FixNum = :order")
                            .arg(c.received, c.outstanding, left, c.settledDate, c.settledMan, c.nextDate);
    return [sql](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow&, MoneyVoucherResult& result) {
        if (in.sourceId <= 0)
            return true;  // a free voucher settles no order
        const QDateTime next = MoneyVoucherDate(in.nextDateText);
        QSqlQuery* q = RunCached(
            db, sql,
            {{QStringLiteral(":total"), result.amount.toString()},
             {QStringLiteral(":man"), DM_data ? DM_data->LoginUserID.trimmed() : QString()},
             {QStringLiteral(":next"), next.isValid() ? NaiveTime(next) : QVariant(QMetaType(QMetaType::QString))},
             {QStringLiteral(":order"), in.sourceId}},
            &result.error);
        if (!q)
            return false;
        if (q->numRowsAffected() == 0) {
            result.status = MoneyVoucherResult::Status::Refused;
            result.message = QStringLiteral("该服务单不存在！");
            return false;
        }
        return true;
    };
}

MoneyVoucherMember ServiceReceiptMember()
{
    MoneyVoucherMember m;
    m.printKind = 31;
    m.templateName = QStringLiteral("服务收款单");
    m.settle = ServiceMoneySettlement(ServiceReceiptColumns());
    m.documentNumber = ServiceOrderNumber;
    return m;
}
