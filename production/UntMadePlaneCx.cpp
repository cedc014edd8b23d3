/*
 * Serves two purposes with one list form: a query over production plans with editing and
 * reprinting, and a picker that returns one plan's number. QueryConfig() decides between them by
 * the picker item, which presets and locks part of the panel and adds a condition of its own. The
 * shared part, ProductionPlanListConfig(), also underlies the list of unapproved plans, so a
 * change to it affects both windows. PickProductionPlan() runs the form modally and collects the
 * result through the picked signal.
 */
#include "production/UntMadePlaneCx.h"

#include "masterdata/OrderPickers.h"
#include "production/UntMadePlane.h"
#include "widgets/GridLayout.h"
#include "widgets/ModuleForm.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// Both names must equal the object names of the panel's combos, because the panel defaults look
// the controls up by them and use the result directly.
const QString CheckCombo = QStringLiteral("cmbCheck");
const QString PrintCombo = QStringLiteral("cmbPrint");

QList<GridColumn> PlanLineColumns()
{
    return {{QStringLiteral("SelfCode"), QStringLiteral("辅料编号"), 100},
            {QStringLiteral("GoodsName"), QStringLiteral("辅料名称"), 120},
            {QStringLiteral("Model"), QStringLiteral("型号"), 80},
            {QStringLiteral("Style"), QStringLiteral("规格"), 80},
            {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
            {QStringLiteral("GoodsState"), QStringLiteral("状态"), 50},
            {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
            {QStringLiteral("SalePrice"), QStringLiteral("价格"), 70},
            {QStringLiteral("Moneys"), QStringLiteral("金额"), 80},
            {QStringLiteral("Notes"), QStringLiteral("说明"), 150}};
}

// The columns both lists show after the date and number (the query puts the
// product's and partner's between them).
QList<GridColumn> PlanGoodsColumns()
{
    return {{QStringLiteral("InOutNo"), QStringLiteral("计划单号"), 110},
            {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
            {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
            {QStringLiteral("Model"), QStringLiteral("型号"), 80},
            {QStringLiteral("Style"), QStringLiteral("规格"), 80},
            {QStringLiteral("PlanNumber"), QStringLiteral("计划数量"), 60},
            {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
            {QStringLiteral("ClientName"), QStringLiteral("门店"), 100},
            {QStringLiteral("DepartName"), QStringLiteral("部门"), 80}};
}

QList<GridColumn> QueryColumns()
{
    // The date column stands apart from PlanGoodsColumns() because the two lists caption it
    // differently: 计划日期 here, 制单日期 in the unapproved list.
    QList<GridColumn> c{GridColumnOf("InOutDate", "计划日期", 120)};
    c << PlanGoodsColumns()
      << QList<GridColumn>{GridColumnOf("UserName", "用户姓名", 80),        GridColumnOf("UserTele", "联系电话", 90),
                           GridColumnOf("UserAddress", "联系地址", 150),    GridColumnOf("ZDManName", "制单人", 60),
                           GridColumnOf("SellManName", "责任人", 60),       GridColumnOf("PrintManName", "打印人", 60),
                           GridColumnOf("PrintDate", "打印日期", 120),      GridColumnOf("CheckManName", "审核人", 60),
                           GridColumnOf("CheckDate", "审核日期", 120),      GridColumnOf("ReslutManName", "拒审人", 60),
                           GridColumnOf("ReslutNote", "拒审说明", 150),     GridColumnOf("ReslutDate", "拒审日期", 120),
                           GridColumnOf("DaohuoDate", "计划完成日期", 90), GridColumnOf("Note", "备注", 150)};
    return c;
}

OrderFilterChoices QueryChoices()
{
    OrderFilterChoices choices;
    choices.dateKinds = {{QStringLiteral("计划日期"), QStringLiteral("a.InOutDate")},
                         {QStringLiteral("计划完成日期"), QStringLiteral("a.DaohuoDate")},
                         {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                         {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                         {QStringLiteral("拒审日期"), QStringLiteral("a.ReslutDate")}};
    // Counted from 0, this is 拒审日期, the last of the five kinds above. Adjust it when the list
    // changes.
    choices.secondDateKind = 4;
    return choices;
}

PendingListConfig QueryConfig(int pickerItem)
{
    // The empty last argument means that this list has no approval callback; its main action is
    // the 修改 set below.
    PendingListConfig c = ProductionPlanListConfig(
        {odProductionPlan, QStringLiteral("FrmMadePlaneCx"), QStringLiteral("生产计划查询"),
         QStringLiteral("DBGrid1_MadePlaneCX"), QStringLiteral("生产计划查询表")},
        QueryChoices(), QueryColumns(), {});
    const OrderKindTraits& traits = OrderDocTraitsOf(odProductionPlan);
    // The last function decides by the row's flags whether the action applies. If ofChecked is 4,
    // flags of 5 give 5 & 4 = 4 and refuse the edit, while flags of 1 give 0 and allow it. An
    // approved plan thus cannot be edited from here.
    c.action = {QStringLiteral("BtnModify"), QStringLiteral("修改"),
                [](TFrmPendingCheckList& list) { ShowProductionPlan(list.currentKey(), -1, 1); },
                traits.entryRight + 2, [](int flags) { return (flags & ofChecked) == 0; }};
    // The cast holds only because this config goes to no other form than TFrmMadePlaneCx, whose
    // constructor is the one caller of QueryConfig(). The flag test is the reverse of the one
    // above: the bit must be set, so that only a printed plan can be printed again.
    c.commands = {{QStringLiteral("BtnPrint"), QStringLiteral("特权打印"),
                   [](TFrmPendingCheckList& list) { static_cast<TFrmMadePlaneCx&>(list).PrivilegePrintClick(); },
                   traits.entryRight + 4, [](int flags) { return (flags & ofPrinted) != 0; }}};
    // The item is captured by value because the function is kept in the config and runs after
    // QueryConfig() has returned. The first date range is ticked in both modes; everything after
    // the early return concerns the picker only.
    c.panelDefaults = [pickerItem](TQueryFilterPanel& panel) {
        qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBDate1")))->setChecked(true);
        if (pickerItem <= 0)
            return;
        auto* check = qobject_cast<QComboBox*>(panel.control(CheckCombo));
        auto* print = qobject_cast<QComboBox*>(panel.control(PrintCombo));
        check->setCurrentIndex(pickerItem);
        // Disabling the combos keeps the user from leaving the offered state, so their index has
        // to be set here.
        check->setEnabled(false);
        print->setCurrentIndex(2);  // "已打印"
        print->setEnabled(false);
    };
    if (pickerItem > 0)
        // the item holds whatever the panel says
        c.memberConditions = [pickerItem](const TQueryFilterPanel&, FilterBuilder& f) {
            // The bound value is compared with the masked bit, so it must be either 0 or the bit
            // itself. For flags of 6, 6 & 4 is 4: the plan is offered for item 2 and left out for
            // item 1. A positive item other than 2 is treated like 1.
            f.add(QStringLiteral(" and a.InOutFlags & 4 = ? "), {pickerItem == 2 ? int(ofChecked) : 0});
        };
    return c;
}

} // namespace

PendingListConfig ProductionPlanListConfig(const OrderPendingSpec& spec, const OrderFilterChoices& choices,
                                           const QList<GridColumn>& columns, std::function<void(int key)> openApproval)
{
    const OrderQueryPickers pickers = OrderQueryPickersOf(1);
    PendingListConfig c = OrderPendingConfig(spec, pickers, std::move(openApproval));
    // The caller's choices are const, so a copy takes the persons. Whatever persons the caller had
    // set are replaced, which keeps them the same in both plan lists.
    OrderFilterChoices planChoices = choices;
    planChoices.persons = OrderPendingPersons();
    c.filters = OrderFilterControls(OrderDocTraitsOf(spec.kind), pickers, planChoices);
    c.columns = columns;
    c.lineColumns = PlanLineColumns();
    return c;
}

QList<GridColumn> ProductionPlanPendingColumns()
{
    QList<GridColumn> c{GridColumnOf("InOutDate", "制单日期", 120)};
    c << PlanGoodsColumns()
      << QList<GridColumn>{GridColumnOf("ZDManName", "制单人", 60),       GridColumnOf("SellManName", "责任人", 60),
                           GridColumnOf("PrintManName", "打印人", 60),    GridColumnOf("PrintDate", "打印日期", 120),
                           GridColumnOf("UserName", "用户姓名", 80),      GridColumnOf("UserTele", "联系电话", 90),
                           GridColumnOf("UserAddress", "联系地址", 150),  GridColumnOf("ReslutManName", "拒审人", 60),
                           GridColumnOf("ReslutNote", "拒审说明", 150),   GridColumnOf("ReslutDate", "拒审日期", 120),
                           GridColumnOf("DaohuoDate", "计划完成日期", 90), GridColumnOf("Note", "备注", 150)};
    return c;
}

TFrmMadePlaneCx::TFrmMadePlaneCx(QWidget* parent) : TFrmMadePlaneCx(0, parent) {}

TFrmMadePlaneCx::TFrmMadePlaneCx(int pickerItem, QWidget* parent)
    : TFrmPendingCheckList(QueryConfig(pickerItem), parent)
{
    // The default layout is set here so that printing works without a call to setRender(); a later
    // call replaces it.
    m_render = [](QSqlDatabase db, int key) {
        return OrdersRecord::render(db, key, OrderDocTraitsOf(odProductionPlan).caption);
    };
    if (pickerItem > 0)
        setPicking();
}

void TFrmMadePlaneCx::PrivilegePrintClick()
{
    // The list is queried again only when the print call reports success; otherwise the rows stay
    // as they are.
    if (PrivilegedOrderPrint(this, odProductionPlan, currentKey(), m_render, caption()))
        QueryClick();
}

QString PickProductionPlan(int item)
{
    auto* form = new TFrmMadePlaneCx(item);
    QString number;
    // The lambda writes to a local variable by reference, which is valid because the modal call
    // below does not return before the form has closed. If the signal is never emitted, number
    // stays empty and tells the caller that nothing was taken.
    QObject::connect(form, &TFrmPendingCheckList::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}
