#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <string>

// An exact decimal number of any length.  Reports print and add the values
// of numeric columns from their text, so that 2.675 prints 2.68 as the
// database rounds it, not 2.67 as the nearest binary double would.
class ReportDecimal
{
public:
    ReportDecimal() = default; // zero

    // "12", "-0.5", "+3.1400", ".5"; blanks around it allowed; nothing for
    // any other text.
    static std::optional<ReportDecimal> parse(QStringView text);
    // The shortest decimal that reads back as `value` (a double from
    // elsewhere, a quotient); nothing for infinities and NaN.
    static std::optional<ReportDecimal> fromDouble(double value);

    bool isZero() const { return m_digits.empty(); }
    double toDouble() const;
    // Rounded half away from zero to `places` decimals, of which `kept`
    // always show and the others only when they are not 0; `groups` puts
    // a comma between thousands.  Never "-0".
    QString toString(int places, int kept, bool groups = false) const;
    // Every digit, no trailing zeros: "2.675", "-12", "0".
    QString toString() const;

    // The value as the report engine carries it: a number for arithmetic,
    // formats and the spreadsheet export (converts to QString and double).
    QVariant toVariant() const;
    // The number a variant holds when it is one of these.
    static std::optional<ReportDecimal> fromVariant(const QVariant& value);

    ReportDecimal operator-() const;
    friend ReportDecimal operator+(const ReportDecimal& a, const ReportDecimal& b);
    friend ReportDecimal operator-(const ReportDecimal& a, const ReportDecimal& b) { return a + -b; }
    friend ReportDecimal operator*(const ReportDecimal& a, const ReportDecimal& b);
    friend bool operator==(const ReportDecimal& a, const ReportDecimal& b) = default;

private:
    static ReportDecimal make(bool negative, std::string digits, int scale);
    // The magnitude rounded to `places` decimals, as an integer of that scale.
    std::string roundedDigits(int places) const;

    bool m_negative = false;
    std::string m_digits; // the magnitude without its point: no leading zeros, "" for 0
    int m_scale = 0;      // digits after the point; no trailing zeros among them
};
