#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariantList>
#include <QVariantMap>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class TDM_data;

class QSqlQuery;
struct StepOutcome;

// What every benchmark shares: its command line and --help, the server
// settings it runs on, a database of its own copied from the test cluster's
// template, units of work timed on 1 or more connections, the statements a
// unit sends counted on the wire, a plain libpq connection for the bare side
// of readings, and one shape of output for every figure.
namespace Bench {

// ---- command line ----------------------------------------------------------

// What --help prints.  A write benchmark runs on the durable settings and
// takes --fast to run on the fast ones as well.
struct Usage
{
    QString program;      // "bench_road"
    QString arguments;    // "<socket-folder> [documents-per-run] [rounds]"
    QString description;  // what is measured, and what the bare side is
    QStringList goals;    // one line each
    bool writes = false;
    bool steps = false;  // --only=<text> runs the steps whose name holds the text
};

struct Options
{
    QStringList positional;  // [0] the socket folder
    bool fast = false;       // write benchmarks: the fast settings as well
    QString only;            // --only=<text>[|<text>…]; empty: every step

    // Whether the step of this name runs (letter case ignored).
    bool runs(QStringView stepName) const;

    QString socketFolder() const { return positional.value(0); }
    QString text(int i, const QString& fallback) const;
    int number(int i, int fallback) const;
};

// Reads the program's arguments (the first is its name).  --help (or -h)
// prints the usage and yields nothing with *exitCode 0; a missing socket
// folder or an unknown option prints it on stderr with *exitCode 2.  Sets
// the process up as the program's main does (SetUpProcess) and the socket
// folder for connect().
std::optional<Options> parseArguments(const QStringList& arguments, const Usage& usage, int* exitCode);

// ---- the server ------------------------------------------------------------

// The test cluster's socket folder (velmora-db test-cluster-setup <dir>: <dir>/run).
void setSocketFolder(const QString& folder);
QSqlDatabase connect(const QString& connectionName, const QString& database);

// The program's connection to `database` logged in as `operatorId` (the
// master operator by default), as a login makes it: the services read the
// session's scopes.
bool logIn(TDM_data& dm, const QString& socketFolder, const QString& database,
           const QString& operatorId = QStringLiteral("ADMIN"));

// A fresh copy of the template (or of the database `from`, file by file)
// under `name`; dropDatabase removes it.
bool createDatabase(const QString& name, const QString& from = {});
void dropDatabase(const QString& name);

// A setup statement; false (saying why on stderr) when it failed.
bool exec(QSqlDatabase& db, const QString& sql);
// A bound statement through the connection's statement cache; `rows`
// receives its rows (null when it failed).
bool run(QSqlDatabase& db, const QString& sql, const QVariantMap& values, QSqlQuery** rows = nullptr);
// Whether a step of a service is done; when not, says why on stderr.
bool done(const StepOutcome& step);

// The settings that decide what a commit costs, as the server runs now.
struct ServerSettings
{
    QString fsync, synchronousCommit, fullPageWrites;
    bool isDurable() const;
    QString text() const;  // "fsync=on, synchronous_commit=on, full_page_writes=on (durable)"
};
ServerSettings serverSettings();

// Puts the server on the durable (all three on) or the fast settings (all
// off) through ALTER SYSTEM and a reload, as the cluster's superuser.  A
// server that fixes them on its command line (the tests' cluster) cannot
// change: false, with the reason.
enum class Durability { Durable, Fast };
bool useDurability(Durability durability, QString* why);

// Read benchmarks: one line with the settings they run on.
void printSettings(QTextStream& out);

// Write benchmarks: runs `measure` on the durable settings, then with
// --fast on the fast ones, each under a line naming the settings in force;
// leaves the server durable.  A server that cannot change is measured as it
// is, and the line says so.
void forEachDurability(const Options& options, QTextStream& out, const std::function<void()>& measure);

// ---- units of work on connections ------------------------------------------

// One unit of work on a connection.  The runners wrap each unit in a
// Transaction of its own, committed when the unit returns true; a unit that
// runs its own transactions (service steps, or the bare twin of several
// steps) is marked OwnTransaction and is run bare, so that it pays no
// savepoint.
using Work = std::function<bool(QSqlDatabase& db)>;
enum class Wrap { Transaction, OwnTransaction };

// Units per second when `total` units are shared by `threads` connections
// (one thread each); -1 when a unit failed or there are fewer units than threads.
double unitsPerSecond(const QString& database, int threads, int total, const Work& work,
                      Wrap wrap = Wrap::Transaction);

// ---- rounds of both sides ---------------------------------------------------
//
// Every figure runs its two sides in rounds and alternates which goes first:
// ours first in the even rounds, the bare side first in the odd ones, over an
// even number of rounds, so that neither order (a cache the first warms for
// the second, a commit the first leaves to flush) favours one side.  Each
// side's figure is the median of its rounds (half in each order), and the
// ratio's spread is the lowest and highest of the rounds' own ratios.

// The rounds to run for `asked`: at least two, and even.
int evenRounds(int asked);
// The middle of the values (the mean of the two middle ones); -1 when empty.
double median(QList<double> values);
// Whether ours runs first in this round.
inline bool oursFirst(int round) { return round % 2 == 0; }

// The lowest and highest of the rounds' ratios ours/bare; both -1 when there
// is none (a single reading, or a figure without a bare twin).
struct Spread
{
    double low = -1;
    double high = -1;
    // The spread of the inverse ratio (a figure shown as a rate of timed readings).
    Spread inverted() const { return low > 0 && high > 0 ? Spread{1 / high, 1 / low} : Spread{}; }
};

// The readings of both sides, one pair a round.  A reading below 0 failed:
// the figure fails with it.
class Readings
{
public:
    void add(double ours, double bare);
    bool failed() const { return m_failed; }
    int count() const { return int(m_ours.size()); }
    double ours() const;  // the median; -1 when failed or empty
    double bare() const;
    Spread spread() const;

private:
    QList<double> m_ours, m_bare;
    bool m_failed = false;
};

// Runs `rounds` (made even) rounds of both readings in alternating order.
Readings alternate(int rounds, const std::function<double()>& ours, const std::function<double()>& bare);

// The rates of the program's work and of the bare SQL: the medians of
// alternating runs (evenRounds(rounds)).  A rate is -1 when a unit failed.
struct Rates
{
    double ours = 0;
    double bare = 0;
    Spread spread;
};
Rates medianRates(const QString& database, int threads, int total, const Work& ours, const Work& bare, int rounds,
                  Wrap oursWrap = Wrap::Transaction, Wrap bareWrap = Wrap::Transaction);

// The median seconds of two timed readings over alternating rounds; each
// returns its seconds or -1 on failure (then the result is -1 too).
// Readings of a few milliseconds run more rounds, until the timed runs of
// both sides come to half a second (at most 100 rounds, always even): a
// reading of a few milliseconds moved by a fifth between runs on this machine.
struct Times
{
    double ours = -1;
    double bare = -1;
    Spread spread;
};
Times medianTimes(int rounds, const std::function<double()>& ours, const std::function<double()>& bare);

// ---- first readings ----------------------------------------------------------
//
// A "first reading" is a list's first 查询 after the data left the caches.
// Each side of every sample starts from the same state, made afresh for it,
// and the samples alternate which side reads first; the machine's page cache
// as a whole is never touched (other programs share it): cold evicts only
// the cluster's own files.

enum class CacheState
{
    Cold,  // the server restarted (its shared buffers empty), the cluster's files evicted from the page cache
    Warm,  // the statement read on the server just before (its pages in the server's cache)
};
// How a figure names the state: "cold: server restarted, its files out of the page cache", ….
QString describe(CacheState state);

// Restarts the server of the socket folder (pg_ctl restart, as its owner;
// every connection to it ends, the program's too); false with the reason.
bool restartServer(QString* why);
// Evicts every file under the cluster's data directory from the page cache
// (written out first, then posix_fadvise DONTNEED); false with the reason
// when a file could not be evicted.
bool evictClusterFiles(QString* why);

// One side of a first reading: `ready` runs once the state is made (a
// connection opened again after a restart, the form made), then the cluster's
// files are evicted (cold) or `warmUp` runs (warm), then `read` is timed
// (its seconds, -1 on failure).
struct FirstReading
{
    std::function<bool()> ready;
    std::function<double()> read;
};

// `samples` (made even) pairs of first readings from `state`, ours first in
// the even samples, bare first in the odd ones.  Failed readings (and *why)
// when the state could not be made: a server that cannot be restarted from
// here has no cold readings.
Readings firstReadings(CacheState state, int samples, const FirstReading& ours, const FirstReading& bare,
                       const std::function<void()>& warmUp, QString* why);

// Counts the round trips a connection sends to the server: every simple
// query (BEGIN, COMMIT, PREPARE, EXECUTE, DEALLOCATE, plain SQL) and every
// extended-protocol Sync.  It follows the connection's own client library
// trace, so it sees statements the engine does not send itself.
class StatementCounter
{
public:
    explicit StatementCounter(const QSqlDatabase& db);
    ~StatementCounter();
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;

    bool isValid() const { return m_file != nullptr; }
    long long count() const;

    struct Lines;

private:
    void* m_connection = nullptr;
    FILE* m_file = nullptr;
    std::unique_ptr<Lines> m_lines;
};

// Statements one unit sends, averaged over `units` runs on one connection
// after a first run (which prepares the connection's statements once); -1
// when a unit failed or nothing could be counted.
double statementsPerUnit(const QString& database, int units, const Work& work, Wrap wrap = Wrap::Transaction);

// ---- the bare side of readings ---------------------------------------------

// A plain libpq connection: a statement's rows read whole into its result
// and kept there, as a list must keep what it shows, every cell read.  The
// positional '?' of the program's statements become $1, $2, ….
// While the program's connection (DM_data) is open on the same database, the
// bare readings run on it (and a grid's on the grid's own connection,
// compareList), so both sides of a figure meet the same server process: on
// this machine one statement took 0.6 ms in one server process and 1.0 ms in
// another of the same settings, whichever side drew which.
class BareConnection
{
public:
    explicit BareConnection(const QString& database);
    // On a connection of its own even while the program's is open (a first
    // reading after a server restart, which ended the program's).
    struct Apart
    {
    };
    BareConnection(const QString& database, Apart);
    // The bare side on `db`'s own libpq connection (not closed here); not
    // open when `db` has none.
    explicit BareConnection(const QSqlDatabase& db);
    ~BareConnection();
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;

    bool isOpen() const;
    // One round trip: the statement parsed, planned and run (PQexecParams).
    // The number of rows, -1 on failure.  The rows stay until the next run
    // or clear().
    int run(const QString& sql, const QVariantList& values = {});
    // A statement prepared once under `name`, then run by name.
    bool prepare(const QString& name, const QString& sql);
    int runPrepared(const QString& name, const QVariantList& values = {});
    QString value(int row, int field) const;
    // The field of the rows kept by its name; -1 when they have none such.
    int field(const QString& name) const;
    void clear();

private:
    void open(const QString& database);
    int take(void* result);

    void* m_connection = nullptr;
    void* m_result = nullptr;
    bool m_borrowed = false;  // the program's connection: not ours to close
};

// Seconds of `reading`, -1 when it returns false.
double secondsOf(const std::function<bool()>& reading);

// ---- output ----------------------------------------------------------------

// How a figure's two sides read: a time (the ratio ours ÷ bare, higher is
// slower), a rate (ours ÷ bare, higher is faster), a count of statements or
// a gain (a rate of many connections ÷ the rate of one; higher is better), a
// count of bytes (a memory figure: higher is more).
// Times are given in seconds whatever unit they are shown in.
enum class Unit { Seconds, Milliseconds, Microseconds, PerSecond, Statements, Gain, Bytes };

struct Goal
{
    enum Kind { None, RatioAtMost, RatioAtLeast, OursAtMost };
    Kind kind = None;
    double bound = 0;

    static Goal none() { return {}; }
    static Goal ratioAtMost(double b) { return {RatioAtMost, b}; }
    static Goal ratioAtLeast(double b) { return {RatioAtLeast, b}; }
    // On our side alone (a time in seconds: 0.3 for 300 ms).
    static Goal oursAtMost(double b) { return {OursAtMost, b}; }
};

// One measured figure.  `bare` below 0 when there is no bare twin; `ours`
// below 0 when the measurement failed.
struct Figure
{
    Figure() = default;
    Figure(QString name, Unit unit, double ours, double bare, Goal goal, Spread spread = {})
        : name(std::move(name)), unit(unit), ours(ours), bare(bare), goal(goal), spread(spread)
    {
    }

    QString name;
    Unit unit = Unit::Seconds;
    double ours = -1;
    double bare = -1;
    Goal goal;
    Spread spread;  // of the rounds' ratios, printed beside the ratio
};

// The head line of the figures' columns; printed once before the first.
void printHead(QTextStream& out);
// name | ours | bare | ratio ours/bare (its spread: lowest–highest of the
// rounds) | goal | met, missed or "-".
void print(QTextStream& out, const Figure& figure);
// A figure that could not be measured.
void printFailed(QTextStream& out, const QString& name, const QString& why = {});

} // namespace Bench
