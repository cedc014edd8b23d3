/*
 * Turns a stored stock document into a rendered report, reading it back from the database by row
 * key. Each renderer reads the header row into the master record, adds texts and store names
 * worked out here, then attaches the line rows as detail tables and hands everything to
 * RenderDocument. Documents kept as an out row and an in row are entered by the out row's key, and
 * the in row is found from it by number and kind. A failed read or a missing header row ends in a
 * ReportError whose text starts with the template's name. The functions share no changing state
 * here, but db has to be the connection of the running step, or uncommitted rows and marks stay
 * invisible.
 */
#include "warehouse/StockDocumentPrint.h"

#include "core/DocumentPrint.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "warehouse/StockDocument.h"
#include "warehouse/TransferLines.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Callers read columns 2 to 6 by position (type, flags, YewuFlag, CheckDate, PrintDate), so a new
// column belongs after these. The left joins keep the header printable when a store, partner or
// person has no match. The maker, printer and checker then fall back to their stored codes, while
// the SellMan and ShiyongMan names stay null.
const QString HeaderSql = QStringLiteral(
    "select a.InOutNo, a.InOutDate, a.InOutType, a.InOutFlags, a.YewuFlag, a.CheckDate, a.PrintDate, a.Note, "
    "a.YewuCode, a.OldInOutNo, a.UserName, a.UserTele, a.UserAddress, s.TypeName as StoreName, c.ClientName, d.DepartName, "
    "p.C_name as SellManName, r.C_name as ShiyongManName, coalesce(z.C_name, a.ZDMan) as ZDMan, "
    "coalesce(pm.C_name, a.PrintMan) as PrintMan, coalesce(cm.C_name, a.CheckMan) as CheckMan "
    "from StoreGoodsInOut a "
    "left join YansecimaKf s on s.StoreID = a.StoreID "
    "left join ClientInfo c on c.ClientID = a.ClientID "
    "left join Department d on d.DepartID = a.DepartID "
    "left join DepartPeson p on p.C_code = a.SellMan "
    "left join DepartPeson r on r.C_code = a.ShiyongMan "
    "left join DepartPeson z on z.C_code = a.ZDMan "
    "left join DepartPeson pm on pm.C_code = a.PrintMan "
    "left join DepartPeson cm on cm.C_code = a.CheckMan "
    "where a.InOutRecnum = :key");

const QString LinesSql = QStringLiteral(
    "select b.SelfCode, b.GoodsName, concat_ws(' ', nullif(b.Model, ''), nullif(b.Style, '')) as GoodsSpec, "
    "b.Unit, a.GoodsState, a.Amount, a.SalePrice, round(a.Amount * a.SalePrice, 4) as Moneys, a.Notes "
    "from StoreGoodsInOutDetail a join GoodsInfoList b on b.GoodsCode = a.GoodsCode "
    "where a.InOutRecnum = :key order by a.MXRecNum");

// The two material flags win over the document's kind; with any other flag the text comes from the
// type and its flags.
QString YewuText(int inOutType, int inOutFlags, int yewuFlag)
{
    switch (yewuFlag) {
    case yfChargedMaterial: return QStringLiteral("收费材料");
    case yfWarrantyMaterial: return QStringLiteral("免费材料");
    default: return StockDocTypeText(inOutType, inOutFlags);
    }
}
} // namespace

// The key alone selects the header and lines, with no test of the kind, so the caller must pair
// the key with a fitting template.
RenderedReport RenderStockDocument(QSqlDatabase db, int key, const QString& templateName)
{
    ReportData data = DocumentReportData(db);
    QSqlError error;
    QSqlQuery* header = RunCached(db, HeaderSql, {{QStringLiteral(":key"), key}}, &error);
    if (!header)
        throw ReportError(QStringLiteral("%1: %2").arg(templateName, error.text()));
    // A key without a row is no SQL error, so it needs its own check; the values below can be read
    // only once next() has moved onto the row.
    if (!header->next())
        throw ReportError(QStringLiteral("%1: 单据不存在").arg(templateName));
    data.master = ReportRecordOf(*header);
    data.master.insert(QStringLiteral("YewuText"),
                       YewuText(header->value(2).toInt(), header->value(3).toInt(), header->value(4).toInt()));
    // Column 5 is CheckDate and column 6 PrintDate; the order of the two arguments matters.
    data.master.insert(QStringLiteral("StateText"), DocumentStateText(header->value(5), header->value(6)));
    QSqlQuery* lines = RunCached(db, LinesSql, {{QStringLiteral(":key"), key}}, &error);
    if (!lines)
        throw ReportError(QStringLiteral("%1: %2").arg(templateName, error.text()));
    data.addDetail(QStringLiteral("lines"), ReportRowsOf(*lines),
                   {QStringLiteral("SelfCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsSpec"),
                    QStringLiteral("Unit"), QStringLiteral("GoodsState"), QStringLiteral("Amount"),
                    QStringLiteral("SalePrice"), QStringLiteral("Moneys")});
    return RenderDocument(templateName, data, db);
}

namespace {
// A two-row document's print data with the header of its out row and both
// store names.
ReportData ReadTwoRowHeader(QSqlDatabase db, int outKey, const QString& name)
{
    // Expects the out row's key: given the in row's, both store names would come from the in
    // store.
    ReportData data = DocumentReportData(db);
    QSqlError error;
    QSqlQuery* header = RunCached(db, HeaderSql, {{QStringLiteral(":key"), outKey}}, &error);
    if (!header)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    if (!header->next())
        throw ReportError(QStringLiteral("%1: 单据不存在").arg(name));
    data.master = ReportRecordOf(*header);
    data.master.insert(QStringLiteral("OutStoreName"), header->value(QStringLiteral("StoreName")));
    data.master.insert(QStringLiteral("YewuText"), name);
    data.master.insert(QStringLiteral("StateText"), DocumentStateText(header->value(5), header->value(6)));
    // Both rows carry the same number and type, and bit 1 of the flags marks the out side. An
    // approved out row with flags 7 gives 7 & 1 = 1 and is passed over; its in row with 6 gives 0
    // and matches. The lowest key wins if several match.
    QSqlQuery* in = RunCached(db,
                              QStringLiteral("select s.TypeName, x.InOutRecnum from StoreGoodsInOut x, StoreGoodsInOut y, "
                                             "YansecimaKf s where y.InOutRecnum = :key and x.InOutNo = y.InOutNo "
                                             "and x.InOutType = y.InOutType and x.InOutFlags & 1 = 0 "
                                             "and s.StoreID = x.StoreID order by x.InOutRecnum limit 1"),
                              {{QStringLiteral(":key"), outKey}}, &error);
    if (!in)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    // No match is not an error: the in store prints blank and InKey becomes 0. An in row whose
    // store is absent from YansecimaKf also counts as no match, because that join is an inner one.
    const bool found = in->next();
    data.master.insert(QStringLiteral("InStoreName"), found ? in->value(0) : QVariant(QString()));
    data.master.insert(QStringLiteral("InKey"), found ? in->value(1) : QVariant(0));
    return data;
}

// These names must match the column aliases of LinesSql, which fills both tables of an assembly.
const QStringList PlainLineColumns{QStringLiteral("SelfCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsSpec"),
                                   QStringLiteral("Unit"), QStringLiteral("GoodsState"), QStringLiteral("Amount"),
                                   QStringLiteral("SalePrice"), QStringLiteral("Moneys")};
} // namespace

RenderedReport RenderAssembly(QSqlDatabase db, int outKey)
{
    const QString name = RegisteredStockDocTraits(sdAssembly).templateName();
    ReportData data = ReadTwoRowHeader(db, outKey, name);
    const int inKey = data.master.value(QStringLiteral("InKey")).toInt();
    QSqlError error;
    // The two sides stay separate tables, as their lines need not correspond in number or
    // position. Both passes send the same statement with a different key, so the rows of the first
    // are taken over before the second runs.
    for (const auto& [detail, key] : {std::pair{QStringLiteral("outLines"), outKey}, std::pair{QStringLiteral("inLines"), inKey}}) {
        QSqlQuery* lines = RunCached(db, LinesSql, {{QStringLiteral(":key"), key}}, &error);
        if (!lines)
            throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
        data.addDetail(detail, ReportRowsOf(*lines), PlainLineColumns);
    }
    return RenderDocument(name, data, db);
}

RenderedReport RenderPriceAdjustment(QSqlDatabase db, int outKey)
{
    const QString name = RegisteredStockDocTraits(sdStockPriceAdjust).templateName();
    ReportData data = ReadTwoRowHeader(db, outKey, name);
    QSqlError error;
    // The paired query is wrapped so that the out line's price appears as OldPrice and the in
    // line's as NewPrice on one row. PairNo keeps the pairs in order.
    QSqlQuery* lines = CachedStatement(
        db,
        QStringLiteral("select SelfCode, GoodsName, concat_ws(' ', nullif(Model, ''), nullif(Style, '')) as GoodsSpec, "
                       "Unit, GoodsState, Amount, SalePrice as OldPrice, InSalePrice as NewPrice from (")
            + PairedLinesSql(false) + QStringLiteral(") p order by PairNo"),
        &error);
    if (!lines)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    // The paired query takes its key by position, hence index 0 instead of a named value.
    // CachedStatement reports a failed preparation through error, while a failed run is reported
    // by the statement's own lastError().
    BindValue(*lines, 0, outKey);
    if (!lines->exec())
        throw ReportError(QStringLiteral("%1: %2").arg(name, lines->lastError().text()));
    data.addDetail(QStringLiteral("lines"), ReportRowsOf(*lines),
                   {QStringLiteral("SelfCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsSpec"),
                    QStringLiteral("Unit"), QStringLiteral("GoodsState"), QStringLiteral("Amount"),
                    QStringLiteral("OldPrice"), QStringLiteral("NewPrice")});
    return RenderDocument(name, data, db);
}

// Reads its header and in store itself, so the master record has neither YewuText nor InKey, and a
// transfer template cannot use them.
RenderedReport RenderTransfer(QSqlDatabase db, int outKey)
{
    const QString name = RegisteredStockDocTraits(sdTransfer).templateName();
    ReportData data = DocumentReportData(db);
    QSqlError error;
    QSqlQuery* header = RunCached(db, HeaderSql, {{QStringLiteral(":key"), outKey}}, &error);
    if (!header)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    if (!header->next())
        throw ReportError(QStringLiteral("%1: 单据不存在").arg(name));
    data.master = ReportRecordOf(*header);
    data.master.insert(QStringLiteral("OutStoreName"), header->value(QStringLiteral("StoreName")));
    data.master.insert(QStringLiteral("StateText"), DocumentStateText(header->value(5), header->value(6)));
    // Finds the in row by shared number, shared type and a clear out-side bit; only its store's
    // name is needed, since the paired query below starts from the out key as well.
    QSqlQuery* in = RunCached(db,
                              QStringLiteral("select s.TypeName from StoreGoodsInOut x, StoreGoodsInOut y, YansecimaKf s "
                                             "where y.InOutRecnum = :key and x.InOutNo = y.InOutNo "
                                             "and x.InOutType = y.InOutType and x.InOutFlags & 1 = 0 "
                                             "and s.StoreID = x.StoreID order by x.InOutRecnum limit 1"),
                              {{QStringLiteral(":key"), outKey}}, &error);
    if (!in)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    data.master.insert(QStringLiteral("InStoreName"), in->next() ? in->value(0) : QVariant(QString()));
    // One printed row holds both sides of a pair, so goods that change state or price on the way
    // show the out and in values next to each other.
    QSqlQuery* lines = CachedStatement(
        db,
        QStringLiteral("select SelfCode, GoodsName, concat_ws(' ', nullif(Model, ''), nullif(Style, '')) as GoodsSpec, "
                       "Unit, GoodsState as OutState, InGoodsState as InState, Amount, SalePrice as OutPrice, "
                       "InSalePrice as InPrice, Moneys from (")
            + PairedLinesSql(false) + QStringLiteral(") p order by PairNo"),
        &error);
    if (!lines)
        throw ReportError(QStringLiteral("%1: %2").arg(name, error.text()));
    BindValue(*lines, 0, outKey);
    if (!lines->exec())
        throw ReportError(QStringLiteral("%1: %2").arg(name, lines->lastError().text()));
    data.addDetail(QStringLiteral("lines"), ReportRowsOf(*lines),
                   {QStringLiteral("SelfCode"), QStringLiteral("GoodsName"), QStringLiteral("GoodsSpec"),
                    QStringLiteral("Unit"), QStringLiteral("OutState"), QStringLiteral("InState"),
                    QStringLiteral("Amount"), QStringLiteral("OutPrice"), QStringLiteral("InPrice"),
                    QStringLiteral("Moneys")});
    return RenderDocument(name, data, db);
}
