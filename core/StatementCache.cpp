#include "core/StatementCache.h"

#include "core/SqlBinding.h"
#include "core/Transaction.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <vector>

namespace {
struct Statements
{
    const void* session = nullptr;  // the driver's connection handle they were prepared on
    QHash<QString, std::shared_ptr<QSqlQuery>> bySql;
    // Statements of a session that has ended.  Freeing them now would send
    // DEALLOCATE on the new session (or a closed one); they go with the driver.
    std::vector<std::shared_ptr<QSqlQuery>> stale;
};

// One entry per driver: a driver is one connection.  Each entry is used only
// by its connection's thread; the lock guards the table itself.  Both are
// never destroyed: drivers still open at exit are deleted among the static
// objects, and their removal must find the table alive.
QMutex& tableLock()
{
    static auto* m = new QMutex;
    return *m;
}

QHash<const QSqlDriver*, std::shared_ptr<Statements>>& table()
{
    static auto* t = new QHash<const QSqlDriver*, std::shared_ptr<Statements>>;
    return *t;
}

const void* sessionOf(const QSqlDriver* driver)
{
    const QVariant handle = driver->handle();
    if (!driver->isOpen() || !handle.isValid() || !(handle.metaType().flags() & QMetaType::IsPointer))
        return nullptr;
    return *static_cast<const void* const*>(handle.constData());
}

std::shared_ptr<Statements> statementsOf(QSqlDriver* driver)
{
    QMutexLocker lock(&tableLock());
    std::shared_ptr<Statements>& entry = table()[driver];
    if (!entry) {
        entry = std::make_shared<Statements>();
        // The driver goes when its connection is removed.  By then the
        // statements' link to it is cut, so freeing them sends nothing.
        QObject::connect(driver, &QObject::destroyed, [driver] {
            std::shared_ptr<Statements> gone;
            QMutexLocker lock(&tableLock());
            gone = table().take(driver);
        });
    }
    return entry;
}
} // namespace

QSqlError NotOpenError()
{
    return QSqlError(QStringLiteral("数据库连接未打开"), QString(), QSqlError::ConnectionError);
}

QSqlQuery* CachedStatement(const QSqlDatabase& db, const QString& sql, QSqlError* error)
{
    QSqlDriver* driver = db.driver();
    const void* session = driver ? sessionOf(driver) : nullptr;
    if (!session) {
        if (error)
            *error = NotOpenError();
        return nullptr;
    }
    const std::shared_ptr<Statements> statements = statementsOf(driver);
    if (statements->session != session) {
        for (auto& query : statements->bySql)
            statements->stale.push_back(std::move(query));
        statements->bySql.clear();
        statements->session = session;
    }
    if (const auto found = statements->bySql.constFind(sql); found != statements->bySql.cend())
        return found->get();
    auto query = std::make_shared<QSqlQuery>(db);
    if (!query->prepare(sql)) {
        if (error)
            *error = query->lastError();
        return nullptr;
    }
    return statements->bySql.insert(sql, std::move(query))->get();
}

QSqlQuery* RunCached(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, QSqlError* error)
{
    // a connection held since before the server ended its session is
    // opened again before anything is sent (never under an open guard)
    if (IsConnectionLost(db))
        ReopenLostConnection(db);
    QSqlQuery* query = CachedStatement(db, sql, error);
    if (!query)
        return nullptr;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        BindValue(*query, it.key(), it.value());
    if (query->exec())
        return query;
    if (error)
        *error = query->lastError();
    return nullptr;
}

QSqlQuery* ReadCached(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, QSqlError* error)
{
    if (QSqlQuery* query = RunCached(db, sql, values, error))
        return query;
    return ReopenToRepeatRead(db) ? RunCached(db, sql, values, error) : nullptr;
}

void ForgetCachedStatements(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    if (!driver)
        return;
    const std::shared_ptr<Statements> statements = statementsOf(driver);
    for (auto& query : statements->bySql)
        statements->stale.push_back(std::move(query));
    statements->bySql.clear();
    statements->session = nullptr;
}

int CachedStatementCount(const QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    if (!driver)
        return 0;
    QMutexLocker lock(&tableLock());
    const auto entry = table().value(driver);
    return entry && entry->session == sessionOf(driver) ? int(entry->bySql.size()) : 0;
}
