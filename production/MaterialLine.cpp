/*
 * Sets up the shared line entry dialog for material lines of a production plan or a production
 * order. A configuration chosen by MaterialLineOf goes to the base class, which gets the caller's
 * lines by reference.
 */
#include "production/MaterialLine.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "production/MaterialPlaces.h"
#include "widgets/OrderEntry.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmMaterialLine::config(MaterialLineOf of)
{
    // Both cases start from the production plan's settings; a plan changes the caption alone, an
    // order also its decimal places and table.
    LineEntryConfig c = OrderLineConfig(OrderDocTraitsOf(odProductionPlan));
    if (of == MaterialLineOf::Plan) {
        c.caption = QStringLiteral("生产计划明细");
        return c;
    }
    c.caption = QStringLiteral("生产辅料明细");
    c.quantityPlaces = MaterialLinePlaces;
    c.pricePlaces = MaterialLinePlaces;
    c.linesTable = QStringLiteral("MadeInfo_Stuff");
    return c;
}

TFrmMaterialLine::TFrmMaterialLine(MaterialLineOf of, int goodsCode, int storeId, const QString& goodsState,
                                   LineSink& lines, QWidget* parent)
    : TFrmLineEntry(config(of), goodsCode, storeId, goodsState, lines, parent)
{
    // the object names the saved layouts and window places are kept under
    setObjectName(of == MaterialLineOf::Plan ? QStringLiteral("FrmMadePlaneDetail")
                                             : QStringLiteral("FrmMadeTaskDetail"));
    // The picker hands back whatever SelectGoods leaves in `code`, which starts out empty.
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditMaterialLine(MaterialLineOf of, int goodsCode, int storeId, const QString& goodsState,
                      DocumentLines& lines)
{
    // Lives on the stack until exec() returns, so `lines` need only outlast this call.
    TFrmMaterialLine dialog(of, goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
