// velmora-db at the prompt: the test cluster's set-up and clean-up touch only
// a folder the tool made (or a missing or empty one), never a person's files;
// its small answers (usage, a port, a wrong count) are plain.

#include "db/LocalCluster.h"
#include "db/SchemaTool.h"
#include "tests/db/VelmoraDb.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/UnwritableFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/types.h>

namespace {
const QString SetUp = QStringLiteral("test-cluster-setup");
const QString CleanUp = QStringLiteral("test-cluster-cleanup");

// Every file and folder under `folder` by its path there, with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    QMap<QString, QByteArray> found;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        found.insert(base.relativeFilePath(path), it.fileInfo().isDir()           ? QByteArray("(folder)")
                                                  : file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                   : QByteArray("(unreadable)"));
    }
    return found;
}

// A person's file (its own words inside), or with a trailing "/" a folder.
bool put(const QString& folder, const QString& relative)
{
    const QString path = QDir(folder).filePath(relative);
    if (relative.endsWith(QLatin1Char('/')))
        return QDir().mkpath(path);
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write("kept by its owner: " + relative.toUtf8() + '\n') > 0;
}

// The cluster's databases but the server's own, by name.
QStringList databasesOf(const LocalCluster& cluster)
{
    QStringList names;
    QString error;
    const bool read = cluster.asSuperuser(
        [&](QSqlQuery& q) {
            if (!q.exec(QStringLiteral("select datname from pg_database "
                                       "where not datistemplate and datname <> 'postgres' order by 1")))
                return false;
            while (q.next())
                names << q.value(0).toString();
            return true;
        },
        &error);
    if (!read)
        names << QStringLiteral("unreadable: ") + error;
    return names;
}

// A person's own database server: made by initdb in <folder>/data and
// running, with nothing beside data/ (its socket and log, which LocalCluster
// keeps beside data/, are taken away once it has started).  Kept quiet, so
// that its files stay byte for byte while it idles: no autovacuum, no
// snapshots for standbys, no timed checkpoint.
bool startPersonsServer(const QString& folder, QString* error)
{
    LocalCluster cluster(folder);
    const QStringList quiet{QStringLiteral("autovacuum=off"), QStringLiteral("wal_level=minimal"),
                            QStringLiteral("max_wal_senders=0"), QStringLiteral("checkpoint_timeout=1d")};
    return cluster.initialise(error) && cluster.start(error, quiet)
           && QDir(cluster.socketDir()).removeRecursively() && QFile::remove(cluster.logFile());
}

// Stops the server whose data is in <folder>/data, if any runs there, when
// the test ends, passed or failed.
struct ServerStoppedAtEnd
{
    QString folder;
    ~ServerStoppedAtEnd() { LocalCluster(folder).stop(true); }
};

// Lets a server held stopped (SIGSTOP) go on when the test ends.
struct ContinuedAtEnd
{
    pid_t server;
    ~ContinuedAtEnd() { ::kill(server, SIGCONT); }
};

// Puts an entry of a cluster's folder, set aside for a link in its place,
// back when the test ends.
struct PutBackAtEnd
{
    QString made;
    QString aside;
    ~PutBackAtEnd()
    {
        QFile::remove(made);
        QFile::rename(aside, made);
    }
};

bool addDatabase(const LocalCluster& cluster, const QString& name)
{
    return cluster.asSuperuser([&](QSqlQuery& q) { return q.exec(QStringLiteral("create database ") + name); },
                               nullptr);
}

// What the folder holds before the set-up.
enum class Before { Nothing, EmptyFolder, ItsCluster, ClusterBeforeItsMark };
} // namespace

Q_DECLARE_METATYPE(Before)

class TestDbTool : public QObject
{
    Q_OBJECT
private slots:
    // A folder holding anything the tool did not make is refused by both
    // commands, named, and left byte for byte as it was, a server running
    // there still running.
    void refusesAFolderItDidNotMake_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("personsServer");  // a running server of the person's own in data/ (first)
        QTest::addColumn<QString>("refusal");      // after the folder's name
        struct Holding
        {
            const char* name;
            QStringList files;
            bool personsServer = false;
        };
        const QString version = QStringLiteral("data/PG_VERSION");
        const QString table = QStringLiteral("data/customers.dat");
        const QList<Holding> holdings{
            {"a file", {QStringLiteral("letter.txt")}},
            {"a folder with a file", {QStringLiteral("sub/letter.txt")}},
            {"an empty folder", {QStringLiteral("sub/")}},
            {"a hidden file", {QStringLiteral(".profile")}},
            {"a data folder of a person's own", {QStringLiteral("data/customers.csv"), QStringLiteral("server.log")}},
            {"a cluster's look-alike beside a file",
             {version, QStringLiteral("run/"), QStringLiteral("server.log"), QStringLiteral("letter.txt")}},
            // a person's database folder: data/ alone, or with its log as
            // pg_ctl -l writes it, is none of the tool's
            {"a database's data folder alone", {version, table}},
            {"a database's data folder and its log", {version, table, QStringLiteral("server.log")}},
            {"a database's data folder and a run folder", {version, table, QStringLiteral("run/")}},
            {"a running server's data folder alone", {}, true},
        };
        for (const Holding& holding : holdings) {
            QTest::addRow("set-up, %s", holding.name)
                << SetUp << holding.files << holding.personsServer
                << QStringLiteral(" is not empty and holds no test cluster: nothing changed");
            QTest::addRow("clean-up, %s", holding.name) << CleanUp << holding.files << holding.personsServer
                                                       << QStringLiteral(" holds no test cluster: nothing removed");
        }
    }
    void refusesAFolderItDidNotMake()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, files);
        QFETCH(bool, personsServer);
        QFETCH(QString, refusal);
        ServerFolder dir;
        const QString folder = dir.filePath(QStringLiteral("mine"));
        const ServerStoppedAtEnd stoppedAtEnd{folder};
        QString error;
        if (personsServer)
            QVERIFY2(startPersonsServer(folder, &error), qPrintable(error));
        for (const QString& file : std::as_const(files))
            QVERIFY(put(folder, file));
        const QMap<QString, QByteArray> before = contentsOf(folder);
        const Run run = velmoraDb({command, folder});
        QVERIFY2(run.exitCode != 0, "exit 0");
        QVERIFY2(run.err.contains(folder + refusal), qPrintable(run.err));
        QCOMPARE(contentsOf(folder), before);
        QCOMPARE(LocalCluster(folder).isRunning(), personsServer);
    }

    // A path through a link and then ".." opens the folder above the link's
    // target, where text alone finds the folder holding the link.  The tool
    // acts on the folder the system opens, here its own cluster's, and leaves
    // the folder holding the link, a person's database beside it, as it was.
    void actsOnTheFolderThePathOpens_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");   // in the person's folder, which holds "lnk", a link into the cluster's
        QTest::addColumn<QString>("opened");  // in the cluster's folder: where the command acts
        QTest::newRow("set-up, the link's target's parent") << SetUp << QStringLiteral("lnk/..") << QString();
        QTest::newRow("clean-up, the link's target's parent") << CleanUp << QStringLiteral("lnk/..") << QString();
        QTest::newRow("set-up, a new folder beside the link's target")
            << SetUp << QStringLiteral("lnk/../new") << QStringLiteral("new");
    }
    void actsOnTheFolderThePathOpens()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        ServerFolder dir;
        const QString clusters = dir.filePath(QStringLiteral("cluster"));
        const QString mine = dir.filePath(QStringLiteral("mine"));
        const QString target = QDir(clusters).filePath(opened);
        const ServerStoppedAtEnd clusterStoppedAtEnd{clusters};
        const ServerStoppedAtEnd targetStoppedAtEnd{target};
        // where a tool reading the path as text would make its cluster
        const ServerStoppedAtEnd typedStoppedAtEnd{QDir(mine).filePath(typed)};
        const Run made = velmoraDb({SetUp, clusters});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QVERIFY(put(clusters, QStringLiteral("x/")));
        QVERIFY(put(mine, QStringLiteral("data/PG_VERSION")) && put(mine, QStringLiteral("data/customers.dat")));
        QVERIFY(QFile::link(QDir(clusters).filePath(QStringLiteral("x")), QDir(mine).filePath(QStringLiteral("lnk"))));
        const QMap<QString, QByteArray> before = contentsOf(mine);

        const Run run = velmoraDb({command, QDir(mine).filePath(typed)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(contentsOf(mine), before);
        if (command == SetUp) {
            QCOMPARE(databasesOf(LocalCluster(target)), QStringList{QStringLiteral("velmora_template")});
        } else {
            QVERIFY(!LocalCluster(target).isRunning());
            QCOMPARE(contentsOf(target).keys(), QStringList{QStringLiteral("x")});
        }
    }

    // A folder the tool cannot make or use is refused with the system's
    // reason, named as typed.
    void namesWhyItCannotUseAFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("set-up") << SetUp;
        QTest::newRow("clean-up") << CleanUp;
    }
    void namesWhyItCannotUseAFolder()
    {
        QFETCH(QString, command);
        const UnwritableFolder unwritable;
        const QString folder = unwritable.path() + QStringLiteral("/cluster");
        const Run run = velmoraDb({command, folder});
        QVERIFY2(run.exitCode != 0, "exit 0");
        QVERIFY2(run.err.contains(folder + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))),
                 qPrintable(run.err));
        QVERIFY(QDir(unwritable.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    // A missing or empty folder gets a cluster; one the tool made, with the
    // mark it leaves or as it left them before it marked them, is renewed
    // (nothing of the old cluster stays); clean-up removes what it made and
    // the folder with it, but never a file put beside the cluster.  A path
    // may hold spaces and Chinese, as a person's folders do: pg_ctl hands the
    // server's options to the shell.
    void makesRenewsAndCleansItsOwn_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("fileBeside");
        QTest::addColumn<bool>("stopped");  // its server stopped before each command
        QTest::addColumn<QString>("name");  // of the folder and the one holding it
        const QString plain = QStringLiteral("cluster");
        const QString spaced = QStringLiteral("my clusters/the cluster");
        const QString chinese = QStringLiteral("测试集群");
        const QString chineseSpaced = QStringLiteral("测试 数据/集群");
        QTest::newRow("a missing folder, a space in its path") << Before::Nothing << false << false << spaced;
        QTest::newRow("an empty folder, Chinese in its name") << Before::EmptyFolder << false << false << chinese;
        QTest::newRow("its cluster, Chinese and a space in its path")
            << Before::ItsCluster << true << false << chineseSpaced;
        QTest::newRow("its cluster from before its mark") << Before::ClusterBeforeItsMark << true << false << plain;
        QTest::newRow("its stopped cluster, a space in its path") << Before::ItsCluster << false << true << spaced;
        QTest::newRow("its stopped cluster from before its mark")
            << Before::ClusterBeforeItsMark << true << true << plain;
    }
    void makesRenewsAndCleansItsOwn()
    {
        QFETCH(Before, before);
        QFETCH(bool, fileBeside);
        QFETCH(bool, stopped);
        QFETCH(QString, name);
        ServerFolder dir;
        const QString folder = dir.filePath(name);
        const ServerStoppedAtEnd stoppedAtEnd{folder};
        LocalCluster cluster(folder);
        QString error;
        switch (before) {
        case Before::Nothing:
            break;
        case Before::EmptyFolder:
            QVERIFY(QDir().mkpath(folder));
            break;
        case Before::ItsCluster: {
            const Run made = velmoraDb({SetUp, folder});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
            QVERIFY(addDatabase(cluster, QStringLiteral("left_over")));
            break;
        }
        case Before::ClusterBeforeItsMark:
            // what the set-up left before it marked its folders: the
            // cluster's data, its socket folder and its log
            QVERIFY2(cluster.initialise(&error) && cluster.start(&error), qPrintable(error));
            QVERIFY(addDatabase(cluster, QStringLiteral("left_over")));
            break;
        }
        if (stopped)
            QVERIFY(cluster.stop());

        const Run made = velmoraDb({SetUp, folder});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QCOMPARE(databasesOf(cluster), QStringList{QStringLiteral("velmora_template")});

        if (fileBeside)
            QVERIFY(put(folder, QStringLiteral("letter.txt")));
        if (stopped)
            QVERIFY(cluster.stop());
        const Run cleaned = velmoraDb({CleanUp, folder});
        QVERIFY2(cleaned.exitCode == 0, qPrintable(cleaned.err));
        if (fileBeside) {
            QCOMPARE(contentsOf(folder).keys(), QStringList{QStringLiteral("letter.txt")});
            QCOMPARE(contentsOf(folder).value(QStringLiteral("letter.txt")), QByteArray("kept by its owner: letter.txt\n"));
        } else {
            QVERIFY(!QFileInfo::exists(folder));
        }
    }

    // pg_ctl starts the server through the shell, the data folder and the log
    // in double quotes: a path holding " $ ` \ or ' (in the folder's name or
    // above it) is refused, the character named, before anything is made or
    // run.  The shell would run in the test's folder, open to the server's user.
    void refusesAPathTheShellWouldRead_data()
    {
        QTest::addColumn<QString>("above");  // a folder there before, or none
        QTest::addColumn<QString>("typed");  // in the test's folder
        QTest::addColumn<QString>("held");   // the character named
        QTest::newRow("$, a command") << QString() << QStringLiteral("d$(date>stamp)x") << QStringLiteral("$");
        QTest::newRow("`, a command") << QString() << QStringLiteral("d`date>stamp`x") << QStringLiteral("`");
        QTest::newRow("a double quote") << QString() << QStringLiteral("d\"x") << QStringLiteral("\"");
        QTest::newRow("a backslash") << QString() << QStringLiteral("d\\x") << QStringLiteral("\\");
        QTest::newRow("a single quote") << QString() << QStringLiteral("d'x") << QStringLiteral("'");
        QTest::newRow("$ in the folder above")
            << QStringLiteral("p$HOME/") << QStringLiteral("p$HOME/cluster") << QStringLiteral("$");
    }
    void refusesAPathTheShellWouldRead()
    {
        QFETCH(QString, above);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        ServerFolder dir;
        QVERIFY(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::WriteOther | QFile::ExeOther));
        const QString folder = dir.filePath(typed);
        const ServerStoppedAtEnd stoppedAtEnd{folder};
        if (!above.isEmpty())
            QVERIFY(put(dir.path(), above));
        const QMap<QString, QByteArray> before = contentsOf(dir.path());
        const Run run = velmoraDb({SetUp, folder}, dir.path());
        QVERIFY2(run.exitCode != 0, "exit 0");
        QVERIFY2(run.err.contains(QStringLiteral("cannot use %1: its path holds %2,").arg(folder, held))
                     && run.err.contains(QStringLiteral(": nothing changed")),
                 qPrintable(run.err));
        QCOMPARE(contentsOf(dir.path()), before);
    }

    // A cluster of its own whose server does not stop (held stopped here, as
    // a hung server) keeps its data: clean-up refuses it, named.
    void keepsTheDataOfAServerThatDoesNotStop()
    {
        QString error;
        QVERIFY2(sharedClusters(&error), qPrintable(error));
        LocalCluster cluster(own());
        QVERIFY2(cluster.start(&error), qPrintable(error));
        const QStringList before = QDir(own()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile pidFile(QDir(cluster.dataDir()).filePath(QStringLiteral("postmaster.pid")));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t server = pid_t(pidFile.readLine().trimmed().toLongLong());
        QVERIFY(server > 0 && ::kill(server, SIGSTOP) == 0);
        {
            const ContinuedAtEnd continued{server};
            // pg_ctl stop waits this many seconds for the server to go
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PGCTLTIMEOUT"), QStringLiteral("1"));
            const Run run = velmoraDb({CleanUp, own()}, {}, environment);
            QVERIFY2(run.exitCode != 0, "exit 0");
            QVERIFY2(run.err.contains(QStringLiteral("the server of %1 is running and did not stop: nothing removed")
                                          .arg(own())),
                     qPrintable(run.err));
            QVERIFY(cluster.isInitialised());
            QCOMPARE(QDir(own()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        }
        // let go, it may already be ending on the stop it was sent
        cluster.stop(true);
        QTRY_VERIFY_WITH_TIMEOUT(!cluster.isRunning(), 60000);
    }

    // Clean-up and renewal act on the cluster the tool made in the folder it
    // checked: its data or socket folder replaced by a link into another's
    // running cluster is refused, the link named, nothing stopped or removed.
    void refusesALinkInPlaceOfItsCluster_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("entry");  // of the cluster's folder, a link into the other's
        for (const char* entry : {"data", "run"}) {
            QTest::addRow("clean-up, %s a link", entry) << CleanUp << QString::fromLatin1(entry);
            QTest::addRow("set-up, %s a link", entry) << SetUp << QString::fromLatin1(entry);
        }
    }
    void refusesALinkInPlaceOfItsCluster()
    {
        QFETCH(QString, command);
        QFETCH(QString, entry);
        QString error;
        QVERIFY2(sharedClusters(&error), qPrintable(error));
        const QString made = QDir(own()).filePath(entry);
        const PutBackAtEnd putBack{made, m_shared->filePath(entry + QStringLiteral(" of its own"))};
        QVERIFY(QFile::rename(putBack.made, putBack.aside));
        QVERIFY(QFile::link(QDir(other()).filePath(entry), made));
        const QMap<QString, QByteArray> before = contentsOf(own());
        const Run run = velmoraDb({command, own()});
        QVERIFY2(run.exitCode != 0, "exit 0");
        QVERIFY2(run.err.contains(made + QStringLiteral(" is a link, not what the set-up made: nothing removed")),
                 qPrintable(run.err));
        QVERIFY(LocalCluster(other()).isRunning());
        QCOMPARE(contentsOf(own()), before);
    }

    void cleanupTestCase()
    {
        if (!m_shared)
            return;
        LocalCluster(own()).stop(true);
        LocalCluster(other()).stop(true);
    }

    // Usage asked for goes to standard output; a wrong command or count is
    // an error; a port is a number from 1 to 65535, refused as typed.
    void answersAtThePrompt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");  // a part of standard output; empty: nothing there
        QTest::addColumn<QString>("err");  // a part of standard error; empty: nothing there
        const QString usage = QStringLiteral("velmora-db test-cluster-cleanup <folder>");
        const QString step = SchemaTool::steps().constFirst().id;
        const auto notAPort = [](const char* typed) {
            return QStringLiteral("not a port (a number from 1 to 65535): ") + QLatin1String(typed);
        };
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usage << QString();
        QTest::newRow("no command") << QStringList{} << 2 << QString() << usage;
        QTest::newRow("an unknown command") << QStringList{QStringLiteral("upgrad")} << 2 << QString() << usage;
        QTest::newRow("steps and a word") << QStringList{QStringLiteral("steps"), QStringLiteral("extra")} << 2
                                          << QString() << usage;
        const QString nowhere = QStringLiteral("/nonexistent");
        const QString db = QStringLiteral("db");
        const QString user = QStringLiteral("user");
        QTest::newRow("upgrade, a port of letters")
            << QStringList{QStringLiteral("upgrade"), nowhere, QStringLiteral("abc"), db, user} << 1 << QString()
            << notAPort("abc");
        QTest::newRow("upgrade, a port too large")
            << QStringList{QStringLiteral("upgrade"), nowhere, QStringLiteral("65536"), db, user} << 1 << QString()
            << notAPort("65536");
        QTest::newRow("upgrade, port zero")
            << QStringList{QStringLiteral("upgrade"), nowhere, QStringLiteral("0"), db, user} << 1 << QString()
            << notAPort("0");
        QTest::newRow("upgrade before a step, a port of letters")
            << QStringList{QStringLiteral("upgrade"), nowhere, QStringLiteral("abc"), db, user,
                           QStringLiteral("--before"), step}
            << 1 << QString() << notAPort("abc");
        QTest::newRow("restore on a named server, a port of letters")
            << QStringList{QStringLiteral("restore"), QStringLiteral("backup.dump"), nowhere, QStringLiteral("abc"), db,
                           user}
            << 1 << QString() << notAPort("abc");
    }
    void answersAtThePrompt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = velmoraDb(arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.contains(out), qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
    }

private:
    // For the tests of a cluster the tool made, set up once (the longest
    // step): its own in <shared>/own, stopped, beside another's running
    // cluster in <shared>/other.  Each test leaves them so.
    bool sharedClusters(QString* error)
    {
        if (m_shared)
            return m_sharedReady;
        m_shared = std::make_unique<ServerFolder>();
        const Run made = velmoraDb({SetUp, own()});
        *error = made.err;
        LocalCluster others(other());
        m_sharedReady = made.exitCode == 0 && LocalCluster(own()).stop() && others.initialise(error)
                        && others.start(error);
        return m_sharedReady;
    }
    QString own() const { return m_shared->filePath(QStringLiteral("own")); }
    QString other() const { return m_shared->filePath(QStringLiteral("other")); }

    std::unique_ptr<ServerFolder> m_shared;
    bool m_sharedReady = false;
};

VELMORA_TEST_MAIN(TestDbTool)
#include "tst_tool.moc"
