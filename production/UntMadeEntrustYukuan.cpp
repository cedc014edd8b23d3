/*
 * Configures two lists of outsourcing orders that still have a balance to pay: all of them, or
 * those whose agreed payment date is near or past. OutsourcingBalanceConfig() builds both from the
 * same query, filters and columns; dueOnly changes the names and titles and chooses between a
 * fixed date condition and a preset filter box. The forms only pass the finished config to the
 * base list, which later calls the lambdas stored in it. Paying and showing an order are started
 * through Openers by name, with the current row's key as text.
 */
#include "production/UntMadeEntrustYukuan.h"

#include "core/DataModule.h"
#include "masterdata/Pickers.h"
#include "production/ApprovedOrderPages.h"
#include "production/UntMadeTaskCx.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QCheckBox>

namespace {
const int ModifyOutsourcingRight = 201502;
// A single bit in the row's flags, tested with a mask: flags 6 pass because 6 & 4 is 4, flags 3 do
// not because 3 & 4 is 0.
const int ApprovedFlag = 4;
} // namespace

namespace {

// The date columns both ranges offer; only the caption of the last one differs. The order matters,
// because balanceFilters() picks its defaults by position: 0 is 制单日期 and 4 is the agreed payment
// date. An entry inserted before the last would shift the second default to another column.
QList<FilterOption> dateKinds(const QString& agreedCaption)
{
    return {{QStringLiteral("制单日期"), QStringLiteral("a.InOutDate")},
            {QStringLiteral("打印日期"), QStringLiteral("a.PrintDate")},
            {QStringLiteral("审核日期"), QStringLiteral("a.CheckDate")},
            {QStringLiteral("完工日期"), QStringLiteral("a.SuccEndDate")},
            {agreedCaption, QStringLiteral("a.NextSkDate")}};
}

QList<FilterControl> balanceFilters()
{
    using F = FilterControl;
    // Two ranges with separate control names let an order be tested on two dates at once, for
    // example made in one period and due in another. The partner box carries the type 0 twice, in
    // its SQL fragment and in the picker call, and the two should stay equal. In the payment state
    // a null SYmoneys counts as 0, so such an order falls under 未付款.
    return {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), dateKinds(QStringLiteral("下次付款日期")), 0),
        F::dateRange({QStringLiteral("CBZhidan2"), QStringLiteral("CBDate2"), QStringLiteral("InOutDate3"),
                      QStringLiteral("InOutDate4")},
                     QStringLiteral("制单日期"), dateKinds(QStringLiteral("下次付款")), 4),
        F::master(QStringLiteral("CMBStore"), QStringLiteral("库房名称"), QStringLiteral("a.StoreID"), sckStores, {},
                  [](QComboBox* c) { SelectStore(c); }),
        F::master(QStringLiteral("CMBClientID"), QStringLiteral("委托单位"), QStringLiteral("a.ClientID"), sckPartners,
                  QStringLiteral(" and LeixingFlag = 0"), [](QComboBox* c) { SelectPartner(c, 0); }),
        F::master(QStringLiteral("CMBDepartID"), QStringLiteral("部    门"), QStringLiteral("a.DepartID"),
                  sckDepartments, {}, [](QComboBox* c) { SelectDepartment(c); }),
        F::text(QStringLiteral("SelfCode"), QStringLiteral("商品编号"), QStringLiteral("c.SelfCode")),
        F::text(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), QStringLiteral("c.GoodsName")),
        F::text(QStringLiteral("Model"), QStringLiteral("商品型号"), QStringLiteral("c.Model")),
        F::catalog(QStringLiteral("CBMGoodsType"), QStringLiteral("商品类别"), QStringLiteral("c.MuluID")),
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), QStringLiteral("a.UserName")),
        F::text(QStringLiteral("UserTele"), QStringLiteral("联系电话"), QStringLiteral("a.UserTele")),
        F::exactText(QStringLiteral("UserAddress"), QStringLiteral("联系地址"), QStringLiteral("a.UserAddress")),
        F::text(QStringLiteral("InOutNo"), QStringLiteral("委托单号"), QStringLiteral("a.InOutNo")),
        F::text(QStringLiteral("MadeBaoCode"), QStringLiteral("报价单号"), QStringLiteral("a.MadeBaoCode")),
        F::text(QStringLiteral("DesignCode"), QStringLiteral("设计单号"), QStringLiteral("a.DesignCode")),
        F::text(QStringLiteral("OldInOutNo"), QStringLiteral("计划单号"), QStringLiteral("a.OldInOutNo")),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), QStringLiteral("a.Notes")),
        F::textWithin(QStringLiteral("Notes"), QStringLiteral("说    明"), QStringLiteral("s.Notes"),
                      OutsourcingStuffNotesCondition),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                  {QStringLiteral("未审核"), QStringLiteral("已审核")}, ApprovalStateFragments(), 2),
        F::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                  {QStringLiteral("未打印"), QStringLiteral("已打印")}, PrintStateFragments()),
        // "已付部分": something paid (every listed order still owes some)
        F::choice(QStringLiteral("cmbMoney"), QStringLiteral("付款状态"),
                  {QStringLiteral("未付款"), QStringLiteral("已付部分")},
                  {QStringLiteral(" and coalesce(a.SYmoneys, 0) = 0 "),
                   QStringLiteral(" and coalesce(a.SYmoneys, 0) <> 0 ")}),
        F::person(QStringLiteral("SellMan"), QStringLiteral("CBpenson"),
                  {{QStringLiteral("总负责人"), QStringLiteral("a.SellMan")},
                   {QStringLiteral("总质检员"), QStringLiteral("a.MassMan")},
                   {QStringLiteral("制单员"), QStringLiteral("a.InputMan")},
                   {QStringLiteral("打印员"), QStringLiteral("a.PrintMan")},
                   {QStringLiteral("审核人"), QStringLiteral("a.CheckMan")}},
                  0, [](QComboBox* c) { SelectPerson(c); }),
    };
}

} // namespace

// Builds the whole description of one list. Object name, layout key and export title differ
// between the two variants, so saved column layouts are kept under separate keys.
PendingListConfig OutsourcingBalanceConfig(bool dueOnly)
{
    PendingListConfig c;
    c.objectName = dueOnly ? QStringLiteral("FrmMadeEntrustYuyue") : QStringLiteral("FrmMadeEntrustYukuan");
    c.caption = dueOnly ? QStringLiteral("委托预约付款") : QStringLiteral("委托付余款");
    c.query = OutsourcingBalanceQuery();
    c.filters = balanceFilters();
    c.panelHeight = 168;
    c.columns = {{QStringLiteral("InOutDate"), QStringLiteral("制单日期"), 130},
                 {QStringLiteral("InOutNo"), QStringLiteral("委托单号"), 100},
                 {QStringLiteral("SelfCode"), QStringLiteral("商品编号"), 100},
                 {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120},
                 {QStringLiteral("Model"), QStringLiteral("型号"), 80},
                 {QStringLiteral("Style"), QStringLiteral("规格"), 80},
                 {QStringLiteral("MadeNumber"), QStringLiteral("生产数量"), 70},
                 {QStringLiteral("SuccNumber"), QStringLiteral("已完成数"), 70},
                 {QStringLiteral("MadePrice"), QStringLiteral("生产单价"), 70},
                 {QStringLiteral("DJMoneys"), QStringLiteral("单据金额"), 80},
                 {QStringLiteral("SYmoneys"), QStringLiteral("已付金额"), 80},
                 {QStringLiteral("WKmoneys"), QStringLiteral("未付款金额"), 80},
                 {QStringLiteral("StoreName"), QStringLiteral("库房"), 80},
                 {QStringLiteral("ClientName"), QStringLiteral("委托单位"), 100},
                 {QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                 {QStringLiteral("UserName"), QStringLiteral("用户姓名"), 70},
                 {QStringLiteral("UserTele"), QStringLiteral("联系电话"), 90},
                 {QStringLiteral("UserAddress"), QStringLiteral("联系地址"), 150},
                 {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90},
                 {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 90},
                 {QStringLiteral("SuccEndDate"), QStringLiteral("完工日期"), 90},
                 {QStringLiteral("SellManName"), QStringLiteral("总负责人"), 60},
                 {QStringLiteral("MassManName"), QStringLiteral("总质检员"), 60},
                 {QStringLiteral("ZDManName"), QStringLiteral("制单人"), 60},
                 {QStringLiteral("CheckManName"), QStringLiteral("审核人"), 60},
                 {QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 130},
                 {QStringLiteral("Notes"), QStringLiteral("备注"), 150}};
    c.layoutKey = dueOnly ? QStringLiteral("DBGrid1_MadeEntrustYuyue") : QStringLiteral("DBGrid1_MadeEntrustYukuan");
    c.exportTitle = dueOnly ? QStringLiteral("委托约定付款表") : QStringLiteral("委托付余款表");
    c.keyField = QStringLiteral("ScRecNum");
    // Without a data module the parameter falls back to 0, so the config can still be built.
    c.linesSql = ApprovedOrderPages::linesSql(DM_data ? DM_data->SysParams[42] : 0);
    c.lineColumns = ApprovedOrderPages::materialColumns();
    // the payment dialog settles the order; the list queries again after it
    c.action = {QStringLiteral("BtnPay"), QStringLiteral("立即付款"), [](TFrmPendingCheckList& list) {
                    // Does nothing without a current order. For key 57 the arguments are "57",
                    // "13", an empty text and "0"; 13 is the kind that the outsourcing payment
                    // query lists. The opener's name and the order of its arguments are plain
                    // strings that the compiler cannot check.
                    const int key = list.currentKey();
                    if (key > 0)
                        Openers::open(QStringLiteral("ShowOutsourcePayment"),
                                      {QString::number(key), QStringLiteral("13"), QString(), QStringLiteral("0")});
                }, 0, {}};
    // Needs the modify right and, through the last lambda, a row whose approved bit is set.
    c.commands = {{QStringLiteral("BtnOrderDetail"), QStringLiteral("单据详情"),
                   [](TFrmPendingCheckList& list) {
                       // The texts after the key are editOnOpen 0 and modal 1, in the parameter
                       // order of ShowOutsourcingOrder(), which shows the order modally whatever
                       // the last one says.
                       const int key = list.currentKey();
                       if (key > 0)
                           Openers::open(QStringLiteral("ShowOutsourcingOrder"),
                                         {QString::number(key), QStringLiteral("0"), QStringLiteral("1")});
                   },
                   ModifyOutsourcingRight, [](int flags) { return (flags & ApprovedFlag) == ApprovedFlag; }}};
    // Refers to the command above by its name, so a renamed command has to be renamed here too.
    c.doubleClickCommand = QStringLiteral("BtnOrderDetail");
    // The due list gets a condition that no panel control shows, so the user cannot clear it. The
    // parameter is read each time the lambda runs, so a changed value takes effect without
    // rebuilding the form, and DM_data must exist by then.
    if (dueOnly)
        c.memberConditions = [](const TQueryFilterPanel&, FilterBuilder& filters) {
            AddAgreedDateDue(filters, DM_data->SysParams[14]);
        };
    else
        c.panelDefaults = [](TQueryFilterPanel& panel) {
            // Starts the balance list with its first date range ticked. The cast result is used
            // unchecked, so balanceFilters() must keep a check box under exactly this name.
            qobject_cast<QCheckBox*>(panel.control(QStringLiteral("CBZhidan")))->setChecked(true);
        };
    c.queryOnShow = false;
    return c;
}

TFrmMadeEntrustYukuan::TFrmMadeEntrustYukuan(QWidget* parent)
    : TFrmPendingCheckList(OutsourcingBalanceConfig(false), parent)
{
}

TFrmMadeEntrustYuyue::TFrmMadeEntrustYuyue(QWidget* parent) : TFrmPendingCheckList(OutsourcingBalanceConfig(true), parent)
{
}

// The log name differs from the window caption 委托预约付款, so entries in the log have to be looked up
// under this text.
QString TFrmMadeEntrustYuyue::logModule() const
{
    return QStringLiteral("委托约定付款");
}

// Built from logModule() so that the two cannot drift apart; the result is 进入委托约定付款.
QString TFrmMadeEntrustYuyue::enterRemark() const
{
    return QStringLiteral("进入") + logModule();
}
