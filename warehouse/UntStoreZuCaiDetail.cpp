/*
 * Runs the line dialog of the assembly document on whichever DocumentLines the caller passes. Its
 * set-up is the other receipt's configuration with two fields replaced, and the TFrmLineEntry base
 * does the rest.
 */
#include "warehouse/UntStoreZuCaiDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "warehouse/OtherReceiptLines.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmStoreZuCaiDetail::entryConfig()
{
    // This is a copy, so later changes to the other receipt's configuration reach this dialog too,
    // except for the fields set below.
    LineEntryConfig config = OtherReceiptLineConfig();
    config.caption = QStringLiteral("组装拆分商品明细");
    config.unknownStateSelectsFirst = false;
    return config;
}

TFrmStoreZuCaiDetail::TFrmStoreZuCaiDetail(int goodsCode, int storeId, const QString& goodsState,
                                           DocumentLines& lines, QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmStoreZuCaiDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void EditAssemblyLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmStoreZuCaiDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
