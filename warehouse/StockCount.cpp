/*
 * Builds the SQL that reads stock counts, opening stock and goods statistics, and runs the steps
 * that change a count or an opening. The statement functions return text with its bound values for
 * the caller to run, while find reads at once. Posting a count or saving an opening checks the
 * edited fields, then locks the record, writes the lines and calls a database function to post
 * them, all inside one RunInTransaction. The lambdas leave result codes and texts in captured
 * locals, and once the transaction has ended these become a CountStep: Done, Refused with a
 * message, or Failed.
 */
#include "warehouse/StockCount.h"

#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"
#include "warehouse/StockDocumentService.h"
#include "warehouse/StockQueries.h"

#include <QSqlQuery>
#include <functional>

namespace {
// A line is written only through its own record.
QStringList countLineKeys()
{
    // PDRecNum has to stay first: StockOpening::save takes key value 0 of each change as the line
    // number it asks storeinit_lock to lock.
    return {QStringLiteral("PDRecNum"), QStringLiteral("PDID")};
}

// Only the counted quantity and the price of a line are ever written.
bool onlyCountFields(const QList<CellChange>& changes)
{
    // Names are compared in lower case, so "SRNumber" and "srnumber" both pass, while a single
    // other field such as PDFlags fails the whole list. An empty list passes, which refresh relies
    // on.
    for (const CellChange& c : changes) {
        const QString f = c.field.toLower();
        if (f != QLatin1String("srnumber") && f != QLatin1String("aveprice"))
            return false;
    }
    return true;
}

// Locks a count or opening record; its flags, or -1 when it is not there.
int lockCountRecord(QSqlDatabase db, int pdid, const QString& type, QSqlError& err)
{
    // The row lock lasts until the transaction ends, so of two posts of one count the second waits
    // and then reads the flags the first one left. Null flags read as 0, which is not posted. The
    // type is part of the search, so the key of an opening record counts as not there when a count
    // is asked for.
    QSqlQuery* q = RunCached(db, QStringLiteral("select coalesce(PDFlags, 0) from StorePD "
                                                "where PDID = :pdid and PDType = :type for update"),
                             {{QStringLiteral(":pdid"), pdid}, {QStringLiteral(":type"), type}}, &err);
    // A failed query gives -2, apart from -1 for a missing record: onOpenCount words only the
    // missing one as a refusal and lets the failure through with its database error.
    if (!q)
        return -2;
    return q->next() ? q->value(0).toInt() : -1;
}

CountStep refused(const QString& text)
{
    // Only the status and text are set, so a refusal made here carries no lines and no key.
    // Refusals over changed or deleted lines are made in ended, which keeps the lists.
    CountStep s;
    s.status = CountStep::Refused;
    s.message = text;
    return s;
}

const QString CountType = QStringLiteral("盘点");
const QString OpeningType = QStringLiteral("期初");
const QString PostedText = QStringLiteral("该盘点已盘盈盘亏，不能再修改！");
const QString StoreGoneText = QStringLiteral("该库房已被删除，不能保存期初！");
// lines deleted since the form read them (a count's never are; an opening's
// empty line goes with its goods item)
const QString LinesGoneText = QStringLiteral("明细已被删除，请重新查询后再修改！");
// storeinit_post's answer when the figures would take a balance below zero
constexpr int ShortOfStock = -2;
// storepd_post's refusals, nothing written: the store has a later count; a
// loss would take goods that may not go below zero there
constexpr int LaterCount = 3;
// The two posting functions answer differently: storepd_post succeeds with 0 alone and refuses
// with positive codes, storeinit_post succeeds with any value from 0 up and refuses with negative
// ones. Their results can't share one test.
constexpr int CountShortOfStock = 4;

// The lines of the step's changes, written by their keys: a line saved
// elsewhere since the form read it refuses the step (`lines`).
bool writeLines(QSqlDatabase db, const QList<CellChange>& changes, CellRows& lines, QSqlError& err)
{
    return SaveCellChanges(db, QStringLiteral("StorePDDetail"), countLineKeys(), changes, &err, &lines);
}

// A step's outcome once its transaction ended: refused when lines changed
// elsewhere, else done or failed.
CountStep ended(bool done, int pdid, const CellRows& lines, CountStep out)
{
    out.lines = lines;
    // The line lists are looked at before `done`, because a write stopped by them has to reach the
    // form as a refusal and not as a database failure. When both lists have entries, the text for
    // changed lines wins, and out.lines still holds both.
    if (!lines.changedElsewhere.isEmpty() || !lines.gone.isEmpty()) {
        out.status = CountStep::Refused;
        out.message = lines.changedElsewhere.isEmpty() ? LinesGoneText : RecordChangedText;
        out.error = {};
        return out;
    }
    if (done) {
        out.status = CountStep::Done;
        out.pdid = pdid;
    }
    // Neither done nor stopped by lines: the status stays as it came in, Failed from the default,
    // with whatever error the transaction stored.
    return out;
}

// A step on a count that is there and not posted: `body` runs in the
// transaction that holds the count locked.  Only counted quantities and
// prices may be among the changes.
CountStep onOpenCount(QSqlDatabase db, int pdid, const QList<CellChange>& changes,
                      const std::function<bool(QSqlError&)>& body, const CellRows& lines)
{
    CountStep out;
    // A foreign field ends the step before any transaction starts; the result is Failed with an
    // empty error and no message.
    if (!onlyCountFields(changes))
        return out;
    int flags = 0;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // The flags are read under the lock and inside the transaction, so the count can't be
        // posted between this test and the body. Any value but 0 skips the body: 1 or more is
        // posted, -1 missing, -2 a failed query.
        flags = lockCountRecord(db, pdid, CountType, err);
        if (flags != 0)
            return false;
        return body(err);
    }, &out.error);
    // The lambda can only answer false, so the reason is taken from `flags` here. A value of -2
    // matches neither test and goes on to ended, which reports Failed.
    if (flags >= 1)
        return refused(PostedText);
    if (flags == -1)
        return refused(QStringLiteral("没有盘点数据！"));
    // `lines` is a reference to the caller's local that the body filled during the transaction, so
    // it is read only now. A copy taken at the call would be empty.
    return ended(done, pdid, lines, out);
}
} // namespace

namespace StockCounts {

CountHeader find(QSqlDatabase db, int store, const QDate& day)
{
    QSqlQuery& q = OpenQuery(db, QStringLiteral("select PDID, coalesce(PDFlags, 0) from StorePD "
                                                "where PDType = '盘点' and StoreID = :store and PDDate = :day"),
                             {{QStringLiteral(":store"), store}, {QStringLiteral(":day"), day}});
    // Without a row the header keeps its defaults, and pdid 0 tells the caller that the store has
    // no count for that day.
    CountHeader h;
    if (q.next()) {
        h.pdid = q.value(0).toInt();
        h.flags = q.value(1).toInt();
    }
    return h;
}

CountStep create(QSqlDatabase db, const QString& operatorId, int store, const QDate& day)
{
    CountStep out;
    int result = 0;
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        QSqlQuery* q = RunCached(db, QStringLiteral("select P_StoreNumber_Pandian(:op, :store, :day)"),
                                 {{QStringLiteral(":op"), operatorId}, {QStringLiteral(":store"), store},
                                  {QStringLiteral(":day"), day}},
                                 &err);
        if (!q || !q->next())
            return false;
        // A positive answer is the new count's PDID; -1 and -2 are refusals worded below. Since
        // `result` starts at 0, a failed query matches neither and comes out as Failed with its
        // error.
        result = q->value(0).toInt();
        return result > 0;
    }, &out.error);
    if (result == -1)
        return refused(QStringLiteral("盘点日期小于最后一次盘点日期,不允许再盘点。"));
    if (result == -2)
        return refused(QStringLiteral("该库房当天已盘点！"));
    if (done) {
        out.status = CountStep::Done;
        out.pdid = result;
    }
    return out;
}

SqlCondition linesStatement(int pdid, const FilterBuilder& filters, bool changedOnly)
{
    FilterBuilder f;
    // The values are bound by position, so each condition must be added together with its values
    // and in the order of its marks: the count's key first, then the panel's. Each begins with "
    // and " because the statement already has a WHERE.
    f.add(QStringLiteral(" and b.PDID = ? "), {pdid});
    const SqlCondition c = filters.conditions();
    f.add(c.sql, c.values);
    // "is distinct from" also compares nulls: a counted quantity of null against a book quantity
    // of 5 is a changed line, while null against null is not. A plain <> would drop the first.
    if (changedOnly)
        f.add(QStringLiteral(" and b.SRNumber is distinct from b.ZMNumber "));
    // xmin is the system column naming the transaction that wrote the row version, so it differs
    // after another transaction's update. KCmoney takes a null quantity or price as 0: 3 pieces at
    // 2.5 give 7.5, 3 pieces without a price give 0.
    return f.statementLines(
        QStringLiteral("SELECT a.SelfCode, a.GoodsName, a.Model, a.Style, a.Unit, a.ChucangCode, b.ZMNumber, b.OnWayNumber, "
                       "b.SRNumber, b.AvePrice, b.OldAvePrice, b.PDMXFlag, b.PDID, b.GoodsState, b.PDRecNum, "
                       "b.xmin::text as RowVersion, "
                       "round(coalesce(b.SRNumber, 0) * coalesce(b.AvePrice, 0), 4) as KCmoney "
                       "FROM GoodsInfoList a, StorePDDetail b WHERE a.GoodsCode = b.GoodsCode"),
        QStringLiteral(" ORDER BY a.SelfCode ASC, b.GoodsState DESC "));
}

CountStep refresh(QSqlDatabase db, int pdid)
{
    // The function's answer is not read; the step is done as soon as the statement runs without an
    // error. With no changes and no line lists, ended can't refuse it.
    return onOpenCount(db, pdid, {}, [&](QSqlError& err) {
        return RunCached(db, QStringLiteral("select storepd_refresh(:pdid)"), {{QStringLiteral(":pdid"), pdid}}, &err)
               != nullptr;
    }, {});
}

CountStep saveLines(QSqlDatabase db, int pdid, const QList<CellChange>& changes)
{
    CellRows lines;
    return onOpenCount(db, pdid, changes, [&](QSqlError& err) {
        return writeLines(db, changes, lines, err);
    }, lines);
}

CountStep post(QSqlDatabase db, int pdid, const QList<CellChange>& changes, const QString& operatorId)
{
    CellRows lines;
    QString refusal;
    CountStep out = onOpenCount(db, pdid, changes, [&](QSqlError& err) {
        // The edits are written first so that the posting sees them. Without edits the write is
        // skipped and the count is posted as it stands.
        if (!changes.isEmpty() && !writeLines(db, changes, lines, err))
            return false;
        QSqlQuery* q = RunCached(db, QStringLiteral("select storepd_post(:pdid, :op)"),
                                 {{QStringLiteral(":pdid"), pdid}, {QStringLiteral(":op"), operatorId}}, &err);
        if (!q || !q->next())
            return false;
        const int posted = q->value(0).toInt();
        // The answer is copied out before finish, which makes the query inactive and its values
        // unreadable, and before `q` is pointed at the next statement.
        q->finish();
        if (posted == LaterCount) {
            q = RunCached(db,
                          QStringLiteral("select max(b.PDDate) from StorePD a join StorePD b on b.StoreID = a.StoreID "
                                         "and b.PDType = a.PDType and b.PDDate > a.PDDate where a.PDID = :pdid"),
                          {{QStringLiteral(":pdid"), pdid}}, &err);
            if (q && q->next())
                refusal = QStringLiteral("该库房有更晚的盘点（%1），本次盘点不能盘盈盘亏！")
                              .arg(q->value(0).toDate().toString(QStringLiteral("yyyy-MM-dd")));
        } else if (posted == CountShortOfStock) {
            // still under the locks the posting took: the same goods fall short
            q = RunCached(db, QStringLiteral("select SelfCode, GoodsName from storepd_shortage(:pdid)"),
                          {{QStringLiteral(":pdid"), pdid}}, &err);
            if (q && q->next())
                refusal = StockDocumentService::shortageText(q->value(0).toString(), q->value(1).toString(),
                                                             QStringLiteral("库存不足，请重新查询后再盘点！"));
        }
        // Every answer but 0 gives up the transaction, including the lines written above, so a
        // refused post leaves the edits waiting in the form.
        return posted == 0;
    }, lines);
    // A refusal text replaces the outcome, which would otherwise be Failed with no message. It is
    // set only after the lines were written, so no list of changed lines is lost by it.
    return refusal.isEmpty() ? out : refused(refusal);
}

SqlCondition historyStatement(int store)
{
    FilterBuilder f;
    // A store of 0 adds no condition, which is how the history of all stores is listed.
    f.id(QStringLiteral("a.StoreID"), store);
    return f.statementLines(
        QStringLiteral("select a.*,\n"
                       "  (select x.TypeName from YansecimaKf x where x.ZTFlags = 0 and x.StoreID = a.StoreID) as StoreName,\n"
                       "  (select x.C_name from DepartPeson x where x.C_code = a.CZY limit 1) as CZYName,\n"
                       "  case when coalesce(a.PDFlags, 0) = 1 then '已盘盈盘亏' else '只盘点' end as PDFlagsName\n"
                       "from StorePD a where a.PDType = '盘点'"),
        QStringLiteral(" order by a.PDID desc "));
}

} // namespace StockCounts

namespace StockOpening {

SqlCondition rowsStatement(const QString& operatorId, int store)
{
    // Though a select, this may write: the function makes the opening record on a store's first
    // reading. The values follow the order of the marks, operator and then store.
    return {QStringLiteral("select * from P_StoreInit(?, ?)"), {operatorId, store}};
}

bool RowFilter::accepts(const QString& rowCode, const QString& rowName, const QString& rowModel,
                        const QString& rowState) const
{
    // An empty wanted value passes any row; otherwise the whole trimmed value must match. " ab1 "
    // accepts "AB1", but "ab" does not.
    auto same = [](const QString& wanted, const QString& value) {
        const QString w = wanted.trimmed();
        return w.isEmpty() || QString::compare(w, value.trimmed(), Qt::CaseInsensitive) == 0;
    };
    return same(selfCode, rowCode) && same(goodsName, rowName) && same(model, rowModel) && same(goodsState, rowState);
}

CountStep save(QSqlDatabase db, int pdid, const QList<CellChange>& changes, const QString& operatorId)
{
    CountStep out;
    if (!onlyCountFields(changes))
        return out;
    // It starts at 0 so that a lock query that fails is reported with its database error; only a
    // negative answer from storeinit_lock is worded as a deleted store.
    int locked = 0;
    QString shortage;
    CellRows lines;
    QList<int> changedLines;
    for (const CellChange& c : changes)
        changedLines << c.key.value(0).toInt();
    const bool done = RunInTransaction(db, [&](QSqlError& err) {
        // the store, the record and the goods first, as their deletes lock
        // them: a delete that came first is waited for and then missed
        QSqlQuery* q = RunCached(db, QStringLiteral("select storeinit_lock(:pdid, cast(:lines as integer[]))"),
                                 {{QStringLiteral(":pdid"), pdid}, {QStringLiteral(":lines"), IntArray(changedLines)}},
                                 &err);
        if (!q || !q->next())
            return false;
        locked = q->value(0).toInt();
        q->finish();
        if (locked < 0)
            return false;
        if (!writeLines(db, changes, lines, err))
            return false;
        q = RunCached(db, QStringLiteral("select storeinit_post(:pdid, :op)"),
                      {{QStringLiteral(":pdid"), pdid}, {QStringLiteral(":op"), operatorId}}, &err);
        if (!q || !q->next())
            return false;
        const int posted = q->value(0).toInt();
        if (posted == ShortOfStock) {
            // still under the locks the posting took: the same goods fall short
            q = RunCached(db, QStringLiteral("select SelfCode, GoodsName, InOutNo from storeinit_shortage(:pdid)"),
                          {{QStringLiteral(":pdid"), pdid}}, &err);
            if (q && q->next()) {
                // the first approved document that the lower figure would leave short
                const QString document = q->value(2).toString().trimmed();
                // The document's part is added only when the query names one, so the text never
                // shows an empty number.
                shortage = StockDocumentService::shortageText(
                    q->value(0).toString(), q->value(1).toString(),
                    QStringLiteral("库存不足，不能修改期初！")
                        + (document.isEmpty() ? QString() : QStringLiteral("单据") + document + QStringLiteral("处库存将为负。")));
            }
            return false;
        }
        // Negative answers other than ShortOfStock also give up the transaction, but with no text
        // of their own they end as Failed.
        return posted >= 0;
    }, &out.error);
    if (!shortage.isEmpty())
        return refused(shortage);
    if (locked < 0)
        return refused(StoreGoneText);
    return ended(done, pdid, lines, out);
}

// A reading can break a foreign key because the first one inserts the store's record. An empty
// text leaves the wording of other errors to the caller.
QString rowsRefusal(const QSqlError& error)
{
    // the store is the only row the reading names that may be missing
    return IsForeignKeyViolation(error) ? QStringLiteral("该库房已被删除，请重新选择库房！") : QString();
}

} // namespace StockOpening

namespace GoodsStatistics {

SqlCondition statement(const FilterBuilder& filters, const QString& goodsState, bool perStore)
{
    // in (side bit 0) and out (side bit 1) lines of the kinds each figure counts
    auto in = [](const QString& kinds, const QString& what) {
        // In PostgreSQL & binds tighter than =, so this tests (InOutFlags & 1) = 0. Empty kinds
        // count the whole side. Both marks are filled by one arg call, so neither text is searched
        // again for marks.
        return QStringLiteral("sum(case when a.InOutFlags & 1 = 0%1 then %2 else 0 end)")
            .arg(kinds.isEmpty() ? QString() : QStringLiteral(" and a.InOutType ") + kinds, what);
    };
    auto out = [](const QString& kinds, const QString& what) {
        return QStringLiteral("sum(case when a.InOutFlags & 1 = 1%1 then %2 else 0 end)")
            .arg(kinds.isEmpty() ? QString() : QStringLiteral(" and a.InOutType ") + kinds, what);
    };
    // the columns by source and destination, each the kinds of a role on
    // its side; "other" is every kind of that side the others leave
    auto kinds = [](unsigned roles, StockSide side) {
        // When no kind has the role, StockDocKindList gives -1: "in (-1)" then sums to 0, and "not
        // in (-1)" in the next lambda leaves every kind in.
        return QStringLiteral("in (%1)").arg(StockDocKindList(roles, side));
    };
    auto others = [](unsigned roles, StockSide side) {
        return QStringLiteral("not in (%1)").arg(StockDocKindList(roles, side));
    };
    const QString made = kinds(skProductionGoods, StockSide::In);
    const QString bought = kinds(skPurchaseGoods, StockSide::In);
    const QString materialIn = kinds(skMaterial, StockSide::In);
    // The roles excluded here must be exactly those of the in columns above, or a document would
    // be counted twice or in none of them. Kinds without these roles, such as transfers, fall in
    // here.
    const QString otherIn = others(skProductionGoods | skPurchaseGoods | skMaterial, StockSide::In);
    const QString materialOut = kinds(skMaterial, StockSide::Out);
    const QString sold = kinds(skSalesGoods, StockSide::Out);
    const QString otherOut = others(skMaterial | skSalesGoods, StockSide::Out);
    const QString one = QStringLiteral("1");
    const QString qty = QStringLiteral("b.Amount");
    const QString value = QStringLiteral("b.Amount * coalesce(b.SalePrice, 0)");
    const QString cost = QStringLiteral("b.Amount * coalesce(b.CBPrice, 0)");
    const QString margin = StockQueries::outMarginSum();
    // Current stock comes from subqueries of its own: joined to the document lines, each stock row
    // would be summed once per line. The filters' conditions don't reach them; only the goods
    // state and, per store, the store do.
    const QString stockWhere = QStringLiteral(" where x.GoodsCode = c.GoodsCode and (x.GoodsState = @GoodsState or "
                                              "@GoodsState = '') and ")
                               + (perStore ? QStringLiteral("x.StoreID = a.StoreID") : QStringLiteral("1 = 1"));
    // Per store, a.StoreID has to be grouped by, since the store name and the stock subqueries
    // refer to it. Otherwise it is left out, giving one row per goods item.
    const QString store = perStore ? QStringLiteral("a.StoreID,") : QString();
    // MaoliLv is the margin as a percentage of the out value: 50 on 200 gives 50 * 100.0 / 200 =
    // 25. An out value of 0 gives null instead of a division by zero. "%s" and @GoodsState stay in
    // the text for placeholder to fill.
    const QString text =
        QStringLiteral("SELECT c.SelfCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, c.Unit, ")
        + (perStore ? QStringLiteral("(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID) as StoreName, ")
                    : QStringLiteral("cast(NULL as varchar) as StoreName, "))
        + QStringLiteral("(select m.MuluName from GoodsMulu m where m.MuluID = c.MuluID) as MuluName, ")
        + in({}, one) + QStringLiteral(" as RKNum, ") + in({}, qty) + QStringLiteral(" as RKAmount, ")
        + in(made, one) + QStringLiteral(" as SCNum, ") + in(made, qty)
        + QStringLiteral(" as SCAmount, ") + in(bought, one) + QStringLiteral(" as CGNum, ")
        + in(bought, qty) + QStringLiteral(" as CGAmount, ")
        + in(materialIn, one) + QStringLiteral(" as CLNum, ") + in(materialIn, qty)
        + QStringLiteral(" as CLAmount, ") + in(otherIn, one)
        + QStringLiteral(" as OnNum, ") + in(otherIn, qty)
        + QStringLiteral(" as OnAmount, ") + in({}, value) + QStringLiteral(" as RKMoneyes, ") + out({}, one)
        + QStringLiteral(" as CKNum, ") + out({}, qty) + QStringLiteral(" as CKAmount, ")
        + out(materialOut, one) + QStringLiteral(" as CLOutNum, ") + out(materialOut, qty)
        + QStringLiteral(" as CLOutAmount, ") + out(sold, one)
        + QStringLiteral(" as XSOutNum, ") + out(sold, qty)
        + QStringLiteral(" as XSOutAmount, ") + out(otherOut, one)
        + QStringLiteral(" as OnOutNum, ") + out(otherOut, qty)
        + QStringLiteral(" as OnOutAmount, ") + out({}, value) + QStringLiteral(" as CKMoneyes, ") + out({}, cost)
        + QStringLiteral(" as CKCBMoneyes, ") + margin + QStringLiteral(" as Maoli, ")
        + QStringLiteral("case when ") + out({}, value) + QStringLiteral(" <> 0 then ") + margin
        + QStringLiteral(" * 100.0 / ") + out({}, value) + QStringLiteral(" end as MaoliLv, ")
        + QStringLiteral("(select sum(x.CurrNumber) from StoreGoodsShu x") + stockWhere
        + QStringLiteral(") as DQNumber, (select avg(x.AvePrice) from StoreGoodsShu x") + stockWhere
        + QStringLiteral(") as DQAvePrice, (select sum(x.SPMoney) from StoreGoodsShu x") + stockWhere
        + QStringLiteral(") as DQMoney\n"
                         "    FROM StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c  WHERE\n"
                         "      b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum\n"
                         "      and a.InOutType not in (")
        + StockDocKindList(skPriceOnly) + QStringLiteral(") %s\n"
                         "    GROUP BY c.SelfCode, c.ChucangCode, c.GoodsName, c.Model, c.Style, c.Unit, c.MuluID, ")
        + store + QStringLiteral("c.GoodsCode\n    ORDER BY c.SelfCode, c.GoodsName, c.Model, c.Style, c.Unit, c.MuluID, ")
        + store + QStringLiteral("c.GoodsCode ");
    return filters.placeholder(text, goodsState);
}

} // namespace GoodsStatistics
