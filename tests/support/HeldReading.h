#pragma once

#include "core/SqlFilters.h"
#include "widgets/QueryListForm.h"

#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <memory>

class TestSession;

// A list's reading held open for as long as the test says: its statement
// shows its first rows, then waits on an advisory lock the test holds, so
// that neither the machine's speed nor a clock decides what happens while
// it reads.  The statement's time limit (StreamedList) is longer than any
// test, so only the test ends it.
namespace HeldReading {
// The advisory lock a held statement waits on.
constexpr int Lock = 4711;

// `rows` rows (n, amount = n × 1.25, pad: `marker` and 2 KB), row `heldAt`
// waiting for Lock (1: before the first row).  The marker stands in the
// statement's text too, in a comment, so that the server's log names it.
// With `failAt` (past `heldAt`) the statement fails at that row (a divisor
// of zero) once the lock lets it on.
SqlCondition statement(const QString& marker, int rows = 1000, int heldAt = 201, int failAt = 0);

// Rows in bursts of 100 (each row 2 KB, so the server sends them as they
// come), a pause after each burst: the reading arrives in pieces.  A row
// whose divisor is zero fails the statement there.
SqlCondition bursts(int rows, const QString& marker, int failAt = 0);

// Holds Lock on a connection of its own from its making to release() or
// its end.  A fail-safe ends a hang: after `safetySeconds` it lets the
// lock go by itself (the run goes on, and the test finds releasedBySafety()).
class Holder
{
public:
    explicit Holder(TestSession& session, int safetySeconds = 120);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool isHeld() const { return m_held; }
    void release();
    bool releasedBySafety() const { return m_bySafety; }
    // Statements of the test's database waiting on the lock now.
    int waiting() const;
    // The server process of one of them; -1 when none waits.
    int waitingPid() const;
    // Ends the backends waiting on the lock (the terminal list's 删除 of a
    // reading connection); how many it ended.
    int endWaiting() const;
    // Whether the server's log tells that the statement marked `marker` was
    // cancelled on a user's request (a cancel the program sent).
    static bool cancelLogged(const QString& marker);

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_held = false;
    bool m_bySafety = false;
    std::unique_ptr<QTimer> m_safety;
};

// Holds a table of the test's database locked against every reading, in a
// transaction of a connection of its own, from its making to release() or
// its end: a form's own statement over it (read beside the window) waits
// before its first row for as long as the test says.
class TableHold
{
public:
    TableHold(TestSession& session, const QString& table);
    ~TableHold();
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;

    bool isHeld() const { return m_held; }
    void release();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_held = false;
};

// A list of the query family over the test's statement, every reading
// streamed however soon it ends, its sums over `amount`.
class StreamedList : public TFrmQueryList
{
public:
    explicit StreamedList(QWidget* parent = nullptr);
    SqlCondition statement() const override { return list; }
    QString sumsText() const override;

    SqlCondition list;
};
} // namespace HeldReading
