/*
 * Sets up the shared line-entry form for other issues, with the sale price as price source, and
 * runs it modally on the caller's lines.
 */
#include "warehouse/UntStoreOutDetail.h"

#include "masterdata/GoodsPicker.h"
#include "core/DocumentLines.h"
#include "widgets/WindowPlacement.h"

// Caption and price source are all that is set; rows, nouns and the open quantity keep the
// defaults of LineEntryConfig.
LineEntryConfig TFrmStoreOutDetail::entryConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("其他出库明细");
    config.priceSource = LineEntryConfig::PriceSource::SalePrice;
    return config;
}

TFrmStoreOutDetail::TFrmStoreOutDetail(int goodsCode, int storeId, const QString& goodsState,
                                       DocumentLines& lines, QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmStoreOutDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditOtherIssueLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    // The dialog lives on the stack and is gone when exec returns, so results must reach the
    // caller through lines, which has to outlive the call.
    TFrmStoreOutDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
