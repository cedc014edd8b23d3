// A backup made as the program makes it, restored into the private server
// while no program runs: the server is started for the restore, every table
// comes back with its rows, and the previous database is kept.

#include "core/DatabaseBackup.h"
#include "core/DataModule.h"
#include "db/DatabaseRestore.h"
#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"
#include "tests/support/ServerFolder.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// Takes a company database through backup, later changes, a refused restore and a real one, on a
// private server that runs while a lease is held. Row counts taken at the backup are compared with
// those after the restore, and the kept database is checked for the later changes. The tests build
// on each other: the first leaves the database and company.backup that the later ones use, so
// their order matters.
const QString Company = QStringLiteral("Company");

// Runs `work` on a connection of the program's role to a database.
template <typename Work>
void withDatabase(const LocalCluster& cluster, const QString& database, Work work)
{
    {
        // The connection name is fixed, so calls must not be nested: a second one would replace
        // the connection still in use by the first.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "restore_test");
        // libpq takes a host that begins with a slash as the folder of a Unix socket, so no
        // network address is needed.
        db.setHostName(cluster.socketDir());
        db.setDatabaseName(database);
        db.setUserName("velmora");
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        work(db);
        db.close();
    }
    // Qt wants no QSqlDatabase or query left on a connection when it is removed; the inner block
    // above ends the handle first.
    QSqlDatabase::removeDatabase("restore_test");
}

// The number of rows of every table of the database, by table.
QMap<QString, int> rowCounts(const LocalCluster& cluster, const QString& database)
{
    // Keys are the names as PostgreSQL stores them. Unquoted names are folded to lower case, so
    // YansecimaKf is looked up as "yansecimakf".
    QMap<QString, int> counts;
    withDatabase(cluster, database, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        QVERIFY(q.exec("select table_name from information_schema.tables "
                       "where table_schema = 'public' and table_type = 'BASE TABLE'"));
        // The names are read out first because the same query object then runs the counts, which
        // discards the list it was reading.
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        for (const QString& table : tables) {
            QVERIFY2(q.exec(QStringLiteral("select count(*) from %1").arg(table)) && q.next(), qPrintable(table));
            counts.insert(table, q.value(0).toInt());
        }
    });
    return counts;
}

// Statements run in the order given, and the first that fails ends the run, with its text in the
// message.
void run(QSqlDatabase& db, const QStringList& statements)
{
    QSqlQuery q(db);
    for (const QString& sql : statements)
        QVERIFY2(q.exec(sql), qPrintable(sql + ": " + q.lastError().text()));
}
} // namespace

class TestRestore : public QObject
{
    Q_OBJECT

    ServerFolder dir;
    // The server's folder, set in initTestCase and shared by the tests. Backup files lie beside it
    // in dir, not inside it.
    QString folder;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        folder = dir.path() + "/server";
        // A skip in initTestCase skips the tests of the whole class, since each of them restores
        // or depends on a restore.
        if (DatabaseBackup::dumpProgram().isEmpty() || DatabaseBackup::clientProgram("pg_restore").isEmpty())
            QSKIP("pg_dump and pg_restore are not installed");
    }

    void backupRestoresEveryTable()
    {
        // Declared outside the block below, as is backedUp, because both are still needed after
        // the lease has ended there.
        LocalCluster cluster(folder);
        const QString file = dir.filePath("company.backup");
        QMap<QString, int> backedUp;
        {
            // the program runs: a company with rows in many tables, backed up
            EmbeddedServer::Lease lease;
            QString error;
            QVERIFY2(lease.acquire(folder, &error), qPrintable(error));
            QVERIFY2(cluster.ensureRoleAndDatabase("velmora", Company, &error), qPrintable(error));
            QVERIFY2(CreateOrUpgradeDatabase(cluster.socketDir(), 5432, Company, "velmora", &error),
                     qPrintable(error));
            withDatabase(cluster, Company, [](QSqlDatabase& db) {
                // Order matters: the stock document takes its ids from the store and the client,
                // and its detail line takes the document's number. The subqueries need exactly one
                // client and one article. The large amount and the bytes 00 ff 10 are values that
                // rounding or text handling would damage.
                run(db, {"insert into YansecimaKf (TypeCode, TypeName) values ('K1', '一号库')",
                         "insert into GoodsInfoList (SelfCode, GoodsName) values ('G1', '石狮')",
                         "insert into ClientInfo (ClientCode, ClientName) values ('P1', '甲公司')",
                         "insert into StoreGoodsInOut (InOutNo, InOutType, InOutFlags, StoreID, ClientID) "
                         "select 'QR1', 0, 4, StoreID, (select ClientID from ClientInfo) from YansecimaKf",
                         "insert into StoreGoodsInOutDetail (InOutRecnum, GoodsCode, Amount, SalePrice) "
                         "select InOutRecnum, (select GoodsCode from GoodsInfoList), 3, 12.3456 from StoreGoodsInOut",
                         "insert into ClientYewu (ClientID, DataType, YwMoney) "
                         "select ClientID, '期初', 99999999999.9999 from ClientInfo",
                         "insert into ImgDataInfo (FixNum, Flag, PrcImge) values (1, 6, '\\x00ff10'::bytea)",
                         "insert into DataGuanxia (C_code, DepartID, Typeflag) select 'ADMIN', StoreID, 1 from YansecimaKf"});
            });
            backedUp = rowCounts(cluster, Company);
            // No statement above inserts into these two tables; their single rows come from the
            // database's own setup and rules, and must survive the restore too.
            QVERIFY(backedUp.value("storegoodsshu") == 1 && backedUp.value("z_sys_user") == 1);
            ConnectionSettings settings;
            settings.host = cluster.socketDir();
            settings.database = Company;
            settings.user = "velmora";
            const DatabaseBackup::Result backup = DatabaseBackup::run(settings, file);
            QVERIFY2(backup.ok, qPrintable(backup.message));

            // work goes on after the backup
            withDatabase(cluster, Company, [](QSqlDatabase& db) {
                // Makes the live database differ from the backup: two stores and no image now,
                // against one store and one image in the file. The counts checked later tell the
                // two apart by this.
                run(db, {"insert into YansecimaKf (TypeCode, TypeName) values ('K2', '二号库')",
                         "delete from ImgDataInfo"});
            });

            // while a program is connected, nothing is restored
            withDatabase(cluster, Company, [&](QSqlDatabase&) {
                // Called inside withDatabase so that its connection is open during the attempt;
                // the unused parameter is intended.
                const DatabaseRestore::Result refused = DatabaseRestore::restore(folder, Company, file);
                QVERIFY(!refused.ok);
                QVERIFY2(refused.message.contains("close every program"), qPrintable(refused.message));
            });
        }
        // the last program ended: the private server is down
        QVERIFY(!cluster.isRunning());

        // No lease is held here, so the restore has to start the server itself and, as checked
        // below, stop it afterwards.
        const DatabaseRestore::Result restored = DatabaseRestore::restore(folder, Company, file);
        QVERIFY2(restored.ok, qPrintable(restored.message));
        QVERIFY(restored.keptAs.startsWith(Company + "_before_restore_"));
        QVERIFY(!cluster.isRunning());  // let go again

        EmbeddedServer::Lease lease;
        QString error;
        QVERIFY2(lease.acquire(folder, &error), qPrintable(error));
        // Compares whole maps: a missing or additional table fails as surely as a wrong count.
        QCOMPARE(rowCounts(cluster, Company), backedUp);
        withDatabase(cluster, Company, [](QSqlDatabase& db) {
            QSqlQuery q(db);
            // The values are turned into text by the server, so the amount never passes through a
            // double on its way here. 3.0000 is the amount of the one detail line.
            QVERIFY(q.exec("select (select YwMoney::text from ClientYewu) || '|' || "
                           "(select encode(PrcImge, 'hex') from ImgDataInfo) || '|' || "
                           "(select CurrNumber::text from StoreGoodsShu)") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("99999999999.9999|00ff10|3.0000"));
            // identities go on after the restored rows (the next test finds two stores)
            QVERIFY(q.exec("insert into YansecimaKf (TypeCode, TypeName) values ('K3', '三号库')"));
        });
        // the previous database is kept as it was
        const QMap<QString, int> kept = rowCounts(cluster, restored.keptAs);
        // K1 and K2: the store added after the backup is still here, and the image deleted then is
        // still gone.
        QCOMPARE(kept.value("yansecimakf"), 2);
        QCOMPARE(kept.value("imgdatainfo"), 0);
        // nothing of the restore is left beside them
        QVERIFY(cluster.asSuperuser(
            [](QSqlQuery& q) {
                // Company and the kept database make two; a leftover working copy such as
                // Company_restoring would make three.
                return q.exec("select count(*) from pg_database where datname like 'Company%'") && q.next()
                       && q.value(0).toInt() == 2;
            },
            &error));
    }

    void aFileThatIsNoBackupChangesNothing()
    {
        LocalCluster cluster(folder);
        const QString file = dir.filePath("nonsense.backup");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no backup");
        f.close();
        // The lease of the test before has ended and the next is taken below, so this attempt too
        // begins without one.
        const DatabaseRestore::Result result = DatabaseRestore::restore(folder, Company, file);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.startsWith("nothing was changed"), qPrintable(result.message));
        EmbeddedServer::Lease lease;
        QString error;
        QVERIFY2(lease.acquire(folder, &error), qPrintable(error));
        // The two stores are K1 from the backup and K3, added after the restore in the first test.
        QCOMPARE(rowCounts(cluster, Company).value("yansecimakf"), 2);
        QVERIFY(cluster.asSuperuser(
            [](QSqlQuery& q) {
                return q.exec("select count(*) from pg_database where datname = 'Company_restoring'") && q.next()
                       && q.value(0).toInt() == 0;
            },
            &error));
    }

    // A database of another role stays as it is: the program's role could
    // not use what it would be given in its place.
    void aDatabaseOfAnotherRoleIsLeftAlone()
    {
        LocalCluster cluster(folder);
        EmbeddedServer::Lease lease;
        QString error;
        QVERIFY2(lease.acquire(folder, &error), qPrintable(error));
        // Created by the superuser, so the database belongs to postgres and not to velmora. The
        // quotes keep the capital F, which the restore is given as well.
        QVERIFY2(cluster.asSuperuser([](QSqlQuery& q) { return q.exec("create database \"Foreign\""); }, &error),
                 qPrintable(error));
        // Uses the good backup of the first test, so the refusal comes from the owner and not from
        // the file.
        const DatabaseRestore::Result result =
            DatabaseRestore::restore(folder, "Foreign", dir.filePath("company.backup"));
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains("belongs to role postgres"), qPrintable(result.message));
        QVERIFY(cluster.asSuperuser(
            [](QSqlQuery& q) {
                // One means Foreign alone: neither a kept copy nor a working copy was made.
                return q.exec("select count(*) from pg_database where datname like 'Foreign%'") && q.next()
                       && q.value(0).toInt() == 1;
            },
            &error));
    }

    void cleanupTestCase()
    {
        // Runs after the last test, while dir, a member of this object, still holds the server's
        // folder.
        LocalCluster(folder).stop(true);
    }
};

VELMORA_TEST_MAIN(TestRestore)
#include "tst_restore.moc"
