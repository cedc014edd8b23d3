/*
 * Books one of four material steps on an approved production order and supplies the query that
 * shows its lines. A table of traits holds what differs between the steps: the column prefix of
 * the running total, the texts, the limit test and the stock document. MaterialMovement::save
 * filters the entries, then in one transaction locks the order and its lines, tests the entries
 * against the locked totals, writes the movements and, if the parameters ask for it, saves a stock
 * document. The steps meet in the totals of MadeInfo_Stuff, where what one step records limits the
 * next.
 */
#include "production/MaterialMovement.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DataScope.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "production/ProductionOrderRecord.h"
#include "warehouse/StockDocumentService.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace {

const std::vector<MaterialMoveTraits>& moveKinds()
{
    // Each step is copied from the one before and then changed, so a field that is not set again
    // is inherited. Changing an earlier step therefore also changes the later ones, unless they
    // set that field themselves.
    static const std::vector<MaterialMoveTraits> kinds = [] {
        // Keeps the defaults of an empty shortageTail and stockPoint 0, so preparation has no
        // limit test and never makes a stock document.
        MaterialMoveTraits prepare;
        prepare.kind = mmPrepare;
        prepare.step = QStringLiteral("备料");
        prepare.column = QStringLiteral("ZB");
        prepare.doneTitle = QStringLiteral("已备数量");
        prepare.openTitle = QStringLiteral("未备数量");
        prepare.showsHeld = true;
        prepare.layoutKey = QStringLiteral("DBGrid1_MadeBeiLiaoKd");
        prepare.right = 200801;

        // The held quantity column stays switched on through the copy.
        MaterialMoveTraits issue = prepare;
        issue.kind = mmIssue;
        issue.step = QStringLiteral("领料");
        issue.column = QStringLiteral("LY");
        issue.doneTitle = QStringLiteral("已领数量");
        issue.openTitle = QStringLiteral("未领数量");
        issue.shortageTail = QStringLiteral("已备料数量不足,不能保存！");
        issue.stockPoint = 1;
        issue.document = sdMaterialIssue;
        issue.layoutKey = QStringLiteral("DBGrid1_MadeLingLiaoKd");
        issue.right = 200802;

        // The document type sdMaterialIssue is inherited: when stock moves at use, it leaves by
        // the same kind of document as at issue.
        MaterialMoveTraits use = issue;
        use.kind = mmUse;
        use.step = QStringLiteral("用料");
        use.column = QStringLiteral("SY");
        use.doneTitle = QStringLiteral("已用数量");
        use.openTitle = QStringLiteral("未用数量");
        use.shortageTail = QStringLiteral("已领料数量不足,不能保存！");
        use.stockPoint = 2;
        use.showsHeld = false;
        use.layoutKey = QStringLiteral("DBGrid1_MadeJinLiaoKd");
        use.right = 200803;

        MaterialMoveTraits giveBack = use;
        giveBack.kind = mmReturn;
        giveBack.step = QStringLiteral("退料");
        giveBack.column = QStringLiteral("TJ");
        giveBack.doneTitle = QStringLiteral("已退数量");
        giveBack.openTitle = QStringLiteral("可退数量");
        giveBack.shortageTail = QStringLiteral("已退料数量不足,不能保存！");
        // Return goes with issue, not with use: parameter 43 = 1 makes documents for issue and
        // return, 2 for use alone.
        giveBack.stockPoint = 1;
        giveBack.document = sdMaterialReturn;
        giveBack.layoutKey = QStringLiteral("DBGrid1_MadeTuiLiaoKd");
        giveBack.right = 200804;
        return std::vector<MaterialMoveTraits>{prepare, issue, use, giveBack};
    }();
    return kinds;
}

// The quantity still open for a step, by parameter 42: with 1 only
// recorded totals count, else a step never recorded falls back to the
// earlier one's total and finally to the needed quantity.
QString openSql(TMaterialMoveType kind, int control)
{
    // The choice matters only while a total is null; a recorded 0 stays 0. With 10 needed, nothing
    // recorded as prepared and 4 issued, the open issue quantity is 0 - 4 = -4 when control is 1,
    // and 10 - 4 = 6 otherwise.
    const bool recorded = control == 1;
    switch (kind) {
    case mmPrepare:
        return QStringLiteral("coalesce(a.Amount, 0) - coalesce(a.ZBAmount, 0)");
    case mmIssue:
        return recorded ? QStringLiteral("coalesce(a.ZBAmount, 0) - coalesce(a.LYAmount, 0)")
                        : QStringLiteral("coalesce(a.ZBAmount, a.Amount, 0) - coalesce(a.LYAmount, 0)");
    // Use and return share the formula below, because both draw on what was issued: 10 issued, 6
    // used and 1 returned leave 3 for either.
    case mmUse:
    case mmReturn:
        break;
    }
    return recorded ? QStringLiteral("coalesce(a.LYAmount, 0) - coalesce(a.SYAmount, 0) - coalesce(a.TJAmount, 0)")
                    : QStringLiteral("coalesce(a.LYAmount, a.Amount, 0) - coalesce(a.SYAmount, 0) - "
                                     "coalesce(a.TJAmount, 0)");
}

// A line of the order as locked for the save.
struct LockedLine
{
    int recNum = 0;
    int goodsCode = 0;
    QString goodsState, selfCode, goodsName, model, style, unit;
    // Price and totals are kept as Decimal4, so the limit test is done in decimal arithmetic; the
    // four totals hold ZBAmount, LYAmount, SYAmount and TJAmount in that order.
    Decimal4 price, prepared, issued, used, returned;
};

} // namespace

// The reference points into a static table, which is why MaterialMovement can keep it as a member.
const MaterialMoveTraits& MaterialMoveTraitsOf(TMaterialMoveType kind)
{
    for (const MaterialMoveTraits& t : moveKinds())
        if (t.kind == kind)
            return t;
    // A kind outside the table is treated as preparation.
    return moveKinds().front();
}

MaterialMoveSettings MaterialMoveSettings::fromLogin()
{
    MaterialMoveSettings s;
    s.operatorId = DM_data->LoginUserID;
    s.materialControl = DM_data->SysParams[42];
    s.stockPoint = DM_data->SysParams[43];
    // The alias must be `d`, the one the department sub-select in save uses.
    s.departScope = DepartScopeCondition(QStringLiteral("d"));
    return s;
}

MaterialMovement::MaterialMovement(QSqlDatabase db, TMaterialMoveType kind, MaterialMoveSettings settings)
    : m_db(std::move(db)), m_traits(MaterialMoveTraitsOf(kind)), m_settings(std::move(settings))
{
}

QString MaterialMovement::linesSql() const
{
    // The fragment brings its own trailing comma, so leaving it empty still gives a valid select
    // list.
    const QString held = m_traits.showsHeld
                             ? MaterialLeftSql(QStringLiteral("a"), m_settings.materialControl) + QStringLiteral(" as YuAmount, ")
                             : QString();
    // The open quantity is worked out by the database with the same rule that names its column in
    // the form. Both inserts go through a single arg call, so neither text is searched for the
    // other's place marker.
    return QStringLiteral("select b.SelfCode, a.GoodsCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount, a.SalePrice, "
                          "a.GoodsState, a.Notes, a.RecNum, a.ZBAmount, a.LYAmount, a.BCAmount, a.SYAmount, a.TJAmount, "
                          "%1(%2) as CYAmount, a.Amount * a.SalePrice as Moneys "
                          "from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                          "where a.ScRecNum = :key order by a.RecNum")
        .arg(held, openSql(m_traits.kind, m_settings.materialControl));
}

// Checks that need no database come first, then locking, testing and writing in that order, so the
// totals tested are the totals raised. Expects at most one entry for a line, since each entry is
// compared with the locked totals by itself.
StepOutcome MaterialMovement::save(int orderKey, const QList<MaterialMoveEntry>& entries)
{
    // Untouched lines arrive with a quantity of 0 and are dropped here, so callers may pass every
    // line of the order.
    QList<MaterialMoveEntry> moving;
    for (const MaterialMoveEntry& e : entries)
        if (e.quantity.isValid() && !e.quantity.isZero())
            moving << e;
    if (moving.isEmpty())
        return StepOutcome::refused(m_traits.emptyMessage());
    // One invalid quantity refuses the whole save: a valid 5 on another line is not booked alone.
    for (const MaterialMoveEntry& e : entries)
        if (!e.quantity.isValid())
            return StepOutcome::refused(AmountOutOfRangeText);

    const QString total = m_traits.column + QStringLiteral("Amount");
    // one statement a line: the movement, the raised total and the log entry
    const QString lineWrites =
        QStringLiteral("with m as (insert into MadeChangeStuff (ScRecNum, RecNum, GoodsCode, GoodsState, Amount, SalePrice, "
                       "Notes, InputMan, ChangeFlag) values (:order, :rec, :goods, :state, cast(:qty as numeric), "
                       "cast(:price as numeric), :notes, :man, :flag)), "
                       "t as (update MadeInfo_Stuff set %1Amount = coalesce(%1Amount, 0) + cast(:qty as numeric), "
                       "%1Man = :man, %1Date = localtimestamp where RecNum = :rec) "
                       "insert into MadeInfo_Log (ScRecNum, LogNote, InputMan, PcName, SFlag) "
                       "values (:order, :log, :man, :pc, 0)")
            .arg(m_traits.column);
    // Settled once, before the transaction, from parameter 43 and the step's stockPoint.
    const bool withDocument = m_traits.movesStock(m_settings.stockPoint);

    StepOutcome out;
    QString number;
    // The body returns false only for an error that must undo the work. A refusal returns true
    // with its message in `out`; this is sound because all refusals come before the first write.
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        // Clears the outcome, so that nothing from an earlier run of the body could be taken for
        // this one's.
        out = {};
        // the order as the document needs it; its department only when it lies in the scope
        QSqlQuery* order = RunCached(
            m_db,
            QStringLiteral("select a.InOutNo, a.StoreID, a.SellMan, a.Notes, a.UserName, a.UserTele, a.UserAddress, "
                           "(select d.DepartID from Department d where d.DepartID = a.DepartID %1) "
                           "from MadeInfoMaster a where a.ScRecNum = :key and a.InOutFlags & 4 = 4 for update")
                .arg(m_settings.departScope),
            {{QStringLiteral(":key"), orderKey}}, &error);
        if (!order)
            return false;
        // The query asks for bit 4 of InOutFlags, so an unapproved order looks the same as a
        // missing one. The row found stays locked until the transaction ends, which holds off a
        // change of its approval meanwhile.
        if (!order->next()) {
            out = StepOutcome::refused(QStringLiteral("该单号不存在或未审核！"));
            return true;
        }
        number = order->value(0).toString();
        StockDocument doc;
        doc.storeId = order->value(1).toInt();
        doc.sellMan = order->value(2).toString();
        doc.note = order->value(3).toString();
        doc.userName = order->value(4).toString();
        doc.userTele = order->value(5).toString();
        doc.userAddress = order->value(6).toString();
        // Outside the operator's scope the sub-select gives null, which toInt() turns into 0; the
        // movement itself still goes ahead.
        doc.departId = order->value(7).toInt();
        doc.yewuCode = number;
        // Everything needed has been copied out, so the cached statement can be released before
        // the next one runs.
        order->finish();

        // the lines in their order, so that two saves on one order wait instead of both passing
        QSqlQuery* q = RunCached(m_db,
                                 QStringLiteral("select a.RecNum, a.GoodsCode, a.GoodsState, a.SalePrice::text, "
                                                "a.ZBAmount::text, a.LYAmount::text, a.SYAmount::text, a.TJAmount::text, "
                                                "b.SelfCode, b.GoodsName, b.Model, b.Style, b.Unit "
                                                "from MadeInfo_Stuff a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
                                                "where a.ScRecNum = :key order by a.RecNum for update of a"),
                                 {{QStringLiteral(":key"), orderKey}}, &error);
        if (!q)
            return false;
        // Holds the lines of this order alone, keyed by RecNum, so an entry naming another order's
        // line or a deleted one is not found and is refused below.
        QHash<int, LockedLine> locked;
        while (q->next()) {
            LockedLine l;
            l.recNum = q->value(0).toInt();
            l.goodsCode = q->value(1).toInt();
            l.goodsState = q->value(2).toString();
            // The query casts the numbers to text, so they do not pass through a double on their
            // way here.
            l.price = StoredDecimal(q->value(3));
            l.prepared = StoredDecimal(q->value(4));
            l.issued = StoredDecimal(q->value(5));
            l.used = StoredDecimal(q->value(6));
            l.returned = StoredDecimal(q->value(7));
            l.selfCode = q->value(8).toString();
            l.goodsName = q->value(9).toString();
            l.model = q->value(10).toString();
            l.style = q->value(11).toString();
            l.unit = q->value(12).toString();
            locked.insert(l.recNum, l);
        }
        // All entries are tested before any is written; a shortage on the last line therefore
        // leaves no movement for the first.
        for (const MaterialMoveEntry& e : moving) {
            const auto found = locked.constFind(e.recNum);
            if (found == locked.constEnd()) {
                out = StepOutcome::refused(m_traits.failureText());
                return true;
            }
            // The limit test runs only when parameter 42 is 1 and the step has a shortage text.
            // The line must exist in either case.
            if (m_settings.materialControl != 1 || m_traits.shortageTail.isEmpty())
                continue;
            const LockedLine& l = *found;
            // With 10 prepared and 7 issued, 3 are open: entering 3 leaves 0 and passes, entering
            // 4 leaves -1 and is refused.
            const Decimal4 open = m_traits.kind == mmIssue ? l.prepared - l.issued : l.issued - l.used - l.returned;
            if ((open - e.quantity).isNegative()) {
                out = StepOutcome::refused(QStringLiteral("商品编号/名称:") + l.selfCode + QStringLiteral("/") + l.goodsName
                                           + m_traits.shortageTail);
                return true;
            }
        }
        for (const MaterialMoveEntry& e : moving) {
            // The [] operator would insert an empty line for an unknown key; the loop above has
            // already made sure that each key is present.
            const LockedLine& l = locked[e.recNum];
            const QString log = m_traits.step + QStringLiteral("：") + l.goodsName + l.model + l.style + QLatin1Char(' ')
                                + e.quantity.toShortString() + QLatin1Char(' ') + l.unit;
            // The statement treats a total never recorded as 0, so a first movement of 2.5 makes
            // it 2.5. Goods, state and price come from the locked line, not from the caller; only
            // quantity and notes are the entry's.
            if (!RunCached(m_db, lineWrites,
                           {{QStringLiteral(":order"), orderKey},
                            {QStringLiteral(":rec"), l.recNum},
                            {QStringLiteral(":goods"), l.goodsCode},
                            {QStringLiteral(":state"), l.goodsState},
                            {QStringLiteral(":qty"), e.quantity.toSql()},
                            {QStringLiteral(":price"), l.price.toSql()},
                            {QStringLiteral(":notes"), e.notes},
                            {QStringLiteral(":man"), m_settings.operatorId},
                            {QStringLiteral(":flag"), int(m_traits.kind)},
                            {QStringLiteral(":log"), log},
                            {QStringLiteral(":pc"), GetTerminalName()}},
                           &error))
                return false;
            // Takes the same quantity and price as the movement row, so that the stock document
            // agrees with it.
            DocumentLine line;
            line.goodsCode = l.goodsCode;
            line.goodsState = l.goodsState;
            line.amount = e.quantity;
            line.salePrice = l.price;
            doc.lines << line;
        }
        if (!withDocument)
            return true;
        // the document's own transaction nests as a savepoint of this one
        StockDocSettings settings;
        settings.operatorId = m_settings.operatorId;
        // Runs on the same connection, so if the document is not saved, the movements, totals and
        // log entries above are undone with it.
        const StepOutcome saved = StockDocumentService(m_db, m_traits.document, settings).save(doc);
        if (saved.done())
            return true;
        // A refused document carries a message but may carry no database error. Wrapping the
        // message in a QSqlError lets it leave the transaction as a failure with its reason kept.
        error = saved.error.isValid() ? saved.error
                                      : QSqlError(QString(), saved.message, QSqlError::UnknownError);
        return false;
    }, &out.error);
    // Set after the transaction, because the body resets `out` when it starts.
    out.key = orderKey;
    out.number = number;
    if (!done) {
        out.fail(m_traits.failureText());
        return out;
    }
    // A refusal wrote nothing, so it gets no entry in the operation log.
    if (out.status == StepOutcome::Refused)
        return out;
    out.status = StepOutcome::Done;
    write_sys_log(m_db, m_settings.operatorId, QStringLiteral("生产单"), m_traits.operationRemark(number));
    return out;
}
