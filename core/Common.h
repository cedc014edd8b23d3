#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

// Common services every form calls: the error log, the operation log, the
// server's clock and the workstation's name.

// Appends a nine-line record to today's "Error_MMdd.log" in the settings
// folder, resets the cursor and shows "数据库操作错误" (after a lost
// connection, that it was lost and nothing saved).
void LogError(const QString& message, const QString& className, const QString& unitTag,
              const QString& procTag, const QString& note);
void LogError(const QSqlError& error, const QString& unitTag, const QString& procTag,
              const QString& note);
// The same record, showing what the database said (DatabaseFailureText)
// instead of "数据库操作错误".
void LogDatabaseError(const QSqlError& error, const QString& unitTag, const QString& procTag,
                      const QString& note);
// The record alone, written at the given moment, without message or cursor.
// Returns false when the file cannot be written.
bool AppendErrorRecord(const QDateTime& when, const QString& message, const QString& className,
                       const QString& unitTag, const QString& procTag, const QString& note);
QString ErrorLogPath(const QDate& day);

// One row in z_sys_log; never fails towards its caller.
void write_sys_log(const QString& userId, const QString& module, const QString& remark);
// The same on a connection of its own (a service running on another one).
void write_sys_log(QSqlDatabase db, const QString& userId, const QString& module, const QString& remark);

// The database server's current date and time; the local clock after a
// logged error or without a data module.
QDateTime GetServerDateTime();

QString GetTerminalName();

// Sets the workstation's clock from the server's.  When the clock cannot be
// set, a message says so.
void SyncClock();
// The server's local wall-clock time and its offset from UTC, as UTC.
QDateTime ServerTimeToUtc(const QDateTime& serverLocal, int offsetSeconds);
