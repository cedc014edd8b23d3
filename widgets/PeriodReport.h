#pragma once

#include "core/PeriodReport.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryFilterPanel.h"

#include <functional>

class DataGrid;
class ListToolbar;
class QComboBox;
class QLabel;
class QToolButton;

// Conditions a report adds from its panel.
using ReportConditions = std::function<void(const TQueryFilterPanel&, FilterBuilder&)>;

// The conditions of a report's panel: `panelConditions` (empty: each
// control's own fragment), then the member's.
FilterBuilder ReportPanelFilters(const TQueryFilterPanel& panel, const ReportConditions& panelConditions,
                                 const ReportConditions& memberConditions);

// What a member of the period cross-tab family differs in.
struct PeriodReportConfig
{
    QString objectName;
    QString caption;           // also the front of the export title
    PeriodReportSpec spec;     // source, buckets, report types, measures
    QList<FilterControl> filters;
    int panelHeight = 170;
    // The panel's conditions; empty: each control's own fragment (a panel
    // whose controls carry no columns builds its conditions here).
    ReportConditions panelConditions;
    // Conditions the panel does not make (scopes, own documents), after its own.
    ReportConditions memberConditions;
    QStringList tickedAtShow{QStringLiteral("CBZhidan")};  // date ranges ticked at show
    QString groupingLabel = QStringLiteral("报表类型 → ");
    int defaultMeasure = 1;
    int bucketWidth = 58;       // bucket columns
    int countBucketWidth = 37;  // bucket columns while the measure counts rows ("1")
    QString exportTitle;        // empty: caption + "按" + type + "(" + measure + ")表"
    bool titleSort = false;     // a title click sorts the rows
    QString countSuffix = QStringLiteral("条");  // after the rows' count in "合计："
    // "清除条件" (shown when set): clears the panel; the type and measure
    // boxes are then left without an entry, the column titles as they were.
    std::function<void(TQueryFilterPanel&)> clearConditions;
};

// A daily, weekly or monthly report's names: object "Frm" + `objectStem` +
// "Fenxi", "Weeks" or "Months", caption `noun` + "日报", "周报" or "月报";
// the month's columns are wider.
PeriodReportConfig NamedPeriodConfig(PeriodBucket bucket, const QString& objectStem, const QString& noun);

// The period cross-tab report: a filter panel, a tool bar with the report
// type and the measure, one grid of group rows and the total row "合计" last
// (label `hj`, `SumDay`, one column per day, week or month).  Changing the
// type or the measure clears the result and retitles the first two columns;
// zero cells show nothing; "全屏" folds the panel.  A member is a config.
class TFrmPeriodReport : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmPeriodReport(PeriodReportConfig config, QWidget* parent = nullptr);

    const PeriodReportConfig& config() const { return m_config; }
    // The statement "查询" opens with the panel, type and measure as they stand.
    SqlCondition statement() const;
    // The export title of the type and measure chosen now.
    QString exportTitle() const;

    TQueryFilterPanel* Panel;
    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnClose;
    QToolButton* BtnFull;
    QToolButton* BtnClear = nullptr;  // with `clearConditions`
    QComboBox* CBBoxType;
    QComboBox* RzCBPX;
    DataGrid* DBGrid1;
    QLabel* StatusTotal;

public slots:
    void QueryClick();
    void ClearClick();

protected:
    // The panel's defaults and the ticked date ranges.
    void resetFilters();
    // A member's own tool button, placed before "退出".
    QToolButton* addToolButton(const QString& objectName, const QString& caption);
    void showEvent(QShowEvent* event) override;

private:
    void choiceChanged();
    // No rows, no count and nothing to export until the next 查询.
    void clearResult();
    QList<GridColumn> gridColumns() const;

    PeriodReportConfig m_config;
    QList<QToolButton*> m_buttons;
    bool m_prepared = false;
};

// The bar over a report's panel: its tool bar, then "label → " with the
// report's key combo and "label → " with its measure combo (hidden with a
// single measure: no choice).
QWidget* ReportChoiceBar(QWidget* parent, QWidget* toolbar, const QString& keyLabel, QComboBox* key,
                         const QString& measureLabel, QComboBox* measure);
