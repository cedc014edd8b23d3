/*
 * Configures the shared order approval form for sales orders and opens it modally on one order.
 * The names, captions and log texts are given by position, so their order matters.
 */
#include "sales/UntSellOrderCheck.h"

#include "masterdata/OrderPickers.h"
#include "widgets/ModuleForm.h"

TFrmSellOrderCheck::TFrmSellOrderCheck(QWidget* parent)
    : TFrmOrderCheck({odSalesOrder, QStringLiteral("FrmSellOrderCheck"), QStringLiteral("销售订单审核"),
                      QStringLiteral("DBGrid1_SellOrderKd"), QStringLiteral("订单号 → "),
                      QStringLiteral("PickSalesOrder"), QStringLiteral("销售订单"),
                      QStringLiteral("审核销售订单号："), QStringLiteral("拒审销售订单号：")},
                     OrderEntryPickers(), parent)
{
}

TFrmSellOrderCheck* CreateSalesOrderCheck(int key)
{
    auto* form = new TFrmSellOrderCheck;
    // A negative key becomes 0, the form without an order: -1 gives 0, 12 stays 12.
    form->setDocumentKey(std::max(0, key));
    return form;
}

void ShowSalesOrderCheck(int key, int mode, int modal)
{
    Q_UNUSED(mode);
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesOrderCheck(key), nullptr);
}
