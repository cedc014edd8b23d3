#include "core/Numbering.h"

#include "core/Transaction.h"

#include <QRegularExpression>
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
    // A series prefix may itself hold "-": eight trailing digits decide first.
    static const QRegularExpression eightDigits(QStringLiteral("[0-9]{8}$"));
    const QString t = code.trimmed();
    const int dash = t.indexOf(QLatin1Char('-'));
    const QString running = dash < 0 || eightDigits.match(t).hasMatch() ? t.right(8) : t.mid(dash + 1);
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
    // The text after prefix + "-" is the sub-number, so a prefix holding "-"
    // or wildcard characters cannot break it.  A sub-number that is not a
    // number fails the caller's save rather than being skipped and reused.
    const QString head = prefix + QLatin1Char('-');
    q.prepare(QStringLiteral(
        "select substring(InOutNo from cast(:start as integer)) from StoreGoodsInOut "
        "where left(InOutNo, cast(:length as integer)) = :head"));
    q.bindValue(QStringLiteral(":start"), head.size() + 1);
    q.bindValue(QStringLiteral(":length"), head.size());
    q.bindValue(QStringLiteral(":head"), head);
    if (!q.exec())
        return fail(error, q.lastError());
    static const QRegularExpression subNumber(QStringLiteral("^[0-9]{1,9}$"));
    int highest = 0;
    while (q.next()) {
        const QString suffix = q.value(0).toString().trimmed();
        if (!subNumber.match(suffix).hasMatch())
            return fail(error, QSqlError(QStringLiteral("单号的序号不是数字：") + head + suffix, QString(),
                                         QSqlError::UnknownError));
        highest = qMax(highest, suffix.toInt());
    }
    number = head + QString::number(highest + 1);
    return true;
}
