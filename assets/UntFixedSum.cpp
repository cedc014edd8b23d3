/*
 * Sets up a query window that analyses assets over a date range, with one page per asset and one
 * per year and month. sumConfig() describes the filters, columns and titles once and hands them to
 * the base list when the window is constructed. Both SQL statements are built from the panel's
 * current state: the asset filters go in as one condition, the two dates as separate arguments.
 * AssetAnalysis writes the SQL and also names the figure columns the two grids have in common.
 */
#include "assets/UntFixedSum.h"

#include "assets/AssetAnalysis.h"
#include "assets/UntFixedListSearch.h"
#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QDateTimeEdit>

namespace {
// Appends the figures behind the leading columns a page passes in. Both pages take them from
// AssetAnalysis::figures(), so a figure added there shows up in both grids, in the same order.
QList<GridColumn> withFigures(QList<GridColumn> first)
{
    for (const AssetAnalysis::Figure& f : AssetAnalysis::figures())
        first << GridColumn{f.field, f.title, 70};
    return first;
}

// The text and dictionary filters name their columns with the alias a, so both AssetAnalysis
// statements must know the asset table by that alias.
QueryListConfig sumConfig()
{
    QueryListConfig c;
    c.objectName = QStringLiteral("FrmFixedSum");
    c.caption = QStringLiteral("资产分析");
    // in the order the conditions are appended; the dates bound the records, not the assets
    c.filters = {
        FilterControl::dates({QStringLiteral("InOutDate1"), QStringLiteral("InOutDate2")}, QStringLiteral("日期范围"), {}),
        FilterControl::text(QStringLiteral("SelfCode"), QStringLiteral("资产编号"), QStringLiteral("a.FixCode")),
        FilterControl::text(QStringLiteral("GoodsName"), QStringLiteral("资产名称"), QStringLiteral("a.FixName")),
        FilterControl::text(QStringLiteral("Model"), QStringLiteral("资产型号"), QStringLiteral("a.FixModel")),
        FilterControl::master(QStringLiteral("DepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                              sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        AssetStateFilter(),
        FilterControl::dictionaryText(QStringLiteral("ShiyongType"), QStringLiteral("使用情况"),
                                      QStringLiteral("a.ShiyongType"), 28),
        DepreciationMethodFilter(),
        FilterControl::dictionaryText(QStringLiteral("FixCome"), QStringLiteral("资产来源"), QStringLiteral("a.FixCome"),
                                      27),
        FilterControl::dictionaryText(QStringLiteral("AddType"), QStringLiteral("增加方式"), QStringLiteral("a.AddType"),
                                      26),
        FilterControl::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note"))};
    c.panelHeight = 100;
    c.columns = withFigures({{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                             {QStringLiteral("FixClassName"), QStringLiteral("资产类型"), 80},
                             {QStringLiteral("FixFlagName"), QStringLiteral("资产状态"), 60},
                             {QStringLiteral("FixCode"), QStringLiteral("资产编号"), 80},
                             {QStringLiteral("FixName"), QStringLiteral("资产名称"), 100},
                             {QStringLiteral("FixModel"), QStringLiteral("资产型号"), 80}});
    c.layoutKey = QStringLiteral("DBGrid1_FixedListSum");
    c.exportTitle = QStringLiteral("资产分析表");
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    c.showDatabaseMessage = true;
    c.firstPageTitle = QStringLiteral("资产汇总");
    c.summaryPageTitle = QStringLiteral("年月汇总");
    c.summaryColumns = withFigures({{QStringLiteral("Lyear"), QStringLiteral("年"), 60},
                                    {QStringLiteral("LMonth"), QStringLiteral("月"), 40}});
    c.summaryLayoutKey = QStringLiteral("DBGrid2_FixedListSum");
    c.summaryExportTitle = QStringLiteral("资产分析表(年月汇总)");
    return c;
}
} // namespace

TFrmFixedSum::TFrmFixedSum(QWidget* parent) : TFrmQueryList(sumConfig(), parent) {}

// The defaults are set on the first showing only; m_datesSet keeps a start date the user has
// picked when the window is hidden and shown again. Only the start is moved: first shown on 31
// March, it becomes 1 March.
void TFrmFixedSum::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_datesSet)
        return;
    m_datesSet = true;
    // the last 30 days
    if (auto* from = qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate1"))))
        from->setDate(QDate::currentDate().addDays(-30));
    // Without a data module the export stays off.
    Toolbar->BtnExport->setEnabled(DM_data && DM_data->RightExport);
}

QDate TFrmFixedSum::dateFrom() const
{
    // Looked up by the name given in sumConfig(); a rename there has to be made here and in
    // showEvent() too.
    return qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate1")))->date();
}

QDate TFrmFixedSum::dateTo() const
{
    return qobject_cast<QDateTimeEdit*>(Panel->control(QStringLiteral("InOutDate2")))->date();
}

// Built anew on each call, so it follows the panel as it stands. Both statements use it, which
// keeps the two pages on the same choice of assets.
SqlCondition TFrmFixedSum::assetCondition() const
{
    FilterBuilder filters;
    filters.departScope(QStringLiteral("a"));
    Panel->appendConditions(filters);
    return filters.conditions();
}

SqlCondition TFrmFixedSum::statement() const
{
    return AssetAnalysis::assetStatement(assetCondition(), dateFrom(), dateTo());
}

SqlCondition TFrmFixedSum::summaryStatement() const
{
    return AssetAnalysis::monthStatement(assetCondition(), dateFrom(), dateTo());
}

// One row is taken off each count for the total row, and qMax keeps an empty grid at 0 instead of
// -1. With 13 rows shown and 4 in the month grid the text reads 合计：12条, 3条.
QString TFrmFixedSum::totalText(int shown) const
{
    // the total rows are no assets and no months
    const int months = DBGrid2 ? DBGrid2->recordCount() : 0;
    return QStringLiteral("合计：%1条, %2条").arg(qMax(shown - 1, 0)).arg(qMax(months - 1, 0));
}
