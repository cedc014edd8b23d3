/*
 * Builds the SQL of a cross-tab report: group rows with one column per day, week or month, then a
 * total row. PeriodReportStatement first derives plain rows of bucket, key and value from the
 * source, and an outer select sums them into the columns. A PeriodGrouping supplies the key and
 * the label, or a list of persons who share each line. The bucket number, the column count and the
 * titles all depend on the same PeriodBucket and must agree.
 */
#include "core/PeriodReport.h"

QString NonBlankPerson(const QString& column)
{
    return QStringLiteral("nullif(trim(%1), '') is not null").arg(column);
}

namespace {
// The bucket sums over the derived rows k (bucket n, value v).
QString bucketColumns(PeriodBucket bucket)
{
    // One arg call fills both "%1": n = 3 gives "sum(k.v) filter (where k.n = 3) as day3". A
    // bucket without rows is NULL, not 0.
    QString sql;
    for (int n = 1; n <= PeriodBucketCount(bucket); ++n)
        sql += QStringLiteral(", sum(k.v) filter (where k.n = %1) as day%1").arg(n);
    return sql;
}
} // namespace

QString PeriodBucketSql(PeriodBucket bucket, const QString& dateColumn)
{
    switch (bucket) {
    case PeriodBucket::Day:
        return QStringLiteral("extract(day from %1)::int").arg(dateColumn);
    case PeriodBucket::Month:
        return QStringLiteral("extract(month from %1)::int").arg(dateColumn);
    // Falls to the expression below. In 2020, 1 January was a Wednesday (3): Saturday the 4th
    // gives (3 + 3) / 7 + 1 = 1 and Sunday the 5th (4 + 3) / 7 + 1 = 2.
    case PeriodBucket::Week:
        break;
    }
    // days before it in the year plus the weekday of 1 January (Sunday 0), in whole weeks
    return QStringLiteral("((extract(doy from %1)::int - 1 + extract(dow from date_trunc('year', %1))::int) / 7 + 1)")
        .arg(dateColumn);
}

int PeriodBucketCount(PeriodBucket bucket)
{
    switch (bucket) {
    case PeriodBucket::Day:
        return 31;
    // Week numbers reach 54 at most: in a leap year that begins on a Saturday, 31 December gives
    // (365 + 6) / 7 + 1 = 54. The last two columns then stay NULL.
    case PeriodBucket::Week:
        return 56;
    case PeriodBucket::Month:
        return 12;
    }
    return 0;
}

QString PeriodBucketTitle(PeriodBucket bucket, int number)
{
    const QString unit = bucket == PeriodBucket::Day    ? QStringLiteral("日")
                         : bucket == PeriodBucket::Week ? QStringLiteral("周")
                                                        : QStringLiteral("月");
    return QString::number(number) + unit;
}

QString PeriodLabelSql(PeriodBucket bucket, const QString& dateColumn)
{
    const QString year = QStringLiteral("extract(year from %1)::int || '年'").arg(dateColumn);
    if (bucket != PeriodBucket::Day)
        return QStringLiteral("(%1)").arg(year);
    return QStringLiteral("(%1 || extract(month from %2)::int || '月')").arg(year, dateColumn);
}

PeriodGrouping PeriodGrouping::period(PeriodBucket bucket, const QString& dateColumn)
{
    return {bucket == PeriodBucket::Day ? QStringLiteral("年月") : QStringLiteral("年"),
            PeriodLabelSql(bucket, dateColumn), {}, {}, {}};
}

PeriodGrouping PeriodGrouping::keyed(const QString& caption, const QString& column, const QString& nameLookup)
{
    // The "%1" in nameLookup stays unfilled here; PeriodReportStatement later puts k.g in its
    // place.
    return {caption, column, nameLookup, {}, {}};
}

QList<PeriodGrouping> DocumentHeaderGroupings(PeriodBucket bucket, const QString& dateColumn,
                                              const QString& partnerCaption)
{
    return {PeriodGrouping::period(bucket, dateColumn),
            PeriodGrouping::keyed(partnerCaption, QStringLiteral("a.ClientID"),
                                  QStringLiteral("(select x.ClientName from ClientInfo x where x.ClientID = %1 limit 1)")),
            PeriodGrouping::keyed(QStringLiteral("库房"), QStringLiteral("a.StoreID"),
                                  QStringLiteral("(select x.TypeName from YansecimaKf x where x.StoreID = %1 limit 1)")),
            PeriodGrouping::keyed(QStringLiteral("部门"), QStringLiteral("a.DepartID"),
                                  QStringLiteral("(select x.DepartName from Department x where x.DepartID = %1 limit 1)"))};
}

PeriodGrouping PeriodGrouping::person(const QString& caption, const QString& column)
{
    return {caption, QStringLiteral("nullif(trim(%1), '')").arg(column),
            QStringLiteral("(select x.C_name from DepartPeson x where x.C_code = %1::citext limit 1)"), {}, {}};
}

PeriodGrouping PeriodGrouping::shared(const QString& caption, const QStringList& columns)
{
    // Called for its name lookup alone; the key built around an empty column is dropped, because
    // the statement reads the shares instead.
    PeriodGrouping g = person(caption, {});
    g.key.clear();
    g.shares = columns;
    return g;
}

SqlCondition PeriodReportStatement(const PeriodReportSpec& spec, int grouping, int measure,
                                   const FilterBuilder& filters)
{
    PeriodGrouping g;  // none chosen: one group "其他"
    if (grouping >= 0) {
        g = spec.groupings.at(grouping);
    } else {
        // A NULL key puts every row into one group, and the label turns that NULL into the
        // caption.
        g.key = QStringLiteral("NULL::text");
        g.label = QStringLiteral("coalesce(%1, '其他')");
    }
    // Indexes are not checked here: they must lie within their lists, and the measures may not be
    // empty even when none is chosen.
    const QString value = spec.measures.at(measure < 0 ? spec.unchosenMeasure : measure).value;
    const QString bucket = PeriodBucketSql(spec.bucket, spec.dateColumn);
    // "%s" is where the filters go (FilterBuilder::placeholder), once per reading of the source
    const QString filtered = QLatin1Char(' ') + (g.source.isEmpty() ? spec.source : g.source) + QStringLiteral(" %s");

    QString rows;  // the derived rows of the group part: bucket n, key g, value v
    QString totalCondition;
    if (g.shares.isEmpty()) {
        rows = QStringLiteral("select %1 as n, %2 as g, %3 as v").arg(bucket, g.key, value) + filtered;
    } else {
        QStringList counted, present_;
        for (const QString& column : g.shares) {
            counted << QStringLiteral("(case when %1 then 1 else 0 end)").arg(NonBlankPerson(column));
            present_ << NonBlankPerson(column);
        }
        const QString persons = counted.join(QStringLiteral(" + "));
        QStringList parts;
        // One select per person column. A line worth 90 with two of three persons filled gives 45
        // to each of the two; the blank column's select skips the line, so the divisor is at least
        // 1. The numeric cast keeps a row count of 1 shared by two at 0.5, where integer division
        // would give 0.
        for (const QString& column : g.shares)
            parts << QStringLiteral("select %1 as n, trim(%2) as g, (%3)::numeric / (%4) as v")
                             .arg(bucket, column, value, persons)
                         + filtered + QStringLiteral(" and ") + NonBlankPerson(column);
        // A plain union would merge two lines that have the same bucket, person and value, and
        // lose one of them.
        rows = parts.join(QStringLiteral("\nunion all\n"));
        // The total reads the source once, not once per share, so the line of 90 adds 90.
        totalCondition = QStringLiteral(" and (%1)").arg(present_.join(QStringLiteral(" or ")));
    }
    const QString label = g.label.isEmpty() ? QStringLiteral("k.g") : g.label.arg(QStringLiteral("k.g"));
    // Both halves of the union use this list, since union columns match by position.
    const QString buckets = bucketColumns(spec.bucket);
    // "offset 0" keeps each derived row set apart: flattened, the value's
    // expression (its subqueries too) would be evaluated once per bucket
    // column instead of once per row.
    const QString design =
        QStringLiteral("select 0 as PXID, k.g as GroupKey, %1 as hj, sum(k.v) as SumDay").arg(label) + buckets
        + QStringLiteral("\nfrom (") + rows + QStringLiteral(" offset 0) k group by k.g\nunion all\n")
        + QStringLiteral("select 1 as PXID, NULL as GroupKey, '合计' as hj, sum(k.v) as SumDay") + buckets
        + QStringLiteral("\nfrom (select %1 as n, %2 as v").arg(bucket, value) + filtered + totalCondition
        + QStringLiteral(" offset 0) k\norder by PXID, ") + spec.orderBy;
    // The design holds one "%s" for the total and one per group select: four in all with three
    // person columns.
    return filters.placeholder(design, {});
}
