/*
 * Runs the entry of one price adjustment line as a modal dialog. EditPriceAdjustLine builds the
 * dialog on the caller's DocumentLines and returns when it closes. entryConfig picks the input
 * rows for the TFrmLineEntry base, and figuresShown fills them from the store's balance for the
 * goods and state on show.
 */
#include "warehouse/UntStoreTiaojiaDetail.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "masterdata/GoodsPicker.h"
#include "warehouse/StockQueries.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QLineEdit>

LineEntryConfig TFrmStoreTiaojiaDetail::entryConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("调价单明细");
    // The price row has no configured source because figuresShown writes the store's average cost
    // into it.
    config.priceSource = LineEntryConfig::PriceSource::None;
    config.rows = {{LineInputRow::State},
                   {LineInputRow::Quantity},
                   {LineInputRow::Price, QStringLiteral("原单价"), true},
                   {LineInputRow::InPrice, QStringLiteral("新单价")},
                   {LineInputRow::Notes}};
    return config;
}

TFrmStoreTiaojiaDetail::TFrmStoreTiaojiaDetail(int goodsCode, int storeId, const QString& goodsState,
                                               DocumentLines& lines, QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, storeId, goodsState, lines, parent)
{
    setObjectName(QStringLiteral("FrmStoreTiaojiaDetail"));
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

void TFrmStoreTiaojiaDetail::figuresShown()
{
    if (!goods())
        return;
    StockQueries::Balance balance;
    QSqlError error;
    if (!StockQueries::readBalance(DM_data->db(), storeId(), goods()->goodsCode, CmbGoodsState->currentText().trimmed(),
                                   balance, &error)) {
        // A failed read is only logged, and quantity and price keep what they held.
        LogIgnoredError(error, "TFrmStoreTiaojiaDetail", QStringLiteral("figuresShown"));
        return;
    }
    // Without a balance record the figure is blank, not 0; a found figure that does not parse
    // becomes 0.
    auto figure = [&balance](const QString& text) {
        return balance.found ? Decimal4::parse(text).value_or(Decimal4()).toShortString() : QString();
    };
    // A quantity already in the box survives, while the old price below is overwritten on every
    // call.
    if (EdtAmount->text().trimmed().isEmpty())
        EdtAmount->setText(figure(balance.quantity));
    // the store's cost as held, every place kept
    EdtPrice->setText(figure(balance.averageCost));
}

void EditPriceAdjustLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmStoreTiaojiaDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
