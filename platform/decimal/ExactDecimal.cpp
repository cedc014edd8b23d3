/*
 * Does decimal arithmetic without binary rounding, on a sign, a string of digits and a scale that
 * counts the digits after the point; -12.5 is negative, "125", scale 1. Parsing, addition and
 * multiplication finish in make, which brings a value to its one normal form. Comparison and zero
 * tests rely on that form: no leading zeros, no trailing zeros after the point, and no negative
 * zero. Rounding happens in roundedDigits alone, which both text output and toUnits use.
 */
#include "platform/decimal/ExactDecimal.h"

#include <QLocale>
#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Magnitudes are strings of ASCII digits without leading zeros ("" is 0),
// both at the same scale.

int compareMagnitudes(const std::string& a, const std::string& b)
{
    // Without leading zeros the longer string is the larger number, and equal lengths order as
    // text.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string addMagnitudes(const std::string& a, const std::string& b)
{
    std::string sum;
    int carry = 0;
    // Runs once more while a carry is left, so 99 + 1 grows to "100". Digits are gathered from the
    // last place and reversed at the end.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size())
            d += a[a.size() - 1 - i] - '0';
        if (i < b.size())
            d += b[b.size() - 1 - i] - '0';
        sum.push_back(char('0' + d % 10));
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a >= b
std::string subtractMagnitudes(const std::string& a, const std::string& b)
{
    std::string diff;
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size())
            d -= b[b.size() - 1 - i] - '0';
        borrow = d < 0 ? 1 : 0;
        diff.push_back(char('0' + d + 10 * borrow));
    }
    std::reverse(diff.begin(), diff.end());
    return diff;
}

} // namespace

ExactDecimal ExactDecimal::make(bool negative, std::string digits, int scale)
{
    // Trailing zeros go only while they stand after the point: "1500" at scale 3 becomes "15" at
    // scale 1, but 100 at scale 0 keeps its zeros.
    while (scale > 0 && !digits.empty() && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    // For digits that are all zeros find_first_not_of returns npos; min turns that into the full
    // length and the string becomes empty. The default value returned next drops the sign, so "-0"
    // becomes plain zero.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    ExactDecimal d;
    if (digits.empty())
        return d;
    d.m_negative = negative;
    d.m_digits = std::move(digits);
    d.m_scale = scale;
    return d;
}

namespace {
thread_local qint64 t_parses = 0;
} // namespace

qint64 ExactDecimal::parsesOnThisThread()
{
    return t_parses;
}

// Accepts surrounding spaces, one sign, digits and one point. ".5" and "5." are numbers; "1e5",
// "1,000", "1.2.3" and a sign alone give nullopt. scale stays -1 until the point is met, which is
// how a second point is noticed.
std::optional<ExactDecimal> ExactDecimal::parse(QStringView text)
{
    ++t_parses;
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    std::string digits;
    int scale = -1;
    for (const QChar c : text) {
        if (c == u'.' && scale < 0)
            scale = 0;
        else if (c >= u'0' && c <= u'9') {
            digits.push_back(char(c.unicode()));
            if (scale >= 0)
                ++scale;
        } else
            return std::nullopt;
    }
    if (digits.empty())
        return std::nullopt;
    return make(negative, std::move(digits), std::max(scale, 0));
}

std::optional<ExactDecimal> ExactDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // The shortest text that reads back as the same double, without an exponent, which parse would
    // refuse. 0.1 therefore becomes exactly 0.1 and not its long binary expansion.
    return parse(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

double ExactDecimal::toDouble() const
{
    return toString().toDouble();
}

// Digits of the value times 10^places, rounded. Callers pass places of at least 0. The result can
// be empty, which means zero.
std::string ExactDecimal::roundedDigits(int places) const
{
    if (m_scale <= places)
        return m_digits + std::string(size_t(places - m_scale), '0');
    const size_t drop = size_t(m_scale - places);
    // 0.004 to one place has to drop two digits but holds only "4", so it is under half. 0.05
    // drops exactly its one digit, goes on below and rounds up to "1", that is 0.1.
    if (drop > m_digits.size())
        return {}; // below half of the last place
    std::string kept = m_digits.substr(0, m_digits.size() - drop);
    if (m_digits[m_digits.size() - drop] >= '5')
        kept = addMagnitudes(kept, "1"); // half away from zero: the magnitude goes up
    return kept;
}

// Rounds to places, then removes trailing zeros down to kept decimals. 1234.5 with places 3, kept
// 2 and groups gives "1,234.50".
QString ExactDecimal::toString(int places, int kept, bool groups) const
{
    places = std::max(places, 0);
    std::string digits = roundedDigits(places);
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    // Pads so that at least one digit stands before the point: "5" at two places becomes "005",
    // printed as 0.05.
    if (digits.size() < size_t(places) + 1)
        digits.insert(0, size_t(places) + 1 - digits.size(), '0');
    const std::string whole = digits.substr(0, digits.size() - size_t(places));
    std::string fraction = digits.substr(whole.size());
    while (fraction.size() > size_t(std::max(kept, 0)) && fraction.back() == '0')
        fraction.pop_back();

    QString out;
    // The sign is judged after rounding, so -0.004 at two places prints without a minus.
    if (m_negative && !zero)
        out += u'-';
    for (size_t i = 0; i < whole.size(); ++i) {
        if (groups && i > 0 && (whole.size() - i) % 3 == 0)
            out += u',';
        out += QChar(whole[i]);
    }
    if (!fraction.empty())
        out += u'.' + QString::fromLatin1(fraction.data(), qsizetype(fraction.size()));
    return out;
}

QString ExactDecimal::toString() const
{
    return toString(m_scale, 0);
}

std::optional<qint64> ExactDecimal::toUnits(int places) const
{
    const std::string digits = roundedDigits(std::max(places, 0));
    // Eighteen digits always fit a qint64; longer results are refused before the loop could
    // overflow. 12.345 at two places gives 1235.
    if (digits.size() > 18)
        return std::nullopt;
    qint64 units = 0;
    for (const char c : digits)
        units = units * 10 + (c - '0');
    return m_negative ? -units : units;
}

int ExactDecimal::significantPlaces(int digits) const
{
    // Number of digits before the point, or minus the zeros right after it. For five significant
    // digits 123.45 has 3 and needs 2 places; 0.00123 has -2 and needs 7.
    const int whole = int(m_digits.size()) - m_scale;
    if (whole > 0)
        return std::max(0, digits - whole);
    return digits - whole; // zeros after the point: -whole
}

QVariant ExactDecimal::toVariant() const
{
    static const bool converters = [] {
        QMetaType::registerConverter<ExactDecimal, QString>([](const ExactDecimal& d) { return d.toString(); });
        QMetaType::registerConverter<ExactDecimal, double>([](const ExactDecimal& d) { return d.toDouble(); });
        return true;
    }();
    Q_UNUSED(converters)
    return QVariant::fromValue(*this);
}

std::optional<ExactDecimal> ExactDecimal::fromVariant(const QVariant& value)
{
    // Only a variant holding this very type is accepted; text and doubles give nullopt and need
    // parse or fromDouble.
    if (value.metaType() == QMetaType::fromType<ExactDecimal>())
        return value.value<ExactDecimal>();
    return std::nullopt;
}

ExactDecimal ExactDecimal::operator-() const
{
    ExactDecimal d = *this;
    // Zero keeps its positive sign, since the comparison looks at signs first and would otherwise
    // put -0 below 0.
    d.m_negative = !isZero() && !m_negative;
    return d;
}

ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b)
{
    // Zero has no digits, and padding it would create leading zeros that compareMagnitudes cannot
    // handle.
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    const int scale = std::max(a.m_scale, b.m_scale);
    // Both are brought to the larger scale: 1.5 + -0.25 becomes "150" and "25". The signs differ,
    // so the smaller magnitude is subtracted from the larger, whose sign is kept: "125" at scale
    // 2, 1.25.
    const std::string x = a.m_digits + std::string(size_t(scale - a.m_scale), '0');
    const std::string y = b.m_digits + std::string(size_t(scale - b.m_scale), '0');
    if (a.m_negative == b.m_negative)
        return ExactDecimal::make(a.m_negative, addMagnitudes(x, y), scale);
    if (compareMagnitudes(x, y) >= 0)
        return ExactDecimal::make(a.m_negative, subtractMagnitudes(x, y), scale);
    return ExactDecimal::make(b.m_negative, subtractMagnitudes(y, x), scale);
}

std::strong_ordering operator<=>(const ExactDecimal& a, const ExactDecimal& b)
{
    if (a.m_negative != b.m_negative)
        return a.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    // Without a copy (a long list's sort compares millions of times): the
    // digits carry no leading zeros, so the place of the first digit orders
    // first; at the same place the digits order as text, a shorter one
    // padded with zeros, and a longer one has a digit that is not 0 there.
    int magnitude = 0;
    if (a.isZero() || b.isZero()) {
        magnitude = a.isZero() == b.isZero() ? 0 : (a.isZero() ? -1 : 1);
    } else {
        const qsizetype aPlace = qsizetype(a.m_digits.size()) - a.m_scale;
        const qsizetype bPlace = qsizetype(b.m_digits.size()) - b.m_scale;
        if (aPlace != bPlace)
            magnitude = aPlace < bPlace ? -1 : 1;
        else {
            const int c = a.m_digits.compare(b.m_digits);
            magnitude = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    }
    const int order = a.m_negative ? -magnitude : magnitude;
    return order < 0 ? std::strong_ordering::less : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b)
{
    if (a.isZero() || b.isZero())
        return {};
    std::vector<int> product(a.m_digits.size() + b.m_digits.size(), 0);
    // Long multiplication with the carries left for the next loop. For 1.5 * 0.4 the cells are 0,
    // 4, 20; carrying gives 0, 6, 0, and make reduces "060" at scale 2 to 0.6.
    for (size_t i = 0; i < a.m_digits.size(); ++i)
        for (size_t j = 0; j < b.m_digits.size(); ++j)
            product[i + j + 1] += (a.m_digits[i] - '0') * (b.m_digits[j] - '0');
    for (size_t k = product.size() - 1; k > 0; --k) {
        product[k - 1] += product[k] / 10;
        product[k] %= 10;
    }
    std::string digits;
    for (const int d : product)
        digits.push_back(char('0' + d));
    return ExactDecimal::make(a.m_negative != b.m_negative, std::move(digits), a.m_scale + b.m_scale);
}
