/*
 * Sets up the order query for sales orders and also runs it as a modal picker. Changing an order
 * from the list opens the sales order form.
 */
#include "sales/UntSellOrderChaXun.h"

#include "masterdata/OrderPickers.h"
#include "sales/UntSellOrder.h"
#include "widgets/ModuleForm.h"

namespace {
OrderQuerySpec SalesOrderQuery()
{
    OrderQuerySpec s;
    s.kind = odSalesOrder;
    s.objectName = QStringLiteral("FrmSellOrderChaXun");
    s.caption = QStringLiteral("销售订单查询");
    s.layoutKey = QStringLiteral("DBGrid1_SellOrderlnfoCX");
    s.exportTitle = QStringLiteral("销售订单信息表");
    s.amountPlaces = 2;
    return s;
}
} // namespace

TFrmSellOrderChaXun::TFrmSellOrderChaXun(QWidget* parent)
    : TFrmOrderQuery(SalesOrderQuery(), OrderQueryPickersOf(1), parent)
{
    setModifier([](int key) { ShowSalesOrderEntry(key, -1, 1); });
}

QString PickSalesOrder(int mode)
{
    auto* form = new TFrmSellOrderChaXun;
    form->setPickerMode(mode);
    QString number;
    // Writes to the local number, which is still alive because exec returns only after the form
    // has closed; without a pick it stays empty.
    QObject::connect(form, &TFrmOrderQuery::picked, form, [&number](const QString& n) { number = n; });
    ModalHost::exec(form, nullptr);
    return number;
}
