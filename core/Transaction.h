#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// One guard for every save: begins a transaction on the connection (or, when
// one is already open there, a savepoint inside it), commits only when told,
// and rolls back in its destructor otherwise.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool isNested() const { return !m_savepoint.isEmpty(); }
    bool commit();
    void rollback();
    QSqlError lastError() const { return m_error; }

    // Whether a transaction is open on this connection through a guard.
    static bool isOpen(const QSqlDatabase& db);
    // Runs `action` once what was written through `db` is committed: at once
    // when no guard is open there, else after the outermost guard commits;
    // a rollback of the outermost guard drops it.  An action whose key
    // already waits is not added again (a step that writes many rows tells
    // once).  A savepoint rolled back inside a committed transaction drops
    // nothing: the action then tells of a change that did not happen.
    static void afterCommit(const QSqlDatabase& db, const QString& key, std::function<void()> action);

private:
    QSqlDatabase m_db;
    QString m_savepoint;
    bool m_active = false;
    QSqlError m_error;
};

// True for the errors after which the whole step may simply run again
// (serialization failure, deadlock).
bool IsRetryableError(const QSqlError& error);

// True when a delete (or a write) was refused by a foreign key: the row is
// still named by another table.  Master-data deletes rely on it instead of a
// list of the tables that name a row.
bool IsForeignKeyViolation(const QSqlError& error);

// Runs `step` inside one transaction and commits when it returns true.  A
// step that fails with a serialization failure or a deadlock is run again
// from the start, at most `attempts` times.  On failure `error` holds the
// last database error.
bool RunInTransaction(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step,
                      QSqlError* error = nullptr, int attempts = 3);
