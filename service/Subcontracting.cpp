/*
 * Records the subcontracting of a service order and the payments to the outside firm. A payment
 * entered on its own runs through the settle step of SubcontractPaymentMember(), which raises
 * WtFkMoneys and settles. A payment gathered by the order form is written inside SaveSubcontract()
 * with the fixed-amount member, which leaves WtFkMoneys alone, and its sum then goes to
 * P_RepFixRepInfoFenbao; so either way it is added once. SubcontractVersion() is read when the
 * form opens and compared at the save.
 */
#include "service/Subcontracting.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "masterdata/DocumentPartner.h"
#include "service/ServiceMoney.h"

#include <QSqlQuery>

namespace {

// Only these six columns count, so a change to another one, WtNextDate for instance, does not
// refuse the save. Reader and save must share this expression, or an untouched order would look
// changed.
QString versionSql()
{
    return ColumnsVersionSql({QStringLiteral("WtDate"), QStringLiteral("WtMan"), QStringLiteral("WtNote"),
                              QStringLiteral("WtDanwei"), QStringLiteral("WtMoneys"), QStringLiteral("WtFkMoneys")});
}

QVariant nullableTime(const QString& text)
{
    // Text without a valid date becomes a null of text type, which the cast in the SQL accepts;
    // WtNextDate is then cleared and the update does not fail.
    const QDateTime t = MoneyVoucherDate(text);
    return t.isValid() ? NaiveTime(t) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

MoneyVoucherMember SubcontractPaymentMember(bool fixedAmount)
{
    MoneyVoucherMember m;
    m.printKind = 32;
    m.templateName = QStringLiteral("分包付款单");
    m.documentLock = SubcontractOrderLock;
    // The flag is captured by value because the function runs after this call has returned.
    m.settle = [fixedAmount](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow&,
                             MoneyVoucherResult& result) {
        if (in.sourceId <= 0)
            return true;  // a payment for no order settles nothing
        // The order is locked before anything is changed, so two payments made at once add up one
        // after the other. On a refusal the reason is already in `result`.
        if (!LockServiceMoney(db, ServiceSubcontractColumns(), in, result))
            return false;
        // Without a data module the operator is left empty and the payment still goes on.
        const QString operatorId = DM_data ? DM_data->LoginUserID.trimmed() : QString();
        // With 300 paid before and 200 now, a payment on its own brings WtFkMoneys to 500. With a
        // fixed amount it stays at 300 here, and the order's save passes on the 200. The next date
        // is written in both cases.
        QSqlQuery* q = RunCached(
            db,
            fixedAmount ? QStringLiteral("update FixRepInfo set WtNextDate = cast(:next as timestamp) "
                                         "where FixNum = :order")
                        : QStringLiteral("update FixRepInfo set WtNextDate = cast(:next as timestamp), "
                                         "WtFkMoneys = coalesce(WtFkMoneys, 0) + cast(:total as numeric) "
                                         "where FixNum = :order"),
            {{QStringLiteral(":next"), nullableTime(in.nextDateText)},
             {QStringLiteral(":total"), result.amount.toString()},
             {QStringLiteral(":order"), in.sourceId}},
            &result.error);
        if (!q)
            return false;
        // Settling reads the paid sum, so it has to follow the update. With a fixed amount that
        // sum is not yet raised, and the step is left to the order's save.
        if (!fixedAmount
            && !RunCached(db, QStringLiteral("select subcontract_settle(:order, :man)"),
                          {{QStringLiteral(":order"), in.sourceId}, {QStringLiteral(":man"), operatorId}},
                          &result.error))
            return false;
        // The change log is a side record whose failure must not undo the payment, so the result
        // is not looked at. It notes the total as typed, not the parsed amount.
        ExecNonFatal(db,
                     QStringLiteral("insert into FixRepInfo_Change (FixNum, ZDman, ZDdate, Notes, PcName, SFlag) "
                                    "values (:order, :man, localtimestamp, :note, :pc, 0)"),
                     {{QStringLiteral(":order"), in.sourceId},
                      {QStringLiteral(":man"), operatorId},
                      {QStringLiteral(":note"), QStringLiteral("分包付款 金额：") + in.totalText.trimmed()},
                      {QStringLiteral(":pc"), GetTerminalName()}},
                     QStringLiteral("SubcontractPayment"), QStringLiteral("分包付款"));
        return true;
    };
    return m;
}

QString SubcontractVersion(QSqlDatabase db, int fixNum)
{
    QSqlQuery* q = RunCached(db, QStringLiteral("select %1 from FixRepInfo where FixNum = :key").arg(versionSql()),
                             {{QStringLiteral(":key"), fixNum}});
    // A failed read and a missing order look alike to the caller: both give an empty text.
    if (!q || !q->next())
        return {};
    const QString version = q->value(0).toString();
    // The statement is cached and used again, so its result is closed once the value has been
    // copied out.
    q->finish();
    return version;
}

StepOutcome SaveSubcontract(QSqlDatabase db, const QString& operatorId, const QString& terminal,
                            const SubcontractOrder& order, const std::optional<MoneyVoucherInput>& payment,
                            MoneyVoucherResult* paymentResult)
{
    const QString failed = QStringLiteral("保存出错, 请检查原因！");
    // Returning false ends the step and rolls it back. A refusal is put in `o` with its own
    // message; a database failure is left in `error` and reported under `failed`.
    return RunStep(db, failed, [&](StepOutcome& o, QSqlError& error) {
        LockedVersion row;
        if (!LockRowVersion(db, QStringLiteral("FixRepInfo"), QStringLiteral("FixNum = :key"),
                            {{QStringLiteral(":key"), order.fixNum}}, row, error, versionSql()))
            return false;
        if (!row.found) {
            o = StepOutcome::refused(ServiceOrderGone);
            return false;
        }
        // Compared while the row is locked, so no other save can come between this check and the
        // writes below.
        if (row.changedSince(order.version)) {
            o = RecordChangedRefusal();
            return false;
        }
        // The firm has to be read before the procedure overwrites it, as the move of the payments
        // below needs the old name. The code comes from the row as well, not from the form.
        QSqlQuery* stored = RunCached(db,
                                      QStringLiteral("select coalesce(trim(WtDanwei), ''), coalesce(trim(FixCode), '') "
                                                     "from FixRepInfo where FixNum = :key"),
                                      {{QStringLiteral(":key"), order.fixNum}}, &error);
        if (!stored || !stored->next())
            return false;
        const QString firmBefore = stored->value(0).toString();
        const QString fixCode = stored->value(1).toString();
        stored->finish();
        if (payment) {
            const MoneyVoucherResult paid = MoneyVouchers::write(db, *payment, SubcontractPaymentMember(true));
            // Handed over even when the payment is refused or a later step fails and rolls it
            // back, so the caller may use it only when the returned outcome is a success.
            if (paymentResult)
                *paymentResult = paid;
            if (!paid.saved()) {
                // Only a refusal carries a message for the user; any other failure is passed on as
                // the database error.
                if (paid.status == MoneyVoucherResult::Status::Refused)
                    o = StepOutcome::refused(paid.message);
                error = paid.error;
                return false;
            }
        }
        // A missing amount is stored as NULL, which differs from an agreed amount of 0.
        const QVariant noAmount(QMetaType(QMetaType::QString));
        // Without a payment "0" is passed, even if paidNow holds a value, so the paid sum cannot
        // grow without a journal row.
        if (!RunCached(db,
                       QStringLiteral("select P_RepFixRepInfoFenbao(:key, :code, cast(:date as timestamp), :man, "
                                      ":note, cast(:amount as numeric), cast(:paid as numeric), :danwei, :op, :pc)"),
                       {{QStringLiteral(":key"), order.fixNum},
                        {QStringLiteral(":code"), order.fixCode},
                        {QStringLiteral(":date"), NaiveTime(order.date)},
                        {QStringLiteral(":man"), order.man},
                        {QStringLiteral(":note"), order.note},
                        {QStringLiteral(":amount"), order.amount ? QVariant(order.amount->toString()) : noAmount},
                        {QStringLiteral(":paid"), payment ? order.paidNow.toString() : QStringLiteral("0")},
                        {QStringLiteral(":danwei"), order.subcontractor},
                        {QStringLiteral(":op"), operatorId},
                        {QStringLiteral(":pc"), terminal}},
                       &error))
            return false;
        // the payments follow the firm they were paid to, as the order's
        // lists and reports name it
        const QString firm = order.subcontractor.trimmed();
        // Both names are trimmed, so added blanks alone move nothing. An emptied firm passes the
        // id 0, whatever partner id the form still holds.
        if (firm != firmBefore
            && !DocumentPartner::move(db, {{stSubcontractPayment, order.fixNum, fixCode}, {}},
                                      firm.isEmpty() ? 0 : order.subcontractorId, &error, firm))
            return false;
        o.key = order.fixNum;
        return true;
    });
}
