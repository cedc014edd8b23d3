#pragma once

#include "core/EndedSessions.h"

#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QSqlDatabase;
struct SessionRecipe;
struct pg_result;

// The rows of a statement, read out of libpq's results into a compact store
// as they arrive (one row at a time, so that libpq never holds the whole
// list beside the store).  Each column keeps every distinct text of the
// server once and a cell is the number of its text, so a list of goods ×
// stores holds each goods item's name once, not once a store.  A cell takes
// 1, 2 or 4 bytes, as many as its column's count of texts needs, and none
// in a column where every row has a text of its own in row order (a key, a
// code, a name).  A cell becomes a Qt value only when asked, and then the
// very value the Qt PostgreSQL driver gives for it when the query reads
// numerics exactly (ReadNumericExactly): the same type per field, numeric
// as the server's text, NULL as a null value of the field's type.
//
// A reading on a thread of its own (a GridReader's own connection) appends while
// the program shows what has come: until it ends, each accessor holds the
// store still for its call.
class GridResult
{
public:
    // How a reading keeps its rows: sorted out into the compact store as
    // they arrive (a list of unknown length, however long), or read whole
    // and, while libpq's result takes at most KeptBytesAtMost, kept as it
    // came (a list known to be short: nothing copied or sorted out, no
    // entries shared, its length, a pointer and the text a cell); a larger
    // one is sorted out once read.
    enum class Store { Compact, AsRead };
    // The most heap libpq's result kept as read takes: some 15,000 rows of
    // 20 columns, 5,000 of 60.
    static constexpr qsizetype KeptBytesAtMost = 8 * 1024 * 1024;

    // The entry of a NULL cell.
    static constexpr quint32 NullEntry = 0xffffffffu;

    GridResult();
    ~GridResult();
    GridResult(const GridResult&) = delete;
    GridResult& operator=(const GridResult&) = delete;

    // Adds the rows of one result of the statement (the first names the
    // fields; a later one's are taken as the same); `finish` after the last.
    void append(const pg_result* result);
    void finish();
    // Takes `result`, the whole statement's rows, as the store (Store::AsRead).
    void keep(pg_result* result);
    bool keptAsRead() const;
    // The heap libpq's result of this reading took, or would have taken
    // read whole (its rows, each cell's entry and text): whether a reading
    // again may be kept as read.
    qsizetype readBytes() const;

    int rowCount() const;
    int fieldCount() const;
    QString fieldName(int field) const;
    QMetaType::Type fieldType(int field) const;
    QVariant value(int row, int field) const;

    // The texts a field keeps: a cell's entry (NullEntry for NULL), how many
    // entries the field has and the value of one.  Sorting and sums convert
    // each entry once instead of each cell.  Equal texts share one entry,
    // except in a long column whose first rows hardly repeated (numbers,
    // keys): it stops looking for repeats, but for a cell equal to the one
    // above.  A result kept as read has an entry a row.
    quint32 entryAt(int row, int field) const;
    // The entries of `count` rows at once (a sum's or a sort's walk).
    void entriesAt(int field, const int* rows, size_t count, quint32* entries) const;
    int entryCount(int field) const;
    QVariant entryValue(int field, quint32 entry) const;
    // The server's text of an entry of a number field (integer or numeric,
    // as the server writes it), for sums that read it without a QVariant;
    // null for any other field and for NullEntry.  Only for a result read
    // to its end: the text may move while rows are appended.
    QLatin1StringView numberText(int field, quint32 entry) const;

    // The bytes the store holds (the cells, the texts and their offsets).
    qsizetype bytes() const;
    // The bytes of the distinct texts alone, each with its ending NUL.
    qsizetype textBytes() const;

    struct Column;

private:
    friend struct GridStatementResults;
    friend class GridReader;
    struct Reading;
    class Hold;
    void sortOutFirstRows();
    bool hasField(int field) const;
    // The server's text of a field's entry (not NullEntry), ended by a NUL
    // beyond the view; null past its entries.
    QByteArrayView entryText(int field, quint32 entry) const;
    void nameColumns(const pg_result* result);
    std::vector<Column> m_columns;
    pg_result* m_kept = nullptr;  // Store::AsRead: the rows as libpq read them
    std::unique_ptr<Reading> m_reading;  // while rows are appended
    int m_rowCount = 0;
    qsizetype m_readBytes = 0;
    // Appended on another thread: held by it while it appends a piece, and
    // by each accessor (Hold) for its call.  Recursive, as accessors call
    // each other.
    mutable std::recursive_mutex m_appending;
    std::atomic<bool> m_growing{false};
};

// The outcome of reading a statement's rows through libpq.
struct GridReading
{
    enum Outcome {
        Read,     // rows holds the rows (none for a statement that returns none)
        Failed,   // error says why; the statement ran and failed
        NotHere,  // left to QSqlQuery: not a PostgreSQL connection, or a value only the Qt driver writes
    };
    Outcome outcome = NotHere;
    std::shared_ptr<const GridResult> rows;  // null when the statement returns no rows
    QSqlError error;
};

// A statement's rows read as they arrive, a piece at a time, so that a grid
// can show the first rows of a long list while the rest comes.
// - On the connection under `db` (ReadGridRows): sent at once and read on
//   the caller's thread; until it is done nothing else may run a statement
//   on that connection.
// - On a connection of its own (a SessionRecipe): opened, set up as the
//   program's own session (zone, operator), sent and read on a thread of
//   its own, and closed when the reading ends or is given up.  The program's
//   connection stays free for everything else meanwhile, and the program's
//   thread is told through socket(): readable at the first rows and at the
//   end.
class GridReader
{
public:
    GridReader(const QSqlDatabase& db, const QString& sql, const QVariantList& values, int timeoutSeconds = 0,
               GridResult::Store store = GridResult::Store::Compact);
    GridReader(const SessionRecipe& recipe, const QString& sql, const QVariantList& values, int timeoutSeconds = 0);
    // An unfinished reading is abandoned.
    ~GridReader();
    GridReader(const GridReader&) = delete;
    GridReader& operator=(const GridReader&) = delete;

    // False when nothing was sent: the reading is left to QSqlQuery (reading() says NotHere).
    bool isSent() const { return m_sent; }
    // Readable when more has come: the connection's socket, or the own
    // connection's thread's eventfd.
    int socket() const;
    // Takes what has come without waiting; true once the statement is done.
    bool readAvailable();
    // Waits up to `milliseconds` for more to come; true when it has (or the reading is done).
    bool waitForData(int milliseconds) const;
    // Takes the rest, waiting for it.
    void readToEnd();
    // Stops the statement on the server and drops whatever of it still comes:
    // the reading fails.
    void abandon();
    bool isDone() const;
    // A reading on a connection of its own that failed because of that
    // connection: it could not be opened or set up, or it went half-way.
    bool connectionLost() const;
    // The session of a reading on a connection of its own, once done
    // (unknown when it was never set up).
    EndedSessions::SessionOrigin sessionOrigin() const;
    // The rows so far, growing while the reading runs; null before the first.
    std::shared_ptr<const GridResult> rowsSoFar() const;
    // The outcome, once done.
    GridReading reading() const;

private:
    struct State;
    bool send();
    bool take(bool wait);
    // Whether the statement's results have all been taken (on whichever thread takes them).
    bool ended() const;
    bool openOwnConnection();
    void readOnOwnConnection();
    void readRest();
    void end();
    std::unique_ptr<State> m_state;
    bool m_sent = false;
};

// Runs a statement on the libpq connection under `db` in one round trip: its
// placeholders ('?' or ":name", outside quotes) numbered, every value bound as text by the
// rules of BindableValue.  It runs in whatever transaction the connection has
// open, as a QSqlQuery on it would.  Values of date-time, time, bytes and other
// kinds whose text the Qt driver writes its own way are left to QSqlQuery.
// With `timeoutSeconds` > 0 the statement runs under that server limit
// (statement_timeout), sent with it in the same round trip; the
// connection's own limit holds again after it, whether it ran or failed.
// `store`: how the rows are kept (GridResult::Store).
GridReading ReadGridRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values,
                         int timeoutSeconds = 0, GridResult::Store store = GridResult::Store::Compact);

// Runs `run` (a reading ReadGridRows left to QSqlQuery) under a server limit
// of `seconds` on the connection under `db`, set and put back in statements
// of their own; `run` alone when there is no limit or no libpq connection.
bool RunUnderStatementLimit(const QSqlDatabase& db, int seconds, const std::function<bool()>& run);
