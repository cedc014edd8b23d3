/*
 * Books goods made on an order into stock. Both public steps end in write(), which locks the order
 * row, saves one receipt document and moves the order's counters in a single transaction; the log
 * entries are written once that has succeeded. The object keeps only its connection, operator and
 * department condition, so its calls need no particular order. exceedsOrder() is a separate read
 * without a lock: it informs the caller, and write() does not compare the quantity with the
 * order's total itself.
 */
#include "production/ProductionReceipt.h"

#include "production/ProductionKinds.h"
#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/FollowOn.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "production/ProductionOrderRecord.h"
#include "warehouse/StockDocumentService.h"

#include <QSqlQuery>

namespace {

// Compared with the entry's state and also stored in the document lines. In a plain receipt, a
// state other than this one is booked as semi-finished.
const QString Finished = QStringLiteral("成品");
const QString SemiFinished = QStringLiteral("半成品");

// The quantity may be negative: a conversion takes the semi-finished goods out with such a line.
DocumentLine lineOf(int goods, const QString& state, Decimal4 quantity, Decimal4 price)
{
    DocumentLine l;
    l.goodsCode = goods;
    l.goodsState = state;
    l.amount = quantity;
    l.salePrice = price;
    return l;
}

} // namespace

ProductionReceipt::ProductionReceipt(QSqlDatabase db, QString operatorId, QString departScope)
    : m_db(std::move(db)), m_operator(std::move(operatorId)), m_departScope(std::move(departScope))
{
}

ProductionReceipt ProductionReceipt::ofLogin()
{
    // The alias d must match the one write() gives Department in its subquery, where this
    // condition is inserted.
    return ProductionReceipt(DM_data->db(), DM_data->LoginUserID, DepartScopeCondition(QStringLiteral("d")));
}

bool ProductionReceipt::exceedsOrder(int orderKey, Decimal4 quantity) const
{
    // The sum is done in SQL on exact numerics, with NULL counted as 0. With 100 made and 95
    // received, a quantity of 5 leaves 0 and gives false; 6 leaves -1 and gives true.
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select (coalesce(MadeNumber, 0) - coalesce(SuccNumber, 0) "
                                            "- cast(:qty as numeric) < 0) from MadeInfoMaster where ScRecNum = :key"),
                             {{QStringLiteral(":qty"), quantity.toSql()}, {QStringLiteral(":key"), orderKey}});
    // A failed query or an unknown order also answers false.
    const bool exceeds = q && q->next() && q->value(0).toBool();
    if (q)
        q->finish();
    return exceeds;
}

StepOutcome ProductionReceipt::receive(const ReceiptEntry& entry)
{
    return write(entry, false);
}

StepOutcome ProductionReceipt::convert(const ReceiptEntry& entry)
{
    return write(entry, true);
}

StepOutcome ProductionReceipt::write(const ReceiptEntry& entry, bool conversion)
{
    // These checks come before the transaction, so an incomplete entry is refused without locking
    // the order.
    if (entry.sellMan.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择责任人！"), QStringLiteral("SellMan"));
    if (!entry.quantity.isValid())
        return StepOutcome::refused(QStringLiteral("请输入入库数量！"), QStringLiteral("Number"));
    // A conversion ignores the entry's state, since what it brings in is finished goods by
    // definition.
    const bool finished = conversion || entry.goodsState == Finished;
    StepOutcome out;
    QString orderNumber;
    // the document's save joins the step's transaction: either fails both
    const bool done = RunWholeInTransaction(m_db, [&](QSqlError& error) {
        // Clears the outcome at the start of the body, so a refusal or number from an earlier run
        // could not linger.
        out = {};
        // The lock lasts until the transaction ends, so the semi-finished count read here still
        // holds when the counters are updated below. The department comes from a subquery: outside
        // the operator's scope it is NULL, which becomes departId 0, and the order itself is still
        // found.
        QSqlQuery* q = RunCached(
            m_db,
            QStringLiteral("select a.InOutNo, a.StoreID, a.MadeGoodscode, a.MadePrice::text, a.BanCengNumber::text, "
                           "a.UserName, a.UserTele, a.UserAddress, "
                           "(select d.DepartID from Department d where d.DepartID = a.DepartID %1) "
                           "from MadeInfoMaster a where a.ScRecNum = :key for update")
                .arg(m_departScope),
            {{QStringLiteral(":key"), entry.orderKey}}, &error);
        if (!q)
            return false;
        // Refusals return true, because nothing has been written and there is no database error to
        // report. Returning false is kept for failures that must roll back.
        if (!q->next()) {
            out = StepOutcome::refused(QStringLiteral("该单号不存在或未审核！"));
            return true;
        }
        orderNumber = q->value(0).toString();
        StockDocument doc;
        doc.storeId = q->value(1).toInt();
        const int goods = q->value(2).toInt();
        const Decimal4 price = finished ? StoredDecimal(q->value(3)) : Decimal4();
        const Decimal4 semiFinished = StoredDecimal(q->value(4));
        doc.userName = q->value(5).toString();
        doc.userTele = q->value(6).toString();
        doc.userAddress = q->value(7).toString();
        doc.departId = q->value(8).toInt();
        q->finish();
        // With 10 semi-finished held, converting 10 leaves 0 and passes; converting 11 leaves -1
        // and is refused.
        if (conversion && (semiFinished - entry.quantity).isNegative()) {
            out = StepOutcome::refused(QStringLiteral("已入半成品数量不足，请重新核对！"), QStringLiteral("Number"));
            return true;
        }
        doc.date = entry.date;
        doc.sellMan = entry.sellMan;
        doc.note = entry.note;
        // Of the fields set here, this is the one that ties the document to its order.
        doc.yewuCode = orderNumber;
        // Converting 4 gives a line of -4 semi-finished at price 0 and one of +4 finished at the
        // order's price, so the number of pieces in stock stays the same.
        if (conversion)
            doc.lines << lineOf(goods, SemiFinished, Decimal4() - entry.quantity, Decimal4());
        doc.lines << lineOf(goods, finished ? Finished : SemiFinished, entry.quantity, price);
        StockDocSettings settings;
        settings.operatorId = m_operator;
        const StepOutcome saved = StockDocumentService(m_db, sdProductionReceipt, settings).save(doc);
        // A save can be refused with a message but no database error. The message is then wrapped
        // in a QSqlError, so that the rollback still carries its reason.
        if (!saved.done()) {
            error = saved.error.isValid() ? saved.error : QSqlError(QString(), saved.message, QSqlError::UnknownError);
            return false;
        }
        // A conversion of 4 on an order with 10 finished and 6 semi-finished leaves 14 and 2. The
        // coalesce is needed because NULL plus a quantity stays NULL.
        const QString counters =
            conversion ? QStringLiteral("SuccNumber = coalesce(SuccNumber, 0) + cast(:qty as numeric), "
                                        "BanCengNumber = coalesce(BanCengNumber, 0) - cast(:qty as numeric)")
            : finished ? QStringLiteral("SuccNumber = coalesce(SuccNumber, 0) + cast(:qty as numeric)")
                       : QStringLiteral("BanCengNumber = coalesce(BanCengNumber, 0) + cast(:qty as numeric)");
        if (!RunCached(m_db, QStringLiteral("update MadeInfoMaster set %1 where ScRecNum = :key").arg(counters),
                       {{QStringLiteral(":qty"), entry.quantity.toSql()}, {QStringLiteral(":key"), entry.orderKey}},
                       &error))
            return false;
        // Set only after both the document and the counters have gone through; number and key are
        // the document's, not the order's.
        out.status = StepOutcome::Done;
        out.number = saved.number;
        out.key = saved.key;
        return true;
    }, &out.error);
    if (!done) {
        out.fail(QStringLiteral("生产入库出错！"));
        return out;
    }
    // A refusal ends here, so it leaves no log entry.
    if (!out.done())
        return out;
    const QString quantity = entry.quantity.toShortString();
    // A conversion uses one text for both logs; a receipt puts a different opening before a shared
    // tail.
    if (conversion) {
        const QString text = QStringLiteral("半成品转成品入库 单号：") + out.number + QStringLiteral(" 数量：") + quantity;
        AddProductionLog(m_db, entry.orderKey, text, m_operator, QStringLiteral("生产单"), text);
    } else {
        const QString tail = out.number + QLatin1Char(' ') + entry.goodsState + QStringLiteral("数量：") + quantity;
        AddProductionLog(m_db, entry.orderKey, QStringLiteral("入库 单号：") + tail, m_operator, QStringLiteral("生产单"),
                         QStringLiteral("生产入库单号：") + tail);
    }
    return out;
}
