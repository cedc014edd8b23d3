#include "core/Numbering.h"

#include "core/Transaction.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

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
    // The lock on the series row must outlive the update below.
    std::optional<Transaction> own;
    if (!Transaction::isOpen(db)) {
        own.emplace(db);
        if (!own->isActive())
            return fail(error, own->lastError());
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select fn_GetDanCode(localtimestamp, :xuno)"));
    q.bindValue(QStringLiteral(":xuno"), xuNo);
    if (!q.exec())
        return fail(error, q.lastError());
    QString next;
    int rows = 0;
    while (q.next()) {
        ++rows;
        next = q.value(0).toString();
    }
    if (rows != 1 || next.trimmed().isEmpty())
        return !own || own->commit() || fail(error, own->lastError());

    bool ok = false;
    const int running = RunningNumberOfCode(next, &ok);
    if (!ok)
        return fail(error, QSqlError(QStringLiteral("单号没有流水号：") + next, QString(),
                                     QSqlError::UnknownError));
    q.prepare(QStringLiteral("update SetXuhaoNo set CurrNo = :curr where XuNo = :xuno"));
    q.bindValue(QStringLiteral(":curr"), running + 1);
    q.bindValue(QStringLiteral(":xuno"), xuNo);
    if (!q.exec())
        return fail(error, q.lastError());
    if (own && !own->commit())
        return fail(error, own->lastError());
    code = next;
    return true;
}

bool NextInOutNo(QSqlDatabase db, const QString& prefix, QString& number, QSqlError* error)
{
    QSqlQuery q(db);
    // Two savers numbering after the same prefix wait for each other until
    // the first one commits its document.
    q.prepare(QStringLiteral("select pg_advisory_xact_lock(hashtext('StoreGoodsInOut.InOutNo'), hashtext(:prefix))"));
    q.bindValue(QStringLiteral(":prefix"), prefix);
    if (!q.exec())
        return fail(error, q.lastError());
    // Only the digits after prefix + "-" count, so a prefix holding "-" or
    // wildcard characters, or a foreign suffix, cannot break the number.
    const QString head = prefix + QLatin1Char('-');
    q.prepare(QStringLiteral(
        "select coalesce(max(substring(InOutNo from cast(:start1 as integer))::bigint), 0) from StoreGoodsInOut "
        "where left(InOutNo, cast(:length as integer)) = :head and substring(InOutNo from cast(:start2 as integer)) ~ '^[0-9]{1,9}$'"));
    q.bindValue(QStringLiteral(":start1"), head.size() + 1);
    q.bindValue(QStringLiteral(":length"), head.size());
    q.bindValue(QStringLiteral(":head"), head);
    q.bindValue(QStringLiteral(":start2"), head.size() + 1);
    if (!q.exec() || !q.next())
        return fail(error, q.lastError());
    number = prefix + QLatin1Char('-') + QString::number(q.value(0).toLongLong() + 1);
    return true;
}
