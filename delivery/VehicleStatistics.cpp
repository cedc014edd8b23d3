/*
 * Builds the statistics windows of the upkeep record kinds from data instead of one hand-written
 * form per kind. VehicleStatSpecOf picks the captions, totals and optional second page of a kind,
 * spec() adds the SQL parts, columns and filters, and statConfig turns the result into the
 * settings of the TFrmQueryList base. At query time statement() and summaryStatement() join the
 * department scope and the panel's conditions with the stored SQL parts, and sumsText() totals the
 * rows held by the first grid. The conditions name the record table by the alias a, so the selects
 * must use that alias too.
 */
#include "delivery/VehicleStatistics.h"

#include "core/FilterBuilder.h"
#include "delivery/VehicleRecordSums.h"
#include "masterdata/Pickers.h"
#include "widgets/GridModel.h"
#include "widgets/DataGrid.h"
#include "widgets/RegisterList.h"

namespace {

// Shared controls are added for every kind, the others by the fields of kind or by its type. One
// column can get a different control per kind: DanjuName6 is free text for accidents but a
// labelled person for violations.
QList<FilterControl> statFilters(const VehicleRecordKind& kind)
{
    const auto person = [](QComboBox* combo) { SelectPerson(combo); };
    QList<FilterOption> dates;
    // dateKinds and dateColumns are parallel lists paired by index, so dateColumns needs an entry
    // for each date kind.
    for (qsizetype i = 0; i < kind.dateKinds.size(); ++i)
        dates << FilterOption{kind.dateKinds[i], QStringLiteral("a.") + kind.dateColumns[i]};
    QList<FilterControl> f;
    f << FilterControl::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                                   QStringLiteral("InOutDate2")},
                                  QStringLiteral("制单日期"), dates, kind.defaultDateKind);
    f << FilterControl::master(QStringLiteral("CMBDepartID"), kind.type == vrInternalUse ? QStringLiteral("用车部门") : QStringLiteral("部门"),
                               QStringLiteral("a.DepartID"), 2, {}, [](QComboBox* combo) { SelectDepartment(combo); });
    // A dictionaryList of 0 or less leaves the RanyouType filter out.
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
    // The bit of value 1 in DanjuFlag is tested as printed, the bit of value 2 as approved. A flag
    // of 1 matches entries 1, 2 and 3 (printed, printed but unapproved, unapproved); a flag of 3
    // matches entries 1 and 4. The choices below pair captions with conditions by position.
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
        // The captions put unapproved before unapproved but printed, so entries 3 and 2 change
        // places to keep each caption beside its own condition.
        f << FilterControl::choice(QStringLiteral("CMBState"), QStringLiteral("单据状态"),
                                   {QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("未审核"),
                                    QStringLiteral("未审核已打印"), QStringLiteral("已审核")},
                                   {fragments[0], fragments[1], fragments[3], fragments[2], fragments[4]});
        break;
    default: {
        QStringList items{QStringLiteral("未打印"), QStringLiteral("已打印"), printed, QStringLiteral("未审核"),
                          QStringLiteral("已审核")};
        QStringList each = fragments;
        // Both lists must grow together: seven captions need seven conditions. A null EndDate
        // counts as a vehicle not yet returned.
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

// The steps depend on each other: exportTitle needs caption, and secondExportTitle needs both
// exportTitle and secondTitle. A null second leaves the second page's fields empty, and an empty
// secondTitle is what marks a one-page form later on.
VehicleStatSpec spec(TVehicleRecordType type, const char* caption, const char* form, const char* grid,
                     const char* second, const char* countPane, QList<VehicleRecordTotalPane> panes)
{
    const VehicleRecordKind& kind = VehicleRecordKindOf(type);
    VehicleStatSpec s;
    s.type = type;
    s.caption = QString::fromUtf8(caption);
    // mid(4) drops the leading TFrm: TFrmAddYouSum gives AddYouSum, and the name becomes
    // FrmAddYouSum.
    s.objectName = QStringLiteral("Frm") + QLatin1String(form).mid(4);
    s.gridName = QLatin1String(grid);
    s.exportTitle = s.caption + QStringLiteral("表");
    s.countPane = QString::fromUtf8(countPane);
    s.panes = std::move(panes);
    const auto columns = [](const QList<VehicleSumColumn>& from) {
        QList<GridColumn> list;
        for (const VehicleSumColumn& c : from)
            list << GridColumn{c.field, c.title, c.width};
        return list;
    };
    const VehicleSumPage first = VehicleSumFirstPage(type);
    s.firstSelect = first.select;
    s.firstTail = first.tail;
    s.firstColumns = columns(first.columns);
    if (second) {
        s.secondTitle = QString::fromUtf8(second);
        s.secondExportTitle = s.exportTitle + QStringLiteral("(按") + s.secondTitle + QStringLiteral(")");
        // This local hides the parameter of the same name, which is why the title is passed as
        // s.secondTitle.
        const VehicleSumPage second = VehicleSumSecondPage(type, s.secondTitle);
        s.secondSelect = second.select;
        s.secondTail = second.tail;
        s.secondColumns = columns(second.columns);
    }
    s.filters = statFilters(kind);
    return s;
}

VehicleRecordTotalPane pane(const char* caption, const char* column)
{
    return {QString::fromUtf8(caption), QLatin1String(column)};
}

// The summary settings are filled only when there is a second title; otherwise they keep the
// defaults of QueryListConfig. The two layout keys differ by prefix, as in DBGrid1_AddYouSum and
// DBGrid2_AddYouSum, so the grids of one form do not share a key.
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
    // Must stay the same as the control name given to the date range in statFilters.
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

// Kinds that pass nullptr for the second title get one page. The column of each pane has to exist
// in the first page's rows, because sumsText adds it up there. A type outside the switch yields a
// default spec with empty SQL and no filters.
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

// The base class is constructed before m_spec, so statConfig reads spec while it is still whole,
// and only then is it moved into the member.
TFrmStatSum::TFrmStatSum(VehicleStatSpec spec, QWidget* parent)
    : TFrmQueryList(statConfig(spec), parent), m_spec(std::move(spec))
{
}

// Built afresh on each call, so either page follows the panel as it stands at that moment.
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

// An empty condition stands for a form without a second page.
SqlCondition TFrmStatSum::summaryStatement() const
{
    if (m_spec.secondTitle.isEmpty())
        return {};
    return conditions().appended(m_spec.secondSelect, m_spec.secondTail);
}

// The money panes come first in the order of the spec, the count last. The count adds up YearSum
// because a row stands for a group: two rows holding 3 and 2 records give 5.
QString TFrmStatSum::sumsText() const
{
    // whole counts, sums of four places shown with two, always of the first page
    qint64 count = 0;
    const GridModel* model = DBGrid1->gridModel();
    // The first select of every kind must therefore deliver a column named YearSum.
    const int field = model->fieldIndex(QStringLiteral("YearSum"));
    for (int row = 0; row < model->recordCount(); ++row)
        count += model->value(row, field).toLongLong();
    QStringList panes;
    for (const VehicleRecordTotalPane& p : m_spec.panes)
        panes << p.caption + money(fieldSum(p.column));
    panes << m_spec.countPane + QString::number(count);
    return panes.join(QStringLiteral("  "));
}
