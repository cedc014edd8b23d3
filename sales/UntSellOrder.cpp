/*
 * Sets up the sales order form on the shared order entry and opens it modally for a given order.
 * Key and edit flag are set before the form is shown; lines are edited through EditSalesOrderLine.
 */
#include "sales/UntSellOrder.h"

#include "masterdata/OrderPickers.h"
#include "sales/UntSellOrderDetail.h"

TFrmSellOrder::TFrmSellOrder(QWidget* parent)
    : TFrmOrderEntry(odSalesOrder, QStringLiteral("DBGrid1_SellOrderKd"), OrderEntryPickers(), parent)
{
    setObjectName(QStringLiteral("FrmSellOrder"));
    setLineEditor([](int goodsCode, int storeId, const QString& state, DocumentLines& lines) {
        EditSalesOrderLine(goodsCode, storeId, state, lines);
    });
}

TFrmSellOrder* CreateSalesOrderEntry(int key, int editOnOpen)
{
    auto* form = new TFrmSellOrder;
    form->setDocumentKey(key);
    form->setEditMode(editOnOpen);
    return form;
}

void ShowSalesOrderEntry(int key, int editOnOpen, int modal)
{
    Q_UNUSED(modal);  // always modal over the caller: no tab is touched
    ModalHost::exec(CreateSalesOrderEntry(key, editOnOpen), nullptr);
}
