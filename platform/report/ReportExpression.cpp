/*
 * Turns the text of a report expression into a tree of shared nodes, computes that tree against a
 * row, a master record and variables, and writes the result as printed text. Parsing runs once
 * from left to right; evaluation then walks the tree without changing it, so one tree serves many
 * rows and pages. Addition, subtraction, multiplication and totals stay in exact decimals, and
 * division alone passes through a double. Faults are thrown as ReportError with no position or
 * item name, which the caller has to add.
 */
#include "platform/report/ReportExpression.h"
#include "platform/decimal/ExactDecimal.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <vector>

// One node of the tree. Evaluation indexes args without checking, so the parser must supply one
// for Neg and Sum and two for Add, Sub, Mul and Div; the other kinds have none.
struct ReportExpr
{
    enum class Op { Number, Text, Name, Neg, Add, Sub, Mul, Div, Sum, Count };
    Op op = Op::Number;
    QVariant value;          // Number, Text
    QString name;            // Name; the table of Sum and Count
    std::vector<std::shared_ptr<ReportExpr>> args;
};

namespace {

using ExprPtr = std::shared_ptr<ReportExpr>;

// Letters of any script count, so Chinese field names need no quoting. primary() tests for a digit
// first, so a name cannot start with one.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Recursive descent with one method per precedence level: sum() calls product(), which calls
// unary(), which calls primary(). Each leaves m_pos just after what it read.
class ExprParser
{
public:
    explicit ExprParser(const QString& text) : m_text(text) {}

    ExprPtr parse()
    {
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("空表达式"));
        ExprPtr e = sum();
        skipSpace();
        // sum() stops at the first character it cannot use, so without this check "1 2" would pass
        // as 1.
        if (!atEnd())
            fail(QStringLiteral("多余的字符“%1”").arg(m_text.mid(m_pos)));
        return e;
    }

private:
    [[noreturn]] void fail(const QString& what) const { throw ReportError(what); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipSpace()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Skips spaces even when it returns false, so afterwards m_pos stands on a visible character
    // or at the end.
    bool take(QChar c)
    {
        skipSpace();
        if (!atEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Null operands are left out of args, so leaf nodes end up with an empty list.
    static ExprPtr node(ReportExpr::Op op, ExprPtr a = {}, ExprPtr b = {})
    {
        auto e = std::make_shared<ReportExpr>();
        e->op = op;
        if (a)
            e->args.push_back(a);
        if (b)
            e->args.push_back(b);
        return e;
    }

    // The loop groups from the left: 10 - 4 - 3 becomes (10 - 4) - 3 = 3. Recursing on the right
    // side would give 9.
    ExprPtr sum()
    {
        ExprPtr left = product();
        for (;;) {
            if (take(u'+'))
                left = node(ReportExpr::Op::Add, left, product());
            else if (take(u'-'))
                left = node(ReportExpr::Op::Sub, left, product());
            else
                return left;
        }
    }
    // Reads whole products as the operands of sum(), which makes 2 + 3 * 4 come to 14.
    ExprPtr product()
    {
        ExprPtr left = unary();
        for (;;) {
            if (take(u'*'))
                left = node(ReportExpr::Op::Mul, left, unary());
            else if (take(u'/'))
                left = node(ReportExpr::Op::Div, left, unary());
            else
                return left;
        }
    }
    // Calls itself, so a sign may follow another sign or an operator, as in 2 * -3.
    ExprPtr unary()
    {
        if (take(u'-'))
            return node(ReportExpr::Op::Neg, unary());
        return primary();
    }
    // Returns an empty string, without failing, when no name starts here; tableName() turns that
    // into an error.
    QString name()
    {
        skipSpace();
        const int start = m_pos;
        while (!atEnd() && isNameChar(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }
    ExprPtr primary()
    {
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("表达式不完整"));
        // Spaces are already skipped, so a failed take() below does not move m_pos and c stays the
        // character it stands on.
        const QChar c = m_text[m_pos];
        if (take(u'(')) {
            ExprPtr e = sum();
            if (!take(u')'))
                fail(QStringLiteral("缺少“)”"));
            return e;
        }
        // There is no escape: the next quote ends the text, so a text cannot contain one. Spaces
        // inside are kept.
        if (c == u'\'') {
            const int close = m_text.indexOf(u'\'', m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("文字缺少结尾的“'”"));
            auto e = node(ReportExpr::Op::Text);
            e->value = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return e;
        }
        // Takes the whole run of digits and dots, so the error quotes all of "1.2.3". Exponents
        // are not read: "1e3" gives 1, and parse() then rejects the "e3" left over.
        if (c.isDigit() || c == u'.') {
            const int start = m_pos;
            while (!atEnd() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
                ++m_pos;
            const auto v = ExactDecimal::parse(QStringView(m_text).mid(start, m_pos - start));
            if (!v)
                fail(QStringLiteral("数字“%1”有误").arg(m_text.mid(start, m_pos - start)));
            auto e = node(ReportExpr::Op::Number);
            e->value = v->toVariant();
            return e;
        }
        if (!isNameChar(c))
            fail(QStringLiteral("无法识别的字符“%1”").arg(c));
        const QString id = name();
        // Only a following parenthesis makes a name a function, so a field called sum can still be
        // read as a plain name.
        if (!take(u'(')) {
            auto e = node(ReportExpr::Op::Name);
            e->name = id;
            return e;
        }
        const QString fn = id.toLower();
        // The argument is a full expression that ends by itself at the comma, since no level
        // consumes one: sum(qty * price, items).
        if (fn == u"sum") {
            auto e = node(ReportExpr::Op::Sum, sum());
            if (take(u','))
                e->name = tableName();
            closeCall(id);
            return e;
        }
        if (fn == u"count") {
            auto e = node(ReportExpr::Op::Count);
            // With no table given, name stays empty and tableOf() falls back to the context's
            // table.
            skipSpace();
            if (!atEnd() && m_text[m_pos] != u')')
                e->name = tableName();
            closeCall(id);
            return e;
        }
        fail(QStringLiteral("未知函数“%1”").arg(id));
    }
    QString tableName()
    {
        const QString t = name();
        if (t.isEmpty())
            fail(QStringLiteral("缺少明细表名"));
        return t;
    }
    void closeCall(const QString& id)
    {
        if (!take(u')'))
            fail(QStringLiteral("函数“%1”缺少“)”").arg(id));
    }

    QString m_text;
    int m_pos = 0;
};

bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Numbers, numeric texts (sample data, numeric columns read as text) and
// empty values (0) take part in arithmetic, as exact decimals: a double
// stands for the shortest decimal that reads back as it.
std::optional<ExactDecimal> exactDecimalOf(const QVariant& v)
{
    // Empty input gives zero, while nullopt means the value is no number. Callers that must tell
    // blank from zero test the text themselves.
    if (!v.isValid() || v.isNull())
        return ExactDecimal();
    if (auto d = ExactDecimal::fromVariant(v))
        return d;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return ExactDecimal::fromDouble(v.toDouble());
    // Going through the text keeps every digit of a 64-bit integer; a double is exact only up to
    // 2^53.
    if (isIntegerType(v.typeId()))
        return ExactDecimal::parse(v.toString());
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return ExactDecimal();
    if (auto d = ExactDecimal::parse(s))
        return d;
    bool ok = false;
    const double x = s.toDouble(&ok); // "1e3"
    return ok ? ExactDecimal::fromDouble(x) : std::nullopt;
}

// What is not a number counts as 0 here without an error, so 'abc' * 2 gives 0.
ExactDecimal number(const QVariant& v)
{
    return exactDecimalOf(v).value_or(ExactDecimal());
}

// Column names come back from the server folded to lower case, so names
// match without regard to letter case (an exact match first).
bool findIn(const QVariantMap& map, const QString& name, QVariant& out)
{
    // If several keys differ from the name only in case, the first in the map's key order wins. A
    // key holding a null value still counts as found.
    auto it = map.constFind(name);
    if (it == map.cend())
        for (it = map.cbegin(); it != map.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                break;
    if (it == map.cend())
        return false;
    out = *it;
    return true;
}

// The row hides the master record, which hides the variables. Page, Pages and Line come last and
// need their exact case, so a column named "page" takes the place of the page number.
QVariant lookup(const QString& name, const ReportEvalContext& c)
{
    QVariant v;
    if (c.row && findIn(*c.row, name, v))
        return v;
    if (c.data && (findIn(c.data->master, name, v) || findIn(c.data->variables, name, v)))
        return v;
    if (name == u"Page")
        return c.page;
    if (name == u"Pages")
        return c.pages;
    if (name == u"Line")
        return c.line;
    throw ReportError(QStringLiteral("未知字段“%1”").arg(name));
}

// The reference points into the context's data, which must outlive its use.
const ReportDetail& tableOf(const ReportExpr& e, const ReportEvalContext& c)
{
    const QString name = e.name.isEmpty() ? c.table : e.name;
    const ReportDetail* d = c.data ? c.data->detail(name) : nullptr;
    if (!d)
        throw ReportError(QStringLiteral("未知明细表“%1”").arg(name));
    return *d;
}

} // namespace

std::shared_ptr<const ReportExpr> ParseReportExpr(const QString& text)
{
    return ExprParser(text).parse();
}

QVariant EvalReportExpr(const ReportExpr& e, const ReportEvalContext& c)
{
    using Op = ReportExpr::Op;
    switch (e.op) {
    case Op::Number:
    case Op::Text:
        return e.value;
    case Op::Name:
        return lookup(e.name, c);
    case Op::Neg:
        return (-number(EvalReportExpr(*e.args[0], c))).toVariant();
    case Op::Add: {
        // Both sides are evaluated before choosing between adding and joining: '12' + 3 gives 15,
        // 'A' + 12 gives A12.
        const QVariant a = EvalReportExpr(*e.args[0], c);
        const QVariant b = EvalReportExpr(*e.args[1], c);
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            // Numeric texts (sample data) still add up; other texts join.
            const auto x = exactDecimalOf(a);
            const auto y = exactDecimalOf(b);
            // exactDecimalOf() reads a blank text as 0, so blanks are tested here to make them
            // join instead of add.
            if (x && y && !a.toString().trimmed().isEmpty() && !b.toString().trimmed().isEmpty())
                return (*x + *y).toVariant();
            return FormatReportValue(a, {}) + FormatReportValue(b, {});
        }
        return (number(a) + number(b)).toVariant();
    }
    case Op::Sub:
        return (number(EvalReportExpr(*e.args[0], c)) - number(EvalReportExpr(*e.args[1], c))).toVariant();
    case Op::Mul:
        return (number(EvalReportExpr(*e.args[0], c)) * number(EvalReportExpr(*e.args[1], c))).toVariant();
    case Op::Div: {
        // The divisor comes first: when it is zero the dividend is not evaluated, and an unknown
        // name in it goes unreported.
        const ExactDecimal d = number(EvalReportExpr(*e.args[1], c));
        // A zero price or quantity prints 0 rather than stopping the document.
        if (d.isZero())
            return ExactDecimal().toVariant();
        // Quotients need not end; the double's shortest decimal is enough to print.
        const double q = number(EvalReportExpr(*e.args[0], c)).toDouble() / d.toDouble();
        return ExactDecimal::fromDouble(q).value_or(ExactDecimal()).toVariant();
    }
    case Op::Sum: {
        const ReportDetail& t = tableOf(e, c);
        // Works on a copy, so the caller's row and line stay as they were. Setting the table makes
        // a nested count() refer to the table being summed. Names missing from a row still fall
        // back to the master record, and a table without rows totals 0.
        ReportEvalContext inner = c;
        inner.table = t.name;
        ExactDecimal total;
        for (int i = 0; i < t.rows.size(); ++i) {
            inner.row = &t.rows[i];
            inner.line = i + 1;
            total = total + number(EvalReportExpr(*e.args[0], inner));
        }
        return total.toVariant();
    }
    case Op::Count:
        return int(tableOf(e, c).rows.size());
    }
    return {};
}

bool IsReportFigure(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return false;
    const int type = value.typeId();
    // Dates leave before the format is looked at, since they are never figures.
    if (type == QMetaType::QDateTime || type == QMetaType::QDate)
        return false;
    const bool numberFormat = format.contains(u'0') || format.contains(u'#');
    // Without a number format a text such as "0012" is no figure. The blank test is needed because
    // a blank text would otherwise pass as 0.
    if (type == QMetaType::QString)
        return numberFormat && !value.toString().trimmed().isEmpty() && exactDecimalOf(value).has_value();
    return exactDecimalOf(value).has_value();
}

QString FormatReportValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int type = value.typeId();
    if (type == QMetaType::QDateTime)
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : format);
    if (type == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    const bool numberFormat = format.contains(u'0') || format.contains(u'#');
    const auto d = exactDecimalOf(value);
    // A blank text skips this branch, or it would print as 0.
    if (numberFormat && d && !value.toString().trimmed().isEmpty()) {
        // "0.00" keeps two decimals, "0.##" up to two, "#,##0" groups thousands;
        // rounded half away from zero, as the database rounds.
        const int dot = format.indexOf(u'.');
        // The length of this part is the most decimals and its count of 0 the fewest: "#,##0.0#"
        // allows two and keeps one, so 1234.5 prints as 1,234.5.
        const QString fraction = dot < 0 ? QString() : format.mid(dot + 1);
        return d->toString(int(fraction.size()), int(fraction.count(u'0')), format.contains(u','));
    }
    if (type == QMetaType::QString && !format.isEmpty() && !numberFormat) {
        // A date format on a date text (sample data).
        const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (dt.isValid())
            return dt.toString(format);
    }
    // Numbers without a format: up to four decimals, no trailing zeros.
    if (d && (type == QMetaType::Double || type == QMetaType::Float || ExactDecimal::fromVariant(value)))
        return d->toString(4, 0);
    // A text that is neither a number nor an ISO date ends here and prints unchanged, whatever its
    // format.
    return value.toString();
}

namespace {
// The most places the data gives a name the expression reads; -1 for none.
int placesOfNames(const ReportExpr& e, const ReportData& data)
{
    // Only field names are asked, not constants or the table names of sum and count. With qty at 3
    // places and price at 2, sum(qty * price) gives 3.
    int places = e.op == ReportExpr::Op::Name ? data.placesOf(e.name) : -1;
    for (const auto& arg : e.args)
        places = std::max(places, placesOfNames(*arg, data));
    return places;
}
} // namespace

QString ReportFigureFormat(const ReportItem& item, const ReportData& data)
{
    // An item's own format wins, and an item without a figure kind or expression gets its format
    // back even if empty.
    if (!item.format.isEmpty() || item.figure == ReportItem::Figure::None || !item.expr)
        return item.format;
    const bool money = item.figure == ReportItem::Figure::Money;
    int places = placesOfNames(*item.expr, data);
    // Applies only when no name has places of its own; a quantity stays at -1 and takes the open
    // format below.
    if (places < 0 && money)
        places = data.moneyPlaces;
    const QString whole = money || item.groups ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (places < 0)
        return whole + QStringLiteral(".####");  // as held: up to four places, no trailing zeros
    // Money at 2 places gives "#,##0.00", so 1234.5 prints as 1,234.50; at 0 places the dot is
    // left out too.
    return places == 0 ? whole : whole + u'.' + QString(places, u'0');
}
