#include "core/Numbering.h"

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

namespace {
// A series' next code: its row locked and its counter advanced, the code
// returned; no row where the series yields none by itself.  Constant, so
// that statements other files build from it at start-up find it made.
constexpr char TakeSeriesCodeSql[] =
    "update SetXuhaoNo set CurrNo = fn_DanNextNumber(CurrNo, MinNo) + 1 "
    "where XuNo = :xuno and fn_DanNextNumber(CurrNo, MinNo) <= fn_DanNumberTop(MaxNo) "
    "returning fn_DanCodeText(Qianzui, CurrNo - 1)";
} // namespace

QString SeriesCodeWith(const QString& series)
{
    return QStringLiteral("with series_code(code) as (")
           + QString::fromLatin1(TakeSeriesCodeSql).replace(QStringLiteral(":xuno"), series) + QLatin1Char(')');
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
    static const QString takeSql = QLatin1String(TakeSeriesCodeSql);
    QSqlQuery* q = RunCached(db, takeSql, {{QStringLiteral(":xuno"), xuNo}}, &failure);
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
    // the lock, the read and the test in one round trip (core/sql/0008_next_sub_number.sql)
    QSqlError failure;
    QSqlQuery* q = RunCached(db, QStringLiteral("select next_sub_number(:prefix)"), {{QStringLiteral(":prefix"), prefix}},
                             &failure);
    if (!q || !q->next())
        return Failed(error, q ? QSqlError(QString(), QStringLiteral("no sub-number"), QSqlError::UnknownError) : failure);
    number = q->value(0).toString();
    q->finish();
    return true;
}
