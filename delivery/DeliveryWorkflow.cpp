/*
 * Turns the delivery columns of a stock document and the result columns of a job into states, once
 * as SQL conditions for queries and once as predicates on values already read. The two forms of a
 * rule have to change together, or a list would show documents that the code then judges
 * differently. The conditions are appended inside an open WHERE and can be chained in any order.
 * Approval is the one step carried out here: it updates each document in its own transaction and
 * repeats the SQL conditions in the update, so that changes made since the list was read are
 * noticed.
 */
#include "delivery/DeliveryWorkflow.h"

#include "core/Common.h"
#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"

#include <QSet>
#include <QSqlQuery>

DeliveryWorkflow::DeliveryWorkflow(QSqlDatabase db, QString operatorId) : m_db(std::move(db)), m_operator(std::move(operatorId))
{
}

int DeliveryWorkflow::approvalMode() { return GetSysParam(35); }
int DeliveryWorkflow::needsChecked() { return GetSysParam(36); }
int DeliveryWorkflow::goodsNameMode() { return GetSysParam(37); }

const DeliveryVariant& DeliveryWorkflow::variant(TDeliveryClass jobClass)
{
    static const DeliveryVariant delivery{dcDelivery, 15, skShippedToCustomer, false, 0, QStringLiteral("送"),
                                          QStringLiteral("送货派工"), QStringLiteral("销售单号：")};
    static const DeliveryVariant pickUp{dcPickUp, 16, skCollected, true, 2, QStringLiteral("拉"),
                                        QStringLiteral("拉货派工"), QStringLiteral("单据号：")};
    // The two variants are built on the first call and live as long as the program, so the
    // reference may be kept. Every class but dcDelivery gets the pick-up variant, dcOtherDelivery
    // included.
    return jobClass == dcDelivery ? delivery : pickUp;
}

QList<int> DeliveryVariant::kinds() const
{
    return StockKinds(roadRole);
}

QString DeliveryVariant::kindCondition(const QString& a) const
{
    return QStringLiteral(" and %1.InOutType in (%2)").arg(a, StockKindList(roadRole));
}

bool DeliveryVariant::stockTested(int inOutType) const
{
    // Both tests must hold: a kind that takes goods out of a store but belongs to the other road
    // is not tested here.
    return StockKindHolds(inOutType, roadRole) && StockKindHolds(inOutType, skDispatchedFromStock | skStoreTransfer);
}

TDeliveryClass DeliveryWorkflow::classOfKind(int inOutType)
{
    return StockKindHolds(inOutType, skShippedToCustomer) ? dcDelivery : dcPickUp;
}

QString DeliveryWorkflow::roadKinds(const QString& a)
{
    return QStringLiteral(" and %1.InOutType in (%2)").arg(a, StockKindList(skShippedToCustomer | skCollected));
}

// ---------------------------------------------------------------- states as SQL

QString DeliveryWorkflow::asksForDelivery(const QString& a)
{
    // PostgreSQL binds & tighter than =, so this reads (YewuFlag & 1) = 1; C++ does the opposite,
    // hence the different form in the predicate below. Flags of 17 contain bit 16 and drop the
    // row, and a null flag drops it too.
    return QStringLiteral(" and %1.YewuFlag & 1 = 1 and %1.InOutFlags & 16 = 0").arg(a);
}

QString DeliveryWorkflow::listedRow(const QString& a)
{
    return QStringLiteral(" and (%1.InOutFlags & 1 = 0 or %1.InOutType not in (%2))").arg(a, StockKindList(skStoreTransfer));
}

QString DeliveryWorkflow::awaitingApproval(int approvalMode, const QString& a)
{
    // Mode 0 gives a condition no row meets, so a caller can append the result without treating
    // that mode apart.
    if (approvalMode == 0)
        return QStringLiteral(" and 1 = 0 ");
    // Unlike the predicate of the same name, this does not test asksForDelivery; a query has to
    // append that condition as well. The same goes for readyForDispatch.
    QString s = QStringLiteral(" and %1.SongHuoCheckDate is null and %1.PrintDate is not null").arg(a);
    if (approvalMode == 2)
        s += QStringLiteral(" and %1.QuxiaoDate is not null ").arg(a);
    return s;
}

QString DeliveryWorkflow::readyForDispatch(int approvalMode, int needsChecked, const QString& a)
{
    QString s = QStringLiteral(" and %1.SongHuoPdDate is null").arg(a);
    if (approvalMode == 1)
        s += QStringLiteral(" and %1.SongHuoCheckDate is not null").arg(a);
    else if (approvalMode == 2)
        s += QStringLiteral(" and (%1.QuxiaoDate is null or %1.SongHuoCheckDate is not null)").arg(a);
    // Only the value 1 adds the condition; with 2 an unchecked document is still listed.
    if (needsChecked == 1)
        s += QStringLiteral(" and %1.CheckDate is not null").arg(a);
    return s;
}

QString DeliveryWorkflow::dispatched(const QString& a)
{
    return QStringLiteral(" and %1.SongHuoPdDate is not null").arg(a);
}

QString DeliveryWorkflow::allJobsFinished(const QString& a)
{
    // A document without a single job meets this too, since there is no row to contradict it.
    return QStringLiteral(" and not exists (select 1 from CarDelivery j where j.InOutNo = %1.InOutNo "
                          "and j.ResultDate is null)").arg(a);
}

QString DeliveryWorkflow::delivered(const QString& a)
{
    return QStringLiteral(" and %1.SongDaoDate is not null").arg(a);
}

QString DeliveryWorkflow::onItsWay(const QString& a)
{
    return QStringLiteral(" and (%1.SongHuoPdDate is not null or %1.SongDaoDate is not null or %1.QueRenDate is not null)")
        .arg(a);
}

QString DeliveryWorkflow::confirmable(const QString& a)
{
    return QStringLiteral(" and %1.InOutType in (%2)").arg(a, StockKindList(skShippedToCustomer, skReturn));
}

QString DeliveryWorkflow::receiptConfirmed(const QString& a)
{
    return QStringLiteral(" and %1.QueRenDate is not null").arg(a);
}

// A job written without DelFlag has the column's default 0: open.
QString DeliveryWorkflow::openJob(const QString& b)
{
    return QStringLiteral(" and %1.ResultDate is null and %1.DelFlag & 2 = 0").arg(b);
}

QString DeliveryWorkflow::doneJob(const QString& b)
{
    return QStringLiteral(" and %1.ResultDate is not null and %1.DelFlag & 1 = 1").arg(b);
}

QString DeliveryWorkflow::failedJob(const QString& b)
{
    return QStringLiteral(" and %1.ResultDate is null and %1.DelFlag & 2 = 2").arg(b);
}

// not failed: open or done, as jobState tells them
QString DeliveryWorkflow::nothingKeepsDispatched(const QString& a)
{
    // Example: a document whose jobs all have bit 2 and no result date passes; one further job
    // with no date and flag 0, or with a date, stops it. A document without jobs passes.
    return QStringLiteral(" and not exists (select 1 from CarDelivery j where j.InOutNo = %1.InOutNo "
                          "and (j.ResultDate is not null or j.DelFlag & 2 = 0))").arg(a);
}

// ---------------------------------------------------------------- states on values

DeliveryJobState DeliveryWorkflow::jobState(bool hasResultDate, int delFlag)
{
    // The date outranks the flag: no date with flag 2 is Failed, a date with flag 2 is Done, and
    // no date with flag 0 or 1 is Open.
    if (!hasResultDate && (delFlag & drNotDelivered))
        return DeliveryJobState::Failed;
    if (hasResultDate)
        return DeliveryJobState::Done;
    return DeliveryJobState::Open;
}

bool DeliveryWorkflow::asksForDelivery(const DeliveryDocumentColumns& d)
{
    return (d.yewuFlag & 1) && !(d.inOutFlags & 16);
}

bool DeliveryWorkflow::awaitingApproval(const DeliveryDocumentColumns& d, int approvalMode)
{
    // In mode 2 a printed, unapproved document that was never cancelled does not wait here;
    // readyForDispatch lets it through without approval.
    return approvalMode != 0 && asksForDelivery(d) && d.printed && !d.approved && (approvalMode != 2 || d.cancelled);
}

bool DeliveryWorkflow::readyForDispatch(const DeliveryDocumentColumns& d, int approvalMode, int needsChecked)
{
    if (!asksForDelivery(d) || d.dispatched)
        return false;
    if (approvalMode == 1 && !d.approved)
        return false;
    if (approvalMode == 2 && d.cancelled && !d.approved)
        return false;
    return needsChecked != 1 || d.checked;
}

DeliveryDocumentState DeliveryWorkflow::documentState(const DeliveryDocumentColumns& d, int approvalMode,
                                                     int needsChecked)
{
    if (!asksForDelivery(d))
        return DeliveryDocumentState::Other;
    // The dates are tested from the last stage back to the first, because a later stage leaves the
    // earlier dates in place; testing the dispatch first would hide a delivery or a confirmed
    // receipt.
    if (d.confirmed)
        return DeliveryDocumentState::ReceiptConfirmed;
    if (d.delivered)
        return DeliveryDocumentState::Delivered;
    if (d.dispatched)
        return DeliveryDocumentState::Dispatched;
    // awaitingApproval does not look at the dispatch date, so this test has to follow the one for
    // dispatched. It cannot compete with readyForDispatch: in modes 1 and 2 a document awaiting
    // approval is one that readyForDispatch turns down.
    if (awaitingApproval(d, approvalMode))
        return DeliveryDocumentState::AwaitingApproval;
    if (readyForDispatch(d, approvalMode, needsChecked))
        return DeliveryDocumentState::ReadyForDispatch;
    return DeliveryDocumentState::Other;
}

// ---------------------------------------------------------------- steps

DeliveryStepResult DeliveryWorkflow::approve(const QList<DeliveryDocumentRef>& documents)
{
    // Built in the order of `documents`, so that one index serves both lists inside the step.
    QStringList numbers;
    for (const DeliveryDocumentRef& doc : documents)
        numbers << doc.inOutNo.trimmed();
    // Returning false reports a database failure; true with `changed` false reports a document
    // passed over. The table's own name stands in for the alias because the update declares none.
    return RunEachInTransaction(m_db, numbers, QStringLiteral("DeliveryWorkflow"), [&](int i, bool& changed, QSqlError& error) {
        // only a document still unapproved and still asking for delivery:
        // one approved meanwhile keeps its approver and time, and one split
        // meanwhile goes out under its pieces, each approved on its own
        QSqlQuery* q = RunCached(m_db, QStringLiteral(
            "update StoreGoodsInOut set SongHuoCheckDate = localtimestamp, SongHuoCheckMan = :man, "
            "QuxiaoDate = null, QuxiaoMan = null "
            "where InOutNo = :no and InOutType = :kind and SongHuoCheckDate is null")
            + asksForDelivery(QStringLiteral("StoreGoodsInOut")),
            {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":no"), numbers.at(i)},
             {QStringLiteral(":kind"), documents.at(i).inOutType}}, &error);
        if (!q)
            return false;
        // More than one row may be hit, since number and kind address both rows of a transfer; any
        // row counts as approved.
        changed = q->numRowsAffected() > 0;
        // The log row is written only for a document this call approved, through the same
        // connection before its step ends.
        if (changed)
            write_sys_log(m_db, m_operator, QStringLiteral("配送审批"), QStringLiteral("配送审批单号：") + numbers.at(i));
        return true;
    });
}

QString DeliveryWorkflow::approvalMessage(const DeliveryStepResult& result)
{
    if (result.allDone())
        return QStringLiteral("审批成功！");
    // The three texts speak of the documents approved, those passed over because the update found
    // no row, and those whose update failed.
    return result.summary(QStringLiteral("已审批 %1 张单据。"), QStringLiteral("以下单据已被他人审批或已不存在，未再审批："),
                          QStringLiteral("以下单据审批失败，未作更改："));
}
