#pragma once

#include "widgets/LineEntry.h"

#include <QLineEdit>
#include <QPointer>

// The sales lines' list price and discount: a line is priced from a list
// price at a discount (the price is the list price × the discount, the
// discount the price / the list price), kept in the line's OldSalePrice and
// Discount.  Rows "ListPrice" and "Discount" of the line dialog; leaving the
// price computes the discount, leaving the discount (and any change of the
// list price) the price.
class ListPriceDiscount : public LineEntryPart
{
public:
    QWidget* control(const QString& name, TFrmLineEntry& dialog) override;
    void attach(TFrmLineEntry& dialog) override;
    void goodsPriced(const QString& goodsPrice, const QString& sellingPrice) override;
    void lineShown(const DocumentLine& line) override;
    void completeFields() override;
    bool check() override;
    void writeInto(DocumentLine& line) const override;
    void clearForNextLine() override;

    // The price left: the discount it gives.
    void priceLeft();
    // The discount left (or the list price changed): the price it gives.
    void priceFromDiscount();

    QLineEdit* listPrice() const { return m_listPrice; }
    QLineEdit* discount() const { return m_discount; }

private:
    QPointer<QLineEdit> m_listPrice;
    QPointer<QLineEdit> m_discount;
    QPointer<QLineEdit> m_price;
    int m_places = 2;
};
