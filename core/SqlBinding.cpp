/*
 * Turns Qt values into the form in which statements bind them. The three binding functions pass
 * their value through BindableValue, which cleans text and hands a date and time to NaiveTime. The
 * null helpers give typed NULLs, and the array builders write a list as one literal, itself bound
 * as text afterwards.
 */
#include "core/SqlBinding.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
bool isStrippedControl(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}
} // namespace

QVariant BindableValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return NaiveTime(value.toDateTime());
    if (value.typeId() != QMetaType::QString)
        return value;
    QString text = value.toString();
    // Text without such characters goes back as the variant it came in, so a null text stays null.
    if (std::none_of(text.cbegin(), text.cend(), isStrippedControl))
        return value;
    text.removeIf(isStrippedControl);
    return text;
}

QString TypedText(const QString& text)
{
    QString t = text;
    // Stripping comes before trimming: in U+0001, space, "ab" the space is leading only once the
    // control character is gone.
    t.removeIf(isStrippedControl);
    return t.trimmed();
}

void BindValue(QSqlQuery& query, const QString& placeholder, const QVariant& value)
{
    query.bindValue(placeholder, BindableValue(value));
}

void BindValue(QSqlQuery& query, int position, const QVariant& value)
{
    query.bindValue(position, BindableValue(value));
}

void AddBindValue(QSqlQuery& query, const QVariant& value)
{
    query.addBindValue(BindableValue(value));
}

QVariant NaiveTime(const QDateTime& t)
{
    // A UTC value is first moved to local time, so its digits are the workstation's clock.
    return t.isValid() ? QVariant(t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                       : QVariant(QMetaType(QMetaType::QString));
}

QVariant NullInt()
{
    return QVariant(QMetaType(QMetaType::Int));
}

QVariant NullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QVariant NullableId(int id)
{
    return id > 0 ? QVariant(id) : NullInt();
}

QVariant NullableText(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? NullText() : QVariant(t);
}

// Array literals are written straight into one text: a document's lines
// bind several of them on every save.
QString IntArray(const QList<int>& values)
{
    // An empty list gives "{}", an array without elements rather than NULL.
    QString text;
    text.reserve(2 + values.size() * 8);
    text += QLatin1Char('{');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += QString::number(values[i]);
    }
    text += QLatin1Char('}');
    return text;
}

QString ArrayOf(const QVariantList& values)
{
    QString text;
    text.reserve(2 + values.size() * 12);
    text += QLatin1Char('{');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        const QVariant& v = values[i];
        if (v.isNull() || !v.isValid()) {
            text += QLatin1String("NULL");
            continue;
        }
        // Quotes keep a comma, a brace or the word NULL inside a value as plain text.
        text += QLatin1Char('"');
        for (const QChar c : v.toString()) {
            // Backslash and quote would end or alter the quoted element, so a"b is written "a\"b".
            if (c == u'\\' || c == u'"')
                text += QLatin1Char('\\');
            text += c;
        }
        text += QLatin1Char('"');
    }
    text += QLatin1Char('}');
    return text;
}

QString TextArray(const QStringList& values)
{
    return ArrayOf(QVariantList(values.cbegin(), values.cend()));
}
