#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>
#include <QVariantMap>
#include <QString>
#include <exception>
#include <limits>
#include <string>

class QSqlQuery;

// A database error raised to the caller by the services that do not swallow
// errors (OpenQuery, GetSysParam above the cache, GetPersonName, the scoped
// combo fills).
class QueryError : public std::exception
{
public:
    explicit QueryError(QSqlError error);
    const QSqlError& error() const { return m_error; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QSqlError m_error;
    std::string m_what;
};

// A parameter of Sysbase.  Ids 0 to 100 come from the login's cache; any
// other id is read from the table each time (0 when there is no row).
int GetSysParam(int id);

// Runs a query that returns rows; with an empty text the query's prepared
// statement runs with its bound values.  A read that found the connection
// lost, outside a transaction, is sent once more on a new session
// (ReopenToRepeatRead).  Throws QueryError on failure.
void OpenQuery(QSqlQuery& query, const QString& sql = {});

// Runs a statement whose failure the caller may ignore: it never throws.
// A failure goes to the error log, and inside an open transaction the
// statement runs in a savepoint so the transaction stays usable.
// Returns whether the statement succeeded.
bool ExecQuery(QSqlQuery& query, const QString& sql = {});

// The same two through the connection's statement cache (core/StatementCache.h):
// `sql` is prepared once per connection and run with `values` (":name" →
// value).  OpenQuery returns the cached statement holding the rows (a read:
// ReadCached).
QSqlQuery& OpenQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {});
bool ExecQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& values = {});

// The same for a statement with named values whose failure must not stop its
// caller, logged under the caller's own procedure tag and note.
bool ExecNonFatal(QSqlDatabase db, const QString& sql, const QVariantMap& values, const QString& procTag,
                  const QString& note);

// Prepares `sql` on `query`, binds `values` in order and runs it: the one
// routine for a step's statements that run once.  False with the error (on
// a connection that is not open too: NotOpenError).
bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QSqlError* error);
inline bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QSqlError& error)
{
    return ExecBound(query, sql, values, &error);
}

// Writes a database error that its caller chose to ignore to the error log,
// without a message box.
void LogIgnoredError(const QSqlError& error, const QString& procTag, const QString& note);

// Tests of typed text under the process formats (date "yyyy-MM-dd", time
// separator ":", decimal point "."); nothing is trimmed.
bool IsDateTime(const QString& text);
bool IsInteger(const QString& text);
bool IsFloat(const QString& text);
bool IsCurrency(const QString& text);

// Spreadsheet column letters of a column number from 1 ("A", "ZZ" 702, "AAA"
// 703, "XFD" 16384); empty below 1.
QString ColumnLetters(int column);

// The name of a person code; the master operator without a person record is
// "管理员"; empty when the code is unknown.  Read on `db` (the data module's
// connection when none is given).  Throws QueryError on failure.
QString GetPersonName(const QString& code, const QSqlDatabase& db = {});
// The same name from what a read joined already (the person row's C_name,
// empty when none): no statement.
QString PersonNameOf(const QString& code, const QString& joinedName);

// The registered page height of a report template in engine units (height in
// centimetres times 10000); 93200 when the template has no height (none, 0,
// negative or above MaxReportHeightUm).  Throws
// QueryError on failure.
int GetReportHeight(const QString& reportName, const QSqlDatabase& db = {});
// The greatest height GetReportHeight gives: an int of engine units,
// 214,748.3647 cm.
inline constexpr int MaxReportHeightUm = std::numeric_limits<int>::max();
