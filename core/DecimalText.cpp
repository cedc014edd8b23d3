/*
 * Brings values of different types to one exact decimal text, then formats, converts or compares
 * them from there. DecimalText handles the types; FormatDecimal and CompareDecimal parse its
 * result as ExactDecimal, DecimalOf as Decimal4. FormatPercent stands apart and divides the
 * integer units itself.
 */
#include "core/DecimalText.h"

#include "platform/decimal/ExactDecimal.h"

#include <algorithm>

QString DecimalText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const std::optional<ExactDecimal> d = ExactDecimal::fromDouble(value.toDouble());
        return d ? d->toString() : QString();
    }
    case QMetaType::QString:
        return value.toString().trimmed();
    default:
        break;
    }
    // Decimal4 gets its type id at run time, so it cannot be a case label above. An invalid one
    // gives empty text here, not OverflowText.
    if (value.metaType() == QMetaType::fromType<Decimal4>()) {
        const Decimal4 d = value.value<Decimal4>();
        return d.isValid() ? d.toString() : QString();
    }
    return value.toString();
}

QString FormatDecimal(const QVariant& value, int places)
{
    const QString text = DecimalText(value);
    const std::optional<ExactDecimal> d = ExactDecimal::parse(text);
    if (!d)
        return text;
    if (places >= 0)
        return d->toString(places, places);
    return d->toString(d->significantPlaces(15), 0);
}

std::optional<Decimal4> DecimalOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Decimal4>()) {
        const Decimal4 d = value.value<Decimal4>();
        return d.isValid() ? std::optional<Decimal4>(d) : std::nullopt;
    }
    const QString text = DecimalText(value);
    if (text.isEmpty())
        return std::nullopt;
    return Decimal4::parse(text);
}

QString MoneyBoxText(Decimal4 amount)
{
    // Units are ten-thousandths, so the remainder of 100 is the third and fourth decimal: 888888
    // leaves 88 and shows "88.8888", 3000000 leaves 0 and shows "300.00".
    return amount.toString(amount.units() % 100 != 0 ? 4 : 2);
}

QString MoneyBoxText(const QVariant& value)
{
    const std::optional<Decimal4> d = DecimalOf(value);
    return d ? MoneyBoxText(*d) : QString();
}

int CompareDecimal(const QVariant& a, const QVariant& b)
{
    const std::optional<ExactDecimal> x = ExactDecimal::parse(DecimalText(a));
    const std::optional<ExactDecimal> y = ExactDecimal::parse(DecimalText(b));
    if (!x || !y)
        return x ? 1 : (y ? -1 : 0);
    const std::strong_ordering order = *x <=> *y;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString FormatPercent(Decimal4 part, Decimal4 whole, int places)
{
    if (!part.isValid() || !whole.isValid() || whole.isZero())
        return {};
    places = std::clamp(places, 0, 4);
    __extension__ typedef __int128 Wide;
    // below 10^18 × 100 × 10^4: well inside 128 bits
    Wide n = Wide(part.units()) * 100;
    for (int i = 0; i < places; ++i)
        n *= 10;
    Wide d = whole.units();
    const bool negative = (n < 0) != (d < 0);
    if (n < 0)
        n = -n;
    if (d < 0)
        d = -d;
    // Both figures are in ten-thousandths, so their scale cancels out. 1 of 3 at two places: n =
    // 100000000, d = 30000, q = 3333, shown as "33.33".
    Wide q = (n + d / 2) / d;
    // Noted before the loop below uses q up, so that a tiny negative rate shows "0.00" without a
    // minus.
    const bool zero = q == 0;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(q % 10)));
        q /= 10;
    } while (q > 0);
    // Keeps one digit before the point: q = 5 at two places becomes "005", then "0.05".
    if (digits.size() <= places)
        digits.prepend(QString(places + 1 - digits.size(), QLatin1Char('0')));
    QString text = places > 0 ? digits.left(digits.size() - places) + QLatin1Char('.') + digits.right(places) : digits;
    return negative && !zero ? QLatin1Char('-') + text : text;
}
