#include "core/Numbering.h"

#include "core/StatementCache.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
bool fail(QSqlError* error, const QSqlError& what)
{
    if (error)
        *error = what;
    return false;
}
} // namespace

int RunningNumberOfCode(const QString& code, bool* ok)
{
    const int dash = code.indexOf(QLatin1Char('-'));
    const QString running = dash < 0 ? code.right(8) : code.mid(dash + 1);
    return running.trimmed().toInt(ok);
}

bool NextDocumentCode(QSqlDatabase db, int xuNo, int /*reserved*/, QString& code, QSqlError* error)
{
    // One statement takes the code, locks the series row and advances its
    // counter; the lock lasts until the caller's transaction ends, and alone
    // the statement is a transaction of its own.
    QSqlError failure;
    QSqlQuery* q = RunCached(db, QStringLiteral("select fn_TakeDanCode(localtimestamp, :xuno)"),
                             {{QStringLiteral(":xuno"), xuNo}}, &failure);
    if (!q)
        return fail(error, failure);
    const QString next = q->next() ? q->value(0).toString() : QString();
    if (!next.trimmed().isEmpty())
        code = next;
    return true;
}

bool NextInOutNo(QSqlDatabase db, const QString& prefix, QString& number, QSqlError* error)
{
    // Two savers numbering after the same prefix wait for each other until
    // the first one commits its document.
    QSqlError failure;
    if (!RunCached(db, QStringLiteral("select pg_advisory_xact_lock(hashtext('StoreGoodsInOut.InOutNo'), hashtext(:prefix))"),
                   {{QStringLiteral(":prefix"), prefix}}, &failure))
        return fail(error, failure);
    // Only the digits after prefix + "-" count, so a prefix holding "-" or
    // wildcard characters, or a foreign suffix, cannot break the number.
    const QString head = prefix + QLatin1Char('-');
    QSqlQuery* q = RunCached(db, QStringLiteral(
        "select coalesce(max(substring(InOutNo from cast(:start1 as integer))::bigint), 0) from StoreGoodsInOut "
        "where left(InOutNo, cast(:length as integer)) = :head and substring(InOutNo from cast(:start2 as integer)) ~ '^[0-9]{1,9}$'"),
        {{QStringLiteral(":start1"), head.size() + 1},
         {QStringLiteral(":length"), head.size()},
         {QStringLiteral(":head"), head},
         {QStringLiteral(":start2"), head.size() + 1}},
        &failure);
    if (!q || !q->next())
        return fail(error, q ? q->lastError() : failure);
    number = prefix + QLatin1Char('-') + QString::number(q->value(0).toLongLong() + 1);
    return true;
}
