#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QMetaType>
#include <QVariant>
#include <limits>
#include <optional>

// A number at four decimals, as numeric(18,4) holds quantities, prices and
// amounts.  Kept as ten-thousandths in an integer, so sums and products of
// line figures are exact and round once, half away from zero, the way the
// server rounds numeric.
//
// A result numeric(18,4) cannot hold (|value| >= 10^14) is not a number but
// the invalid value, and so is every result an invalid value takes part in:
// a total with one overflowed line stays invalid, and whoever writes or
// posts a figure tests isValid() first.
class Decimal4
{
public:
    static constexpr qint64 Scale = 10000;
    // 10^14 in ten-thousandths: the first magnitude numeric(18,4) refuses.
    static constexpr qint64 Limit = Scale * 100000000000000LL;

    constexpr Decimal4() = default;
    // Out of range: the invalid value.
    static constexpr Decimal4 fromUnits(qint64 units)
    {
        Decimal4 d;
        d.m_units = units > -Limit && units < Limit ? units : Invalid;
        return d;
    }
    static constexpr Decimal4 invalid() { return fromUnits(Invalid); }
    // "12", "-0.5", "3.14159" (rounded to four places); nothing for any other
    // text or for a value numeric(18,4) cannot hold, blanks around it allowed.
    static std::optional<Decimal4> parse(const QString& text);
    // The same from a number as the server writes it ("-12.5"), read without
    // building a QString: lists sum thousands of them on every reading.
    static std::optional<Decimal4> parse(QLatin1StringView text);
    // A figure as a clerk types it into a box, read exactly or not at all:
    // a sign, ASCII digits, at most fourteen before the point and four after
    // it, blanks around.  Nothing for anything else (an exponent, full-width
    // digits, a thousands separator, a fifth place), so that every box that
    // checks with it saves the very figure it accepted.
    static std::optional<Decimal4> typed(const QString& text);
    // A double from the database (double precision goods prices), rounded;
    // invalid for infinity, NaN and a value numeric(18,4) cannot hold.
    static Decimal4 fromDouble(double value);

    bool isValid() const { return m_units != Invalid; }
    qint64 units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return isValid() && m_units < 0; }
    // NaN for the invalid value.
    double toDouble() const;
    // Fixed places ("%0.2f"-like, rounded half away from zero); 4 by default.
    // The invalid value shows OverflowText.
    QString toString(int places = 4) const;
    // The shortest text: "12", "0.5", "-3.125".
    QString toShortString() const;
    // What a statement binds: the text of the number, so that the server
    // reads it as numeric without a detour through binary floating point.
    // The invalid value's text is no number, so a cast of it fails.
    QVariant toSql() const { return toString(); }

    // What the invalid value shows on screen.
    static const QString OverflowText;

    Decimal4 operator+(Decimal4 other) const;
    Decimal4 operator-(Decimal4 other) const;
    Decimal4& operator+=(Decimal4 other) { return *this = *this + other; }
    // The product rounded to four places.
    Decimal4 operator*(Decimal4 other) const;
    bool operator==(const Decimal4&) const = default;

private:
    static constexpr qint64 Invalid = std::numeric_limits<qint64>::min();
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Decimal4)

// The states a goods line may have; the first is the default.
const QStringList& GoodsStates();

// One goods line of a stock document being entered: the fields of the
// document form's line grid.  The two-price kinds (transfers) also carry the
// in state and the in price.  `moneys` and `inMoneys` are kept by the line
// list (amount × price).  A kind's own line columns travel in `extra` by
// column name.
struct DocumentLine
{
    int goodsCode = 0;
    QString selfCode;
    QString chucangCode;
    QString goodsName;
    QString model;
    QString style;
    QString unit;
    QString goodsState;
    Decimal4 amount;
    Decimal4 salePrice;
    Decimal4 moneys;
    QString notes;
    QString inGoodsState;
    Decimal4 inSalePrice;
    Decimal4 inMoneys;
    QVariantMap extra;
};

// The line column (an `extra` of a sales or purchase document's line) that
// keeps the order or plan line (OrderInOutDetail's MXRecNum) the line was
// filled from: its quantity is shipped against that line.
inline constexpr char OrderLineColumn[] = "OrderMXRecNum";

// Both amounts of a line (quantity × price, quantity × in price) are
// figures numeric(18,4) can hold.
bool LineAmountsInRange(const DocumentLine& line);
// The refusal of a line or a document whose amount numeric(18,4) cannot hold.
extern const QString AmountOutOfRangeText;

// Where a line entry dialog writes: the caller's list of lines and its
// current line.  Nothing reaches the database from here.
class LineSink
{
public:
    virtual ~LineSink() = default;
    // The line an edit starts from; null when there is none.
    virtual const DocumentLine* currentLine() const = 0;
    virtual void appendLine(const DocumentLine& line) = 0;
    // Many lines at once (an import): a list signals its change once.
    virtual void appendLines(const QList<DocumentLine>& lines)
    {
        for (const DocumentLine& line : lines)
            appendLine(line);
    }
    // Many lines handed over whole (an import's result): as appendLines,
    // but a list may keep them without copying each.
    virtual void takeLines(QList<DocumentLine>&& lines) { appendLines(lines); }
    // Replaces the current line (appends when there is none).
    virtual void replaceCurrentLine(const DocumentLine& line) = 0;
};
