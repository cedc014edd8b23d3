#include "core/Transaction.h"

#include <QHash>
#include <QMutex>
#include <QSqlQuery>
#include <algorithm>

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

// Ends the outermost guard's wait: runs what waited after a commit, drops it
// after a rollback.  Runs outside the lock, with no guard open any more.
void endOutermost(const QString& connection, bool committed)
{
    Waiting actions;
    {
        QMutexLocker lock(&depthsLock());
        actions = waiting().take(connection);
    }
    if (!committed)
        return;
    for (const auto& [key, action] : actions)
        action();
}
} // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    const int depth = depthOf(m_db.connectionName());
    if (depth == 0) {
        m_active = m_db.transaction();
        if (!m_active)
            m_error = m_db.lastError();
    } else {
        m_savepoint = QStringLiteral("sp_%1").arg(depth);
        QSqlQuery q(m_db);
        m_active = q.exec(QStringLiteral("savepoint ") + m_savepoint);
        if (!m_active)
            m_error = q.lastError();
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

bool Transaction::commit()
{
    if (!m_active)
        return false;
    bool ok = false;
    if (m_savepoint.isEmpty()) {
        ok = m_db.commit();
        if (!ok) {
            m_error = m_db.lastError();
            m_db.rollback();
        }
    } else {
        QSqlQuery q(m_db);
        ok = q.exec(QStringLiteral("release savepoint ") + m_savepoint);
        if (!ok)
            m_error = q.lastError();
    }
    m_active = false;
    addDepth(m_db.connectionName(), -1);
    if (m_savepoint.isEmpty())
        endOutermost(m_db.connectionName(), ok);
    return ok;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
    } else {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("rollback to savepoint ") + m_savepoint);
        q.exec(QStringLiteral("release savepoint ") + m_savepoint);
    }
    m_active = false;
    addDepth(m_db.connectionName(), -1);
    if (m_savepoint.isEmpty())
        endOutermost(m_db.connectionName(), false);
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

bool RunInTransaction(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step,
                      QSqlError* error, int attempts)
{
    QSqlError last;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Transaction tx(db);
        if (!tx.isActive()) {
            last = tx.lastError();
            break;
        }
        last = QSqlError();
        if (step(last) && tx.commit())
            return true;
        if (!last.isValid())
            last = tx.lastError();
        tx.rollback();
        // Inside an outer transaction a retry cannot help: the outer step retries.
        if (!IsRetryableError(last) || tx.isNested())
            break;
    }
    if (error)
        *error = last;
    return false;
}
