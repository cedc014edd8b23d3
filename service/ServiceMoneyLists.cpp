/*
 * Builds the lists of service orders that still have money to collect, on top of the general order
 * list. A kind's specification is used twice: its order-list part is completed with a fixed
 * condition before the base class is constructed, and the whole is then kept to supply the query
 * conditions, the sums and the voucher button while the list runs. Opening the voucher of the
 * current row is followed by a new query, so the rows and sums are read again.
 */
#include "service/ServiceMoneyLists.h"

#include "core/FilterBuilder.h"
#include "core/QueryServices.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/Openers.h"

#include <QToolButton>

namespace {

// The receivable lists' columns, in their order.
QList<GridColumn> receivableColumns()
{
    return {GridColumnOf("FixDate", "制单日期", 120),     GridColumnOf("FixCode", "单号", 100),
            GridColumnOf("ZDManName", "制单员", 60),      GridColumnOf("FixTypeName", "单据类型", 60),
            GridColumnOf("ServiceTypeName", "服务性质", 70), GridColumnOf("DepartName", "部门", 80),
            GridColumnOf("UserType", "客户类型", 70),     GridColumnOf("UserName", "客户姓名", 70),
            GridColumnOf("MobilePhone", "手机号", 90),    GridColumnOf("UserAddress", "地址", 150),
            GridColumnOf("SPModel", "商品型号", 100),     GridColumnOf("SPnumber", "数量", 40),
            GridColumnOf("DanjuCode", "销售单号", 100),   GridColumnOf("InitGuzhang", "售后故障", 120),
            GridColumnOf("InfoCome", "信息来源", 70),     GridColumnOf("DJMoneys", "收款金额", 70),
            GridColumnOf("SKMoneys", "已收金额", 70),     GridColumnOf("QKMoney", "未收金额", 70),
            GridColumnOf("NextSkDate", "下次收款日期", 120), GridColumnOf("WangongDate", "完工日期", 120),
            GridColumnOf("Note", "备注", 150)};
}

// Leaves due and openOnly at their defaults (false and true), so a kind built on it lists orders
// with open money unless it changes them. Captions and titles are decoded as UTF-8 because they
// hold Chinese text; the object names and layout keys are plain ASCII.
ServiceMoneyListSpec receivableSpec(const char* objectName, const char* caption, const char* layoutKey,
                                    const char* exportTitle)
{
    ServiceMoneyListSpec s;
    s.list.objectName = QString::fromLatin1(objectName);
    s.list.caption = QString::fromUtf8(caption);
    s.list.layoutKey = QString::fromLatin1(layoutKey);
    s.list.exportTitle = QString::fromUtf8(exportTitle);
    s.list.columns = receivableColumns();
    // Sets panel and behaviour only; the names, titles and columns given above stay as they are.
    ServiceMoneyListPanel(s.list);
    s.money = ServiceReceiptColumns();
    return s;
}

} // namespace

void ServiceMoneyListPanel(ServiceOrderListSpec& s)
{
    s.panelHeight = 146;
    s.scope.technician = false;
    s.dateKinds = {0, 1, 2};
    s.moreDateKinds = {{QStringLiteral("分包日期"), QStringLiteral("a.WtDate")},
                       {QStringLiteral("下次付款日期"), QStringLiteral("a.WtNextDate")}};
    s.personKinds = {0, 1, 2};
    s.morePersonKinds = {{QStringLiteral("分包员"), QStringLiteral("a.WtMan")},
                         {QStringLiteral("付款员"), QStringLiteral("a.WtSYMan")}};
    s.stateItems = {0, 1, 2, 3, 4, 5, 6, 7};
    s.otherKinds = ServiceOrderNumberKinds().mid(0, 3);
    s.omittedFilters = {QStringLiteral("SkFlag"),     QStringLiteral("BuyStore"),   QStringLiteral("Chulifangan"),
                        QStringLiteral("FanganClass"), QStringLiteral("FenxiResult"), QStringLiteral("ChaoqiInfo"),
                        QStringLiteral("HuifangEnd"), QStringLiteral("JiaCarFlag"), QStringLiteral("FuwuMan")};
    s.subcontractorFilter = true;
    s.subcontractorSuppliers = true;
    // memberConditions reads this box back from the panel under the same key, WtNote, so the two
    // must stay alike.
    s.memberFilters = {FilterControl::text(QStringLiteral("WtNote"), QStringLiteral("分包说明"), {})};
    s.marks = false;
    s.moneySums = false;
    s.queryOnShow = true;
}

// The due test comes first and shuts out the other: openOnly is true by default, yet a due list
// gets just the ServiceMoneyDue condition here. Each part begins with " and " and ends in a space,
// so it can follow an earlier fixed condition and be followed by more.
ServiceOrderListSpec ServiceMoneyOrderListSpec(const ServiceMoneyListSpec& spec)
{
    ServiceOrderListSpec s = spec.list;
    if (spec.due)
        s.fixedCondition += QStringLiteral(" and ") + ServiceMoneyDue(spec.money) + u' ';
    else if (spec.openOnly)
        s.fixedCondition += QStringLiteral(" and ") + ServiceMoneyOwed(spec.money) + u' ';
    return s;
}

SqlCondition ServiceMoneyConditions(const ServiceMoneyListSpec& spec, const QString& subcontractNote, int dueDays)
{
    FilterBuilder f;
    f.contains(QStringLiteral("a.WtNote"), subcontractNote);
    // dueDays counts only for a due list, which is why the other lists can pass 0.
    if (spec.due)
        f.dueWithin(QStringLiteral("a.") + spec.money.nextDate, dueDays);
    return f.conditions();
}

// The base class is constructed before m_money, so ServiceMoneyOrderListSpec reads spec while it
// is still whole; only after that is it moved into the member.
TFrmServiceMoneyList::TFrmServiceMoneyList(ServiceMoneyListSpec spec, QWidget* parent)
    : TFrmServiceOrderList(ServiceMoneyOrderListSpec(spec), parent), m_money(std::move(spec))
{
    BtnVoucher = addRowButton(QStringLiteral("BtnVoucher"), m_money.actionCaption);
    connect(BtnVoucher, &QToolButton::clicked, this, &TFrmServiceMoneyList::VoucherClick);
}

SqlCondition TFrmServiceMoneyList::memberConditions() const
{
    // Parameter 14 is asked for whenever the conditions are built, not kept from construction.
    return ServiceMoneyConditions(m_money, Panel->text(QStringLiteral("WtNote")), m_money.due ? GetSysParam(14) : 0);
}

QString TFrmServiceMoneyList::sumsText() const
{
    // The open amount is the difference of the two sums, not a third summed column: 500 charged
    // and 120 received show 380 open. With fewer than three labels, value() yields an empty text
    // for the absent ones.
    const Decimal4 due = fieldSum(m_money.money.charged);
    const Decimal4 settled = fieldSum(m_money.money.received);
    return QStringLiteral("数量:") + fieldSum(QStringLiteral("SPnumber")).toString(0) + QStringLiteral("  ")
           + m_money.sumLabels.value(0) + money(due) + QStringLiteral("  ") + m_money.sumLabels.value(1) + money(settled)
           + QStringLiteral("  ") + m_money.sumLabels.value(2) + money(due - settled);
}

void TFrmServiceMoneyList::showEvent(QShowEvent* event)
{
    TFrmServiceOrderList::showEvent(event);
    // Unfolds the panel at the first show only; a later show keeps it as the user left it.
    if (m_shown)
        return;
    m_shown = true;
    Panel->setFolded(false);
}

void TFrmServiceMoneyList::updateRowButtons()
{
    TFrmServiceOrderList::updateRowButtons();
    // The pointer is null until the constructor has added the button, hence the test.
    if (BtnVoucher)
        BtnVoucher->setEnabled(isQueried() && DBGrid1->recordCount() > 0 && Openers::isRegistered(m_money.voucher));
}

void TFrmServiceMoneyList::VoucherClick()
{
    const QVariant key = current(QStringLiteral("FixNum"));
    if (!isQueried() || DBGrid1->recordCount() == 0 || !key.isValid() || key.isNull())
        return;
    // The order's key goes first, then the kind's arguments: with the defaults, order 57 opens
    // with "57", "20", "", "0".
    Openers::open(m_money.voucher, QStringList{key.toString()} + m_money.voucherArgs, this);
    // Queries again whatever came of the voucher, as no result of it is looked at here.
    QueryClick();
}

// 服务收款

ServiceMoneyListSpec TFrmFixFuwuShoukSelf::listSpec()
{
    return receivableSpec("TFrmFixFuwuShoukSelf", "服务收款", "DBGrid1_FixRepInfoCXFWSK2", "服务收款信息表");
}

TFrmFixFuwuShoukSelf::TFrmFixFuwuShoukSelf(QWidget* parent) : TFrmServiceMoneyList(listSpec(), parent) {}

// 预约服务收款

ServiceMoneyListSpec TFrmFixFuwuShoukuan::listSpec()
{
    ServiceMoneyListSpec s =
        receivableSpec("TFrmFixFuwuShoukuan", "预约服务收款", "DBGrid1_FixRepInfoCXFWSK", "预约服务收款信息表");
    // An order made long ago can be due now, so this list does not start with the date filter
    // ticked.
    s.list.dateTickedAtShow = false;
    s.due = true;
    return s;
}

TFrmFixFuwuShoukuan::TFrmFixFuwuShoukuan(QWidget* parent) : TFrmServiceMoneyList(listSpec(), parent) {}
