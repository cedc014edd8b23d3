#include "core/Transaction.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/LibpqConnection.h"
#include "core/SessionZone.h"
#include "core/StatementCache.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <functional>
#include <libpq-fe.h>
#include <poll.h>

namespace {
// Open guards per connection name.  Each connection belongs to one thread,
// but benchmarks and concurrency tests run guards on several threads at once.
QHash<QString, int>& depths()
{
    static QHash<QString, int> d;
    return d;
}

QMutex& depthsLock()
{
    static QMutex m;
    return m;
}

int depthOf(const QString& connection)
{
    QMutexLocker lock(&depthsLock());
    return depths().value(connection);
}

void addDepth(const QString& connection, int delta)
{
    QMutexLocker lock(&depthsLock());
    depths()[connection] += delta;
}

// What waits for the outermost commit, per connection name, in the order
// it came, each under its key (under depthsLock).
using Waiting = QList<QPair<QString, std::function<void()>>>;
QHash<QString, Waiting>& waiting()
{
    static QHash<QString, Waiting> w;
    return w;
}

// What undoes a step's work outside the database, per connection name, each
// with the depth of the guard it came under (under depthsLock).
using Undoing = QList<QPair<int, std::function<void()>>>;
QHash<QString, Undoing>& undoing()
{
    static QHash<QString, Undoing> u;
    return u;
}

// Takes the undo actions that came under guards at `depth` or deeper, the
// last first.
Undoing takeUndoing(const QString& connection, int depth)
{
    QMutexLocker lock(&depthsLock());
    Undoing& all = undoing()[connection];
    Undoing taken;
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        if (all[i].first >= depth)
            taken.append(all.takeAt(i));
    return taken;
}

// Connections whose outermost guard lets inner guards join it, and the
// joined inner guards' failures that doom it (under depthsLock).
QSet<QString>& joining()
{
    static QSet<QString> j;
    return j;
}
QHash<QString, QSqlError>& failedInside()
{
    static QHash<QString, QSqlError> f;
    return f;
}

// Connections whose session was lost and that could not be opened again
// (under depthsLock).  Their driver no longer holds the lost session, so
// only this says that they are to be opened again, not closed on purpose.
QSet<QString>& unreachable()
{
    static QSet<QString> u;
    return u;
}

// Connections whose lost session the terminal list ended: never opened
// again in this run (under depthsLock; their names are in unreachable()
// too, so that they still count as lost).
QSet<QString>& endedByAdministrator()
{
    static QSet<QString> e;
    return e;
}

// The session each remembered connection holds, by connection name (under
// depthsLock).
QHash<QString, EndedSessions::SessionOrigin>& origins()
{
    static QHash<QString, EndedSessions::SessionOrigin> o;
    return o;
}

bool isEndedByAdministrator(const QString& connection)
{
    QMutexLocker lock(&depthsLock());
    return endedByAdministrator().contains(connection);
}

// True when the driver still holds a session (open or lost), not after a
// close().
bool holdsSession(const QSqlDriver* driver)
{
    const QVariant handle = driver->handle();
    if (!handle.isValid() || !(handle.metaType().flags() & QMetaType::IsPointer))
        return false;
    return *static_cast<void* const*>(handle.constData()) != nullptr;
}

// The database's own words for what it met.
QString wordsOf(const QSqlError& error)
{
    const QString words = error.databaseText().trimmed();
    return words.isEmpty() ? error.driverText().trimmed() : words;
}

// A connection error in the engine's terms (ConnectionState), keeping the
// database's words of `met`.
QSqlError connectionError(const QString& state, const QSqlError& met)
{
    const QString what = state == ConnectionState::CommitUnknown ? QStringLiteral("提交时数据库连接断开")
                         : state == ConnectionState::Unreachable ? QStringLiteral("数据库连接断开，无法重新连接")
                         : state == ConnectionState::EndedByAdministrator ? QStringLiteral("本工作站已被管理员断开")
                         : state == ConnectionState::Lost        ? QStringLiteral("数据库连接已断开")
                                                                 : QStringLiteral("数据库连接未打开");
    return QSqlError(what, wordsOf(met), QSqlError::ConnectionError, state);
}

// The outermost BEGIN, on a live session: a connection lost before it, or
// found lost by it, is opened again once and the BEGIN sent on the new
// session (nothing of the step has run yet).
bool beginOutermost(QSqlDatabase& db, QSqlError& error)
{
    bool reopened = false;
    if (IsConnectionLost(db)) {
        if (!ReopenLostConnection(db, &error))
            return false;
        reopened = true;
    }
    if (db.transaction())
        return true;
    error = db.lastError();
    if (!reopened && IsConnectionLost(db)) {
        if (!ReopenLostConnection(db, &error))
            return false;
        if (db.transaction())
            return true;
        error = db.lastError();
    }
    if (IsConnectionLost(db))
        error = connectionError(ConnectionState::Lost, error);
    else if (!db.isOpen())
        error = connectionError(ConnectionState::NotOpen, error);
    return false;
}

// Whether the server ended an open connection's session: the terminal
// list's 结束 or a restart sends its last words and closes its end, so the
// socket of a connection that sits idle reads at once, and libpq marks the
// connection bad once it has read to the end.  Found here, before the next
// statement is sent, the loss costs no action its work; nothing waiting
// costs one poll().  A session a firewall dropped without a word is found
// only by a statement that fails.
bool sessionEndedWhileIdle(const QSqlDatabase& db)
{
    PGconn* connection = LibpqConnectionOf(db);
    if (!connection)
        return false;
    // a few rounds at most: its last words, then the end of the stream
    for (int round = 0; round < 4 && PQstatus(connection) == CONNECTION_OK; ++round) {
        pollfd socket{PQsocket(connection), POLLIN, 0};
        if (socket.fd < 0 || ::poll(&socket, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(connection))
            break;
    }
    return PQstatus(connection) == CONNECTION_BAD;
}

// How the outermost guard ended.
enum class Ending { Committed, RolledBack, Unknown };

// Ends the outermost guard's wait: runs what waited after a commit, drops it
// after a rollback; runs the undo actions after a rollback, drops them
// otherwise.  Runs outside the lock, with no guard open any more.
void endOutermost(const QString& connection, Ending ending)
{
    Waiting actions;
    Undoing undo;
    {
        QMutexLocker lock(&depthsLock());
        actions = waiting().take(connection);
        undo = undoing().take(connection);
        joining().remove(connection);
        failedInside().remove(connection);
    }
    if (ending == Ending::RolledBack)
        for (qsizetype i = undo.size() - 1; i >= 0; --i)
            undo[i].second();
    if (ending != Ending::Committed)
        return;
    for (const auto& [key, action] : actions)
        action();
}
} // namespace

Transaction::Transaction(QSqlDatabase db, Nesting nesting) : m_db(std::move(db))
{
    const QString connection = m_db.connectionName();
    const int depth = depthOf(connection);
    if (depth == 0) {
        m_active = beginOutermost(m_db, m_error);
        if (m_active && nesting == InnerJoin) {
            QMutexLocker lock(&depthsLock());
            joining().insert(connection);
        }
    } else if (nesting != OwnSavepoint && [&] {
                   QMutexLocker lock(&depthsLock());
                   return joining().contains(connection);
               }()) {
        m_nested = m_joined = true;
        m_active = true;
    } else {
        m_nested = true;
        m_savepoint = QStringLiteral("sp_%1").arg(depth);
        QSqlQuery q(m_db);
        m_active = q.exec(QStringLiteral("savepoint ") + m_savepoint);
        if (!m_active)
            m_error = IsConnectionLost(m_db) ? connectionError(ConnectionState::Lost, q.lastError()) : q.lastError();
    }
    if (m_active)
        addDepth(m_db.connectionName(), 1);
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

bool Transaction::isOpen(const QSqlDatabase& db)
{
    return depthOf(db.connectionName()) > 0;
}

void Transaction::afterCommit(const QSqlDatabase& db, const QString& key, std::function<void()> action)
{
    {
        QMutexLocker lock(&depthsLock());
        if (depths().value(db.connectionName()) > 0) {
            Waiting& list = waiting()[db.connectionName()];
            const bool waits = std::any_of(list.cbegin(), list.cend(), [&key](const auto& w) { return w.first == key; });
            if (!waits)
                list.append({key, std::move(action)});
            return;
        }
    }
    action();
}

void Transaction::ifRolledBack(const QSqlDatabase& db, std::function<void()> action)
{
    QMutexLocker lock(&depthsLock());
    const int depth = depths().value(db.connectionName());
    if (depth > 0)
        undoing()[db.connectionName()].append({depth, std::move(action)});
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    bool ok = false;
    const bool lostBefore = IsConnectionLost(m_db);
    if (m_joined) {
        // what it wrote stands or falls with the outermost guard
        if (lostBefore) {
            m_error = connectionError(ConnectionState::Lost, QSqlError());
            rollback();
            return false;
        }
        m_active = false;
        addDepth(m_db.connectionName(), -1);
        return true;
    }
    if (!m_nested) {
        QSqlError inside;
        {
            QMutexLocker lock(&depthsLock());
            inside = failedInside().value(m_db.connectionName());
        }
        if (inside.isValid()) {
            // a joined step failed: nothing of the whole may be committed
            m_error = inside;
            rollback();
            return false;
        }
        ok = !lostBefore && m_db.commit();
        if (!ok) {
            m_error = m_db.lastError();
            // a COMMIT that went out and met a lost session may have been done
            if (IsConnectionLost(m_db))
                m_error = connectionError(lostBefore ? ConnectionState::Lost : ConnectionState::CommitUnknown, m_error);
            else
                m_db.rollback();
        }
    } else {
        QSqlQuery q(m_db);
        ok = !lostBefore && q.exec(QStringLiteral("release savepoint ") + m_savepoint);
        if (!ok)
            m_error = IsConnectionLost(m_db) ? connectionError(ConnectionState::Lost, q.lastError()) : q.lastError();
    }
    m_active = false;
    addDepth(m_db.connectionName(), -1);
    if (!m_nested) {
        const bool unknown = m_error.nativeErrorCode() == ConnectionState::CommitUnknown;
        endOutermost(m_db.connectionName(), ok ? Ending::Committed : unknown ? Ending::Unknown : Ending::RolledBack);
    }
    return ok;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_joined) {
        // no savepoint to go back to: the whole fails
        QMutexLocker lock(&depthsLock());
        if (!failedInside().contains(m_db.connectionName()))
            failedInside().insert(m_db.connectionName(),
                                  m_error.isValid() ? m_error
                                                    : QSqlError(QStringLiteral("事务中的一步失败"), QString(),
                                                                QSqlError::TransactionError));
    } else if (IsConnectionLost(m_db)) {
        // the server rolled the transaction back with the session
    } else if (!m_nested) {
        m_db.rollback();
    } else {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("rollback to savepoint ") + m_savepoint);
        q.exec(QStringLiteral("release savepoint ") + m_savepoint);
    }
    const int depth = depthOf(m_db.connectionName());
    m_active = false;
    addDepth(m_db.connectionName(), -1);
    if (!m_nested) {
        endOutermost(m_db.connectionName(), Ending::RolledBack);
    } else if (!m_joined) {
        for (const auto& [at, action] : takeUndoing(m_db.connectionName(), depth))
            action();
    }
}

namespace {
// The driver's libpq connection, open or not, asked of the driver alone.
PGconn* driverConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const QByteArray type = handle.typeName();
    if (type != "PGconn*" && type != "pg_conn*")
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}
} // namespace

QString QuotedConnectionValue(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

PGconn* LibpqConnectionOf(const QSqlDatabase& db)
{
    return db.isOpen() ? driverConnection(db) : nullptr;
}

SessionRecipe SessionRecipeOf(const QSqlDatabase& db)
{
    // the connection string the Qt driver opens `db` with
    QStringList parts;
    const auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + QuotedConnectionValue(value);
    };
    add("host", db.hostName());
    add("dbname", db.databaseName());
    add("user", db.userName());
    add("password", db.password());
    if (db.port() != -1)
        add("port", QString::number(db.port()));
    QString options = db.connectOptions();
    options.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!options.isEmpty())
        parts << options;
    SessionRecipe recipe;
    recipe.connectionInfo = parts.join(QLatin1Char(' ')).toUtf8();
    recipe.zones = WorkstationZones();
    if (DM_data && DM_data->connectionName() == db.connectionName())
        recipe.operatorId = DM_data->LoginUserID.trimmed();
    return recipe;
}

bool IsConnectionLost(const QSqlDatabase& db)
{
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return false;
    if (driver->isOpen())
        return sessionEndedWhileIdle(db);
    if (holdsSession(driver))
        return true;
    QMutexLocker lock(&depthsLock());
    return unreachable().contains(db.connectionName());
}

void RememberSession(const QSqlDatabase& db)
{
    const EndedSessions::SessionOrigin origin = EndedSessions::OriginOf(db);
    QMutexLocker lock(&depthsLock());
    origins().insert(db.connectionName(), origin);
}

QSqlError LostConnectionError(const QSqlDatabase& db, const QSqlError& met)
{
    return connectionError(isEndedByAdministrator(db.connectionName()) ? ConnectionState::EndedByAdministrator
                                                                       : ConnectionState::Lost,
                           met);
}

namespace {
// Notes a workstation the terminal list ended: `db` stays closed and counts
// as lost; every later reopening is refused at once.
void endStation(QSqlDatabase& db, const QString& lost)
{
    const QString name = db.connectionName();
    if (db.isOpen()) {
        ForgetCachedStatements(db);
        db.close();
    }
    {
        QMutexLocker lock(&depthsLock());
        unreachable().insert(name);
        endedByAdministrator().insert(name);
    }
    AppendErrorRecord(QDateTime::currentDateTime(), connectionError(ConnectionState::EndedByAdministrator, {}).text(),
                      QStringLiteral("QSqlError"), QStringLiteral("Transaction"), QStringLiteral("EndStation"),
                      QStringLiteral("连接 ") + name + QStringLiteral(" 断开时：") + lost);
}
} // namespace

bool EndedWithSession(QSqlDatabase db, const EndedSessions::SessionOrigin& lost)
{
    if (isEndedByAdministrator(db.connectionName()))
        return true;
    if (!lost.isKnown() || !db.isOpen() || Transaction::isOpen(db) || !EndedSessions::TakeMark(db, lost))
        return false;
    endStation(db, QStringLiteral("读取列表的连接 %1").arg(lost.pid));
    return true;
}

bool ReopenLostConnection(QSqlDatabase db, QSqlError* error)
{
    if (!IsConnectionLost(db))
        return db.isOpen();
    const QString name = db.connectionName();
    if (isEndedByAdministrator(name)) {
        if (error)
            *error = connectionError(ConnectionState::EndedByAdministrator, QSqlError());
        return false;
    }
    if (Transaction::isOpen(db)) {
        if (error)
            *error = connectionError(ConnectionState::Lost, db.lastError());
        return false;
    }
    const QString lost = wordsOf(db.lastError());
    EndedSessions::SessionOrigin lostSession;
    {
        QMutexLocker lock(&depthsLock());
        lostSession = origins().value(name);
    }
    // the statements went with the old session; a new one may even reuse its address
    ForgetCachedStatements(db);
    db.close();
    bool opened = db.open();
    QSqlError unset;
    // a session the terminal list ended is not replaced: the new one only
    // reads whether a mark names the lost one (one that cannot read it is
    // no session to go on with either)
    if (opened && lostSession.isKnown()) {
        if (EndedSessions::TakeMark(db, lostSession, &unset)) {
            endStation(db, lost);
            if (error)
                *error = connectionError(ConnectionState::EndedByAdministrator, QSqlError());
            return false;
        }
        if (unset.isValid()) {
            db.close();
            opened = false;
        }
    }
    // the new session keeps the workstation's zone and works for the
    // login's operator as the lost one did; one that cannot is no session
    // to read on (a report would count the whole company)
    if (opened
        && (!UseWorkstationZone(db)
            || (DM_data && DM_data->connectionName() == name && !UseSessionOperator(db, DM_data->LoginUserID, &unset)))) {
        if (!unset.isValid())
            unset = db.lastError();
        db.close();
        opened = false;
    }
    if (opened)
        RememberSession(db);
    {
        QMutexLocker lock(&depthsLock());
        if (opened)
            unreachable().remove(name);
        else
            unreachable().insert(name);
    }
    const QString note = QStringLiteral("连接 ") + name + QStringLiteral(" 断开时：") + lost;
    if (opened) {
        AppendErrorRecord(QDateTime::currentDateTime(), QStringLiteral("与数据库的连接已断开，已重新连接"),
                          QStringLiteral("QSqlError"), QStringLiteral("Transaction"),
                          QStringLiteral("ReopenLostConnection"), note);
        return true;
    }
    const QSqlError failure = connectionError(ConnectionState::Unreachable, unset.isValid() ? unset : db.lastError());
    AppendErrorRecord(QDateTime::currentDateTime(), failure.text(), QStringLiteral("QSqlError"),
                      QStringLiteral("Transaction"), QStringLiteral("ReopenLostConnection"), note);
    if (error)
        *error = failure;
    return false;
}

bool ReopenToRepeatRead(QSqlDatabase db)
{
    return !Transaction::isOpen(db) && IsConnectionLost(db) && ReopenLostConnection(db);
}

bool IsConnectionFailure(const QSqlError& error)
{
    return error.nativeErrorCode().startsWith(QLatin1String("08"));
}

QString ConnectionFailureText(const QSqlError& error)
{
    if (!IsConnectionFailure(error))
        return {};
    if (error.nativeErrorCode() == ConnectionState::EndedByAdministrator)
        return EndedSessions::StationEndedText;
    if (error.nativeErrorCode() == ConnectionState::CommitUnknown)
        return QStringLiteral("保存时与数据库服务器的连接断开，无法确定本次操作是否已保存，请重新查询核对后再操作！");
    return QStringLiteral("与数据库服务器的连接已断开，本次操作没有保存！请检查网络连接后再操作一次。");
}

QString DatabaseFailureText(const QSqlError& error)
{
    if (const QString connection = ConnectionFailureText(error); !connection.isEmpty())
        return connection;
    const QString words = wordsOf(error);
    return words.isEmpty() ? error.text().trimmed() : words;
}

bool IsRetryableError(const QSqlError& error)
{
    const QString state = error.nativeErrorCode();
    return state == QLatin1String("40001") || state == QLatin1String("40P01");
}

bool IsForeignKeyViolation(const QSqlError& error)
{
    return error.nativeErrorCode() == QLatin1String("23503");
}

namespace {
bool runIn(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step, QSqlError* error, int attempts,
           Transaction::Nesting nesting)
{
    QSqlError last;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Transaction tx(db, nesting);
        if (!tx.isActive()) {
            last = tx.lastError();
            break;
        }
        last = QSqlError();
        if (step(last) && tx.commit())
            return true;
        if (!last.isValid() || IsConnectionFailure(tx.lastError()))
            last = tx.lastError();
        tx.rollback();
        // The step had begun: it is not run again, and the next step opens
        // the connection again.  Nested, the outer step meets the loss.
        if (!tx.isNested() && IsConnectionLost(db)) {
            if (!IsConnectionFailure(last))
                last = connectionError(ConnectionState::Lost, last);
            break;
        }
        // Inside an outer transaction a retry cannot help: the outer step retries.
        if (!IsRetryableError(last) || tx.isNested())
            break;
    }
    if (error)
        *error = last;
    return false;
}
} // namespace

bool RunInTransaction(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step, QSqlError* error,
                      int attempts)
{
    return runIn(db, step, error, attempts, Transaction::Savepoints);
}

bool RunWholeInTransaction(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step, QSqlError* error,
                           int attempts)
{
    return runIn(db, step, error, attempts, Transaction::InnerJoin);
}
