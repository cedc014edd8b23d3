/*
 * Builds the SQL behind the production reports. Three of them share one engine: a static spec
 * lists group columns, sums and name look-ups, and GroupedOrderStatement turns it and a report
 * kind into a grouped inner query, wrapped by an outer one that adds names. The kind decides which
 * group columns are real and which are NULL, so the result keeps the same columns in each kind.
 * The efficiency report has its own fixed statement with a row per order. In both, the condition
 * from BuildMadeOrderFilter lands in the inner where clause and has to use the aliases a and c.
 */
#include "production/ProductionReportStatements.h"

#include <array>

namespace {

// A stored date as a day; dates before 1901-01-02 are none.
QString day(const QString& column)
{
    // NULL fails the comparison too, so a missing date and one such as 1900-01-01 both come out as
    // NULL. The cast drops the time of day, so subtracting two results counts whole days.
    return QStringLiteral("(case when %1 >= date '1901-01-02' then %1::date end)").arg(column);
}

QString nullOr(const GroupColumn& c, int kind)
{
    // In kind 0 a column from kind 1 such as InOutNo becomes cast(null as text); in kind 1 it is
    // a.InOutNo again. A constant NULL splits no groups, so rows merge to the coarser level while
    // the column stays in place.
    return c.inKind(kind) ? c.expression : QStringLiteral("cast(null as %1)").arg(c.type);
}

const QString Text = QStringLiteral("text");
const QString Int = QStringLiteral("integer");
const QString Number = QStringLiteral("numeric");

} // namespace

// A spec that uses these two strings needs groups with the aliases LClientID, LDepartID, LSellMan
// and LMuluID. The joins are left joins because the order columns are NULL in kind 0 and match
// nothing; inner joins would drop those rows.
const QString OrderGroupNames = QStringLiteral(", cl.ClientName, d.DepartName, sm.C_name as SellManName, m.MuluName");
const QString OrderGroupNameJoins = QStringLiteral(" left join ClientInfo cl on cl.ClientID = g.LClientID "
                                                   "left join Department d on d.DepartID = g.LDepartID "
                                                   "left join DepartPeson sm on sm.C_code = g.LSellMan "
                                                   "left join GoodsMulu m on m.MuluID = g.LMuluID");

QString ReportDay(const QString& column)
{
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(column);
}

QList<GroupColumn> ProductGroups()
{
    return {{QStringLiteral("LMuluID"), QStringLiteral("c.MuluID"), Int},
            {QStringLiteral("LSelfCode"), QStringLiteral("c.SelfCode"), Text},
            {QStringLiteral("LGoodsName"), QStringLiteral("c.GoodsName"), Text},
            {QStringLiteral("LModel"), QStringLiteral("c.Model"), Text},
            {QStringLiteral("LStyle"), QStringLiteral("c.Style"), Text},
            {QStringLiteral("LUnit"), QStringLiteral("c.Unit"), Text}};
}

QList<GroupColumn> OrderAndProductGroups()
{
    // The trailing 1 is fromKind, so kind 0 merges all orders of a product. MadeNumber and
    // DJMoneys are grouped, not summed, despite their aliases: source rows are joined to the
    // order, and an order of 100 with three such rows would sum to 300.
    return QList<GroupColumn>{{QStringLiteral("InOutDate"), ReportDay(QStringLiteral("a.InOutDate")), Text, 1},
                              {QStringLiteral("SuccEndDate"), ReportDay(QStringLiteral("a.SuccEndDate")), Text, 1},
                              {QStringLiteral("InOutNo"), QStringLiteral("a.InOutNo"), Text, 1},
                              {QStringLiteral("LClientID"), QStringLiteral("a.ClientID"), Int, 1},
                              {QStringLiteral("LDepartID"), QStringLiteral("a.DepartID"), Int, 1},
                              {QStringLiteral("LSellMan"), QStringLiteral("a.SellMan"), Text, 1}}
           + ProductGroups()
           + QList<GroupColumn>{{QStringLiteral("SumAmount"), QStringLiteral("a.MadeNumber"), Number, 1},
                                {QStringLiteral("SumMoneyes"), QStringLiteral("a.DJMoneys"), Number, 1}};
}

// Groups must come before sums in the select list, because group by names them by position 1 to n.
// Positions also permit the constant 0 among CostSpec's groups, which PostgreSQL would take for a
// position if written in group by itself. The order of spec.groups is also the sort order.
SqlCondition GroupedOrderStatement(const GroupedReportSpec& spec, int kind, const MadeOrderFilter& filter)
{
    QStringList selected, positions, order;
    for (int i = 0; i < spec.groups.size(); ++i) {
        selected << nullOr(spec.groups.at(i), kind) + QStringLiteral(" as ") + spec.groups.at(i).alias;
        positions << QString::number(i + 1);
        // PostgreSQL puts NULLs last in an ascending sort unless told otherwise.
        order << QStringLiteral("g.") + spec.groups.at(i).alias + QStringLiteral(" nulls first");
    }
    for (const auto& [alias, aggregate] : spec.sums)
        selected << aggregate + QStringLiteral(" as ") + alias;
    // The filter's object is kept and only its sql replaced, so whatever else it carries stays
    // with the statement. Its fragment follows "where 1 = 1", so it must be empty or begin with
    // its own "and".
    SqlCondition s = BuildMadeOrderFilter(filter);
    // One arg call fills all seven markers in a single pass. Chained calls would search inserted
    // text again and could take a percent sign and digit in the filter for a marker.
    s.sql = QStringLiteral("select g.*%1 from (select %2 from MadeInfoMaster a "
                           "join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode%3 "
                           "where 1 = 1 %4 group by %5) g%6 order by %7")
                .arg(spec.names, selected.join(QStringLiteral(", ")), spec.source, s.sql,
                     positions.join(QStringLiteral(", ")), spec.nameJoins, order.join(QStringLiteral(", ")));
    return s;
}

namespace {

const GroupedReportSpec& HoursSpec()
{
    // The inner join leaves out orders without a matching row, and SumDan counts joined rows, not
    // orders. For GsDate onlyKind 2 overrides fromKind, while GsSellMan groups from kind 1 on.
    // GsDate stands first, so kind 2 sorts by day before worker.
    static const GroupedReportSpec spec{
        QStringLiteral(" join MadeManListGs x on x.ScRecNum = a.ScRecNum and x.TypeFlag = 0"),
        OrderAndProductGroups()
            + QList<GroupColumn>{{QStringLiteral("GsDate"), ReportDay(QStringLiteral("x.BeginDate")), Text, 2, 2},
                                 {QStringLiteral("GsSellMan"), QStringLiteral("x.SellMan"), Text, 1}},
        {{QStringLiteral("SumDan"), QStringLiteral("count(*)")},
         {QStringLiteral("WorkMoneys"), QStringLiteral("sum(x.WorkMoneys)")}},
        OrderGroupNames + QStringLiteral(", gs.C_name as GsSellManName"),
        OrderGroupNameJoins + QStringLiteral(" left join DepartPeson gs on gs.C_code = g.GsSellMan")};
    return spec;
}

// The order's people: the grouped alias, the column, the name's alias.
const QList<std::array<const char*, 3>>& CostPeople()
{
    static const QList<std::array<const char*, 3>> people{
        {"LSellMan", "a.SellMan", "SellManName"},       {"LZDMan", "a.InputMan", "ZDManName"},
        {"LPrintMan", "a.PrintMan", "PrintManName"},    {"LCheckMan", "a.CheckMan", "CheckManName"},
        {"LSafeMan", "a.SafeMan", "SafeManName"},       {"LMassMan", "a.MassMan", "MassManName"},
        {"LSuccEndMan", "a.SuccEndMan", "SuccEndManName"}, {"LCBHSMan", "a.CBHSMan", "CBHSManName"}};
    return people;
}

const GroupedReportSpec& CostSpec()
{
    static const GroupedReportSpec spec = [] {
        // The source stays empty, so each order is one row: count(*) counts orders, and
        // sum(a.MadeNumber) takes each order once.
        GroupedReportSpec s;
        s.groups = {{QStringLiteral("mc"), QStringLiteral("0"), Int},
                    {QStringLiteral("InOutDate"), ReportDay(QStringLiteral("a.InOutDate")), Text, 1},
                    {QStringLiteral("SuccEndDate"), ReportDay(QStringLiteral("a.SuccEndDate")), Text, 1},
                    {QStringLiteral("CBHSDate"), ReportDay(QStringLiteral("a.CBHSDate")), Text, 1},
                    {QStringLiteral("InOutNo"), QStringLiteral("a.InOutNo"), Text, 1},
                    {QStringLiteral("LClientID"), QStringLiteral("a.ClientID"), Int, 1},
                    {QStringLiteral("LStoreID"), QStringLiteral("a.StoreID"), Int, 1},
                    {QStringLiteral("LDepartID"), QStringLiteral("a.DepartID"), Int, 1}};
        s.names = QStringLiteral(", cl.ClientName, st.TypeName as StoreName, d.DepartName, m.MuluName");
        s.nameJoins = QStringLiteral(" left join ClientInfo cl on cl.ClientID = g.LClientID "
                                     "left join YansecimaKf st on st.StoreID = g.LStoreID "
                                     "left join Department d on d.DepartID = g.LDepartID "
                                     "left join GoodsMulu m on m.MuluID = g.LMuluID");
        // Each person needs a separate join, so the table alias is made from the group alias:
        // LPrintMan is looked up through pLPrintMan. A code without a match leaves the name NULL
        // and keeps the row.
        for (const auto& [alias, column, name] : CostPeople()) {
            s.groups << GroupColumn{QString::fromLatin1(alias), QString::fromLatin1(column), Text, 1};
            s.names += QStringLiteral(", p%1.C_name as %2").arg(QString::fromLatin1(alias), QString::fromLatin1(name));
            s.nameJoins += QStringLiteral(" left join DepartPeson p%1 on p%1.C_code = g.%1").arg(QString::fromLatin1(alias));
        }
        s.groups << GroupColumn{QStringLiteral("LDesignCode"), QStringLiteral("a.DesignCode"), Text, 1}
                 << GroupColumn{QStringLiteral("LMadeBaoCode"), QStringLiteral("a.MadeBaoCode"), Text, 1};
        s.groups += ProductGroups();
        s.sums = {{QStringLiteral("SumDan"), QStringLiteral("count(*)")},
                  {QStringLiteral("SumAmount"), QStringLiteral("sum(a.MadeNumber)")},
                  {QStringLiteral("SuccNumber"), QStringLiteral("sum(a.SuccNumber)")},
                  {QStringLiteral("BanCengNumber"), QStringLiteral("sum(a.BanCengNumber)")},
                  {QStringLiteral("SHLV"), QStringLiteral("sum(a.SHLV)")},
                  {QStringLiteral("SumMoneyes"), QStringLiteral("sum(a.DJMoneys)")}};
        for (const char* part : {"CBMoneys", "CLCB", "GSCB", "YSCB", "OTCB", "OTCB2", "OTCB3"})
            s.sums.append({QString::fromLatin1(part), QStringLiteral("sum(a.%1)").arg(QString::fromLatin1(part))});
        // the book figures: used material at its recorded price; dispatched hours (never wages)
        s.sums.append({QStringLiteral("CLCB2"),
                       QStringLiteral("sum((select sum(coalesce(x.Amount, 0) * coalesce(x.SalePrice, 0)) "
                                      "from MadeChangeStuff x where x.ScRecNum = a.ScRecNum and x.ChangeFlag = 2))")});
        // A subquery per order, not a join, because several dispatch rows would repeat the order
        // and inflate the other sums. An order without such rows gives NULL, which the outer sum
        // skips.
        s.sums.append({QStringLiteral("GSCB2"),
                       QStringLiteral("sum((select sum(x.WorkMoneys) from MadeManListGs x "
                                      "where x.ScRecNum = a.ScRecNum and x.TypeFlag = 0))")});
        return s;
    }();
    return spec;
}

QString moved(int flag)
{
    // Rows of 10 with flag 1, and of 7 and 1 with flag 2, give 10 for moved(1), 8 for moved(2) and
    // 0, not NULL, for the other flags.
    return QStringLiteral("sum(case when x.ChangeFlag = %1 then x.Amount else 0 end)").arg(flag);
}

const GroupedReportSpec& MaterialSpec()
{
    // The join has no flag condition, so SumDan counts movement rows of whatever flag. concat
    // skips NULL parts, so a material without a model or style still shows its name.
    static const GroupedReportSpec spec{
        QStringLiteral(" join MadeChangeStuff x on x.ScRecNum = a.ScRecNum"),
        OrderAndProductGroups() + QList<GroupColumn>{{QStringLiteral("LlGoodsCode"), QStringLiteral("x.GoodsCode"), Int, 0}},
        {{QStringLiteral("SumDan"), QStringLiteral("count(*)")},
         {QStringLiteral("BLAmount"), moved(0)},
         {QStringLiteral("LLAmount"), moved(1)},
         {QStringLiteral("YLAmount"), moved(2)},
         {QStringLiteral("TLAmount"), moved(3)}},
        OrderGroupNames + QStringLiteral(", concat(y.GoodsName, y.Model, y.Style) as LLGoodsName, y.Unit as LLUnit"),
        OrderGroupNameJoins + QStringLiteral(" left join GoodsInfoList y on y.GoodsCode = g.LlGoodsCode")};
    return spec;
}

} // namespace

SqlCondition WorkHoursStatement(const MadeOrderFilter& filter, int kind)
{
    return GroupedOrderStatement(HoursSpec(), kind, filter);
}

SqlCondition ProductionCostStatement(const MadeOrderFilter& filter, int kind)
{
    return GroupedOrderStatement(CostSpec(), kind, filter);
}

SqlCondition MaterialUseStatement(const MadeOrderFilter& filter, int kind)
{
    return GroupedOrderStatement(MaterialSpec(), kind, filter);
}

// Two levels are needed because a select list cannot refer to its own aliases: the inner query aa
// makes day counts, totals and InMoney, and the outer one divides them. Totals come from
// subqueries, which keeps one row per order. A rate is NULL when its divisor is NULL or 0.
SqlCondition WorkEfficiencyStatement(const MadeOrderFilter& filter)
{
    const QString begin = day(QStringLiteral("a.BeginDate"));
    SqlCondition s = BuildMadeOrderFilter(filter);
    // Begun on the 1st, due on the 11th and completed on the 13th, an order has QXDay 10, SCDay
    // 12, Chaoshi 2 and ChaoshiLV 20.00. Without a due date QXDay equals SCDay and Chaoshi is 0.
    // SuccNumber 95 and SHLV 5 give SHL 5.00; InMoney 1200 against CBMoneys 1000 gives LRLV 20.00.
    // The decimal factors keep whole numbers from being divided as integers.
    s.sql = QStringLiteral(
                "select aa.*, "
                "round(case when coalesce(aa.CLSum, 0) <> 0 then coalesce(aa.SuccNumber, 0) * 100.00 / aa.CLSum end, 2) "
                "as CLLV, coalesce(aa.SCDay, 0) - coalesce(aa.QXDay, 0) as Chaoshi, "
                "round(case when coalesce(aa.QXDay, 0) <> 0 then (coalesce(aa.SCDay, 0) - coalesce(aa.QXDay, 0)) * 100.00 "
                "/ aa.QXDay end, 2) as ChaoshiLV, "
                "round(case when coalesce(aa.ManSum, 0) <> 0 then coalesce(aa.SuccNumber, 0) * 100.00 / aa.ManSum end, 2) "
                "as GsLV, "
                "round(case when coalesce(aa.CBMoneys, 0) <> 0 then (coalesce(aa.InMoney, 0) - aa.CBMoneys) * 100.00 "
                "/ aa.CBMoneys end, 2) as LRLV "
                "from (select a.InOutDate, a.InOutNo, a.MadeNumber, a.SuccNumber, a.BanCengNumber, a.BeginDate, a.EndDate, "
                "a.SuccEndDate, a.SHLV, a.CBMoneys, c.SelfCode, c.GoodsName, c.Model, c.Style, st.TypeName as StoreName, "
                "cl.ClientName, d.DepartName, "
                "round(case when coalesce(a.SuccNumber, 0) + coalesce(a.SHLV, 0) <> 0 then coalesce(a.SHLV, 0) * 100.0 "
                "/ (coalesce(a.SuccNumber, 0) + coalesce(a.SHLV, 0)) end, 2) as SHL, "
                "round(case when coalesce(a.MadeNumber, 0) <> 0 then coalesce(a.SuccNumber, 0) * 100.0 / a.MadeNumber end, "
                "2) as CPL, "
                "(select sum(x.Amount) from MadeChangeStuff x where x.ScRecNum = a.ScRecNum and x.ChangeFlag = 2) "
                "as CLSum, "
                "coalesce(%2, a.SuccEndDate::date) - %1 as QXDay, a.SuccEndDate::date - %1 as SCDay, "
                "(select sum(1) from MadeManListGs x where x.ScRecNum = a.ScRecNum and x.TypeFlag = 0) as ManSum, "
                "coalesce(a.SuccNumber, 0) * coalesce(a.MadePrice, 0) as InMoney "
                "from MadeInfoMaster a join GoodsInfoList c on c.GoodsCode = a.MadeGoodscode "
                "left join YansecimaKf st on st.StoreID = a.StoreID "
                "left join ClientInfo cl on cl.ClientID = a.ClientID "
                "left join Department d on d.DepartID = a.DepartID "
                "where a.SuccEndDate is not null %3) aa order by aa.InOutDate")
                .arg(begin, day(QStringLiteral("a.EndDate")), s.sql);
    return s;
}
