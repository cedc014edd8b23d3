/*
 * Builds the SQL text of the commission ranking, the target achievement and the margin detail;
 * nothing is run here. Each statement takes the kinds with the role skSalesGoods and leaves out
 * documents with flag 64. The kinds go in through arg, while %s marks the place of the filter
 * conditions: the first two pass through FilterBuilder::placeholder, the margin text is returned
 * with its %s still open. One table of grouping columns feeds both the commission statement and
 * CommissionKeyShown, so what is selected and what is reported as shown agree.
 */
#include "sales/SalesReports.h"

#include "core/StockKindRoles.h"
#include "sales/UntSellNoCheck.h"
#include "warehouse/TradeLists.h"

namespace {
// A grouping column of the rows and the report types that show it.
struct CommissionKey
{
    const char* column;
    // SQL over the aliases of the inner select: a the document, c the goods, gm the catalog.
    const char* expression;
    // The least detailed report type that shows the column; the more detailed ones show it too.
    CommissionReport from;
};

// The order here is the column order in both halves of the union, in the grouping and in the
// tie-break of the rank.
const CommissionKey Keys[] = {
    {"InOutNo", "a.InOutNo", CommissionReport::Detail},
    {"InOutDate", "a.InOutDate", CommissionReport::Detail},
    {"MuluName", "gm.MuluName", CommissionReport::ByGoods},
    {"GoodsCode", "c.GoodsCode", CommissionReport::ByGoods},
    {"LSelfCode", "c.SelfCode", CommissionReport::ByGoods},
    {"LGoodsName", "c.GoodsName", CommissionReport::ByGoods},
    {"LModel", "c.Model", CommissionReport::ByGoods},
    {"LStyle", "c.Style", CommissionReport::ByGoods},
    {"LUnit", "c.Unit", CommissionReport::ByGoods},
};

// Rests on the enum running from coarse to fine: ByGoods (1) shows the goods columns (1) but not
// the document number (2). A new report type has to keep that order.
bool shows(CommissionReport report, CommissionReport from)
{
    return static_cast<int>(report) >= static_cast<int>(from);
}

// Decides both the halving of the first share and whether the second salesperson gets a row, so
// the shares of a line add up to 1. Someone named in both places gets two halves under one name.
const QString SecondSalesman = QStringLiteral("nullif(trim(a.SellMan2), '') is not null");
} // namespace

// The inner union gives one row per line and salesperson, the outer select groups and ranks them.
// A line of 4 at 100 with TcMoney 3, TcMoney2 2 and two salespersons gives each a count of 0.5,
// quantity 2 and amount 200, but commissions of 12 and 8: the commission is not halved, as each
// has a rate of their own.
SqlCondition SalesCommissionStatement(CommissionReport report, const FilterBuilder& filters)
{
    QString keys, groupKeys;
    for (const CommissionKey& k : Keys) {
        const QString column = QString::fromLatin1(k.column);
        // A hidden column stays in the select as NULL, so each report type returns the same
        // columns, and grouping by it splits nothing.
        keys += (shows(report, k.from) ? QString::fromLatin1(k.expression) : QStringLiteral("NULL")) + QStringLiteral(" as ")
                + column + QStringLiteral(", ");
        groupKeys += QStringLiteral(", t.") + column;
    }
    // Used in both halves of the union, so %s occurs twice and the filters must hold for either.
    // Goods without a catalog stay through the left join.
    const QString source = QStringLiteral(
        " from StoreGoodsInOut a join StoreGoodsInOutDetail b on b.InOutRecnum = a.InOutRecnum\n"
        " join GoodsInfoList c on c.GoodsCode = b.GoodsCode left join GoodsMulu gm on gm.MuluID = c.MuluID\n"
        " where a.InOutType in (%1) and a.InOutFlags & 64 = 0 %s").arg(StockKindList(skSalesGoods));
    const QString share = QStringLiteral("(case when %1 then 0.5 else 1 end)").arg(SecondSalesman);
    const QString first = QStringLiteral("select nullif(trim(a.SellMan), '') as SellMan, ") + keys + share
                          + QStringLiteral(" as dan, b.Amount * ") + share + QStringLiteral(" as qty, b.Amount * b.SalePrice * ")
                          + share + QStringLiteral(" as money, b.Amount * coalesce(b.TcMoney, 0) as tc") + source;
    // A union matches by position and takes its names from the first select, so the columns here
    // must keep that order.
    const QString second = QStringLiteral("select trim(a.SellMan2), ") + keys
                           + QStringLiteral("0.5, b.Amount * 0.5, b.Amount * b.SalePrice * 0.5, "
                                            "b.Amount * coalesce(b.TcMoney2, 0)")
                           + source + QStringLiteral(" and ") + SecondSalesman;
    // The list starts with ", " to follow t.SellMan in the grouping; in the select list it comes
    // after a comma already.
    QString outerKeys = groupKeys;
    outerKeys.remove(0, 2);
    // Salesperson and keys break ties, so equal commissions still get distinct ranks in a stable
    // order. A code missing from DepartPeson keeps its row without a name, and the average price
    // is NULL when sales and returns cancel out to quantity 0.
    const QString design =
        QStringLiteral("select row_number() over (order by sum(t.tc) desc, t.SellMan") + groupKeys
        + QStringLiteral(") as mc, t.SellMan, x.C_name as SellManName, ")
        + outerKeys
        + QStringLiteral(",\nsum(t.dan) as SumDan, sum(t.qty) as SumAmount, sum(t.money) as SumMoneyes, sum(t.tc) as TcMoney,\n"
                         "case when sum(t.qty) <> 0 then sum(t.money) / sum(t.qty) end as AvePrice\n"
                         "from (")
        + first + QStringLiteral("\nunion all\n") + second
        + QStringLiteral(") t\nleft join DepartPeson x on x.C_code = t.SellMan::citext\ngroup by t.SellMan, x.C_name") + groupKeys
        + QStringLiteral("\norder by mc");
    return filters.placeholder(design, {});
}


std::optional<bool> CommissionKeyShown(CommissionReport report, const QString& column)
{
    for (const CommissionKey& k : Keys) {
        if (column == QLatin1String(k.column))
            return shows(report, k.from);
    }
    return std::nullopt;
}

// The quantities are summed in a lateral of their own, so a document's DJMoneys isn't multiplied
// by its number of lines. A document of 900 with three lines of 2, shared by two people, gives 3
// and 450; against a SetNumber of 12 the rate is 25.00. The same person named twice counts in
// full.
SqlCondition SalesTargetStatement(const FilterBuilder& filters)
{
    // Per target, its person's documents within its days (the whole end day
    // counts), each once, with the person's share.
    const QString design = QStringLiteral(
        "select a.SetID, dp.DepartName, coalesce(b.C_code, a.SellMan::citext) as C_code, b.C_name, to_char(a.BeginDate, 'YYYY-MM-DD') as BeginDate,\n"
        "to_char(a.EndDate, 'YYYY-MM-DD') as EndDate, a.SetNumber, a.SetValue, a.Notes, s.SellNumber, s.SellMoney,\n"
        "case when coalesce(a.SetNumber, 0) <> 0 then round(coalesce(s.SellNumber, 0) * 100.0 / a.SetNumber, 2) end"
        " as NumberLv,\n"
        "case when coalesce(a.SetValue, 0) <> 0 then round(coalesce(s.SellMoney, 0) * 100.0 / a.SetValue, 2) end"
        " as MoneysLv\n"
        "from SellTypeSet a\n"
        // a person gone from the list keeps his targets, by his stored code
        "left join DepartPeson b on b.C_code = a.SellMan::citext\n"
        "left join Department dp on dp.DepartID = b.DepartID\n"
        "left join lateral (\n"
        "  select sum(d.share * coalesce(q.Amount, 0)) as SellNumber, sum(d.share * coalesce(d.DJMoneys, 0)) as SellMoney\n"
        "  from (select x.InOutRecnum, x.DJMoneys,\n"
        "    case when nullif(trim(x.SellMan), '') is not null and nullif(trim(x.SellMan2), '') is not null\n"
        "          and trim(x.SellMan) <> trim(x.SellMan2) then 0.5 else 1 end as share\n"
        "    from StoreGoodsInOut x\n"
        "    where x.InOutType in (%1) and x.InOutFlags & 64 = 0\n"
        "      and x.InOutDate >= a.BeginDate and x.InOutDate < a.EndDate + 1\n"
        "      and (trim(x.SellMan) = trim(a.SellMan) or trim(x.SellMan2) = trim(a.SellMan))) d\n"
        "  left join lateral (select sum(l.Amount) as Amount from StoreGoodsInOutDetail l\n"
        "    where l.InOutRecnum = d.InOutRecnum) q on true) s on true\n"
        "where a.SetClassID = 3 and nullif(trim(a.SellMan), '') is not null %s\n"
        "order by dp.DepartName, 3, b.C_name, a.SetID").arg(StockKindList(skSalesGoods));
    // The filters land in the outer where and choose targets; they don't narrow the documents
    // counted. The 3 in the order by is the position of C_code, so a column inserted before it
    // changes the sorting.
    return filters.placeholder(design, {});
}

// Wraps the trade lines as t and appends conditions to them, so the text of TradeLinesDesign must
// end within a where clause and know the alias a. arg applies to the last literal alone. A line of
// 2 at 100 with cost 60 gives cost 120, margin 80 and rate 40; as a return of -2 the margin is -80
// and the rate still 40. A price of 0 gives a NULL rate.
QString SalesMarginDetailDesign()
{
    return QStringLiteral("select t.*, 1 as SumDan, t.Amount as SumAmount, t.Moneyes as SumMoneyes, "
                          "t.Amount * coalesce(t.CBPrice, 0) as sumCBMoneyes, "
                          "t.Amount * (t.SalePrice - coalesce(t.CBPrice, 0)) as Maoli, "
                          "case when t.SalePrice <> 0 then (t.SalePrice - coalesce(t.CBPrice, 0)) * 100.0 / "
                          "t.SalePrice end as MaoliLv\nfrom (")
           + TradeLinesDesign(SalesListSide())
           + QStringLiteral(" and a.InOutType in (%1) and a.InOutFlags & 64 = 0 %s) t\norder by t.InOutDate desc, t.InOutRecnum, t.MXRecNum")
                 .arg(StockKindList(skSalesGoods));
}
