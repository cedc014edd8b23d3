#pragma once

#include <QSqlDatabase>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>

// What every benchmark shares: a database of its own copied from the test
// cluster's template, units of work timed on 1 or more connections, and the
// statements a unit sends counted on the wire.
namespace Bench {

// The test cluster's socket folder (velmora-db test-cluster-setup <dir>: <dir>/run).
void setSocketFolder(const QString& folder);
QSqlDatabase connect(const QString& connectionName, const QString& database);

// A fresh copy of the template under `name`; dropDatabase removes it.
bool createDatabase(const QString& name);
void dropDatabase(const QString& name);

// One unit of work on a connection.  The runners wrap each unit in a
// Transaction of its own, committed when the unit returns true; a unit that
// runs its own transaction (a service step) is marked OwnTransaction and is
// run bare, so that it pays no savepoint.
using Work = std::function<bool(QSqlDatabase& db)>;
enum class Wrap { Transaction, OwnTransaction };

// Units per second when `total` units are shared by `threads` connections
// (one thread each); -1 when a unit failed.
double unitsPerSecond(const QString& database, int threads, int total, const Work& work,
                      Wrap wrap = Wrap::Transaction);

// The best rate of the program's work and of the bare SQL over `rounds`
// alternating runs: noise on a shared machine only ever slows a run down.
// A rate is -1 when a unit failed.
struct Rates
{
    double ours = 0;
    double bare = 0;
};
Rates bestRates(const QString& database, int threads, int total, const Work& ours, const Work& bare, int rounds,
                Wrap oursWrap = Wrap::Transaction);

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

// Statements one unit sends, in its transaction, averaged over `units` runs
// on one connection after a first run (which prepares the connection's
// statements once); -1 when a unit failed or nothing could be counted.
double statementsPerUnit(const QString& database, int units, const Work& work, Wrap wrap = Wrap::Transaction);

} // namespace Bench
