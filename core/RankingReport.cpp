/*
 * Builds the SQL text of ranking lists: source rows summed per group, numbered by a chosen
 * measure. The factories make dimensions, keys combine them, and a spec adds the source, the
 * summed values and the measures. RankingStatement nests three levels: the inner selects read the
 * source, the middle one groups them as `r`, and the outer one reads the groups as `g` to look up
 * names and work out derived figures. The levels meet only through field names in the text, so a
 * field must be spelled alike in each.
 */
#include "core/RankingReport.h"

#include <algorithm>

namespace {
// The group field of a dimension named after its shown field.
QString groupField(const QString& nameField)
{
    // The prefix keeps the grouped key apart from the looked-up name: MuluName is grouped as
    // k_MuluName and shown as MuluName.
    return QStringLiteral("k_") + nameField;
}

// The citext cast compares codes without regard to case, and limit 1 keeps the subquery to a
// single value when a code occurs twice.
const QString PersonName = QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = %1::citext limit 1)");
} // namespace

RankingDimension RankingDimension::period(int depth, const QString& dateColumn)
{
    // Joining with || gives NULL when a part is NULL, so rows without a date fall into one group
    // with an empty label.
    QString label = QStringLiteral("extract(year from %1)::int || '年'").arg(dateColumn);
    if (depth >= 2)
        label += QStringLiteral(" || extract(month from %1)::int || '月'").arg(dateColumn);
    if (depth >= 3)
        label += QStringLiteral(" || extract(day from %1)::int || '日'").arg(dateColumn);
    RankingDimension d;
    d.groups = {{QStringLiteral("DayData"), QLatin1Char('(') + label + QLatin1Char(')')}};
    d.shown = {QStringLiteral("DayData")};
    return d;
}

RankingDimension RankingDimension::keyed(const QString& nameField, const QString& column, const QString& lookup)
{
    RankingDimension d;
    // The key stays out of `shown`, so RankingStatement groups by it but does not put it in the
    // outer select.
    const QString key = groupField(nameField);
    d.groups = {{key, column}};
    d.names = {{nameField, lookup.arg(QStringLiteral("g.") + key)}};
    d.shown = {nameField};
    return d;
}

RankingDimension RankingDimension::person(const QString& nameField, const QString& column)
{
    // Blank and empty codes become NULL, so they share one group with the missing ones.
    return keyed(nameField, QStringLiteral("nullif(trim(%1), '')").arg(column), PersonName);
}

RankingDimension RankingDimension::shared(const QString& nameField, const QStringList& columns)
{
    // Passing "%1" as the column leaves the mark in the group SQL; RankingStatement later replaces
    // it with each sharing column in turn.
    RankingDimension d = person(nameField, QStringLiteral("%1"));
    d.shares = columns;
    return d;
}

RankingDimension RankingDimension::requiredText(const QString& field, const QString& column)
{
    RankingDimension d;
    d.groups = {{field, QStringLiteral("trim(%1)").arg(column)}};
    d.shown = {field};
    // Starts with " and " because it is appended to a source that ends inside its WHERE clause.
    d.requirement = QStringLiteral(" and ") + NonBlankPerson(column);
    return d;
}

RankingDimension RankingDimension::goods(const QString& alias)
{
    RankingDimension d;
    // Grouped by the node's id rather than its name, so two nodes of the same name stay separate
    // rows.
    d.groups = {{groupField(QStringLiteral("MuluName")), alias + QStringLiteral(".MuluID")}};
    for (const char* column : {"SelfCode", "GoodsName", "Model", "Style", "Unit"})
        d.groups << RankingColumn{QStringLiteral("L") + QLatin1String(column), alias + QLatin1Char('.') + QLatin1String(column)};
    // Carried rather than grouped, so goods differing only in this code stay in one row, which
    // shows the least of them.
    d.carried = {{QStringLiteral("LChucangCode"), alias + QStringLiteral(".ChucangCode")}};
    d.names = {{QStringLiteral("MuluName"),
                QStringLiteral("(select x.MuluName from GoodsMulu x where x.MuluID = g.k_MuluName limit 1)")}};
    d.shown = {QStringLiteral("MuluName"), QStringLiteral("LSelfCode"), QStringLiteral("LChucangCode"),
               QStringLiteral("LGoodsName"), QStringLiteral("LModel"), QStringLiteral("LStyle"), QStringLiteral("LUnit")};
    return d;
}

QStringList RankingKey::shownFields() const
{
    QStringList fields;
    for (const RankingDimension& d : dimensions)
        fields += d.shown;
    return fields;
}

QList<RankingKey> RankingPeriodKeys(const QString& dateColumn)
{
    using D = RankingDimension;
    return {{QStringLiteral("年"), {D::period(1, dateColumn)}},
            {QStringLiteral("年月"), {D::period(2, dateColumn)}},
            {QStringLiteral("日期"), {D::period(3, dateColumn)}}};
}

RankingKey RankingKeyOf(const PeriodGrouping& grouping, const QString& caption, const QString& nameField)
{
    // With "%1" as the lookup, the name is the group key itself.
    const QString lookup = grouping.label.isEmpty() ? QStringLiteral("%1") : grouping.label;
    return {caption, {RankingDimension::keyed(nameField, grouping.key, lookup)}, grouping.source};
}

RankingSpec DocumentRankingSpec(const QString& source, const QList<RankingKey>& keys,
                                const QList<RankingColumn>& values)
{
    RankingSpec s;
    s.source = source;
    s.keys = keys;
    s.values = values;
    // NULL when the amount is 0 or missing, which avoids a division by zero; money 10 over amount
    // 4 gives 2.5.
    s.derived = {{QStringLiteral("AvePrice"), QStringLiteral("case when coalesce(g.SumAmount, 0) <> 0 then "
                                                             "coalesce(g.SumMoneyes, 0) / g.SumAmount end")}};
    s.measures = {{QStringLiteral("笔数"), QStringLiteral("SumDan")},
                  {QStringLiteral("数量"), QStringLiteral("SumAmount")},
                  {QStringLiteral("金额"), QStringLiteral("SumMoneyes")}};
    return s;
}

QList<RankingKey> RankingKeysWithGoods(const QList<RankingKey>& singles, const RankingDimension& goods,
                                       const QString& suffix)
{
    // RankingStatement picks keys by position, so the order counts: two singles give five keys,
    // with the goods alone at index 2.
    QList<RankingKey> keys;
    for (const RankingKey& k : singles)
        keys << RankingKey{k.caption + suffix, k.dimensions};
    keys << RankingKey{QStringLiteral("商品") + suffix, {goods}};
    for (const RankingKey& k : singles)
        keys << RankingKey{k.caption + QStringLiteral("和商品") + suffix, k.dimensions + QList<RankingDimension>{goods}};
    return keys;
}

SqlCondition RankingStatement(const RankingSpec& spec, int key, int measure, const FilterBuilder& filters)
{
    const RankingKey& k = key < 0 ? spec.unchosenKey : spec.keys.at(key);
    const RankingDimension* sharing = nullptr;
    QString requirements;
    for (const RankingDimension& d : k.dimensions) {
        // One pointer holds the sharing dimension, so a key should have at most one; a later one
        // would replace it.
        if (!d.shares.isEmpty())
            sharing = &d;
        requirements += d.requirement;
    }
    const QStringList shares = sharing ? sharing->shares : QStringList();
    // "%s" is where the filters go (FilterBuilder::placeholder), once per reading of the source
    const QString filtered = QLatin1Char(' ') + (k.source.isEmpty() ? spec.source : k.source) + QStringLiteral(" %s")
                             + requirements;
    // what a source row adds to each summed field
    QList<RankingColumn> values = spec.values;
    // A field the key does not supply stays in the select as 0, so the outer levels still find
    // each field of the spec.
    if (!k.values.isEmpty()) {
        for (RankingColumn& v : values) {
            const auto own = std::find_if(k.values.cbegin(), k.values.cend(),
                                          [&v](const RankingColumn& c) { return c.field == v.field; });
            v.sql = own == k.values.cend() ? QStringLiteral("0") : own->sql;
        }
    }

    // One part of the source rows per sharing person (one part without sharing).
    QStringList presence, counted;
    for (const QString& column : shares) {
        presence << NonBlankPerson(column);
        counted << QStringLiteral("(case when %1 then 1 else 0 end)").arg(NonBlankPerson(column));
    }
    // The divisor of a shared line: 90 with two of three columns filled gives 45 to each person,
    // and greatest keeps a line without persons divided by 1.
    const QString persons = QStringLiteral("greatest(1, %1)").arg(counted.join(QStringLiteral(" + ")));
    QStringList parts;
    for (int i = 0; i < qMax<qsizetype>(1, shares.size()); ++i) {
        QStringList columns;
        for (const RankingDimension& d : k.dimensions) {
            for (const RankingColumn& c : d.groups)
                columns << (&d == sharing ? c.sql.arg(shares.at(i)) : c.sql) + QStringLiteral(" as ") + c.field;
            for (const RankingColumn& c : d.carried)
                columns << c.sql + QStringLiteral(" as ") + c.field;
        }
        // The numeric cast prevents integer division: one document shared by two persons counts
        // 0.5 each, not 0.
        for (const RankingColumn& v : std::as_const(values))
            columns << (sharing ? QStringLiteral("(%1)::numeric / %2").arg(v.sql, persons) : v.sql)
                           + QStringLiteral(" as ") + v.field;
        QString part = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + filtered;
        if (sharing) {
            // the first part also takes the lines without any person, whole
            QString mine = presence.at(i);
            if (i == 0)
                mine += QStringLiteral(" or not (%1)").arg(presence.join(QStringLiteral(" or ")));
            // The brackets hold the `or` of the first part together; without them it would bypass
            // the filters before it.
            part += QStringLiteral(" and (%1)").arg(mine);
        }
        parts << part;
    }

    QStringList groupBy, middle, outer;
    for (const RankingDimension& d : k.dimensions) {
        for (const RankingColumn& c : d.groups) {
            // Hidden keys are grouped too, so rows that look alike in the grid can still be
            // different groups.
            groupBy << QStringLiteral("r.") + c.field;
            middle << QStringLiteral("r.") + c.field + QStringLiteral(" as ") + c.field;
            if (d.shown.contains(c.field))
                outer << QStringLiteral("g.") + c.field;
        }
        for (const RankingColumn& c : d.carried) {
            middle << QStringLiteral("min(r.%1) as %1").arg(c.field);
            outer << QStringLiteral("g.") + c.field;
        }
        for (const RankingColumn& c : d.names)
            outer << c.sql + QStringLiteral(" as ") + c.field;
    }
    for (const RankingColumn& v : spec.values) {
        middle << QStringLiteral("sum(r.%1) as %1").arg(v.field);
        outer << QStringLiteral("g.") + v.field;
    }
    for (const RankingColumn& c : spec.derived)
        outer << c.sql + QStringLiteral(" as ") + c.field;

    // PostgreSQL puts NULL first in a descending order, so nulls last is needed to keep empty sums
    // at the end.
    const QString order =
        QStringLiteral("g.%1 desc nulls last").arg(spec.measures.at(measure < 0 ? spec.unchosenMeasure : measure).field);
    // The parts are joined with union all because equal rows must each count; a plain union would
    // drop duplicates and lower the sums.
    const QString design = QStringLiteral("select row_number() over (order by %1) as mc, ").arg(order)
                           + outer.join(QStringLiteral(", ")) + QStringLiteral("\nfrom (select ")
                           + middle.join(QStringLiteral(", ")) + QStringLiteral("\nfrom (")
                           + parts.join(QStringLiteral("\nunion all\n")) + QStringLiteral(") r group by ")
                           + groupBy.join(QStringLiteral(", ")) + QStringLiteral(") g\norder by mc");
    return filters.placeholder(design, {});
}
