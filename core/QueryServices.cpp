/*
 * Runs SQL for its callers and splits failures into two kinds: reads that throw QueryError, and
 * statements whose failure is logged and returned as false. Reads on a caller's own query may be
 * repeated once on a reopened session, while those given a connection and values go through the
 * statement cache. Statements that may fail pass through execLogged, which sets a savepoint when a
 * transaction is open. The parameter, person and report height lookups sit on the throwing read,
 * so they can throw as well. ExecBound stands apart: it neither throws nor logs, but hands the
 * error back.
 */
#include "core/QueryServices.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>
#include <functional>
#include <optional>

QueryError::QueryError(QSqlError error) : m_error(std::move(error)), m_what(m_error.text().toStdString()) {}

namespace {

// The connection a query runs on (a query does not name it itself).
std::optional<QSqlDatabase> connectionOf(const QSqlQuery& query)
{
    // Copies of a QSqlDatabase share one driver object, so equal driver pointers mean the same
    // connection. The false argument keeps this search from opening closed connections.
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == query.driver())
            return db;
    }
    return std::nullopt;
}

bool run(QSqlQuery& query, const QString& sql)
{
    // Releases the rows of an earlier run first; an empty text then means the statement already
    // prepared on this query.
    query.finish();
    return sql.isEmpty() ? query.exec() : query.exec(sql);
}

} // namespace

int GetSysParam(int id)
{
    // The lower bound is tested before the cast, since a negative id would wrap to a huge index;
    // such an id goes to the table instead.
    if (id >= 0 && id < int(DM_data->SysParams.size()))
        return DM_data->SysParams[size_t(id)];
    QSqlQuery& q = OpenQuery(DM_data->db(), QStringLiteral("select ValueInt from Sysbase where SysID = :id"),
                             {{QStringLiteral(":id"), id}});
    // A missing row and a NULL value both come out as 0.
    return q.next() ? q.value(0).toInt() : 0;
}

void OpenQuery(QSqlQuery& query, const QString& sql)
{
    // a prepared read is prepared again on the new session, with its values
    const QString text = sql.isEmpty() ? query.lastQuery() : sql;
    // Taken before the first run, because the prepare() below clears the values bound to the
    // query.
    const QVariantList bound = sql.isEmpty() ? query.boundValues() : QVariantList();
    if (run(query, sql))
        return;
    // Kept so that a refused reopening reports the failure of the read itself.
    const QSqlError failure = query.lastError();
    const std::optional<QSqlDatabase> db = connectionOf(query);
    if (!db || !ReopenToRepeatRead(*db))
        throw QueryError(failure);
    if (sql.isEmpty()) {
        if (!query.prepare(text))
            throw QueryError(query.lastError());
        for (const QVariant& v : bound)
            AddBindValue(query, v);
    }
    // A second failure is final, so a read is sent at most twice.
    if (!run(query, sql))
        throw QueryError(query.lastError());
}

QSqlQuery& OpenQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& values)
{
    QSqlError error;
    // The statement belongs to the cache: reading the same text again on this connection replaces
    // the rows, so callers take what they need first.
    QSqlQuery* query = ReadCached(db, sql, values, &error);
    if (!query)
        throw QueryError(error);
    return *query;
}

namespace {
// Runs a statement inside a savepoint when a transaction is open (so that its
// failure leaves the transaction usable) and logs a failure.
bool execLogged(const std::optional<QSqlDatabase>& db, const std::function<bool(QSqlError&)>& statement,
                const QString& procTag, const std::function<QString()>& note)
{
    std::optional<Transaction> savepoint;
    if (db && Transaction::isOpen(*db))
        savepoint.emplace(*db, Transaction::OwnSavepoint);
    QSqlError error;
    // The order of these tests matters: without its savepoint the statement is not run at all, and
    // a savepoint that cannot be released counts as a failure even though the statement succeeded.
    if (savepoint && !savepoint->isActive())
        error = savepoint->lastError();
    else if (!statement(error))
        ;
    else if (savepoint && !savepoint->commit())
        error = savepoint->lastError();
    else
        return true;
    savepoint.reset();  // back to the savepoint: the transaction stays usable
    LogIgnoredError(error, procTag, note());
    return false;
}
} // namespace

bool ExecQuery(QSqlQuery& query, const QString& sql)
{
    // A query whose connection is not found runs without a savepoint.
    return execLogged(
        connectionOf(query),
        [&](QSqlError& error) {
            const bool ok = run(query, sql);
            error = query.lastError();
            return ok;
        },
        QStringLiteral("ExecQuery"), [&] { return sql.isEmpty() ? query.lastQuery() : sql; });
}

bool ExecQuery(const QSqlDatabase& db, const QString& sql, const QVariantMap& values)
{
    return ExecNonFatal(db, sql, values, QStringLiteral("ExecQuery"), sql);
}

bool ExecNonFatal(QSqlDatabase db, const QString& sql, const QVariantMap& values, const QString& procTag,
                  const QString& note)
{
    return execLogged(
        db,
        [&](QSqlError& error) {
            // Prepared inside the savepoint on first use: PostgreSQL checks
            // the statement at prepare time, and that failure must not end
            // the transaction.
            return RunCached(db, sql, values, &error) != nullptr;
        },
        procTag, [&] { return note; });
}

void LogIgnoredError(const QSqlError& error, const QString& procTag, const QString& note)
{
    AppendErrorRecord(QDateTime::currentDateTime(), error.text(), QStringLiteral("QSqlError"),
                      QStringLiteral("Ucommon"), procTag, note);
}

namespace {
bool isTime(const QString& text)
{
    // Single letters take one or two digits, so "7:5" and "07:05" both pass, while "24:00" gives
    // no valid time.
    static const QStringList formats{QStringLiteral("H:m"), QStringLiteral("H:m:s"), QStringLiteral("H:m:s.z")};
    for (const QString& format : formats)
        if (QTime::fromString(text, format).isValid())
            return true;
    return false;
}

bool isDate(const QString& text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-M-d")).isValid();
}
} // namespace

// A date, a time, or a date and a time separated by one blank.
bool IsDateTime(const QString& text)
{
    // Splits at the first blank; a leading one leaves an empty date part, so " 7:05" is refused.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return isDate(text) || isTime(text);
    return isDate(text.left(blank)) && isTime(text.mid(blank + 1));
}

bool IsInteger(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return false;
    // The pattern settles the form, toInt the range: "2147483647" passes and "2147483648" does
    // not.
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

bool IsFloat(const QString& text)
{
    // Digits may be missing on one side of the point but not on both: "5." and ".5" pass, "." does
    // not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool IsCurrency(const QString& text)
{
    // The range of a four-decimal fixed-point money value.
    constexpr double limit = 922337203685477.5807;
    return IsFloat(text) && std::fabs(text.toDouble()) <= limit;
}

QString ColumnLetters(int column)
{
    if (column < 1)
        return {};
    QString letters;
    // There is no letter for zero, hence the n - 1 in both places. For 28: 27 % 26 = 1 gives "B",
    // 27 / 26 = 1 then gives "A", so "AB".
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString GetPersonName(const QString& code, const QSqlDatabase& db)
{
    QSqlQuery& q = OpenQuery(db.isValid() ? db : DM_data->db(), QStringLiteral("select C_name from DepartPeson where C_code = :code limit 1"),
                             {{QStringLiteral(":code"), code.trimmed()}});
    return PersonNameOf(code, q.next() ? q.value(0).toString() : QString());
}

QString PersonNameOf(const QString& code, const QString& joinedName)
{
    // the master operator keeps one name everywhere: its person's, as the
    // lists and the status bar show it; a generic one only without a person
    if (!joinedName.isEmpty() || !isMasterOperator(code))
        return joinedName;
    return QStringLiteral("管理员");
}

int GetReportHeight(const QString& reportName, const QSqlDatabase& db)
{
    constexpr int DefaultHeight = 93200;
    QSqlQuery& q = OpenQuery(db.isValid() ? db : DM_data->db(), QStringLiteral("select ReportGao from ReportSet where ReportName = :name"),
                             {{QStringLiteral(":name"), reportName}});
    if (!q.next())
        return DefaultHeight;
    // Rounded before the cast to int, which would otherwise cut a product lying just under a whole
    // number: 29.7 cm gives 297000.
    const double height = std::round(q.value(0).toDouble() * 10000);
    // what the list refuses (ReportTemplates::heightRule) is no height either
    if (!(height > 0) || height > MaxReportHeightUm)
        return DefaultHeight;
    return int(height);
}

bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& values, QSqlError* error)
{
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant& v : values)
            AddBindValue(query, v);
        ok = query.exec();
    }
    // A failure can leave the query without a valid error; NotOpenError then stands in, so the
    // caller gets a usable one.
    if (!ok && error)
        *error = query.lastError().isValid() ? query.lastError() : NotOpenError();
    return ok;
}
