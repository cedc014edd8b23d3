/*
 * Runs the line dialog of a sales order. Its settings come from the order kind's traits, and it
 * works on the caller's lines by reference, so they must outlive it.
 */
#include "sales/UntSellOrderDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "widgets/WindowPlacement.h"

TFrmSellOrderDetail::TFrmSellOrderDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                                         QWidget* parent)
    : TFrmLineEntry(OrderLineConfig(OrderDocTraitsOf(odSalesOrder)), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmSellOrderDetail"));
    // The code returned stays empty when SelectGoods does not set it.
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditSalesOrderLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmSellOrderDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
