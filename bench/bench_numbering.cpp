// Numbers taken per second from one series, by 1 and by 8 connections at
// once, each number in its own transaction, against the bare
// UPDATE ... RETURNING of a counter row on the same server.

#include "core/Numbering.h"
#include "core/Transaction.h"
#include "db/TestCluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <atomic>
#include <functional>

namespace {
const QString BenchDatabase = QStringLiteral("velmora_bench");

QString g_socketFolder;

QSqlDatabase connect(const QString& name, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(g_socketFolder);
    db.setDatabaseName(database);
    db.setUserName(TestCluster::Role);
    db.open();
    return db;
}

bool adminExec(const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase db = connect(QStringLiteral("bench_admin"), QStringLiteral("postgres"));
        QSqlQuery q(db);
        ok = q.exec(sql);
        if (!ok)
            QTextStream(stderr) << sql << ": " << q.lastError().text() << "\n";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    return ok;
}

// One unit of work on a connection, in its own transaction.
using Work = std::function<bool(QSqlDatabase&)>;

// Runs `total` units spread over `threads` connections; numbers per second.
double run(int threads, int total, const Work& work)
{
    std::atomic<int> failures{0};
    QList<QThread*> workers;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < threads; ++t) {
        const int share = total / threads;
        workers << QThread::create([&, t, share] {
            const QString name = QStringLiteral("bench_%1").arg(t);
            {
                QSqlDatabase db = connect(name, BenchDatabase);
                for (int i = 0; i < share && db.isOpen(); ++i) {
                    Transaction tx(db);
                    if (!work(db) || !tx.commit()) {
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
    if (failures > 0)
        return -1;
    return (total / threads) * threads / seconds;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: bench_numbering <socket-folder> [numbers-per-run]\n"
                               "  the socket folder of a test cluster (velmora-db test-cluster-setup <dir>: <dir>/run)\n";
        return 2;
    }
    g_socketFolder = args[1];
    const int total = args.size() > 2 ? args[2].toInt() : 4000;

    adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(BenchDatabase));
    if (!adminExec(QStringLiteral("create database %1 template %2").arg(BenchDatabase, TestCluster::TemplateDatabase)))
        return 1;
    {
        QSqlDatabase db = connect(QStringLiteral("bench_setup"), BenchDatabase);
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table bench_counter (id integer primary key, n bigint not null)"));
        q.exec(QStringLiteral("insert into bench_counter values (1, 0)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));

    const Work numbering = [](QSqlDatabase& db) {
        QString code;
        return NextDocumentCode(db, xnSalesIssue, 0, code) && !code.isEmpty();
    };
    const Work bare = [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("update bench_counter set n = n + 1 where id = 1 returning n")) && q.next();
    };

    int status = 0;
    out << "numbers per second from one series, " << total << " per run\n";
    for (int threads : {1, 8}) {
        const double coded = run(threads, total, numbering);
        const double raw = run(threads, total, bare);
        if (coded <= 0 || raw <= 0) {
            out << threads << " connection(s): failed\n";
            status = 1;
            continue;
        }
        out << QStringLiteral("%1 connection(s): NextDocumentCode %2/s, bare UPDATE ... RETURNING %3/s, ratio %4\n")
                   .arg(threads)
                   .arg(coded, 0, 'f', 0)
                   .arg(raw, 0, 'f', 0)
                   .arg(raw / coded, 0, 'f', 2);
        out.flush();
    }
    adminExec(QStringLiteral("drop database if exists %1 with (force)").arg(BenchDatabase));
    return status;
}
