#include "bench/BenchSupport.h"

#include "core/Transaction.h"
#include "db/TestCluster.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>
#include <string>

namespace Bench {
namespace {
QString g_socketFolder;

bool adminExec(const QString& sql)
{
    const QString name = QStringLiteral("bench_admin");
    bool ok = false;
    {
        QSqlDatabase db = connect(name, QStringLiteral("postgres"));
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok)
            QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool runUnit(QSqlDatabase& db, const Work& work, Wrap wrap = Wrap::Transaction)
{
    if (wrap == Wrap::OwnTransaction)
        return work(db);
    Transaction tx(db);
    return tx.isActive() && work(db) && tx.commit();
}

PGconn* pgConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands out its PGconn (named "pg_conn*" or "PGconn*").
    const QByteArray type = handle.typeName();
    if (type != "pg_conn*" && type != "PGconn*")
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}
} // namespace

void setSocketFolder(const QString& folder)
{
    g_socketFolder = folder;
}

QSqlDatabase connect(const QString& connectionName, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(g_socketFolder);
    db.setDatabaseName(database);
    db.setUserName(TestCluster::Role);
    if (!db.open())
        QTextStream(stderr) << database << ": " << db.lastError().text() << "\n";
    return db;
}

bool createDatabase(const QString& name)
{
    dropDatabase(name);
    return adminExec(QStringLiteral("create database %1 template %2").arg(name, TestCluster::TemplateDatabase));
}

void dropDatabase(const QString& name)
{
    adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(name));
}

double unitsPerSecond(const QString& database, int threads, int total, const Work& work, Wrap wrap)
{
    const int share = total / threads;
    std::atomic<int> failures{0};
    QList<QThread*> workers;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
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
    return failures > 0 ? -1 : share * threads / seconds;
}

Rates bestRates(const QString& database, int threads, int total, const Work& ours, const Work& bare, int rounds,
                Wrap oursWrap)
{
    Rates best;
    for (int round = 0; round < rounds; ++round) {
        const double a = unitsPerSecond(database, threads, total, ours, oursWrap);
        const double b = unitsPerSecond(database, threads, total, bare);
        best.ours = a < 0 || best.ours < 0 ? -1 : std::max(best.ours, a);
        best.bare = b < 0 || best.bare < 0 ? -1 : std::max(best.bare, b);
    }
    return best;
}

// The trace is read line by line as the client library writes it; only the
// count of frontend Query and Sync messages is kept.
struct StatementCounter::Lines
{
    std::string partial;
    long long statements = 0;

    void take(const char* data, size_t size)
    {
        partial.append(data, size);
        size_t start = 0;
        for (size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1)
            line(std::string_view(partial).substr(start, end - start));
        partial.erase(0, start);
    }

    // "F\t<length>\t<message>\t..." with timestamps suppressed.
    void line(std::string_view text)
    {
        if (!text.starts_with("F\t"))
            return;
        const size_t tab = text.find('\t', 2);
        if (tab == std::string_view::npos)
            return;
        const std::string_view message = text.substr(tab + 1, text.find('\t', tab + 1) - tab - 1);
        if (message == "Query" || message == "Sync")
            ++statements;
    }
};

StatementCounter::StatementCounter(const QSqlDatabase& db) : m_lines(std::make_unique<Lines>())
{
    PGconn* connection = pgConnection(db);
    if (!connection)
        return;
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char* data, size_t size) -> ssize_t {
        static_cast<Lines*>(cookie)->take(data, size);
        return ssize_t(size);
    };
    m_file = fopencookie(m_lines.get(), "w", io);
    if (!m_file)
        return;
    m_connection = connection;
    PQtrace(connection, m_file);
    PQsetTraceFlags(connection, PQTRACE_SUPPRESS_TIMESTAMPS);
}

StatementCounter::~StatementCounter()
{
    if (m_connection)
        PQuntrace(static_cast<PGconn*>(m_connection));
    if (m_file)
        fclose(m_file);
}

long long StatementCounter::count() const
{
    if (m_file)
        fflush(m_file);
    return m_lines->statements;
}

double statementsPerUnit(const QString& database, int units, const Work& work, Wrap wrap)
{
    const QString name = QStringLiteral("bench_count");
    double perUnit = -1;
    {
        QSqlDatabase db = connect(name, database);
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

} // namespace Bench
