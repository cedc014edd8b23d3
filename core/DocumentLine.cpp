#include "core/DocumentLine.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <algorithm>

namespace {
__extension__ typedef __int128 Wide;
// Rounds a / b half away from zero.
Wide roundedQuotient(Wide a, Wide b)
{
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
    return units > -Decimal4::Limit && units < Decimal4::Limit ? Decimal4::fromUnits(static_cast<qint64>(units))
                                                               : Decimal4::invalid();
}
} // namespace

const QString Decimal4::OverflowText = QStringLiteral("超出范围");
const QString AmountOutOfRangeText = QStringLiteral("金额超出范围！");

std::optional<Decimal4> Decimal4::parse(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // numeric(18,4) holds 14 places before the point; more would not even
    // fit the wide integer below.
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == QLatin1Char('0'))
        ++lead;
    if (whole.size() - lead > 14)
        return std::nullopt;
    Wide units = 0;
    for (QChar c : whole)
        units = units * 10 + c.digitValue();
    units *= Scale;
    Wide tail = 0;
    Wide tailScale = 1;
    for (QChar c : fraction.left(18)) {
        tail = tail * 10 + c.digitValue();
        tailScale *= 10;
    }
    units += roundedQuotient(tail * Scale, tailScale);
    if (m.captured(1) == QLatin1String("-"))
        units = -units;
    // 99999999999999.99995 rounds to 10^14
    const Decimal4 d = fromWide(units);
    return d.isValid() ? std::optional<Decimal4>(d) : std::nullopt;
}

Decimal4 Decimal4::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= double(Limit / Scale))
        return invalid();
    // the double's shortest text, the number it was typed or stored as
    // (value × 10^4 would lose the last places of a large value)
    return parse(QString::number(value, 'f', QLocale::FloatingPointShortest)).value_or(invalid());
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
