/*
 * Shows stock statistics by goods, either per store or over all stores, in a grid with a filter
 * panel above and a line of totals below. The constructor builds the widgets, the first showEvent
 * fills the filter boxes, and QueryClick turns the panel into conditions, has
 * GoodsStatistics::statement make the SQL and opens it in the grid. showTotals then sums what the
 * grid holds, so it has to run after each change of the rows. m_perStore links the report menu to
 * the query: setPerStore writes it and the next QueryClick reads it.
 */
#include "warehouse/UntGoodsCodeSum.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/QueryServices.h"
#include "masterdata/Pickers.h"
#include "warehouse/StockCount.h"
#include "warehouse/StockQueries.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both titles serve as menu entry, button text and export title, so one constant each keeps the
// three places alike.
const QString PerStoreTitle = QStringLiteral("库房商品汇总表");
const QString AllStoresTitle = QStringLiteral("商品汇总表");

// The form looks up CBDate, CBDateKind and GoodsState by these names, so a name changed here has
// to be changed there too. The only date offered is the approval date, a.CheckDate. The aliases a,
// b and c are those that QueryClick also relies on when it adds the scopes.
QList<FilterControl> GoodsSumFilters()
{
    using F = FilterControl;
    return {
        F::dateRange({QStringLiteral("CBDate"), QStringLiteral("CBDateKind"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("日期范围"), {{QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")}}, 0),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* combo) { SelectStore(combo); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("往来单位"), QStringLiteral("a.ClientID"), sckPartners, {},
                  [](QComboBox* combo) { SelectPartner(combo, 200); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::goodsState(QStringLiteral("GoodsState"), QStringLiteral("状态"), QStringLiteral("b.GoodsState")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
    };
}
} // namespace

// Builds and connects the widgets only; the contents of the filter boxes and their default values
// wait for the first showEvent.
TFrmGoodsCodeSum::TFrmGoodsCodeSum(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmGoodsCodeSum"));
    setCaption(QStringLiteral("商品统计"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_GoodsCodeSum"));
    DBGrid1->setExportTitle(PerStoreTitle);
    DBGrid1->setFieldDecimals(0);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setColumns({{QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                         {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                         {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                         {QStringLiteral("ChucangCode"), QStringLiteral("出厂编码"), 90},
                         {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                         {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                         {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                         {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                         {QStringLiteral("RKNum"), QStringLiteral("入库总笔数"), 70},
                         {QStringLiteral("RKAmount"), QStringLiteral("入库总数量"), 70},
                         {QStringLiteral("SCNum"), QStringLiteral("生产笔数"), 60},
                         {QStringLiteral("SCAmount"), QStringLiteral("生产数量"), 60},
                         {QStringLiteral("CGNum"), QStringLiteral("采购笔数"), 60},
                         {QStringLiteral("CGAmount"), QStringLiteral("采购数量"), 60},
                         {QStringLiteral("CLNum"), QStringLiteral("退料笔数"), 60},
                         {QStringLiteral("CLAmount"), QStringLiteral("退料数量"), 60},
                         {QStringLiteral("OnAmount"), QStringLiteral("其他入库数"), 70},
                         {QStringLiteral("RKMoneyes"), QStringLiteral("入库总金额"), 80},
                         {QStringLiteral("CKNum"), QStringLiteral("出库总笔数"), 70},
                         {QStringLiteral("CKAmount"), QStringLiteral("出库总数量"), 70},
                         {QStringLiteral("CLOutNum"), QStringLiteral("材料出库笔数"), 80},
                         {QStringLiteral("CLOutAmount"), QStringLiteral("材料出库数"), 70},
                         {QStringLiteral("XSOutNum"), QStringLiteral("销售笔数"), 60},
                         {QStringLiteral("XSOutAmount"), QStringLiteral("销售出库数"), 70},
                         {QStringLiteral("OnOutNum"), QStringLiteral("其他出库笔数"), 80},
                         {QStringLiteral("OnOutAmount"), QStringLiteral("其他出库数"), 70},
                         {QStringLiteral("CKMoneyes"), QStringLiteral("出库总金额"), 80},
                         {QStringLiteral("CKCBMoneyes"), QStringLiteral("出库成本"), 80},
                         {QStringLiteral("Maoli"), QStringLiteral("毛利"), 80},
                         {QStringLiteral("MaoliLv"), QStringLiteral("毛利率(%)"), 70},
                         {QStringLiteral("DQNumber"), QStringLiteral("当前库存"), 70},
                         {QStringLiteral("DQAvePrice"), QStringLiteral("当前均价"), 70},
                         {QStringLiteral("DQMoney"), QStringLiteral("库存金额"), 80}});

    // The cost columns are declared for everyone and withheld here from users who may not see
    // cost. showTotals makes the same ShowsCost test for the status line; the two have to stay in
    // step, or a figure hidden in the grid could be read from its total.
    DBGrid1->setWithheldFields(StockQueries::ShowsCost() ? QStringList() : StockQueries::CostFields());

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnReportType = Toolbar->addButton(QStringLiteral("BtnReportType"), QStringLiteral("报表类型 → ") + PerStoreTitle);
    auto* menu = new QMenu(BtnReportType);
    NAllStores = menu->addAction(AllStoresTitle);
    NAllStores->setObjectName(QStringLiteral("NAllStores"));
    NPerStore = menu->addAction(PerStoreTitle);
    NPerStore->setObjectName(QStringLiteral("NPerStore"));
    for (QAction* a : {NAllStores, NPerStore})
        a->setCheckable(true);
    // The opening state is the report per store: this tick, the button text and the export title
    // all say so, and the value m_perStore starts with has to agree with them.
    NPerStore->setChecked(true);
    BtnReportType->setMenu(menu);
    // With InstantPopup a press opens the menu at once and the button has no action of its own,
    // which is why its clicked signal is not connected.
    BtnReportType->setPopupMode(QToolButton::InstantPopup);
    BtnClose = Toolbar->addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"));

    Panel = new TQueryFilterPanel(GoodsSumFilters(), this);
    // the range always applies: its tick and kind stay out of sight
    Panel->control(QStringLiteral("CBDate"))->setVisible(false);
    Panel->control(QStringLiteral("CBDateKind"))->setVisible(false);

    StatusBar = new QLabel(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar);
    layout->addWidget(Panel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar);

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmGoodsCodeSum::QueryClick);
    connect(BtnClose, &QToolButton::clicked, this, &TFrmGoodsCodeSum::requestClose);
    // The two entries are in no action group, so setPerStore sets both ticks itself. It is also
    // needed when the entry already ticked is chosen again: Qt has by then switched its tick off,
    // and the call puts it back.
    connect(NAllStores, &QAction::triggered, this, [this] { setPerStore(false); });
    connect(NPerStore, &QAction::triggered, this, [this] { setPerStore(true); });
    ApplyFormSkin(this);
}

void TFrmGoodsCodeSum::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    // Qt sends a show event each time the form appears again. The boxes are prepared only once, so
    // that the user's filter choices outlast hiding and showing.
    if (m_prepared)
        return;
    // Set before the work starts, so a failed fill is not tried again at the next show.
    m_prepared = true;
    try {
        Panel->fillCombos();
    } catch (const QueryError& e) {
        // A failed fill is logged and the form still opens; letting the exception leave an event
        // handler is not something Qt supports. The defaults below are set in either case.
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
    }
    Panel->resetDefaults();
    // Has to follow resetDefaults, which could otherwise undo it. The tick is hidden, so the user
    // could not set it, and without it the date range would not take part in the query.
    qobject_cast<QAbstractButton*>(Panel->control(QStringLiteral("CBDate")))->setChecked(true);
}

void TFrmGoodsCodeSum::setPerStore(bool perStore)
{
    // Only remembered here: no query is run, and the rows already loaded stay until the next
    // QueryClick, while titles and the store column change at once.
    m_perStore = perStore;
    NPerStore->setChecked(perStore);
    NAllStores->setChecked(!perStore);
    const QString title = perStore ? PerStoreTitle : AllStoresTitle;
    BtnReportType->setText(QStringLiteral("报表类型 → ") + title);
    DBGrid1->setExportTitle(title);
    // The loop runs over a copy of the column list, so changing the visibility in the grid does
    // not disturb it. The store column is found by its field name and not by a fixed index, so
    // columns can be added before it.
    const QList<GridColumn> columns = DBGrid1->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].field.compare(QStringLiteral("StoreName"), Qt::CaseInsensitive) == 0)
            DBGrid1->setColumnVisibleAt(i, perStore);
    }
}

void TFrmGoodsCodeSum::QueryClick()
{
    // a refused box stands emptied: the rows of what it chose before go
    if (!Panel->resolveTypedBoxes()) {
        DBGrid1->gridModel()->clearRows();
        // Brings the status line down to the emptied grid; it would otherwise keep the count and
        // sums of the rows just removed.
        showTotals();
        // Going on would run the query with the refused box empty, that is without its condition,
        // and show more than was asked for.
        return;
    }
    FilterBuilder filters;
    Panel->appendConditions(filters);
    // These scopes are added on every query, whatever the panel holds, and narrow the result
    // further by department, store, partner, goods and the maker of the document. Leaving one out
    // would widen the rows a user gets to see.
    filters.departScope(QStringLiteral("a"))
        .storeScope(QStringLiteral("a"))
        .partnerScope(PartnerKinds::Any, QStringLiteral("a"))
        .goodsScope(QStringLiteral("c"))
        .ownDocuments(QStringLiteral("a.ZDMan"));
    // The state goes to the statement as text of its own, besides the condition on b.GoodsState
    // that the panel has already added.
    const QString state = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("GoodsState")))->currentText();
    const SqlCondition s = GoodsStatistics::statement(filters, state, m_perStore);
    // The SQL and its values come from the same statement and have to be passed on together.
    DBGrid1->open(s.sql, s.values);
    showTotals();
}

void TFrmGoodsCodeSum::showTotals()
{
    const GridModel* m = DBGrid1->gridModel();
    // Adds up one field over the rows in the grid and puts its caption in front; the two blanks at
    // the end separate it from the next figure.
    auto figure = [m](const QString& caption, const QString& field) {
        return caption + m->total(field).toString(2) + QStringLiteral("  ");
    };
    QString text = QStringLiteral("合计:") + QString::number(m->recordCount()) + QStringLiteral("  ");
    text += figure(QStringLiteral("入库数量:"), QStringLiteral("RKAmount"));
    text += figure(QStringLiteral("入库金额:"), QStringLiteral("RKMoneyes"));
    const bool cost = StockQueries::ShowsCost();
    if (cost)
        text += figure(QStringLiteral("出库成本:"), QStringLiteral("CKCBMoneyes"));
    text += figure(QStringLiteral("出库金额:"), QStringLiteral("CKMoneyes"));
    text += figure(QStringLiteral("出库数量:"), QStringLiteral("CKAmount"));
    if (cost) {
        text += figure(QStringLiteral("毛利:"), QStringLiteral("Maoli"));
        // The rate is worked out from the two totals and not from the rates of the rows. With
        // profits of 10 on 100 and 90 on 300 it is 100 on 400, or 25, whereas the mean of the row
        // rates 10 and 30 would be 20. It stands inside the cost test because rate and amount
        // together would reveal the cost.
        text += QStringLiteral("毛利率(%):")
                + FormatPercent(m->total(QStringLiteral("Maoli")), m->total(QStringLiteral("CKMoneyes")), 2);
    }
    StatusBar->setText(text);
}
