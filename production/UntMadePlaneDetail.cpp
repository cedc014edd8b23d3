/*
 * Gives production plans their material line dialog by reusing the order family's line config with
 * another caption and a goods picker. EditProductionPlanLine() runs it modally on the caller's
 * lines.
 */
#include "production/UntMadePlaneDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/UntGoodsSelect.h"
#include "widgets/OrderEntry.h"
#include "widgets/WindowPlacement.h"

// Must stay static: the constructor calls it for the base class's argument, before the object
// exists.
LineEntryConfig TFrmMadePlaneDetail::config()
{
    LineEntryConfig c = OrderLineConfig(OrderDocTraitsOf(odProductionPlan));
    c.caption = QStringLiteral("生产计划明细");
    return c;
}

TFrmMadePlaneDetail::TFrmMadePlaneDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                                         QWidget* parent)
    : TFrmLineEntry(config(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmMadePlaneDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditProductionPlanLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmMadePlaneDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
