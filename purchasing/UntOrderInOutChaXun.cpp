/*
 * Sets up the purchase plan query, which also serves as the picker for plan numbers. As a query it
 * opens the plan entry form for changes; as a picker it runs modally and hands back the number
 * picked.
 */
#include "purchasing/UntOrderInOutChaXun.h"

#include "masterdata/OrderPickers.h"
#include "purchasing/UntInOrderInfo.h"
#include "widgets/ModuleForm.h"

namespace {
OrderQuerySpec PurchasePlanQuery()
{
    OrderQuerySpec s;
    s.kind = odPurchasePlan;
    s.objectName = QStringLiteral("FrmOrderInOutChaXun");
    s.caption = QStringLiteral("采购计划查询");
    s.layoutKey = QStringLiteral("DBGrid1_OrderInOutInfoCX");
    s.exportTitle = QStringLiteral("采购计划信息表");
    s.amountPlaces = -1;
    s.expectedDateColumn = false;
    return s;
}
} // namespace

TFrmOrderInOutChaXun::TFrmOrderInOutChaXun(QWidget* parent)
    : TFrmOrderQuery(PurchasePlanQuery(), OrderQueryPickersOf(0), parent)
{
    setModifier([](int key) { ShowPurchasePlanEntry(key, -1, 1); });
}

QString PickPurchasePlan(int mode)
{
    auto* form = new TFrmOrderInOutChaXun;
    form->setPickerMode(mode);
    QString number;
    // number is captured by reference, which holds because exec returns before this function ends.
    // Without a pick it stays empty.
    QObject::connect(form, &TFrmOrderQuery::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}
