#include "core/SqlFilters.h"

#include "core/SqlBinding.h"

QString EscapeLikeText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

QString ContainsPattern(const QString& text)
{
    return QLatin1Char('%') + EscapeLikeText(text) + QLatin1Char('%');
}

SqlCondition ContainsCondition(const QStringList& columns, const QString& text)
{
    const QString typed = TypedText(text);
    if (typed.isEmpty() || columns.isEmpty())
        return {};
    SqlCondition c;
    const QString pattern = ContainsPattern(typed);
    QStringList parts;
    for (const QString& column : columns) {
        // backslash is PostgreSQL's default LIKE escape; named for clarity.
        // Compared as text, so that a citext column (a code or number) is
        // searched by its trigram index as a varchar one is.
        parts << QLatin1Char('(') + column + QStringLiteral(")::text ILIKE ? ESCAPE '\\'");
        c.values << pattern;
    }
    c.sql = QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
    return c;
}

SqlCondition ProcedureCall(const QString& function, const QVariantList& arguments)
{
    QStringList marks;
    for (qsizetype i = 0; i < arguments.size(); ++i)
        marks << QStringLiteral("?");
    return {QStringLiteral("select * from ") + function + QLatin1Char('(') + marks.join(QStringLiteral(", "))
                + QLatin1Char(')'),
            arguments};
}
