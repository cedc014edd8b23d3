/*
 * Measures a piece of work against a bare version of it and prints the two with ratio, goal and
 * verdict. parseArguments comes first, because it sets the socket folder that the connections here
 * are opened on. The measuring functions then run both sides in alternating rounds, collect them
 * in Readings and hand on medians, which a benchmark passes to print as a Figure. A negative
 * reading means failure throughout: it travels from the single run through Readings to the printed
 * line. Beside this stand the helpers that prepare a run: databases, durability settings, server
 * restarts and page cache eviction.
 */
#include "bench/BenchSupport.h"

#include "core/DataModule.h"
#include "core/DocumentStep.h"
#include "core/LibpqConnection.h"
#include "core/LoginService.h"
#include "core/SessionZone.h"
#include "core/StatementCache.h"
#include "core/Transaction.h"
#include "db/LocalCluster.h"
#include "db/TestCluster.h"
#include "platform/system/ProcessSetup.h"

#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlRecord>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace Bench {
namespace {
// Set through setSocketFolder and read without a lock, also by worker threads. It must therefore
// be set before the first connection and left alone while work is running.
QString g_socketFolder;
// What the bare readings read, so that the reading is not left out.
std::atomic<size_t> g_bytesRead{0};

// Runs statements on the cluster's maintenance database, as the test role
// or as the cluster's superuser (trusted on the socket).
bool adminExec(const QStringList& statements, bool superuser = false)
{
    const QString name = QStringLiteral("bench_admin");
    bool ok = true;
    {
        // The braces end the life of db and the query before removeDatabase, which Qt requires: a
        // connection still in use must not be removed. The same pattern recurs wherever a named
        // connection is opened below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(g_socketFolder);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(superuser ? QStringLiteral("postgres") : TestCluster::Role);
        ok = db.open();
        if (!ok)
            QTextStream(stderr) << db.lastError().text() << "\n";
        QSqlQuery q(db);
        // Runs the statements one by one, with no transaction around them, since PostgreSQL
        // refuses CREATE DATABASE, DROP DATABASE and ALTER SYSTEM inside one. The first error
        // stops the rest, but what ran before it stays done.
        for (qsizetype i = 0; ok && i < statements.size(); ++i) {
            ok = q.exec(statements[i]);
            if (!ok)
                QTextStream(stderr) << statements[i] << ": " << q.lastError().text() << "\n";
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool adminExec(const QString& sql)
{
    return adminExec(QStringList{sql});
}

// The usage's flags choose the sections, and parseArguments tests the same flags, so an option
// missing from this text is also refused on the command line.
void printUsage(QTextStream& out, const Usage& usage)
{
    out << "usage: " << usage.program << " " << usage.arguments << (usage.writes ? " [--fast]" : "")
        << (usage.steps ? " [--only=<text>]" : "") << "\n\n"
        << usage.description << "\n";
    if (!usage.goals.isEmpty()) {
        out << "\ngoals (each figure prints met or missed; the exit status stays 0):\n";
        for (const QString& g : usage.goals)
            out << "  " << g << "\n";
    }
    out << "\nEach figure is the median of its rounds, which alternate which side runs first (an odd\n"
           "number asked runs one round more); the ratio's spread is the lowest and highest round's.\n";
    out << "\n<socket-folder>: the run folder of a test cluster, <dir>/run after\n"
           "  velmora-db test-cluster-setup <dir> --durable\n";
    if (usage.steps)
        out << "--only=<text>: only the steps whose name holds the text (letter case ignored); several\n"
               "  texts apart by '|': the steps holding any of them, in the benchmark's own order.\n";
    if (usage.writes)
        out << "The figures run on the durable settings (fsync, synchronous_commit and full_page_writes on);\n"
               "--fast runs them on the fast settings (all three off) as well.\n";
    else if (!usage.goals.isEmpty())
        out << "It reads only, and prints the server settings it ran on.\n";
}

// Work that opens its own transaction is called bare, so that no second one is wrapped around it.
// Otherwise the unit commits only when the work reports success, and a failed commit counts as a
// failed unit.
bool runUnit(QSqlDatabase& db, const Work& work, Wrap wrap = Wrap::Transaction)
{
    if (wrap == Wrap::OwnTransaction)
        return work(db);
    Transaction tx(db);
    return tx.isActive() && work(db) && tx.commit();
}

// Gives the libpq handle under a Qt connection, or null for a driver that is not PostgreSQL's.
PGconn* pgConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands out its PGconn (named "pg_conn*" or "PGconn*").
    const QByteArray type = handle.typeName();
    if (type != "pg_conn*" && type != "PGconn*")
        return nullptr;
    // The variant holds the pointer itself, so constData is the address of a PGconn* and has to be
    // read through once more.
    return *static_cast<PGconn* const*>(handle.constData());
}
} // namespace

// With "save|print" a step named "Print a receipt" runs and "Approve" does not. Without --only
// every step runs.
bool Options::runs(QStringView stepName) const
{
    if (only.isEmpty())
        return true;
    for (const QStringView text : QStringView(only).split(u'|', Qt::SkipEmptyParts))
        if (stepName.contains(text.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

// The index counts positional arguments only; options such as --fast take no place in it.
QString Options::text(int i, const QString& fallback) const
{
    return i < positional.size() ? positional[i] : fallback;
}

// Zero, a negative number, text and a number too large for an int all give the fallback, so
// callers can divide by the result as long as their fallback is above zero.
int Options::number(int i, int fallback) const
{
    bool ok = false;
    const int n = i < positional.size() ? positional[i].toInt(&ok) : 0;
    return ok && n > 0 ? n : fallback;
}

// Returns nothing when the program should end, with *exitCode 0 after --help and 2 after a wrong
// call. Arguments are taken in order, so an unknown option before --help wins.
std::optional<Options> parseArguments(const QStringList& arguments, const Usage& usage, int* exitCode)
{
    // the process runs as the program's does
    SetUpProcess();
    Options options;
    // Starts at 1 because the first entry is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream out(stdout);
            printUsage(out, usage);
            *exitCode = 0;
            return std::nullopt;
        }
        // An option counts only if the usage offers it. In a benchmark that does not write, --fast
        // falls through to the unknown options below.
        if (usage.writes && a == QLatin1String("--fast")) {
            options.fast = true;
        } else if (usage.steps && a.startsWith(QLatin1String("--only="))) {
            // 7 is the length of "--only=".
            options.only = a.mid(7).trimmed();
        } else if (a.startsWith(QLatin1Char('-'))) {
            QTextStream err(stderr);
            err << usage.program << ": unknown option " << a << "\n\n";
            printUsage(err, usage);
            *exitCode = 2;
            return std::nullopt;
        } else {
            options.positional << a;
        }
    }
    // At least one positional argument is needed, the cluster's socket folder.
    if (options.positional.isEmpty()) {
        QTextStream err(stderr);
        printUsage(err, usage);
        *exitCode = 2;
        return std::nullopt;
    }
    setSocketFolder(options.socketFolder());
    *exitCode = 0;
    return options;
}

void setSocketFolder(const QString& folder)
{
    g_socketFolder = folder;
}

// synchronous_commit has more values than on and off, such as local or remote_apply, so it is
// tested against off rather than for on.
bool ServerSettings::isDurable() const
{
    return fsync == QLatin1String("on") && synchronousCommit != QLatin1String("off")
           && fullPageWrites == QLatin1String("on");
}

// Fast needs all three off. Anything between the two, including settings that could not be read
// and are empty, is reported as mixed.
QString ServerSettings::text() const
{
    const bool fast = fsync == QLatin1String("off") && synchronousCommit == QLatin1String("off")
                      && fullPageWrites == QLatin1String("off");
    return QStringLiteral("fsync=%1, synchronous_commit=%2, full_page_writes=%3 (%4)")
        .arg(fsync, synchronousCommit, fullPageWrites,
             isDurable() ? QStringLiteral("durable") : fast ? QStringLiteral("fast") : QStringLiteral("mixed"));
}

// Opens a new session on each call, which is what lets useDurability see a reload take effect. If
// the query fails, the texts stay empty.
ServerSettings serverSettings()
{
    ServerSettings s;
    const QString name = QStringLiteral("bench_settings");
    {
        QSqlDatabase db = connect(name, QStringLiteral("postgres"));
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select current_setting('fsync'), current_setting('synchronous_commit'), "
                                  "current_setting('full_page_writes')"))
            && q.next()) {
            s.fsync = q.value(0).toString();
            s.synchronousCommit = q.value(1).toString();
            s.fullPageWrites = q.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return s;
}

// Switches the server in three stages: look for settings it cannot change, write the new values
// and reload, then wait until a new session reports them. On false, *why says which stage stopped
// it.
bool useDurability(Durability durability, QString* why)
{
    const QString value = durability == Durability::Durable ? QStringLiteral("on") : QStringLiteral("off");
    const QStringList names{QStringLiteral("fsync"), QStringLiteral("synchronous_commit"),
                            QStringLiteral("full_page_writes")};
    // Settings given on the server's command line outrank ALTER SYSTEM.
    QStringList fixed;
    const QString name = QStringLiteral("bench_settings");
    {
        QSqlDatabase db = connect(name, QStringLiteral("postgres"));
        QSqlQuery q(db);
        // A command line setting that already has the wanted value does no harm, so only differing
        // ones are gathered.
        if (q.exec(QStringLiteral("select name, setting from pg_settings where source = 'command line' "
                                  "and name in ('fsync', 'synchronous_commit', 'full_page_writes')")))
            while (q.next())
                if (q.value(1).toString() != value)
                    fixed << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
    }
    QSqlDatabase::removeDatabase(name);
    if (!fixed.isEmpty()) {
        *why = QStringLiteral("this server fixes %1 on its command line (the tests' cluster); "
                              "start one with velmora-db test-cluster-setup <dir> --durable")
                   .arg(fixed.join(QStringLiteral(", ")));
        return false;
    }
    QStringList statements;
    // ALTER SYSTEM takes no bound parameters, so the text is put together here from the fixed
    // names and on or off.
    for (const QString& n : names)
        statements << QStringLiteral("alter system set %1 = %2").arg(n, value);
    // The reload must come after all three changes, as it makes the server read them from its
    // configuration file.
    statements << QStringLiteral("select pg_reload_conf()");
    if (!adminExec(statements, true)) {
        *why = QStringLiteral("the settings could not be changed as the cluster's superuser");
        return false;
    }
    // The reload reaches new sessions once the server has read it.
    QElapsedTimer waited;
    waited.start();
    // Asks every 50 ms for up to ten seconds, since pg_reload_conf returns before the server has
    // taken the values over.
    while (waited.elapsed() < 10000) {
        const ServerSettings now = serverSettings();
        if (now.fsync == value && now.synchronousCommit == value && now.fullPageWrites == value)
            return true;
        QThread::msleep(50);
    }
    *why = QStringLiteral("the server did not take the new settings");
    return false;
}

void printSettings(QTextStream& out)
{
    out << "server: " << serverSettings().text() << "\n";
}

// Measures on durable settings and, with --fast, on the fast ones after them. If a switch fails,
// the measurement still runs once on whatever the server has, with the reason printed beside it,
// and then the loop ends.
void forEachDurability(const Options& options, QTextStream& out, const std::function<void()>& measure)
{
    const QList<Durability> runs = options.fast ? QList<Durability>{Durability::Durable, Durability::Fast}
                                                : QList<Durability>{Durability::Durable};
    bool changed = false;
    for (Durability d : runs) {
        QString why;
        const bool switched = useDurability(d, &why);
        changed = changed || switched;
        out << "\nserver: " << serverSettings().text();
        if (!switched)
            out << "; wanted " << (d == Durability::Durable ? "durable" : "fast") << ", but " << why;
        out << "\n";
        out.flush();
        measure();
        out.flush();
        if (!switched)
            break;  // the same settings again would tell nothing new
    }
    QString ignored;
    // Puts the cluster back to durable after a fast run, so that the next benchmark does not
    // inherit fsync off. Without --fast nothing was turned off here.
    if (changed && options.fast)
        useDurability(Durability::Durable, &ignored);
}

// Returns the connection even when opening failed, with the error on stderr; callers test isOpen.
// The caller also removes the name once its copy is gone.
QSqlDatabase connect(const QString& connectionName, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(g_socketFolder);
    db.setDatabaseName(database);
    db.setUserName(TestCluster::Role);
    // the program's session settings (its connection's `options`)
    db.setConnectOptions(QStringLiteral("options='%1'").arg(QString::fromLatin1(SessionServerOptions)));
    if (!db.open())
        QTextStream(stderr) << database << ": " << db.lastError().text() << "\n";
    return db;
}

// Opens the program's own data module on the database and logs the operator in. The login is tried
// only on an open connection.
bool logIn(TDM_data& dm, const QString& socketFolder, const QString& database, const QString& operatorId)
{
    ConnectionSettings settings;
    settings.host = socketFolder;
    settings.database = database;
    settings.user = TestCluster::Role;
    settings.embedded = false;
    dm.DataModuleCreate(settings);
    return dm.db().isOpen()
           && LoginService::FillLoginState(operatorId, {}) == LoginService::LoginFill::LoggedIn;
}

// Drops a database of that name first, so a leftover from an earlier run does not make the
// creation fail. The name stands unquoted in the statement and should be a plain lower-case
// identifier. PostgreSQL refuses to copy a source that other sessions are connected to, so
// connections to it must be closed before.
bool createDatabase(const QString& name, const QString& from)
{
    dropDatabase(name);
    if (from.isEmpty())
        return adminExec(QStringLiteral("create database %1 template %2").arg(name, TestCluster::TemplateDatabase));
    // a large company copied file by file rather than through the WAL
    return adminExec(QStringLiteral("create database %1 template %2 strategy file_copy").arg(name, from));
}

// "force" ends the sessions still connected, which would otherwise block the drop. An error is
// printed but not returned.
void dropDatabase(const QString& name)
{
    adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

// Returns units per second over all threads, or -1 when a unit or a connection failed. threads
// must be above zero. The time includes starting the threads and opening their connections, for
// both sides alike.
double unitsPerSecond(const QString& database, int threads, int total, const Work& work, Wrap wrap)
{
    // Rounded down, and the rate counts what really ran: 10 units on 4 threads are 2 each, so 8 in
    // the result.
    const int share = total / threads;
    // fewer units than threads: no rate to tell (not a rate of nothing)
    if (share <= 0)
        return -1;
    std::atomic<int> failures{0};
    QList<QThread*> workers;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
        // Each worker opens its own connection inside its thread, because Qt allows a connection
        // to be used only in the thread that made it. t is captured by value since the loop goes
        // on changing it; the rest is captured by reference and outlives the workers, as they are
        // waited for below.
        workers << QThread::create([&, t] {
            const QString name = QStringLiteral("bench_%1").arg(t);
            {
                QSqlDatabase db = connect(name, database);
                for (int i = 0; i < share && db.isOpen(); ++i) {
                    if (!runUnit(db, work, wrap)) {
                        ++failures;
                        break;
                    }
                }
                // A connection that never opened runs no unit and would otherwise pass as a very
                // fast one.
                if (!db.isOpen())
                    ++failures;
            }
            QSqlDatabase::removeDatabase(name);
        });
        workers.last()->start();
    }
    for (QThread* w : workers) {
        w->wait();
        delete w;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // One failure voids the whole figure, because the units skipped after it would make the rate
    // wrong.
    return failures > 0 ? -1 : share * threads / seconds;
}

// An even number lets each side go first equally often: 3 becomes 4, 4 stays, and 0 or less
// becomes 2.
int evenRounds(int asked)
{
    return std::max(2, asked + asked % 2);
}

// Takes a copy, since it sorts. 1, 2, 4, 8 gives 3, the mean of the middle two; 3, 1, 2 gives 2;
// an empty list gives -1.
double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A failure sticks: after one negative reading on either side, ours() and bare() return -1
// whatever is added later.
void Readings::add(double ours, double bare)
{
    m_failed = m_failed || ours < 0 || bare < 0;
    m_ours << ours;
    m_bare << bare;
}

double Readings::ours() const
{
    return m_failed ? -1 : median(m_ours);
}

double Readings::bare() const
{
    return m_failed ? -1 : median(m_bare);
}

// Compares the sides round by round, not by their medians: ours 2 and 3 against bare 4 and 3 give
// ratios 0.50 and 1.00 as low and high. One round alone has no spread.
Spread Readings::spread() const
{
    Spread s;
    if (m_failed || m_ours.size() < 2)
        return s;
    for (qsizetype i = 0; i < m_ours.size(); ++i) {
        // A bare reading of zero cannot be divided by, so the whole spread is dropped rather than
        // that round.
        if (m_bare[i] <= 0)
            return {};
        const double ratio = m_ours[i] / m_bare[i];
        s.low = s.low < 0 ? ratio : std::min(s.low, ratio);
        s.high = std::max(s.high, ratio);
    }
    return s;
}

namespace {
// one round's two readings, the side that goes first alternating by round
std::pair<double, double> oneRound(int round, const std::function<double()>& ours,
                                   const std::function<double()>& bare)
{
    // The pair is (ours, bare) in both branches. The local variable is what fixes the order of the
    // runs, so do not fold the two calls into one expression.
    if (oursFirst(round)) {
        const double a = ours();
        return {a, bare()};
    }
    const double b = bare();
    return {ours(), b};
}
} // namespace

// Stops at the first failed round, as its result is already decided, and spares the remaining
// runs.
Readings alternate(int rounds, const std::function<double()>& ours, const std::function<double()>& bare)
{
    Readings readings;
    for (int round = 0; round < evenRounds(rounds) && !readings.failed(); ++round) {
        const auto [a, b] = oneRound(round, ours, bare);
        readings.add(a, b);
    }
    return readings;
}

// Each reading is a full run of unitsPerSecond with new threads and connections. The two wraps may
// differ, for a side that manages its own transactions.
Rates medianRates(const QString& database, int threads, int total, const Work& ours, const Work& bare, int rounds,
                  Wrap oursWrap, Wrap bareWrap)
{
    const Readings r = alternate(
        rounds, [&] { return unitsPerSecond(database, threads, total, ours, oursWrap); },
        [&] { return unitsPerSecond(database, threads, total, bare, bareWrap); });
    return {r.ours(), r.bare(), r.spread()};
}

// Takes functions that return seconds, with a negative number for failure, and adds rounds when
// the readings are short.
Times medianTimes(int rounds, const std::function<double()>& ours, const std::function<double()>& bare)
{
    // seconds of timed runs, both sides together: a reading of a few
    // milliseconds varies by a fifth from run to run on a busy machine; the
    // median of more rounds is steadier
    constexpr double shortReadings = 0.5;
    // Bounds the extra rounds for very short readings. A caller asking for more than this still
    // gets all of them.
    constexpr int mostRounds = 100;
    Readings readings;
    double timed = 0;
    // Goes on while rounds asked for are left, while the count is odd, or while too little time
    // was measured. Asked for 4 rounds of 20 ms each, it reaches half a second after about 25 and
    // stops at 26, the next even count.
    for (int round = 0; round < evenRounds(rounds) || (round % 2 != 0)
                        || (timed < shortReadings && round < mostRounds);
         ++round) {
        const auto [a, b] = oneRound(round, ours, bare);
        readings.add(a, b);
        if (readings.failed())
            return {};
        timed += a + b;
    }
    return {readings.ours(), readings.bare(), readings.spread()};
}

QString describe(CacheState state)
{
    switch (state) {
    case CacheState::Cold:
        return QStringLiteral("cold: server restarted, its files out of the page cache");
    case CacheState::Warm:
        return QStringLiteral("warm: statement read on the server first");
    }
    return {};
}

namespace {
// The cluster of the socket folder (<dir>/run of the cluster in <dir>);
// empty, with the reason, when the folder is not one test-cluster-setup made.
std::optional<LocalCluster> clusterOfSocket(QString* why)
{
    // Goes from <dir>/run up to <dir>, builds the cluster from there and checks that its socket
    // folder is the one given, with symbolic links resolved. This keeps a restart or an eviction
    // from touching a cluster other than the one being measured.
    QDir folder(g_socketFolder);
    folder.cdUp();
    LocalCluster cluster(folder.absolutePath());
    if (QFileInfo(cluster.socketDir()).canonicalFilePath() != QFileInfo(g_socketFolder).canonicalFilePath()
        || !cluster.isInitialised()) {
        *why = QStringLiteral("%1 is not the run folder of a cluster set up by velmora-db test-cluster-setup")
                   .arg(g_socketFolder);
        return std::nullopt;
    }
    return cluster;
}
} // namespace

// Breaks the connections open on the server, so whoever calls this must connect again before the
// next statement.
bool restartServer(QString* why)
{
    auto cluster = clusterOfSocket(why);
    return cluster && cluster->restart(why);
}

// Empties the operating system's page cache of the data folder's files. The server's own buffers
// are not touched by this; a cold reading gets rid of those by the restart before it.
bool evictClusterFiles(QString* why)
{
    const auto cluster = clusterOfSocket(why);
    if (!cluster)
        return false;
    int failed = 0;
    QString first;
    QDirIterator files(cluster->dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QByteArray path = QFile::encodeName(files.next());
        // Read-only access is enough for both calls below. posix_fadvise returns its error number
        // directly, while open and fdatasync leave theirs in errno, hence the two ways of filling
        // in the error.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        // pages not yet written stay in the cache: write them out first
        const int error = fd < 0 || ::fdatasync(fd) != 0 ? errno : ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        // The error was stored before this close, which could overwrite errno.
        if (fd >= 0)
            ::close(fd);
        // a file the server removed meanwhile has nothing left to evict
        if (error != 0 && error != ENOENT && failed++ == 0)
            first = QString::fromLocal8Bit(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
    }
    // Goes through all files even after an error, then reports the count with the first path and
    // reason.
    if (failed > 0)
        *why = QStringLiteral("%1 files of the cluster could not be evicted (%2)").arg(failed).arg(first);
    return failed == 0;
}

Readings firstReadings(CacheState state, int samples, const FirstReading& ours, const FirstReading& bare,
                       const std::function<void()>& warmUp, QString* why)
{
    // One reading for one side. The order matters in the cold state: the restart cuts connections,
    // ready may open them again and thereby read files into the page cache, so the eviction has to
    // follow it. A -1 from here ends the rounds in alternate, with the reason in *why.
    const auto reading = [&](const FirstReading& side) -> double {
        if (state == CacheState::Cold && !restartServer(why))
            return -1;
        if (!side.ready()) {
            *why = QStringLiteral("a side could not get ready after the server came back");
            return -1;
        }
        if (state == CacheState::Cold && !evictClusterFiles(why))
            return -1;
        // Repeated before each warm reading, directly ahead of it.
        if (state == CacheState::Warm)
            warmUp();
        return side.read();
    };
    return alternate(samples, [&] { return reading(ours); }, [&] { return reading(bare); });
}

// The time of a reading that failed says nothing, so it becomes the -1 that Readings takes for a
// failure.
double secondsOf(const std::function<bool()>& reading)
{
    QElapsedTimer timer;
    timer.start();
    if (!reading())
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// The trace is read line by line as the client library writes it; only the
// count of frontend Query and Sync messages is kept.
struct StatementCounter::Lines
{
    // Holds the start of a line whose end has not arrived yet; the stream's buffer is written out
    // at any byte, not at line ends.
    std::string partial;
    long long statements = 0;

    // If "F\t10\tQu" comes first and "ery\n" with the next write, nothing is counted until the
    // second call completes the line.
    void take(const char* data, size_t size)
    {
        partial.append(data, size);
        size_t start = 0;
        for (size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1)
            line(std::string_view(partial).substr(start, end - start));
        // Cuts off the finished lines only after the loop, because start and end are positions in
        // the uncut text.
        partial.erase(0, start);
    }

    // "F\t<length>\t<message>\t..." with timestamps suppressed.
    void line(std::string_view text)
    {
        // Messages sent by the client start with F; the server's answers are skipped.
        if (!text.starts_with("F\t"))
            return;
        const size_t tab = text.find('\t', 2);
        if (tab == std::string_view::npos)
            return;
        // When the message name ends the line there is no further tab, and the huge length that
        // results is cut to the rest of the text: "F\t5\tSync" gives "Sync".
        const std::string_view message = text.substr(tab + 1, text.find('\t', tab + 1) - tab - 1);
        // A simple statement is sent as one Query, and one with parameters is a group of messages
        // closed by one Sync. Counting these two gives one per statement; preparing one counts as
        // well, since it also ends in a Sync.
        if (message == "Query" || message == "Sync")
            ++statements;
    }
};

// Turns on libpq's trace and leads it into Lines through a stream whose writes call take. Without
// a PostgreSQL handle or stream the counter stays at 0, which callers find out with isValid.
StatementCounter::StatementCounter(const QSqlDatabase& db) : m_lines(std::make_unique<Lines>())
{
    PGconn* connection = pgConnection(db);
    if (!connection)
        return;
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* data, size_t size) -> ssize_t {
        static_cast<Lines*>(cookie)->take(data, size);
        // Reporting the full size tells the stream that everything was taken, so it does not treat
        // the write as an error.
        return ssize_t(size);
    };
    m_file = fopencookie(m_lines.get(), "w", io);
    if (!m_file)
        return;
    m_connection = connection;
    // PQtrace has to come first, since libpq sets the flags only on a connection being traced.
    // Without the timestamps a line starts with F, as Lines::line expects.
    PQtrace(connection, m_file);
    PQsetTraceFlags(connection, PQTRACE_SUPPRESS_TIMESTAMPS);
}

// The trace ends before its stream is closed, or libpq would write to a closed file. Closing
// flushes a last time into m_lines, which still exists here. The connection must outlive the
// counter.
StatementCounter::~StatementCounter()
{
    if (m_connection)
        PQuntrace(static_cast<PGconn*>(m_connection));
    if (m_file)
        fclose(m_file);
}

long long StatementCounter::count() const
{
    // The trace waits in the stream's buffer; without the flush the latest statements would be
    // missing from the count.
    if (m_file)
        fflush(m_file);
    return m_lines->statements;
}

// Average number of statements per unit, or -1 on failure. units divides the count and must be
// above zero.
double statementsPerUnit(const QString& database, int units, const Work& work, Wrap wrap)
{
    const QString name = QStringLiteral("bench_count");
    double perUnit = -1;
    {
        QSqlDatabase db = connect(name, database);
        // The first unit runs before the counter exists, so statements prepared once per
        // connection do not weigh on the average.
        if (db.isOpen() && runUnit(db, work, wrap)) {
            StatementCounter counter(db);
            bool ok = counter.isValid();
            for (int i = 0; ok && i < units; ++i)
                ok = runUnit(db, work, wrap);
            if (ok)
                perUnit = double(counter.count()) / units;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return perUnit;
}

// Uses the program's own connection when it is open on the same database, so both sides run in one
// session; otherwise opens one of its own. A borrowed connection must outlive this object.
BareConnection::BareConnection(const QString& database)
{
    if (DM_data && DM_data->db().isOpen() && DM_data->db().databaseName() == database) {
        m_connection = LibpqConnectionOf(DM_data->db());
        m_borrowed = m_connection != nullptr;
        if (m_borrowed)
            return;
    }
    open(database);
}

BareConnection::BareConnection(const QString& database, Apart)
{
    open(database);
}

// On failure it prints the reason and keeps the handle: isOpen then returns false, and the
// destructor still frees it.
void BareConnection::open(const QString& database)
{
    const QByteArray host = g_socketFolder.toUtf8(), name = database.toUtf8(), user = TestCluster::Role.toUtf8();
    // the program's session settings: both sides meet the server alike
    const char* keys[] = {"host", "dbname", "user", "client_encoding", "options", nullptr};
    // Matches the keys position by position and ends with a null like them. A new key needs its
    // value at the same place in this list.
    const char* values[] = {host.constData(), name.constData(), user.constData(), "UTF8", SessionServerOptions,
                            nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 0);
    if (PQstatus(connection) != CONNECTION_OK)
        QTextStream(stderr) << database << ": " << PQerrorMessage(connection);
    m_connection = connection;
}

BareConnection::BareConnection(const QSqlDatabase& db) : m_connection(LibpqConnectionOf(db)), m_borrowed(true) {}

// The result is freed in either case, the connection only when it was opened here; closing a
// borrowed one would cut off its owner.
BareConnection::~BareConnection()
{
    clear();
    if (!m_borrowed)
        PQfinish(static_cast<PGconn*>(m_connection));
}

// Tells the last state libpq knows of and sends nothing, so a server gone since the last statement
// still shows as open.
bool BareConnection::isOpen() const
{
    return PQstatus(static_cast<PGconn*>(m_connection)) == CONNECTION_OK;
}

namespace {
// Turns "a = ? and b = ?" into "a = $1 and b = $2", the form libpq takes. Every question mark is
// replaced, also one inside a quoted text, so the statements given must use it for parameters
// only.
QByteArray numberedParameters(QString sql)
{
    for (int i = 1; sql.contains(QLatin1Char('?')); ++i)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QStringLiteral("$%1").arg(i));
    return sql.toUtf8();
}

// The values as text, a null as a null.
struct Parameters
{
    // Owns the bytes that pointers refers to, so a Parameters object has to live until the libpq
    // call returns, as the local ones in run and runPrepared do.
    QList<QByteArray> texts;
    std::vector<const char*> pointers;

    explicit Parameters(const QVariantList& values)
    {
        for (const QVariant& v : values)
            texts << (v.isNull() ? QByteArray() : v.toString().toUtf8());
        // libpq takes a null pointer for a null value, while an empty text keeps a pointer to an
        // empty string. That difference would be lost if only the texts were passed.
        for (qsizetype i = 0; i < values.size(); ++i)
            pointers.push_back(values[i].isNull() ? nullptr : texts[i].constData());
    }
};
} // namespace

// Takes ownership of the result and drops the one before it. Returns the number of rows, 0 for a
// command that gives none and -1 on an error. A good result is kept for value and field until the
// next run or clear.
int BareConnection::take(void* result)
{
    clear();
    auto* r = static_cast<PGresult*>(result);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        QTextStream(stderr) << PQerrorMessage(static_cast<PGconn*>(m_connection));
        PQclear(r);
        return -1;
    }
    m_result = r;
    const int rows = PQntuples(r);
    const int fields = PQnfields(r);
    size_t bytes = 0;
    // Walks through all values so that the bare side really reads what it fetched. strlen fits
    // because the results are asked for as text.
    for (int row = 0; row < rows; ++row)
        for (int f = 0; f < fields; ++f)
            bytes += std::strlen(PQgetvalue(r, row, f));
    g_bytesRead += bytes;
    return rows;
}

// No parameter types are given, so the server infers them from the statement; where it cannot, the
// SQL needs a cast.
int BareConnection::run(const QString& sql, const QVariantList& values)
{
    const Parameters p(values);
    return take(PQexecParams(static_cast<PGconn*>(m_connection), numberedParameters(sql).constData(),
                             int(p.pointers.size()), nullptr, p.pointers.data(), nullptr, nullptr, 0));
}

// The name belongs to the session, so preparing it twice is an error, and on a borrowed connection
// it must not clash with a name already in use there. A result kept from an earlier run stays
// readable.
bool BareConnection::prepare(const QString& name, const QString& sql)
{
    PGresult* r = PQprepare(static_cast<PGconn*>(m_connection), name.toUtf8().constData(),
                            numberedParameters(sql).constData(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        QTextStream(stderr) << PQerrorMessage(static_cast<PGconn*>(m_connection));
    PQclear(r);
    return ok;
}

// The values go in the order of the question marks in the statement that was prepared under this
// name.
int BareConnection::runPrepared(const QString& name, const QVariantList& values)
{
    const Parameters p(values);
    return take(PQexecPrepared(static_cast<PGconn*>(m_connection), name.toUtf8().constData(),
                               int(p.pointers.size()), p.pointers.data(), nullptr, nullptr, 0));
}

// Without a result or past its end this returns an empty string, which is also what a database
// null gives.
QString BareConnection::value(int row, int field) const
{
    auto* r = static_cast<PGresult*>(m_result);
    if (!r || row >= PQntuples(r) || field >= PQnfields(r))
        return {};
    return QString::fromUtf8(PQgetvalue(r, row, field));
}

// Gives -1 without a result or for an unknown column. libpq lowers the case of a name that is not
// in double quotes, so "GoodsCode" finds the column goodscode.
int BareConnection::field(const QString& name) const
{
    auto* r = static_cast<PGresult*>(m_result);
    return r ? PQfnumber(r, name.toUtf8().constData()) : -1;
}

void BareConnection::clear()
{
    PQclear(static_cast<PGresult*>(m_result));
    // Set to null so that a second clear frees nothing; PQclear accepts null.
    m_result = nullptr;
}

namespace {
bool isTime(Unit unit)
{
    return unit == Unit::Seconds || unit == Unit::Milliseconds || unit == Unit::Microseconds;
}

// Times arrive in seconds whatever the unit: 0.0123 is shown as 12.30 ms. In seconds, small values
// get more digits, 0.005 as 0.00500 s and 0.5 as 0.5000 s.
QString shown(double value, Unit unit)
{
    switch (unit) {
    case Unit::Seconds:
        return QString::number(value, 'f', value < 0.01 ? 5 : value < 1 ? 4 : 3) + QStringLiteral(" s");
    case Unit::Milliseconds:
        return QString::number(value * 1e3, 'f', 2) + QStringLiteral(" ms");
    case Unit::Microseconds:
        return QString::number(value * 1e6, 'f', 1) + QStringLiteral(" us");
    case Unit::PerSecond:
        return QString::number(value, 'f', 1) + QStringLiteral("/s");
    case Unit::Statements:
        return QString::number(value, 'f', 1);
    case Unit::Gain:
        return QString::number(value, 'f', 2) + QStringLiteral("x");
    case Unit::Bytes:
        return value >= 1024 * 1024 ? QString::number(value / (1024 * 1024), 'f', 1) + QStringLiteral(" MiB")
                                    : QString::number(value, 'f', 0) + QStringLiteral(" B");
    }
    return {};
}

// " (0.85–1.02)": the lowest and highest of the rounds' ratios.
QString spreadText(const Spread& s)
{
    // A negative bound means that no spread was worked out, so nothing is added after the ratio.
    if (s.low < 0 || s.high < 0)
        return {};
    return QStringLiteral(" (%1–%2)").arg(s.low, 0, 'f', 2).arg(s.high, 0, 'f', 2);
}

QString ratioName(Unit unit)
{
    if (unit == Unit::Gain)
        return QStringLiteral("gain");
    if (unit == Unit::Bytes)
        return QStringLiteral("memory");
    return isTime(unit) ? QStringLiteral("time") : unit == Unit::PerSecond ? QStringLiteral("rate")
                                                                          : QStringLiteral("count");
}
} // namespace

void printHead(QTextStream& out)
{
    out << "figure | ours | bare | ratio ours/bare (time: higher is slower; rate: higher is faster), medians of "
           "rounds alternating which side runs first (lowest–highest round) | goal | verdict\n";
}

// Prints one line in the columns of printHead. A bare value of zero or less counts as no bare
// side: bare and ratio become "-", and a ratio goal is shown without a verdict.
void print(QTextStream& out, const Figure& f)
{
    if (f.ours < 0) {
        printFailed(out, f.name);
        return;
    }
    const bool hasBare = f.bare > 0;
    // The verdict uses this unrounded number, while the line shows two decimals: 1.004 prints as
    // 1.00 and still misses a goal of at most 1.
    const double ratio = hasBare ? f.ours / f.bare : 0;
    QString goal = QStringLiteral("no goal");
    QString verdict = QStringLiteral("-");
    switch (f.goal.kind) {
    case Goal::None:
        break;
    case Goal::RatioAtMost:
    case Goal::RatioAtLeast: {
        const bool atMost = f.goal.kind == Goal::RatioAtMost;
        goal = QStringLiteral("%1 ratio %2 %3")
                   .arg(ratioName(f.unit), atMost ? QStringLiteral("<=") : QStringLiteral(">="))
                   .arg(f.goal.bound);
        if (hasBare)
            verdict = (atMost ? ratio <= f.goal.bound : ratio >= f.goal.bound) ? QStringLiteral("met")
                                                                               : QStringLiteral("missed");
        break;
    }
    // Needs no bare side. The bound is in the same base unit as the value, so seconds for all
    // times.
    case Goal::OursAtMost:
        goal = QStringLiteral("ours <= ") + shown(f.goal.bound, f.unit);
        verdict = f.ours <= f.goal.bound ? QStringLiteral("met") : QStringLiteral("missed");
        break;
    }
    out << f.name << " | " << shown(f.ours, f.unit) << " | " << (hasBare ? shown(f.bare, f.unit) : QStringLiteral("-"))
        << " | "
        << (hasBare ? ratioName(f.unit) + QLatin1Char(' ') + QString::number(ratio, 'f', 2) + spreadText(f.spread)
                    : QStringLiteral("-"))
        << " | " << goal << " | " << verdict << "\n";
    // Shows each figure as soon as it is known, since the next may take long.
    out.flush();
}

// Fills the same six columns as a figure. A failed figure counts as missed even if it had no goal,
// so it cannot be overlooked.
void printFailed(QTextStream& out, const QString& name, const QString& why)
{
    out << name << " | failed" << (why.isEmpty() ? QString() : QStringLiteral(": ") + why) << " | - | - | - | missed\n";
    out.flush();
}

} // namespace Bench

bool Bench::exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    return false;
}

// *rows is written on failure too, as null. A caller interested only in success leaves it out.
bool Bench::run(QSqlDatabase& db, const QString& sql, const QVariantMap& values, QSqlQuery** rows)
{
    QSqlQuery* q = RunCached(db, sql, values);
    if (rows)
        *rows = q;
    return q != nullptr;
}

// Hands the step's result back, so a work function can return it directly or chain it.
bool Bench::done(const StepOutcome& step)
{
    if (!step.done())
        QTextStream(stderr) << "step: " << step.message << " " << step.error.text() << "\n";
    return step.done();
}
