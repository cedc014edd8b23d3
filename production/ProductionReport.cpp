/*
 * Provides the common window of the production queries: a filter panel, the result list and
 * optional lower pages that follow the current row. ProductionFilterControls creates the controls
 * under fixed names and MadeOrderFilterOf reads them back by those names, so a name has to be
 * changed in both. The values then become SQL conditions in AppendMadeOrderConditions. For the
 * lower pages, updateRowButtons() starts a timer and pagesDue() loads them for the row current by
 * then; m_pagesFor holds the key last loaded, so the same row is not loaded twice.
 */
#include "production/ProductionReport.h"

#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"
#include "widgets/TreeDropDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Keeps the order of the columns, because MadeOrderFilterOf passes on the chosen position and not
// the column name.
QList<FilterOption> optionsOf(const QList<MadeOrderColumn>& columns)
{
    QList<FilterOption> options;
    for (const MadeOrderColumn& c : columns)
        options.append({c.caption, c.column});
    return options;
}

} // namespace

QList<FilterControl> ProductionFilterControls(int firstDateKind, int secondDateKind)
{
    using F = FilterControl;
    // Both date ranges offer the same kinds of date and differ only in the one preselected.
    const QList<FilterOption> dateKinds = optionsOf(MadeOrderDateKinds());
    // The four names of a date range are its tick box, the choice of date, the first day and the
    // last day, as MadeOrderFilterOf reads them.
    return {F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                          QStringLiteral("InOutDate2")},
                         QString(), dateKinds, firstDateKind),
            F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                          QStringLiteral("InOutDate4")},
                         QString(), dateKinds, secondDateKind),
            F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), {}, sckStores, {},
                      [](QComboBox* c) { SelectStore(c); }),
            F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), {}),
            F::master(QStringLiteral("CMBClientID"), QStringLiteral("门店委托"), {}, sckSuppliersAndStores, {},
                      [](QComboBox* c) { SelectPartner(c, 10); }),
            F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), {}, sckDepartments, {},
                      [](QComboBox* c) { SelectDepartment(c); }),
            F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), {}),
            F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), {}),
            F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), {}),
            F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), {}),
            F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), {}),
            F::text(QStringLiteral("UserAddress"), QStringLiteral("联系地址"), {}),
            F::text(QStringLiteral("Note"), QStringLiteral("备    注"), {}),
            F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), optionsOf(MadeOrderRoles()), 0,
                      [](QComboBox* c) { SelectPerson(c); }),
            F::choice(QStringLiteral("CBOnther"), {}, {MadeOrderRemarkKinds().at(0).caption,
                                                       MadeOrderRemarkKinds().at(1).caption},
                      {}, 1),
            F::text(QStringLiteral("OnthNotes"), {}, {}),
            F::text(QStringLiteral("InOutNo"), QStringLiteral("生产单号"), {}),
            F::text(QStringLiteral("MadeBaoCode"), QStringLiteral("报价单号"), {}),
            F::text(QStringLiteral("DesignCode"), QStringLiteral("设计单号"), {}),
            F::text(QStringLiteral("OldInOutNo"), QStringLiteral("计划单号"), {}),
            F::text(QStringLiteral("Notes"), QStringLiteral("辅料说明"), {}),
            F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"), MadeOrderPrintItems(), {}),
            F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"), MadeOrderApprovalItems(), {}),
            F::choice(QStringLiteral("CMBInOutType"), QStringLiteral("单据类型"), MadeOrderKindItems(), {})};
}

namespace {

QueryListConfig withProductionPanel(QueryListConfig config, int firstDateKind, int secondDateKind)
{
    // The shared controls go in front, and the window's own filters follow them. This happens
    // before the base constructor runs, since that takes the finished configuration.
    config.filters = ProductionFilterControls(firstDateKind, secondDateKind) + config.filters;
    return config;
}

} // namespace

// Leaves the filters empty, because the constructor adds the shared panel; a window sets only its
// own extra ones.
QueryListConfig TFrmProductionReport::configOf(const QString& objectName, const QString& caption)
{
    QueryListConfig c;
    c.objectName = objectName;
    c.caption = caption;
    c.panelHeight = 147;
    c.statementTimeout = ReportQueryTimeout;
    c.showDatabaseMessage = true;
    return c;
}

TFrmProductionReport::TFrmProductionReport(QueryListConfig config, int firstDateKind, int secondDateKind,
                                           QWidget* parent)
    : TFrmQueryList(withProductionPanel(std::move(config), firstDateKind, secondDateKind), parent)
{
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    // the pages follow once the rows are shown, and a run of row moves
    // (the arrow keys held down) loads them once, for the row it ends on
    m_pagesTimer = new QTimer(this);
    m_pagesTimer->setSingleShot(true);
    // With interval 0 the timeout comes from the event loop, after the current event has been
    // handled. Starting a timer that is still waiting only restarts it, so five quick row moves
    // lead to one pagesDue().
    m_pagesTimer->setInterval(0);
    connect(m_pagesTimer, &QTimer::timeout, this, &TFrmProductionReport::pagesDue);
    // a new result (a query, a closed one) loads the pages again
    connect(DBGrid1->gridModel(), &QAbstractItemModel::modelReset, this, [this] { m_pagesFor = {}; });
}

// A window gets a show event each time it is shown again. The flag limits the preset to the first
// time, so a date range the user has unticked stays unticked.
void TFrmProductionReport::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBZhidan")))->setChecked(true);
    // Brings the export button in line with the list before any query has run.
    updateRowButtons();
}

// The panel must have been built with ProductionFilterControls: combos and date fields are looked
// up by name and used at once, so each has to exist with the expected type.
MadeOrderFilter MadeOrderFilterOf(const TQueryFilterPanel& panel)
{
    const auto ticked = [&panel](const char* name) { return panel.isTicked(QString::fromLatin1(name)); };
    const auto combo = [&panel](const char* name) {
        return qobject_cast<QComboBox*>(panel.control(QString::fromLatin1(name)));
    };
    const auto date = [&panel](const char* name) {
        return qobject_cast<QDateTimeEdit*>(panel.control(QString::fromLatin1(name)))->date();
    };
    const auto text = [&panel](const char* name) { return panel.text(QString::fromLatin1(name)); };
    MadeOrderFilter f;
    // The dates are filled in even when the range is not ticked; the first member tells whether
    // they count. Only the day is taken, without the time.
    f.first = {ticked("CBZhidan"), combo("CBDate")->currentIndex(), date("InOutDate1"), date("InOutDate2")};
    f.second = {ticked("CBZhidan2"), combo("CBDate2")->currentIndex(), date("InOutDate3"), date("InOutDate4")};
    f.storeId = ComboSelectedID(combo("CMBStore"));
    f.clientId = ComboSelectedID(combo("CMBClientID"));
    f.departId = ComboSelectedID(combo("CMBDepartID"));
    f.selfCode = text("SelfCode");
    f.goodsName = text("GoodsName");
    f.model = text("Model");
    f.catalogNode = ComboTag(combo("CBMGoodsType"));
    f.userName = text("UserName");
    f.userTele = text("UserTele");
    f.userAddress = text("UserAddress");
    f.number = text("InOutNo");
    f.quotationNumber = text("MadeBaoCode");
    f.designCode = text("DesignCode");
    f.planNumber = text("OldInOutNo");
    // "Note" and "Notes" are two controls: this one is the general remark, while "Notes" further
    // down is the text on auxiliary materials.
    f.notes = text("Note");
    // Position 0 is the blank item and gives -1, no kind chosen; positions 1 and 2 give 0 and 1,
    // the indexes in MadeOrderRemarkKinds.
    f.remarkKind = combo("CBOnther")->currentIndex() - 1;  // after the blank item
    f.remark = text("OnthNotes");
    f.materialNotes = text("Notes");
    // This and the next three values are bare list positions, so reordering the items of these
    // combos changes what a filter means.
    f.approval = combo("COMcheck")->currentIndex();
    f.print = combo("cmbPrint")->currentIndex();
    f.orderKind = combo("CMBInOutType")->currentIndex();
    f.role = combo("CBpenson")->currentIndex();
    // Belongs with the role above: the code alone does not say in which role the person was
    // chosen.
    f.person = ComboSelectedCode(combo("SellMan"));
    return f;
}

// A free function, so a window with the same panel can use it without deriving from
// TFrmProductionReport. The SQL and its values are added together because the values fill the
// placeholders of that text.
void AppendMadeOrderConditions(const TQueryFilterPanel& panel, FilterBuilder& filters)
{
    const SqlCondition c = BuildMadeOrderFilter(MadeOrderFilterOf(panel));
    filters.add(c.sql, c.values);
}

MadeOrderFilter TFrmProductionReport::panelFilter() const
{
    return MadeOrderFilterOf(*Panel);
}

// Meant for choices after which the rows on screen would no longer fit the panel. A name that is
// missing or not a combo is passed over silently.
void TFrmProductionReport::closeResultOnChange(const QString& controlName)
{
    if (auto* c = qobject_cast<QComboBox*>(Panel->control(controlName)))
        connect(c, &QComboBox::currentIndexChanged, this, &TFrmProductionReport::closeResult);
}

void TFrmProductionReport::closeResult()
{
    // The rows have to go first: updateRowButtons() below looks at the list, and only with no row
    // left does it disable the export and empty the lower pages.
    dropRows();
    StatusSums->clear();
    StatusTotal->setText(totalText(0));
    updateRowButtons();
}

DataGrid* TFrmProductionReport::addLowerPage(const QString& objectName, const QString& title,
                                             const QList<GridColumn>& columns, const QString& layoutKey)
{
    // The tabs are created with the first page, so a window that adds none keeps its lower part
    // unused.
    if (!Pages) {
        Pages = new QTabWidget(this);
        Pages->setObjectName(QStringLiteral("Pages"));
        setLowerPart(Pages);
    }
    auto* grid = new DataGrid(Pages);
    grid->setObjectName(objectName);
    grid->setLayoutKey(layoutKey);
    grid->setColumns(columns);
    // Takes the decimals of the main list, so figures look the same above and below.
    grid->setFieldDecimals(config().decimals);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setQuietErrors(true);
    Pages->addTab(grid, title);
    // Remembered so that updateRowButtons() can empty the page; filling it is the work of
    // loadLowerPages().
    m_pageGrids << grid;
    return grid;
}

void TFrmProductionReport::updateRowButtons()
{
    const bool rows = DBGrid1->recordCount() > 0;
    Toolbar->setExportEnabled(rows);
    // Without lower pages, only the export button depends on the rows.
    if (m_pageGrids.isEmpty())
        return;
    const QVariant key = current(QStringLiteral("ScRecNum"));
    if (!key.isValid() || key.isNull()) {
        // Emptied at once instead of through the timer, so an earlier order's details do not stay
        // under a list without a current row.
        for (DataGrid* grid : std::as_const(m_pageGrids))
            grid->gridModel()->clearRows();
        // Forgetting the key makes the same order load again when it next becomes current.
        m_pagesFor = {};
        return;
    }
    // With the pages showing order 7, moving to 8 and 9 loads only 9. Moving to 8 and straight
    // back to 7 loads nothing, because pagesDue() finds the key unchanged.
    if (m_pagesFor != key)
        m_pagesTimer->start();
}

void TFrmProductionReport::pagesDue()
{
    // Read anew, since the row may have changed or gone between the start of the timer and now.
    const QVariant key = current(QStringLiteral("ScRecNum"));
    if (!key.isValid() || key.isNull() || m_pagesFor == key)
        return;
    // Noted before loading, so a call of updateRowButtons() for the same row during the load does
    // not start the timer again.
    m_pagesFor = key;
    loadLowerPages();
}
