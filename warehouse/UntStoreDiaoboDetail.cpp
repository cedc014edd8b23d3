#include "warehouse/UntStoreDiaoboDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/UntGoodsSelect.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmStoreDiaoboDetail::entryConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("调拨单明细");
    config.priceSource = LineEntryConfig::PriceSource::BuyPrice;
    config.inFields = true;
    return config;
}

TFrmStoreDiaoboDetail::TFrmStoreDiaoboDetail(int goodsCode, int outStoreId, int inStoreId, const QString& outState,
                                             const QString& inState, DocumentLines& lines, QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, outStoreId, outState, lines, parent)
{
    setObjectName(QStringLiteral("FrmStoreDiaoboDetail"));
    setInSide(inStoreId, inState);
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditTransferLine(int goodsCode, int outStoreId, int inStoreId, const QString& outState, const QString& inState,
                      DocumentLines& lines)
{
    TFrmStoreDiaoboDetail dialog(goodsCode, outStoreId, inStoreId, outState, inState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
