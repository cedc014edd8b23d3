#include "core/ColumnLengths.h"

#include "core/Common.h"
#include "core/SqlBinding.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
QHash<QString, QHash<QString, int>> g_cache;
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
