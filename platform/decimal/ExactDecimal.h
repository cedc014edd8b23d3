#pragma once

#include <QString>
#include <QVariant>
#include <compare>
#include <optional>
#include <string>

// An exact decimal number of any length, read from its text and rounded
// half away from zero as the server rounds numeric, so that 2.675 shows 2.68,
// not 2.67 as the nearest binary double would.  Reports add and print numeric
// columns with it; screens show and order figures by it.
class ExactDecimal
{
public:
    ExactDecimal() = default; // zero

    // "12", "-0.5", "+3.1400", ".5"; blanks around it allowed; nothing for
    // any other text.
    static std::optional<ExactDecimal> parse(QStringView text);
    // The texts parse() has read on the calling thread so far: the work of
    // an ordering or a sum, counted apart from any clock.
    static qint64 parsesOnThisThread();
    // The shortest decimal that reads back as `value` (a double from
    // elsewhere, a quotient); nothing for infinities and NaN.
    static std::optional<ExactDecimal> fromDouble(double value);

    bool isZero() const { return m_digits.empty(); }
    // The decimals it has, trailing zeros not counted (2.50: 1).
    int places() const { return m_scale; }
    double toDouble() const;
    // Rounded half away from zero to `places` decimals, of which `kept`
    // always show and the others only when they are not 0; `groups` puts
    // a comma between thousands.  Never "-0".
    QString toString(int places, int kept, bool groups = false) const;
    // Every digit, no trailing zeros: "2.675", "-12", "0".
    QString toString() const;
    // Rounded half away from zero to `places` decimals, counted in units of
    // the last place (2.675 at 2 places: 268); nothing from 10^18 units on.
    std::optional<qint64> toUnits(int places) const;
    // The decimals that show `digits` significant digits: fewer for a longer
    // whole part, none once it has that many, one more for each zero just
    // after the point of a value below 1.
    int significantPlaces(int digits) const;

    // The value as the report engine carries it: a number for arithmetic,
    // formats and the spreadsheet export (converts to QString and double).
    QVariant toVariant() const;
    // The number a variant holds when it is one of these.
    static std::optional<ExactDecimal> fromVariant(const QVariant& value);

    ExactDecimal operator-() const;
    friend ExactDecimal operator+(const ExactDecimal& a, const ExactDecimal& b);
    friend ExactDecimal operator-(const ExactDecimal& a, const ExactDecimal& b) { return a + -b; }
    friend ExactDecimal operator*(const ExactDecimal& a, const ExactDecimal& b);
    friend bool operator==(const ExactDecimal& a, const ExactDecimal& b) = default;
    friend std::strong_ordering operator<=>(const ExactDecimal& a, const ExactDecimal& b);

private:
    static ExactDecimal make(bool negative, std::string digits, int scale);
    // The magnitude rounded to `places` decimals, as an integer of that scale.
    std::string roundedDigits(int places) const;

    bool m_negative = false;
    std::string m_digits; // the magnitude without its point: no leading zeros, "" for 0
    int m_scale = 0;      // digits after the point; no trailing zeros among them
};
