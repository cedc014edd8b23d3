/*
 * Supplies what the shared voucher and pending-list code needs to pay outsourcing orders: a
 * description of the voucher, the settlement that books a payment on the order, and the query for
 * orders with an open balance. The settlement and the query rest on the same columns: a payment
 * raises `SYmoneys` and sets or clears `SYDate`, and the query lists orders where `SYDate` is null
 * and the amounts differ.
 */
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
    // The columns are in the order of `OutsourcingOrderSelect` for none but the number, so this
    // list must be changed on its own. A missing supplier or department reads as 0, and
    // `null::text` fills a place this kind of order has no value for.
    m.documentLock = QStringLiteral("select InOutNo, coalesce(ClientID, 0), null::text, UserName, coalesce(DepartID, 0) "
                                    "from MadeInfoMaster where ScRecNum = :doc for update");
    return m;
}

MoneyVouchers::MoneyVoucherSettle OutsourcingPaymentSettlement()
{
    // The function captures nothing; the connection, input and result come with each call, so one
    // settlement can serve many payments.
    return [](QSqlDatabase db, const MoneyVoucherInput& in, const JournalRow&, MoneyVoucherResult& result) {
        if (in.sourceId <= 0)
            return true;  // a free payment settles nothing
        const QDateTime next = MoneyVoucherDate(in.nextDateText);
        // one statement: the row is locked by it, and its right-hand sides
        // read the paid amount before this payment, compared as numeric.
        // The order's log entry is written by the same statement, committed
        // with the payment; it never fails the payment (its call catches a
        // failure to write).  A second statement, or a second commit, would
        // cost the payment a round trip or a wait for the disk.
        const QString note = QStringLiteral("委托付款 金额：") + in.totalText.trimmed();
        // Without a data module the entry is logged with an empty user.
        QVariantMap values = ProductionLogValues(note, DM_data ? DM_data->LoginUserID : QString());
        values.insert(QStringLiteral(":total"), result.amount.toString());
        // A blank or unreadable next date is bound as a null text, which the cast in the statement
        // turns into a null timestamp, clearing `NextSkDate`.
        values.insert(QStringLiteral(":next"),
                      next.isValid() ? NaiveTime(next) : QVariant(QMetaType(QMetaType::QString)));
        values.insert(QStringLiteral(":order"), in.sourceId);
        values.insert(QStringLiteral(":kind"), int(moOutsourcingOrder));
        // With an amount of 1000 and 600 paid, a payment of 400 leaves 0 and sets `SYDate`; one of
        // 500 leaves -100, so `SYDate` stays null and `SYmoneys` becomes 1100. The log call
        // selects from the updated row, so no update means no log entry.
        QSqlQuery* q = RunCached(
            db,
            QStringLiteral("with paid as (update MadeInfoMaster set SYDate = case when coalesce(DJMoneys, 0) "
                           "- coalesce(SYmoneys, 0) - cast(:total as numeric) = 0 then localtimestamp end, "
                           "SYmoneys = coalesce(SYmoneys, 0) + cast(:total as numeric), "
                           "NextSkDate = cast(:next as timestamp) where ScRecNum = :order and InOutType = :kind "
                           "returning ScRecNum) select ")
                + ProductionLogCall(QStringLiteral("ScRecNum")) + QStringLiteral(" from paid"),
            values, &result.error);
        if (!q)
            return false;
        // No row means the order is gone or is of another kind. This is a refusal with its own
        // message, not a database error, and false keeps the payment from being settled.
        if (!q->next()) {
            result.status = MoneyVoucherResult::Status::Refused;
            result.message = QStringLiteral("该单据已不存在！");
            return false;
        }
        // The log's outcome is handed on here but does not affect the return value.
        ProductionLogWritten(q->value(0), in.sourceId, note);
        return true;
    };
}

PendingListQuery OutsourcingBalanceQuery()
{
    PendingListQuery q;
    // The product is an inner join, so an order without one is left out; the left joins keep
    // orders lacking a store, person, supplier or department. An order overpaid by 100 shows
    // `WKmoneys` as -100. The text ends inside its WHERE clause, which lets conditions starting
    // with "and" follow.
    q.baseText = QStringLiteral(
        "SELECT a.ScRecNum, a.InOutDate, a.InOutNo, a.MadeNumber, a.SuccNumber, a.MadePrice, a.DJMoneys,\n"
        "a.SYmoneys, a.UserName, a.UserTele, a.UserAddress, a.BeginDate, a.EndDate, a.SuccEndDate, a.Notes,\n"
        "a.CheckDate, a.InOutFlags, a.NextSkDate, coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) as WKmoneys,\n"
        "c.SelfCode, c.GoodsCode, c.ChucangCode, c.GoodsName, c.Model, c.Style,\n"
        "st.TypeName as StoreName, pz.C_name as ZDManName, ps.C_name as SellManName, pm.C_name as MassManName,\n"
        "pc.C_name as CheckManName, cl.ClientName, dp.DepartName\n"
        "FROM MadeInfoMaster a JOIN GoodsInfoList c ON c.GoodsCode = a.MadeGoodscode\n"
        "LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
        "LEFT JOIN DepartPeson pz ON pz.C_code = a.InputMan\n"
        "LEFT JOIN DepartPeson ps ON ps.C_code = a.SellMan\n"
        "LEFT JOIN DepartPeson pm ON pm.C_code = a.MassMan\n"
        "LEFT JOIN DepartPeson pc ON pc.C_code = a.CheckMan\n"
        "LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
        "LEFT JOIN Department dp ON dp.DepartID = a.DepartID\n"
        "WHERE a.SYDate is null and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0");
    q.kindCondition = QStringLiteral(" and a.InOutType = 1 ");
    q.partnerScope = PartnerKinds::Suppliers;
    q.goodsScope = true;
    q.ownColumn = QStringLiteral("a.InputMan");
    // The key settles the order of rows that share a date, so the list comes out the same way each
    // time.
    q.orderBy = QStringLiteral(" ORDER BY a.InOutDate DESC, a.ScRecNum DESC ");
    return q;
}
