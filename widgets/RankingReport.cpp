/*
 * Builds a ranking form from a config: one choice list picks the key, another the measure, and an
 * optional detail view is the last entry of the key list, with a grid of its own. keyChanged
 * decides which grid and which columns are seen, and statement turns panel and choices into the
 * query that QueryClick opens in the grid shown. A change of either choice clears the result, so
 * that rows do not stand under a choice they were not read for. The foot's labels run parallel to
 * the configured panes and are matched by index.
 */
#include "widgets/RankingReport.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/PeriodReport.h"
#include "widgets/QueryListForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both grids come from here, so that they select whole rows, format numbers and blank zeros alike.
// Withheld fields, layout key and export title are left to the caller.
DataGrid* makeGrid(QWidget* parent, const QString& name, const QList<GridColumn>& columns, bool blankZeros)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setFieldDecimals(0);
    grid->gridModel()->setBlankZeros(blankZeros);
    grid->setColumns(columns);
    return grid;
}
} // namespace

// Gives the full set of columns. A TFrmRankingReport built with them shows only those that
// alwaysShown or the chosen key names, so the statement's fields must match the names here.
QList<GridColumn> RankingColumns(const QString& partner, const QString& person, bool withIntroducer)
{
    QList<GridColumn> columns{{QStringLiteral("mc"), QStringLiteral("名次"), 40},
                              {QStringLiteral("DayData"), QStringLiteral("日期"), 100},
                              {QStringLiteral("ClientName"), partner, 100},
                              {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                              {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                              {QStringLiteral("SellManName"), person, 70},
                              {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 70},
                              {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 70},
                              {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 70}};
    if (withIntroducer)
        columns << GridColumn{QStringLiteral("Introducer"), QStringLiteral("介绍人"), 70};
    columns += {{QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                {QStringLiteral("LSelfCode"), QStringLiteral("商品编号"), 90},
                {QStringLiteral("LChucangCode"), QStringLiteral("出厂编码"), 90},
                {QStringLiteral("LGoodsName"), QStringLiteral("商品名称"), 120},
                {QStringLiteral("LModel"), QStringLiteral("型号"), 80},
                {QStringLiteral("LStyle"), QStringLiteral("规格"), 80},
                {QStringLiteral("LUnit"), QStringLiteral("单位"), 40},
                {QStringLiteral("SumDan"), QStringLiteral("笔数"), 60},
                {QStringLiteral("SumAmount"), QStringLiteral("总数量"), 70},
                {QStringLiteral("AvePrice"), QStringLiteral("均价"), 70},
                {QStringLiteral("SumMoneyes"), QStringLiteral("总金额"), 90}};
    return columns;
}

// Overwrites five members with the other report's panel settings, so a report that differs in one
// of them must set it after this call. Captions, columns, keys and measures are not touched.
void RankingReportConfig::usePanelOf(const PeriodReportConfig& period)
{
    filters = period.filters;
    panelHeight = period.panelHeight;
    panelConditions = period.panelConditions;
    memberConditions = period.memberConditions;
    tickedAtShow = period.tickedAtShow;
}

TFrmRankingReport::TFrmRankingReport(RankingReportConfig config, QWidget* parent)
    : ModuleForm(parent), m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    setCaption(m_config.caption);
    // Without a data module the cost right counts as missing. The withheld list is then the
    // configured cost fields, and it governs both grids and the foot's panes.
    const bool mayCost = DM_data && DM_data->RightCostPrice;
    const QStringList withheld = mayCost ? QStringList() : m_config.costFields;

    DBGrid1 = makeGrid(this, QStringLiteral("DBGrid1"), m_config.columns, m_config.blankZeros);
    DBGrid1->setWithheldFields(withheld);
    DBGrid2 = nullptr;
    if (m_config.hasDetail) {
        DBGrid2 = makeGrid(this, QStringLiteral("DBGrid2"), m_config.detail.columns, m_config.blankZeros);
        DBGrid2->setLayoutKey(m_config.detail.layoutKey);
        DBGrid2->setExportTitle(m_config.detail.exportTitle);
        DBGrid2->setWithheldFields(withheld);
    }

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnClose = Toolbar->addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    QList<QToolButton*> buttons{BtnQuery, BtnClose};
    if (m_config.clearConditions) {
        BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
        buttons << BtnClear;
    }
    // The buttons are gathered in a list first because two of them depend on the config: 清除条件
    // needs a clearConditions function, and the column choice a detail view with a layout key.
    buttons << Toolbar->BtnSearch;
    // the column choice is the detail view's
    if (DBGrid2 && !m_config.detail.layoutKey.isEmpty())
        buttons << Toolbar->BtnColumns;
    buttons << Toolbar->BtnExport << BtnFull << Toolbar->BtnExit;
    Toolbar->setButtons(buttons);

    CBBoxType = new QComboBox(this);
    CBBoxType->setObjectName(QStringLiteral("CBBoxType"));
    for (const RankingKey& k : std::as_const(m_config.spec.keys))
        CBBoxType->addItem(k.caption);
    // The detail entry must stay last: detailShown recognises it by an index beyond the keys.
    if (DBGrid2)
        CBBoxType->addItem(m_config.detail.caption);
    // A default outside the list is brought to its nearest end: 9 with 4 entries gives 3. Both
    // lists need at least one entry, since with none the upper bound would be -1, below the lower.
    CBBoxType->setCurrentIndex(qBound(0, m_config.defaultKey, CBBoxType->count() - 1));
    RzCBPX = new QComboBox(this);
    RzCBPX->setObjectName(QStringLiteral("RzCBPX"));
    for (const RankingMeasure& m : std::as_const(m_config.spec.measures))
        RzCBPX->addItem(m.caption);
    RzCBPX->setCurrentIndex(qBound(0, m_config.defaultMeasure, RzCBPX->count() - 1));

    QWidget* bar = ReportChoiceBar(this, Toolbar, m_config.keyLabel, CBBoxType, m_config.measureLabel, RzCBPX);

    Panel = new TQueryFilterPanel(m_config.filters, this);
    Panel->setTopBar(bar);
    Panel->setExpandedHeight(m_config.panelHeight);
    Panel->setFoldButton(BtnFull);

    StatusTotal = new QLabel(this);
    StatusTotal->setObjectName(QStringLiteral("StatusTotal"));
    auto* status = new QHBoxLayout;
    status->setContentsMargins(4, 0, 4, 0);
    status->setSpacing(16);
    status->addWidget(StatusTotal);
    for (const RankingPane& pane : std::as_const(m_config.panes)) {
        auto* label = new QLabel(this);
        // The added fields are part of the name, so two panes over the same field can be told
        // apart: field A with B and C added gives StatusABC.
        label->setObjectName(QStringLiteral("Status") + pane.field + pane.plus.join(QString()));
        // A pane over a withheld field is hidden, not left out: m_panes must keep one label for
        // each configured pane, as both are read with the same index.
        label->setVisible(!withheld.contains(pane.field, Qt::CaseInsensitive));
        status->addWidget(label);
        m_panes << label;
    }
    status->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel);
    layout->addWidget(DBGrid1, 1);
    if (DBGrid2)
        layout->addWidget(DBGrid2, 1);
    layout->addLayout(status);

    // The choices were set before any signal was connected, so this first call is made by hand. It
    // needs grids, tool bar, choice lists and status labels, and therefore stands after all of
    // them.
    keyChanged();

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmRankingReport::QueryClick);
    connect(BtnClose, &QToolButton::clicked, this, &ModuleForm::requestClose);
    if (BtnClear)
        connect(BtnClear, &QToolButton::clicked, this, &TFrmRankingReport::ClearClick);
    connect(CBBoxType, &QComboBox::currentIndexChanged, this, &TFrmRankingReport::keyChanged);
    connect(RzCBPX, &QComboBox::currentIndexChanged, this, &TFrmRankingReport::measureChanged);
    ApplyFormSkin(this);
}

void TFrmRankingReport::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // Later shows leave the panel as the operator set it.
    if (m_prepared)
        return;
    m_prepared = true;
    Panel->prepareAtFirstShow(objectName(), m_config.caption, m_config.tickedAtShow);
}

bool TFrmRankingReport::detailShown() const
{
    // With 3 keys the indexes 0 to 2 are rankings and 3 is the detail view. The -1 that ClearClick
    // leaves counts as a ranking.
    return DBGrid2 && CBBoxType->currentIndex() >= m_config.spec.keys.size();
}

DataGrid* TFrmRankingReport::shownGrid() const
{
    return detailShown() ? DBGrid2 : DBGrid1;
}

QString TFrmRankingReport::exportTitle() const
{
    if (detailShown())
        return m_config.detail.exportTitle;
    // With front "销售排行", key "客户", measure "总金额" and both options on, this gives "销售排行按客户(总金额)表".
    // The part in brackets is left out when there is only one measure to choose.
    QString title = (m_config.exportFront.isEmpty() ? m_config.caption : m_config.exportFront)
                    + (m_config.exportBy ? QStringLiteral("按") : QString()) + CBBoxType->currentText();
    if (m_config.exportMeasure && RzCBPX->count() > 1)
        title += QLatin1Char('(') + RzCBPX->currentText() + QStringLiteral(")表");
    return title;
}

void TFrmRankingReport::clearResult()
{
    DBGrid1->gridModel()->clearRows();
    if (DBGrid2)
        DBGrid2->gridModel()->clearRows();
    // Only the ranking grid's title depends on the choices; the detail grid got its fixed one in
    // the constructor.
    DBGrid1->setExportTitle(exportTitle());
    // Export stays off until QueryClick finds rows.
    Toolbar->setExportEnabled(false);
    StatusTotal->setText(QStringLiteral("合计："));
    for (int i = 0; i < m_panes.size(); ++i)
        m_panes[i]->setText(m_config.panes[i].caption);
}

// Needs a valid index, because the key is fetched with at(). The rows go at the end, since they
// were read for the earlier key.
void TFrmRankingReport::keyChanged()
{
    const bool detail = detailShown();
    if (DBGrid2) {
        DBGrid2->setVisible(detail);
        Toolbar->BtnColumns->setEnabled(detail);
    }
    DBGrid1->setVisible(!detail);
    Toolbar->setGrid(shownGrid());
    if (!detail) {
        const QStringList shown = m_config.alwaysShown + m_config.spec.keys.at(CBBoxType->currentIndex()).shownFields();
        // Starts from the grid's present columns and changes only visibility and one title, so
        // whatever else those columns hold is passed back as it was.
        QList<GridColumn> columns = DBGrid1->columns();
        for (GridColumn& c : columns) {
            c.visible = shown.contains(c.field, Qt::CaseInsensitive);
            // The column of the key takes the choice's text without its ending: "客户汇总表" becomes
            // the title "客户".
            if (c.field == m_config.keyTitledField)
                c.title = CBBoxType->currentText().remove(QStringLiteral("汇总表"));
        }
        DBGrid1->applyColumns(columns);
    }
    clearResult();
}

void TFrmRankingReport::measureChanged()
{
    const bool mayCost = DM_data && DM_data->RightCostPrice;
    // The cost measure stays in the list for everyone and is refused when chosen. The signal is
    // blocked while the choice is put back, so this method does not run a second time inside
    // itself; the clearing below then happens once, for the measure put back.
    if (!mayCost && RzCBPX->currentIndex() == m_config.costMeasure) {
        ShowInfo(m_config.costRefusal);
        const QSignalBlocker block(RzCBPX);
        RzCBPX->setCurrentIndex(m_config.refusedMeasure);
    }
    clearResult();
}

SqlCondition TFrmRankingReport::statement() const
{
    // The panel's conditions apply to both views. The detail design takes them through its
    // placeholder and uses neither key nor measure, so it returns before the key's own conditions
    // are added.
    FilterBuilder filters = ReportPanelFilters(*Panel, m_config.panelConditions, m_config.memberConditions);
    if (detailShown())
        return filters.placeholder(m_config.detail.design, {});
    if (m_config.keyConditions)
        m_config.keyConditions(*Panel, CBBoxType->currentIndex(), filters);
    // After ClearClick both indexes can be -1, and so can the one given to keyConditions; whatever
    // receives them has to accept that.
    return RankingStatement(m_config.spec, CBBoxType->currentIndex(), RzCBPX->currentIndex(), filters);
}

void TFrmRankingReport::ClearClick()
{
    // Called without a test, so it must be set; the button that leads here exists only when it is.
    m_config.clearConditions(*Panel);
    // no choice left: the statement reads its unchosen key and measure;
    // the grid and its columns stay until the next 查询
    const QSignalBlocker key(CBBoxType), measure(RzCBPX);
    // The blocked signals also keep keyChanged from running with -1, which is no valid position in
    // the list of keys.
    CBBoxType->setCurrentIndex(-1);
    RzCBPX->setCurrentIndex(-1);
}

void TFrmRankingReport::QueryClick()
{
    // a refused box stands emptied: the rows of what it chose before go
    if (!Panel->resolveTypedBoxes()) {
        clearResult();
        return;
    }
    // a failed statement shows the server's message and leaves the grid empty
    DataGrid* grid = shownGrid();
    const SqlCondition s = statement();
    const bool opened = grid->open(s.sql, s.values, ReportQueryTimeout);
    const int rows = grid->recordCount();
    // Made anew because ClearClick empties the choices without renewing the title, and the title
    // has to fit what was just read.
    grid->setExportTitle(exportTitle());
    // The row count decides here, not the result of open, so a query that succeeds without rows
    // also leaves export off.
    Toolbar->setExportEnabled(rows > 0);
    if (rows > 0)
        grid->setCurrentRow(0);
    StatusTotal->setText(QStringLiteral("合计：") + QString::number(rows) + QStringLiteral("条"));
    if (opened)
        showPanes();
}

void TFrmRankingReport::showPanes()
{
    // The totals come from the grid in view, so the fields a pane names have to be in the rows of
    // either view for it to show a figure there.
    const GridModel* model = shownGrid()->gridModel();
    for (int i = 0; i < m_panes.size(); ++i) {
        const RankingPane& pane = m_config.panes[i];
        // Fields in plus are added to the pane's own: totals of 12.5 and 7.5 give 20, shown as
        // "20.00" for Money, "20" for Whole and "20.0" for Tenths.
        Decimal4 sum = model->total(pane.field);
        for (const QString& field : pane.plus)
            sum = sum + model->total(field);
        QString figure;
        switch (pane.kind) {
        case RankingPane::Kind::Money:
            figure = sum.toString(2);
            break;
        case RankingPane::Kind::Whole:
            figure = sum.toString(0);
            break;
        case RankingPane::Kind::Tenths:
            figure = sum.toString(1);
            break;
        case RankingPane::Kind::Rate:
            // The sum is set against the total of another field. When no rate can be given the
            // text is empty, and the sign is left off so that it does not stand alone.
            figure = FormatPercent(sum, model->total(pane.of), 2);
            if (!figure.isEmpty())
                figure += QLatin1Char('%');
            break;
        }
        m_panes[i]->setText(pane.caption + figure);
    }
}

// Finds a pane by its caption and returns the label's whole text, caption included. The row count
// is tested first under its fixed caption, the first of several equal captions wins, and an
// unknown one gives an empty string.
QString TFrmRankingReport::paneText(const QString& caption) const
{
    if (caption == QStringLiteral("合计："))
        return StatusTotal->text();
    for (int i = 0; i < m_panes.size(); ++i) {
        if (m_config.panes[i].caption == caption)
            return m_panes[i]->text();
    }
    return {};
}
