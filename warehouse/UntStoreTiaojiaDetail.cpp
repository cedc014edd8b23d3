#include "warehouse/UntStoreTiaojiaDetail.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "core/QueryServices.h"
#include "core/StatementCache.h"
#include "masterdata/GoodsPicker.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

LineEntryConfig TFrmStoreTiaojiaDetail::entryConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("调价单明细");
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
    QSqlError error;
    QSqlQuery* q = RunCached(DM_data->db(),
                             QStringLiteral("select CurrNumber::text, AvePrice::text from StoreGoodsShu "
                                            "where StoreID = :store and GoodsCode = :goods and GoodsState = :state"),
                             {{QStringLiteral(":store"), storeId()},
                              {QStringLiteral(":goods"), goods()->goodsCode},
                              {QStringLiteral(":state"), CmbGoodsState->currentText().trimmed()}},
                             &error);
    if (!q) {
        LogIgnoredError(error, "TFrmStoreTiaojiaDetail", QStringLiteral("figuresShown"));
        return;
    }
    const bool found = q->next();
    auto figure = [&](int column) {
        return found ? Decimal4::parse(q->value(column).toString()).value_or(Decimal4()).toShortString() : QString();
    };
    if (EdtAmount->text().trimmed().isEmpty())
        EdtAmount->setText(figure(0));
    // the store's cost as held, every place kept
    EdtPrice->setText(figure(1));
}

void EditPriceAdjustLine(int goodsCode, int storeId, const QString& goodsState, DocumentLines& lines)
{
    TFrmStoreTiaojiaDetail dialog(goodsCode, storeId, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
