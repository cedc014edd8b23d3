// The steps after a dispatch: settlement, change, receipt confirmation and
// cancellation of delivery jobs.

#include "delivery/DeliveryWorkflow.h"

#include "core/Common.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "warehouse/StockDocument.h"

#include <QSet>
#include <QSqlQuery>

namespace {
// The document's rows, locked: steps on jobs of one document run one after
// the other, so each sees the others' jobs as they are.
bool LockDocument(QSqlDatabase db, const QString& inOutNo, QSqlError& error)
{
    // The fixed order by InOutRecnum makes two steps on the same document take its row locks in
    // the same sequence, so they cannot block each other halfway. A number without rows still
    // gives true; for a delivered job applyResultToDocument then notices that the document is
    // gone.
    QSqlQuery* q = RunCached(db, QStringLiteral("select InOutRecnum from StoreGoodsInOut where InOutNo = :no "
                                                "order by InOutRecnum for update"),
                             {{QStringLiteral(":no"), inOutNo}}, &error);
    if (!q)
        return false;
    // Closing the result does not release the row locks. They last until the transaction ends, so
    // the lock is of use only inside the transaction that goes on to change the document.
    q->finish();
    return true;
}

// The keys must match the placeholders in CommonColumns one for one. settle and change add the
// values of their own columns and the job's id to this map before they run the statement.
QVariantMap ResultValues(const DeliveryResultInput& in)
{
    // Plate and driver are stored trimmed, the same form in which checkResult tests them for being
    // empty.
    return {{QStringLiteral(":plate"), in.plate.trimmed()},
            {QStringLiteral(":driver"), NullableText(in.driver.trimmed())},
            {QStringLiteral(":notes"), in.notes},
            {QStringLiteral(":goods"), in.goodsNumber},
            {QStringLiteral(":trips"), in.trips},
            {QStringLiteral(":freight"), in.freight},
            {QStringLiteral(":porterage"), in.porterage},
            {QStringLiteral(":km"), in.kilometres},
            {QStringLiteral(":tolls"), in.tolls},
            {QStringLiteral(":other"), in.otherCosts}};
}

// The columns a settlement and a change write alike.
const QString CommonColumns = QStringLiteral(
    "CarCPH = :plate, SongLaMan = :driver, Notes = :notes, GoodsNumber = cast(:goods as numeric), "
    "TangNum = cast(:trips as integer), AreFee = cast(:freight as numeric), "
    "TruckageFee = cast(:porterage as numeric), GongliNum = cast(:km as numeric), "
    "GuolvFee = cast(:tolls as numeric), OntherFee = cast(:other as numeric)");
} // namespace

// The wordings are static, so the returned reference stays valid and callers can keep it without a
// copy. Each one is filled by position: a new text must go in at the same place in all three, or
// captions and messages shift against their fields.
const DeliveryResultWording& DeliveryWorkflow::resultWording(DeliveryResultUse use)
{
    static const DeliveryResultWording delivery{
        QStringLiteral("送货情况"), QStringLiteral("已送到"), QStringLiteral("送到日期"), QStringLiteral("未送到"),
        QStringLiteral("下次送货日期"), QStringLiteral("未送到原因"), QStringLiteral("送货人员"),
        QStringLiteral("送货总量"), QStringLiteral("送货车数"), QStringLiteral("备注"),
        QStringLiteral("请选择送货人员！"), QStringLiteral("请选择送货情况！"), QStringLiteral("请输入送到日期！"),
        QStringLiteral("请输入未送到原因！"), QStringLiteral("送达核算"), QStringLiteral("配送单号："),
        QStringLiteral("送回处理成功！")};
    static const DeliveryResultWording pickUp{
        QStringLiteral("拉货情况"), QStringLiteral("已拉回"), QStringLiteral("拉回日期"), QStringLiteral("未拉回"),
        QStringLiteral("下次拉货日期"), QStringLiteral("未拉回原因"), QStringLiteral("拉货人员"),
        QStringLiteral("拉货总量"), QStringLiteral("拉货车数"), QStringLiteral("备注"),
        QStringLiteral("请选择拉货人员！"), QStringLiteral("请选择拉货情况！"), QStringLiteral("请输入拉回日期！"),
        QStringLiteral("请输入未拉回原因！"), QStringLiteral("拉回核算"), QStringLiteral("拉货单号："),
        QStringLiteral("拉回处理成功！")};
    static const DeliveryResultWording change{
        QStringLiteral("配送结果情况"), QStringLiteral("已拉/送回"), QStringLiteral("拉送完成日期"),
        QStringLiteral("未拉/送回"), QStringLiteral("下次拉/是送货"), QStringLiteral("未拉/送回原因"),
        QStringLiteral("配送人员"), QStringLiteral("配送总量"), QStringLiteral("配送车数"), QStringLiteral("配送备注"),
        QStringLiteral("请选择配送人员！"), QStringLiteral("请选择配送结果情况！"), QStringLiteral("请输入拉/送回日期！"),
        QStringLiteral("请输入未拉/送回原因！"), QStringLiteral("配送修改"), QStringLiteral("配送单号："),
        QStringLiteral("修改成功！")};
    switch (use) {
    case DeliveryResultUse::SettleDelivery: return delivery;
    case DeliveryResultUse::SettlePickUp: return pickUp;
    // Change leaves the switch and falls to the return below it, which also gives every path
    // through the function a value.
    case DeliveryResultUse::Change: break;
    }
    return change;
}

// Tests run in a fixed order and the first one that fails is reported, with the name of the field
// it concerns for DeliveryResultPanel::focusField. A completion date is required only for a
// delivered job and a reason only for a failed one; a missing next date is accepted. settle and
// change call this before they touch the database.
StepOutcome DeliveryWorkflow::checkResult(const DeliveryResultInput& in, const DeliveryResultWording& words)
{
    if (in.plate.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请选择车辆！"), QStringLiteral("CarCPH"));
    if (in.driver.trimmed().isEmpty())
        return StepOutcome::refused(words.noDriver, QStringLiteral("SongLaMan"));
    if (in.result == DeliveryResultInput::None)
        return StepOutcome::refused(words.noResult, QStringLiteral("Result"));
    if (in.result == DeliveryResultInput::Done && !in.doneDate.isValid())
        return StepOutcome::refused(words.noDoneDate, QStringLiteral("Result"));
    if (in.result == DeliveryResultInput::Failed && in.reason.trimmed().isEmpty())
        return StepOutcome::refused(words.noReason, QStringLiteral("NoSuceeNote"));
    // From here on the result is either Done with a valid date or Failed with a reason, which is
    // why the callers can treat everything that is not Done as Failed.
    StepOutcome out;
    out.status = StepOutcome::Done;
    return out;
}

// Reads one job by position: the numbers passed to value() follow the select list, with the row
// version last at 21. A column added in the middle moves all the indexes after it. A job that does
// not exist and a query that fails both give nullopt.
std::optional<DeliveryJob> DeliveryWorkflow::job(int delId, QSqlError* error) const
{
    QSqlQuery* q = RunCached(m_db, QStringLiteral(
        "select DelCode, CarCPH, DelDate, OntherType, SongLaMan, UserName, UserAddress, UserTele, GoodsInfo, DelFlag, "
        "ResultDate, NextDate, NoSuceeNote, Notes, GoodsNumber, TangNum, AreFee, TruckageFee, GongliNum, GuolvFee, "
        "OntherFee, %1 from CarDelivery where DelID = :id").arg(RowVersionSql()),
        {{QStringLiteral(":id"), delId}}, error);
    if (!q || !q->next())
        return std::nullopt;
    DeliveryJob j;
    j.code = q->value(0).toString();
    j.plate = q->value(1).toString();
    // Dates, the kind and amounts are kept as QVariant, so a null stays distinct from a zero,
    // while the text columns turn a null into an empty string.
    j.delDate = q->value(2);
    j.kind = q->value(3);
    j.person = q->value(4).toString();
    j.contact = q->value(5).toString();
    j.address = q->value(6).toString();
    j.phone = q->value(7).toString();
    j.content = q->value(8).toString();
    j.flags = q->value(9).toInt();
    j.doneDate = q->value(10);
    j.nextDate = q->value(11);
    j.reason = q->value(12).toString();
    j.notes = q->value(13).toString();
    j.goodsNumber = q->value(14);
    j.trips = q->value(15);
    j.freight = q->value(16);
    j.porterage = q->value(17);
    j.kilometres = q->value(18);
    j.tolls = q->value(19);
    j.otherCosts = q->value(20);
    // The version comes from the same select as the values, so it describes exactly what the
    // operator is shown. It comes back in the input's version, where settle and change compare it
    // with the row they have locked.
    j.version = q->value(21).toString();
    q->finish();
    return j;
}

// The left join keeps a porter whose code has no match in DepartPeson; he is listed with an empty
// name instead of dropping out and being lost at the next save. Order by RecNum gives the sequence
// in which the rows were inserted. A failed query returns an empty list like a job without
// porters, so only the error tells them apart.
QList<DeliveryJobPorter> DeliveryWorkflow::porters(int delId, QSqlError* error) const
{
    QList<DeliveryJobPorter> list;
    QSqlQuery* q = RunCached(m_db, QStringLiteral(
        "select a.TruckMan, x.C_name, a.TruckFee from CarDelivery_Detail a "
        "left join DepartPeson x on x.C_code = a.TruckMan where a.DelID = :id order by a.RecNum"),
        {{QStringLiteral(":id"), delId}}, error);
    while (q && q->next())
        list << DeliveryJobPorter{q->value(0).toString(), q->value(1).toString(), q->value(2)};
    return list;
}

// Replaces the whole porter list of the job, so the caller must pass all porters and not just the
// changed ones. With an empty list the arrays unnest to no rows: the delete still runs, since
// PostgreSQL carries out a modifying with clause even when nothing reads it, and the job ends up
// without porters.
bool DeliveryWorkflow::rewritePorters(int delId, const QList<DeliveryPorterFee>& porters, QSqlError& error)
{
    // Two parallel lists: the same index in both belongs to one porter, as unnest pairs them by
    // position.
    QStringList codes, fees;
    for (const DeliveryPorterFee& p : porters) {
        codes << p.code;
        const QString fee = p.fee.toString().trimmed();
        // A fee that IsCurrency rejects goes in as 0. The fees travel as one array, so a single
        // text that is not a number would make the cast of the whole array fail and the save with
        // it.
        fees << (IsCurrency(fee) ? fee : QStringLiteral("0"));
    }
    // the old rows go and the new come in one statement, in grid order; a
    // fee keeps the four places its column holds
    return RunCached(m_db, QStringLiteral(
        "with gone as (delete from CarDelivery_Detail where DelID = :id) "
        "insert into CarDelivery_Detail (DelID, TruckMan, TruckFee) "
        "select :job, p.code, p.fee from unnest(cast(:codes as varchar[]), cast(:fees as numeric[])) "
        "with ordinality p(code, fee, n) order by p.n"),
        {{QStringLiteral(":id"), delId}, {QStringLiteral(":job"), delId}, {QStringLiteral(":codes"), TextArray(codes)},
         {QStringLiteral(":fees"), TextArray(fees)}}, &error) != nullptr;
}

// Carries a job's result over to its document. False means a database error; true with a refusal
// text means the step must not stand, and the caller has to check for it and give up what was
// written. The caller must have locked the document and stored the job's own result first, because
// the test for finished jobs reads the job rows.
bool DeliveryWorkflow::applyResultToDocument(const QString& inOutNo, const DeliveryResultInput& in, bool resetDocument,
                                             QString& refusal, QSqlError& error)
{
    // Cleared first, since callers take any text left in it for a refusal.
    refusal.clear();
    if (in.result == DeliveryResultInput::Done) {
        // whether the document, as locked, holds its goods already: one
        // whose delivery failed or was cancelled gave them back, and others
        // may have been dispatched with them since
        QSqlQuery* q = RunCached(m_db, QStringLiteral("select min(a.InOutType), bool_or(true") + onItsWay()
                                           + QStringLiteral("), bool_or(a.InOutFlags & :superseded <> 0) "
                                                            "from StoreGoodsInOut a where a.InOutNo = :no"),
                                 {{QStringLiteral(":no"), inOutNo}, {QStringLiteral(":superseded"), int(dsSuperseded)}},
                                 &error);
        // An aggregate without group by returns a row even when nothing matches, so a missing row
        // here is an error of the fetch and not an absent document.
        if (!q || !q->next())
            return q ? Failed(&error, q->lastError()) : false;
        // With no matching rows min() is null; that is how a deleted document shows.
        const bool gone = q->value(0).isNull();
        const int kind = q->value(0).toInt();
        // Has to be read before the update below: that one fills an empty SongHuoPdDate, after
        // which the document's earlier state could no longer be told.
        const bool wasOnItsWay = q->value(1).toBool();
        const bool splitAway = q->value(2).toBool();
        q->finish();
        // goods delivered for a document deleted meanwhile would be on no book
        if (gone) {
            refusal = QStringLiteral("该单据已不存在！");
            return true;
        }
        // a split document's goods travel under its pieces, which are
        // dispatched and delivered on their own: delivered here they would
        // reach the customer twice
        if (splitAway) {
            refusal = SupersededRefusal(QStringLiteral("送达核算"));
            return true;
        }
        // a delivered job keeps its document dispatched, so that no list
        // offers it for dispatch again; delivered once no job is left
        // without a completion date (a failed job holds it back).  A failure
        // cleared the approval together with the dispatch: both come back
        // together, so the approval list does not offer it either.
        q = RunCached(m_db, QStringLiteral(
            "update StoreGoodsInOut set "
            "SongHuoCheckMan = case when SongHuoPdDate is null and SongHuoCheckDate is null then :checker "
            "else SongHuoCheckMan end, "
            "SongHuoCheckDate = case when SongHuoPdDate is null then coalesce(SongHuoCheckDate, localtimestamp) "
            "else SongHuoCheckDate end, "
            "SongHuoPdMan = case when SongHuoPdDate is null then :man else SongHuoPdMan end, "
            "SongHuoPdDate = coalesce(SongHuoPdDate, localtimestamp) where InOutNo = :no"),
            {{QStringLiteral(":checker"), m_operator}, {QStringLiteral(":man"), m_operator},
             {QStringLiteral(":no"), inOutNo}}, &error);
        // SongDaoDate takes the date of the job being saved, and only if that job was the last one
        // open. With two cars, the first settlement matches no row here and leaves the document
        // undelivered; the second matches and sets its own date. Matching no row is no error.
        if (!q || !RunCached(m_db, QStringLiteral("update StoreGoodsInOut set SongDaoDate = cast(:date as timestamp) "
                                                  "where InOutNo = :no")
                                       + allJobsFinished(QStringLiteral("StoreGoodsInOut")),
                             {{QStringLiteral(":date"), NaiveTime(in.doneDate)}, {QStringLiteral(":no"), inOutNo}},
                             &error))
            return false;
        // on its way out again: tested as a dispatch of its kind would be
        if (wasOnItsWay)
            return true;
        // The goods had gone back to stock, so this delivery takes them again and they must be
        // available. The test fills refusal when they are not; by then the updates above have run,
        // and the caller's false return is what discards them.
        return testStock(variant(classOfKind(kind)), inOutNo, kind, refusal, error);
    }
    // A next date that was not given leaves the planned SonghuoDate as it is. The delivered date
    // is emptied in any case, since one failed job is enough to hold the document back.
    if (!RunCached(m_db, QStringLiteral("update StoreGoodsInOut set SonghuoDate = coalesce(cast(:next as timestamp), SonghuoDate), "
                                        "SongDaoDate = null where InOutNo = :no"),
                   {{QStringLiteral(":next"), NaiveTime(in.nextDate)}, {QStringLiteral(":no"), inOutNo}}, &error))
        return false;
    // settle passes true, change only when the job turns to failed with this save. Without the
    // reset the document keeps its approval and dispatch. With it, an update that matches no row
    // still counts as success: another car then keeps the document dispatched.
    if (!resetDocument)
        return true;
    // back to approval and dispatch, but not while another car is still on
    // the road for it or has delivered its share
    return RunCached(m_db, QStringLiteral(
        "update StoreGoodsInOut set SongHuoCheckMan = null, SongHuoCheckDate = null, SongHuoPdMan = null, "
        "SongHuoPdDate = null where InOutNo = :no") + nothingKeepsDispatched(QStringLiteral("StoreGoodsInOut")),
        {{QStringLiteral(":no"), inOutNo}}, &error) != nullptr;
}

// Records the result of an open job: inputs checked, job row locked and compared, document locked,
// then job, porters, document and log written in one step. The job is locked before the document,
// as in change and cancel; a step that took them the other way round could deadlock with these.
StepOutcome DeliveryWorkflow::settle(int delId, const DeliveryResultInput& in, DeliveryResultUse use)
{
    const DeliveryResultWording& words = resultWording(use);
    StepOutcome check = checkResult(in, words);
    if (!check.done())
        return check;
    StepOutcome out = RunStep(m_db, QStringLiteral("核算出错！"), [&](StepOutcome& step, QSqlError& error) {
        // the job while still open, locked: a settlement or cancellation at
        // another workstation meanwhile is never overwritten, nor an edit of
        // the job since the list showed it
        QSqlQuery* q = RunCached(m_db, QStringLiteral("select InOutNo, DelCode, %1 from CarDelivery b where DelID = :id")
                                           .arg(RowVersionSql(QStringLiteral("b")))
                                           + openJob() + QStringLiteral(" for update"),
                                 {{QStringLiteral(":id"), delId}}, &error);
        if (!q)
            return false;
        // If another workstation holds the row, the select waits and PostgreSQL then tests the
        // open-job condition again on the committed row, so a job settled meanwhile yields no row.
        // Setting step and returning false reports a refusal rather than a database error.
        if (!q->next()) {
            step = StepOutcome::refused(QStringLiteral("该配送单已核算或已取消！"));
            return false;
        }
        const QString number = q->value(0).toString();
        const QString code = q->value(1).toString();
        const bool changed = ChangedSince(in.version, q->value(2).toString());
        // The values have been copied out, so the cached statement can be closed before the next
        // ones run.
        q->finish();
        if (changed) {
            step = RecordChangedRefusal();
            return false;
        }
        if (!LockDocument(m_db, number, error))
            return false;
        QVariantMap values = ResultValues(in);
        values.insert(QStringLiteral(":id"), delId);
        QString sql;
        // Both branches end their set list with a comma because CommonColumns follows. Setting a
        // bit with | leaves the other bits of DelFlag alone: 4 becomes 5 when delivered and 6 when
        // failed.
        if (in.result == DeliveryResultInput::Done) {
            sql = QStringLiteral("update CarDelivery set ResultDate = cast(:date as timestamp), ResultMan = :man, DelFlag = DelFlag | 1, ");
            values.insert(QStringLiteral(":date"), NaiveTime(in.doneDate));
            values.insert(QStringLiteral(":man"), m_operator);
        } else {
            // An empty next date keeps the one already stored, since the settlement entry does not
            // load the job's next date and the operator may not know of it.
            sql = QStringLiteral("update CarDelivery set NextDate = coalesce(cast(:next as timestamp), NextDate), NoSuceeNote = :reason, "
                                 "DelFlag = DelFlag | 2, ");
            values.insert(QStringLiteral(":next"), NaiveTime(in.nextDate));
            values.insert(QStringLiteral(":reason"), in.reason.trimmed());
        }
        QString refusal;
        // The order matters: the job's ResultDate must be stored before applyResultToDocument asks
        // whether all jobs are finished, or the last settlement would still count its own job as
        // open. The chain stops at the first failure, and a job without a document number skips
        // the document.
        if (!RunCached(m_db, sql + CommonColumns + QStringLiteral(" where DelID = :id"), values, &error)
            || !rewritePorters(delId, in.porters, error)
            || (!number.isEmpty() && !applyResultToDocument(number, in, true, refusal, error)))
            return false;
        // The job and its porters are already written at this point; returning false gives them up
        // together with the document's changes.
        if (!refusal.isEmpty()) {
            step = StepOutcome::refused(refusal);
            return false;
        }
        // Reached only after the refusal test, so a refused settlement leaves no log entry.
        write_sys_log(m_db, m_operator, words.logModule, words.logRemark + code);
        return true;
    });
    if (out.done())
        out.message = words.saved;
    return out;
}

// Corrects a job whatever its state, open or settled, and can turn a delivered one into a failed
// one and back. Unlike settle it works from the whole job as loaded, so emptied fields are written
// as empty.
StepOutcome DeliveryWorkflow::change(int delId, const DeliveryResultInput& in)
{
    const DeliveryResultWording& words = resultWording(DeliveryResultUse::Change);
    StepOutcome check = checkResult(in, words);
    if (!check.done())
        return check;
    StepOutcome out = RunStep(m_db, QStringLiteral("修改出错！"), [&](StepOutcome& step, QSqlError& error) {
        // In PostgreSQL & binds tighter than =, so the third column is true when bit 2 is set. It
        // must be read here, before the update below changes DelFlag.
        QSqlQuery* q = RunCached(m_db, QStringLiteral("select InOutNo, DelCode, DelFlag & 2 = 2, %1 from CarDelivery "
                                                      "where DelID = :id for update").arg(RowVersionSql()),
                                 {{QStringLiteral(":id"), delId}}, &error);
        if (!q)
            return false;
        // There is no open-job condition in this select, so no row means that the job itself is
        // gone, for instance deleted by cancel.
        if (!q->next()) {
            step = StepOutcome::refused(QStringLiteral("该配送单已不存在！"));
            return false;
        }
        const QString number = q->value(0).toString();
        const QString code = q->value(1).toString();
        const bool wasFailed = q->value(2).toBool();
        const bool changed = ChangedSince(in.version, q->value(3).toString());
        q->finish();
        if (changed) {
            step = RecordChangedRefusal();
            return false;
        }
        if (!number.isEmpty()) {
            if (!LockDocument(m_db, number, error))
                return false;
            // Checked under the document lock: confirmReceipt updates the same rows and has to
            // wait, so no confirmation can slip in between this test and the write. One confirmed
            // row is enough to refuse.
            if (in.result == DeliveryResultInput::Failed) {
                q = RunCached(m_db, QStringLiteral("select count(*) from StoreGoodsInOut where InOutNo = :no "
                                                   "and QueRenDate is not null"),
                              {{QStringLiteral(":no"), number}}, &error);
                if (!q || !q->next())
                    return q ? Failed(&error, q->lastError()) : false;
                const bool confirmed = q->value(0).toInt() > 0;
                q->finish();
                if (confirmed) {
                    step = StepOutcome::refused(QStringLiteral("该单已确认收货，不能改为未送达！"));
                    return false;
                }
            }
        }
        QVariantMap values = ResultValues(in);
        values.insert(QStringLiteral(":id"), delId);
        values.insert(QStringLiteral(":updater"), m_operator);
        QString sql;
        // Delivered and failed exclude each other here: 253 is 255 without bit 2, so a DelFlag of
        // 2 goes through 3 to 1. The next date and the reason of the earlier failure are emptied
        // with it.
        if (in.result == DeliveryResultInput::Done) {
            // the first recorder of the result stays
            sql = QStringLiteral("update CarDelivery set ResultDate = cast(:date as timestamp), ResultMan = coalesce(ResultMan, :man), "
                                 "DelFlag = (DelFlag | 1) & 253, NextDate = null, NoSuceeNote = null, ");
            values.insert(QStringLiteral(":date"), NaiveTime(in.doneDate));
            values.insert(QStringLiteral(":man"), m_operator);
        } else {
            // The mirror case: 254 is 255 without bit 1, so a DelFlag of 1 goes through 3 to 2,
            // and the completion date and its recorder are emptied. The next date is written as
            // entered, without the coalesce of settle, so clearing it in the entry clears it in
            // the job.
            sql = QStringLiteral("update CarDelivery set ResultDate = null, ResultMan = null, NextDate = cast(:next as timestamp), "
                                 "NoSuceeNote = :reason, DelFlag = (DelFlag | 2) & 254, ");
            values.insert(QStringLiteral(":next"), NaiveTime(in.nextDate));
            values.insert(QStringLiteral(":reason"), in.reason.trimmed());
        }
        sql += CommonColumns + QStringLiteral(", UpdateMan = :updater, UpdateDate = localtimestamp where DelID = :id");
        // a job that stays failed was sent back to approval when it failed:
        // a correction of it does not undo a new approval or dispatch
        const bool reset = in.result == DeliveryResultInput::Failed && !wasFailed;
        QString refusal;
        // Job first, then porters, then document, for the same reason as in settle. A job going
        // from delivered to failed resets the document; correcting the reason of one that had
        // failed already does not.
        if (!RunCached(m_db, sql, values, &error) || !rewritePorters(delId, in.porters, error)
            || (!number.isEmpty() && !applyResultToDocument(number, in, reset, refusal, error)))
            return false;
        if (!refusal.isEmpty()) {
            step = StepOutcome::refused(refusal);
            return false;
        }
        write_sys_log(m_db, m_operator, words.logModule, words.logRemark + code);
        return true;
    });
    if (out.done())
        out.message = words.saved;
    return out;
}

// ---------------------------------------------------------------- confirmation

DeliveryStepResult DeliveryWorkflow::confirmReceipt(const QStringList& numbers)
{
    // Each document has a transaction of its own, so one that fails does not undo those confirmed
    // before it.
    return RunEachInTransaction(m_db, numbers, QStringLiteral("DeliveryWorkflow"), [&](int i, bool& changed, QSqlError& error) {
        // only while delivered and unconfirmed: a confirmation made meanwhile
        // keeps its time and operator
        QSqlQuery* q = RunCached(m_db, QStringLiteral(
            "update StoreGoodsInOut a set QueRenDate = localtimestamp, QueRenMan = :man where InOutNo = :no "
            "and SongDaoDate is not null and QueRenDate is null") + confirmable(),
            {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":no"), numbers.at(i).trimmed()}}, &error);
        if (!q)
            return false;
        // No row affected is not an error: the document is reported as not confirmed again. A
        // number given twice is confirmed the first time and falls under this the second time, as
        // QueRenDate is then set.
        changed = q->numRowsAffected() > 0;
        return true;
    });
}

QString DeliveryWorkflow::confirmationMessage(const DeliveryStepResult& result)
{
    if (result.allDone())
        return QStringLiteral("确认成功！");
    // The three texts stand for the count confirmed, the documents found unchanged and those that
    // failed; the summary is used only when not all went through.
    return result.summary(QStringLiteral("已确认 %1 张单据。"),
                          QStringLiteral("以下单据已被他人确认或已不在待确认状态，未再确认："),
                          QStringLiteral("以下单据确认失败，未作更改："));
}

// ---------------------------------------------------------------- cancellation

bool DeliveryWorkflow::cancelsByDocument()
{
    // Only the value 1 selects cancelling by document; any other value means job by job.
    return GetSysParam(40) == 1;
}

// Cancelling deletes the job rows rather than marking them. Each row is a transaction of its own,
// and the job rows go before the document is looked at, so cancelOnDocument judges it by the jobs
// that remain.
DeliveryStepResult DeliveryWorkflow::cancel(const QList<CancelRow>& rows, bool byDocument)
{
    // Built in the order of rows, because the index handed to the step below serves both lists.
    QStringList labels;
    for (const CancelRow& row : rows)
        labels << (byDocument ? row.inOutNo : row.delCode);
    const QString module = QStringLiteral("配送取消");
    return RunEachInTransaction(m_db, labels, QStringLiteral("DeliveryWorkflow"), [&](int i, bool& changed, QSqlError& error) {
        const CancelRow& row = rows.at(i);
        const QString number = row.inOutNo.trimmed();
        // by document its open jobs, by job the row's while still open: one
        // settled meanwhile is no longer open and stays
        QSqlQuery* q = byDocument ? RunCached(m_db, QStringLiteral("delete from CarDelivery b where InOutNo = :no")
                                                        + openJob() + QStringLiteral(" returning DelID"),
                                              {{QStringLiteral(":no"), number}}, &error)
                                  : RunCached(m_db, QStringLiteral("delete from CarDelivery b where DelID = :id")
                                                        + openJob() + QStringLiteral(" returning DelID"),
                                              {{QStringLiteral(":id"), row.delId}}, &error);
        if (!q)
            return false;
        // One returned DelID is enough. By document the first pass removes all its open jobs, so a
        // second row with the same number finds none and is reported as already settled or
        // cancelled.
        changed = q->next();
        q->finish();
        if (!changed)
            return true;
        write_sys_log(m_db, m_operator, module,
                      byDocument ? QStringLiteral("业务单号：") + number : QStringLiteral("配送单号：") + row.delCode);
        // A job without a document number has nothing further to put back.
        if (number.isEmpty())
            return true;
        if (!LockDocument(m_db, number, error))
            return false;
        return cancelOnDocument(number, error);
    });
}

// Decides what becomes of a document after its job was deleted. If nothing keeps it dispatched it
// goes back to approval; otherwise it may now be complete. Example: cars delivered on the 3rd and
// the 5th and the third job is cancelled: the first update matches nothing, the second sets
// SongDaoDate to the 5th. With another job still open neither matches and the document stays as it
// is.
bool DeliveryWorkflow::cancelOnDocument(const QString& inOutNo, QSqlError& error)
{
    const QVariantMap values{{QStringLiteral(":man"), m_operator}, {QStringLiteral(":no"), inOutNo}};
    // cancelled and back to approval and dispatch once nothing keeps it
    // dispatched
    QSqlQuery* q = RunCached(m_db, QStringLiteral(
        "update StoreGoodsInOut set QuxiaoDate = localtimestamp, QuxiaoMan = :man, SongHuoCheckMan = null, "
        "SongHuoCheckDate = null, SongHuoPdMan = null, SongHuoPdDate = null where InOutNo = :no")
        + nothingKeepsDispatched(QStringLiteral("StoreGoodsInOut")), values, &error);
    if (!q)
        return false;
    // The document was put back, so the test for a completed delivery must not follow.
    if (q->numRowsAffected() > 0)
        return true;
    // a car has delivered: once no other job is left unfinished the
    // document is delivered, as the last settlement would have made it
    return RunCached(m_db, QStringLiteral(
        "update StoreGoodsInOut set SongDaoDate = (select max(j.ResultDate) from CarDelivery j "
        "where j.InOutNo = StoreGoodsInOut.InOutNo) where InOutNo = :no and SongDaoDate is null")
        + allJobsFinished(QStringLiteral("StoreGoodsInOut")),
        {{QStringLiteral(":no"), inOutNo}}, &error) != nullptr;
}

QString DeliveryWorkflow::cancellationMessage(const DeliveryStepResult& result)
{
    if (result.allDone())
        return QStringLiteral("取消成功！");
    // Same three groups as for the confirmation: cancelled, no longer open, failed.
    return result.summary(QStringLiteral("已取消 %1 条配送。"),
                          QStringLiteral("以下配送已被他人核算或取消，未再取消："),
                          QStringLiteral("以下配送取消失败，未作更改："));
}
