/*
 * Converts between a list price, a discount and a sale price in fixed-point arithmetic at four
 * places. The two text functions serve dialogs and answer unusable input with a fallback text,
 * while atDiscount reprices whole lines and gives nothing if one of them fails.
 */
#include "core/PriceDiscount.h"

#include "core/QueryServices.h"

namespace PriceDiscount {

namespace {
std::optional<Decimal4> money(const QString& text)
{
    return Decimal4::typed(text);
}
} // namespace

QString discountText(const QString& listPrice, const QString& price)
{
    const std::optional<Decimal4> list = money(listPrice);
    const std::optional<Decimal4> sale = money(price);
    if (!list || !sale || list->isZero() || !list->isValid() || !sale->isValid())
        return QStringLiteral("1");
    // price / list at four places, half away from zero, by long division on
    // the magnitudes (no double, no overflow: a remainder stays below the
    // list price, ten of them below 2^64)
    const bool negative = (sale->units() < 0) != (list->units() < 0);
    const quint64 divisor = list->units() < 0 ? quint64(-list->units()) : quint64(list->units());
    const quint64 dividend = sale->units() < 0 ? quint64(-sale->units()) : quint64(sale->units());
    // Both figures are in the same units, so the scale cancels out. List 3 and price 2 give 0 with
    // remainder 2, then the digits 6666 with remainder 2; as 2 >= 3 - 2, the result rounds up to
    // 6667, shown as "0.6667".
    quint64 quotient = dividend / divisor;
    quint64 remainder = dividend % divisor;
    for (int place = 0; place < 4; ++place) {
        // The quotient cannot shrink in later steps, so one at the limit already cannot be shown.
        if (quotient >= quint64(Decimal4::Limit))
            return QStringLiteral("1");
        remainder *= 10;
        quotient = quotient * 10 + remainder / divisor;
        remainder %= divisor;
    }
    if (remainder >= divisor - remainder)
        ++quotient;
    if (quotient >= quint64(Decimal4::Limit))
        return QStringLiteral("1");
    const qint64 units = negative ? -qint64(quotient) : qint64(quotient);
    return Decimal4::fromUnits(units).toString(4);
}

QString priceText(const QString& listPrice, const QString& discount, int places)
{
    const std::optional<Decimal4> list = money(listPrice);
    const std::optional<Decimal4> ratio = money(discount);
    if (!list || !ratio)
        return listPrice;
    const Decimal4 price = *list * *ratio;
    // A product out of range also falls back to the list price text.
    return price.isValid() ? price.toString(places) : listPrice;
}

std::optional<QList<DocumentLine>> atDiscount(const QList<DocumentLine>& lines, Decimal4 discount)
{
    QList<DocumentLine> discounted;
    discounted.reserve(lines.size());
    // Each line is a copy, so the caller's list is unchanged when a later line fails.
    for (DocumentLine line : lines) {
        // Starts from the list price, not the current price: 0.8 followed by 0.9 leaves 0.9 of the
        // list price, not 0.72. Without an OldSalePrice the price becomes 0.
        line.salePrice = extraFigure(line.extra.value(QStringLiteral("OldSalePrice"))) * discount;
        line.extra.insert(QStringLiteral("Discount"), QVariant::fromValue(discount));
        if (!line.salePrice.isValid() || !LineAmountsInRange(line))
            return std::nullopt;
        discounted << line;
    }
    return discounted;
}

Decimal4 extraFigure(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Decimal4>())
        return value.value<Decimal4>();
    if (value.isNull() || !value.isValid())
        return {};
    // Text that does not parse counts as 0, just like a blank.
    return Decimal4::parse(value.toString()).value_or(Decimal4{});
}

} // namespace PriceDiscount
