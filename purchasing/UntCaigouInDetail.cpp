#include "purchasing/UntCaigouInDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/UntGoodsSelect.h"
#include "warehouse/UntStoreInDetail.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmCaigouInDetail::entryConfig()
{
    // the other receipt's dialog under its own caption
    LineEntryConfig config = TFrmStoreInDetail::entryConfig();
    config.caption = QStringLiteral("采购入库明细");
    return config;
}

TFrmCaigouInDetail::TFrmCaigouInDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                                       QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmCaigouInDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditPurchaseReceiptLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmCaigouInDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
