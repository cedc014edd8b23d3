/*
 * Provides the line dialogs of purchase receipts and returns as two configurations of the generic
 * line entry. The return's configuration and class both build on the receipt's, so a change to the
 * receipt's dialog carries over unless the return overrides it. The two Edit functions are what
 * the entry forms take as their line editor; they run the matching dialog and change the caller's
 * lines in place.
 */
#include "purchasing/UntCaigouInDetail.h"

#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "warehouse/OtherReceiptLines.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmCaigouInDetail::entryConfig()
{
    // the other receipt's dialog under its own caption; a negative quantity
    // takes back goods received too many, as a plan's negative remainder does
    LineEntryConfig config = OtherReceiptLineConfig();
    config.caption = QStringLiteral("采购入库明细");
    config.allowNegativeQuantity = true;
    return config;
}

TFrmCaigouInDetail::TFrmCaigouInDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                                       QWidget* parent)
    : TFrmCaigouInDetail(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
}

// Takes the configuration from outside so that the return can pass its own while sharing the goods
// picker.
TFrmCaigouInDetail::TFrmCaigouInDetail(const LineEntryConfig& config, int goodsCode, int storeId,
                                       const QString& goodsState, DocumentLines& lines, QWidget* parent)
    : TFrmLineEntry(config, goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmCaigouInDetail"));
    // The code starts empty and is returned as SelectGoods leaves it; its return value is not
    // looked at here.
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

LineEntryConfig TFrmCaigouOutDetail::entryConfig()
{
    // Starting from the receipt's configuration also keeps negative quantities allowed.
    LineEntryConfig config = TFrmCaigouInDetail::entryConfig();
    config.caption = QStringLiteral("采购退货明细");
    // A return of 3 is typed as 3 and stored as -3, so that it lowers the sums over receipts and
    // returns.
    config.quantityStoredNegated = true;
    return config;
}

// entryConfig() here is the return's own, which hides the receipt's static of the same name.
TFrmCaigouOutDetail::TFrmCaigouOutDetail(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines,
                                         QWidget* parent)
    : TFrmCaigouInDetail(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmCaigouOutDetail"));
}

namespace {
template <class Dialog>
void EditLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    // The dialog lives only for this call, but it works on the caller's lines by reference, so the
    // changes stay after it is gone. That is why the result of exec() isn't passed on.
    Dialog dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
} // namespace

void EditPurchaseReceiptLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    EditLine<TFrmCaigouInDetail>(goodsCode, storeId, goodsState, lines);
}

void EditPurchaseReturnLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    EditLine<TFrmCaigouOutDetail>(goodsCode, storeId, goodsState, lines);
}
