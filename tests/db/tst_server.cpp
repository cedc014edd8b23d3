// The private server: held while programs run, stopped by the last one,
// started again by the next; its databases sort Chinese names in pinyin.

#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
QByteArray g_messages;

void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages += text.toUtf8() + '\n';
}

// What a piece of work writes on the console: the standard error and the
// program's own messages (the database driver's notices go there).
template <typename Work>
QByteArray consoleOutputOf(Work work)
{
    QTemporaryFile file;
    if (!file.open())
        return "cannot capture";
    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    qInstallMessageHandler(previous);
    file.seek(0);
    return g_messages + file.readAll();
}
} // namespace

class TestPrivateServer : public QObject
{
    Q_OBJECT
private slots:
    // In a folder whose path holds a space and Chinese, as a person's home or
    // data folder may: pg_ctl hands the server's options to the shell.
    void lastProgramStopsTheServer()
    {
        ServerFolder dir;
        const QString folder = dir.path() + "/my data/服务器";
        LocalCluster cluster(folder);
        {
            EmbeddedServer::Lease first;
            EmbeddedServer::Lease second;
            QString error;
            QVERIFY2(first.acquire(folder, &error), qPrintable(error));
            QVERIFY(cluster.isRunning());
            QVERIFY2(second.acquire(folder, &error), qPrintable(error));
            first.release();
            QVERIFY(cluster.isRunning());  // the second program still works
            second.release();
            QVERIFY(!cluster.isRunning());

            // The next start starts it again.
            QVERIFY2(first.acquire(folder, &error), qPrintable(error));
            QVERIFY(cluster.isRunning());
            checkPinyinOrder(cluster);
        }
        QVERIFY(!cluster.isRunning());  // a program that ends lets go
    }

    // pg_ctl starts the server through the shell: a folder whose path holds
    // " $ ` \ or ' is refused with words before anything is made or run.
    void refusesAFolderTheShellWouldRead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("$, a command") << QStringLiteral("d$(date>stamp)x/server");
        QTest::newRow("a single quote") << QStringLiteral("it's/server");
    }
    void refusesAFolderTheShellWouldRead()
    {
        QFETCH(QString, typed);
        ServerFolder dir;
        const QString folder = dir.filePath(typed);
        EmbeddedServer::Lease lease;
        QString error;
        QVERIFY(!lease.acquire(folder, &error));
        QVERIFY2(error.startsWith(QStringLiteral("cannot use %1: its path holds ").arg(folder)), qPrintable(error));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    // A server that does not start is named by the end of its log, where the
    // server says why (pg_ctl only points there): here a data folder that
    // holds no configuration.
    void aFailedStartGivesTheServersWords()
    {
        ServerFolder dir;
        const QString folder = dir.filePath(QStringLiteral("server"));
        LocalCluster cluster(folder);
        QVERIFY(QDir().mkpath(cluster.dataDir()) && QDir().mkpath(cluster.socketDir()));
        QFile version(cluster.dataDir() + QStringLiteral("/PG_VERSION"));
        QVERIFY(version.open(QIODevice::WriteOnly) && version.write("15\n") == 3);
        version.close();
        // its log, written by the server's user (root's server runs as postgres)
        QVERIFY(QFile::setPermissions(folder, QFile::permissions(folder) | QFile::WriteOther | QFile::ExeOther));
        EmbeddedServer::Lease lease;
        QString error;
        QVERIFY(!lease.acquire(folder, &error));
        QVERIFY2(error.contains(QStringLiteral("could not access the server configuration file")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("Unknown error")), qPrintable(error));
    }

private:
    void checkPinyinOrder(LocalCluster& cluster)
    {
        QString error;
        QVERIFY2(cluster.ensureRoleAndDatabase("velmora", "pinyin", &error), qPrintable(error));
        QByteArray console;
        console = consoleOutputOf([&] { QVERIFY2(CreateOrUpgradeDatabase(cluster.socketDir(), 5432, "pinyin", "velmora", &error), qPrintable(error)); });
        // A new company's first upgrade runs no statement the server refuses
        // (none on a table its steps are still to make).
        QFile log(cluster.logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QByteArrayList errors;
        for (const QByteArray& line : log.readAll().split('\n'))
            if (line.contains("ERROR"))
                errors << line;
        QVERIFY2(errors.isEmpty(), errors.join('\n').constData());
        console = consoleOutputOf([&] { QVERIFY2(CreateOrUpgradeDatabase(cluster.socketDir(), 5432, "pinyin", "velmora", &error), qPrintable(error)); });
        QVERIFY2(console.isEmpty(), console.constData());  // nothing for steps already applied
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "pinyin");
            db.setHostName(cluster.socketDir());
            db.setDatabaseName("pinyin");
            db.setUserName("velmora");
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY(q.exec("select string_agg(n, ',' order by n) from (values ('上海'), ('北京'), ('广州')) v(n)"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("北京,广州,上海"));
            QVERIFY(q.exec("select count(*) from z_sys_user where C_userid = 'admin'") && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            db.close();
        }
        QSqlDatabase::removeDatabase("pinyin");
    }
};

VELMORA_TEST_MAIN(TestPrivateServer)
#include "tst_server.moc"
