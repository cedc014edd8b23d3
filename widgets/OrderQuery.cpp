/*
 * Supplies the filter panel shared by the order lists, the order query window with its picker
 * mode, and the reprint of a printed order. The constructor turns spec and traits into a list
 * configuration for the base class; a query then joins the kind, the panel's conditions and the
 * operator's scopes into one statement. The current row's flags, the rights read at first show and
 * the routine given to setModifier decide which row buttons work. Modifying or reprinting ends in
 * a new query, so the grid shows the stored state.
 */
#include "widgets/OrderQuery.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/OrdersRecord.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

namespace {

// OrderFilterControls creates the boxes under these names and showEvent finds them again by the
// same names to lock them for a picker.
const QString CheckCombo = QStringLiteral("cmbCheck");
const QString PrintCombo = QStringLiteral("cmbPrint");

// A free function taking spec and traits as parameters, because it runs while the base class is
// being constructed, when m_spec and m_traits are not yet initialised.
QueryListConfig OrderQueryConfig(const OrderQuerySpec& spec, const OrderKindTraits& traits,
                                 const OrderQueryPickers& pickers)
{
    QueryListConfig c;
    c.objectName = spec.objectName;
    c.caption = spec.caption;
    OrderFilterChoices choices;
    choices.dateKinds = {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
                         {traits.expectedDateInLists(), QStringLiteral("a.DaohuoDate")},
                         {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
                         {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
                         {QStringLiteral("拒审日期"), QStringLiteral("a.ReslutDate")}};
    // Counted from zero, so 3 is 审核日期 here; the pending list has no such entry and its 3 is 拒审日期.
    choices.secondDateKind = 3;
    choices.persons = {{QStringLiteral("责任人"), QStringLiteral("a.SellMan")},
                       {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")},
                       {QStringLiteral("拒审人"), QStringLiteral("a.ReslutMan")},
                       {QStringLiteral("制单员"), QStringLiteral("a.ZDMan")},
                       {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")}};
    c.filters = OrderFilterControls(traits, pickers, choices);
    c.panelHeight = 146;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 120},
                 {QStringLiteral("InOutNo"), traits.numberTitle, 110},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), traits.partnerLabel, 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("DaohuoDate"), traits.expectedDateInLists(), 90},
                 {QStringLiteral("MuluName"), QStringLiteral("商品类别"), 80},
                 {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                 {QStringLiteral("Unit"), QStringLiteral("单位"), 40},
                 {QStringLiteral("GoodsState"), QStringLiteral("商品状态"), 60},
                 {QStringLiteral("Amount"), QStringLiteral("数量"), 60},
                 {QStringLiteral("SalePrice"), QStringLiteral("单价"), 70},
                 {QStringLiteral("Moneyes"), QStringLiteral("金额"), 80},
                 {QStringLiteral("FHAmount"), QStringLiteral("到货数量"), 60},
                 {QStringLiteral("SyFHAmount"), QStringLiteral("未到数量"), 60},
                 {QStringLiteral("Notes"), QStringLiteral("说明"), 100},
                 {QStringLiteral("InoutName"), QStringLiteral("单据状态"), 100},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("SellManName"), QStringLiteral("责任人"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120},
                 {QStringLiteral("PrintManName"), QStringLiteral("打印人"), 60},
                 {QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120},
                 {QStringLiteral("UserName"), traits.nameLabel, 80},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("Note"), QStringLiteral("备注"), 150},
                 {QStringLiteral("ReslutManName"), QStringLiteral("拒审人"), 60},
                 {QStringLiteral("ReslutNote"), QStringLiteral("拒审说明"), 150},
                 {QStringLiteral("ReslutDate"), QStringLiteral("拒审日期"), 120}};
    // Only the grid column goes; the expected date can still be chosen as a date kind in the
    // panel.
    if (!spec.expectedDateColumn)
        c.columns.removeIf([](const auto& column) { return column.field == QStringLiteral("DaohuoDate"); });
    c.layoutKey = spec.layoutKey;
    c.exportTitle = spec.exportTitle;
    return c;
}

} // namespace

// The conditions name the aliases a (header), b (line) and c (product), so a statement used with
// this panel must define them. Kinds with plansGoods get no condition on b, since their pending
// statement joins no lines.
QList<FilterControl> OrderFilterControls(const OrderKindTraits& traits, const OrderQueryPickers& pickers,
                                         const OrderFilterChoices& choices)
{
    using F = FilterControl;
    QList<FilterControl> filters = {
        F::dateRange({QStringLiteral("CBDate1"), QStringLiteral("CMBDateKind1"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("日期范围"), choices.dateKinds, 0),
        F::dateRange({QStringLiteral("CBDate2"), QStringLiteral("CMBDateKind2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("日期范围"), choices.dateKinds, choices.secondDateKind),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  pickers.store)};
    // Kind 1 picks from the store partners. Other kinds from 0 up pick from the general partners
    // narrowed by the flag, so kind 0 adds " and LeixingFlag = 0". A negative kind has no partner
    // box at all.
    if (traits.partnerKind == 1)
        filters << F::master(QStringLiteral("CMBClientID"), traits.partnerLabel, QStringLiteral("a.ClientID"),
                             sckStorePartners, {}, pickers.partner);
    else if (traits.partnerKind >= 0)
        filters << F::master(QStringLiteral("CMBClientID"), traits.partnerLabel, QStringLiteral("a.ClientID"),
                             sckPartners, QStringLiteral(" and LeixingFlag = %1").arg(traits.partnerKind),
                             pickers.partner);
    filters
        << F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                     sckDepartments, {}, pickers.department)
        << F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode"))
        << F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName"))
        << F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model"));
    if (!traits.plansGoods)
        filters << F::goodsState(QStringLiteral("CBState"), QStringLiteral("商品状态"), QStringLiteral("b.GoodsState"));
    filters << F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID"))
            << F::text(QStringLiteral("UserName"), traits.nameLabel, QStringLiteral("a.UserName"))
            << F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele"));
    if (traits.plansGoods)
        filters << F::exactText(QStringLiteral("UserAddress"), QStringLiteral("联系地址"), QStringLiteral("a.UserAddress"));
    filters << F::text(QStringLiteral("InOutNo"), traits.numberFilterLabel, QStringLiteral("a.InOutNo"))
            << F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Note"));
    // The remark belongs to a line, so for plans it is tested in a subquery: a plan with two
    // matching lines is still listed once, where a join would list it twice. Inside the subquery d
    // means the line table and hides the outer d, which is Department in the planned goods
    // statement.
    if (traits.plansGoods)
        filters << F::textWithin(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("d.Notes"),
                                 QStringLiteral(" and a.OrderRecnum in (select d.OrderRecnum from OrderInOutDetail d "
                                                "where %1) "));
    else
        filters << F::text(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("b.Notes"));
    // Texts and conditions pair up by position, so both lists must keep the same order and length.
    // Flags of 6 match 已审核 (6 & 4 = 4) and 已打印 (6 & 2 = 2). The two rejection items look at
    // ReslutMan instead of a flag, so rejection and approval are tested independently.
    filters
        << F::choice(CheckCombo, QStringLiteral("拒审审核"),
                     {QStringLiteral("未审核"), QStringLiteral("已审核"), QStringLiteral("未拒核"), QStringLiteral("已拒核")},
                     {QStringLiteral(" and a.InOutFlags & 4 = 0 "), QStringLiteral(" and a.InOutFlags & 4 = 4 "),
                      QStringLiteral(" and a.ReslutMan is null "), QStringLiteral(" and a.ReslutMan is not null ")},
                     choices.checkDefault)
        << F::choice(PrintCombo, QStringLiteral("打印状态"), {QStringLiteral("未打印"), QStringLiteral("已打印")},
                     {QStringLiteral(" and a.InOutFlags & 2 = 0 "), QStringLiteral(" and a.InOutFlags & 2 = 2 ")},
                     choices.printDefault)
        << F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"), choices.persons, 0, pickers.person);
    return filters;
}

// The parameter spec feeds the base class and is then copied to m_spec. 修改 stays disabled until
// setModifier has supplied a routine.
TFrmOrderQuery::TFrmOrderQuery(const OrderQuerySpec& spec, const OrderQueryPickers& pickers, QWidget* parent)
    : TFrmQueryList(OrderQueryConfig(spec, OrderDocTraitsOf(spec.kind), pickers), parent), m_spec(spec),
      m_traits(OrderDocTraitsOf(spec.kind))
{
    // The caption is captured by value, so the render function does not depend on this window.
    // setRender may replace it afterwards.
    m_render = [caption = m_traits.caption](QSqlDatabase db, int key) {
        return OrdersRecord::render(db, key, caption);
    };
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    // No row is current yet; updateRowButtons enables the two buttons once a row qualifies.
    BtnModify->setEnabled(false);
    BtnPrint->setEnabled(false);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmOrderQuery::ModifyClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmOrderQuery::PrivilegePrintClick);
}

QString TFrmOrderQuery::enterRemark() const
{
    return QStringLiteral("进入") + caption();
}

// Call it before the first show: the presets are applied there once, and a later call changes the
// mode without touching the boxes.
void TFrmOrderQuery::setPickerMode(int mode)
{
    m_pickerMode = mode;
    setPicking(mode > 0);
}

// The setup runs at the first show only, so hiding and showing the window again keeps what the
// operator has chosen in the panel.
void TFrmOrderQuery::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The offsets are those of rightsAsked: an entry right of 100 would ask for 102 (修改) and 104
    // (打印). The answers are kept, so moving through the rows does not ask again.
    m_rightEdit = HasRight(m_traits.entryRight + 2);
    m_rightPrint = HasRight(m_traits.entryRight + 4);
    if (auto* ticked = qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBDate1"))))
        ticked->setChecked(true);
    // The mode doubles as the item position in the approval box. Disabling both boxes keeps the
    // operator from picking an order in another state than the caller asked for.
    if (m_pickerMode > 0) {
        auto* check = qobject_cast<QComboBox*>(Panel->control(CheckCombo));
        auto* print = qobject_cast<QComboBox*>(Panel->control(PrintCombo));
        check->setCurrentIndex(m_pickerMode);
        check->setEnabled(false);
        print->setCurrentIndex(2);  // "已打印"
        print->setEnabled(false);
    }
    updateRowButtons();
}

// Static, so the statement can be built without a window; an empty panel function simply adds no
// conditions. The kind and the operator's scopes are added in either case, so the panel can narrow
// the result but not leave them out.
SqlCondition TFrmOrderQuery::statementOf(TOrderDocType kind, const std::function<void(FilterBuilder&)>& panel)
{
    FilterBuilder f;
    f.add(QStringLiteral(" and a.InOutType = ?"), {int(kind)});
    if (panel)
        panel(f);
    OrderScope(f, kind, QStringLiteral("a")).goodsScope(QStringLiteral("c"));
    // the header and line keep an order's lines together and in their order
    return f.appended(OrderLinesDesign(), QStringLiteral(" ORDER BY a.InOutDate DESC, a.OrderRecnum, b.MXRecNum"));
}

// Reads the panel at the moment of the call, so boxes changed since the last query take effect in
// the next one.
SqlCondition TFrmOrderQuery::statement() const
{
    return statementOf(m_traits.kind, [this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmOrderQuery::sumsText() const
{
    // Zero is a real setting and means no decimals; only a negative value falls back to
    // DecimalCount, or to 2 when there is no data module. With -1 and a DecimalCount of 3 the
    // amount shows three places.
    const int places = m_spec.amountPlaces >= 0 ? m_spec.amountPlaces : (DM_data ? DM_data->DecimalCount : 2);
    return QStringLiteral("数量：") + money(fieldSum(QStringLiteral("Amount"))) + QStringLiteral("  金额：")
           + fieldSum(QStringLiteral("Moneyes")).toString(places);
}

// Without a current row the flags read as 0, which would pass as not approved, so the key's
// validity must be tested as well. A printed but unapproved order can offer both buttons; an
// approved one can only be reprinted.
void TFrmOrderQuery::updateRowButtons()
{
    const QVariant key = current(QStringLiteral("OrderRecnum"));
    const int flags = current(QStringLiteral("InOutFlags")).toInt();
    BtnPrint->setEnabled(key.isValid() && (flags & ofPrinted) && m_rightPrint);
    BtnModify->setEnabled(key.isValid() && !(flags & ofChecked) && m_rightEdit && m_modify);
}

// The slot is public and can be called without the button, so the row is judged again first. An
// enabled button also proves that m_modify is set, which makes the call below valid.
void TFrmOrderQuery::ModifyClick()
{
    updateRowButtons();
    if (!BtnModify->isEnabled())
        return;
    m_modify(current(QStringLiteral("OrderRecnum")).toInt());
    QueryClick();
}

// The row is checked before the output is asked for, and the list is read again only after a
// successful print; a cancelled choice leaves the grid as it was.
void TFrmOrderQuery::PrivilegePrintClick()
{
    updateRowButtons();
    if (BtnPrint->isEnabled()
        && PrivilegedOrderPrint(this, m_traits.kind, current(QStringLiteral("OrderRecnum")).toInt(), m_render, caption()))
        QueryClick();
}

// Returns false for a cancelled choice, a refusal and a failure alike; the operator has already
// been told of the last two, so the caller need not report anything.
bool PrivilegedOrderPrint(QWidget* parent, TOrderDocType kind, int key, const OrdersRecord::Render& render,
                          const QString& logModule)
{
    const std::optional<PrintOutput> output = ChoosePrintOutput(parent, NoPrinterRefusal);
    if (!output)
        return false;
    OrdersRecord record(DM_data->db(), kind, DM_data->LoginUserID);
    const StepOutcome out = record.reprint(key, render, *output);
    // A refusal is an expected answer and is only shown. It must be handled before the done()
    // test, which would otherwise log it as an error.
    if (out.status == StepOutcome::Refused) {
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
        return false;
    }
    if (!out.done()) {
        LogIgnoredError(out.error, QStringLiteral("PrivilegedOrderPrint"), out.message);
        Tell(MsgPurpose::Failure, out.message, QStringLiteral("系统提示"));
        return false;
    }
    // Reached only after a successful reprint, so the log holds no attempts. The number comes from
    // the outcome, not from the grid row, which may be out of date.
    write_sys_log(DM_data->LoginUserID, logModule,
                  QStringLiteral("特权打印") + record.traits().caption + QStringLiteral("号：") + out.number);
    return true;
}
