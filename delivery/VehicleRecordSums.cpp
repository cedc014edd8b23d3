/*
 * Composes the SQL and the column list of the upkeep statistics pages without running anything.
 * vehiclePage and secondPage choose the grouping and the names to join, measures lists the figures
 * of the kind, and build merges both into one statement. The records are aggregated in an inner
 * query called g and the names are joined outside it, so the joins work on finished figures. The
 * statement comes in two halves: the conditions go between select and tail, and neither half is
 * valid SQL alone.
 */
#include "delivery/VehicleRecordSums.h"

namespace {

// One figure of a group: its field, the aggregate over the records `a`
// and its title.
struct Measure
{
    // Serves as the alias inside g and as the field of the page's column, so it must be unique
    // within a page.
    QString field;
    QString sql;
    QString title;
};

Measure m(const char* field, const char* sql, const char* title)
{
    // Field and SQL are plain ASCII, but the title holds Chinese characters and has to be decoded
    // as UTF-8.
    return {QLatin1String(field), QLatin1String(sql), QString::fromUtf8(title)};
}

const char* const day = "to_char(%1(a.%2), 'YYYY-MM-DD')";

Measure date(const char* field, const char* aggregate, const char* title)
{
    // date("BeginDate", "max", …) gives to_char(max(a.BeginDate), 'YYYY-MM-DD'). The result is
    // text, and it is NULL when no record of the group has the date.
    return {QLatin1String(field), QString::fromLatin1(day).arg(QLatin1String(aggregate), QLatin1String(field)),
            QString::fromUtf8(title)};
}

Measure sum(const char* field, const char* title)
{
    // SQL's sum skips NULL amounts and is itself NULL, not 0, when the group holds no amount.
    return {QLatin1String(field), QStringLiteral("sum(a.%1)").arg(QLatin1String(field)), QString::fromUtf8(title)};
}

QList<Measure> measures(TVehicleRecordType type)
{
    // count(*) includes records whose amount is NULL while avg leaves them out, so an average
    // times the count need not equal the total. YearSum counts whatever records the conditions let
    // in; no year is applied here.
    switch (type) {
    case vrMaintenance:
        return {m("YearSum", "count(*)", "维保次数"), sum("DanPrice", "上门费"), sum("DanPrice2", "人工费"),
                sum("DanPrice3", "材料费"), sum("DanPrice4", "其他费"), sum("DanMoney", "总费用"),
                m("AvgDanMoney", "round(avg(a.DanMoney), 4)", "平均费用"), date("BeginDate", "max", "最近维保日期")};
    case vrInspection:
        // The two dates are taken independently and may come from different records: periods
        // 2022-03-01 to 2023-03-01 and 2023-03-01 to 2024-03-01 show 2022-03-01 and 2024-03-01.
        return {m("YearSum", "count(*)", "年检次数"), sum("DanMoney", "总年检金额"),
                date("BeginDate", "min", "最早年检日期"), date("EndDate", "max", "最后到期日期")};
    case vrInsurance:
        return {m("YearSum", "count(*)", "保险次数"), sum("DanMoney", "总投保金额"),
                date("BeginDate", "min", "最早保险日期"), date("EndDate", "max", "最后到期日期")};
    case vrRefuel:
        // The average price is weighted by quantity: 100 for 10 units and 300 for 50 units give
        // 400 / 60 = 6.6667, not the mean of 10 and 6. nullif turns a total quantity of 0 into
        // NULL, so the division yields NULL instead of an error.
        return {m("YearSum", "count(*)", "加油次数"), sum("DanNumber", "加油总量"),
                m("AvgPrice", "round(sum(a.DanMoney) / nullif(sum(a.DanNumber), 0), 4)", "平均单价"),
                sum("DanMoney", "总金额"), m("AvgDanNumber", "round(avg(a.DanNumber), 4)", "平均加油量"),
                m("AvgDanMoney", "round(avg(a.DanMoney), 4)", "平均金额"), date("BeginDate", "max", "最近加油日期")};
    case vrAccident:
        return {m("YearSum", "count(*)", "事故次数"), sum("DanPrice", "总车损金额"), sum("DanPrice2", "总赔偿金额"),
                date("BeginDate", "max", "最近事故日期")};
    case vrViolation:
        return {m("YearSum", "count(*)", "违章次数"), sum("DanPrice", "总罚款金额"), date("BeginDate", "max", "最近违章日期")};
    case vrInternalUse:
        return {m("YearSum", "count(*)", "用车次数"), sum("DanPrice", "油费"), sum("DanPrice2", "过路费"),
                sum("DanPrice3", "停车费"), sum("DanPrice4", "其他费用"), sum("DanMoney", "总费用"),
                date("BeginDate", "max", "最近用车日期")};
    }
    return {};
}

VehicleSumColumn column(const QString& field, const QString& title, int width = 80)
{
    return VehicleSumColumn{field, title, width};
}

// The latest record of the group `g` by BeginDate, whatever the panel says:
// one lateral look-up per statement, with its names joined.
QString latest(TVehicleRecordType type, const QString& columns, const QString& match, const QString& joins)
{
    // "nulls last" is needed because PostgreSQL sorts NULL first in descending order, and an
    // undated record would otherwise win. Recnum settles equal dates, limit 1 keeps one row per
    // group, and "on true" with the left join keeps groups that find nothing. The panel's
    // conditions are not applied, so this record can be newer than the latest date among the
    // figures.
    return QStringLiteral(" left join lateral (select %1 from CarFuzhuInfo r%4 where r.DanjuType = %2 and %3 "
                          "order by r.BeginDate desc nulls last, r.Recnum desc limit 1) l on true")
        .arg(columns)
        .arg(int(type))
        .arg(match, joins);
}

// A group's names: joins by their keys (each a primary key), alias first.
QString departJoin(const QString& alias, const QString& key)
{
    // A left join, so a group whose key is empty or unknown stays on the page with an empty name.
    // The leading space matters because the pieces are simply strung together.
    return QStringLiteral(" left join Department %1 on %1.DepartID = %2").arg(alias, key);
}

QString personJoin(const QString& alias, const QString& key)
{
    return QStringLiteral(" left join DepartPeson %1 on %1.C_code = %2").arg(alias, key);
}

// One page: the records grouped by `keys` (SQL over a, as fields) inside,
// the `outer` columns before the figures and `after` them, the joins.
struct Page
{
    // keys and keyFields are paired by index. Likewise outer must yield the fields named in
    // outerColumns, and after those in afterColumns.
    QStringList keys;       // "a.CarCPH"
    QStringList keyFields;  // "CarCPH"
    QStringList outer;      // "d.DepartName", "g.CarCPH" …
    QList<VehicleSumColumn> outerColumns;
    QStringList after;
    QList<VehicleSumColumn> afterColumns;
    QString joins;
    QString order;
};

// For inspections the first page becomes "select cd.DepartName, g.CarCPH, c.CarName, g.YearSum, …
// from (select a.CarCPH as CarCPH, count(*) as YearSum, … from CarFuzhuInfo a where a.DanjuType =
// 1", and the tail goes on with "group by a.CarCPH) g", the joins and the order.
VehicleSumPage build(TVehicleRecordType type, const Page& page)
{
    VehicleSumPage built;
    QString& select = built.select;
    QString& tail = built.tail;
    QList<VehicleSumColumn>& columns = built.columns;
    QStringList inner;
    for (qsizetype i = 0; i < page.keys.size(); ++i)
        inner << page.keys[i] + QStringLiteral(" as ") + page.keyFields[i];
    QStringList outer = page.outer;
    columns = page.outerColumns;
    for (const Measure& each : measures(type)) {
        // Every figure is added in three places at once: computed in the inner query, fetched
        // through g, and given a column under the same field name.
        inner << each.sql + QStringLiteral(" as ") + each.field;
        outer << QStringLiteral("g.") + each.field;
        columns << column(each.field, each.title, each.field == QLatin1String("BeginDate") || each.field == QLatin1String("EndDate") ? 90 : 80);
    }
    outer << page.after;
    columns << page.afterColumns;
    select = QStringLiteral("select ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" from (select ")
             + inner.join(QStringLiteral(", "))
             + QStringLiteral(" from CarFuzhuInfo a where a.DanjuType = %1").arg(int(type));
    // Grouping repeats the key expressions and not their aliases, since an alias such as CarCPH is
    // also the name of a column of a. The ") g" closes the bracket that select left open.
    tail = QStringLiteral(" group by ") + page.keys.join(QStringLiteral(", ")) + QStringLiteral(") g") + page.joins
           + QStringLiteral(" order by ") + page.order;
    return built;
}

QString dictionaryJoin(const QString& alias, int list, const QString& value)
{
    // ItemID picks the dictionary list and ValueOrder the entry in it; both are needed, because
    // the same ValueOrder can occur in several lists.
    return QStringLiteral(" left join SBItemValue %1 on %1.ItemID = %2 and %1.ValueOrder = %3").arg(alias).arg(list).arg(value);
}

// Per vehicle (and fuel type): the vehicle's department and name.
Page vehiclePage(const VehicleRecordKind& kind)
{
    Page p;
    p.keys = {QStringLiteral("a.CarCPH")};
    p.keyFields = {QStringLiteral("CarCPH")};
    // This join has to stay first: the department join below refers to c. A plate that is not in
    // CarListInfo still keeps its row, without a vehicle name.
    p.joins = QStringLiteral(" left join CarListInfo c on c.CarCPH = g.CarCPH");
    p.order = QStringLiteral("g.CarCPH");
    // Internal use shows the department of the latest use further down, also under the field
    // DepartName; adding the vehicle's department as well would give two result columns of that
    // name.
    if (kind.type != vrInternalUse) {
        p.outer << QStringLiteral("cd.DepartName");
        p.joins += departJoin(QStringLiteral("cd"), QStringLiteral("c.DepartID"));
        p.outerColumns << column(QStringLiteral("DepartName"), QStringLiteral("部门"));
    }
    p.outer << QStringLiteral("g.CarCPH") << QStringLiteral("c.CarName");
    p.outerColumns << column(QStringLiteral("CarCPH"), QStringLiteral("车牌号")) << column(QStringLiteral("CarName"), QStringLiteral("车辆名称"));
    if (kind.type == vrRefuel) {
        // The type joins the grouping, so a vehicle refuelled with two fuel types gets two rows,
        // each with its own totals.
        p.keys << QStringLiteral("a.RanyouType");
        p.keyFields << QStringLiteral("RanyouType");
        p.outer << QStringLiteral("rt.SBValues as RanyouTypeName");
        p.joins += dictionaryJoin(QStringLiteral("rt"), kind.dictionaryList, QStringLiteral("g.RanyouType"));
        p.outerColumns << column(QStringLiteral("RanyouTypeName"), QStringLiteral("燃油类型"));
        p.order += QStringLiteral(", g.RanyouType");
    }
    const QString sameVehicle = QStringLiteral("r.CarCPH = g.CarCPH");
    if (kind.type == vrViolation) {
        // Inside the look-up r.DanjuName6 is the person's code; the alias hands the name out under
        // the same field name.
        p.joins += latest(kind.type, QStringLiteral("rp.C_name as DanjuName6, r.InfoAdder"), sameVehicle,
                          personJoin(QStringLiteral("rp"), QStringLiteral("r.DanjuName6")));
        p.after << QStringLiteral("l.DanjuName6") << QStringLiteral("l.InfoAdder");
        p.afterColumns << column(QStringLiteral("DanjuName6"), QStringLiteral("最近责任人"))
                       << column(QStringLiteral("InfoAdder"), QStringLiteral("最近违章地点"), 120);
    } else if (kind.type == vrInternalUse) {
        p.joins += latest(kind.type, QStringLiteral("rd.DepartName, rp.C_name as JiashiYuanName"), sameVehicle,
                          departJoin(QStringLiteral("rd"), QStringLiteral("r.DepartID"))
                              + personJoin(QStringLiteral("rp"), QStringLiteral("r.JiashiYuan")));
        p.after << QStringLiteral("l.DepartName") << QStringLiteral("l.JiashiYuanName");
        p.afterColumns << column(QStringLiteral("DepartName"), QStringLiteral("最近用车部门"))
                       << column(QStringLiteral("JiashiYuanName"), QStringLiteral("最近用车人员"));
    }
    return p;
}

// The second page: per counterparty and type, or (internal use) per
// department and user.
Page secondPage(const VehicleRecordKind& kind, const QString& counterparty)
{
    Page p;
    if (kind.type == vrInternalUse) {
        // Grouped by codes, not names, so two users with the same name keep separate rows.
        p.keys = {QStringLiteral("a.DepartID"), QStringLiteral("a.JiashiYuan")};
        p.keyFields = {QStringLiteral("DepartID"), QStringLiteral("JiashiYuan")};
        p.outer << QStringLiteral("gd.DepartName") << QStringLiteral("gp.C_name as JiashiYuanName");
        p.outerColumns << column(QStringLiteral("DepartName"), QStringLiteral("用车部门"))
                       << column(QStringLiteral("JiashiYuanName"), QStringLiteral("用车人员"));
        p.joins = departJoin(QStringLiteral("gd"), QStringLiteral("g.DepartID"))
                  + personJoin(QStringLiteral("gp"), QStringLiteral("g.JiashiYuan"));
        // "is not distinct from" treats two NULLs as equal, so a group without a department or
        // user still finds its latest record; with "=" it would find none.
        p.joins += latest(kind.type, QStringLiteral("r.CarCPH, rc.CarName"),
                          QStringLiteral("r.DepartID is not distinct from g.DepartID and "
                                         "r.JiashiYuan is not distinct from g.JiashiYuan"),
                          QStringLiteral(" left join CarListInfo rc on rc.CarCPH = r.CarCPH"));
        p.after << QStringLiteral("l.CarCPH") << QStringLiteral("l.CarName");
        p.afterColumns << column(QStringLiteral("CarCPH"), QStringLiteral("最近用车车牌号"))
                       << column(QStringLiteral("CarName"), QStringLiteral("最近用车车辆名称"));
        // These are the names of result columns, so the rows are sorted by the names shown and not
        // by the codes.
        p.order = QStringLiteral("DepartName, JiashiYuanName");
        return p;
    }
    // records without a counterparty make one row with an empty name
    p.keys = {QStringLiteral("coalesce(a.DanLianxiName, '')"), QStringLiteral("a.RanyouType")};
    // The coalesce expression has no name of its own; this alias is what makes g.DanLianxiName
    // available outside. One partner with two types gives two rows.
    p.keyFields = {QStringLiteral("DanLianxiName"), QStringLiteral("RanyouType")};
    p.outer << QStringLiteral("g.DanLianxiName")
            << QStringLiteral("rt.SBValues as RanyouTypeName");
    p.joins = dictionaryJoin(QStringLiteral("rt"), kind.dictionaryList, QStringLiteral("g.RanyouType"));
    p.outerColumns << column(QStringLiteral("DanLianxiName"), counterparty, 120)
                   << column(QStringLiteral("RanyouTypeName"), kind.fieldCaption(QStringLiteral("RanyouType")));
    p.order = QStringLiteral("g.DanLianxiName, g.RanyouType");
    return p;
}

} // namespace

VehicleSumPage VehicleSumFirstPage(TVehicleRecordType type)
{
    return build(type, vehiclePage(VehicleRecordKindOf(type)));
}

// counterparty serves only as the title of the partner column; for internal use it has no effect.
VehicleSumPage VehicleSumSecondPage(TVehicleRecordType type, const QString& counterparty)
{
    return build(type, secondPage(VehicleRecordKindOf(type), counterparty));
}
