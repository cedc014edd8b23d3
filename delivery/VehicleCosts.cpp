/*
 * Composes the two SQL statements behind the vehicle cost analysis, with one total row at the end
 * of either. Two tables of figures drive them: a figure's field is both SQL alias and grid field,
 * its sql the summed expression, its title the heading. Helpers turn the tables into aggregates,
 * null columns and totals, and the text is put together piece by piece with its values. The
 * figures must keep one order throughout, because union branches match by position. The syntax is
 * PostgreSQL's.
 */
#include "delivery/VehicleCosts.h"

namespace {

struct Figure
{
    const char* field;
    const char* sql;  // over the records b or the jobs d; empty: a count
    const char* title;
};

// type is the DanjuType value whose records feed these figures.
struct KindFigures
{
    int type;
    QList<Figure> figures;
};

const QList<KindFigures>& kindFigures()
{
    // Several kinds sum the same column b.DanMoney, so the type filter alone tells their figures
    // apart. The order here is also the column order in the grids.
    static const QList<KindFigures> kinds{
        {0, {{"SelfCs", "", "内用次数"}, {"SelfFee", "b.DanMoney", "内用费用"}}},
        {1, {{"YearCs", "", "年检次数"}, {"YearFee", "b.DanMoney", "年检费用"}}},
        {2, {{"BaoxianCs", "", "保险次数"}, {"BaoxianFee", "b.DanMoney", "保险费用"}}},
        {3, {{"WBCs", "", "维保次数"}, {"WBFee", "b.DanMoney", "维保费用"}}},
        {4, {{"AddCs", "", "加油次数"}, {"AddNumber", "b.DanNumber", "加油量"}, {"AddYouFee", "b.DanMoney", "加油费用"}}},
        {5, {{"WzCs", "", "违章次数"}, {"WzFee", "b.DanPrice", "违章费用"}}},
        {6, {{"SgCs", "", "事故次数"}, {"ChesunFee", "b.DanPrice", "车损金额"}, {"PeichanFee", "b.DanPrice2", "赔偿金额"}}},
    };
    return kinds;
}

const QList<Figure>& deliveryFigures()
{
    // PsSumFee adds four fees within a job. Without coalesce one null would void that job's sum:
    // 30 + null is null, 30 + 0 is 30.
    static const QList<Figure> figures{
        {"PeisongCs", "", "配送笔数"},
        {"PsGoodsNumber", "d.GoodsNumber", "总运量"},
        {"PsTangNum", "d.GongliNum", "总里程"},  // the kilometres, as the title says
        {"PsAreFee", "d.AreFee", "运费"},
        {"PsTruckageFee", "d.TruckageFee", "搬运费"},
        {"PsGuolvFee", "d.GuolvFee", "过路费"},
        {"PsOntherFee", "d.OntherFee", "其他费用"},
        {"PsSumFee", "coalesce(d.GuolvFee, 0) + coalesce(d.OntherFee, 0) + coalesce(d.AreFee, 0) + coalesce(d.TruckageFee, 0)",
         "总配送费"},
    };
    return figures;
}

// The record's date of its kind.
const QString recordDate = QStringLiteral("(case when b.DanjuType in (1, 2) then b.DanDate else b.BeginDate end)");

// The statement being put together, its values in the order of their "?".
struct Statement
{
    QString sql;
    QVariantList values;
    void put(const QString& text, const QVariantList& v = {})
    {
        // Text and values go in together; a value put apart from its "?" would shift the later
        // ones.
        sql += text;
        values += v;
    }
    void period(const QString& column, const QDate& from, const QDate& to)
    {
        // The end is exclusive on the following day: a range up to the 31st asks for dates before
        // the 1st, so times during the 31st still count. Rows with a null date drop out.
        put(QStringLiteral(" and %1 >= ? and %1 < ?").arg(column),
            {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
    }
};

// The aggregates of the records of one group: a count (empty when none)
// and the sums of every kind.
QStringList recordAggregates()
{
    QStringList list;
    // WBCs with type 3 becomes nullif(count(*) filter (where b.DanjuType = 3), 0) as WBCs, and
    // WBFee becomes sum(b.DanMoney) with the same filter. A sum without matching rows is null
    // already; nullif makes the count behave alike.
    for (const KindFigures& k : kindFigures())
        for (const Figure& f : k.figures)
            list << (QString::fromLatin1(f.sql).isEmpty()
                         ? QStringLiteral("nullif(count(*) filter (where b.DanjuType = %1), 0)").arg(k.type)
                         : QStringLiteral("sum(%1) filter (where b.DanjuType = %2)").arg(QLatin1String(f.sql)).arg(k.type))
                        + QStringLiteral(" as ") + QLatin1String(f.field);
    return list;
}

QStringList deliveryAggregates()
{
    QStringList list;
    // No nullif is needed: the callers group by car or month, so a group holds at least one job
    // and the count cannot be 0.
    for (const Figure& f : deliveryFigures())
        list << (QString::fromLatin1(f.sql).isEmpty() ? QStringLiteral("count(*)")
                                                      : QStringLiteral("sum(%1)").arg(QLatin1String(f.sql)))
                    + QStringLiteral(" as ") + QLatin1String(f.field);
    return list;
}

QStringList fields(bool deliveries)
{
    QStringList list;
    // Job figures come before record figures, as in figureTitles and in the rows of
    // monthStatement.
    if (deliveries)
        for (const Figure& f : deliveryFigures())
            list << QLatin1String(f.field);
    for (const KindFigures& k : kindFigures())
        for (const Figure& f : k.figures)
            list << QLatin1String(f.field);
    return list;
}

QStringList summed(const QStringList& names)
{
    QStringList list;
    for (const QString& n : names)
        list << QStringLiteral("sum(%1)").arg(n);
    return list;
}

void putVehicles(Statement& s, const SqlCondition& vehicles)
{
    // The "1 = 1" lets the vehicle conditions follow with their leading " and ", or be empty. This
    // part goes first, so its values precede the dates.
    s.put(QStringLiteral("with v as (select a.CarCPH, a.CarName, a.CarYanse, a.CarType, a.RanyouType, a.DepartID "
                         "from CarListInfo a where 1 = 1"));
    s.put(vehicles.sql, vehicles.values);
    s.put(QStringLiteral(")"));
}

} // namespace

QList<std::pair<QString, QString>> VehicleAnalysis::figureTitles(bool deliveries)
{
    QList<std::pair<QString, QString>> list;
    if (deliveries)
        for (const Figure& f : deliveryFigures())
            list << std::pair<QString, QString>{QLatin1String(f.field), QString::fromUtf8(f.title)};
    for (const KindFigures& k : kindFigures())
        for (const Figure& f : k.figures)
            list << std::pair<QString, QString>{QLatin1String(f.field), QString::fromUtf8(f.title)};
    return list;
}

SqlCondition VehicleAnalysis::vehicleStatement(const SqlCondition& vehicles, const QDate& from, const QDate& to,
                                               bool deliveries)
{
    Statement s;
    putVehicles(s, vehicles);
    // Records and jobs are grouped by car before they are joined. Joined directly, a car with 2
    // records and 3 jobs would give 6 rows and its sums would be multiplied.
    s.put(QStringLiteral(", f as (select b.CarCPH, ") + recordAggregates().join(QStringLiteral(", "))
          + QStringLiteral(" from CarFuzhuInfo b join v on v.CarCPH = b.CarCPH where true"));
    s.period(recordDate, from, to);
    s.put(QStringLiteral(" group by b.CarCPH)"));
    if (deliveries) {
        s.put(QStringLiteral(", j as (select d.CarCPH, ") + deliveryAggregates().join(QStringLiteral(", "))
              + QStringLiteral(" from CarDelivery d join v on v.CarCPH = d.CarCPH where true"));
        s.period(QStringLiteral("d.DelDate"), from, to);
        s.put(QStringLiteral(" group by d.CarCPH)"));
    }
    const QStringList figures = fields(deliveries);
    // Left joins keep vehicles without records or jobs in the range, with empty figures. The
    // figure names are unqualified, so they must be unique among the joined tables.
    s.put(QStringLiteral(", r as (select 0 as TotalFlag, x.DepartName, ct.SBValues as CarTypeName, v.CarCPH, v.CarName, "
                         "v.CarYanse, rt.SBValues as RanyouTypeName, ")
          + figures.join(QStringLiteral(", ")) + QStringLiteral(" from v left join f on f.CarCPH = v.CarCPH")
          + (deliveries ? QStringLiteral(" left join j on j.CarCPH = v.CarCPH") : QString())
          + QStringLiteral(" left join Department x on x.DepartID = v.DepartID"
                           " left join SBItemValue ct on ct.ItemID = 4 and ct.ValueOrder = v.CarType"
                           " left join SBItemValue rt on rt.ItemID = 6 and rt.ValueOrder = v.RanyouType)"));
    // The total must match r by position: flag, label and five nulls fill the 7 columns before the
    // figures. An aggregate without group by returns a row even when r is empty, and TotalFlag 1
    // sorts it last.
    s.put(QStringLiteral(" select * from r union all select 1, '合计', null, null, null, null, null, ")
          + summed(figures).join(QStringLiteral(", "))
          + QStringLiteral(" from r order by TotalFlag, CarCPH, CarName, CarYanse"));
    return {s.sql, s.values};
}

SqlCondition VehicleAnalysis::monthStatement(const SqlCondition& vehicles, const QDate& from, const QDate& to,
                                             bool deliveries)
{
    Statement s;
    putVehicles(s, vehicles);
    const QStringList figures = fields(deliveries);
    QStringList recordNulls;
    // Rows of jobs have no record figures; typed nulls fill the gap so that both union branches
    // agree in column count and type.
    for (const QString& f : fields(false))
        recordNulls << QStringLiteral("null::numeric as ") + f;
    // the rows of the months: records, then (statistics) jobs, as rows of their own
    QStringList recordRow{QStringLiteral("0 as Part")};
    QStringList deliveryRow{QStringLiteral("1 as Part")};
    if (deliveries) {
        for (const Figure& f : deliveryFigures())
            recordRow << QStringLiteral("null::numeric as ") + QLatin1String(f.field);
        deliveryRow << deliveryAggregates();
    }
    // With deliveries, both rows now run Part, 8 job figures, 16 record figures, the order of
    // fields(true). Without them recordRow is Part and the 16.
    recordRow << recordAggregates();
    deliveryRow << recordNulls;
    s.put(QStringLiteral(", m as (select extract(year from ") + recordDate + QStringLiteral(")::int as Y, extract(month from ")
          + recordDate + QStringLiteral(")::int as M, ") + recordRow.join(QStringLiteral(", "))
          + QStringLiteral(" from CarFuzhuInfo b join v on v.CarCPH = b.CarCPH where true"));
    s.period(recordDate, from, to);
    s.put(QStringLiteral(" group by 1, 2"));
    if (deliveries) {
        s.put(QStringLiteral(" union all select extract(year from d.DelDate)::int, extract(month from d.DelDate)::int, ")
              + deliveryRow.join(QStringLiteral(", "))
              + QStringLiteral(" from CarDelivery d join v on v.CarCPH = d.CarCPH where true"));
        s.period(QStringLiteral("d.DelDate"), from, to);
        s.put(QStringLiteral(" group by 1, 2"));
    }
    // Y and M stay integers for sorting, since as text 10 would come before 2; Lyear is text
    // because the total's label shares its column. A month with both records and jobs gives two
    // rows, the records (Part 0) first.
    s.put(QStringLiteral(") select Lyear, LMonth, ") + figures.join(QStringLiteral(", "))
          + QStringLiteral(" from (select 0 as TotalFlag, Y, M, Part, Y::text as Lyear, M::text as LMonth, ")
          + figures.join(QStringLiteral(", ")) + QStringLiteral(" from m union all select 1, null, null, null, '合计', null, ")
          + summed(figures).join(QStringLiteral(", "))
          + QStringLiteral(" from m) t order by TotalFlag, Y, M, Part"));
    return {s.sql, s.values};
}

