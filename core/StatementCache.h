#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantMap>

class QSqlQuery;

// Prepared statements kept per connection.  Qt's PostgreSQL driver turns the
// prepare() of every new QSqlQuery into a PREPARE, an EXECUTE and a
// DEALLOCATE on the server; a statement kept here is prepared once and then
// costs one round trip per run.  Use it for every statement that runs more
// than once on a connection.
//
// A statement belongs to its connection (and so to that connection's thread)
// and lives until the connection is closed or removed.  Bound values stay
// from the last run: bind every placeholder before each run.  Read a
// statement's rows before the same SQL text runs again on that connection.
// Prepared statements outlive a rolled-back transaction or savepoint, so a
// failed statement inside a savepoint leaves the cached one usable.

// The connection's statement for `sql`, prepared on first use.  Null when it
// cannot be prepared (nothing is kept then); `error` says why.
QSqlQuery* CachedStatement(const QSqlDatabase& db, const QString& sql, QSqlError* error = nullptr);

// Binds `values` (":name" → value) to the cached statement for `sql` and runs
// it, on a new session when the server ended the connection's own meanwhile.  The statement, ready for reading, or null on failure with `error` set.
QSqlQuery* RunCached(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {},
                     QSqlError* error = nullptr);

// The same for a read (a statement that changes nothing): one that fails
// because the connection was lost under it, outside a transaction, is sent
// once more on a new session (ReopenToRepeatRead).  Never for a write.
QSqlQuery* ReadCached(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {},
                      QSqlError* error = nullptr);

// The failure of a statement on a connection that is not open (one whose
// reopening failed): Qt's own query reports no error then.
QSqlError NotOpenError();

// Hands a failure to the caller's optional error slot and returns false:
//     return Failed(error, q->lastError());
inline bool Failed(QSqlError* error, const QSqlError& what)
{
    if (error)
        *error = what;
    return false;
}

// Drops the connection's statements: its session is gone and it is about to
// be opened again (ReopenLostConnection).  They are freed with the driver.
void ForgetCachedStatements(const QSqlDatabase& db);

// How many statements the connection keeps (tests).
int CachedStatementCount(const QSqlDatabase& db);
