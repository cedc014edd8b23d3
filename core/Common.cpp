/*
 * Writes error records to a daily file, adds rows to the operation log and reads the server's
 * clock. Both LogError overloads and LogDatabaseError append through AppendErrorRecord, then reset
 * the cursor and show a message; they differ in what the user is told. write_sys_log,
 * GetServerDateTime and SyncClock report their own failed statements through LogError. The
 * database functions work on the connection of DM_data unless one is passed in.
 */
#include "core/Common.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "platform/system/SettingsFolder.h"
#include "platform/system/SystemInfo.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString ErrorLogPath(const QDate& day)
{
    // The name holds month and day but no year: 5 March gives Error_0305.log. As records are
    // appended, the same day of another year continues the same file.
    return SettingsFolder::file(QStringLiteral("Error_") + day.toString(QStringLiteral("MMdd"))
                                + QStringLiteral(".log"));
}

bool AppendErrorRecord(const QDateTime& when, const QString& message, const QString& className,
                       const QString& unitTag, const QString& procTag, const QString& note)
{
    const QString record =
        QStringLiteral("****** 错误发生 : ") + when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        + QStringLiteral(" ******\n\n") + QStringLiteral("错误描述  :  ") + message + QLatin1Char('\n')
        + QStringLiteral("错误类型  :  ") + className + QLatin1Char('\n')
        + QStringLiteral("出错模块  :  ") + unitTag + QLatin1Char('\n')
        + QStringLiteral("出错过程  :  ") + procTag + QLatin1Char('\n')
        + QStringLiteral("备注      :  ") + note + QStringLiteral("\n\n\n");
    QFile file(ErrorLogPath(when.date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(record.toUtf8()) >= 0;
}

void LogError(const QString& message, const QString& className, const QString& unitTag,
              const QString& procTag, const QString& note)
{
    // The result is not looked at, so a log file that cannot be written does not keep the message
    // from the user.
    AppendErrorRecord(QDateTime::currentDateTime(), message, className, unitTag, procTag, note);
    ResetCursor();
    ShowError(QStringLiteral("数据库操作错误"));
}

void LogError(const QSqlError& error, const QString& unitTag, const QString& procTag,
              const QString& note)
{
    // a statement that met a lost connection says so (the next action opens
    // it again), not the bare word
    const QSqlDatabase db = DM_data ? QSqlDatabase::database(DM_data->connectionName(), false) : QSqlDatabase();
    // The error alone may not show that the connection is gone, so the connection is asked as
    // well. Passing false above fetches it without opening it, which keeps this check from
    // reconnecting.
    const bool lost = IsConnectionFailure(error) || (DM_data && IsConnectionLost(db));
    if (!lost)
        return LogError(error.text(), QStringLiteral("QSqlError"), unitTag, procTag, note);
    LogDatabaseError(IsConnectionFailure(error) ? error : LostConnectionError(db, error), unitTag, procTag, note);
}

void LogDatabaseError(const QSqlError& error, const QString& unitTag, const QString& procTag,
                      const QString& note)
{
    AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"), unitTag, procTag, note);
    ResetCursor();
    ShowError(DatabaseFailureText(error));
}

void write_sys_log(const QString& userId, const QString& module, const QString& remark)
{
    // Needs DM_data to be set; the overload below does not use it for the insert.
    write_sys_log(DM_data->db(), userId, module, remark);
}

void write_sys_log(QSqlDatabase db, const QString& userId, const QString& module, const QString& remark)
{
    QSqlError error;
    if (!RunCached(db,
                   QStringLiteral("insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) values (:v1, :v2, :v3, :v4)"),
                   {{QStringLiteral(":v1"), userId.trimmed()},
                    {QStringLiteral(":v2"), module.trimmed()},
                    {QStringLiteral(":v3"), remark.trimmed()},
                    {QStringLiteral(":v4"), QString(QLatin1String(""))}},
                   &error))
        LogError(error, QStringLiteral("Ucommon"), QStringLiteral("write_sys_log"),
                 module + QStringLiteral("模块中写系统操作日志错误！"));
}

namespace {
// Timestamps travel as text, so that no driver or client zone shifts them.
constexpr char TimestampText[] = "YYYY-MM-DD HH24:MI:SS.MS";
// Must describe the same layout as TimestampText, down to the three digits of milliseconds. If
// only one is changed, the server's text no longer parses and GetServerDateTime falls back to the
// local clock.
constexpr char TimestampFormat[] = "yyyy-MM-dd HH:mm:ss.zzz";
} // namespace

QDateTime GetServerDateTime()
{
    // Taken before the query, so each fallback below returns the moment of the call and not the
    // end of a slow or failed query.
    const QDateTime local = QDateTime::currentDateTime();
    if (!DM_data)
        return local;  // no session (a widget on its own)
    QSqlQuery q(DM_data->db());
    if (!q.exec(QStringLiteral("select to_char(localtimestamp, '%1') as DT").arg(QLatin1String(TimestampText)))
        || !q.next()) {
        LogError(q.lastError(), QStringLiteral("Ucommon"), QStringLiteral("GetServerDateTime"),
                 QStringLiteral("获取系统时间错误！"));
        return local;
    }
    const QDateTime server = QDateTime::fromString(q.value(0).toString(), QLatin1String(TimestampFormat));
    return server.isValid() ? server : local;
}

QString GetTerminalName()
{
    return computerName();
}

QDateTime ServerTimeToUtc(const QDateTime& serverLocal, int offsetSeconds)
{
    // The server's figures are labelled UTC unchanged, which keeps the workstation's own zone and
    // daylight saving out of the sum. The offset is then taken off: 08:00 with 28800 seconds gives
    // 00:00 UTC.
    QDateTime naive(serverLocal.date(), serverLocal.time(), Qt::UTC);
    return naive.addSecs(-offsetSeconds);
}

void SyncClock()
{
    QSqlQuery q(DM_data->db());
    if (!q.exec(QStringLiteral("select to_char(localtimestamp, '%1') as SJ, "
                               "extract(timezone from now())::integer as Zone")
                    .arg(QLatin1String(TimestampText)))
        || !q.next()) {
        LogError(q.lastError(), QStringLiteral("Ucommon"), QStringLiteral("SyncClock"),
                 QStringLiteral("获取系统时间错误！"));
        return;
    }
    const QDateTime serverLocal = QDateTime::fromString(q.value(0).toString(), QLatin1String(TimestampFormat));
    // PostgreSQL gives the zone in seconds, positive east of UTC, which is the sign
    // ServerTimeToUtc expects.
    const QDateTime utc = ServerTimeToUtc(serverLocal, q.value(1).toInt());
    QString why;
    if (!ClockSetter::current().setSystemTimeUtc(utc, &why))
        ShowInfo(QStringLiteral("本机时间不能修改（%1），请由系统管理员同步本机时间。").arg(why));
}
