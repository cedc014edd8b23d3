// velmora-db at the prompt: the test cluster's set-up and clean-up touch only
// a folder the tool made (or a missing or empty one), never a person's files;
// its small answers (usage, a port, a wrong count) are plain.

#include "db/LocalCluster.h"
#include "db/SchemaTool.h"
#include "tests/db/VelmoraDb.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTest>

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
    // commands, named, and left byte for byte as it was.
    void refusesAFolderItDidNotMake_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("refusal");  // after the folder's name
        const QList<std::pair<const char*, QStringList>> holdings{
            {"a file", {QStringLiteral("letter.txt")}},
            {"a folder with a file", {QStringLiteral("sub/letter.txt")}},
            {"an empty folder", {QStringLiteral("sub/")}},
            {"a hidden file", {QStringLiteral(".profile")}},
            {"a data folder of a person's own", {QStringLiteral("data/customers.csv"), QStringLiteral("server.log")}},
            {"a cluster's look-alike beside a file",
             {QStringLiteral("data/PG_VERSION"), QStringLiteral("run/"), QStringLiteral("server.log"),
              QStringLiteral("letter.txt")}},
        };
        for (const auto& [name, files] : holdings) {
            QTest::addRow("set-up, %s", name)
                << SetUp << files << QStringLiteral(" is not empty and holds no test cluster: nothing changed");
            QTest::addRow("clean-up, %s", name) << CleanUp << files << QStringLiteral(" holds no test cluster: nothing removed");
        }
    }
    void refusesAFolderItDidNotMake()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, files);
        QFETCH(QString, refusal);
        ServerFolder dir;
        const QString folder = dir.filePath(QStringLiteral("mine"));
        for (const QString& file : std::as_const(files))
            QVERIFY(put(folder, file));
        const QMap<QString, QByteArray> before = contentsOf(folder);
        const Run run = velmoraDb({command, folder});
        QVERIFY2(run.exitCode != 0, "exit 0");
        QVERIFY2(run.err.contains(folder + refusal), qPrintable(run.err));
        QCOMPARE(contentsOf(folder), before);
    }

    // A missing or empty folder gets a cluster; one the tool made, with the
    // mark it leaves or as it left them before it marked them, is renewed
    // (nothing of the old cluster stays); clean-up removes what it made and
    // the folder with it, but never a file put beside the cluster.
    void makesRenewsAndCleansItsOwn_data()
    {
        QTest::addColumn<Before>("before");
        QTest::addColumn<bool>("fileBeside");
        QTest::newRow("a missing folder") << Before::Nothing << false;
        QTest::newRow("an empty folder") << Before::EmptyFolder << false;
        QTest::newRow("its cluster") << Before::ItsCluster << true;
        QTest::newRow("its cluster from before its mark") << Before::ClusterBeforeItsMark << true;
    }
    void makesRenewsAndCleansItsOwn()
    {
        QFETCH(Before, before);
        QFETCH(bool, fileBeside);
        ServerFolder dir;
        const QString folder = dir.filePath(QStringLiteral("cluster"));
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

        const Run made = velmoraDb({SetUp, folder});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QCOMPARE(databasesOf(cluster), QStringList{QStringLiteral("velmora_template")});

        if (fileBeside)
            QVERIFY(put(folder, QStringLiteral("letter.txt")));
        const Run cleaned = velmoraDb({CleanUp, folder});
        QVERIFY2(cleaned.exitCode == 0, qPrintable(cleaned.err));
        if (fileBeside) {
            QCOMPARE(contentsOf(folder).keys(), QStringList{QStringLiteral("letter.txt")});
            QCOMPARE(contentsOf(folder).value(QStringLiteral("letter.txt")), QByteArray("kept by its owner: letter.txt\n"));
        } else {
            QVERIFY(!QFileInfo::exists(folder));
        }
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
};

VELMORA_TEST_MAIN(TestDbTool)
#include "tst_tool.moc"
