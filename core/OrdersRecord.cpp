/*
 * Stores order documents in OrderInOut and their lines in OrderInOutDetail, and takes them through
 * saving, printing, approval, rejection and removal. A step opens a transaction, locks the header
 * row, lets openRefusal test its flags and version, and then writes; a failed statement fails the
 * whole transaction. Print, approve and reject share markOpen as this frame, while save and remove
 * have their own. Table and key column come from m_shape, the rules and wording of an order kind
 * from orderKinds. The rest reads: report data, list statements, and the lines a following
 * document takes from an approved order.
 */
#include "core/OrdersRecord.h"
#include "core/OrderLines.h"

#include "core/Common.h"
#include "core/DocumentPrint.h"
#include "core/DocumentRecords.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/QueryServices.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <utility>

namespace {

// The rules and wording by order kind, built once on first use. startFlags becomes the header's
// InOutFlags when it is saved; partnerKind picks the partner filter in OrderScope (1 stores,
// another value from 0 up suppliers, negative none). The order of the list matters too, because
// OrderDocTraitsOf indexes it by odSalesOrder when no kind matches.
const std::vector<OrderKindTraits>& orderKinds()
{
    static const std::vector<OrderKindTraits> kinds = [] {
        OrderKindTraits plan;
        plan.kind = odPurchasePlan;
        plan.series = xnPurchasePlan;
        // With 0, saving a purchase plan clears its printed bit, so it has to be printed again
        // before stepsOpen offers approval.
        plan.startFlags = 0;
        plan.caption = QStringLiteral("采购计划单");
        plan.partnerKind = 0;
        plan.partnerScope = &TDM_data::PartnerScopeSupplier;
        plan.personRole = 3;
        plan.partnerLabel = QStringLiteral("供应商");
        plan.nameLabel = QStringLiteral("联系人");
        plan.phoneLabel = QStringLiteral("联系电话");
        plan.expectedDateLabel = QStringLiteral("预计到货");
        plan.expectedDateTitle = QStringLiteral("预计到货日期");
        plan.numberTitle = QStringLiteral("计划单号");
        plan.numberFilterLabel = QStringLiteral("计划单号");
        plan.entryRight = 600100;
        plan.approveRight = 600200;
        plan.queryRight = 600300;
        plan.pendingRight = 920201;
        plan.lineImport = {QStringLiteral("采购计划明细导入")};
        plan.priceField = QStringLiteral("BuyPrice");

        OrderKindTraits order;
        order.kind = odSalesOrder;
        order.series = xnSalesOrder;
        order.startFlags = ofOutSide;
        order.caption = QStringLiteral("销售订单");
        order.partnerKind = 1;
        order.partnerScope = &TDM_data::PartnerScopeStore;
        order.personRole = 1;
        order.partnerLabel = QStringLiteral("门店");
        order.nameLabel = QStringLiteral("用户姓名");
        order.phoneLabel = QStringLiteral("用户电话");
        order.expectedDateLabel = QStringLiteral("预计销售日期");
        order.writesAddress = true;
        order.entryRight = 700100;
        order.approveRight = 700200;
        order.queryRight = 700300;
        order.pendingRight = 920203;
        order.lineImport = {QStringLiteral("销售订单明细导入")};
        order.priceField = QStringLiteral("SalePrice");

        OrderKindTraits production;
        production.kind = odProductionPlan;
        production.series = xnProductionPlan;
        production.startFlags = ofPrinted; // stays printed across saves
        production.caption = QStringLiteral("生产计划单");
        production.numberFilterLabel = QStringLiteral("计划单号");
        production.partnerKind = 1;
        production.partnerScope = &TDM_data::PartnerScopeStore;
        production.personRole = 6;  // production workers
        production.partnerLabel = QStringLiteral("门店");
        production.nameLabel = QStringLiteral("用户姓名");
        production.phoneLabel = QStringLiteral("用户电话");
        production.expectedDateLabel = QStringLiteral("预计完成日期");
        production.writesAddress = true;
        production.partnerRequired = false;
        // A production plan may be saved with no lines; plansGoods makes save demand the planned
        // product instead.
        production.linesRequired = false;
        production.plansGoods = true;
        production.lineImport = {QStringLiteral("生产计划明细导入")};
        production.priceField = QStringLiteral("BuyPrice");
        production.lineNoun = QStringLiteral("辅料");
        production.reprintKeepsPrinter = true;
        production.entryRight = 200400;
        production.approveRight = 200500;
        production.queryRight = 200600;
        production.pendingRight = 920202;
        return std::vector<OrderKindTraits>{plan, order, production};
    }();
    return kinds;
}

const QString ApprovedNoChange = QStringLiteral("该单已经审核,不能再做修改操作！");
const QString ApprovedPrintOnlyPrivileged = QStringLiteral("该单已经审核,只能特权打印!");
const QString ApprovedAlready = QStringLiteral("该单已审核，不需再操作!");
const QString PrintFirst = QStringLiteral("请先打印后审核!");
const QString ApprovedNoDelete = QStringLiteral("该单已经审核不能删除!");
const QString FulfilledNoDelete = QStringLiteral("该单已有执行数量,不能删除!");
const QString DeleteQuestion = QStringLiteral("数据删除后不能恢复,是否确定删除?");
const QString NotThere = QStringLiteral("该单不存在,可能已被删除!");

// A statement of fixed text, prepared once per connection, with its values
// bound in order; null when it failed.
QSqlQuery* execCached(const QSqlDatabase& db, const QString& sql, const QVariantList& values, QSqlError& error)
{
    QSqlQuery* q = CachedStatement(db, sql, &error);
    if (!q)
        return nullptr;
    // Values go in by position, so a list must follow the order of the question marks in its
    // statement's text.
    for (int i = 0; i < values.size(); ++i)
        BindValue(*q, i, values.at(i));
    if (!q->exec()) {
        error = q->lastError();
        return nullptr;
    }
    return q;
}

} // namespace

const OrderKindTraits& OrderDocTraitsOf(TOrderDocType kind)
{
    for (const OrderKindTraits& t : orderKinds())
        if (t.kind == kind)
            return t;
    return orderKinds()[odSalesOrder];
}

// Describes OrderInOut to the shared steps. The fulfilled test names the header h because lock
// gives the table that alias; one line with an FHAmount other than 0 is enough, so lines with
// null, 0 and 2 make the order fulfilled. save and linesToTake read m_traits, which is set in the
// body here and not by the constructor that takes a Shape.
OrdersRecord::OrdersRecord(QSqlDatabase db, TOrderDocType kind, QString operatorId)
    : OrdersRecord(std::move(db),
                   Shape{QStringLiteral("OrderInOut"), QStringLiteral("OrderRecnum"), int(kind),
                         OrderDocTraitsOf(kind).caption,
                         QStringLiteral("exists (select 1 from OrderInOutDetail d where d.OrderRecnum = h.OrderRecnum "
                                        "and coalesce(d.FHAmount, 0) <> 0)"),
                         QString(), OrderDocTraitsOf(kind).reprintKeepsPrinter, false, ApprovedAlready},
                   std::move(operatorId))
{
    m_traits = &OrderDocTraitsOf(kind);
}

OrdersRecord::OrdersRecord(QSqlDatabase db, Shape shape, QString operatorId)
    : m_db(std::move(db)), m_operator(std::move(operatorId)), m_shape(std::move(shape))
{
}

// Reads the header and keeps its row locked until the transaction ends, so that the flags tested
// still hold when the step writes. False means a failed statement; a key that is missing, or
// belongs to another InOutType, gives true with row.found false. xmin is the id of the transaction
// that last wrote the row, so it changes when a later transaction updates the header and serves as
// its version.
bool OrdersRecord::lock(int key, Locked& row, QSqlError& error)
{
    // Extra columns come after the four fixed ones, so that places 0 to 3 below hold for a shape
    // with lockColumns too.
    const QString own = m_shape.lockColumns.isEmpty() ? QString() : QStringLiteral(", ") + m_shape.lockColumns;
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select InOutFlags, InOutNo, %1, h.xmin::text%2 from %3 h "
                                            "where %4 = :key and InOutType = :kind for update")
                                 .arg(m_shape.fulfilledSql, own, m_shape.table, m_shape.keyColumn),
                             {{QStringLiteral(":key"), key}, {QStringLiteral(":kind"), m_shape.kind}}, &error);
    if (!q)
        return false;
    row.found = q->next();
    if (row.found) {
        row.flags = q->value(0).toInt();
        row.number = q->value(1).toString();
        row.fulfilled = q->value(2).toBool();
        row.version = q->value(3).toString();
        row.columns = q->record();
    }
    return true;
}

// Gives the first reason against a step, or nullopt when it may go on. An empty approvedText or
// unprintedText switches that test off, which is how a privileged print gets past the approval.
// The row must come from lock in the same transaction, else its flags may be out of date.
std::optional<StepOutcome> OrdersRecord::openRefusal(const QString& version, const Locked& row,
                                                     const QString& approvedText, const QString& unprintedText)
{
    if (!row.found)
        return StepOutcome::refused(NotThere);
    if (!unprintedText.isEmpty() && !(row.flags & ofPrinted))
        return StepOutcome::refused(unprintedText);
    if (!approvedText.isEmpty() && (row.flags & ofChecked))
        return StepOutcome::refused(approvedText);
    // Compared last, because approving also changes the version: someone holding an older copy is
    // then told that the record is approved, not merely that it changed.
    if (ChangedSince(version, row.version))
        return RecordChangedRefusal();
    return std::nullopt;
}

// Writes a new header (no key yet) or an existing one, and its lines, in one transaction. The
// checks that need no database come first, so a refusal there opens no transaction and locks
// nothing.
StepOutcome OrdersRecord::save(OrderDocument& doc)
{
    if (doc.storeId <= 0)
        return StepOutcome::refused(QStringLiteral("请选择库房!"), QStringLiteral("StoreID"));
    if (m_traits->linesRequired && doc.lines.isEmpty())
        return StepOutcome::refused(QStringLiteral("商品列表不能为空！"));
    // a planned product is one that exists: the lists join the goods on it
    if (m_traits->plansGoods && doc.planGoods <= 0)
        return StepOutcome::refused(QStringLiteral("请选择商品信息!"), QStringLiteral("PlanGoodscode"));
    // The total is summed from the lines and stored in DJMoneys: 3 at 2.50 and 2 at 1.25 give
    // 10.00. A sum that is not valid is refused before anything is written.
    Decimal4 total;
    for (const OrderLine& line : doc.lines)
        total += line.amount * line.price;
    if (!total.isValid())
        return StepOutcome::refused(AmountOutOfRangeText);

    StepOutcome out;
    int key = doc.key;
    QString number = doc.number.trimmed();
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        // Start from the caller's values on entry, so that a repeated run of the block would not
        // reuse the key, number or refusal of an earlier one.
        out = {};
        key = doc.key;
        number = doc.number.trimmed();
        // One list of 15 values for both statements: update and insert name their columns in this
        // order, so a column added here needs its place in both texts, and one added before the
        // address moves addressColumn. The operator goes into ZDMan on an update as well.
        const QVariantList columns{NaiveTime(doc.date),
                                   doc.storeId,
                                   NullableId(doc.clientId),
                                   NullableId(doc.departId),
                                   NullableText(doc.sellMan),
                                   m_operator,
                                   NullableText(doc.userName),
                                   NullableText(doc.userTele),
                                   NullableText(doc.userAddress),
                                   doc.expectedDate.isValid() ? QVariant(doc.expectedDate) : QVariant(QMetaType(QMetaType::QDate)),
                                   NullableText(doc.note),
                                   total.toSql(),
                                   m_traits->startFlags,
                                   NullableId(doc.planGoods),
                                   doc.planNumber ? doc.planNumber->toSql() : QVariant(QMetaType(QMetaType::QString))};
        if (key > 0) {
            Locked row;
            if (!lock(key, row, error))
                return false;
            if (auto refused = openRefusal(doc.version, row, ApprovedNoChange)) {
                // A refusal returns true: nothing has been written, so the transaction ends
                // normally and out carries the reason.
                out = *refused;
                return true;
            }
            number = row.number; // kept from the first save
            // a rejected header saved again keeps what was typed; only the
            // rejection's operator and date go (its note stays); a kind
            // without an address keeps the stored one
            constexpr int addressColumn = 8;
            // The flag goes in at place 8 and pushes the address to 9, the order in which the
            // update's case expression reads the two; the key comes last, for the where clause.
            QVariantList values = columns;
            values.insert(addressColumn, m_traits->writesAddress);
            values << key;
            // InOutFlags is replaced, not combined: a printed and rejected purchase plan at 130 (2
            // + 128) goes back to 0.
            if (!execCached(m_db,
                           QStringLiteral("update OrderInOut set InOutDate = cast(? as timestamp), StoreID = ?, ClientID = ?, DepartID = ?, "
                                          "SellMan = ?, ZDMan = ?, UserName = ?, UserTele = ?, "
                                          "UserAddress = case when cast(? as boolean) then cast(? as varchar) else UserAddress end, "
                                          "DaohuoDate = ?, Note = ?, DJMoneys = cast(? as numeric), InOutFlags = ?, "
                                          "PlanGoodscode = ?, PlanNumber = cast(? as numeric), "
                                          "ReslutMan = null, ReslutDate = null where OrderRecnum = ?"),
                           values, error))
                return false;
        } else {
            // the key is taken first, so that a header given no number is
            // numbered by its key in the same statement; an untyped number
            // is the series' next code, taken in the insert too
            static const QString insertSql = QStringLiteral(
                "k as (select nextval(pg_get_serial_sequence('orderinout', 'orderrecnum')) as id) "
                "insert into OrderInOut (OrderRecnum, InOutNo, InOutType, InOutDate, StoreID, "
                "ClientID, DepartID, SellMan, ZDMan, UserName, UserTele, UserAddress, DaohuoDate, "
                "Note, DJMoneys, InOutFlags, PlanGoodscode, PlanNumber) "
                "select id, coalesce(%1, cast(id as varchar)), ?, cast(? as timestamp), ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, cast(? as numeric), ?, ?, cast(? as numeric) from k "
                "returning OrderRecnum, InOutNo, %2");
            // For a number typed, or none and no series to ask. coalesce turns a null into the key
            // as text, so key 812 gets the number 812; the constant false says that no series is
            // left to ask.
            static const QString typedSql =
                QStringLiteral("with ") + insertSql.arg(QStringLiteral("cast(? as varchar)"), QStringLiteral("false"));
            // Three outcomes: a code from the series becomes the number; a blank code becomes null
            // and so the key; with no row from series_code the key stands in for now, and the
            // third column returns true, which sends the block on to NextDocumentCode.
            static const QString numberedSql =
                SeriesCodeWith(QStringLiteral("?")) + QStringLiteral(", ")
                + insertSql.arg(QStringLiteral("(select case when trim(code) <> '' then code end from series_code)"),
                                QStringLiteral("not exists (select 1 from series_code)"));
            const bool numbered = number.isEmpty() && m_traits->series > 0;
            // the first value: the series to number by, or the number typed (none: the key)
            const QVariant first = numbered           ? QVariant(int(m_traits->series))
                                   : number.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                      : QVariant(number);
            // The first value is read at the front of either text, by series_code or by the cast;
            // InOutType and the 15 columns follow, 17 values in all.
            QVariantList values{first, int(m_traits->kind)};
            values << columns;
            QSqlQuery* inserted = execCached(m_db, numbered ? numberedSql : typedSql, values, error);
            if (!inserted || !inserted->next())
                return false;
            key = inserted->value(0).toInt();
            number = inserted->value(1).toString();
            const bool unserved = inserted->value(2).toBool();
            inserted->finish();
            // a series the plain statement left alone is asked as every
            // series is (a code, none, or the reason it gives none)
            QString code;
            // The header is already inserted with its key as number; a code that comes back
            // replaces it below, and with none it stays.
            if (unserved && !NextDocumentCode(m_db, m_traits->series, 0, code, &error))
                return false;
            if (!code.trimmed().isEmpty()) {
                if (!execCached(m_db, QStringLiteral("update OrderInOut set InOutNo = ? where OrderRecnum = ?"),
                                {code, key}, error))
                    return false;
                number = code;
            }
        }
        // a stored header's lines are written anew; a new one has none yet
        if (doc.key > 0 && !execCached(m_db, QStringLiteral("delete from OrderInOutDetail where OrderRecnum = ?"), {key}, error))
            return false;
        // The old lines are gone by now, so an update with an empty list leaves the header without
        // lines. Kinds with linesRequired were refused above and do not get here.
        if (doc.lines.isEmpty()) {
            out.status = StepOutcome::Done;
            return true;
        }
        // the lines in one statement of one text, one array per column
        QList<int> goods;
        QVariantList states, amounts, prices, notes;
        // Each pass appends one entry to all five lists, because unnest pairs them by position and
        // would fill a shorter one with nulls. A blank state becomes the first of GoodsStates.
        for (const OrderLine& line : doc.lines) {
            const QString state = line.goodsState.trimmed();
            goods << line.goodsCode;
            states << (state.isEmpty() ? GoodsStates().first() : state);
            amounts << line.amount.toSql();
            prices << line.price.toSql();
            notes << NullableText(line.notes);
        }
        // ordinality numbers the rows as they stood in the document, and they are inserted in that
        // order; the reading statements sort by MXRecNum, so the lines depend on this to keep
        // their sequence. On an update the old rows were deleted, so the lines do not keep their
        // former keys.
        if (!RunCached(m_db,
                       QStringLiteral("insert into OrderInOutDetail (OrderRecnum, GoodsCode, GoodsState, Amount, SalePrice, "
                                      "Notes) select :key, l.goods, l.state, l.amount, l.price, l.notes "
                                      "from unnest(cast(:goods as integer[]), cast(:states as varchar[]), "
                                      "cast(:amounts as numeric[]), cast(:prices as numeric[]), cast(:notes as varchar[])) "
                                      "with ordinality as l(goods, state, amount, price, notes, n) order by l.n"),
                       {{QStringLiteral(":key"), key},
                        {QStringLiteral(":goods"), IntArray(goods)},
                        {QStringLiteral(":states"), ArrayOf(states)},
                        {QStringLiteral(":amounts"), ArrayOf(amounts)},
                        {QStringLiteral(":prices"), ArrayOf(prices)},
                        {QStringLiteral(":notes"), ArrayOf(notes)}},
                       &error))
            return false;
        out.status = StepOutcome::Done;
        return true;
    }, &out.error);
    if (!done) {
        out.fail(QStringLiteral("数据保存出错！"));
        return out;
    }
    // doc is filled in after the transaction, because a rollback would otherwise leave it with a
    // key that no row has.
    if (out.done()) {
        doc.key = key;
        doc.number = number;
        out.key = key;
        out.number = number;
    }
    return out;
}

// The frame of print, approve and reject: lock, test, mark and log in one transaction. mark is
// called with the row locked and no refusal standing, and its false rolls the step back together
// with what it wrote. The key is set in the outcome of a refused or failed step too.
StepOutcome OrdersRecord::markOpen(const ShownRecord& doc, const QString& approvedText, const QString& failureText,
                                   const std::function<bool(const Locked&, QSqlError&)>& mark, const OrderStepLog& log,
                                   const QString& unprintedText)
{
    const int key = doc.key;
    StepOutcome out;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        out = {};
        Locked row;
        if (!lock(key, row, error))
            return false;
        if (auto refused = openRefusal(doc.version, row, approvedText, unprintedText)) {
            out = *refused;
            return true;
        }
        if (!mark(row, error))
            return false;
        // The z_sys_log row shares the transaction, so it is undone with a step that fails; a log
        // without a module writes none. The remark ends with the number read from the locked row.
        if (!log.module.isEmpty()
            && !RunCached(m_db,
                          QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) "
                                         "values (:man, :module, :remark, '')"),
                          {{QStringLiteral(":man"), m_operator.trimmed()},
                           {QStringLiteral(":module"), log.module},
                           {QStringLiteral(":remark"), log.remark + row.number.trimmed()}},
                          &error))
            return false;
        out.status = StepOutcome::Done;
        out.number = row.number;
        return true;
    }, &out.error);
    if (!done) {
        out.fail(failureText);
    }
    out.key = key;
    return out;
}

namespace {
// printMarked fills in table and key column. Or-ing 2 keeps the other bits, so 128 becomes 130 and
// a record at 2 stays there, while the count goes from null to 1 and from 1 to 2.
const QString PrintMarkSql = QStringLiteral(
    "update %1 set InOutFlags = InOutFlags | 2, PrintMan = :man, "
    "PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp where %2 = :key");
// a privileged print counts, and leaves the state bits as they are
const QString ReprintCountSql = QStringLiteral(
    "update %1 set PrintMan = :man, PrintNum = coalesce(PrintNum, 0) + 1, PrintDate = localtimestamp "
    "where %2 = :key");
// For shapes with reprintKeepsPrinter: PrintMan and PrintDate go on naming the earlier print.
const QString ReprintNumberOnlySql = QStringLiteral(
    "update %1 set PrintNum = coalesce(PrintNum, 0) + 1 where %2 = :key");
} // namespace

// With no render function this records the print without producing a page.
StepOutcome OrdersRecord::print(const ShownRecord& doc)
{
    return printMarked(doc, false, {}, {});
}

StepOutcome OrdersRecord::print(const ShownRecord& doc, const Render& render, const PrintOutput& output)
{
    return printMarked(doc, false, render, output);
}

StepOutcome OrdersRecord::reprint(const ShownRecord& doc, const Render& render, const PrintOutput& output)
{
    return printMarked(doc, true, render, output);
}

// Picks the statement and the approval test for the two ways of printing. A normal print sets the
// printed bit and is refused on an approved record. A privileged one passes an empty text, which
// lets approved records through, and leaves the bits alone.
StepOutcome OrdersRecord::printMarked(const ShownRecord& doc, bool privileged, const Render& render,
                                      const PrintOutput& output)
{
    const QString& mark = !privileged                     ? PrintMarkSql
                          : m_shape.reprintKeepsPrinter ? ReprintNumberOnlySql
                                                        : ReprintCountSql;
    return printWith(doc, privileged ? QString() : ApprovedPrintOnlyPrivileged,
                     mark.arg(m_shape.table, m_shape.keyColumn), render, output,
                     privileged ? QStringLiteral("特权打印") : QStringLiteral("打印"));
}

// Marks first and prints after, within the transaction markOpen holds: the report is read on the
// same connection and so sees the PrintMan and PrintDate just written, and a print that reports
// failure takes the mark back.
StepOutcome OrdersRecord::printWith(const ShownRecord& doc, const QString& approvedText, const QString& markSql,
                                    const Render& render, const PrintOutput& output, const QString& step)
{
    // Asked before the transaction, so that a missing printer locks no row.
    if (render && !CanPrintTo(output))
        return StepOutcome::refused(NoPrinterRefusal);
    const int key = doc.key;
    StepOutcome printed;
    StepOutcome out = markOpen(doc, approvedText, QStringLiteral("打印出错！"), [&](const Locked& row, QSqlError& error) {
        if (!RunCached(m_db, markSql, {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":key"), key}}, &error))
            return false;
        if (render && !PrintInStep(m_db, [&] { return render(m_db, key); }, output, row.number, printed, error))
            return false;
        logStep(key, step, row.number);
        return true;
    });
    // markOpen builds its own outcome, so what the print step collected in printed is carried over
    // here.
    out.pages = printed.pages;
    out.printedFile = printed.printedFile;
    EndPrintStep(out, QStringLiteral("打印出错！"));
    return out;
}

namespace {
// CheckDate and PrintDate must stay third and fourth, because renderWith reads them by position
// for StateText. The left joins keep the header when a name is not found: ZDMan, PrintMan and
// CheckMan then give the stored code, while SellManName stays empty.
const QString RenderHeaderSql = QStringLiteral(
    "select a.InOutNo, a.InOutDate, a.CheckDate, a.PrintDate, a.Note, a.UserName, a.UserTele, a.UserAddress, "
    "a.DaohuoDate, a.DJMoneys, s.TypeName as StoreName, c.ClientName, d.DepartName, p.C_name as SellManName, "
    "coalesce(z.C_name, a.ZDMan) as ZDMan, coalesce(pm.C_name, a.PrintMan) as PrintMan, "
    "coalesce(cm.C_name, a.CheckMan) as CheckMan, g.SelfCode as PlanSelfCode, "
    "concat(g.GoodsName, g.Model, g.Style) as PlanGoodsName, a.PlanNumber "
    "from OrderInOut a "
    "left join YansecimaKf s on s.StoreID = a.StoreID "
    "left join ClientInfo c on c.ClientID = a.ClientID "
    "left join Department d on d.DepartID = a.DepartID "
    "left join DepartPeson p on p.C_code = a.SellMan "
    "left join DepartPeson z on z.C_code = a.ZDMan "
    "left join DepartPeson pm on pm.C_code = a.PrintMan "
    "left join DepartPeson cm on cm.C_code = a.CheckMan "
    "left join GoodsInfoList g on g.GoodsCode = a.PlanGoodscode "
    "where a.OrderRecnum = :key");

// The inner join leaves out a line whose goods item is gone. GoodsSpec skips empty parts, so model
// A with an empty style gives A without a trailing blank. Moneys is rounded to four places per
// line: 2.5 at 1.2345 is 3.08625 and becomes 3.0863.
const QString RenderLinesSql = QStringLiteral(
    "select b.SelfCode, b.GoodsName, concat_ws(' ', nullif(b.Model, ''), nullif(b.Style, '')) as GoodsSpec, "
    "b.Unit, a.GoodsState, a.Amount, a.SalePrice, round(a.Amount * a.SalePrice, 4) as Moneys, a.Notes "
    "from OrderInOutDetail a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
    "where a.OrderRecnum = :key order by a.MXRecNum");
} // namespace

RenderedReport OrdersRecord::render(QSqlDatabase db, int key, const QString& templateName)
{
    return renderWith(db, key, templateName, RenderHeaderSql, RenderLinesSql);
}

// Builds the report from two statements that take :key. A failed statement or a missing header
// throws ReportError instead of returning a failure; an empty list of lines is no error. A
// different headerSql must also have CheckDate and PrintDate at places 2 and 3.
RenderedReport OrdersRecord::renderWith(QSqlDatabase db, int key, const QString& templateName,
                                        const QString& headerSql, const QString& linesSql,
                                        const QHash<QString, int>& linePlaces)
{
    ReportData data = DocumentReportData(db);
    for (auto it = linePlaces.cbegin(); it != linePlaces.cend(); ++it)
        data.setPlaces(it.key(), it.value());
    QSqlError error;
    QSqlQuery* header = RunCached(db, headerSql, {{QStringLiteral(":key"), key}}, &error);
    if (!header)
        throw ReportError(QStringLiteral("%1: %2").arg(templateName, error.text()));
    if (!header->next())
        throw ReportError(QStringLiteral("%1: 单据不存在").arg(templateName));
    data.master = ReportRecordOf(*header);
    data.master.insert(QStringLiteral("StateText"), DocumentStateText(header->value(2), header->value(3)));
    QSqlQuery* lines = RunCached(db, linesSql, {{QStringLiteral(":key"), key}}, &error);
    if (!lines)
        throw ReportError(QStringLiteral("%1: %2").arg(templateName, error.text()));
    data.addDetail(QStringLiteral("lines"), ReportRowsOf(*lines),
                   {QStringLiteral("SelfCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsSpec"),
                    QStringLiteral("Unit"), QStringLiteral("GoodsState"), QStringLiteral("Amount"),
                    QStringLiteral("SalePrice"), QStringLiteral("Moneys")});
    return RenderDocument(templateName, data, db);
}

// Two people approving at once are put in line by the row lock: the second reads the flags after
// the first has committed, finds the approved bit and is refused. afterApproval runs in the same
// transaction, so its false takes the approval back as well.
StepOutcome OrdersRecord::approve(const ShownRecord& doc, const OrderStepLog& log)
{
    const int key = doc.key;
    StepOutcome out = markOpen(doc, m_shape.approvedAlready, QStringLiteral("审核出错！"), [&](const Locked& row, QSqlError& error) {
        if (!RunCached(m_db,
                       QStringLiteral("update %1 set InOutFlags = InOutFlags | 4, CheckMan = :man, "
                                      "CheckDate = localtimestamp where %2 = :key")
                           .arg(m_shape.table, m_shape.keyColumn),
                       {{QStringLiteral(":man"), m_operator}, {QStringLiteral(":key"), key}}, &error)
            || !afterApproval(row, error))
            return false;
        logStep(key, QStringLiteral("审核"), row.number);
        return true;
    }, log, m_shape.approvalNeedsPrint ? PrintFirst : QString());
    out.approved = out.done();
    return out;
}

// Sets the rejected bit and leaves the printed one alone; a later save replaces the flags and so
// lifts the rejection. A blank reason is refused before a transaction opens. lineNotes pairs a
// line's MXRecNum with the text for its Notes.
StepOutcome OrdersRecord::reject(const ShownRecord& doc, const QString& note,
                                 const QList<std::pair<int, QString>>& lineNotes, const OrderStepLog& log)
{
    if (note.trimmed().isEmpty())
        return StepOutcome::refused(QStringLiteral("请输入拒审意见，才能拒审保存！"), QStringLiteral("ReslutNote"));
    const int key = doc.key;
    return markOpen(doc, ApprovedAlready, QStringLiteral("拒核出错！"), [&](const Locked&, QSqlError& error) {
        if (!RunCached(m_db,
                       QStringLiteral("update OrderInOut set InOutFlags = InOutFlags | 128, ReslutMan = :man, "
                                      "ReslutDate = localtimestamp, ReslutNote = :note where OrderRecnum = :key"),
                       {{QStringLiteral(":man"), m_operator},
                        {QStringLiteral(":note"), note.trimmed()},
                        {QStringLiteral(":key"), key}},
                       &error))
            return false;
        // The header key in the condition keeps lines of another order out: such an entry updates
        // no row, which is not an error, and the loop goes on.
        for (const auto& [line, text] : lineNotes)
            if (!RunCached(m_db,
                           QStringLiteral("update OrderInOutDetail set Notes = :notes "
                                          "where MXRecNum = :line and OrderRecnum = :key"),
                           {{QStringLiteral(":notes"), NullableText(text)},
                            {QStringLiteral(":line"), line},
                            {QStringLiteral(":key"), key}},
                           &error))
                return false;
        return true;
    }, log);
}

// Runs the refusal tests twice. The first transaction looks for a reason before the user is asked
// and then ends, so that no lock is held while the question is open; as another user may change
// the record in that time, the second one locks and tests it again before deleting.
StepOutcome OrdersRecord::remove(const ShownRecord& doc, bool askFirst)
{
    const int key = doc.key;
    // the row locked and read, and its refusal (none: `refusal` empty)
    auto refusalOf = [&](Locked& row, std::optional<StepOutcome>& refusal, QSqlError& error) {
        refusal.reset();
        if (!lock(key, row, error))
            return false;
        // openRefusal gets no version here; it is compared last, after refuseRemoval, so that an
        // approved or fulfilled order is reported as such even when it has changed as well.
        refusal = openRefusal(QString(), row, ApprovedNoDelete);
        if (!refusal && !refuseRemoval(key, row, refusal, error))
            return false;
        if (!refusal && ChangedSince(doc.version, row.version))
            refusal = RecordChangedRefusal();
        return true;
    };
    // refuse before asking; ask with no transaction open
    {
        StepOutcome early;
        std::optional<StepOutcome> refusal;
        Locked row;
        QSqlError error;
        if (!RunInTransaction(m_db, [&](QSqlError& e) { return refusalOf(row, refusal, e); }, &error)) {
            early.fail(QStringLiteral("数据删除出错！"), error);
            return early;
        }
        if (refusal)
            return *refusal;
        // Answering no is a refusal with an empty text: the step ends, with no reason to show.
        if (askFirst && AskYesNo(DeleteQuestion) != IDYES)
            return StepOutcome::refused(QString());
    }
    StepOutcome out;
    const bool done = RunInTransaction(m_db, [&](QSqlError& error) {
        out = {};
        std::optional<StepOutcome> refusal;
        Locked row;
        if (!refusalOf(row, refusal, error))
            return false;
        if (refusal) {
            out = *refusal;
            return true;
        }
        // the lines go by the cascade
        if (!removeDependents(key, error)
            || !RunCached(m_db, QStringLiteral("delete from %1 where %2 = :key").arg(m_shape.table, m_shape.keyColumn),
                          {{QStringLiteral(":key"), key}}, &error))
            return false;
        if (askFirst)  // a form that asked logs the delete itself
            write_sys_log(m_operator, m_shape.caption, QStringLiteral("删除") + m_shape.caption + row.number);
        out.status = StepOutcome::Done;
        out.number = row.number;
        return true;
    }, &out.error);
    if (!done) {
        out.fail(QStringLiteral("数据删除出错！"));
    }
    out.key = key;
    return out;
}

// The rule for removal here: an order with a fulfilled line stays. The return value says whether
// the test could be made, so it is true in both cases; the refusal goes into the optional, and
// remove would take a false for a database error.
bool OrdersRecord::refuseRemoval(int key, const Locked& row, std::optional<StepOutcome>& refusal, QSqlError& error)
{
    Q_UNUSED(key);
    Q_UNUSED(error);
    if (row.fulfilled)
        refusal = StepOutcome::refused(FulfilledNoDelete);
    return true;
}

// Unprinted flags leave save, print and remove open; once printed, approve joins them; once
// approved, nothing is left. The rejected bit plays no part, so a rejected order can be saved
// again.
int OrdersRecord::stepsOpen(int flags)
{
    if (flags & ofChecked)
        return 0;
    return StepSave | StepPrint | StepRemove | ((flags & ofPrinted) ? StepApprove : 0);
}

// An empty text stands for a missing record and for a failed read alike.
QString OrdersRecord::stateText(int key)
{
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select CheckDate, PrintDate from %1 where %2 = :key and InOutType = :kind")
                                 .arg(m_shape.table, m_shape.keyColumn),
                             {{QStringLiteral(":key"), key}, {QStringLiteral(":kind"), m_shape.kind}});
    if (!q || !q->next())
        return {};
    return DocumentStateText(q->value(0), q->value(1));
}

// Reads without a lock, so the answer can be outdated at once; approve and the other steps test
// the locked row for themselves. A missing record or a failed statement counts as not approved.
bool OrdersRecord::isApproved(int key)
{
    QSqlQuery* q = RunCached(m_db,
                             QStringLiteral("select InOutFlags from %1 where %2 = :key and InOutType = :kind")
                                 .arg(m_shape.table, m_shape.keyColumn),
                             {{QStringLiteral(":key"), key}, {QStringLiteral(":kind"), m_shape.kind}});
    return q && q->next() && (q->value(0).toInt() & ofChecked) != 0;
}

// Reads what a following document may take from an approved order. With parameter23 at 1 a line
// gives its ordered amount whatever was fulfilled, so 10 stays 10; other values take what
// OrderRemainderSql leaves, and 0 also drops lines with nothing left. nullopt means that no
// approved order has the number or that the statement failed; an empty list means that the order
// is there with nothing to take.
std::optional<QList<OrderLine>> OrdersRecord::linesToTake(const QString& number, int parameter23, QSqlError* error)
{
    QSqlError failure;
    const QString remainder = QLatin1String(OrderRemainderSql);
    const QString taken = parameter23 == 1 ? QStringLiteral("coalesce(d.Amount, 0)") : remainder;
    QSqlQuery* q = RunCached(
        m_db,
        QStringLiteral("select h.OrderRecnum, d.MXRecNum, d.GoodsCode, d.GoodsState, (%1)::text, d.SalePrice::text, "
                       "d.Notes, coalesce(d.FHAmount, 0)::text, (%2) > 0 "
                       "from OrderInOut h left join OrderInOutDetail d on d.OrderRecnum = h.OrderRecnum "
                       "where h.InOutNo = :no and h.InOutType = :kind and h.InOutFlags & 4 = 4 "
                       "order by h.OrderRecnum, d.MXRecNum")
            .arg(taken, remainder),
        {{QStringLiteral(":no"), number.trimmed()}, {QStringLiteral(":kind"), int(m_traits->kind)}}, &failure);
    if (!q) {
        Failed(error, failure);
        return std::nullopt;
    }
    std::optional<QList<OrderLine>> lines;
    int header = 0;
    while (q->next()) {
        // Rows come sorted by OrderRecnum, so if several approved orders share the number, the one
        // with the lowest key is taken and reading stops at the next.
        if (!lines)
            header = q->value(0).toInt();
        else if (q->value(0).toInt() != header)
            break; // one header: the first
        // Created on the first row even if that row is skipped below: an order without lines comes
        // as one row with a null MXRecNum and must yield an empty list, not nullopt.
        if (!lines)
            lines.emplace();
        if (q->value(1).isNull() || (parameter23 == 0 && !q->value(8).toBool()))
            continue;
        OrderLine line;
        line.key = q->value(1).toInt();
        line.goodsCode = q->value(2).toInt();
        line.goodsState = q->value(3).toString();
        line.amount = Decimal4::parse(q->value(4).toString()).value_or(Decimal4());
        line.price = Decimal4::parse(q->value(5).toString()).value_or(Decimal4());
        line.notes = q->value(6).toString();
        line.fulfilled = Decimal4::parse(q->value(7).toString()).value_or(Decimal4());
        lines->append(line);
    }
    return lines;
}

// Adds the department, store, partner and own-document conditions. The alias has to be the one the
// caller's statement gives the order table, as ZDMan is addressed through it.
FilterBuilder& OrderScope(FilterBuilder& f, TOrderDocType kind, const QString& alias)
{
    const OrderKindTraits& traits = OrderDocTraitsOf(kind);
    f.departScope(alias).storeScope(alias);
    if (traits.partnerKind >= 0)
        f.partnerScope(traits.partnerKind == 1 ? PartnerKinds::Stores : PartnerKinds::Suppliers, alias);
    return f.ownDocuments(alias + QStringLiteral(".ZDMan"));
}

// Finds an approved order by number among those OrderScope lets through; with several, the lowest
// key. 0 stands for no match and for a failed statement, so a caller that must tell them apart
// looks at error.
int ApprovedOrderInScope(const QSqlDatabase& db, TOrderDocType kind, const QString& number, QSqlError* error)
{
    FilterBuilder f;
    f.add(QStringLiteral(" and a.InOutNo = ?"), {number.trimmed()});
    f.add(QStringLiteral(" and a.InOutType = ?"), {int(kind)});
    OrderScope(f, kind, QStringLiteral("a"));
    const SqlCondition c = f.appended(QStringLiteral("select a.OrderRecnum from OrderInOut a where a.InOutFlags & 4 = 4"),
                                      QStringLiteral(" order by a.OrderRecnum limit 1"));
    QSqlQuery q(db);
    QSqlError failure;
    if (!ExecBound(q, c.sql, c.values, &failure)) {
        Failed(error, failure);
        return 0;
    }
    return q.next() ? q.value(0).toInt() : 0;
}

// An empty link passes, and so does a number in kept, compared without regard to case; neither
// sends a statement. Anything else needs an approved order in scope, and a failed look-up counts
// as not allowed.
bool OrderLinkAllowed(const QSqlDatabase& db, TOrderDocType kind, const QString& link, const QStringList& kept,
                      QSqlError* error)
{
    const QString typed = link.trimmed();
    return typed.isEmpty() || kept.contains(typed, Qt::CaseInsensitive)
           || ApprovedOrderInScope(db, kind, typed, error) > 0;
}

// Collects what a new document takes over from an approved order: header fields first, then the
// lines with the goods' data. The scope test comes before the reading, so an order outside the
// scope gives nullopt just as a missing one does.
std::optional<OrderFill> FillFromOrder(const QSqlDatabase& db, const QString& number, TOrderDocType kind, int parameter23,
                                       QSqlError* error)
{
    QSqlError failure;
    const int key = ApprovedOrderInScope(db, kind, number, &failure);
    if (key <= 0) {
        Failed(error, failure);
        return std::nullopt;
    }
    QSqlQuery* h = RunCached(db,
                             QStringLiteral("select StoreID, coalesce(ClientID, 0), coalesce(DepartID, 0), SellMan, "
                                            "Note, UserName, UserTele from OrderInOut where OrderRecnum = :key"),
                             {{QStringLiteral(":key"), key}}, &failure);
    if (!h) {
        Failed(error, failure);
        return std::nullopt;
    }
    if (!h->next())
        return std::nullopt;
    OrderFill fill;
    fill.storeId = h->value(0).toInt();
    fill.clientId = h->value(1).toInt();
    fill.departId = h->value(2).toInt();
    fill.sellMan = h->value(3).toString().trimmed();
    fill.note = h->value(4).toString();
    fill.userName = h->value(5).toString();
    fill.userTele = h->value(6).toString();

    OrdersRecord orders(db, kind, QString());
    const std::optional<QList<OrderLine>> taken = orders.linesToTake(number, parameter23, error);
    if (!taken)
        return std::nullopt;
    for (const OrderLine& o : *taken) {
        QSqlQuery* g = RunCached(db,
                                 QStringLiteral("select SelfCode, ChucangCode, GoodsName, Model, Style, Unit "
                                                "from GoodsInfoList where GoodsCode = :goods"),
                                 {{QStringLiteral(":goods"), o.goodsCode}}, &failure);
        if (!g) {
            Failed(error, failure);
            return std::nullopt;
        }
        DocumentLine line;
        line.goodsCode = o.goodsCode;
        // A line whose goods item is missing is still taken, with its code, amount and price, and
        // with the descriptive fields left unset.
        if (g->next()) {
            line.selfCode = g->value(0).toString();
            line.chucangCode = g->value(1).toString();
            line.goodsName = g->value(2).toString();
            line.model = g->value(3).toString();
            line.style = g->value(4).toString();
            line.unit = g->value(5).toString();
        }
        line.goodsState = o.goodsState;
        line.amount = o.amount;
        line.salePrice = o.price;
        line.notes = o.notes;
        // Keeps the key of the order line that the new line was taken from.
        line.extra.insert(QLatin1String(OrderLineColumn), o.key);
        fill.lines << line;
    }
    return fill;
}

// The column order is a contract with ReadGoodsLines, which reads by place; MXRecNum at place 11
// is what its lineKey asks for. The casts to text let Decimal4 parse the exact digits instead of
// going through a double.
QString OrderLinesSql()
{
    return QStringLiteral(
        "select b.SelfCode, a.GoodsCode, b.ChucangCode, b.GoodsName, b.Model, b.Style, b.Unit, a.Amount::text, "
        "a.SalePrice::text, a.GoodsState, a.Notes, a.MXRecNum from OrderInOutDetail a join GoodsInfoList b "
        "on b.GoodsCode = a.GoodsCode where a.OrderRecnum = :key order by a.MXRecNum");
}

// Places 0 to 10 are fixed and 11 is the line's key when lineKey is set, so more reads from 12 on,
// or from 11 without the key. A null query gives an empty list; to tell failure from emptiness a
// caller tests the query itself, as ReadOrderLines does.
QList<DocumentLine> ReadGoodsLines(QSqlQuery* q, bool lineKey,
                                   const std::function<void(const QSqlQuery&, DocumentLine&)>& more)
{
    QList<DocumentLine> read;
    while (q && q->next()) {
        DocumentLine l;
        l.selfCode = q->value(0).toString();
        l.goodsCode = q->value(1).toInt();
        l.chucangCode = q->value(2).toString();
        l.goodsName = q->value(3).toString();
        l.model = q->value(4).toString();
        l.style = q->value(5).toString();
        l.unit = q->value(6).toString();
        l.amount = Decimal4::parse(q->value(7).toString()).value_or(Decimal4());
        l.salePrice = Decimal4::parse(q->value(8).toString()).value_or(Decimal4());
        l.goodsState = q->value(9).toString();
        l.notes = q->value(10).toString();
        if (lineKey)
            l.extra.insert(QStringLiteral("MXRecNum"), q->value(11).toInt());
        if (more)
            more(*q, l);
        read << l;
    }
    return read;
}

bool ReadOrderLines(QSqlDatabase db, int key, QList<DocumentLine>& lines, QSqlError* error)
{
    QSqlQuery* q = RunCached(db, OrderLinesSql(), {{QStringLiteral(":key"), key}}, error);
    lines = ReadGoodsLines(q, true);
    return q != nullptr;
}

// A blank code gives 0 without a statement. A caller that tests for 0 alone would take the -1 of a
// failure for a goods key.
int PlanGoodsOfCode(QSqlDatabase db, const QString& selfCode, QSqlError* error)
{
    const QString code = selfCode.trimmed();
    if (code.isEmpty())
        return 0;
    QSqlQuery* q = RunCached(db, QStringLiteral("select GoodsCode from GoodsInfoList where SelfCode = :code limit 1"),
                             {{QStringLiteral(":code"), code}}, error);
    if (!q)
        return -1;
    return q->next() ? q->value(0).toInt() : 0;
}

// Both outputs keep their values on false, which also covers a failed statement. concat skips
// nulls and puts nothing between the parts, so X and 10 become X10.
bool PlanProductOf(QSqlDatabase db, int goodsCode, QString& selfCode, QString& name)
{
    QSqlQuery* q = RunCached(db,
                             QStringLiteral("select SelfCode, concat(GoodsName, Model, Style) from GoodsInfoList "
                                            "where GoodsCode = :goods"),
                             {{QStringLiteral(":goods"), goodsCode}});
    if (!q || !q->next())
        return false;
    selfCode = q->value(0).toString();
    name = q->value(1).toString();
    return true;
}

// The inner select renames the key and adds the row version, so a caller's conditions can use
// a.InOutRecnum as a plain column. limit 1 in the lateral join keeps one row per header when
// several people match ZDMan, and "on true" keeps a header that no one matches. The text ends
// after the joins, ready for a where clause.
QString OrderHeaderSelect(bool plansGoods)
{
    // the key under the family's name, so that the list, the key load and
    // the read by key are the family's own; a plan's product is read with
    // its header (pg), so that showing a plan sends no statement for it
    using DocumentRecords::dateColumn;
    return QStringLiteral("select a.InOutRecnum, a.InOutNo, a.InOutType, a.InOutFlags, ") + dateColumn(QStringLiteral("InOutDate"))
           + QStringLiteral(", a.StoreID, a.ClientID, a.DepartID, a.SellMan, a.ZDMan, a.UserName, a.UserTele, "
                            "a.UserAddress, a.Note, ")
           + dateColumn(QStringLiteral("DaohuoDate")) + QStringLiteral(", ") + dateColumn(QStringLiteral("PrintDate"))
           + QStringLiteral(", ") + dateColumn(QStringLiteral("CheckDate")) + QStringLiteral(", a.ReslutMan, ")
           + dateColumn(QStringLiteral("ReslutDate"))
           + QStringLiteral(", a.ReslutNote, a.PlanGoodscode, a.PlanNumber::text as PlanNumber, m.MakerName, a.RowVersion")
           + (plansGoods ? QStringLiteral(", pg.SelfCode as PlanSelfCode, concat(pg.GoodsName, pg.Model, pg.Style) "
                                          "as PlanGoodsName")
                         : QString())
           + QStringLiteral(" from (select o.OrderRecnum as InOutRecnum, ") + RowVersionColumn(QStringLiteral("o"))
           + QStringLiteral(", o.* from OrderInOut o) a "
                            "left join lateral (select p.C_name as MakerName from DepartPeson p "
                            "where p.C_code = trim(a.ZDMan)::citext limit 1) m on true")
           + (plansGoods ? QStringLiteral(" left join GoodsInfoList pg on pg.GoodsCode = a.PlanGoodscode") : QString());
}

namespace {
// One row per line with what the grid shows and the row buttons read (each
// cell read costs a conversion); names come from keyed joins, one per name,
// instead of a look-up per row.
const QString LinesDesign = QStringLiteral(
    "SELECT a.OrderRecnum, a.InOutNo, a.InOutFlags, a.InOutDate, a.UserName, a.UserTele, a.DaohuoDate, a.Note, "
    "a.PrintDate, a.CheckDate, a.ReslutDate, a.ReslutNote,\n"
    " b.GoodsState, b.Amount, b.FHAmount, b.SalePrice, b.Notes,\n"
    " coalesce(b.Amount, 0) - coalesce(b.FHAmount, 0) as SyFHAmount,\n"
    " c.SelfCode, c.GoodsName, c.Model, c.Style, c.Unit, m.MuluName, st.TypeName as StoreName,\n"
    " b.Amount * b.SalePrice as Moneyes,\n"
    " case when a.InOutFlags & 2 = 0 then '未打印' else '已打印' end"
    " || case when a.InOutFlags & 4 = 0 then '未审核' else '已审核' end as InoutName,\n"
    " zd.C_name as ZDManName, sm.C_name as SellManName, ck.C_name as CheckManName, pm.C_name as PrintManName, "
    "rm.C_name as ReslutManName, cl.ClientName, d.DepartName\n"
    "FROM OrderInOut a JOIN OrderInOutDetail b ON b.OrderRecnum = a.OrderRecnum\n"
    " JOIN GoodsInfoList c ON c.GoodsCode = b.GoodsCode\n"
    " LEFT JOIN GoodsMulu m ON m.MuluID = c.MuluID\n"
    " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
    " LEFT JOIN DepartPeson zd ON zd.C_code = a.ZDMan\n"
    " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
    " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
    " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
    " LEFT JOIN DepartPeson rm ON rm.C_code = a.ReslutMan\n"
    " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
    " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
    "WHERE 1 = 1");
} // namespace

// The text ends in WHERE 1 = 1, so further conditions are appended starting with "and". The inner
// joins make this a list of lines: an order without lines does not appear. SyFHAmount counts null
// as 0, so 10 ordered and 4 fulfilled leave 6; InoutName joins the two states, flags 6 giving
// 已打印已审核.
QString OrderLinesDesign()
{
    return LinesDesign;
}
