#pragma once

#include "core/EndedSessions.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// One guard for every save: begins a transaction on the connection (or, when
// one is already open there, a savepoint inside it), commits only when told,
// and rolls back in its destructor otherwise.
//
// The outermost guard begins on a live session: a connection found lost
// (the server ended the session, was restarted, or the network dropped it),
// before the BEGIN or by it, is opened again and the BEGIN sent once more.
// Nothing of the step has run then, so nothing can be written twice.  A
// connection lost after the BEGIN is never opened again under the guard: the
// step fails whole with a connection error (ConnectionFailureText).
//
// An outermost guard opened with InnerJoin lets the guards opened inside it
// join its transaction without a savepoint (two statements fewer each): for
// a step that fails whole when any part of it fails.  An inner guard that
// rolls back then fails the whole: the outermost commit is refused and rolls
// back.  A guard opened with OwnSavepoint takes its savepoint whatever the
// outermost says (a write whose failure must leave the step alive).
class Transaction
{
public:
    enum Nesting { Savepoints, InnerJoin, OwnSavepoint };
    explicit Transaction(QSqlDatabase db, Nesting nesting = Savepoints);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool isNested() const { return m_nested; }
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
    // Runs `action` when what was written through `db` since now is rolled
    // back: by the guard open there (a savepoint's rollback too) or by any
    // guard around it; nothing when they commit, when no guard is open, or
    // when a lost connection leaves it unknown whether the commit was done.
    // For what a step did outside the database (a file it wrote).
    static void ifRolledBack(const QSqlDatabase& db, std::function<void()> action);

private:
    QSqlDatabase m_db;
    QString m_savepoint;
    bool m_nested = false;
    bool m_joined = false;  // nested without a savepoint
    bool m_active = false;
    QSqlError m_error;
};

// A lost connection as the engine reports it (SQLSTATE class 08, the
// database's own words kept in the error's database text).
namespace ConnectionState {
inline const QString Lost = QStringLiteral("08006");             // lost; nothing of the step was saved
inline const QString Unreachable = QStringLiteral("08001");      // lost, and it could not be opened again
inline const QString CommitUnknown = QStringLiteral("08007");    // lost while committing: saved or not, unknown
inline const QString NotOpen = QStringLiteral("08003");          // closed, or never opened
inline const QString EndedByAdministrator = QStringLiteral("08004"); // ended from the terminal list: never opened again
} // namespace ConnectionState

// True when the connection was open and its session has since been lost.
// A connection closed on purpose, or never opened, is not lost.
bool IsConnectionLost(const QSqlDatabase& db);

// Opens a lost connection again (a connection that is not lost is left as
// it is: true when it is open).  Refused while a guard is open on it: that
// guard's transaction died with the old session, and its step must fail
// whole first.  The loss and the outcome go to the error log.  False, with
// an Unreachable error, when the server cannot be reached.  A connection
// whose lost session the terminal list ended (core/EndedSessions.h) is
// closed on the new session and never opened again in this run: false,
// with an EndedByAdministrator error, now and at every later call.
bool ReopenLostConnection(QSqlDatabase db, QSqlError* error = nullptr);

// A further session of the workstation (a list's own reading connection,
// whose origin it read) was lost: when a mark names it, the workstation is
// ended as the loss of `db`'s own session would end it (closed, never
// opened again in this run).  True when the workstation is ended.
bool EndedWithSession(QSqlDatabase db, const EndedSessions::SessionOrigin& lost);

// Notes which session `db` holds now, so that its loss can be told from an
// end the terminal list ordered.  Called when the connection is opened;
// ReopenLostConnection notes the new session itself.
void RememberSession(const QSqlDatabase& db);

// The error of an action that needs `db` and found its session lost, in the
// engine's terms: EndedByAdministrator on a workstation the terminal list
// ended, else Lost; `met` gives the database's words.
QSqlError LostConnectionError(const QSqlDatabase& db, const QSqlError& met);

// After a read failed on `db`: whether it may be sent once more, on a new
// session.  True when the read found the connection lost (a session dropped
// without a word, which no check before sending can see), no guard is open
// on it and it was opened again.  A read changes nothing, so repeating it is
// safe; a write is never sent again (it may have run), and inside a
// transaction the step's own rules hold (it fails whole).
bool ReopenToRepeatRead(QSqlDatabase db);

// True for an error of SQLSTATE class 08 (the connection, not the data).
bool IsConnectionFailure(const QSqlError& error);

// What to tell the user of a step that failed with `error`: that the
// connection was lost and the step was not saved (or, lost while
// committing, that whether it was saved is unknown); empty for any other
// error.  A workstation the terminal list ended is told so and to start the
// program again.
QString ConnectionFailureText(const QSqlError& error);
// The same for any failed step: the lost connection's text, else the
// database's own words (a refusing trigger's message, a constraint), else
// the driver's.
QString DatabaseFailureText(const QSqlError& error);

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
// last database error.  A connection lost before the step began is opened
// again and the step runs on it (the guard above); one lost during the step
// fails it with a connection error (ConnectionState: Lost, or CommitUnknown
// when the COMMIT went unanswered) and is then opened again for the next
// step.
bool RunInTransaction(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step,
                      QSqlError* error = nullptr, int attempts = 3);
// The same for a step that fails whole when any part of it fails: the
// guards opened inside it join its transaction (Transaction::InnerJoin).
bool RunWholeInTransaction(QSqlDatabase db, const std::function<bool(QSqlError& error)>& step,
                           QSqlError* error = nullptr, int attempts = 3);
