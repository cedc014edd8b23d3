/*
 * Builds the SQL of the receivables and payables statistics and reprints a settlement note from a
 * detail row. The twin supplies the partner condition, the balance's sign and the texts, while
 * conditions turns the filter into bound conditions on alias a. The detail and the summary both
 * append those same conditions, so their period figures cover the same ledger rows. Values are
 * positional, so SQL and values must be extended together and in the same order.
 */
#include "accounts/PartnerStatistics.h"

#include "core/CatalogTree.h"
#include "core/DocumentPrint.h"
#include "masterdata/CatalogSpecs.h"

namespace {

PartnerStatsTwin receivables()
{
    PartnerStatsTwin t;
    t.side = LedgerSide::Receivables;
    t.formName = QStringLiteral("FrmSumClientYShou");
    t.caption = QStringLiteral("应收统计");
    // Spliced into the join of both statements, where ClientInfo has the alias c. comboCondition
    // states the same test without an alias, so the two change together.
    t.partnerCondition = QStringLiteral("c.LeixingFlag <> 0");
    t.comboCondition = QStringLiteral(" and LeixingFlag <> 0");
    t.pickerKind = 100;
    t.partnerLabel = QStringLiteral("往来单位");
    t.payerLabel = QStringLiteral("收 款 人");
    t.codeLabel = QStringLiteral("收款单号");
    t.methodLabel = QStringLiteral("收款方式");
    t.kindLabel = QStringLiteral("收款类型");
    t.printText = QStringLiteral("收款打印");
    t.movedStatus = QStringLiteral("收款：");
    t.partnerTitle = QStringLiteral("往来单位");
    t.kindTitle = QStringLiteral("收款类型");
    t.movedTitle = QStringLiteral("收款金额");
    t.methodTitle = QStringLiteral("收款方式");
    t.payerTitle = QStringLiteral("收款人");
    t.codeTitle = QStringLiteral("收款单号");
    t.detailLayoutKey = QStringLiteral("DBGrid1_ClientYewuYShouInfoCX");
    t.summaryLayoutKey = QStringLiteral("DBGrid2_ClientYewuYShouInfoCX");
    t.detailExportTitle = QStringLiteral("应收统计表(明细)");
    t.summaryExportTitle = QStringLiteral("应收统计表(汇总)");
    t.noteTemplate = QStringLiteral("应收账款单");
    return t;
}

PartnerStatsTwin payables()
{
    PartnerStatsTwin t;
    t.side = LedgerSide::Payables;
    t.formName = QStringLiteral("FrmSumClientYF");
    t.caption = QStringLiteral("应付统计");
    t.partnerCondition = QStringLiteral("c.LeixingFlag = 0");
    t.comboCondition = QStringLiteral(" and LeixingFlag = 0");
    t.pickerKind = 0;
    t.partnerLabel = QStringLiteral("供 应 商");
    t.payerLabel = QStringLiteral("付 款 人");
    t.codeLabel = QStringLiteral("付款单号");
    t.methodLabel = QStringLiteral("付款方式");
    t.kindLabel = QStringLiteral("付款类型");
    t.printText = QStringLiteral("付款打印");
    t.movedStatus = QStringLiteral("付款：");
    t.partnerTitle = QStringLiteral("供应商");
    t.kindTitle = QStringLiteral("付款类型");
    t.movedTitle = QStringLiteral("付款金额");
    t.methodTitle = QStringLiteral("付款方式");
    t.payerTitle = QStringLiteral("付款人");
    t.codeTitle = QStringLiteral("付款单号");
    t.detailLayoutKey = QStringLiteral("DBGrid1_ClientYewuYFInfoCX");
    t.summaryLayoutKey = QStringLiteral("DBGrid2_ClientYewuYFInfoCX");
    t.detailExportTitle = QStringLiteral("应付统计表(明细)");
    t.summaryExportTitle = QStringLiteral("应付统计表(汇总)");
    t.noteTemplate = QStringLiteral("应付账款单");
    return t;
}

// owed and settled of a row, in the side's sign: receivables count what was
// received, payables what is owed
QString balanceOf(LedgerSide side, const QString& alias)
{
    // With YwMoney 1000 and SkMoney 300 this gives -700 for receivables and 700 for payables.
    // Without coalesce a NULL on either side would make the whole difference NULL, and a sum would
    // skip that row.
    return side == LedgerSide::Receivables
               ? QStringLiteral("coalesce(%1.SkMoney, 0) - coalesce(%1.YwMoney, 0)").arg(alias)
               : QStringLiteral("coalesce(%1.YwMoney, 0) - coalesce(%1.SkMoney, 0)").arg(alias);
}

} // namespace

const PartnerStatsTwin& ReceivableStatistics()
{
    static const PartnerStatsTwin t = receivables();
    return t;
}

const PartnerStatsTwin& PayableStatistics()
{
    static const PartnerStatsTwin t = payables();
    return t;
}

namespace PartnerStatistics {

SqlCondition partnerTypeCondition(const QString& column, int partnerType)
{
    // The empty condition means no restriction; a caller has to test for it before putting an
    // "and" in front.
    if (partnerType <= 0)
        return {};
    // TypeID is resolved inside the subselect on ClientInfo, so the column passed in only needs to
    // hold partner keys. The subtree's values are handed on unchanged because its placeholders are
    // the only ones here.
    const SqlCondition types = CatalogTree::subtreeCondition(PartnerTypeTreeSpec(), partnerType, QStringLiteral("TypeID"));
    return {QStringLiteral("%1 in (select ClientID from ClientInfo where %2)").arg(column, types.sql), types.values};
}

FilterBuilder conditions(const PartnerStatsFilter& f)
{
    FilterBuilder b;
    b.dateRange(QStringLiteral("a.YwDate"), f.from, f.to)
        .id(QStringLiteral("a.ClientID"), f.clientId)
        .contains(QStringLiteral("a.DanCode"), f.danCode)
        .contains(QStringLiteral("a.SFcode"), f.sfCode)
        .contains(QStringLiteral("a.Note"), f.note)
        .contains(QStringLiteral("a.DataType"), f.dataType);
    // The flag decides, not the number: a chosen method with the value 0 is filtered on like the
    // others.
    if (f.methodChosen)
        b.add(QStringLiteral(" and a.SFType = ?"), {f.payMethod});
    b.person(QStringLiteral("a.SellMan"), f.sellMan).person(QStringLiteral("a.ZDMan"), f.zdMan);
    const SqlCondition types = partnerTypeCondition(QStringLiteral("a.ClientID"), f.partnerType);
    if (!types.isEmpty())
        b.add(QStringLiteral(" and ") + types.sql, types.values);
    return b;
}

// The inner join drops the rows of the other side's partners, while the left joins keep a ledger
// row whose method, person or stock document is not found. Each joined key has to be unique, or
// the ledger row would appear more than once. The -1 keeps a row without a document apart from one
// whose InOutType is 0, and YwID settles the order within equal dates.
SqlCondition detailStatement(const PartnerStatsTwin& twin, const PartnerStatsFilter& filter)
{
    const QString design = QStringLiteral(
        "select a.*, k.SBValues as SKtypeName, zd.C_name as ZDManName, sm.C_name as SellManName, c.ClientName,\n"
        "coalesce(d.InOutType, -1) as InOutType\n"
        "from ClientYewu a\n"
        "join ClientInfo c on c.ClientID = a.ClientID and %1\n"
        "left join SBItemValue k on k.ItemID = 11 and k.ValueOrder = a.SFType\n"
        "left join DepartPeson zd on zd.C_code = a.ZDMan\n"
        "left join DepartPeson sm on sm.C_code = a.SellMan\n"
        "left join StoreGoodsInOut d on d.InOutRecnum = a.InOutRecnum\n"
        "where 1 = 1").arg(twin.partnerCondition);
    // The design ends in "where 1 = 1" so that each condition can start with "and", even when it
    // is the first.
    return conditions(filter).appended(design, QStringLiteral("\norder by a.YwDate desc, a.YwID desc"));
}

SqlCondition summaryStatement(const PartnerStatsTwin& twin, const PartnerStatsFilter& filter)
{
    // the opening reads every row of the partner before the period, whatever
    // the other filters say
    const QString inner = QStringLiteral(
        "select a.ClientID, min(c.ClientName) as ClientName,\n"
        "(select sum(%2) from ClientYewu x where x.ClientID = a.ClientID and x.YwDate < ?) as InitMoney,\n"
        "sum(a.YwMoney) as YwMoney, sum(a.SkMoney) as SkMoney\n"
        "from ClientYewu a\n"
        "join ClientInfo c on c.ClientID = a.ClientID and %1\n"
        "where 1 = 1").arg(twin.partnerCondition, balanceOf(twin.side, QStringLiteral("x")));
    // The grouping is by ClientID alone, which is why the name is read through min; a partner has
    // one name, so min merely picks it.
    SqlCondition grouped = conditions(filter).appended(inner, QStringLiteral("\ngroup by a.ClientID"));
    // The placeholder of the opening balance stands in the select list, ahead of those in the
    // WHERE, so its value must come first. For a period from 2024-03-01 the opening takes rows
    // before that day, and a row of that day counts in the period instead.
    grouped.values.prepend(filter.from.toString(Qt::ISODate));
    // Closing is opening plus the period's movement. For payables an opening of 200, YwMoney 1000
    // and SkMoney 300 give 900; for receivables an opening of -200 gives -900. A partner without
    // earlier rows has a NULL opening, counted as 0. The outer select is needed because the sums'
    // aliases cannot be used in the select list that defines them.
    const QString closing = QStringLiteral("coalesce(aa.InitMoney, 0) + ") + balanceOf(twin.side, QStringLiteral("aa"));
    return {QStringLiteral("select aa.*, %1 as Yue from (\n%2\n) aa order by aa.ClientName, aa.ClientID")
                .arg(closing, grouped.sql),
            grouped.values};
}

// The keys are column names and aliases of detailStatement; after a rename there, the field would
// silently come out empty here. A row without a usable YwDate gives an invalid date, which
// noteData replaces with the database's current date.
SettlementNote reprintNote(const QVariantMap& row)
{
    SettlementNote note;
    note.kindText = row.value(QStringLiteral("DataType")).toString();
    note.methodText = row.value(QStringLiteral("SKtypeName")).toString();
    note.code = row.value(QStringLiteral("SFcode")).toString();
    note.amountText = row.value(QStringLiteral("SkMoney")).toString();
    note.sellManName = row.value(QStringLiteral("SellManName")).toString();
    note.partnerName = row.value(QStringLiteral("ClientName")).toString();
    note.operatorName = row.value(QStringLiteral("ZDManName")).toString();
    note.date = row.value(QStringLiteral("YwDate")).toDate();
    return note;
}

RenderedReport reprint(QSqlDatabase db, const PartnerStatsTwin& twin, const SettlementNote& note)
{
    return RenderDocument(twin.noteTemplate, Settlements::noteData(db, note), db);
}

} // namespace PartnerStatistics
