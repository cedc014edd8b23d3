#include "delivery/VehicleAnalysis.h"

#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"

#include <QDateTimeEdit>

namespace {

struct Figure
{
    const char* field;
    const char* sql;  // over the records b or the jobs d; empty: a count
    const char* title;
};

struct KindFigures
{
    int type;
    QList<Figure> figures;
};

const QList<KindFigures>& kindFigures()
{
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
        sql += text;
        values += v;
    }
    void period(const QString& column, const QDate& from, const QDate& to)
    {
        put(QStringLiteral(" and %1 >= ? and %1 < ?").arg(column),
            {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)});
    }
};

// The aggregates of the records of one group: a count (empty when none)
// and the sums of every kind.
QStringList recordAggregates()
{
    QStringList list;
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
    for (const Figure& f : deliveryFigures())
        list << (QString::fromLatin1(f.sql).isEmpty() ? QStringLiteral("count(*)")
                                                      : QStringLiteral("sum(%1)").arg(QLatin1String(f.sql)))
                    + QStringLiteral(" as ") + QLatin1String(f.field);
    return list;
}

QStringList fields(bool deliveries)
{
    QStringList list;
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
    s.put(QStringLiteral("with v as (select a.CarCPH, a.CarName, a.CarYanse, a.CarType, a.RanyouType, a.DepartID "
                         "from CarListInfo a where 1 = 1"));
    s.put(vehicles.sql, vehicles.values);
    s.put(QStringLiteral(")"));
}

QList<GridColumn> columnsOf(bool deliveries, QList<GridColumn> first)
{
    if (deliveries)
        for (const Figure& f : deliveryFigures())
            first << GridColumn{QLatin1String(f.field), QString::fromUtf8(f.title), 70};
    for (const KindFigures& k : kindFigures())
        for (const Figure& f : k.figures)
            first << GridColumn{QLatin1String(f.field), QString::fromUtf8(f.title), 70};
    return first;
}

QueryListConfig analysisConfig(bool deliveries)
{
    const QString caption = deliveries ? QStringLiteral("车辆统计") : QStringLiteral("车辆分析");
    const QString key = deliveries ? QStringLiteral("CarListSum") : QStringLiteral("CarListSearch");
    QueryListConfig c;
    c.objectName = deliveries ? QStringLiteral("FrmCarInfoSum") : QStringLiteral("FrmCarSearch");
    c.caption = caption;
    const auto dict = [](const char* name, const char* label, int list) {
        return FilterControl::dictionary(QLatin1String(name), QString::fromUtf8(label),
                                         QStringLiteral("a.") + QLatin1String(name), list);
    };
    c.filters = {FilterControl::text(QStringLiteral("CarCPH"), QStringLiteral("车牌号"), QStringLiteral("a.CarCPH")),
                 FilterControl::text(QStringLiteral("CarName"), QStringLiteral("车辆名称"), QStringLiteral("a.CarName")),
                 // the colour matches the stored name exactly, as in the vehicle files
                 FilterControl::dictionaryText(QStringLiteral("CarYanse"), QStringLiteral("车辆颜色"),
                                               QStringLiteral("a.CarYanse"), 5),
                 dict("CarType", "车辆类型", 4),
                 FilterControl::master(QStringLiteral("DepartID"), QStringLiteral("部门"), QStringLiteral("a.DepartID"), 2, {},
                                       [](QComboBox* combo) { SelectDepartment(combo); }),
                 dict("RanyouType", "燃油类型", 6),
                 // read by the form: they bound the records and jobs, not the vehicles
                 FilterControl::dates({QStringLiteral("DateFrom"), QStringLiteral("DateTo")}, QStringLiteral("日期范围"), {})};
    c.panelHeight = 100;
    c.columns = columnsOf(deliveries, {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                                       {QStringLiteral("CarTypeName"), QStringLiteral("车辆类型"), 70},
                                       {QStringLiteral("CarCPH"), QStringLiteral("车牌号"), 80},
                                       {QStringLiteral("CarName"), QStringLiteral("车辆名称"), 80},
                                       {QStringLiteral("CarYanse"), QStringLiteral("颜色"), 60},
                                       {QStringLiteral("RanyouTypeName"), QStringLiteral("燃油类型"), 70}});
    c.layoutKey = QStringLiteral("DBGrid1_") + key;
    c.exportTitle = caption + QStringLiteral("表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    c.showDatabaseMessage = true;
    c.firstPageTitle = QStringLiteral("车辆汇总");
    c.summaryPageTitle = QStringLiteral("年月汇总");
    c.summaryColumns = columnsOf(deliveries, {{QStringLiteral("Lyear"), QStringLiteral("年"), 60},
                                              {QStringLiteral("LMonth"), QStringLiteral("月"), 40}});
    c.summaryLayoutKey = QStringLiteral("DBGrid2_") + key;
    c.summaryExportTitle = caption + QStringLiteral("表(年月汇总)");
    return c;
}

} // namespace

SqlCondition VehicleAnalysis::vehicleStatement(const SqlCondition& vehicles, const QDate& from, const QDate& to,
                                               bool deliveries)
{
    Statement s;
    putVehicles(s, vehicles);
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
    s.put(QStringLiteral(", r as (select 0 as TotalFlag, "
                         "(select x.DepartName from Department x where x.DepartID = v.DepartID) as DepartName, "
                         "(select t.SBValues from SBItemValue t where t.ItemID = 4 and t.ValueOrder = v.CarType limit 1) "
                         "as CarTypeName, v.CarCPH, v.CarName, v.CarYanse, "
                         "(select t.SBValues from SBItemValue t where t.ItemID = 6 and t.ValueOrder = v.RanyouType limit 1) "
                         "as RanyouTypeName, ")
          + figures.join(QStringLiteral(", ")) + QStringLiteral(" from v left join f on f.CarCPH = v.CarCPH")
          + (deliveries ? QStringLiteral(" left join j on j.CarCPH = v.CarCPH") : QString()) + QStringLiteral(")"));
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
    s.put(QStringLiteral(") select Lyear, LMonth, ") + figures.join(QStringLiteral(", "))
          + QStringLiteral(" from (select 0 as TotalFlag, Y, M, Part, Y::text as Lyear, M::text as LMonth, ")
          + figures.join(QStringLiteral(", ")) + QStringLiteral(" from m union all select 1, null, null, null, '合计', null, ")
          + summed(figures).join(QStringLiteral(", "))
          + QStringLiteral(" from m) t order by TotalFlag, Y, M, Part"));
    return {s.sql, s.values};
}

TFrmCarAnalysis::TFrmCarAnalysis(bool deliveries, QWidget* parent)
    : TFrmQueryList(analysisConfig(deliveries), parent), m_deliveries(deliveries)
{
}

void TFrmCarAnalysis::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_datesSet)
        return;
    m_datesSet = true;
    // the last 30 days
    if (auto* from = qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateFrom"))))
        from->setDate(QDate::currentDate().addDays(-30));
    Toolbar->BtnExport->setEnabled(HasRight(104020));
}

QDate TFrmCarAnalysis::dateFrom() const
{
    return qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateFrom")))->date();
}

QDate TFrmCarAnalysis::dateTo() const
{
    return qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateTo")))->date();
}

SqlCondition TFrmCarAnalysis::vehicleCondition() const
{
    FilterBuilder filters;
    filters.departScope(QStringLiteral("a"));
    Panel->appendConditions(filters);
    return filters.conditions();
}

SqlCondition TFrmCarAnalysis::statement() const
{
    return VehicleAnalysis::vehicleStatement(vehicleCondition(), dateFrom(), dateTo(), m_deliveries);
}

SqlCondition TFrmCarAnalysis::summaryStatement() const
{
    return VehicleAnalysis::monthStatement(vehicleCondition(), dateFrom(), dateTo(), m_deliveries);
}

QString TFrmCarAnalysis::totalText(int shown) const
{
    // the total rows are no vehicles and no months
    const int months = DBGrid2 ? DBGrid2->recordCount() : 0;
    return QStringLiteral("合计：%1条, %2条").arg(qMax(shown - 1, 0)).arg(qMax(months - 1, 0));
}
