/*
 * Provides the dialog for one purchase plan line, built on the sales order line configuration with
 * the plan's traits and its own caption.
 */
#include "purchasing/UntOrderInDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "widgets/OrderEntry.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmOrderInDetail::config()
{
    LineEntryConfig c = OrderLineConfig(OrderDocTraitsOf(odPurchasePlan));
    c.caption = QStringLiteral("采购计划明细");
    return c;
}

TFrmOrderInDetail::TFrmOrderInDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                                     QWidget* parent)
    : TFrmLineEntry(config(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmOrderInDetail"));
    // code starts empty, so an empty string is returned unless SelectGoods fills it in.
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditPurchasePlanLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmOrderInDetail dialog(goodsCode, storeId, goodsState, lines);
    // Placement comes first because exec returns only once the dialog has closed.
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
