/*
 * Builds two PostgreSQL statements as text plus bound values; nothing is run here. The sources()
 * table drives both: field names, aggregates, sums and the titles handed out by figures() are made
 * by walking it in order, so the columns of each union line up by position. Statement collects the
 * SQL and its values together, which means each piece has to be put in the order it stands in the
 * final text. Both statements start with the CTE v of the chosen assets, join the upkeep records
 * and depreciation to it, and finish with a total row.
 */
#include "assets/AssetAnalysis.h"

#include <QStringList>

namespace AssetAnalysis {

namespace {
// A figure of the upkeep records b: a count (empty when none) or a sum of
// a kind's column; the depreciation comes from the booked months.
struct Source
{
    const char* field;
    const char* title;
    int type;           // DanjuType; -1: the booked depreciation
    const char* column; // summed; null: a count
};

// The one list behind every figure. The depreciation entry has to stay first, because
// assetStatement drops the first aggregate and the first name to treat it separately. A new record
// figure goes after it and then appears in both statements and in figures().
const QList<Source>& sources()
{
    static const QList<Source> list{
        {"ZheOldFee", "折旧金额", -1, nullptr}, {"SgCs", "事故次数", 0, nullptr},
        {"SgssFee", "损失金额", 0, "b.DanPrice"},  {"WBCs", "维保次数", 1, nullptr},
        {"WBFee", "维保费用", 1, "b.DanMoney"},    {"AddCs", "能耗次数", 2, nullptr},
        {"AddNumber", "能耗量", 2, "b.DanNumber"}, {"AddYouFee", "能耗金额", 2, "b.DanMoney"},
        {"XjCs", "巡检次数", 3, nullptr},           {"ZjCs", "租借次数", 4, nullptr}};
    return list;
}

QStringList fields()
{
    QStringList list;
    for (const Source& s : sources())
        list << QLatin1String(s.field);
    return list;
}

// The record aggregates, the depreciation's place kept as NULL.
QStringList recordAggregates()
{
    QStringList list;
    for (const Source& s : sources()) {
        // Both forms give NULL for a group without matching records: a filtered sum does so by
        // itself, a count needs nullif to turn 0 into NULL. WBCs, with type 1 and no column,
        // becomes "nullif(count(*) filter (where b.DanjuType = 1), 0) as WBCs".
        const QString field = QLatin1String(s.field);
        if (s.type < 0)
            list << QStringLiteral("null::numeric as ") + field;
        else if (!s.column)
            list << QStringLiteral("nullif(count(*) filter (where b.DanjuType = %1), 0) as %2").arg(s.type).arg(field);
        else
            list << QStringLiteral("sum(%1) filter (where b.DanjuType = %2) as %3")
                        .arg(QLatin1String(s.column))
                        .arg(s.type)
                        .arg(field);
    }
    return list;
}

// The depreciation aggregate, every record figure NULL.
QStringList depreciationAggregates()
{
    // Has the same length and order as recordAggregates, since the two lists are the halves of a
    // union all, which matches columns by position. The casts give the empty places a numeric
    // type.
    QStringList list;
    for (const Source& s : sources())
        list << (s.type < 0 ? QStringLiteral("sum(d.DepValue)") : QStringLiteral("null::numeric"))
                    + QStringLiteral(" as ") + QLatin1String(s.field);
    return list;
}

// Keeps each column's name on its sum, so that an outer select can go on using it; arg fills both
// places of %1.
QStringList summed(const QStringList& names)
{
    QStringList list;
    for (const QString& n : names)
        list << QStringLiteral("sum(%1) as %1").arg(n);
    return list;
}

// The statement being put together, its values in the order of their "?".
struct Statement
{
    QString sql;
    QVariantList values;
    void put(const QString& text, const QVariantList& v = {})
    {
        // Text and values grow in one call, so a "?" and its value can't drift apart as long as
        // both are passed together.
        sql += text;
        values += v;
    }
    // the upkeep records: their BeginDate within the days
    void recordPeriod(const QDate& from, const QDate& to)
    {
        // The upper bound is the day after `to`, excluded, so records with a time on the last day
        // still count: up to 2024-03-31 becomes < 2024-04-01.
        put(QStringLiteral(" and b.BeginDate >= ? and b.BeginDate < ?"),
            {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
    }
    // the booked months whose first day lies in [from's month, to + 1 day)
    void monthPeriod(const QDate& from, const QDate& to)
    {
        // Year and month are compared as a pair, which carries over a year's end: 2023-11-20 to
        // 2024-02-05 gives (2023, 11) to (2024, 2), four whole months whatever the days are.
        put(QStringLiteral(" and d.DepValue is not null and (d.LYear, d.LMonth) >= (?, ?) and (d.LYear, d.LMonth) <= (?, ?)"),
            {from.year(), from.month(), to.year(), to.month()});
    }
    void assets(const SqlCondition& condition)
    {
        // The condition is appended directly after "where 1 = 1", so its SQL must be empty or
        // begin with " and". This must be the first call on a Statement, as it opens the "with"
        // that the later CTEs continue.
        put(QStringLiteral("with v as (select a.FixID, a.FixCode, a.FixName, a.FixModel, a.FixFlag, a.DepartID, "
                           "a.FixClassID from FixedListInfo a where 1 = 1"));
        put(condition.sql, condition.values);
        put(QStringLiteral(")"));
    }
};
} // namespace

const QList<Figure>& figures()
{
    static const QList<Figure> list = [] {
        QList<Figure> l;
        for (const Source& s : sources())
            l << Figure{QLatin1String(s.field), QString::fromUtf8(s.title)};
        return l;
    }();
    return list;
}

SqlCondition assetStatement(const SqlCondition& assets, const QDate& from, const QDate& to)
{
    Statement s;
    s.assets(assets);
    QStringList records = recordAggregates();
    // The depreciation comes from z here, so its NULL place must not be in f as well, or ZheOldFee
    // would be ambiguous in r.
    records.removeFirst();
    s.put(QStringLiteral(", f as (select b.FixID, ") + records.join(QStringLiteral(", "))
          + QStringLiteral(" from Fixed_FuzhuInfo b join v on v.FixID = b.FixID where true"));
    s.recordPeriod(from, to);
    s.put(QStringLiteral(" group by b.FixID), z as (select d.FixID, sum(d.DepValue) as ZheOldFee from Fixed_DepValue d "
                         "join v on v.FixID = d.FixID where true"));
    s.monthPeriod(from, to);
    const QStringList names = fields();
    // The left joins keep an asset that has no row in f or z, with empty figures. An asset whose
    // FixFlag is NULL falls to the else branch, 正常. In the total row five nulls stand for the
    // columns between DepartName and ZheOldFee, so a new descriptive column in r needs another one
    // there.
    s.put(QStringLiteral(" group by d.FixID), r as (select 0 as TotalFlag, "
                         "(select x.DepartName from Department x where x.DepartID = v.DepartID) as DepartName, "
                         "(select c.FixClassName from FixedClass c where c.FixClassID = v.FixClassID) as FixClassName, "
                         "case when v.FixFlag & 1 = 1 then '已减少' else '正常' end as FixFlagName, "
                         "v.FixCode, v.FixName, v.FixModel, z.ZheOldFee, ")
          + names.mid(1).join(QStringLiteral(", "))
          + QStringLiteral(" from v left join f on f.FixID = v.FixID left join z on z.FixID = v.FixID)"
                           " select * from r union all select 1, '合计', null, null, null, null, null, ")
          + summed(names).join(QStringLiteral(", "))
          + QStringLiteral(" from r order by TotalFlag, FixCode, FixName, FixModel"));
    return {s.sql, s.values};
}

SqlCondition monthStatement(const SqlCondition& assets, const QDate& from, const QDate& to)
{
    Statement s;
    s.assets(assets);
    // The CTE m can hold two rows for a month, one from the records and one from the depreciation;
    // n adds them up. A month with 3 inspections and 500 booked has (NULL, 3) and (500, NULL) in m
    // and one row (500, 3) in n. The numeric Y and M are carried beside their text forms for the
    // sort, as text would put month 10 before 2.
    const QStringList names = fields();
    s.put(QStringLiteral(", m as (select extract(year from b.BeginDate)::int as Y, extract(month from b.BeginDate)::int "
                         "as M, ")
          + recordAggregates().join(QStringLiteral(", "))
          + QStringLiteral(" from Fixed_FuzhuInfo b join v on v.FixID = b.FixID where true"));
    s.recordPeriod(from, to);
    s.put(QStringLiteral(" group by 1, 2 union all select d.LYear, d.LMonth, ") + depreciationAggregates().join(QStringLiteral(", "))
          + QStringLiteral(" from Fixed_DepValue d join v on v.FixID = d.FixID where true"));
    s.monthPeriod(from, to);
    // a month with records and booked depreciation is one row
    s.put(QStringLiteral(" group by 1, 2), n as (select Y, M, ") + summed(names).join(QStringLiteral(", "))
          + QStringLiteral(" from m group by Y, M) select Lyear, LMonth, ") + names.join(QStringLiteral(", "))
          + QStringLiteral(" from (select 0 as TotalFlag, Y, M, Y::text as Lyear, M::text as LMonth, ")
          + names.join(QStringLiteral(", ")) + QStringLiteral(" from n union all select 1, null, null, '合计', null, ")
          + summed(names).join(QStringLiteral(", ")) + QStringLiteral(" from n) t order by TotalFlag, Y, M"));
    return {s.sql, s.values};
}

} // namespace AssetAnalysis
