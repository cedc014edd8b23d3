/*
 * Shows what vehicles cost over a date range, on one page by vehicle and on a second by month,
 * with delivery figures added when asked for. analysisConfig builds the filters and the columns of
 * both pages; statement and summaryStatement read the panel and let VehicleAnalysis compose the
 * SQL. The constructor's flag decides both the columns and the queries, which keeps them in step.
 */
#include "delivery/VehicleAnalysis.h"

#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"

#include <QDateTimeEdit>

namespace {

// Puts the figures after the given leading columns. Taking fields and titles from figureTitles
// ties the grid to the aliases of the SQL, so a new figure needs no change here.
QList<GridColumn> columnsOf(bool deliveries, QList<GridColumn> first)
{
    for (const auto& [field, title] : VehicleAnalysis::figureTitles(deliveries))
        first << GridColumn{field, title, 70};
    return first;
}

QueryListConfig analysisConfig(bool deliveries)
{
    const QString caption = deliveries ? QStringLiteral("车辆统计") : QStringLiteral("车辆分析");
    const QString key = deliveries ? QStringLiteral("CarListSum") : QStringLiteral("CarListSearch");
    QueryListConfig c;
    c.objectName = deliveries ? QStringLiteral("FrmCarInfoSum") : QStringLiteral("FrmCarSearch");
    c.caption = caption;
    // The name serves as control name and as column: CarType becomes a.CarType. Lists 4 and 6 are
    // the ItemIDs that vehicleStatement joins to show the names.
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
    // Lyear and LMonth are the text columns of monthStatement, whose total row carries its label
    // in Lyear.
    c.summaryColumns = columnsOf(deliveries, {{QStringLiteral("Lyear"), QStringLiteral("年"), 60},
                                              {QStringLiteral("LMonth"), QStringLiteral("月"), 40}});
    c.summaryLayoutKey = QStringLiteral("DBGrid2_") + key;
    c.summaryExportTitle = caption + QStringLiteral("表(年月汇总)");
    return c;
}

} // namespace

TFrmCarAnalysis::TFrmCarAnalysis(bool deliveries, QWidget* parent)
    : TFrmQueryList(analysisConfig(deliveries), parent), m_deliveries(deliveries)
{
}

void TFrmCarAnalysis::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // Later shows stop here, so a range the user has set survives hiding and reopening the form.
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
    // The name must match the one given to FilterControl::dates in analysisConfig, which creates
    // the control.
    return qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateFrom")))->date();
}

QDate TFrmCarAnalysis::dateTo() const
{
    return qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("DateTo")))->date();
}

SqlCondition TFrmCarAnalysis::vehicleCondition() const
{
    FilterBuilder filters;
    // Conditions are written for the alias a, which putVehicles gives to CarListInfo. Both pages
    // use this result and so cover the same vehicles.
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
    // One row is taken off for each total: 13 vehicle rows and 7 month rows read 12 and 6. qMax
    // keeps an empty grid at 0 instead of -1.
    return QStringLiteral("合计：%1条, %2条").arg(qMax(shown - 1, 0)).arg(qMax(months - 1, 0));
}
