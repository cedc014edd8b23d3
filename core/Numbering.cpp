#include "core/Numbering.h"

#include "core/SqlFilters.h"
#include "core/StatementCache.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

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
    // One plain statement takes the code, locks the series row and advances
    // its counter, as cheaply as the server can (no function call of its
    // own); the lock lasts until the caller's transaction ends, and alone
    // the statement is a transaction of its own.  A series it leaves alone
    // (no such series, or its counter past its highest number) is asked of
    // fn_TakeDanCode, which gives no code or refuses with the reason.
    QSqlError failure;
    QSqlQuery* q = RunCached(db, QStringLiteral("update SetXuhaoNo set CurrNo = fn_DanNextNumber(CurrNo, MinNo) + 1 "
                                                "where XuNo = :xuno and fn_DanNextNumber(CurrNo, MinNo) <= "
                                                "fn_DanNumberTop(MaxNo) returning fn_DanCodeText(Qianzui, CurrNo - 1)"),
                             {{QStringLiteral(":xuno"), xuNo}}, &failure);
    if (!q)
        return Failed(error, failure);
    if (!q->next()) {
        q = RunCached(db, QStringLiteral("select fn_TakeDanCode(localtimestamp, :xuno)"),
                      {{QStringLiteral(":xuno"), xuNo}}, &failure);
        if (!q)
            return Failed(error, failure);
        if (!q->next())
            return true;
    }
    const QString next = q->value(0).toString();
    q->finish();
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
        return Failed(error, failure);
    // The text after prefix + "-" is the sub-number, so a prefix holding "-"
    // or wildcard characters cannot break it; the escaped prefix pattern
    // lets the server read the numbers by index.  A sub-number that is not a
    // number fails the caller's save rather than being skipped and reused.
    const QString head = prefix + QLatin1Char('-');
    QSqlQuery* q = RunCached(db, QStringLiteral(
        "select substring(InOutNo from cast(:start as integer)) from StoreGoodsInOut "
        "where InOutNo like :pattern escape '\\' and left(InOutNo, cast(:length as integer)) = :head"),
        {{QStringLiteral(":start"), head.size() + 1},
         {QStringLiteral(":pattern"), EscapeLikeText(head) + QLatin1Char('%')},
         {QStringLiteral(":length"), head.size()},
         {QStringLiteral(":head"), head}},
        &failure);
    if (!q)
        return Failed(error, failure);
    static const QRegularExpression subNumber(QStringLiteral("^[0-9]{1,9}$"));
    int highest = 0;
    while (q->next()) {
        const QString suffix = q->value(0).toString().trimmed();
        if (!subNumber.match(suffix).hasMatch())
            return Failed(error, QSqlError(QStringLiteral("单号的序号不是数字：") + head + suffix, QString(),
                                         QSqlError::UnknownError));
        highest = qMax(highest, suffix.toInt());
    }
    number = head + QString::number(highest + 1);
    return true;
}
