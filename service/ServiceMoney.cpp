/*
 * Settles money vouchers against service orders and builds the SQL conditions for open, due and
 * paid ones. Customer receipts and subcontract payments share the code; a ServiceMoneyColumns
 * value supplies the column names that are put into the SQL. ServiceMoneySettlement() returns a
 * function for the voucher's transaction: it locks the order through LockServiceMoney(), which
 * refuses a stale sum, and only then updates it. ServiceReceiptMember() packs that function for
 * receipts.
 */
#include "service/ServiceMoney.h"

#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/ServiceOrderStates.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/Journal.h"

#include <QSqlQuery>

const ServiceMoneyColumns& ServiceReceiptColumns()
{
    static const ServiceMoneyColumns columns{QStringLiteral("DJMoneys"), QStringLiteral("SKMoneys"),
                                             QStringLiteral("QKMoney"),  QStringLiteral("SYDate"),
                                             QStringLiteral("SYMan"),    QStringLiteral("NextSkDate"),
                                             QStringLiteral("服务单%1的已收金额已被他人更改，现应收余款：%2，请重新确认收款金额！")};
    return columns;
}

const ServiceMoneyColumns& ServiceSubcontractColumns()
{
    static const ServiceMoneyColumns columns{QStringLiteral("WtMoneys"), QStringLiteral("WtFkMoneys"),
                                             QStringLiteral("WtQKMoney"), QStringLiteral("WtSYDate"),
                                             QStringLiteral("WtSYMan"),   QStringLiteral("WtNextDate"),
                                             QStringLiteral("服务单%1的分包已付金额已被他人更改，现应付余款：%2，请重新确认付款金额！")};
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

QString ServiceOrderPaid(const QString& alias)
{
    // The journal is searched as well because the sums alone can return to 0: a receipt of 100 and
    // its reversal leave SKMoneys at 0, yet their rows still name the order.
    return QStringLiteral("(coalesce(%1.SKMoneys, 0) <> 0 or coalesce(%1.WtFkMoneys, 0) <> 0 "
                          "or exists (select 1 from FinSyInfo j where j.FixNum = %1.FixNum and j.SyType in (%2, %3)))")
        .arg(alias)
        .arg(int(stServiceReceipt))
        .arg(int(stSubcontractPayment));
}

QString ServiceOrderPaidRefusal(const QString& what, const QString& operation)
{
    return what + QStringLiteral("已有付款记录,不能") + operation + QStringLiteral("!");
}

bool LockServiceMoney(QSqlDatabase db, const ServiceMoneyColumns& c, const MoneyVoucherInput& in,
                      MoneyVoucherResult& result)
{
    // "for update" holds the order's row until the transaction ends, so the sums compared here are
    // still true when the settlement writes. %1 is the settled column, %2 the charged one.
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select FixCode, coalesce(%1, 0)::text, "
                                            "(coalesce(%2, 0) - coalesce(%1, 0))::text from FixRepInfo "
                                            "where FixNum = :order for update")
                                 .arg(c.received, c.charged),
                             {{QStringLiteral(":order"), in.sourceId}}, &result.error);
    if (!q)
        return false;
    if (!q->next()) {
        result.status = MoneyVoucherResult::Status::Refused;
        result.message = ServiceOrderGone;
        return false;
    }
    const QString number = q->value(0).toString().trimmed();
    const QString settled = q->value(1).toString();
    const QString left = q->value(2).toString();
    q->finish();
    // Compared as amounts, not as text, so "100" and "100.0000" agree. Without a sum from the
    // dialog there is nothing to compare.
    if (in.readSettledText.trimmed().isEmpty()
        || MoneyAmount(in.readSettledText) == Decimal4::parse(settled))
        return true;
    result.status = MoneyVoucherResult::Status::Refused;
    result.message = c.changedSince.arg(number, MoneyBoxText(Decimal4::parse(left).value_or(Decimal4())));
    // The current figures go back with the refusal, so the caller need not read the order again.
    result.settledNow = settled;
    result.outstandingNow = left;
    return false;
}

MoneyVouchers::MoneyVoucherSettle ServiceMoneySettlement(const ServiceMoneyColumns& c)
{
    // With 500 charged, 200 settled and a voucher of 300 this gives 0, and the update sets date
    // and person. With a voucher of 250 it gives 50, and the case without an else writes NULL to
    // both, clearing an earlier mark.
    const QString left = QStringLiteral("coalesce(%1, 0) - coalesce(%2, 0) - cast(:total as numeric)")
                             .arg(c.charged, c.received);
    const QString sql = QStringLiteral("update FixRepInfo set %1 = coalesce(%1, 0) + cast(:total as numeric), "
                                       "%2 = %3, %4 = case when %3 = 0 then localtimestamp end, "
                                       "%5 = case when %3 = 0 then cast(:man as varchar) end, "
                                       "%6 = cast(:next as timestamp) where FixNum = :order")
                            .arg(c.received, c.outstanding, left, c.settledDate, c.settledMan, c.nextDate);
    // Captured by value, because the function is called after this one has returned.
    return [sql, c](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow&, MoneyVoucherResult& result) {
        if (in.sourceId <= 0)
            return true;  // a free voucher settles no order
        if (!LockServiceMoney(db, c, in, result))
            return false;
        const QDateTime next = MoneyVoucherDate(in.nextDateText);
        QSqlQuery* q = RunCached(
            db, sql,
            {{QStringLiteral(":total"), result.amount.toString()},
             {QStringLiteral(":man"), DM_data ? DM_data->LoginUserID.trimmed() : QString()},
             {QStringLiteral(":next"), next.isValid() ? NaiveTime(next) : QVariant(QMetaType(QMetaType::QString))},
             {QStringLiteral(":order"), in.sourceId}},
            &result.error);
        // The affected rows need no check: the lock has shown that the order exists and keeps it
        // from being deleted.
        return q != nullptr;
    };
}

MoneyVoucherMember ServiceReceiptMember()
{
    MoneyVoucherMember m;
    m.printKind = 31;
    m.templateName = QStringLiteral("服务收款单");
    m.settle = ServiceMoneySettlement(ServiceReceiptColumns());
    m.documentLock = ServiceReceiptOrderLock;
    return m;
}
