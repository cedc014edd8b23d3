#include "core/DecimalText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
// A number's text in parts: the sign, the whole digits without leading
// zeros and the fraction digits without trailing zeros.  Zero is positive.
struct DecimalParts
{
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<DecimalParts> decimalParts(QStringView text)
{
    text = text.trimmed();
    DecimalParts p;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        p.negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    p.whole = point < 0 ? text : text.left(point);
    p.fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if ((p.whole.isEmpty() && p.fraction.isEmpty()) || !allDigits(p.whole) || !allDigits(p.fraction))
        return std::nullopt;
    while (!p.whole.isEmpty() && p.whole.front() == QLatin1Char('0'))
        p.whole = p.whole.mid(1);
    while (!p.fraction.isEmpty() && p.fraction.back() == QLatin1Char('0'))
        p.fraction.chop(1);
    if (p.whole.isEmpty() && p.fraction.isEmpty())
        p.negative = false;
    return p;
}

// The parts rounded to `places` decimals, half away from zero.
QString roundedText(const DecimalParts& p, int places)
{
    QString digits = p.whole.toString() + p.fraction.left(places).toString();
    qsizetype wholeSize = p.whole.size();
    if (p.fraction.size() > places && p.fraction[places] >= QLatin1Char('5')) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits[i] == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++wholeSize;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
        }
    }
    QString whole = digits.left(wholeSize);
    QString fraction = digits.mid(wholeSize);
    fraction += QString(places - fraction.size(), QLatin1Char('0'));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const bool zero = std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    QString text = (p.negative && !zero ? QStringLiteral("-") : QString()) + whole;
    if (places > 0)
        text += QLatin1Char('.') + fraction;
    return text;
}

// As many decimals as 15 significant digits allow.
int significantPlaces(const DecimalParts& p)
{
    if (!p.whole.isEmpty())
        return std::max<int>(0, 15 - int(p.whole.size()));
    qsizetype zeros = 0;
    while (zeros < p.fraction.size() && p.fraction[zeros] == QLatin1Char('0'))
        ++zeros;
    return int(zeros) + 15;
}
} // namespace

QString DecimalText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QString:
        return value.toString().trimmed();
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal4>()) {
        const Decimal4 d = value.value<Decimal4>();
        return d.isValid() ? d.toString() : QString();
    }
    return value.toString();
}

QString FormatDecimal(const QVariant& value, int places)
{
    const QString text = DecimalText(value);
    const std::optional<DecimalParts> p = decimalParts(text);
    if (!p)
        return text;
    if (places >= 0)
        return roundedText(*p, places);
    QString shown = roundedText(*p, significantPlaces(*p));
    if (shown.contains(QLatin1Char('.'))) {
        while (shown.endsWith(QLatin1Char('0')))
            shown.chop(1);
        if (shown.endsWith(QLatin1Char('.')))
            shown.chop(1);
    }
    return shown;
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

int CompareDecimal(const QVariant& a, const QVariant& b)
{
    const QString ta = DecimalText(a), tb = DecimalText(b);
    const std::optional<DecimalParts> x = decimalParts(ta), y = decimalParts(tb);
    if (!x || !y)
        return x ? 1 : (y ? -1 : 0);
    if (x->negative != y->negative)
        return x->negative ? -1 : 1;
    // the magnitudes: more whole digits is larger, then digit by digit
    int magnitude = 0;
    if (x->whole.size() != y->whole.size()) {
        magnitude = x->whole.size() < y->whole.size() ? -1 : 1;
    } else {
        magnitude = x->whole.compare(y->whole);
        if (magnitude == 0)
            magnitude = x->fraction.compare(y->fraction);  // no trailing zeros: the longer is larger
        magnitude = magnitude < 0 ? -1 : (magnitude > 0 ? 1 : 0);
    }
    return x->negative ? -magnitude : magnitude;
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
    Wide q = (n + d / 2) / d;
    const bool zero = q == 0;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(q % 10)));
        q /= 10;
    } while (q > 0);
    if (digits.size() <= places)
        digits.prepend(QString(places + 1 - digits.size(), QLatin1Char('0')));
    QString text = places > 0 ? digits.left(digits.size() - places) + QLatin1Char('.') + digits.right(places) : digits;
    return negative && !zero ? QLatin1Char('-') + text : text;
}
