/*
 * Does the reading, arithmetic and printing of Decimal4 on whole ten-thousandths. Text and doubles
 * come in through ExactDecimal, except plain Latin-1 figures, which a short digit loop reads
 * directly. Products and shortened output share roundedQuotient, and each result passes through
 * fromUnits or fromWide, where one out of range becomes the invalid value.
 */
#include "core/DocumentLine.h"

#include "platform/decimal/ExactDecimal.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
__extension__ typedef __int128 Wide;
// Rounds a / b half away from zero.
Wide roundedQuotient(Wide a, Wide b)
{
    // The sign is set aside first because integer division cuts towards zero; adding half the
    // divisor to the magnitude then rounds both signs alike. 12350 / 100 gives 12400 / 100 = 124,
    // and -12350 gives -124. b must not be 0.
    const bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    const Wide q = (a + b / 2) / b;
    return negative ? -q : q;
}

Decimal4 fromWide(Wide units)
{
    // The range is tested while the value is still 128 bits wide: narrowed first, a huge product
    // could wrap round to a figure that looks valid.
    return units > -Decimal4::Limit && units < Decimal4::Limit ? Decimal4::fromUnits(static_cast<qint64>(units))
                                                               : Decimal4::invalid();
}
} // namespace

const QString Decimal4::OverflowText = QStringLiteral("超出范围");
const QString AmountOutOfRangeText = QStringLiteral("金额超出范围！");

std::optional<Decimal4> Decimal4::parse(const QString& text)
{
    const std::optional<ExactDecimal> exact = ExactDecimal::parse(text);
    const std::optional<qint64> units = exact ? exact->toUnits(4) : std::nullopt;
    if (!units)
        return std::nullopt;
    // 99999999999999.99995 rounds to 10^14
    const Decimal4 d = fromUnits(*units);
    return d.isValid() ? std::optional<Decimal4>(d) : std::nullopt;
}

std::optional<Decimal4> Decimal4::typed(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("^[+-]?([0-9]{1,14}(\\.[0-9]{0,4})?|\\.[0-9]{1,4})$"));
    const QString trimmed = text.trimmed();
    return figure.match(trimmed).hasMatch() ? parse(trimmed) : std::nullopt;
}

std::optional<Decimal4> Decimal4::parse(QLatin1StringView text)
{
    // plain digits with at most four places and fourteen before the point
    // need no rounding and always fit; anything else is parse()'s
    const auto general = [&] { return parse(QString(text)); };
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (negative)
        ++i;
    qint64 units = 0;
    int whole = 0, places = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i].toLatin1();
        if (c == '.' && places < 0) {
            places = 0;
            continue;
        }
        // The condition also counts: each digit raises whole or places, and the fifteenth before
        // the point or the fifth after it goes to the general parser. So do a plus sign, a blank
        // and a second point.
        if (c < '0' || c > '9' || (places < 0 ? ++whole > 14 : ++places > 4))
            return general();
        units = units * 10 + (c - '0');
    }
    if (whole == 0 || places == 0)
        return general();
    // Brings the digits to ten-thousandths: "-12.5" has units 125 and one place, so three more
    // tens make 125000. Without a point places is still -1, and max() makes that four tens.
    for (int p = std::max(places, 0); p < 4; ++p)
        units *= 10;
    return fromUnits(negative ? -units : units);
}

Decimal4 Decimal4::fromDouble(double value)
{
    // the double's shortest decimal, the number it was typed or stored as
    // (value × 10^4 would lose the last places of a large value)
    const std::optional<ExactDecimal> exact = ExactDecimal::fromDouble(value);
    const std::optional<qint64> units = exact ? exact->toUnits(4) : std::nullopt;
    return units ? fromUnits(*units) : invalid();
}

double Decimal4::toDouble() const
{
    return isValid() ? double(m_units) / Scale : std::numeric_limits<double>::quiet_NaN();
}

QString Decimal4::toString(int places) const
{
    if (!isValid())
        return OverflowText;
    places = std::clamp(places, 0, 4);
    qint64 divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    // The sign is read from the rounded figure, so -0.0040 at two places shows "0.00", not
    // "-0.00". At two places 888888 becomes 8889, split by 100 into "88" and "89".
    const qint64 shown = static_cast<qint64>(roundedQuotient(m_units, divisor));
    const qint64 magnitude = shown < 0 ? -shown : shown;
    qint64 placeScale = 1;
    for (int i = 0; i < places; ++i)
        placeScale *= 10;
    QString text = QString::number(magnitude / placeScale);
    if (places > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % placeScale, places, 10, QLatin1Char('0'));
    return shown < 0 ? QLatin1Char('-') + text : text;
}

QString Decimal4::toShortString() const
{
    if (!isValid())
        return OverflowText;
    QString text = toString();
    // toString() gives four places here, so there is a point and the loop stops at it: "100.0000"
    // becomes "100." and then "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

Decimal4 Decimal4::operator+(Decimal4 other) const
{
    // two valid values are below 10^18 each: their sum fits qint64
    return isValid() && other.isValid() ? fromUnits(m_units + other.m_units) : invalid();
}

Decimal4 Decimal4::operator-(Decimal4 other) const
{
    return isValid() && other.isValid() ? fromUnits(m_units - other.m_units) : invalid();
}

Decimal4 Decimal4::operator*(Decimal4 other) const
{
    if (!isValid() || !other.isValid())
        return invalid();
    // Two factors in ten-thousandths give a product scaled twice, so one Scale is divided out: 1.5
    // × 2.5 is 15000 × 25000 / 10000 = 37500, or 3.75. The product stays below 10^36, which needs
    // the 128 bits.
    return fromWide(roundedQuotient(Wide(m_units) * other.m_units, Scale));
}

bool LineAmountsInRange(const DocumentLine& line)
{
    return (line.amount * line.salePrice).isValid() && (line.amount * line.inSalePrice).isValid();
}

const QStringList& GoodsStates()
{
    static const QStringList states{QStringLiteral("成品"), QStringLiteral("半成品"), QStringLiteral("样品")};
    return states;
}
