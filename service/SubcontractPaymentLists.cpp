/*
 * Defines two lists of subcontracted orders from which a payment to the firm is opened. Both start
 * from subcontractSpec(), which sets the columns, the basic condition, the money columns and the
 * voucher call; the listSpec() of each class then changes what differs and the result goes to the
 * base constructor. The first list adds a payment state box, whose choice memberConditions() turns
 * into one more SQL condition. The second has no control of its own and is set apart by its `due`
 * flag.
 */
#include "service/SubcontractPaymentLists.h"

#include "core/ServiceOrderStates.h"
#include "masterdata/Journal.h"
#include "widgets/GridLayout.h"

#include <QComboBox>

namespace {

QList<GridColumn> subcontractColumns()
{
    return {GridColumnOf("FixDate", "制单日期", 120),     GridColumnOf("FixCode", "单号", 100),
            GridColumnOf("ZDManName", "制单员", 60),      GridColumnOf("FixTypeName", "单据类型", 60),
            GridColumnOf("ServiceTypeName", "服务性质", 70), GridColumnOf("DepartName", "部门", 80),
            GridColumnOf("UserType", "客户类型", 70),     GridColumnOf("UserName", "客户姓名", 70),
            GridColumnOf("MobilePhone", "手机号", 90),    GridColumnOf("UserAddress", "地址", 150),
            GridColumnOf("SPModel", "商品型号", 100),     GridColumnOf("SPnumber", "数量", 40),
            GridColumnOf("DanjuCode", "销售单号", 100),   GridColumnOf("InitGuzhang", "售后故障", 120),
            GridColumnOf("InfoCome", "信息来源", 70),     GridColumnOf("WtDate", "分包日期", 120),
            GridColumnOf("WtDanwei", "分包单位", 100),    GridColumnOf("WtMoneys", "分包金额", 70),
            GridColumnOf("WtFkMoneys", "已付金额", 70),   GridColumnOf("WtQKMoney", "未付金额", 70),
            GridColumnOf("WtManName", "分包人员", 60),    GridColumnOf("WtNote", "分包说明", 150),
            GridColumnOf("WtNextDate", "下次付款日期", 120), GridColumnOf("WangongDate", "完工日期", 120),
            GridColumnOf("Note", "备注", 150)};
}

ServiceMoneyListSpec subcontractSpec(const char* objectName, const char* caption, const char* exportTitle)
{
    ServiceMoneyListSpec s;
    s.list.objectName = QString::fromLatin1(objectName);
    s.list.caption = QString::fromUtf8(caption);
    // both lists keep one stored layout
    s.list.layoutKey = QStringLiteral("DBGrid1_FixRepInfoCXFKJR");
    s.list.exportTitle = QString::fromUtf8(exportTitle);
    s.list.columns = subcontractColumns();
    ServiceMoneyListPanel(s.list);
    // An order counts as subcontracted once it has a WtDate. The text begins with "and", so it can
    // only follow another condition.
    s.list.fixedCondition = QStringLiteral(" and a.WtDate is not null ");
    s.money = ServiceSubcontractColumns();
    s.actionCaption = QStringLiteral("进入付款");
    // The voucher is named by text and its arguments are text in a fixed order, so the compiler
    // notices no mismatch with the opener; a change to either has to be made on both sides.
    s.voucher = QStringLiteral("ShowSubcontractPayment");
    // no fixed amount, no lock
    s.voucherArgs = {QString::number(stSubcontractPayment), QStringLiteral("0"), QStringLiteral("0"),
                     QStringLiteral("分包付款")};
    // Agreed, paid, owed: the labels have to keep the order of the money columns.
    s.sumLabels = {QStringLiteral("分包金额:"), QStringLiteral("已付金额:"), QStringLiteral("未付金额:")};
    return s;
}

} // namespace

// 分包付款

ServiceMoneyListSpec TFrmFixFenbaoNoFukuan::listSpec()
{
    ServiceMoneyListSpec s = subcontractSpec("TFrmFixFenbaoNoFukuan", "分包付款", "分包付款信息表");
    // 付款状态 decides which money is shown
    s.openOnly = false;
    s.list.queryOnShow = false;
    s.list.dateKindAtShow = 3;    // 分包日期
    s.list.personKindAtShow = 3;  // 分包员
    return s;
}

// listSpec() runs before the base class is constructed, which is why it is static and uses no
// member.
TFrmFixFenbaoNoFukuan::TFrmFixFenbaoNoFukuan(QWidget* parent) : TFrmServiceMoneyList(listSpec(), parent)
{
    // memberConditions() and memberCleared() use this pointer unchecked. It is set only after the
    // base constructor, during which virtual calls do not yet reach this class.
    CmbPayState = new QComboBox(this);
    CmbPayState->setObjectName(QStringLiteral("CmbPayState"));
    CmbPayState->addItems({QStringLiteral("未付或付部分"), QStringLiteral("未付款"), QStringLiteral("已付部分"),
                           QStringLiteral("已付款")});
    CmbPayState->setCurrentIndex(0);
    addBarWidget(CmbPayState);
}

QString TFrmFixFenbaoNoFukuan::paymentStateCondition(int item)
{
    // NULL counts as 0, so an order never paid and one with a paid sum of 0 get the same state.
    const QString agreed = QStringLiteral("coalesce(a.WtMoneys, 0)");
    const QString paid = QStringLiteral("coalesce(a.WtFkMoneys, 0)");
    switch (item) {
    case 0:
        return QStringLiteral(" and ") + ServiceOwedCondition(QStringLiteral("a.WtMoneys"), QStringLiteral("a.WtFkMoneys"))
               + u' ';
    case 1:
        // With 500 agreed, a paid sum of 0 matches item 1, 200 matches item 2 and 500 matches item
        // 3. An order with nothing agreed and nothing paid matches none of these three.
        return QStringLiteral(" and %1 = 0 and %2 <> 0 ").arg(paid, agreed);
    case 2:
        return QStringLiteral(" and %1 <> 0 and %1 <> %2 ").arg(paid, agreed);
    case 3:
        // The markers are filled by number, not by place in the text: %1 is the paid sum here too,
        // though %2 comes first.
        return QStringLiteral(" and %2 <> 0 and %1 = %2 ").arg(paid, agreed);
    default:
        // Reached with -1 when the box has no choice; the list is then not narrowed by state.
        return {};
    }
}

SqlCondition TFrmFixFenbaoNoFukuan::memberConditions() const
{
    SqlCondition c = TFrmServiceMoneyList::memberConditions();
    // The state condition has no placeholders, so the values bound by the base class still match
    // theirs.
    c.sql += paymentStateCondition(CmbPayState->currentIndex());
    return c;
}

void TFrmFixFenbaoNoFukuan::memberCleared()
{
    TFrmServiceMoneyList::memberCleared();
    // Without a choice paymentStateCondition() returns nothing, so paid and unpaid orders appear
    // together.
    CmbPayState->setCurrentIndex(-1);
}

// 预约分包付款

ServiceMoneyListSpec TFrmFixFenbaoNoFkTs::listSpec()
{
    ServiceMoneyListSpec s = subcontractSpec("TFrmFixFenbaoNoFkTs", "预约分包付款", "预约分包付款信息表");
    // The rows are chosen by their next payment date, so the date range starts unticked; ticked,
    // it would narrow them further.
    s.list.dateTickedAtShow = false;
    s.due = true;
    return s;
}

TFrmFixFenbaoNoFkTs::TFrmFixFenbaoNoFkTs(QWidget* parent) : TFrmServiceMoneyList(listSpec(), parent) {}
