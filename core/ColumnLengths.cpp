/*
 * Tells what the columns of a table can hold, read from the database catalogue, and tests figures
 * and texts against it. ColumnLengths and FigureColumns both go through CachedColumns, which
 * queries once per connection and table and then answers from memory. The caches last as long as
 * the process and are not refreshed, so a column altered later keeps its old limits here.
 * FigureFits and CharacterCount work on values alone and need no connection.
 */
#include "core/ColumnLengths.h"

#include "core/Common.h"
#include "core/SqlBinding.h"
#include "platform/decimal/ExactDecimal.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <optional>

namespace {
QHash<QString, QHash<QString, int>> g_cache;
QHash<QString, QHash<QString, FigureColumn>> g_figureCache;

// One reading of the catalogue per connection and table: `sql` selects the
// lower-case column name first (the table bound), `read` the rest of a row
// (nothing: the column is left out).
template <class T, class Read>
QHash<QString, T> CachedColumns(QHash<QString, QHash<QString, T>>& cache, const QSqlDatabase& db,
                                const QString& table, const QString& sql, const QString& what, Read read)
{
    // The connection name is part of the key because two connections may lead to databases with
    // different columns. The table is lower-cased, so "Department" and "department" share an
    // entry.
    const QString cacheKey = db.connectionName() + QLatin1Char('/') + table.toLower();
    if (auto it = cache.constFind(cacheKey); it != cache.constEnd())
        return *it;
    QHash<QString, T> columns;
    QSqlQuery query(db);
    query.prepare(sql);
    AddBindValue(query, table);
    // A failed read is not cached, so the next call tries again. The empty result means that no
    // limits are known, not that the table has none.
    if (!query.exec()) {
        LogError(query.lastError(), what, what, table);
        return columns;
    }
    while (query.next())
        if (const std::optional<T> column = read(query))
            columns.insert(query.value(0).toString(), *column);
    // An empty result of a successful query is cached too, so a table without matching columns is
    // not asked about again.
    cache.insert(cacheKey, columns);
    return columns;
}
} // namespace

QHash<QString, int> ColumnLengths(const QSqlDatabase& db, const QString& table)
{
    // A column's length is its declared one or, failing that, the number in its domain's name: a
    // domain "citext50" gives 50. Columns with neither are left out.
    return CachedColumns(g_cache, db, table,
                         QStringLiteral(
                             "select lower(column_name::text), length from ("
                             "  select column_name, coalesce(character_maximum_length, "
                             "                               substring(domain_name::text from '^citext([0-9]+)$')::integer) as length "
                             "  from information_schema.columns "
                             "  where table_schema = current_schema() and table_name = lower(?)) c "
                             "where length is not null"),
                         QStringLiteral("ColumnLengths"),
                         [](const QSqlQuery& q) { return std::optional<int>(q.value(1).toInt()); });
}

int ColumnMaxLength(const QSqlDatabase& db, const QString& table, const QString& column)
{
    // 0 stands for a column without a known length, which CellRule::text takes as no limit.
    return ColumnLengths(db, table).value(column.toLower(), 0);
}

QHash<QString, FigureColumn> FigureColumns(const QSqlDatabase& db, const QString& table)
{
    return CachedColumns(
        g_figureCache, db, table,
        QStringLiteral("select lower(column_name::text), data_type::text, numeric_precision, numeric_scale "
                       "from information_schema.columns "
                       "where table_schema = current_schema() and table_name = lower(?) "
                       "  and data_type in ('numeric', 'smallint', 'integer', 'bigint')"),
        QStringLiteral("FigureColumns"), [](const QSqlQuery& q) -> std::optional<FigureColumn> {
            const QString type = q.value(1).toString();
            FigureColumn column;
            if (type == QLatin1String("numeric")) {
                if (q.value(2).isNull())
                    return std::nullopt;  // numeric without a precision
                // The precision counts all digits, so numeric(18,4) gives 4 places and 18 - 4 = 14
                // whole digits.
                column.places = q.value(3).toInt();
                column.whole = q.value(2).toInt() - column.places;
                return column;
            }
            column.integer = true;
            column.least = type == QLatin1String("smallint") ? std::numeric_limits<qint16>::min()
                           : type == QLatin1String("integer") ? std::numeric_limits<qint32>::min()
                                                               : std::numeric_limits<qint64>::min();
            column.most = type == QLatin1String("smallint") ? std::numeric_limits<qint16>::max()
                          : type == QLatin1String("integer") ? std::numeric_limits<qint32>::max()
                                                              : std::numeric_limits<qint64>::max();
            return column;
        });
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
    // An integer column takes no fraction. A figure beyond 64 bits fails the conversion and is
    // refused through `ok`, before the column's own bounds are compared.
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
    // The sign takes up no digit of the precision, so it must not be counted below.
    if (digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype before = point < 0 ? digits.size() : point;
    // For numeric(5,2), which has 3 whole digits, 999.994 rounds to 999.99 and fits, while 999.996
    // rounds to 1000.00 and does not. A lone 0 before the point is no digit to store, so 0.5 fits
    // numeric(4,4), whose `whole` is 0.
    return before <= column.whole || (before == 1 && digits.startsWith(QLatin1Char('0')));
}

int CharacterCount(QStringView text)
{
    // Counts code points, not UTF-16 units: a letter followed by an emoji outside the basic plane
    // is three units but two characters. An unpaired surrogate counts as one.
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
    // For input that was shortened rather than refused: title "名称" and length 20 give
    // "名称最多20个字符！多出的文字未录入。"
    return TooLongText(title, length) + QStringLiteral("多出的文字未录入。");
}
