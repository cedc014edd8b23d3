#include "widgets/GridResult.h"

#include "core/LibpqConnection.h"
#include "core/SessionZone.h"
#include "core/SqlBinding.h"
#include "core/Transaction.h"
#include "platform/system/LargeBlocks.h"
#include "platform/system/ProcessSetup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cstring>
#include <algorithm>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTime>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <limits>
#include <vector>
#include <thread>
#include <type_traits>
#include <utility>

namespace {
// Server type numbers (pg_type.oid) the Qt driver reads as something else than text.
enum ServerType : unsigned {
    BoolType = 16, ByteaType = 17, Int8Type = 20, Int2Type = 21, Int4Type = 23, RegprocType = 24,
    XidType = 28, CidType = 29, Float4Type = 700, Float8Type = 701, AbstimeType = 702, ReltimeType = 703,
    DateType = 1082, TimeType = 1083, TimestampType = 1114, TimestampTzType = 1184, TimeTzType = 1266,
    NumericType = 1700, VoidType = 2278,
};

// The value type the Qt driver gives a field of a server type.
QMetaType::Type qtTypeOf(unsigned serverType)
{
    switch (serverType) {
    case BoolType:
        return QMetaType::Bool;
    case Int8Type:
        return QMetaType::LongLong;
    case Int2Type: case Int4Type: case VoidType: case RegprocType: case XidType: case CidType:
        return QMetaType::Int;
    case NumericType: case Float4Type: case Float8Type:
        return QMetaType::Double;
    case AbstimeType: case ReltimeType: case DateType:
        return QMetaType::QDate;
    case TimeType: case TimeTzType:
        return QMetaType::QTime;
    case TimestampType: case TimestampTzType:
        return QMetaType::QDateTime;
    case ByteaType:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// After this many rows a column that kept a text for most of its cells
// stops looking for repeats.
constexpr int RepeatTestRows = 4096;

bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

QVariant floatValue(const char* text)
{
    if (qstricmp(text, "NaN") == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (qstricmp(text, "Infinity") == 0)
        return std::numeric_limits<double>::infinity();
    if (qstricmp(text, "-Infinity") == 0)
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double d = QByteArray::fromRawData(text, qstrlen(text)).toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

QVariant dateTimeValue(const char* text)
{
    QString t = QString::fromLatin1(text);
    if (t.size() < 10)
        return QDateTime();
    // a zone offset of whole hours ("+08") as ISO wants it ("+08:00")
    const QChar sign = t.at(t.size() - 3);
    if (sign == u'-' || sign == u'+')
        t += QLatin1String(":00");
    return QDateTime::fromString(t, Qt::ISODate).toLocalTime();
}

// The text a value is bound as, as the Qt driver writes it into its EXECUTE;
// false for a kind it writes its own way (left to QSqlQuery).
bool parameterText(const QVariant& value, QByteArray* text, bool* isNull)
{
    *isNull = false;
    if (value.isNull()) {
        *isNull = true;
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString s = value.toString();
        *isNull = s.isNull();
        *text = s.toUtf8();
        return true;
    }
    case QMetaType::Bool:
        *text = value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        return true;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        *text = value.toString().toLatin1();
        return true;
    case QMetaType::Double: case QMetaType::Float:
        if (!std::isfinite(value.toDouble()))
            return false;
        *text = value.toString().toLatin1();
        return true;
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        *isNull = !d.isValid();
        *text = d.toString(Qt::ISODate).toLatin1();
        return true;
    }
    default:
        return false;
    }
}

bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The statement with its placeholders numbered $1, $2, … in order: each '?'
// and each ":name" (not a "::" cast), as QSqlQuery takes them with values
// bound in order; inside a quoted literal or identifier they stay.  Worked on
// the UTF-8 bytes: the characters looked for are ASCII, which no other
// character's bytes contain.
QByteArray numberedPlaceholders(const QString& sql)
{
    const QByteArray in = sql.toUtf8();
    const qsizetype size = in.size();
    QByteArray out;
    out.reserve(size + 16);
    char quote = 0;
    int number = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = in[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' || (c == ':' && (i == 0 || in[i - 1] != ':') && i + 1 < size && isNameByte(in[i + 1]))) {
            if (c == ':') {
                while (i + 1 < size && isNameByte(in[i + 1]))
                    ++i;
            }
            out += '$';
            out += QByteArray::number(++number);
            continue;
        }
        out += c;
    }
    return out;
}

// The error as the Qt driver reports it: a statement the server cannot plan
// fails when QSqlQuery prepares it, any other when it runs.
QSqlError errorOf(PGconn* connection, PGresult* result)
{
    const QString state = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    const bool atPrepare = state.startsWith(QLatin1String("42")) && state != QLatin1String("42501");
    const QString what = atPrepare ? QCoreApplication::translate("QPSQLResult", "Unable to prepare statement")
                                   : QCoreApplication::translate("QPSQLResult", "Unable to create query");
    // a result of a pipeline carries its own message; the connection's may be another's
    const char* own = result ? PQresultErrorMessage(result) : "";
    QString message = QString::fromUtf8(*own ? own : PQerrorMessage(connection));
    if (!state.isEmpty())
        message += QStringLiteral("(%1)").arg(state);
    return QSqlError(QStringLiteral("QPSQL: ") + what, message, QSqlError::StatementError, state);
}
// A time limit for one statement.  Outside a transaction the limit is set
// local to the implicit transaction the statement runs in, which ends with
// it: one statement more, nothing to put back.  Inside one the connection's
// own limit is kept aside (a setting of the session), the limit set in
// milliseconds and the own put back; set in a transaction that fails, the
// limit goes with its rollback.
const char* const SetLocalLimit = "select set_config('statement_timeout', $1, true)";
const char* const KeepLimit =
    "select set_config('velmora.outer_statement_timeout', current_setting('statement_timeout'), false)";
const char* const SetLimit = "select set_config('statement_timeout', $1, false)";
const char* const RestoreLimit =
    "select set_config('statement_timeout', current_setting('velmora.outer_statement_timeout'), false)";

// Drops what a query of the driver's left unread (a forward query stopped
// before its last row still streams rows): as the driver does before its
// own next statement, or the next would be refused as "another command is
// already in progress".
void dropPendingResults(PGconn* connection)
{
    while (PGresult* pending = PQgetResult(connection))
        PQclear(pending);
}

} // namespace

// Takes the results of the statement a grid reads, row by row in libpq's
// single-row mode: its rows into a store, or its failure.
struct GridStatementResults
{
    std::shared_ptr<GridResult> rows;
    PGresult* failure = nullptr;  // the first failure, kept for its error
    bool command = false;         // a statement that returns no rows
    GridResult::Store store = GridResult::Store::Compact;
    bool discard = false;         // an abandoned reading: whatever still comes is dropped
    bool onThread = false;        // taken on a thread of its own while the rows are shown

    ~GridStatementResults() { PQclear(failure); }

    void take(PGresult* r)
    {
        if (discard) {
            PQclear(r);
            return;
        }
        switch (PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE: case PGRES_TUPLES_OK:
            if (!failure) {
                if (!rows) {
                    rows = std::make_shared<GridResult>();
                    rows->m_growing.store(onThread);
                }
                if (store == GridResult::Store::AsRead) {
                    rows->keep(r);
                    return;
                }
                rows->append(r);
            }
            break;
        case PGRES_COMMAND_OK: case PGRES_EMPTY_QUERY:
            command = true;
            break;
        default:
            if (!failure) {
                failure = r;
                rows.reset();
                return;
            }
        }
        PQclear(r);
    }
};

namespace {
// A column's values as they are appended, in one block grown and trimmed in
// place of a copy: a small one by realloc, a large one as LargeBlocks maps
// it (its pages moved as they are and faulted in huge pages where the kernel
// gives them), so neither growing a long list nor trimming it once read
// copies its bytes (a vector's shrink_to_fit copied some 80 MB at the end
// of a reading of 10^6 rows, its pages new to the process).
template <typename T>
class ColumnArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ColumnArray() = default;
    ~ColumnArray() { release(); }
    ColumnArray(const ColumnArray&) = delete;
    ColumnArray& operator=(const ColumnArray&) = delete;
    ColumnArray(ColumnArray&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)), m_mapped(std::exchange(other.m_mapped, 0))
    {
    }
    ColumnArray& operator=(ColumnArray&& other) noexcept
    {
        if (this != &other) {
            release();
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
            m_mapped = std::exchange(other.m_mapped, 0);
        }
        return *this;
    }

    const T* data() const { return m_data; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    const T& operator[](size_t i) const { return m_data[i]; }
    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T* values, size_t n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        std::memcpy(m_data + m_size, values, n * sizeof(T));
        m_size += n;
    }
    void reserve(size_t n)
    {
        if (n > m_capacity)
            reallocate(n);
    }
    void clear() { m_size = 0; }
    void shrinkToFit()
    {
        if (m_size < m_capacity)
            reallocate(m_size);
    }

private:
    void grow(size_t needed) { reallocate(std::max({needed, m_capacity * 2, size_t(64)})); }
    void reallocate(size_t capacity)
    {
        if (capacity == 0) {
            release();
            return;
        }
        const size_t bytes = capacity * sizeof(T);
        // a block on the heap is smaller than LargeBlocks::From
        if (m_mapped == 0 && bytes < LargeBlocks::From) {
            void* moved = std::realloc(m_data, bytes);
            if (!moved)
                throw std::bad_alloc();
            m_data = static_cast<T*>(moved);
            m_capacity = capacity;
            return;
        }
        size_t mapped = m_mapped;
        void* block = LargeBlocks::resize(m_mapped ? m_data : nullptr, &mapped, bytes);
        if (!block)
            throw std::bad_alloc();
        if (m_mapped == 0) {
            std::memcpy(block, m_data, m_size * sizeof(T));
            std::free(m_data);
        }
        m_data = static_cast<T*>(block);
        m_mapped = mapped;
        m_capacity = mapped / sizeof(T);
    }
    void release()
    {
        if (m_mapped)
            LargeBlocks::release(m_data, m_mapped);
        else
            std::free(m_data);
        m_data = nullptr;
        m_capacity = m_mapped = 0;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_mapped = 0;  // the bytes of a block LargeBlocks mapped, else 0
};
} // namespace

struct GridResult::Column
{
    QString name;
    QMetaType::Type type = QMetaType::QString;
    unsigned serverType = 0;
    // A row's entry in `width` bytes, the width's highest value for NULL;
    // width 0 keeps no cells: every row so far has the entry of its number.
    ColumnArray<uchar> cells;
    int width = 0;
    ColumnArray<quint32> starts;   // where each entry's text starts in `texts`
    ColumnArray<char> texts;       // the distinct texts, each ended by NUL

    // A new entry's text, with the NUL libpq ends each value with.
    quint32 addText(QByteArrayView text)
    {
        const auto entry = static_cast<quint32>(starts.size());
        starts.push_back(static_cast<quint32>(texts.size()));
        texts.append(text.data(), size_t(text.size()) + 1);
        return entry;
    }
    QByteArrayView textView(quint32 entry) const
    {
        const quint32 end = entry + 1 < starts.size() ? starts[entry + 1] : quint32(texts.size());
        return {texts.data() + starts[entry], qsizetype(end - starts[entry] - 1)};
    }

    quint32 entryOfRow(size_t row) const
    {
        switch (width) {
        case 0:
            return quint32(row);
        case 1:
            return cells[row] == 0xff ? NullEntry : cells[row];
        case 2: {
            quint16 v;
            memcpy(&v, cells.data() + row * 2, 2);
            return v == 0xffff ? NullEntry : v;
        }
        default: {
            quint32 v;
            memcpy(&v, cells.data() + row * 4, 4);
            return v;
        }
        }
    }

    // The cell of row `row` (as many rows stored before it).
    void addCell(size_t row, quint32 entry)
    {
        if (width == 0) {
            if (entry == row)
                return;
            // the rows so far become cells of their own numbers
            widen(widthFor(row == 0 ? 0 : quint32(row - 1)), row);
        }
        if (entry != NullEntry && widthFor(entry) > width)
            widen(widthFor(entry), row);
        const quint32 v = entry == NullEntry ? (width == 4 ? NullEntry : (1u << (8 * width)) - 1) : entry;
        appendCell(cells, width, v);
    }

private:
    // The bytes a cell needs to hold the entry and, beside it, NULL.
    static int widthFor(quint32 entry) { return entry < 0xff ? 1 : (entry < 0xffff ? 2 : 4); }

    // A cell of `width` bytes.
    static void appendCell(ColumnArray<uchar>& to, int width, quint32 v)
    {
        if (width == 1) {
            to.push_back(uchar(v));
        } else if (width == 2) {
            const quint16 v16 = quint16(v);
            to.append(reinterpret_cast<const uchar*>(&v16), 2);
        } else {
            to.append(reinterpret_cast<const uchar*>(&v), 4);
        }
    }

    // The `rows` cells so far in `to` bytes each.
    void widen(int to, size_t rows)
    {
        ColumnArray<uchar> wider;
        wider.reserve(std::max(rows * 2, size_t(64)) * size_t(to));
        const int from = width;
        width = to;
        for (size_t r = 0; r < rows; ++r) {
            quint32 entry = r;
            if (from > 0) {
                width = from;
                entry = entryOfRow(r);
                width = to;
            }
            const quint32 v = entry == NullEntry ? (to == 4 ? NullEntry : (1u << (8 * to)) - 1) : entry;
            appendCell(wider, to, v);
        }
        cells = std::move(wider);
    }
};

// While rows are appended: per column the texts seen so far (entries found
// by their text) and whether it still looks for repeats.  The entries seen
// sit in one flat table probed in place (hash beside entry).  The first
// rows keep a text for each cell unlike the one above and are sorted out
// column by column once they are all in (`sortOut`): a lookup for every
// cell as each row arrives went from table to table of a wide list, a cache
// miss a cell, and was most of a reading's own time.
struct GridResult::Reading
{
    class Seen
    {
    public:
        // The entry of `text` in `column`, NullEntry when it has none.
        quint32 find(const Column& column, QByteArrayView text, quint32 hash) const
        {
            if (m_slots.empty())
                return NullEntry;
            const size_t mask = m_slots.size() - 1;
            for (size_t i = hash & mask;; i = (i + 1) & mask) {
                const Slot& s = m_slots[i];
                if (s.entry == NullEntry)
                    return NullEntry;
                if (s.hash == hash && sameText(column.textView(s.entry), text))
                    return s.entry;
            }
        }
        void insert(quint32 entry, quint32 hash)
        {
            if ((m_used + 1) * 4 > m_slots.size() * 3)
                grow();
            place(entry, hash);
            ++m_used;
        }
    private:
        struct Slot
        {
            quint32 hash = 0;
            quint32 entry = NullEntry;  // NullEntry: free
        };
        void place(quint32 entry, quint32 hash)
        {
            const size_t mask = m_slots.size() - 1;
            size_t i = hash & mask;
            while (m_slots[i].entry != NullEntry)
                i = (i + 1) & mask;
            m_slots[i] = {hash, entry};
        }
        void grow()
        {
            std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
            old.swap(m_slots);
            for (const Slot& s : old)
                if (s.entry != NullEntry)
                    place(s.entry, s.hash);
        }
        std::vector<Slot> m_slots;  // a power of two long
        size_t m_used = 0;
    };
    struct Field
    {
        Seen seen;
        quint32 previousEntry = NullEntry;  // the cell above
        bool looking = false;               // after the first rows' sorting out
    };
    std::vector<Field> fields;
    bool sortedOut = false;

    // Gives the `rows` rows of `column` one entry per distinct text, in the
    // order first seen (as looking for each cell's text on arrival did).
    // When `more` rows follow, a column that kept a text for at most half of
    // them looks on, with the texts seen left in `field`.
    static void sortOut(Column& column, Field& field, size_t rows, bool more)
    {
        const size_t entries = column.starts.size();
        Column sorted;
        Seen seen;
        std::vector<quint32> to(entries);
        for (size_t e = 0; e < entries; ++e) {
            const QByteArrayView text = column.textView(quint32(e));
            const quint32 hash = quint32(qHash(text));
            quint32 entry = seen.find(sorted, text, hash);
            if (entry == NullEntry) {
                entry = sorted.addText(text);
                seen.insert(entry, hash);
            }
            to[e] = entry;
        }
        if (sorted.starts.size() < entries) {
            std::vector<quint32> ofRow(rows);
            for (size_t r = 0; r < rows; ++r) {
                const quint32 old = column.entryOfRow(r);
                ofRow[r] = old == NullEntry ? NullEntry : to[old];
            }
            column.texts = std::move(sorted.texts);
            column.starts = std::move(sorted.starts);
            column.cells.clear();
            column.width = 0;
            for (size_t r = 0; r < rows; ++r)
                column.addCell(r, ofRow[r]);
            if (field.previousEntry != NullEntry)
                field.previousEntry = to[field.previousEntry];
        }
        field.looking = more && column.starts.size() <= RepeatTestRows / 2;
        if (field.looking)
            field.seen = std::move(seen);
    }
};

// Holds a result still for an accessor's call while another thread appends
// to it; nothing to hold once the reading has ended (the appending thread
// clears m_growing after its last row, so a reader that finds it clear sees
// every row).
class GridResult::Hold
{
public:
    explicit Hold(const GridResult& result)
    {
        if (result.m_growing.load(std::memory_order_acquire)) {
            m_held = &result.m_appending;
            m_held->lock();
        }
    }
    ~Hold()
    {
        if (m_held)
            m_held->unlock();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    std::recursive_mutex* m_held = nullptr;
};

GridResult::GridResult() = default;

void GridResult::nameColumns(const pg_result* result)
{
    const int fields = PQnfields(result);
    m_columns.resize(static_cast<size_t>(fields));
    for (int f = 0; f < fields; ++f) {
        Column& c = m_columns[static_cast<size_t>(f)];
        c.name = QString::fromUtf8(PQfname(result, f));
        c.serverType = PQftype(result, f);
        c.type = qtTypeOf(c.serverType);
    }
}

void GridResult::keep(pg_result* result)
{
    PQclear(m_kept);
    m_kept = nullptr;
    m_reading.reset();
    m_rowCount = 0;
    m_readBytes = 0;
    const auto bytes = static_cast<qsizetype>(PQresultMemorySize(result));
    if (bytes > KeptBytesAtMost) {
        // a long list costs libpq's cell and text a cell: sorted out instead,
        // and the heap libpq's result took given back
        append(result);
        m_readBytes = bytes;  // libpq's own measure, not the reading's count
        PQclear(result);
        ReleaseFreedMemory();
        return;
    }
    nameColumns(result);
    m_kept = result;
    m_rowCount = PQntuples(result);
    m_readBytes = bytes;
}

void GridResult::append(const pg_result* result)
{
    const int fields = PQnfields(result);
    if (!m_reading) {
        m_reading = std::make_unique<Reading>();
        nameColumns(result);
        m_reading->fields.resize(static_cast<size_t>(fields));
    }
    if (fields != static_cast<int>(m_columns.size()))
        return;
    const int rows = PQntuples(result);
    // libpq's row and cell entries, as a result read whole holds them
    m_readBytes += qsizetype(rows) * qsizetype(sizeof(void*) + size_t(fields) * 16);
    for (int r = 0; r < rows; ++r, ++m_rowCount) {
        const size_t row = static_cast<size_t>(m_rowCount);
        if (m_rowCount == RepeatTestRows)
            sortOutFirstRows();
        for (int f = 0; f < fields; ++f) {
            Column& c = m_columns[static_cast<size_t>(f)];
            Reading::Field& x = m_reading->fields[static_cast<size_t>(f)];
            // NULL has no length; most cells have one, and ask no more
            const int length = PQgetlength(result, r, f);
            if (length == 0 && PQgetisnull(result, r, f)) {
                c.addCell(row, NullEntry);
                continue;
            }
            const QByteArrayView text(PQgetvalue(result, r, f), length);
            m_readBytes += text.size() + 1;
            // lists come sorted: a cell often repeats the one above it
            if (x.previousEntry == NullEntry || !sameText(text, c.textView(x.previousEntry))) {
                quint32 entry = NullEntry;
                const quint32 hash = x.looking ? quint32(qHash(text)) : 0;
                if (x.looking)
                    entry = x.seen.find(c, text, hash);
                if (entry == NullEntry) {
                    entry = c.addText(text);
                    if (x.looking)
                        x.seen.insert(entry, hash);
                }
                x.previousEntry = entry;
            }
            c.addCell(row, x.previousEntry);
        }
    }
}

// The first rows sorted out, column by column; a column that kept a text
// for most of them stops looking for repeats.
void GridResult::sortOutFirstRows()
{
    if (!m_reading || m_reading->sortedOut)
        return;
    m_reading->sortedOut = true;
    const bool more = m_rowCount == RepeatTestRows;  // else the reading ends
    for (size_t f = 0; f < m_columns.size(); ++f)
        Reading::sortOut(m_columns[f], m_reading->fields[f], size_t(m_rowCount), more);
}

void GridResult::finish()
{
    sortOutFirstRows();
    m_reading.reset();
    for (Column& c : m_columns) {
        c.cells.shrinkToFit();
        c.texts.shrinkToFit();
        c.starts.shrinkToFit();
    }
}

namespace {
// The Qt value of a cell's server text.
QVariant valueOfText(QMetaType::Type type, unsigned serverType, const char* text)
{
    switch (type) {
    case QMetaType::Bool:
        return text[0] == 't';
    case QMetaType::QString:
        return QString::fromUtf8(text);
    case QMetaType::LongLong: {
        const QByteArray digits = QByteArray::fromRawData(text, qstrlen(text));
        return text[0] == '-' ? QVariant(digits.toLongLong()) : QVariant(digits.toULongLong());
    }
    case QMetaType::Int:
        return std::atoi(text);
    case QMetaType::Double:
        // numeric as the server's exact text, as ReadNumericExactly reads it
        if (serverType == NumericType)
            return QString::fromLatin1(text);
        return floatValue(text);
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QDateTime:
        return dateTimeValue(text);
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
        PQfreemem(bytes);
        return out;
    }
    default:
        return {};
    }
}
} // namespace

GridResult::~GridResult()
{
    PQclear(m_kept);
}

bool GridResult::keptAsRead() const
{
    const Hold hold(*this);
    return m_kept != nullptr;
}

qsizetype GridResult::readBytes() const
{
    const Hold hold(*this);
    return m_readBytes;
}

int GridResult::rowCount() const
{
    const Hold hold(*this);
    return m_rowCount;
}

bool GridResult::hasField(int field) const
{
    return field >= 0 && size_t(field) < m_columns.size();
}

int GridResult::fieldCount() const
{
    const Hold hold(*this);
    return static_cast<int>(m_columns.size());
}

QString GridResult::fieldName(int field) const
{
    const Hold hold(*this);
    return hasField(field) ? m_columns[static_cast<size_t>(field)].name : QString();
}

QMetaType::Type GridResult::fieldType(int field) const
{
    const Hold hold(*this);
    return hasField(field) ? m_columns[static_cast<size_t>(field)].type : QMetaType::UnknownType;
}

quint32 GridResult::entryAt(int row, int field) const
{
    quint32 entry = NullEntry;
    entriesAt(field, &row, 1, &entry);
    return entry;
}

int GridResult::entryCount(int field) const
{
    const Hold hold(*this);
    if (!hasField(field))
        return 0;
    return m_kept ? m_rowCount : static_cast<int>(m_columns[static_cast<size_t>(field)].starts.size());
}

QByteArrayView GridResult::entryText(int field, quint32 entry) const
{
    if (m_kept)
        return entry < quint32(m_rowCount)
                   ? QByteArrayView(PQgetvalue(m_kept, int(entry), field), PQgetlength(m_kept, int(entry), field))
                   : QByteArrayView();
    const Column& c = m_columns[static_cast<size_t>(field)];
    return entry < c.starts.size() ? c.textView(entry) : QByteArrayView();
}

QVariant GridResult::entryValue(int field, quint32 entry) const
{
    const Hold hold(*this);
    if (!hasField(field))
        return {};
    const Column& c = m_columns[static_cast<size_t>(field)];
    if (entry == NullEntry)
        return QVariant(QMetaType(c.type), nullptr);
    const char* text = entryText(field, entry).data();
    return text ? valueOfText(c.type, c.serverType, text) : QVariant();
}

QLatin1StringView GridResult::numberText(int field, quint32 entry) const
{
    const Hold hold(*this);
    if (!hasField(field) || entry == NullEntry)
        return {};
    switch (m_columns[static_cast<size_t>(field)].serverType) {
    case Int2Type: case Int4Type: case Int8Type: case NumericType: return QLatin1StringView(entryText(field, entry));
    default: return {};
    }
}

void GridResult::entriesAt(int field, const int* rows, size_t count, quint32* entries) const
{
    const Hold hold(*this);
    if (!hasField(field)) {
        std::fill_n(entries, count, NullEntry);
        return;
    }
    const Column& c = m_columns[static_cast<size_t>(field)];
    for (size_t i = 0; i < count; ++i) {
        const int row = rows[i];
        if (row < 0 || row >= m_rowCount)
            entries[i] = NullEntry;
        else if (m_kept)
            entries[i] = PQgetisnull(m_kept, row, field) ? NullEntry : quint32(row);
        else
            entries[i] = c.entryOfRow(static_cast<size_t>(row));
    }
}

QVariant GridResult::value(int row, int field) const
{
    const Hold hold(*this);
    if (row < 0 || row >= m_rowCount || !hasField(field))
        return {};
    return entryValue(field, entryAt(row, field));
}

qsizetype GridResult::bytes() const
{
    const Hold hold(*this);
    qsizetype n = static_cast<qsizetype>(sizeof(*this) + m_columns.capacity() * sizeof(Column));
    // libpq's result as libpq measures it
    if (m_kept)
        n += m_readBytes;
    for (const Column& c : m_columns)
        n += static_cast<qsizetype>(c.cells.capacity() + c.starts.capacity() * sizeof(quint32)) + c.texts.capacity();
    return n;
}

qsizetype GridResult::textBytes() const
{
    const Hold hold(*this);
    qsizetype n = 0;
    if (m_kept) {
        for (int r = 0; r < m_rowCount; ++r)
            for (int f = 0; f < fieldCount(); ++f)
                n += PQgetlength(m_kept, r, f) + 1;
    }
    for (const Column& c : m_columns)
        n += c.texts.size();
    return n;
}

struct GridReader::State
{
    PGconn* connection = nullptr;
    GridStatementResults results;
    bool pipeline = false;    // sent with its time limit, one sync after them
    int statementIndex = 0;   // the statement's place in the pipeline
    int index = 0;            // the pipeline's statement whose results come now
    int nulls = 0;            // nulls in a row: two, and nothing more comes (a lost connection)
    bool done = false;
    bool abandoned = false;

    // What is sent: the statement, its values as text (null: NULL), its limit.
    QByteArray statement;
    std::vector<QByteArray> texts;
    std::vector<bool> nullValues;
    int timeoutSeconds = 0;

    // A reading on a connection of its own: opened, set up, sent and read
    // on a thread of its own, closed when it ends.
    SessionRecipe recipe;
    std::thread worker;
    int wake = -1;                             // an eventfd the worker writes: at the first rows and at the end
    int stop = -1;                             // an eventfd the program writes: the reading is given up
    std::atomic<bool> workerDone{false};       // set after the worker's last touch of the results
    std::atomic<bool> abandoning{false};
    std::mutex publishing;
    std::shared_ptr<GridResult> published;     // the rows so far, as the worker last handed them on
    std::mutex cancelling;                     // held while the worker's connection opens or closes
    PGcancel* cancel = nullptr;                // while the worker's connection is open
    QSqlError ownError;                        // its failure, taken before the connection closed
    bool lost = false;                         // its connection went half-way
    EndedSessions::SessionOrigin origin;       // its connection's session, once set up

    bool ownConnection() const { return wake >= 0; }
    void join()
    {
        if (worker.joinable())
            worker.join();
    }
    void signal(int fd) const
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
    }
    ~State()
    {
        join();
        for (const int fd : {wake, stop})
            if (fd >= 0)
                ::close(fd);
    }
};

namespace {
// The values as the server takes them: false when one is left to QSqlQuery.
bool valueTexts(const QVariantList& values, std::vector<QByteArray>& texts, std::vector<bool>& nulls)
{
    texts.resize(static_cast<size_t>(values.size()));
    nulls.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        bool isNull = false;
        if (!parameterText(BindableValue(values[static_cast<qsizetype>(i)]), &texts[i], &isNull))
            return false;
        nulls[i] = isNull;
    }
    return true;
}

// The longest a connection of its own may take to open: the connection
// string's connect_timeout (a poll of libpq's own opening does not keep it).
int connectSeconds(PGconn* connection)
{
    int seconds = 0;
    if (PQconninfoOption* options = PQconninfo(connection)) {
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (std::strcmp(o->keyword, "connect_timeout") == 0 && o->val)
                seconds = std::atoi(o->val);
        PQconninfoFree(options);
    }
    return seconds > 0 ? seconds : 10;
}

// One statement with one value on a connection being set up.
bool runSetting(PGconn* connection, const char* sql, const QString& value, QString* failure)
{
    const QByteArray text = numberedPlaceholders(QString::fromLatin1(sql));
    const QByteArray bound = value.toUtf8();
    const char* values[] = {bound.constData()};
    PGresult* r = PQexecParams(connection, text.constData(), 1, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        *failure = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(connection)).trimmed();
    PQclear(r);
    return ok;
}
} // namespace

GridReader::GridReader(const QSqlDatabase& db, const QString& sql, const QVariantList& values, int timeoutSeconds,
                       GridResult::Store store)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    PGconn* connection = LibpqConnectionOf(db);
    if (!connection || !valueTexts(values, s.texts, s.nullValues))
        return;
    s.connection = connection;
    dropPendingResults(connection);
    s.statement = numberedPlaceholders(sql);
    s.timeoutSeconds = timeoutSeconds;
    s.results.store = store;
    m_sent = true;
    if (!send())
        end();
}

GridReader::GridReader(const SessionRecipe& recipe, const QString& sql, const QVariantList& values,
                       int timeoutSeconds)
    : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    if (!valueTexts(values, s.texts, s.nullValues))
        return;
    s.recipe = recipe;
    s.statement = numberedPlaceholders(sql);
    s.timeoutSeconds = timeoutSeconds;
    s.wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s.stop = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.wake < 0 || s.stop < 0)
        return;
    s.results.onThread = true;
    // sent before the worker starts: it reads whether the reading has ended by it
    m_sent = true;
    try {
        s.worker = std::thread([this] { readOnOwnConnection(); });
    } catch (const std::system_error&) {
        m_sent = false;
    }
}

GridReader::~GridReader()
{
    abandon();
}

bool GridReader::send()
{
    State& s = *m_state;
    PGconn* connection = s.connection;
    std::vector<const char*> pointers(s.texts.size(), nullptr);
    for (size_t i = 0; i < s.texts.size(); ++i)
        if (!s.nullValues[i])
            pointers[i] = s.texts[i].constData();
    const int count = static_cast<int>(s.texts.size());
    if (s.timeoutSeconds > 0) {
        // Outside a transaction the limit is set local to the sync's implicit
        // transaction (it goes with it); inside one, the connection's own is
        // kept aside and put back around the statement.  A statement that
        // fails aborts the rest with the transaction, whose rollback puts the
        // connection's limit back.
        const QByteArray limit = QByteArray::number(qint64(s.timeoutSeconds) * 1000);
        const char* limitValue = limit.constData();
        const bool inTransaction = PQtransactionStatus(connection) != PQTRANS_IDLE;
        if (!PQenterPipelineMode(connection))
            return false;
        s.pipeline = true;
        s.statementIndex = inTransaction ? 2 : 1;
        const auto send = [&](const char* text, int n, const char* const* v) {
            return PQsendQueryParams(connection, text, n, nullptr, v, nullptr, nullptr, 0) != 0;
        };
        return (inTransaction ? send(KeepLimit, 0, nullptr) && send(SetLimit, 1, &limitValue)
                                    && send(s.statement.constData(), count, pointers.data())
                                    && send(RestoreLimit, 0, nullptr)
                              : send(SetLocalLimit, 1, &limitValue)
                                    && send(s.statement.constData(), count, pointers.data()))
               && PQpipelineSync(connection);
    }
    const bool sent = PQsendQueryParams(connection, s.statement.constData(), count, nullptr, pointers.data(),
                                        nullptr, nullptr, 0);
    // the rows one at a time: libpq never holds the whole list beside the store
    if (sent && s.results.store == GridResult::Store::Compact)
        PQsetSingleRowMode(connection);
    return sent;
}

int GridReader::socket() const
{
    if (m_state->ownConnection())
        return m_state->wake;
    return m_state->connection ? PQsocket(m_state->connection) : -1;
}

bool GridReader::ended() const
{
    return !m_sent || m_state->done;
}

bool GridReader::isDone() const
{
    if (m_state->ownConnection())
        return !m_sent || m_state->workerDone.load(std::memory_order_acquire);
    return ended();
}

bool GridReader::readAvailable()
{
    State& s = *m_state;
    if (!s.ownConnection())
        return take(false);
    quint64 told = 0;
    [[maybe_unused]] const ssize_t read = ::read(s.wake, &told, sizeof told);
    if (!isDone())
        return false;
    s.join();
    return true;
}

void GridReader::readToEnd()
{
    if (m_state->ownConnection())
        m_state->join();
    else
        take(true);
}

bool GridReader::waitForData(int milliseconds) const
{
    if (isDone())
        return true;
    pollfd socket{this->socket(), POLLIN, 0};
    return socket.fd >= 0 && ::poll(&socket, 1, milliseconds) != 0;
}

bool GridReader::connectionLost() const
{
    return m_state->ownConnection() && isDone() && m_state->lost;
}

EndedSessions::SessionOrigin GridReader::sessionOrigin() const
{
    return m_state->ownConnection() && isDone() ? m_state->origin : EndedSessions::SessionOrigin{};
}

bool GridReader::openOwnConnection()
{
    State& s = *m_state;
    PGconn* connection = PQconnectStart(s.recipe.connectionInfo.constData());
    if (!connection)
        return false;
    // opened by polls that the reading's end can interrupt, within the connection's own time
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(connectSeconds(connection));
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(connection) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait[2] = {{PQsocket(connection), short(polling == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0},
                          {s.stop, POLLIN, 0}};
        if (left <= 0 || ::poll(wait, 2, int(left)) == 0) {
            s.ownError = QSqlError(QStringLiteral("无法打开读取列表的数据库连接"), QStringLiteral("timeout expired"),
                                   QSqlError::ConnectionError, ConnectionState::Unreachable);
            PQfinish(connection);
            return false;
        }
        if (s.abandoning.load()) {
            PQfinish(connection);
            return false;
        }
        polling = PQconnectPoll(connection);
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        // refused (the server's connection limit, a password) or unreachable
        s.ownError = QSqlError(QStringLiteral("无法打开读取列表的数据库连接"),
                               QString::fromUtf8(PQerrorMessage(connection)).trimmed(), QSqlError::ConnectionError,
                               ConnectionState::Unreachable);
        PQfinish(connection);
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(s.cancelling);
        s.connection = connection;
        s.cancel = PQgetCancel(connection);
    }
    // the session the program's own is: the workstation's zone, the login's
    // operator (the data scope of every report reads it)
    QString failure;
    const bool zoneSet = std::any_of(s.recipe.zones.cbegin(), s.recipe.zones.cend(), [&](const QString& zone) {
        return !s.abandoning.load() && runSetting(connection, SetSessionZoneSql, zone, &failure);
    });
    if (s.abandoning.load())
        return false;
    // a statement whose reader went stops within a second, cancelled or not
    runSetting(connection, "select set_config('client_connection_check_interval', ?, false)", QStringLiteral("1000"),
               &failure);
    if (!zoneSet || !runSetting(connection, SetSessionOperatorSql, s.recipe.operatorId, &failure)) {
        s.ownError = QSqlError(QStringLiteral("读取列表的数据库连接无法设置时区或操作员，没有读取"), failure,
                               QSqlError::ConnectionError, ConnectionState::Unreachable);
        return false;
    }
    // what names the session, should the terminal list end it (core/EndedSessions.h)
    PGresult* origin = PQexec(connection, EndedSessions::OriginSql);
    if (PQresultStatus(origin) == PGRES_TUPLES_OK && PQntuples(origin) == 1)
        s.origin = {std::atoi(PQgetvalue(origin, 0, 0)), std::atoll(PQgetvalue(origin, 0, 1))};
    PQclear(origin);
    return true;
}

// The worker of a reading on a connection of its own.
void GridReader::readOnOwnConnection()
{
    State& s = *m_state;
    if (openOwnConnection() && !s.abandoning.load()) {
        if (send())
            readRest();
        else
            s.ownError = errorOf(s.connection, nullptr);
    }
    if (s.connection) {
        // given up after its statement went: stopped here too, as a cancel
        // sent while the statement was still on its way does nothing
        if (s.abandoning.load() && !s.done) {
            char why[256];
            PQcancel(s.cancel, why, sizeof why);
        }
        if (!s.abandoning.load() && !s.ownError.isValid() && s.results.failure)
            s.ownError = errorOf(s.connection, s.results.failure);
        // a failure of the connection itself, not of the statement
        s.lost = s.lost || (s.ownError.isValid() && PQstatus(s.connection) != CONNECTION_OK);
        const std::lock_guard<std::mutex> lock(s.cancelling);
        PQfreeCancel(std::exchange(s.cancel, nullptr));
        PQfinish(std::exchange(s.connection, nullptr));
    }
    if (!s.results.rows && !s.results.command && !s.ownError.isValid() && !s.abandoning.load()) {
        s.ownError = QSqlError(QStringLiteral("读取列表的数据库连接已断开"), QString(), QSqlError::ConnectionError,
                               ConnectionState::Lost);
        s.lost = true;
    }
    // nothing appends any more: readers need not hold the rows still
    for (GridResult* rows : {s.results.rows.get(), s.published.get()})
        if (rows)
            rows->m_growing.store(false, std::memory_order_release);
    s.workerDone.store(true, std::memory_order_release);
    s.signal(s.wake);
}

namespace {
// How long the reading thread naps once it has drained the socket.
constexpr std::chrono::microseconds DrainedNap{500};
} // namespace

// Each piece the socket holds taken with the rows held still, then handed
// on; the first rows told through the eventfd.  Ends with the statement's
// results, or at once when the reading is given up (its connection is then
// closed, whatever of it still comes).
void GridReader::readRest()
{
    State& s = *m_state;
    bool told = false;
    for (;;) {
        if (s.abandoning.load(std::memory_order_relaxed))
            return;
        bool done = false;
        {
            const std::shared_ptr<GridResult> rows = s.results.rows;
            std::unique_lock<std::recursive_mutex> hold;
            if (rows)
                hold = std::unique_lock<std::recursive_mutex>(rows->m_appending);
            done = take(false);
        }
        if (s.published != s.results.rows) {
            const std::lock_guard<std::mutex> lock(s.publishing);
            s.published = s.results.rows;
        }
        if (done)
            return;
        if (!told && s.results.rows) {
            told = true;
            s.signal(s.wake);
        }
        pollfd wait[2] = {{PQsocket(s.connection), POLLIN, 0}, {s.stop, POLLIN, 0}};
        if (wait[0].fd < 0)
            continue;  // a lost connection: its failure is taken next
        // Drained, the worker naps before it waits: waiting, it is woken by
        // each piece the server sends, and the server pays for every wake;
        // napping, it finds several at once (10^6 rows: 21000 wakes became
        // 12000, and the server's execution of a cold first reading some 5%
        // shorter).
        if (::poll(wait, 1, 0) == 0)
            std::this_thread::sleep_for(DrainedNap);
        ::poll(wait, 2, -1);
    }
}

void GridReader::abandon()
{
    State& s = *m_state;
    if (isDone()) {
        s.join();
        return;
    }
    s.abandoned = true;
    if (!s.ownConnection()) {
        s.results.discard = true;
        s.results.rows.reset();
        // the server stops the statement; its rows still on their way are dropped
        if (PGcancel* cancel = PQgetCancel(s.connection)) {
            char why[256];
            PQcancel(cancel, why, sizeof why);
            PQfreeCancel(cancel);
        }
        take(true);
        return;
    }
    s.abandoning.store(true);
    s.signal(s.stop);
    {
        // the server stops the statement at once; the worker closes the connection
        const std::lock_guard<std::mutex> lock(s.cancelling);
        if (s.cancel) {
            char why[256];
            PQcancel(s.cancel, why, sizeof why);
        }
    }
    s.join();
    s.results.rows.reset();
    s.published.reset();
}

std::shared_ptr<const GridResult> GridReader::rowsSoFar() const
{
    State& s = *m_state;
    if (!s.ownConnection())
        return s.results.rows;
    const std::lock_guard<std::mutex> lock(s.publishing);
    return s.published;
}

bool GridReader::take(bool wait)
{
    State& s = *m_state;
    // what the socket holds, once: read again for every row, libpq would
    // move its buffer and ask the socket for each
    if (!wait && !ended())
        PQconsumeInput(s.connection);
    while (!ended()) {
        if (!wait && PQstatus(s.connection) == CONNECTION_OK && PQisBusy(s.connection))
            return false;
        PGresult* r = PQgetResult(s.connection);
        if (!s.pipeline) {
            if (!r) {
                end();
                break;
            }
            s.results.take(r);
            continue;
        }
        // each statement's results and a null after them, then the sync's
        if (!r) {
            ++s.index;
            if (++s.nulls >= 2) {
                end();
                break;
            }
            // the statement's rows as without a limit
            if (s.index == s.statementIndex && s.results.store == GridResult::Store::Compact)
                PQsetSingleRowMode(s.connection);
            continue;
        }
        s.nulls = 0;
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            end();
            break;
        }
        // the statement's results, or a failure before it (after it, the
        // limit's own statements answer only for the limit)
        if (s.index == s.statementIndex || (s.index < s.statementIndex && status == PGRES_FATAL_ERROR))
            s.results.take(r);
        else
            PQclear(r);
    }
    return true;
}

void GridReader::end()
{
    State& s = *m_state;
    s.done = true;
    if (s.pipeline)
        PQexitPipelineMode(s.connection);
    if (s.results.rows && !s.results.failure)
        s.results.rows->finish();
}

GridReading GridReader::reading() const
{
    const State& s = *m_state;
    GridReading reading;
    if (!m_sent)
        return reading;
    if (!s.abandoned && !s.ownError.isValid() && !s.results.failure && (s.results.rows || s.results.command)) {
        reading.outcome = GridReading::Read;
        reading.rows = s.results.rows;
        return reading;
    }
    reading.outcome = GridReading::Failed;
    reading.error = s.ownConnection() ? s.ownError : errorOf(s.connection, s.results.failure);
    return reading;
}

GridReading ReadGridRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values, int timeoutSeconds,
                         GridResult::Store store)
{
    GridReader reader(db, sql, values, timeoutSeconds, store);
    reader.readToEnd();
    return reader.reading();
}

bool RunUnderStatementLimit(const QSqlDatabase& db, int seconds, const std::function<bool()>& run)
{
    PGconn* connection = seconds > 0 ? LibpqConnectionOf(db) : nullptr;
    if (!connection)
        return run();
    dropPendingResults(connection);
    const QByteArray limit = QByteArray::number(qint64(seconds) * 1000);
    const char* limitValue = limit.constData();
    PQclear(PQexec(connection, KeepLimit));
    PQclear(PQexecParams(connection, SetLimit, 1, nullptr, &limitValue, nullptr, nullptr, 0));
    const bool ok = run();
    // in a transaction the statement failed, this fails too and the rollback puts the limit back
    PQclear(PQexec(connection, RestoreLimit));
    return ok;
}
