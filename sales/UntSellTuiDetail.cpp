/*
 * Runs the line dialog of a sales return, built from the sales line dialog's configuration with a
 * few settings changed. The class derives from TFrmLineEntry and not from that dialog, so it takes
 * over the settings but not the sales dialog's own pricing.
 */
#include "sales/UntSellTuiDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "sales/UntSellOutDetail.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmSellTuiDetail::entryConfig()
{
    LineEntryConfig config = TFrmSellOutDetail::entryConfig();
    config.caption = QStringLiteral("销售退货明细");
    config.showOpenQuantity = false;
    // A typed quantity of 3 is kept in the line as -3.
    config.quantityStoredNegated = true;
    return config;
}

TFrmSellTuiDetail::TFrmSellTuiDetail(int goodsCode, int storeId, const QString& goodsState, LineSink& lines,
                                     QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmSellTuiDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void ShowSalesReturnLineDialog(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmSellTuiDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
