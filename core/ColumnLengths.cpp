#include "core/ColumnLengths.h"

#include "core/Common.h"
#include "core/SqlBinding.h"
#include "platform/decimal/ExactDecimal.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace {
QHash<QString, QHash<QString, int>> g_cache;
QHash<QString, QHash<QString, FigureColumn>> g_figureCache;
}

QHash<QString, int> ColumnLengths(const QSqlDatabase& db, const QString& table)
{
    const QString cacheKey = db.connectionName() + QLatin1Char('/') + table.toLower();
    if (auto it = g_cache.constFind(cacheKey); it != g_cache.constEnd())
        return *it;
    QHash<QString, int> lengths;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select lower(column_name::text), length from ("
        "  select column_name, coalesce(character_maximum_length, "
        "                               substring(domain_name::text from '^citext([0-9]+)$')::integer) as length "
        "  from information_schema.columns "
        "  where table_schema = current_schema() and table_name = lower(?)) c "
        "where length is not null"));
    AddBindValue(query, table);
    if (!query.exec()) {
        LogError(query.lastError(), QStringLiteral("ColumnLengths"), QStringLiteral("ColumnLengths"), table);
        return lengths;
    }
    while (query.next())
        lengths.insert(query.value(0).toString(), query.value(1).toInt());
    g_cache.insert(cacheKey, lengths);
    return lengths;
}

int ColumnMaxLength(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return ColumnLengths(db, table).value(column.toLower(), 0);
}

QHash<QString, FigureColumn> FigureColumns(const QSqlDatabase& db, const QString& table)
{
    const QString cacheKey = db.connectionName() + QLatin1Char('/') + table.toLower();
    if (auto it = g_figureCache.constFind(cacheKey); it != g_figureCache.constEnd())
        return *it;
    QHash<QString, FigureColumn> figures;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "select lower(column_name::text), data_type::text, numeric_precision, numeric_scale "
        "from information_schema.columns "
        "where table_schema = current_schema() and table_name = lower(?) "
        "  and data_type in ('numeric', 'smallint', 'integer', 'bigint')"));
    AddBindValue(query, table);
    if (!query.exec()) {
        LogError(query.lastError(), QStringLiteral("FigureColumns"), QStringLiteral("FigureColumns"), table);
        return figures;
    }
    while (query.next()) {
        const QString type = query.value(1).toString();
        FigureColumn column;
        if (type == QLatin1String("numeric")) {
            if (query.value(2).isNull())
                continue;  // numeric without a precision
            column.places = query.value(3).toInt();
            column.whole = query.value(2).toInt() - column.places;
        } else {
            column.integer = true;
            column.least = type == QLatin1String("smallint") ? std::numeric_limits<qint16>::min()
                           : type == QLatin1String("integer") ? std::numeric_limits<qint32>::min()
                                                               : std::numeric_limits<qint64>::min();
            column.most = type == QLatin1String("smallint") ? std::numeric_limits<qint16>::max()
                          : type == QLatin1String("integer") ? std::numeric_limits<qint32>::max()
                                                              : std::numeric_limits<qint64>::max();
        }
        figures.insert(query.value(0).toString(), column);
    }
    g_figureCache.insert(cacheKey, figures);
    return figures;
}

bool FigureFits(const FigureColumn& column, const QString& figure)
{
    std::optional<ExactDecimal> value = ExactDecimal::parse(figure);
    if (!value) {
        // an exponent: its magnitude is all a column's limit asks of it
        bool ok = false;
        const double d = figure.trimmed().toDouble(&ok);
        value = ok ? ExactDecimal::fromDouble(d) : std::nullopt;
        if (!value)
            return false;
    }
    if (column.integer) {
        const QString digits = value->toString();
        if (digits.contains(QLatin1Char('.')))
            return false;
        bool ok = false;
        const qint64 whole = digits.toLongLong(&ok);
        return ok && whole >= column.least && whole <= column.most;
    }
    // as the server stores it: rounded to the column's places
    QString digits = value->toString(column.places, column.places);
    if (digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype before = point < 0 ? digits.size() : point;
    return before <= column.whole || (before == 1 && digits.startsWith(QLatin1Char('0')));
}

int CharacterCount(QStringView text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // the second half of a pair is no character of its own
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

QString TooLongText(const QString& title, int length)
{
    return QStringLiteral("%1最多%2个字符！").arg(title).arg(length);
}

QString CutToWidthText(const QString& title, int length)
{
    return TooLongText(title, length) + QStringLiteral("多出的文字未录入。");
}
