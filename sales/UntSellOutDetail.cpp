/*
 * Runs the line dialog of a sales document, where list price, discount and unit price are tied
 * together by a ListPriceDiscount part. The base form gets that part from the config; this class
 * then exposes its two inputs and tells it when the price or the discount is left. Store partner
 * and customer are held to look up the selling price.
 */
#include "sales/UntSellOutDetail.h"

#include "core/DataModule.h"
#include "core/DocumentLines.h"
#include "masterdata/GoodsPicker.h"
#include "sales/ListPriceDiscount.h"
#include "sales/SalesDocument.h"
#include "widgets/WindowPlacement.h"

LineEntryConfig TFrmSellOutDetail::entryConfig()
{
    LineEntryConfig config;
    config.caption = QStringLiteral("销售商品明细");
    config.priceSource = LineEntryConfig::PriceSource::SalePrice;
    config.showOpenQuantity = true;
    config.quantityPlaces = 2;
    config.rows = {{LineInputRow::State, QStringLiteral("商品状态")},
                   {LineInputRow::Quantity, QStringLiteral("商品数量")},
                   {LineInputRow::Part, QStringLiteral("原    价"), false, QStringLiteral("ListPrice")},
                   {LineInputRow::Part, QStringLiteral("折    扣"), false, QStringLiteral("Discount")},
                   {LineInputRow::Price, QStringLiteral("商品单价")},
                   {LineInputRow::Notes, QStringLiteral("说明")}};
    // A factory, so each call makes a new pair; pair() depends on this exact type.
    config.part = [] { return std::make_shared<ListPriceDiscount>(); };
    return config;
}

TFrmSellOutDetail::TFrmSellOutDetail(int goodsCode, int storeId, int storePartner, int customer,
                                     const QString& goodsState, LineSink& lines, QWidget* parent)
    : TFrmLineEntry(entryConfig(), goodsCode, storeId, goodsState, lines, parent),
      m_storePartner(storePartner), m_customer(customer)
{
    setObjectName(QStringLiteral("FrmSellOutDetail"));
    // Has to wait for the constructor body, when the base class has set up the part.
    EdtListPrice = pair().listPrice();
    EdtDiscount = pair().discount();
    setGoodsPicker([] {
        QString code;
        SelectGoods(code);
        return code;
    });
}

// The cast is unchecked and holds because entryConfig supplies this type of part; change both
// together.
ListPriceDiscount& TFrmSellOutDetail::pair() const
{
    return static_cast<ListPriceDiscount&>(*part());
}

void TFrmSellOutDetail::EdtPriceExit()
{
    pair().priceLeft();
}

void TFrmSellOutDetail::EdtDiscountExit()
{
    pair().priceFromDiscount();
}

// The price depends on partner and customer as well as the goods, which is why the document form
// guards both once lines exist.
Decimal4 TFrmSellOutDetail::sellingPrice(const GoodsLookup::Goods& goods) const
{
    return SalesDocument::sellPrice(DM_data->db(), m_storePartner, m_customer, goods.goodsCode,
                                    DM_data->SysParams[20]);
}

void ShowSalesLineDialog(int goodsCode, int storeId, int storePartner, int customer, const QString& goodsState,
                         DocumentLines& lines)
{
    TFrmSellOutDetail dialog(goodsCode, storeId, storePartner, customer, goodsState, lines);
    PlaceOverOwner(&dialog, nullptr, true);
    dialog.exec();
}
