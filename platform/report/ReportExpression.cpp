#include "platform/report/ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <vector>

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

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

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
    bool take(QChar c)
    {
        skipSpace();
        if (!atEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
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
    ExprPtr unary()
    {
        if (take(u'-'))
            return node(ReportExpr::Op::Neg, unary());
        return primary();
    }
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
        const QChar c = m_text[m_pos];
        if (take(u'(')) {
            ExprPtr e = sum();
            if (!take(u')'))
                fail(QStringLiteral("缺少“)”"));
            return e;
        }
        if (c == u'\'') {
            const int close = m_text.indexOf(u'\'', m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("文字缺少结尾的“'”"));
            auto e = node(ReportExpr::Op::Text);
            e->value = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return e;
        }
        if (c.isDigit() || c == u'.') {
            const int start = m_pos;
            while (!atEnd() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
                ++m_pos;
            bool ok = false;
            const double v = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("数字“%1”有误").arg(m_text.mid(start, m_pos - start)));
            auto e = node(ReportExpr::Op::Number);
            e->value = v;
            return e;
        }
        if (!isNameChar(c))
            fail(QStringLiteral("无法识别的字符“%1”").arg(c));
        const QString id = name();
        if (!take(u'(')) {
            auto e = node(ReportExpr::Op::Name);
            e->name = id;
            return e;
        }
        const QString fn = id.toLower();
        if (fn == u"sum") {
            auto e = node(ReportExpr::Op::Sum, sum());
            if (take(u','))
                e->name = tableName();
            closeCall(id);
            return e;
        }
        if (fn == u"count") {
            auto e = node(ReportExpr::Op::Count);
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

bool isNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Numbers, numeric texts (sample data, numeric columns read as text) and
// empty values (0) take part in arithmetic.
bool toNumber(const QVariant& v, double& out)
{
    if (!v.isValid() || v.isNull()) {
        out = 0;
        return true;
    }
    if (isNumeric(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            out = 0;
            return true;
        }
        bool ok = false;
        out = s.toDouble(&ok);
        return ok;
    }
    return false;
}

double number(const QVariant& v)
{
    double d = 0;
    return toNumber(v, d) ? d : 0;
}

// Column names come back from the server folded to lower case, so names
// match without regard to letter case (an exact match first).
bool findIn(const QVariantMap& map, const QString& name, QVariant& out)
{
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
        return -number(EvalReportExpr(*e.args[0], c));
    case Op::Add: {
        const QVariant a = EvalReportExpr(*e.args[0], c);
        const QVariant b = EvalReportExpr(*e.args[1], c);
        double x = 0, y = 0;
        if (toNumber(a, x) && toNumber(b, y) && a.typeId() != QMetaType::QString
            && b.typeId() != QMetaType::QString)
            return x + y;
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            // Numeric texts (sample data) still add up; other texts join.
            if (toNumber(a, x) && toNumber(b, y) && !a.toString().trimmed().isEmpty()
                && !b.toString().trimmed().isEmpty())
                return x + y;
            return FormatReportValue(a, {}) + FormatReportValue(b, {});
        }
        return number(a) + number(b);
    }
    case Op::Sub:
        return number(EvalReportExpr(*e.args[0], c)) - number(EvalReportExpr(*e.args[1], c));
    case Op::Mul:
        return number(EvalReportExpr(*e.args[0], c)) * number(EvalReportExpr(*e.args[1], c));
    case Op::Div: {
        const double d = number(EvalReportExpr(*e.args[1], c));
        // A zero price or quantity prints 0 rather than stopping the document.
        return d == 0 ? 0.0 : number(EvalReportExpr(*e.args[0], c)) / d;
    }
    case Op::Sum: {
        const ReportDetail& t = tableOf(e, c);
        ReportEvalContext inner = c;
        inner.table = t.name;
        double total = 0;
        for (int i = 0; i < t.rows.size(); ++i) {
            inner.row = &t.rows[i];
            inner.line = i + 1;
            total += number(EvalReportExpr(*e.args[0], inner));
        }
        return total;
    }
    case Op::Count:
        return int(tableOf(e, c).rows.size());
    }
    return {};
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
    double d = 0;
    if (numberFormat && toNumber(value, d) && !value.toString().trimmed().isEmpty()) {
        // "0.00" keeps two decimals, "0.##" up to two, "#,##0" groups thousands.
        const int dot = format.indexOf(u'.');
        const QString fraction = dot < 0 ? QString() : format.mid(dot + 1);
        const int decimals = int(fraction.size());
        const int fixed = int(fraction.count(u'0'));
        const bool groups = format.contains(u',');
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions({}); // the C locale omits group separators by default
        QString s = groups ? grouped.toString(d, 'f', decimals) : QString::number(d, 'f', decimals);
        if (decimals > fixed) {
            int cut = 0;
            while (cut < decimals - fixed && s.endsWith(u'0')) {
                s.chop(1);
                ++cut;
            }
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        if (s.startsWith(u'-') && QString(s).remove(u'-').remove(u'0').remove(u'.').remove(u',').isEmpty())
            s.remove(0, 1); // no "-0.00"
        return s;
    }
    if (type == QMetaType::QString && !format.isEmpty() && !numberFormat) {
        // A date format on a date text (sample data).
        const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (dt.isValid())
            return dt.toString(format);
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double v = value.toDouble();
        if (std::isfinite(v))
            return QString::number(v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    return value.toString();
}
