/*
 * Sets up the shared line-entry form for other receipts, with the purchase price as price source
 * and the open quantity hidden, and runs it modally on the caller's lines.
 */
#include "warehouse/UntStoreInDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig OtherReceiptLineConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("其他入库明细");
    config.priceSource = LineEntryConfig::PriceSource::BuyPrice;
    // This leaves the open quantity out of the dialog, unlike the transfer and other issue
    // dialogs, which keep the configuration's default.
    config.showOpenQuantity = false;
    return config;
}

TFrmStoreInDetail::TFrmStoreInDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                                     QWidget* parent)
    : TFrmLineEntry(OtherReceiptLineConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmStoreInDetail"));
    // The picker hands back the code SelectGoods filled in; the string stays empty if nothing was
    // written to it.
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditOtherReceiptLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmStoreInDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
