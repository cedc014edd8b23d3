/*
 * Turns a PeriodReportConfig into a cross-tab report with group rows down and one column per
 * period bucket across. A query goes from the panel's filters and the indexes of the two combos
 * through statement() into the grid, and the row count then decides whether export is enabled. The
 * combos are the shared state: column titles, widths, export title and statement are read from
 * them at each use. A change of either clears the rows, so that no figures stand under titles they
 * were not computed for.
 */
#include "widgets/PeriodReport.h"

#include "core/Common.h"
#include "core/QueryServices.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryListForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Blanks around the value do not matter, so " 1 " is narrow too; other expressions need the flag.
bool narrowColumns(const PeriodMeasure& m)
{
    return m.narrow || m.value.trimmed() == QStringLiteral("1");
}
} // namespace

// A set panelConditions replaces the controls' own fragments instead of adding to them, so it has
// to cover each control that should filter. The member's conditions are appended in both cases.
FilterBuilder ReportPanelFilters(const TQueryFilterPanel& panel, const ReportConditions& panelConditions,
                                 const ReportConditions& memberConditions)
{
    FilterBuilder filters;
    if (panelConditions)
        panelConditions(panel, filters);
    else
        panel.appendConditions(filters);
    if (memberConditions)
        memberConditions(panel, filters);
    return filters;
}

// Sets names and, for months, widths. The caller still fills in spec and the filters, with the
// same bucket in spec, because the columns follow spec.bucket and not this argument.
PeriodReportConfig NamedPeriodConfig(PeriodBucket bucket, const QString& objectStem, const QString& noun)
{
    PeriodReportConfig c;
    switch (bucket) {
    case PeriodBucket::Day:
        c.objectName = QStringLiteral("Frm") + objectStem + QStringLiteral("Fenxi");
        c.caption = noun + QStringLiteral("日报");
        break;
    case PeriodBucket::Week:
        c.objectName = QStringLiteral("Frm") + objectStem + QStringLiteral("Weeks");
        c.caption = noun + QStringLiteral("周报");
        break;
    case PeriodBucket::Month:
        c.objectName = QStringLiteral("Frm") + objectStem + QStringLiteral("Months");
        c.caption = noun + QStringLiteral("月报");
        c.bucketWidth = c.countBucketWidth = 60;
        break;
    }
    return c;
}

// The order matters: the combos are filled before gridColumns() and exportTitle() read them, and
// their signals are connected last, since choiceChanged() ends in StatusTotal, which is created
// after the filling.
TFrmPeriodReport::TFrmPeriodReport(PeriodReportConfig config, QWidget* parent)
    : ModuleForm(parent), m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    setCaption(m_config.caption);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setTitleSort(m_config.titleSort);
    DBGrid1->setFieldDecimals(0);  // money measures at two places
    DBGrid1->gridModel()->setBlankZeros(true);

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnClose = Toolbar->addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    m_buttons = {BtnQuery, BtnClose, Toolbar->BtnSearch, Toolbar->BtnExport, BtnFull, Toolbar->BtnExit};
    if (m_config.clearConditions) {
        BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
        // Index 2 is the place right after BtnClose; BtnExit stays last, which addToolButton()
        // relies on.
        m_buttons.insert(2, BtnClear);
    }
    Toolbar->setButtons(m_buttons);

    CBBoxType = new QComboBox(this);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    for (const PeriodGrouping& g : std::as_const(m_config.spec.groupings))
        CBBoxType->addItem(g.caption);
    RzCBPX = new QComboBox(this);
    RzCBPX->setObjectName(QStringLiteral("RzCBPX"));
    for (const PeriodMeasure& m : std::as_const(m_config.spec.measures))
        RzCBPX->addItem(m.caption);
    // The default of 1 is bounded to 0 when there is a single measure.
    RzCBPX->setCurrentIndex(qBound(0, m_config.defaultMeasure, RzCBPX->count() - 1));

    QWidget* bar = ReportChoiceBar(this, Toolbar, m_config.groupingLabel, CBBoxType, QStringLiteral("  分析内容 → "), RzCBPX);

    Panel = new TQueryFilterPanel(m_config.filters, this);
    Panel->setTopBar(bar);
    Panel->setExpandedHeight(m_config.panelHeight);
    Panel->setFoldButton(BtnFull);

    StatusTotal = new QLabel(QStringLiteral("合计："), this);
    StatusTotal->setObjectName(QStringLiteral("StatusTotal"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusTotal);

    DBGrid1->setColumns(gridColumns());
    DBGrid1->setExportTitle(exportTitle());
    Toolbar->setExportEnabled(false);

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmPeriodReport::QueryClick);
    connect(BtnClose, &QToolButton::clicked, this, &ModuleForm::requestClose);
    if (BtnClear)
        connect(BtnClear, &QToolButton::clicked, this, &TFrmPeriodReport::ClearClick);
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmPeriodReport::choiceChanged);
    connect(RzCBPX, &QComboBox::currentIndexChanged, this, &TFrmPeriodReport::choiceChanged);
    ApplyFormSkin(this);
}

QToolButton* TFrmPeriodReport::addToolButton(const QString& objectName, const QString& caption)
{
    QToolButton* button = Toolbar->addButton(objectName, caption);
    // The last entry is BtnExit, so a new button lands before it and after those added earlier.
    m_buttons.insert(m_buttons.size() - 1, button);
    Toolbar->setButtons(m_buttons);
    return button;
}

// The panel is prepared once; a later show keeps the conditions the user has set.
void TFrmPeriodReport::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_prepared)
        return;
    m_prepared = true;
    Panel->prepareAtFirstShow(objectName(), m_config.caption, m_config.tickedAtShow);
}

// The measure combo must be filled before the call, as its visibility is decided here once, from
// its count. The layout moves the passed widgets under the new bar, which then owns them.
QWidget* ReportChoiceBar(QWidget* parent, QWidget* toolbar, const QString& keyLabel, QComboBox* key,
                         const QString& measureLabel, QComboBox* measure)
{
    auto* bar = new QWidget(parent);
    MarkToolbarBand(bar);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 4, 0);
    barLayout->addWidget(toolbar);
    barLayout->addWidget(new QLabel(keyLabel, bar));
    barLayout->addWidget(key);
    auto* measureCaption = new QLabel(measureLabel, bar);
    barLayout->addWidget(measureCaption);
    barLayout->addWidget(measure);
    barLayout->addStretch(1);
    measureCaption->setVisible(measure->count() > 1);
    measure->setVisible(measure->count() > 1);
    return bar;
}

void TFrmPeriodReport::resetFilters()
{
    Panel->resetDefaults(m_config.tickedAtShow);
}

// Without a chosen measure (index -1) the first one supplies title and width. The bucket fields
// are called day1, day2 and so on for weeks and months as well; the bucket shows in their count
// and titles.
QList<GridColumn> TFrmPeriodReport::gridColumns() const
{
    const PeriodMeasure& measure = m_config.spec.measures.at(qMax(0, RzCBPX->currentIndex()));
    const int width = narrowColumns(measure) ? m_config.countBucketWidth : m_config.bucketWidth;
    QList<GridColumn> columns{{QStringLiteral("hj"), CBBoxType->currentText(), 100},
                              {QStringLiteral("SumDay"), QStringLiteral("总") + measure.caption, 80}};
    for (int n = 1; n <= PeriodBucketCount(m_config.spec.bucket); ++n)
        columns << GridColumn{QStringLiteral("day%1").arg(n), PeriodBucketTitle(m_config.spec.bucket, n), width};
    return columns;
}

// A configured title ignores the combos. Otherwise caption 日报, type 商品 and measure 数量 give
// 日报按商品(数量)表.
QString TFrmPeriodReport::exportTitle() const
{
    if (!m_config.exportTitle.isEmpty())
        return m_config.exportTitle;
    return m_config.caption + QStringLiteral("按") + CBBoxType->currentText() + QLatin1Char('(')
           + RzCBPX->currentText() + QStringLiteral(")表");
}

void TFrmPeriodReport::choiceChanged()
{
    DBGrid1->applyColumns(gridColumns());
    DBGrid1->setExportTitle(exportTitle());
    clearResult();
}

void TFrmPeriodReport::clearResult()
{
    DBGrid1->gridModel()->clearRows();
    Toolbar->setExportEnabled(false);
    StatusTotal->setText(QStringLiteral("合计："));
}

// The indexes are passed on unbounded: -1 from an emptied combo reaches the statement builder,
// unlike in gridColumns().
SqlCondition TFrmPeriodReport::statement() const
{
    return PeriodReportStatement(m_config.spec, CBBoxType->currentIndex(), RzCBPX->currentIndex(),
                                 ReportPanelFilters(*Panel, m_config.panelConditions, m_config.memberConditions));
}

// Needs clearConditions to be set, as calling an empty std::function throws; the button exists
// only in that case.
void TFrmPeriodReport::ClearClick()
{
    m_config.clearConditions(*Panel);
    // no choice left: the statement reads its unchosen type and measure;
    // the grid and its titles stay until the next 查询
    const QSignalBlocker type(CBBoxType), measure(RzCBPX);
    CBBoxType->setCurrentIndex(-1);
    RzCBPX->setCurrentIndex(-1);
}

// The typed boxes are resolved first because statement() reads the panel afterwards.
void TFrmPeriodReport::QueryClick()
{
    // a refused box stands emptied: the rows of what it chose before go
    if (!Panel->resolveTypedBoxes()) {
        clearResult();
        return;
    }
    // a failed statement shows the server's message and leaves the grid empty
    const SqlCondition s = statement();
    const bool opened = DBGrid1->open(s.sql, s.values, ReportQueryTimeout);
    // Index -1 maps to spec.unchosenMeasure, so the number format fits the measure the statement
    // fell back to. A measure not marked as money drops the float format.
    const int measure = RzCBPX->currentIndex() < 0 ? m_config.spec.unchosenMeasure : RzCBPX->currentIndex();
    if (opened && !m_config.spec.measures.at(measure).money)
        DBGrid1->gridModel()->setFloatFormat({});
    const int rows = DBGrid1->recordCount();
    Toolbar->setExportEnabled(rows > 0);
    StatusTotal->setText(QStringLiteral("合计：") + QString::number(rows) + m_config.countSuffix);
}
