#pragma once

#include "core/RankingReport.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"
#include "widgets/QueryFilterPanel.h"

#include <functional>

class DataGrid;
class ListToolbar;
class QComboBox;
class QLabel;
class QToolButton;
struct PeriodReportConfig;

// A status pane of a ranking: the caption and the sum of a field over the
// rows ("%0.2f"); `whole` counts (the sum as a whole number), `tenths` the
// sum of shares at one place; a rate shows field × 100 ÷ `of` + "%",
// nothing after the caption when that sum is 0.
struct RankingPane
{
    QString caption;
    QString field;
    enum class Kind { Money, Whole, Rate, Tenths } kind = Kind::Money;
    QString of{};  // a rate: the field it is a share of
    QStringList plus{};  // fields whose sums the figure adds (a total of other panes)
};

// A line-by-line view offered as the last key: its own statement and grid.
struct RankingDetail
{
    QString caption;           // the key's item ("明细表")
    QString design;            // the statement with "%s" where the filters go (FilterBuilder::placeholder)
    QList<GridColumn> columns;
    QString layoutKey;         // its column choice is kept under this key
    QString exportTitle;
};

// What a member of the ranking family differs in.
struct RankingReportConfig
{
    QString objectName;
    QString caption;           // also the front of the export title
    RankingSpec spec;
    QList<FilterControl> filters;
    int panelHeight = 170;
    // The panel's conditions; empty: each control's own fragment.
    std::function<void(const TQueryFilterPanel&, FilterBuilder&)> panelConditions;
    // Conditions the panel does not make (scopes, own documents), after its own.
    std::function<void(const TQueryFilterPanel&, FilterBuilder&)> memberConditions;
    // Conditions only the rows of one key take (a key reading its own
    // source), after the others.
    std::function<void(const TQueryFilterPanel&, int key, FilterBuilder&)> keyConditions;
    QStringList tickedAtShow{QStringLiteral("CBZhidan")};  // date ranges ticked at show
    QString keyLabel = QStringLiteral("排名内容 → ");
    QString measureLabel = QStringLiteral("  排名方式 → ");
    int defaultKey = 0;
    int defaultMeasure = 1;
    QList<GridColumn> columns;   // every field any key shows
    QStringList alwaysShown;     // fields shown whatever the key
    QList<RankingPane> panes;    // after "合计：n条"
    // Fields (columns and panes) of the cost right: withheld without it.
    QStringList costFields;
    int costMeasure = -1;        // the measure refused without the cost right …
    QString costRefusal;         // … with this message …
    int refusedMeasure = 2;      // … and this measure chosen instead
    bool hasDetail = false;
    RankingDetail detail;
    // The export title: exportFront (empty: the caption) + "按" + the key,
    // then "(" + the measure + ")表" unless `exportMeasure` is false.
    QString exportFront;
    bool exportMeasure = true;
    bool exportBy = true;        // "按" before the key
    bool blankZeros = false;     // zero cells show nothing
    // A field titled with the chosen key's caption ("汇总表" dropped).
    QString keyTitledField;
    // "清除条件" (shown when set): clears the panel; the key and measure
    // boxes are then left without an entry, the columns as they were.
    std::function<void(TQueryFilterPanel&)> clearConditions;

    // The filter panel of a period report (its controls, height, panel and
    // member conditions and ticked dates): a ranking over the same documents.
    void usePanelOf(const PeriodReportConfig& period);
};

// The columns of a document ranking: 名次, the keys' names, the goods and
// the sums (`partner` and `person` title the partner and the first person
// column; 介绍人 only `withIntroducer`).
QList<GridColumn> RankingColumns(const QString& partner, const QString& person, bool withIntroducer);

// The ranking report: a filter panel, a tool bar with the key and the
// measure, one grid of ranked group rows (名次 numbered by the statement in
// the measure's order), the status panes of sums.  Changing the key clears
// the result and shows the key's columns; changing the measure clears it.
// A member with a detail view offers it as the last key in a grid of its
// own.  Without the cost right the cost fields are never shown.
class TFrmRankingReport : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmRankingReport(RankingReportConfig config, QWidget* parent = nullptr);

    const RankingReportConfig& config() const { return m_config; }
    // The statement "查询" opens with the panel, key and measure as they stand.
    SqlCondition statement() const;
    // The export title of the key and measure chosen now.
    QString exportTitle() const;
    bool detailShown() const;
    // The grid in view (the summary or the detail).
    DataGrid* shownGrid() const;
    // A pane's text by its caption; empty when it has none.
    QString paneText(const QString& caption) const;

    TQueryFilterPanel* Panel;
    ListToolbar* Toolbar;
    QToolButton* BtnQuery;
    QToolButton* BtnClose;
    QToolButton* BtnFull;
    QToolButton* BtnClear = nullptr;  // with `clearConditions`
    QComboBox* CBBoxType;
    QComboBox* RzCBPX;
    DataGrid* DBGrid1;
    DataGrid* DBGrid2;  // the detail view, when the member has one
    QLabel* StatusTotal;

public slots:
    void QueryClick();
    void ClearClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void keyChanged();
    void measureChanged();
    void clearResult();
    void showPanes();

    RankingReportConfig m_config;
    QList<QLabel*> m_panes;
    bool m_prepared = false;
};
