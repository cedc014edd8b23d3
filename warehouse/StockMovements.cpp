/*
 * Reads stock documents as one row per goods line, and reprints a single document while counting
 * the print. statement joins a fixed design with the panel's conditions and the operator's scopes.
 * reprint locks the header row, picks the template by kind, renders, raises PrintNum, sends the
 * pages out and commits last. Two-row documents are gathered here from both their rows, the rest
 * go to RenderStockDocument. Rendering failures travel as ReportError and end up as the message of
 * the Reprint.
 */
#include "warehouse/StockMovements.h"

#include "core/DocumentPrint.h"
#include "core/StatementCache.h"
#include "core/StockKindRoles.h"
#include "core/Transaction.h"
#include "warehouse/StockDocument.h"
#include "warehouse/StockDocumentPrint.h"

#include <QSqlQuery>

namespace StockMovements {

namespace {
// Names come from keyed joins, one per name, instead of a lookup per row;
// the kinds' names and sides from their traits.
QString design()
{
    // The joins to the detail and goods tables are inner, so a document without lines gives no
    // row; the name joins are left ones and leave a missing name null. CBMoneyes is null for in
    // rows and 0 for an out line without CBPrice. InoutName is put together from flag bits: an out
    // row of a sided kind with InOutFlags 3 and YewuFlag 0 reads 出库已打未审.
    return QStringLiteral(
    "SELECT a.InOutRecnum, a.InOutNo, a.InOutType, a.InOutFlags, a.YewuFlag, a.InOutDate, a.StoreID, a.ClientID, "
    "a.DepartID, a.SellMan, a.SellMan2, a.ShiyongMan, a.ZDMan, a.CheckMan, a.CheckDate, a.PrintMan, a.PrintDate, "
    "a.PrintNum, a.YewuCode, a.UserName, a.UserTele, a.UserAddress, a.Note,\n"
    " b.MXRecNum, b.GoodsCode, b.GoodsState, b.Amount, b.SalePrice, b.CBPrice, b.Notes,\n"
    " c.SelfCode, c.GoodsName, c.Model, c.Style, c.Unit, c.ChucangCode, m.MuluName, st.TypeName as StoreName,\n"
    " b.Amount * b.SalePrice as Moneyes,\n"
    " case when a.InOutFlags & 1 = 1 then b.Amount * coalesce(b.CBPrice, 0) end as CBMoneyes,\n"
    " %1 as InOutTypeName,\n"
    " case when a.InOutType in (%2) then "
    "case when a.InOutFlags & 1 = 1 then '出库' else '入库' end else '' end"
    " || case when a.YewuFlag & 1 = 1 then '送拉货' else '' end"
    " || case when a.InOutFlags & 2 = 2 then '已打' else '未打' end"
    " || case when a.InOutFlags & 4 = 4 then '已审' else '未审' end as InoutName,\n"
    " zd.C_name as ZDManName, sm.C_name as SellManName, sm2.C_name as SellManName2, ck.C_name as CheckManName, "
    "pm.C_name as PrintManName, sy.C_name as ShiyongManName, cl.ClientName, d.DepartName\n"
    "FROM StoreGoodsInOut a JOIN StoreGoodsInOutDetail b ON b.InOutRecnum = a.InOutRecnum\n"
    " JOIN GoodsInfoList c ON c.GoodsCode = b.GoodsCode\n"
    " LEFT JOIN GoodsMulu m ON m.MuluID = c.MuluID\n"
    " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
    " LEFT JOIN DepartPeson zd ON zd.C_code = a.ZDMan\n"
    " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
    " LEFT JOIN DepartPeson sm2 ON sm2.C_code = a.SellMan2\n"
    " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
    " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
    " LEFT JOIN DepartPeson sy ON sy.C_code = a.ShiyongMan\n"
    " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
    " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
    "WHERE 1 = 1").arg(StockDocMovementNameSql(QStringLiteral("a.InOutType")), StockDocSidedKinds());
}
// A two-row document (transfer, assembly, price adjustment) as its
// templates read it: both stores, the lines of each side and the lines
// paired by position (the out side's figures as Out…/Old…, the in side's as
// In…/New…).
const QString PairHeaderSql = QStringLiteral(
    "select o.InOutNo, o.InOutDate, o.InOutType, o.InOutFlags, o.CheckDate, o.PrintDate, o.Note, o.YewuCode, "
    "so.TypeName as OutStoreName, si.TypeName as InStoreName, so.TypeName as StoreName, d.DepartName, "
    "p.C_name as SellManName, coalesce(z.C_name, o.ZDMan) as ZDMan, coalesce(pm.C_name, o.PrintMan) as PrintMan, "
    "coalesce(cm.C_name, o.CheckMan) as CheckMan, o.InOutRecnum as OutKey, i.InOutRecnum as InKey "
    "from StoreGoodsInOut r "
    "join StoreGoodsInOut o on o.InOutRecnum = (select x.InOutRecnum from StoreGoodsInOut x where x.InOutType = "
    "r.InOutType and x.InOutNo = r.InOutNo and x.InOutFlags & 1 = 1 order by x.InOutRecnum limit 1) "
    "left join StoreGoodsInOut i on i.InOutRecnum = (select x.InOutRecnum from StoreGoodsInOut x where "
    "x.InOutType = r.InOutType and x.InOutNo = r.InOutNo and x.InOutFlags & 1 = 0 order by x.InOutRecnum limit 1) "
    "left join YansecimaKf so on so.StoreID = o.StoreID left join YansecimaKf si on si.StoreID = i.StoreID "
    "left join Department d on d.DepartID = o.DepartID left join DepartPeson p on p.C_code = o.SellMan "
    "left join DepartPeson z on z.C_code = o.ZDMan left join DepartPeson pm on pm.C_code = o.PrintMan "
    "left join DepartPeson cm on cm.C_code = o.CheckMan "
    "where r.InOutRecnum = :key");

// The lines of one header row. nullif and concat_ws leave out an empty Model or Style, so
// GoodsSpec gets no stray space. A null :key matches nothing and gives an empty side.
const QString SideLinesSql = QStringLiteral(
    "select b.SelfCode, b.GoodsName, concat_ws(' ', nullif(b.Model, ''), nullif(b.Style, '')) as GoodsSpec, "
    "b.Unit, a.GoodsState, a.Amount, a.SalePrice, round(a.Amount * a.SalePrice, 4) as Moneys, a.Notes "
    "from StoreGoodsInOutDetail a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
    "where a.InOutRecnum = :key order by a.MXRecNum");

// Pairs the n-th out line with the n-th in line, both counted in MXRecNum order. The out side
// leads: with three out lines and two in lines, the third row has null InState, InPrice and
// NewPrice; surplus in lines appear only among inLines.
const QString PairedLinesSql = QStringLiteral(
    "with o as (select row_number() over (order by MXRecNum) as n, * from StoreGoodsInOutDetail "
    "where InOutRecnum = :out), "
    "i as (select row_number() over (order by MXRecNum) as n, * from StoreGoodsInOutDetail where InOutRecnum = :in) "
    "select g.SelfCode, g.GoodsName, concat_ws(' ', nullif(g.Model, ''), nullif(g.Style, '')) as GoodsSpec, g.Unit, "
    "o.GoodsState, o.GoodsState as OutState, i.GoodsState as InState, o.Amount, o.SalePrice, "
    "o.SalePrice as OutPrice, i.SalePrice as InPrice, o.SalePrice as OldPrice, i.SalePrice as NewPrice, "
    "round(o.Amount * o.SalePrice, 4) as Moneys, o.Notes "
    "from o left join i on i.n = o.n join GoodsInfoList g on g.GoodsCode = o.GoodsCode order by o.n");

ReportRows sideRows(QSqlDatabase db, const QString& sql, const QVariantMap& values, const QString& name)
{
    QSqlError error;
    QSqlQuery* q = RunCached(db, sql, values, &error);
    // A null query means the statement failed; throwing lets renderTwoRows gather its data without
    // checking each read.
    if (!q)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    return ReportRowsOf(*q);
}

RenderedReport renderTwoRows(QSqlDatabase db, int key, const QString& name)
{
    ReportData data = DocumentReportData(db);
    QSqlError error;
    QSqlQuery* header = RunCached(db, PairHeaderSql, {{QStringLiteral(":key"), key}}, &error);
    if (!header)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    // The header query requires the out row and takes the in row as optional, so a document that
    // has no out row ends here too.
    if (!header->next())
        throw ReportError(QStringLiteral("%1: 单据不存在").arg(name));
    data.master = ReportRecordOf(*header);
    // Columns are read by position: 2 is InOutType, 3 InOutFlags, 4 CheckDate, 5 PrintDate, 16
    // OutKey and 17 InKey. A column added to PairHeaderSql anywhere but at its end shifts them.
    data.master.insert(QStringLiteral("YewuText"),
                       StockDocTypeText(header->value(2).toInt(), header->value(3).toInt()));
    data.master.insert(QStringLiteral("StateText"), DocumentStateText(header->value(4), header->value(5)));
    // Both keys are taken before finish, which ends the result they are read from. inKey is null
    // when there is no in row, which leaves inLines empty.
    const QVariant outKey = header->value(16), inKey = header->value(17);
    header->finish();
    const QStringList columns = {QStringLiteral("SelfCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsSpec"),
                                 QStringLiteral("Unit"), QStringLiteral("GoodsState"), QStringLiteral("Amount"),
                                 QStringLiteral("SalePrice"), QStringLiteral("Moneys")};
    data.addDetail(QStringLiteral("outLines"), sideRows(db, SideLinesSql, {{QStringLiteral(":key"), outKey}}, name),
                   columns);
    data.addDetail(QStringLiteral("inLines"), sideRows(db, SideLinesSql, {{QStringLiteral(":key"), inKey}}, name),
                   columns);
    data.addDetail(QStringLiteral("lines"),
                   sideRows(db, PairedLinesSql, {{QStringLiteral(":out"), outKey}, {QStringLiteral(":in"), inKey}},
                            name),
                   columns + QStringList{QStringLiteral("OutState"), QStringLiteral("InState"),
                                         QStringLiteral("OutPrice"), QStringLiteral("InPrice"),
                                         QStringLiteral("OldPrice"), QStringLiteral("NewPrice")});
    return RenderDocument(name, data, db);
}

RenderedReport renderDocument(QSqlDatabase db, int key, int kind, const QString& name)
{
    const StockDocTraits* t = StockDocTraitsOf(kind);
    // A kind without traits falls through to the one-row renderer.
    if (t && t->twoRows)
        return renderTwoRows(db, key, name);
    return RenderStockDocument(db, key, name);
}
} // namespace

QStringList PrintCheckFragments()
{
    // Mask 6 covers bits 2 and 4: flags 3 give 2 and pass as printed but unapproved, flags 7 give
    // 6 and fail. Callers pick by position, so the order is part of the contract.
    return {QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 "),
            QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 6 = 2 "),
            QStringLiteral(" and a.InOutFlags & 4 = 4 ")};
}

SqlCondition statement(const PanelConditions& panel)
{
    // Bit 16 marks the split sources, which are excluded before the panel adds anything.
    FilterBuilder f(QStringLiteral(" and a.InOutFlags & 16 = 0"));
    if (panel)
        panel(f);
    f.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Any, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
    // the key and line keep the two rows of a document and its lines together
    return f.appended(design(), QStringLiteral(" ORDER BY a.InOutDate DESC, a.InOutRecnum, b.MXRecNum"));
}

std::optional<ModifyTarget> modifyTargetOf(int inOutType)
{
    // The two-row kinds are opened by number, which both their rows share, the others by key.
    // Kinds not listed have no modify routine.
    switch (inOutType) {
    case sdOtherReceipt: return ModifyTarget{QStringLiteral("ShowOtherStockReceipt"), 800100, false};
    case sdOtherIssue: return ModifyTarget{QStringLiteral("ShowOtherIssue"), 800200, false};
    case sdTransfer: return ModifyTarget{QStringLiteral("ShowTransfer"), 800400, true};
    case sdAssembly: return ModifyTarget{QStringLiteral("ShowAssemblyDocument"), 800300, true};
    default: return std::nullopt;
    }
}

QStringList modifyArguments(const ModifyTarget& target, int key, const QString& number)
{
    // With key 57 and number T12, a transfer gives T12, -1, 1 and sdOtherReceipt gives 57, -1, 1.
    return {target.byNumber ? number : QString::number(key), QStringLiteral("-1"), QStringLiteral("1")};
}

QString templateOf(int inOutType)
{
    if (const StockDocTraits* t = StockDocTraitsOf(inOutType))
        return t->templateName();
    // Reached by kinds without traits; 0 is passed for the flags because only the kind is known
    // here.
    return StockDocTypeText(inOutType, 0);
}

Reprint reprint(QSqlDatabase db, int key, bool renderFirst, const PrintOutput& output)
{
    Reprint out;
    // Tested before the transaction opens, so this refusal takes no lock and changes no count.
    if (!CanPrintTo(output)) {
        out.refused = true;
        out.message = NoPrinterRefusal;
        return out;
    }
    try {
        Transaction tx(db);
        QSqlError error;
        // for update holds the row until the transaction ends, so a second reprint of the same row
        // waits here and the flags read below stay valid up to the commit.
        QSqlQuery* row = RunCached(
            db, QStringLiteral("select InOutNo, InOutType, InOutFlags from StoreGoodsInOut where InOutRecnum = :key for update"),
            {{QStringLiteral(":key"), key}}, &error);
        if (!row) {
            out.message = error.text();
            return out;
        }
        if (!row->next()) {
            out.message = QStringLiteral("单据不存在");
            return out;
        }
        const QString number = row->value(0).toString().trimmed();
        const int kind = row->value(1).toInt();
        const int flags = row->value(2).toInt();
        row->finish();
        if (flags & dsSuperseded) {
            out.refused = true;
            out.message = SupersededRefusal(QStringLiteral("打印"));
            return out;
        }
        const QString name = templateOf(kind);
        // Rendering uses the same connection as the update: done here it reads the rows with the
        // old PrintNum, done after the update it reads the raised one.
        if (renderFirst)
            out.pages = renderDocument(db, key, kind, name);
        // every row of the number and kind, and no other document's
        if (!RunCached(db,
                       QStringLiteral("update StoreGoodsInOut set PrintNum = coalesce(PrintNum, 0) + 1 "
                                      "where InOutRecnum = :key or (:no <> '' and InOutNo = :no and InOutType = :kind)"),
                       {{QStringLiteral(":key"), key}, {QStringLiteral(":no"), number},
                        {QStringLiteral(":kind"), kind}},
                       &error)) {
            out.message = error.text();
            return out;
        }
        if (!renderFirst)
            out.pages = renderDocument(db, key, kind, name);
        // the pages go out before the count commits: a reprint that failed counts nothing
        StepOutcome printed;
        // The callback hands over the pages rendered above, so nothing is rendered a second time.
        if (!PrintInStep(db, [&] { return out.pages; }, output, number, printed, error)) {
            out.message = error.driverText();
            return out;
        }
        out.pages = printed.pages;
        out.printedFile = printed.printedFile;
        // pages and printedFile are set before this, so after a failed commit they still tell what
        // went out, while done stays false.
        if (!tx.commit()) {
            out.message = tx.lastError().text();
            return out;
        }
        out.done = true;
    } catch (const ReportError& e) {
        // A failed rendering lands here with done still false and the commit not reached.
        out.message = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace StockMovements
