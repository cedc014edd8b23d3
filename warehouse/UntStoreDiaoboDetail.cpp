/*
 * Builds the transfer's line dialog out of the shared line-entry form, adding a receiving side to
 * the issuing one. The configuration fixes the input rows, the constructor passes the issuing
 * store to the base and the receiving store through setInSide, and checkLine judges the finished
 * line. EditTransferLine shows the dialog modally over the given lines.
 */
#include "warehouse/UntStoreDiaoboDetail.h"

#include "core/DocumentLines.h"
#include "core/Messages.h"
#include "masterdata/GoodsPicker.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QLineEdit>

LineEntryConfig TFrmStoreDiaoboDetail::entryConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("调拨单明细");
    config.priceSource = LineEntryConfig::PriceSource::BuyPrice;
    // State and price rows come in pairs, out before in. The in rows are given no label text here.
    config.rows = {{LineInputRow::State, QStringLiteral("出库状态")},
                   {LineInputRow::InState},
                   {LineInputRow::Price, QStringLiteral("出库单价")},
                   {LineInputRow::InPrice},
                   {LineInputRow::Quantity},
                   {LineInputRow::Notes}};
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

bool TFrmStoreDiaoboDetail::checkLine()
{
    const QString noun = config().noun;
    // The chain stops at the first check that fails, so one attempt gives one complaint, and the
    // zero-price questions come only after goods, out state and quantity have passed. The price
    // comparison below runs only when all of these hold.
    if (!checkGoods() || !checkState(CmbGoodsState, QStringLiteral("请选择%1出库状态！").arg(noun)) || !checkQuantity()
        || !checkPrice(EdtPrice, QStringLiteral("出库单价输入错误！"), QStringLiteral("出库单价为零,是否继续?"))
        || !checkState(CmbInGoodsState, QStringLiteral("请选择%1入库状态！").arg(noun))
        || !checkPrice(EdtInPrice, QStringLiteral("入库单价输入错误！"), QStringLiteral("入库单价为零,是否继续?")))
        return false;
    // the texts as typed: "5" and "5.00" differ
    return EdtPrice->text().trimmed() == EdtInPrice->text().trimmed()
           || ShowMessage(QStringLiteral("出库单价和入库单价不一致,是否继续?"), QStringLiteral("系统提示"),
                          MsgIcon::Question, MsgButtons::YesNo)
                  == IDYES;
}

void EditTransferLine(int goodsCode, int outStoreId, int inStoreId, const QString& outState, const QString& inState,
                      DocumentLines& lines)
{
    TFrmStoreDiaoboDetail dialog(goodsCode, outStoreId, inStoreId, outState, inState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
