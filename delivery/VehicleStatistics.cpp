#include "delivery/VehicleStatistics.h"

#include "core/FilterBuilder.h"
#include "masterdata/Pickers.h"
#include "widgets/GridModel.h"
#include "widgets/DataGrid.h"
#include "widgets/RegisterList.h"

namespace {

// One figure of a group: its field, the aggregate over the records `a`
// and its title.
struct Measure
{
    QString field;
    QString sql;
    QString title;
};

Measure m(const char* field, const char* sql, const char* title)
{
    return {QLatin1String(field), QLatin1String(sql), QString::fromUtf8(title)};
}

const char* const day = "to_char(%1(a.%2), 'YYYY-MM-DD')";

Measure date(const char* field, const char* aggregate, const char* title)
{
    return {QLatin1String(field), QString::fromLatin1(day).arg(QLatin1String(aggregate), QLatin1String(field)),
            QString::fromUtf8(title)};
}

Measure sum(const char* field, const char* title)
{
    return {QLatin1String(field), QStringLiteral("sum(a.%1)").arg(QLatin1String(field)), QString::fromUtf8(title)};
}

QList<Measure> measures(TVehicleRecordType type)
{
    switch (type) {
    case vrMaintenance:
        return {m("YearSum", "count(*)", "维保次数"), sum("DanPrice", "上门费"), sum("DanPrice2", "人工费"),
                sum("DanPrice3", "材料费"), sum("DanPrice4", "其他费"), sum("DanMoney", "总费用"),
                m("AvgDanMoney", "round(avg(a.DanMoney), 4)", "平均费用"), date("BeginDate", "max", "最近维保日期")};
    case vrInspection:
        return {m("YearSum", "count(*)", "年检次数"), sum("DanMoney", "总年检金额"),
                date("BeginDate", "min", "最早年检日期"), date("EndDate", "max", "最后到期日期")};
    case vrInsurance:
        return {m("YearSum", "count(*)", "保险次数"), sum("DanMoney", "总投保金额"),
                date("BeginDate", "min", "最早保险日期"), date("EndDate", "max", "最后到期日期")};
    case vrRefuel:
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

GridColumn column(const QString& field, const QString& title, int width = 80)
{
    return GridColumn{field, title, width};
}

// The latest record of the group `g` by BeginDate, whatever the panel says:
// one lateral look-up per statement.
QString latest(TVehicleRecordType type, const QString& columns, const QString& match)
{
    return QStringLiteral(" left join lateral (select %1 from CarFuzhuInfo r where r.DanjuType = %2 and %3 "
                          "order by r.BeginDate desc nulls last, r.Recnum desc limit 1) l on true")
        .arg(columns)
        .arg(int(type))
        .arg(match);
}

const QString personName = QStringLiteral("(select p.C_name from DepartPeson p where p.C_code = %1 limit 1)");
const QString departName = QStringLiteral("(select x.DepartName from Department x where x.DepartID = %1)");

// One page: the records grouped by `keys` (SQL over a, as fields) inside,
// the `outer` columns before the figures and `after` them, the joins.
struct Page
{
    QStringList keys;       // "a.CarCPH"
    QStringList keyFields;  // "CarCPH"
    QStringList outer;      // "d.DepartName", "g.CarCPH" …
    QList<GridColumn> outerColumns;
    QStringList after;
    QList<GridColumn> afterColumns;
    QString joins;
    QString order;
};

void build(TVehicleRecordType type, const Page& page, QString& select, QString& tail, QList<GridColumn>& columns)
{
    QStringList inner;
    for (qsizetype i = 0; i < page.keys.size(); ++i)
        inner << page.keys[i] + QStringLiteral(" as ") + page.keyFields[i];
    QStringList outer = page.outer;
    columns = page.outerColumns;
    for (const Measure& each : measures(type)) {
        inner << each.sql + QStringLiteral(" as ") + each.field;
        outer << QStringLiteral("g.") + each.field;
        columns << column(each.field, each.title, each.field == QLatin1String("BeginDate") || each.field == QLatin1String("EndDate") ? 90 : 80);
    }
    outer << page.after;
    columns << page.afterColumns;
    select = QStringLiteral("select ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" from (select ")
             + inner.join(QStringLiteral(", "))
             + QStringLiteral(" from CarFuzhuInfo a where a.DanjuType = %1").arg(int(type));
    tail = QStringLiteral(" group by ") + page.keys.join(QStringLiteral(", ")) + QStringLiteral(") g") + page.joins
           + QStringLiteral(" order by ") + page.order;
}

QString dictionaryName(int list, const QString& value)
{
    return QStringLiteral("(select t.SBValues from SBItemValue t where t.ItemID = %1 and t.ValueOrder = %2 limit 1)")
        .arg(list)
        .arg(value);
}

// Per vehicle (and fuel type): the vehicle's department and name.
Page vehiclePage(const VehicleRecordKind& kind)
{
    Page p;
    p.keys = {QStringLiteral("a.CarCPH")};
    p.keyFields = {QStringLiteral("CarCPH")};
    p.joins = QStringLiteral(" left join CarListInfo c on c.CarCPH = g.CarCPH");
    p.order = QStringLiteral("g.CarCPH");
    if (kind.type != vrInternalUse) {
        p.outer << departName.arg(QStringLiteral("c.DepartID")) + QStringLiteral(" as DepartName");
        p.outerColumns << column(QStringLiteral("DepartName"), QStringLiteral("部门"));
    }
    p.outer << QStringLiteral("g.CarCPH") << QStringLiteral("c.CarName");
    p.outerColumns << column(QStringLiteral("CarCPH"), QStringLiteral("车牌号")) << column(QStringLiteral("CarName"), QStringLiteral("车辆名称"));
    if (kind.type == vrRefuel) {
        p.keys << QStringLiteral("a.RanyouType");
        p.keyFields << QStringLiteral("RanyouType");
        p.outer << dictionaryName(kind.dictionaryList, QStringLiteral("g.RanyouType")) + QStringLiteral(" as RanyouTypeName");
        p.outerColumns << column(QStringLiteral("RanyouTypeName"), QStringLiteral("燃油类型"));
        p.order += QStringLiteral(", g.RanyouType");
    }
    const QString sameVehicle = QStringLiteral("r.CarCPH = g.CarCPH");
    if (kind.type == vrViolation) {
        p.joins += latest(kind.type, personName.arg(QStringLiteral("r.DanjuName6")) + QStringLiteral(" as DanjuName6, r.InfoAdder"),
                          sameVehicle);
        p.after << QStringLiteral("l.DanjuName6") << QStringLiteral("l.InfoAdder");
        p.afterColumns << column(QStringLiteral("DanjuName6"), QStringLiteral("最近责任人"))
                       << column(QStringLiteral("InfoAdder"), QStringLiteral("最近违章地点"), 120);
    } else if (kind.type == vrInternalUse) {
        p.joins += latest(kind.type,
                          departName.arg(QStringLiteral("r.DepartID")) + QStringLiteral(" as DepartName, ")
                              + personName.arg(QStringLiteral("r.JiashiYuan")) + QStringLiteral(" as JiashiYuanName"),
                          sameVehicle);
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
        p.keys = {QStringLiteral("a.DepartID"), QStringLiteral("a.JiashiYuan")};
        p.keyFields = {QStringLiteral("DepartID"), QStringLiteral("JiashiYuan")};
        p.outer << departName.arg(QStringLiteral("g.DepartID")) + QStringLiteral(" as DepartName")
                << personName.arg(QStringLiteral("g.JiashiYuan")) + QStringLiteral(" as JiashiYuanName");
        p.outerColumns << column(QStringLiteral("DepartName"), QStringLiteral("用车部门"))
                       << column(QStringLiteral("JiashiYuanName"), QStringLiteral("用车人员"));
        p.joins = latest(kind.type,
                         QStringLiteral("r.CarCPH, (select c.CarName from CarListInfo c where c.CarCPH = r.CarCPH) as CarName"),
                         QStringLiteral("r.DepartID is not distinct from g.DepartID and "
                                        "r.JiashiYuan is not distinct from g.JiashiYuan"));
        p.after << QStringLiteral("l.CarCPH") << QStringLiteral("l.CarName");
        p.afterColumns << column(QStringLiteral("CarCPH"), QStringLiteral("最近用车车牌号"))
                       << column(QStringLiteral("CarName"), QStringLiteral("最近用车车辆名称"));
        p.order = QStringLiteral("DepartName, JiashiYuanName");
        return p;
    }
    // records without a counterparty make one row with an empty name
    p.keys = {QStringLiteral("coalesce(a.DanLianxiName, '')"), QStringLiteral("a.RanyouType")};
    p.keyFields = {QStringLiteral("DanLianxiName"), QStringLiteral("RanyouType")};
    p.outer << QStringLiteral("g.DanLianxiName")
            << dictionaryName(kind.dictionaryList, QStringLiteral("g.RanyouType")) + QStringLiteral(" as RanyouTypeName");
    p.outerColumns << column(QStringLiteral("DanLianxiName"), counterparty, 120)
                   << column(QStringLiteral("RanyouTypeName"), kind.fieldCaption(QStringLiteral("RanyouType")));
    p.order = QStringLiteral("g.DanLianxiName, g.RanyouType");
    return p;
}

QList<FilterControl> statFilters(const VehicleRecordKind& kind)
{
    const auto person = [](QComboBox* combo) { SelectPerson(combo); };
    QList<FilterOption> dates;
    for (qsizetype i = 0; i < kind.dateKinds.size(); ++i)
        dates << FilterOption{kind.dateKinds[i], QStringLiteral("a.") + kind.dateColumns[i]};
    QList<FilterControl> f;
    f << FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                   QStringLiteral("InOutDate2")},
                                  QStringLiteral("制单日期"), dates, kind.defaultDateKind);
    f << FilterControl::master(QStringLiteral("CMBDepartID"), kind.type == vrInternalUse ? QStringLiteral("用车部门") : QStringLiteral("部门"),
                               QStringLiteral("a.DepartID"), 2, {}, [](QComboBox* combo) { SelectDepartment(combo); });
    if (kind.dictionaryList > 0)
        f << FilterControl::dictionary(QStringLiteral("RanyouType"), kind.fieldCaption(QStringLiteral("RanyouType")),
                                       QStringLiteral("a.RanyouType"), kind.dictionaryList);
    f << FilterControl::text(QStringLiteral("CarCPH"), QStringLiteral("车牌号"), QStringLiteral("a.CarCPH"));
    if (kind.counterpartyKind >= 0)
        f << FilterControl::text(QStringLiteral("DanLianxiName"), kind.fieldCaption(QStringLiteral("DanLianxiName")),
                                 QStringLiteral("a.DanLianxiName"));
    if (kind.type == vrAccident)
        f << FilterControl::text(QStringLiteral("DanjuName6"), QStringLiteral("保险公司"), QStringLiteral("a.DanjuName6"));
    if (kind.type == vrViolation)
        f << FilterControl::labelledPerson(QStringLiteral("DanjuName6"), QStringLiteral("责任人"), QStringLiteral("a.DanjuName6"), person);
    if (kind.type == vrInternalUse)
        f << FilterControl::labelledPerson(QStringLiteral("JiashiYuan"), QStringLiteral("用车人员"), QStringLiteral("a.JiashiYuan"), person);
    f << FilterControl::text(QStringLiteral("Notes"), QStringLiteral("备注"), QStringLiteral("a.Notes"));
    if (kind.type == vrMaintenance) {
        f << FilterControl::text(QStringLiteral("Danhao"), QStringLiteral("单据编号"), QStringLiteral("a.Danhao"));
        f << FilterControl::text(QStringLiteral("DanjuName"), QStringLiteral("维保内容"), QStringLiteral("a.DanjuName"));
    }
    const QString printed = QStringLiteral("已打印未审核");
    const QStringList fragments{QStringLiteral(" and a.DanjuFlag & 1 = 0 "), QStringLiteral(" and a.DanjuFlag & 1 = 1 "),
                                QStringLiteral(" and a.DanjuFlag & 3 = 1 "), QStringLiteral(" and a.DanjuFlag & 2 = 0 "),
                                QStringLiteral(" and a.DanjuFlag & 2 = 2 ")};
    switch (kind.type) {
    case vrMaintenance:
    case vrInspection:
    case vrViolation:
        f << FilterControl::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                                   {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments())
          << FilterControl::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                                   {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments());
        break;
    case vrRefuel:
        f << FilterControl::choice(QStringLiteral("CMBState"), QStringLiteral("单据状态"),
                                   {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未审核"),
                                    QStringLiteral("未审核已打印"), QStringLiteral("已审核")},
                                   {fragments[0], fragments[1], fragments[3], fragments[2], fragments[4]});
        break;
    default: {
        QStringList items{QStringLiteral("未打印"), QStringLiteral("已打印"), printed, QStringLiteral("未审核"),
                          QStringLiteral("已审核")};
        QStringList each = fragments;
        if (kind.type == vrInternalUse) {
            items << QStringLiteral("未还车") << QStringLiteral("已还车");
            each << QStringLiteral(" and a.EndDate is null ") << QStringLiteral(" and a.EndDate is not null ");
        }
        f << FilterControl::choice(QStringLiteral("CMBState"), QStringLiteral("单据状态"), items, each);
    }
    }
    f << FilterControl::person(QStringLiteral("JsMan"), QStringLiteral("CBpenson"), RegisterSpec::RegisterPersonKinds(), 0,
                               person);
    return f;
}

VehicleStatSpec spec(TVehicleRecordType type, const char* caption, const char* form, const char* grid,
                     const char* second, const char* countPane, QList<VehicleRecordTotalPane> panes)
{
    const VehicleRecordKind& kind = VehicleRecordKindOf(type);
    VehicleStatSpec s;
    s.type = type;
    s.caption = QString::fromUtf8(caption);
    s.objectName = QStringLiteral("Frm") + QLatin1String(form).mid(4);
    s.gridName = QLatin1String(grid);
    s.exportTitle = s.caption + QStringLiteral("表");
    s.countPane = QString::fromUtf8(countPane);
    s.panes = std::move(panes);
    build(type, vehiclePage(kind), s.firstSelect, s.firstTail, s.firstColumns);
    if (second) {
        s.secondTitle = QString::fromUtf8(second);
        s.secondExportTitle = s.exportTitle + QStringLiteral("(按") + s.secondTitle + QStringLiteral(")");
        build(type, secondPage(kind, s.secondTitle), s.secondSelect, s.secondTail, s.secondColumns);
    }
    s.filters = statFilters(kind);
    return s;
}

VehicleRecordTotalPane pane(const char* caption, const char* column)
{
    return {QString::fromUtf8(caption), QLatin1String(column)};
}

QueryListConfig statConfig(const VehicleStatSpec& s)
{
    QueryListConfig c;
    c.objectName = s.objectName;
    c.caption = s.caption;
    c.filters = s.filters;
    c.panelHeight = 130;
    c.columns = s.firstColumns;
    c.layoutKey = QStringLiteral("DBGrid1_") + s.gridName;
    c.exportTitle = s.exportTitle;
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    c.showDatabaseMessage = true;
    c.tickedAtShow = {QStringLiteral("CBZhidan")};
    if (!s.secondTitle.isEmpty()) {
        c.firstPageTitle = QStringLiteral("常规统计");
        c.summaryPageTitle = s.secondTitle;
        c.summaryColumns = s.secondColumns;
        c.summaryLayoutKey = QStringLiteral("DBGrid2_") + s.gridName;
        c.summaryExportTitle = s.secondExportTitle;
    }
    return c;
}
} // namespace

VehicleStatSpec VehicleStatSpecOf(TVehicleRecordType type)
{
    switch (type) {
    case vrMaintenance:
        return spec(type, "维保统计", "TFrmSumBaoYang", "BaoYangSum", "维保公司", "维保次数：",
                    {pane("上门费：", "DanPrice"), pane("人工费：", "DanPrice2"), pane("材料费：", "DanPrice3"),
                     pane("其他费：", "DanPrice4"), pane("总费用：", "DanMoney")});
    case vrInspection:
        return spec(type, "年检统计", "TFrmSumYearCheck", "YearCheckSum", nullptr, "总年检次数：",
                    {pane("总年检金额：", "DanMoney")});
    case vrInsurance:
        return spec(type, "保险统计", "TFrmSumBaoxian", "BaoxianSum", "保险公司", "总投保次数：",
                    {pane("总投保金额：", "DanMoney")});
    case vrRefuel:
        return spec(type, "加油统计", "TFrmAddYouSum", "AddYouSum", "加油站", "加油次数：",
                    {pane("总加油量：", "DanNumber"), pane("总金额：", "DanMoney")});
    case vrAccident:
        return spec(type, "事故统计", "TFrmSumShigu", "ShiguListSum", nullptr, "总事故次数：",
                    {pane("总车损金额：", "DanPrice"), pane("总赔偿金额：", "DanPrice2")});
    case vrViolation:
        return spec(type, "违章统计", "TFrmSumWeizhang", "WeizhangSum", nullptr, "总违章次数：",
                    {pane("总处罚金额：", "DanPrice")});
    case vrInternalUse:
        return spec(type, "内用统计", "TFrmSelfCarSum", "SelfCarListSum", "部门人员", "用车次数：",
                    {pane("油费：", "DanPrice"), pane("过路费：", "DanPrice2"), pane("停车：", "DanPrice3"),
                     pane("其他费用：", "DanPrice4"), pane("总费用：", "DanMoney")});
    }
    return {};
}

TFrmStatSum::TFrmStatSum(VehicleStatSpec spec, QWidget* parent)
    : TFrmQueryList(statConfig(spec), parent), m_spec(std::move(spec))
{
}

FilterBuilder TFrmStatSum::conditions() const
{
    FilterBuilder filters;
    filters.departScope(QStringLiteral("a"));
    Panel->appendConditions(filters);
    return filters;
}

SqlCondition TFrmStatSum::statement() const
{
    return conditions().appended(m_spec.firstSelect, m_spec.firstTail);
}

SqlCondition TFrmStatSum::summaryStatement() const
{
    if (m_spec.secondTitle.isEmpty())
        return {};
    return conditions().appended(m_spec.secondSelect, m_spec.secondTail);
}

QString TFrmStatSum::sumsText() const
{
    // whole counts, sums of four places shown with two, always of the first page
    qint64 count = 0;
    const GridModel* model = DBGrid1->gridModel();
    const int field = model->fieldIndex(QStringLiteral("YearSum"));
    for (int row = 0; row < model->recordCount(); ++row)
        count += model->value(row, field).toLongLong();
    QStringList panes;
    for (const VehicleRecordTotalPane& p : m_spec.panes)
        panes << p.caption + money(fieldSum(p.column));
    panes << m_spec.countPane + QString::number(count);
    return panes.join(QStringLiteral("  "));
}
