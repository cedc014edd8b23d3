#pragma once

#include "widgets/LineEntry.h"

class DocumentLines;
class ListPriceDiscount;

// "销售商品明细": the sales document's line dialog.  A line is priced from
// the goods' list price at a discount; a newly found goods item sells at the
// price the price rules give the store partner and the customer, else at its
// list price.
class TFrmSellOutDetail : public TFrmLineEntry
{
    Q_OBJECT
public:
    TFrmSellOutDetail(int goodsCode, int storeId, int storePartner, int customer, const QString& goodsState,
                      LineSink& lines, QWidget* parent = nullptr);

    static LineEntryConfig entryConfig();

    // The list price and discount rows.
    QLineEdit* EdtListPrice;
    QLineEdit* EdtDiscount;

public slots:
    void EdtPriceExit();
    void EdtDiscountExit();

protected:
    Decimal4 sellingPrice(const GoodsLookup::Goods& goods) const override;

private:
    ListPriceDiscount& pair() const;

    int m_storePartner;
    int m_customer;
};

// Adds lines (goodsCode 0) or edits the current line of `lines` of a sales
// document of that store, store partner (ClientID) and customer (0: none);
// modal.
void ShowSalesLineDialog(int goodsCode, int storeId, int storePartner, int customer, const QString& goodsState,
                         DocumentLines& lines);
