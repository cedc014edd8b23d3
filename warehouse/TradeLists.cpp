/*
 * Builds the filter panel, SQL text, grid columns and report specs that the sales and purchase
 * lists share. Nothing here runs a query: the functions return text and descriptions, and a side's
 * kinds, partner and words come in as parameters. The statements alias the document header as a,
 * its lines as b and the goods as c, and the filter conditions rely on those aliases.
 * TradeRankingSingles reads the groupings of a period spec by position, so the spec has to be
 * built first.
 */
#include "warehouse/TradeLists.h"

#include "masterdata/Pickers.h"
#include "warehouse/UntOntherOutNoCheck.h"
#include "widgets/ScopedCombo.h"

// Shares the control name CMBClientID and the column a.ClientID with SupplierFilter, so a panel
// should hold one of the two. SelectPartner gets 1 here and 0 there.
FilterControl StorePartnerFilter()
{
    return FilterControl::master(QStringLiteral("CMBClientID"), QStringLiteral("门    店"), QStringLiteral("a.ClientID"),
                                 sckStorePartners, {}, [](QComboBox* combo) { SelectPartner(combo, 1); });
}

FilterControl SupplierFilter()
{
    return FilterControl::master(QStringLiteral("CMBClientID"), QStringLiteral("供 应 商"), QStringLiteral("a.ClientID"),
                                 sckPartners, QStringLiteral(" and LeixingFlag = 0"),
                                 [](QComboBox* combo) { SelectPartner(combo, 0); });
}

QList<FilterControl> TradePartyFilters(const FilterControl& partner)
{
    using F = FilterControl;
    return {
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        partner,
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
    };
}

QList<FilterControl> TradeTextFilters(const TradeTextLabels& labels)
{
    using F = FilterControl;
    // Notes is read from the line (b) and the rest from the header (a), so a statement filtered by
    // these texts has to join the lines.
    return {
        F::text(QStringLiteral("UserName"), labels.contact, QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::text(QStringLiteral("UserAddress"), labels.address, QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("OldInOutNo"), labels.sourceNumber, QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("InOutNo"), labels.number, QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note")),
        F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes")),
    };
}

FilterControl CustomerCodeFilter()
{
    return FilterControl::exactText(QStringLiteral("CustomCode"), QStringLiteral("客户编号"), QStringLiteral("a.CustomCode"));
}

FilterControl PaymentStateFilter()
{
    // Captions and conditions are matched by position, so both lists have to keep the same order.
    // coalesce counts a missing settled amount as 0; without it the comparison would be null and
    // the document would drop out.
    return FilterControl::choice(QStringLiteral("cmbMoney"), QStringLiteral("付款状态"),
                                 {QStringLiteral("未付款"), QStringLiteral("已付部分")},
                                 {QStringLiteral(" and coalesce(a.SYmoneys, 0) = 0 "),
                                  QStringLiteral(" and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0 ")});
}

FilterControl DeliveryFilter(const QString& label, const QString& word)
{
    // With the word 送货 the items read 需送货 and 不需送货. PostgreSQL binds & tighter than =, the
    // opposite of C++, so a flag of 3 passes the first condition and 2 the second. A null flag
    // passes neither.
    return FilterControl::choice(QStringLiteral("YewuFlag"), label,
                                 {QStringLiteral("需") + word, QStringLiteral("不需") + word},
                                 {QStringLiteral(" and a.YewuFlag & 1 = 1 "), QStringLiteral(" and a.YewuFlag & 1 = 0 ")});
}

FilterControl DocumentKindFilter(const QList<std::pair<QString, int>>& kinds)
{
    QStringList items;
    QStringList fragments;
    // Both lists grow together so that an item and its condition share an index. The pairs hold
    // the name first and the kind second, the reverse of TradeKindNames; a kind of 3 gives " and
    // a.InOutType = 3 ".
    for (const auto& [name, kind] : kinds) {
        items << name;
        fragments << QStringLiteral(" and a.InOutType = %1 ").arg(kind);
    }
    return FilterControl::choice(QStringLiteral("InOutType"), QStringLiteral("单据类型"), items, fragments);
}

QList<FilterControl> TradeDateRanges(const QList<FilterOption>& kinds, const QString& firstLabel, int firstKind,
                                     const QString& secondLabel, int secondKind)
{
    using F = FilterControl;
    return {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     firstLabel, kinds, firstKind),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     secondLabel, kinds, secondKind),
    };
}

FilterControl TradePersonFilter(const QList<FilterOption>& kinds)
{
    return FilterControl::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), kinds, 0,
                                 [](QComboBox* combo) { SelectPerson(combo); });
}

QList<FilterControl> TradeFilters(const TradeFilterParts& parts)
{
    using F = FilterControl;
    QList<FilterControl> filters = parts.dates;
    filters += TradePartyFilters(parts.partner);
    filters += PendingGoodsFilters();
    // The state goes in front of the last goods filter, found by counting back from the end, so
    // this has to happen before the texts are appended. With two date ranges, three party filters
    // and, say, four goods filters the size is 9: the state is inserted at index 8 and the former
    // last one moves to 9.
    if (parts.goodsState)
        filters.insert(filters.size() - 1, F::goodsState(QStringLiteral("CBGoodsState"), QStringLiteral("商品状态"),
                                                         QStringLiteral("b.GoodsState")));
    filters += TradeTextFilters(parts.texts);
    if (parts.lastText)
        filters << *parts.lastText;
    filters += {
        parts.delivery,
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments(), parts.approvalDefault),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments(), parts.printDefault),
        parts.kinds,
        parts.person,
    };
    return filters;
}

// Builds one case arm per kind: the pairs (1, 销售单) and (2, 退货单) give (case a.InOutType when 1 then
// '销售单' when 2 then '退货单' end). There is no else arm, so a kind outside the list has a null name.
QString TradeKindName(const TradeKindNames& kinds)
{
    // a case needs at least one arm: without kinds no row is listed anyway
    if (kinds.isEmpty())
        return QStringLiteral("null::text");
    QString sql = QStringLiteral("(case a.InOutType");
    // The pair is taken by value because replace changes the name in place and the list is const.
    // Doubling the quotes keeps a name such as A'B one SQL literal, 'A''B'.
    for (auto [kind, name] : kinds)
        sql += QStringLiteral(" when %1 then '%2'").arg(kind).arg(name.replace(QLatin1Char('\''), QStringLiteral("''")));
    return sql + QStringLiteral(" end)");
}

QString TradeKindCondition(const TradeKindNames& kinds)
{
    QStringList list;
    for (const auto& kind : kinds)
        list << QString::number(kind.first);
    // An empty "in ()" is a syntax error in PostgreSQL, so a list without kinds becomes "in (-1)",
    // which matches no row as long as no document has the kind -1.
    if (list.isEmpty())
        list << QStringLiteral("-1");
    return QStringLiteral(" and a.InOutType in (%1) ").arg(list.join(QStringLiteral(", ")));
}

// Joins the lines and goods so that later conditions on b and c can pick documents, then DISTINCT
// folds the rows back to one per document. That works because the selected columns depend on the
// header alone; a column of b would repeat a document whose lines differ in it. A document without
// lines does not appear.
QString TradeHeaderSelect(const TradeListSide& side, bool balances)
{
    QString text = QStringLiteral(
        "SELECT DISTINCT a.InOutRecnum, a.InOutType, a.InOutDate, a.InOutNo, a.CustomCode, a.UserName,\n"
        "a.UserTele, a.UserAddress, a.SonghuoDate, a.OldInOutNo, a.CheckDate, a.PrintDate, a.HuifangEnd,\n"
        "a.YewuHuifangResult, a.EndHuifangDate, a.Note, a.msgflag,\n");
    if (balances)
        text += QStringLiteral("a.DJMoneys, a.SYmoneys, a.NextSkDate, a.InOutFlags,\n"
                               "coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) as WKmoneys,\n");
    if (side.installAndFollowUp)
        text += QStringLiteral("a.FixOrderDate,\n");
    // arg with two strings fills both markers in one pass, so a %2 inside a kind name stays as it
    // is. The limit 1 keeps a look-up from failing when a code occurs twice. For the state text,
    // YewuFlag 1 and InOutFlags 6 with the word 需送货 give 需送货已打印已审核, while 0 and 4 give 未打印已审核.
    text += QStringLiteral(
                "(select x.TypeName from YansecimaKf x where x.StoreID = a.StoreID limit 1) as StoreName,\n"
                "%1 as InOutTypeName,\n"
                "(case when a.YewuFlag & 1 = 1 then '%2' else '' end)\n"
                " || (case when a.InOutFlags & 2 = 2 then '已打印' else '未打印' end)\n"
                " || (case when a.InOutFlags & 4 = 4 then '已审核' else '未审核' end) as InoutName,\n"
                "(select x.C_name from DepartPeson x where x.C_code = a.ZDMan limit 1) as ZDManName,\n"
                "(select x.C_name from DepartPeson x where x.C_code = a.SellMan limit 1) as SellManName,\n"
                "(select x.C_name from DepartPeson x where x.C_code = a.SellMan2 limit 1) as SellManName2,\n"
                "(select x.C_name from DepartPeson x where x.C_code = a.CheckMan limit 1) as CheckManName,\n"
                "(select x.C_name from DepartPeson x where x.C_code = a.PrintMan limit 1) as PrintManName,\n")
                .arg(TradeKindName(side.kinds), side.deliveryWord);
    if (side.installAndFollowUp)
        text += QStringLiteral(
            "(select x.C_name from DepartPeson x where x.C_code = a.EndHuifangMan limit 1) as EndHuifangManName,\n");
    text += QStringLiteral("(select x.ClientName from ClientInfo x where x.ClientID = a.ClientID limit 1) as ClientName,\n"
                           "(select x.DepartName from Department x where x.DepartID = a.DepartID limit 1) as DepartName\n"
                           "FROM StoreGoodsInOut a, StoreGoodsInOutDetail b, GoodsInfoList c WHERE\n"
                           "b.GoodsCode = c.GoodsCode and a.InOutRecnum = b.InOutRecnum");
    // The sign is left open: an amount of 100 with 30 settled stays with 70, and one with 120
    // settled stays with -20. A filled SYDate takes the document out whatever the difference is.
    if (balances)
        text += QStringLiteral("\nand a.SYDate is null and coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) <> 0");
    return text;
}

PendingListQuery TradeBalanceQuery(const TradeListSide& side, const QString& moreCondition)
{
    PendingListQuery q;
    q.baseText = TradeHeaderSelect(side, true);
    // The two texts are simply joined, so moreCondition has to begin with " and" itself.
    q.kindCondition = TradeKindCondition(side.kinds) + moreCondition;
    q.partnerScope = side.partners;
    return q;
}

QList<GridColumn> TradeListColumns(const TradeListWords& w, const QString& fields)
{
    // The names are the columns and aliases of TradeHeaderSelect, and a name may occur once here.
    // DJMoneys, SYmoneys, WKmoneys and NextSkDate are selected there with balances, FixOrderDate
    // and EndHuifangManName with installAndFollowUp. With money 收 the titles become 已收金额, 未收金额 and
    // 约定收款日期.
    const QList<GridColumn> known{{QStringLiteral("InOutDate"), w.date, 130},
                                  {QStringLiteral("InOutNo"), w.number, 100},
                                  {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                                  {QStringLiteral("ClientName"), w.partner, 100},
                                  {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                                  {QStringLiteral("DJMoneys"), w.amount, 80},
                                  {QStringLiteral("SYmoneys"), QStringLiteral("已%1金额").arg(w.money), 80},
                                  {QStringLiteral("WKmoneys"), QStringLiteral("未%1金额").arg(w.money), 80},
                                  {QStringLiteral("NextSkDate"), QStringLiteral("约定%1款日期").arg(w.money), 130},
                                  {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 80},
                                  {QStringLiteral("UserName"), w.contact, 70},
                                  {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                                  {QStringLiteral("UserAddress"), w.address, 150},
                                  {QStringLiteral("SonghuoDate"), w.delivery, 130},
                                  {QStringLiteral("FixOrderDate"), QStringLiteral("安装日期"), 130},
                                  {QStringLiteral("OldInOutNo"), w.source, 100},
                                  {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 120},
                                  {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                                  {QStringLiteral("SellManName"), w.responsible, 60},
                                  {QStringLiteral("SellManName2"), QStringLiteral("销售员二"), 60},
                                  {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                                  {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 130},
                                  {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                                  {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 130},
                                  {QStringLiteral("EndHuifangManName"), QStringLiteral("回访人员"), 60},
                                  {QStringLiteral("HuifangEnd"), QStringLiteral("送货员回访"), 100},
                                  {QStringLiteral("YewuHuifangResult"), QStringLiteral("销售员回访"), 100},
                                  {QStringLiteral("EndHuifangDate"), QStringLiteral("回访日期"), 130},
                                  {QStringLiteral("Note"), QStringLiteral("备注"), 150}};
    QList<GridColumn> columns;
    // The outer loop runs over the requested names, so their order decides: "Note InOutNo" puts
    // the remark first. Extra spaces are skipped, and a name given twice yields two columns.
    for (const QString& field : fields.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const GridColumn& column : known)
            if (column.field == field)
                columns << column;
    // An unknown name adds no column, so a misspelt one among three gives 2 against 3. Q_ASSERT
    // stops on this in debug builds; where asserts are compiled out the column is just absent.
    Q_ASSERT(columns.size() == fields.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
    return columns;
}

PeriodReportSpec TradePeriodSpec(PeriodBucket bucket, const QString& kindCondition, const QString& partnerCaption,
                                 const PeriodGrouping& responsible)
{
    using G = PeriodGrouping;
    const QString date = QStringLiteral("a.InOutDate");
    PeriodReportSpec s;
    s.bucket = bucket;
    s.dateColumn = date;
    // The condition follows "where" directly, so it must not begin with "and" as the text of
    // TradeKindCondition does. The inner joins give one row per line and drop a line whose goods
    // code is unknown.
    s.source = QStringLiteral(
                   "from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum "
                   "join GoodsInfoList c on c.GoodsCode = b.GoodsCode "
                   "where %1")
                   .arg(kindCondition);
    // TradeRankingSingles takes partner, store and department from positions 1, 2 and 3 of this
    // list, so further groupings belong behind these.
    s.groupings = DocumentHeaderGroupings(bucket, date, partnerCaption);
    s.groupings += {responsible, G::person(QStringLiteral("制单员"), QStringLiteral("a.ZDMan")),
                    G::person(QStringLiteral("打印员"), QStringLiteral("a.PrintMan")),
                    G::person(QStringLiteral("审核员"), QStringLiteral("a.CheckMan"))};
    // The source rows are lines, so the constant 1 stands for a line, not for a document.
    s.measures = {{QStringLiteral("笔数"), QStringLiteral("1")},
                  {QStringLiteral("数量"), QStringLiteral("b.Amount")},
                  {QStringLiteral("金额"), QStringLiteral("b.Amount * b.SalePrice"), true}};
    return s;
}

QList<RankingKey> TradeRankingSingles(const PeriodReportSpec& period, const RankingKey& responsible)
{
    using D = RankingDimension;
    QList<RankingKey> keys = RankingPeriodKeys(QStringLiteral("a.InOutDate"));
    // The spec needs at least four groupings in the order TradePeriodSpec gives them, because at()
    // requires a valid index. The partner's caption is taken from its grouping, while store and
    // department get fixed ones.
    keys += {RankingKeyOf(period.groupings.at(1), period.groupings.at(1).caption, QStringLiteral("ClientName")),
             RankingKeyOf(period.groupings.at(2), QStringLiteral("库房"), QStringLiteral("StoreName")),
             RankingKeyOf(period.groupings.at(3), QStringLiteral("部门"), QStringLiteral("DepartName")),
             responsible,
             {QStringLiteral("制单员"), {D::person(QStringLiteral("ZDManName"), QStringLiteral("a.ZDMan"))}},
             {QStringLiteral("打印员"), {D::person(QStringLiteral("PrintManName"), QStringLiteral("a.PrintMan"))}},
             {QStringLiteral("审核员"), {D::person(QStringLiteral("CheckManName"), QStringLiteral("a.CheckMan"))}}};
    return keys;
}

namespace {
// Names come from keyed joins, one per name, instead of a look-up per row;
// %1 is the kind's name (TradeKindName), %2 the word of YewuFlag bit 1.
const QString TradeDesign = QStringLiteral(
    "SELECT a.InOutRecnum, a.xmin::text as RowVersion, a.InOutNo, a.InOutType, a.InOutFlags, a.YewuFlag, a.InOutDate, a.StoreID, a.ClientID, "
    "a.DepartID, a.SellMan, a.SellMan2, a.ZDMan, a.CheckMan, a.CheckDate, a.PrintMan, a.PrintDate, a.OldInOutNo, "
    "a.CustomCode, a.UserName, a.UserTele, a.UserAddress, a.SonghuoDate, a.FixOrderDate, a.DJMoneys, a.SYmoneys, "
    "a.NextSkDate, a.SYDate, a.ChangePriceDate, a.EndHuifangDate, a.YewuHuifangResult, a.HuifangEnd, a.Introducer, a.Invoice, a.Note,\n"
    " b.MXRecNum, b.GoodsCode, b.GoodsState, b.Amount, b.SalePrice, b.CBPrice, b.Notes,\n"
    " c.SelfCode, c.GoodsName, c.Model, c.Style, c.Unit, c.ChucangCode, m.MuluName, st.TypeName as StoreName,\n"
    " b.Amount * b.SalePrice as Moneyes,\n"
    " case when a.InOutFlags & 1 = 1 then b.Amount * coalesce(b.CBPrice, 0) end as CBMoneyes,\n"
    " coalesce(a.DJMoneys, 0) - coalesce(a.SYmoneys, 0) as WKmoneys,\n"
    " %1 as InOutTypeName,\n"
    " case when a.YewuFlag & 1 = 1 then '%2' else '' end"
    " || case when a.InOutFlags & 2 = 0 then '未打印' else '已打印' end"
    " || case when a.InOutFlags & 4 = 0 then '未审核' else '已审核' end as InoutName,\n"
    " zd.C_name as ZDManName, sm.C_name as SellManName, sm2.C_name as SellManName2, ck.C_name as CheckManName, "
    "pm.C_name as PrintManName, hf.C_name as EndHuifangManName, cl.ClientName, d.DepartName\n"
    "FROM StoreGoodsInOut a JOIN StoreGoodsInOutDetail b ON b.InOutRecnum = a.InOutRecnum\n"
    " JOIN GoodsInfoList c ON c.GoodsCode = b.GoodsCode\n"
    " LEFT JOIN GoodsMulu m ON m.MuluID = c.MuluID\n"
    " LEFT JOIN YansecimaKf st ON st.StoreID = a.StoreID\n"
    " LEFT JOIN DepartPeson zd ON zd.C_code = a.ZDMan\n"
    " LEFT JOIN DepartPeson sm ON sm.C_code = a.SellMan\n"
    " LEFT JOIN DepartPeson sm2 ON sm2.C_code = a.SellMan2\n"
    " LEFT JOIN DepartPeson ck ON ck.C_code = a.CheckMan\n"
    " LEFT JOIN DepartPeson pm ON pm.C_code = a.PrintMan\n"
    " LEFT JOIN DepartPeson hf ON hf.C_code = a.EndHuifangMan\n"
    " LEFT JOIN ClientInfo cl ON cl.ClientID = a.ClientID\n"
    " LEFT JOIN Department d ON d.DepartID = a.DepartID\n"
    "WHERE 1 = 1");
} // namespace

// Gives one row per document line, with the header fields repeated. The name tables are
// left-joined, so a line stays when a person, store or partner is missing, but a code occurring
// twice in one of them would double the line. RowVersion is PostgreSQL's xmin, which changes when
// the header row is updated; an edit of the lines alone leaves it as it was. CBMoneyes is null
// unless bit 1 of InOutFlags is set.
QString TradeLinesDesign(const TradeListSide& side)
{
    return TradeDesign.arg(TradeKindName(side.kinds), side.deliveryWord);
}
