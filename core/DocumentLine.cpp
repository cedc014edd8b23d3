#include "core/DocumentLine.h"

#include <QRegularExpression>
#include <cmath>
#include <algorithm>

namespace {
__extension__ typedef __int128 Wide;
// Rounds a / b half away from zero.
qint64 roundedQuotient(Wide a, Wide b)
{
    const bool negative = (a < 0) != (b < 0);
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    const Wide q = (a + b / 2) / b;
    return static_cast<qint64>(negative ? -q : q);
}
} // namespace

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
    // numeric(18,4) holds 14 places before the point.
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
    return fromUnits(static_cast<qint64>(units));
}

Decimal4 Decimal4::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    return fromUnits(std::llround(value * Scale));
}

QString Decimal4::toString(int places) const
{
    places = std::clamp(places, 0, 4);
    qint64 divisor = 1;
    for (int i = places; i < 4; ++i)
        divisor *= 10;
    const qint64 shown = roundedQuotient(m_units, divisor);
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
    QString text = toString();
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

Decimal4 Decimal4::operator*(Decimal4 other) const
{
    return fromUnits(roundedQuotient(Wide(m_units) * other.m_units, Scale));
}

const QStringList& GoodsStates()
{
    static const QStringList states{QStringLiteral("成品"), QStringLiteral("半成品"), QStringLiteral("样品")};
    return states;
}
