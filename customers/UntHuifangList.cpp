/*
 * Searches customers and their follow-ups by one set of filters and starts a new follow-up for the
 * chosen customer. QueryClick resolves the typed boxes, then fills both grids from statements
 * built on filter(). FollowUpClick passes the current customer and the grid itself to
 * ShowFollowUp, then reads the customers again. The filter panel is the shared state: its controls
 * are found by name, so the names in HuifangFilters and filter() must agree. The combos get their
 * entries at the first show.
 */
#include "customers/UntHuifangList.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/QueryServices.h"
#include "customers/UntCustomList.h"
#include "customers/UntHuifangEdit.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Each name here is the key by which filter(), the constructor or showEvent looks the control up;
// rename it in both places. CmbType starts without entries and is filled in showEvent, while
// CmbState gets its entries in the constructor.
QList<FilterControl> HuifangFilters()
{
    using F = FilterControl;
    return {
        F::text(QStringLiteral("EdtCode"), QStringLiteral("客户编号"), {}),
        F::text(QStringLiteral("EdtName"), QStringLiteral("客户名称"), {}),
        F::choice(QStringLiteral("CmbType"), QStringLiteral("客户类型"), {}, {}),
        F::master(QStringLiteral("CmbDepart"), QStringLiteral("部    门"), {}, sckDepartments, {},
                  [](QComboBox* combo) { SelectDepartment(combo); }),
        F::text(QStringLiteral("EdtResult"), QStringLiteral("回访结果"), {}),
        F::choice(QStringLiteral("CmbState"), QStringLiteral("客户状态"), {}, {}, 1),
        F::text(QStringLiteral("EdtNote"), QStringLiteral("回访说明"), {}),
        F::text(QStringLiteral("EdtTel"), QStringLiteral("客户电话"), {}),
        F::choice(QStringLiteral("CmbSex"), QStringLiteral("性    别"), {QStringLiteral("男"), QStringLiteral("女")}, {}),
        F::text(QStringLiteral("EdtAdder"), QStringLiteral("联系地址"), {}),
        F::dates({QStringLiteral("DateFrom"), QStringLiteral("DateTo")}, QStringLiteral("回访日期"), {}),
    };
}

QList<GridColumn> FollowUpColumns()
{
    return {{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
            {QStringLiteral("TypeName"), QStringLiteral("客户类型"), 80},
            {QStringLiteral("CustomCode"), QStringLiteral("客户编号"), 90},
            {QStringLiteral("CustomName"), QStringLiteral("客户名称"), 90},
            {QStringLiteral("CustomSex"), QStringLiteral("性别"), 40},
            {QStringLiteral("CustomTel"), QStringLiteral("电话"), 100},
            {QStringLiteral("HuifangDate"), QStringLiteral("回访日期"), 130},
            {QStringLiteral("HuifangManName"), QStringLiteral("回访人员"), 70},
            {QStringLiteral("HuifangEnd"), QStringLiteral("对驾驶员"), 80},
            {QStringLiteral("YewuHuifangResult"), QStringLiteral("对业务员"), 80},
            {QStringLiteral("HuifangNote1"), QStringLiteral("好评情况"), 120},
            {QStringLiteral("HuifangNote2"), QStringLiteral("差评情况"), 120},
            {QStringLiteral("HuifangNote3"), QStringLiteral("建议情况"), 120},
            {QStringLiteral("Notes"), QStringLiteral("回访说明"), 150}};
}

// The set-up both pages share: read-only grids in which one whole row is selected at a time. The
// layout key is separate for each grid, so the two do not share one.
DataGrid* ListGrid(QWidget* parent, const QString& name, const QString& key, const QString& title,
                   const QList<GridColumn>& columns)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setLayoutKey(key);
    grid->setExportTitle(title);
    grid->setColumns(columns);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without edit triggers a double-click opens no cell editor, which leaves it free to start a
    // follow-up on the customer page.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return grid;
}
} // namespace

TFrmHuifangList::TFrmHuifangList(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmHuifangList"));
    setCaption(QStringLiteral("客户回访"));

    PageControl = new QTabWidget(this);
    DBGrid1 = ListGrid(PageControl, QStringLiteral("DBGrid1"), QStringLiteral("DBGrid1_CustomHuifang1"),
                       QStringLiteral("客户回访信息表"), CustomerListColumns());
    DBGrid2 = ListGrid(PageControl, QStringLiteral("DBGrid2"), QStringLiteral("DBGrid2_CustomHuifang1"),
                       QStringLiteral("客户回访明细表"), FollowUpColumns());
    PageControl->addTab(DBGrid1, QStringLiteral("客户信息"));
    PageControl->addTab(DBGrid2, QStringLiteral("回访明细"));

    Toolbar = new ListToolbar(DBGrid1, this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    BtnQuery = Toolbar->addButton(QStringLiteral("BtnQuery"), QStringLiteral("查询"));
    BtnFollowUp = Toolbar->addButton(QStringLiteral("BtnFollowUp"), QStringLiteral("执行回访"));
    // Stays off until a query has found at least one customer; queryCustomers decides from then
    // on.
    BtnFollowUp->setEnabled(false);

    Panel = new TQueryFilterPanel(HuifangFilters(), this);
    Panel->setTopBar(Toolbar);
    Panel->setExpandedHeight(110);
    auto* state = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbState")));
    state->clear();
    // The order is part of the filter: filter() passes the index as the status, so 全部 is 0, 正常 is
    // 1 and 停用 is 2. Moving an entry changes what is searched.
    state->addItems({QStringLiteral("全部"), QStringLiteral("正常"), QStringLiteral("停用")});

    StatusTotal = new QLabel(this);
    StatusTotal->setObjectName(QStringLiteral("StatusTotal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel);
    layout->addWidget(PageControl, 1);
    layout->addWidget(StatusTotal);

    connect(BtnQuery, &QToolButton::clicked, this, &TFrmHuifangList::QueryClick);
    connect(BtnFollowUp, &QToolButton::clicked, this, &TFrmHuifangList::FollowUpClick);
    // Only the customer page reacts to a double-click; the rows of the follow-up page start
    // nothing.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmHuifangList::FollowUpClick);
    // the list tools act on the page in view
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int page) { Toolbar->setGrid(page == 0 ? DBGrid1 : DBGrid2); });
    ApplyFormSkin(this);
}

void TFrmHuifangList::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_prepared)
        return;
    // Set before the filling, so it happens once, and filters the user has chosen survive when the
    // page is hidden and shown again.
    m_prepared = true;
    Panel->resetDefaults();
    try {
        Panel->fillCombos();
        auto* type = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbType")));
        FillCustomTypeCombo(type);
        // The blank entry goes in after the fill and moves the types down by one, so that index 0
        // means no restriction by type. Without it a chosen type could not be taken back from the
        // list.
        type->insertItem(0, QString());
        type->setCurrentIndex(0);
    } catch (const QueryError& e) {
        LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
    }
    // Stands outside the try block, so export is available even when filling the combos failed.
    Toolbar->setExportEnabled(true);
}

// Reads the controls as they stand at the moment of the call. The casts are not tested, so each
// name must belong to a control of the expected kind. Typed combos should have been resolved
// first, since type and department are taken as ids.
FollowUp::ListFilter TFrmHuifangList::filter() const
{
    auto text = [this](const char* name) { return Panel->text(QLatin1String(name)); };
    auto combo = [this](const char* name) { return qobject_cast<const QComboBox*>(Panel->control(QLatin1String(name))); };
    auto date = [this](const char* name) {
        return qobject_cast<const QDateTimeEdit*>(Panel->control(QLatin1String(name)))->date();
    };
    FollowUp::ListFilter f;
    f.code = text("EdtCode");
    f.name = text("EdtName");
    f.phone = text("EdtTel");
    f.address = text("EdtAdder");
    f.sex = combo("CmbSex")->currentText().trimmed();
    f.result = text("EdtResult");
    f.note = text("EdtNote");
    // A negative id, as for no selection, becomes 0; the department below is treated in the same
    // way.
    f.customType = std::max(0, ComboSelectedID(combo("CmbType")));
    f.departId = std::max(0, ComboSelectedID(combo("CmbDepart")));
    // Index -1, nothing selected, is read as 0, which is 全部.
    f.status = std::max(0, combo("CmbState")->currentIndex());
    // Only the day is passed on; a time of day in the control is dropped, here and for the upper
    // bound.
    f.from = date("DateFrom");
    f.to = date("DateTo");
    return f;
}

// Used by both slots, and reads the filters anew each time. The first row is made current so that
// FollowUpClick has a customer to work on, and an empty result turns the button off.
void TFrmHuifangList::queryCustomers()
{
    const SqlCondition customers = FollowUp::customersStatement(filter());
    DBGrid1->open(customers.sql, customers.values);
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(0);
    BtnFollowUp->setEnabled(DBGrid1->recordCount() > 0);
}

// Shows customers first and follow-ups second: 3 and 12 rows give 合计：3, 12条. Call it after the
// grids have been filled or cleared, as it only reads their row counts.
void TFrmHuifangList::showTotal()
{
    StatusTotal->setText(QStringLiteral("合计：") + QStringLiteral("%1, %2条").arg(DBGrid1->recordCount()).arg(
                                                        DBGrid2->recordCount()));
}

void TFrmHuifangList::QueryClick()
{
    // a refused box stands emptied: the rows of what it chose before go
    if (!Panel->resolveTypedBoxes()) {
        DBGrid1->gridModel()->clearRows();
        DBGrid2->gridModel()->clearRows();
        BtnFollowUp->setEnabled(false);
        showTotal();
        return;
    }
    // Both queries run after the boxes are resolved and with no input between them, so the two
    // pages answer to the same filters.
    queryCustomers();
    const SqlCondition followUps = FollowUp::followUpsStatement(filter());
    DBGrid2->open(followUps.sql, followUps.values);
    showTotal();
}

void TFrmHuifangList::FollowUpClick()
{
    // A double-click can arrive while the button is disabled, so the empty list is checked here as
    // well.
    if (DBGrid1->recordCount() == 0)
        return;
    const GridModel* model = DBGrid1->gridModel();
    // With no current row the index is -1, and the first customer is taken.
    const int row = std::max(0, DBGrid1->currentIndex().row());
    // DBGrid1 goes along as the navigation list, so moving in the dialog also moves the current
    // row here. The read that follows makes the first row current again.
    ShowFollowUp(model->value(row, model->fieldIndex(QStringLiteral("CustomID"))).toInt(), fuCustomer, DBGrid1);
    // read again by the filters as they show now, a box typed meanwhile resolved
    if (!Panel->resolveTypedBoxes())
        return;
    queryCustomers();
    showTotal();
}
