#pragma once

#include "core/DocumentLine.h"

#include <QList>
#include <QString>
#include <optional>

// A line priced from a list price at a discount: the price is the list
// price × the discount, the discount the price / the list price, both at four
// places (currency arithmetic).
namespace PriceDiscount {

// The discount as a line dialog shows it: price / list price at four places
// ("0.8000"); "1" when either text is not a money figure or the list price
// is 0.
QString discountText(const QString& listPrice, const QString& price);

// The price as a line dialog shows it: list price × discount at four places,
// shown with `places`; the list price text as it stands when either text is
// not a money figure.
QString priceText(const QString& listPrice, const QString& discount, int places);

// Every line at `discount` of its list price (OldSalePrice): Discount :=
// discount, SalePrice := OldSalePrice × discount.  Nothing when any line's
// price or amount would leave what numeric(18,4) holds, so that either every
// line takes the discount or none does.
std::optional<QList<DocumentLine>> atDiscount(const QList<DocumentLine>& lines, Decimal4 discount);

// A figure a line carries in `extra` (Decimal4 from a dialog, a number or
// its text from the database); 0 when blank.
Decimal4 extraFigure(const QVariant& value);

} // namespace PriceDiscount
