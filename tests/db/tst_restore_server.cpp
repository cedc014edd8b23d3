// A backup restored into a company database of a named server, as the
// program's role (the test run's server stands in for a shared one): refused
// while a program is connected, an older backup brought up to this program's
// schema, the previous database kept under another name, nothing left behind
// by a file that is no backup.

#include "core/DatabaseBackup.h"
#include "core/DataModule.h"
#include "db/DatabaseRestore.h"
#include "db/SchemaTool.h"
#include "db/TestCluster.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <memory>

namespace {
// The first column of the first row of a statement on `database`; invalid
// when the statement fails or has no row.
QVariant valueIn(const QString& database, const QString& sql, const QVariantList& values = {})
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "restore_server_test");
        db.setHostName(TestDatabase::socketDir());
        db.setDatabaseName(database);
        db.setUserName(TestCluster::Role);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (q.exec() && q.next())
                value = q.value(0);
            else
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        } else {
            qWarning("%s: %s", qPrintable(database), qPrintable(db.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("restore_server_test");
    return value;
}

int databasesNamed(const QString& name)
{
    return valueIn("postgres", "select count(*) from pg_database where datname = ?", {name}).toInt();
}
} // namespace

class TestRestoreServer : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> company;
    QStringList dropAtEnd;

    ConnectionSettings server(const QString& database) const
    {
        ConnectionSettings s = company->settings();
        s.database = database;
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        if (DatabaseBackup::dumpProgram().isEmpty() || DatabaseBackup::clientProgram("pg_restore").isEmpty())
            QSKIP("pg_dump and pg_restore are not installed");
        company = std::make_unique<TestDatabase>();
        QVERIFY2(company->isValid(), qPrintable(company->error()));
    }

    void olderBackupReplacesTheCompany()
    {
        // a backup of an older company: its first two schema steps and a row
        const QString older = company->name() + "_older";
        dropAtEnd << older;
        QVERIFY(TestDatabase::execOnCluster("create database " + older));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "older");
            db.setHostName(TestDatabase::socketDir());
            db.setDatabaseName(older);
            db.setUserName(TestCluster::Role);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QString error;
            QVERIFY2(SchemaTool(db).apply(&error, 2), qPrintable(error));
            QSqlQuery q(db);
            QVERIFY(q.exec("insert into z_sys_log (c_userid, c_menu, c_remarks) values ('u9', 'm', 'backed up')"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("older");
        const QString file = dir.filePath("older.backup");
        const DatabaseBackup::Result backup = DatabaseBackup::run(server(older), file);
        QVERIFY2(backup.ok, qPrintable(backup.message));

        // the company works on meanwhile
        QCOMPARE(valueIn(company->name(), "insert into Department (DepartCode, DepartName) "
                                          "values ('D9', '后来的部门') returning 1").toInt(), 1);
        const QString restoring = company->name() + "_restoring";

        // while a program is connected, nothing is restored: one of the
        // program's role, or of another role whose session the program's
        // role may not look into (the cluster's superuser)
        for (const QString& role : {TestCluster::Role, QStringLiteral("postgres")}) {
            {
                QSqlDatabase program = QSqlDatabase::addDatabase("QPSQL", "program");
                program.setHostName(TestDatabase::socketDir());
                program.setDatabaseName(company->name());
                program.setUserName(role);
                QVERIFY2(program.open(), qPrintable(program.lastError().text()));
                const DatabaseRestore::Result refused = DatabaseRestore::restore(server(company->name()), file);
                QVERIFY2(!refused.ok, qPrintable(role));
                QVERIFY2(refused.message.contains("1 program(s) are connected"), qPrintable(refused.message));
                QCOMPARE(databasesNamed(restoring), 0);
                program.close();
            }
            QSqlDatabase::removeDatabase("program");
        }

        // right after the last program closed, with no wait: the server's
        // own workers on the database (autovacuum) are no program
        const DatabaseRestore::Result restored = DatabaseRestore::restore(server(company->name()), file);
        QVERIFY2(restored.ok, qPrintable(restored.message));
        QVERIFY2(restored.keptAs.startsWith(company->name() + "_before_restore_"), qPrintable(restored.keptAs));
        dropAtEnd << restored.keptAs;

        // the backup's rows, brought up to this program's schema, owned by the program's role
        QCOMPARE(valueIn(company->name(), "select c_remarks from z_sys_log where c_userid = 'u9'").toString(),
                 QStringLiteral("backed up"));
        QCOMPARE(valueIn(company->name(), "select count(*) from velmora_schema_steps").toInt(),
                 int(SchemaTool::steps().size()));
        QCOMPARE(valueIn(company->name(), "select count(*) from Department where DepartCode = 'D9'").toInt(), 0);
        QCOMPARE(valueIn("postgres", "select pg_get_userbyid(datdba) from pg_database where datname = ?",
                         {company->name()}).toString(),
                 TestCluster::Role);
        // the previous database is kept as it was, and nothing else is left
        QCOMPARE(valueIn(restored.keptAs, "select count(*) from Department where DepartCode = 'D9'").toInt(), 1);
        QCOMPARE(databasesNamed(restoring), 0);
    }

    void aFileThatIsNoBackupChangesNothing()
    {
        const QString file = dir.filePath("nonsense.backup");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("no backup");
        f.close();
        const int steps = valueIn(company->name(), "select count(*) from velmora_schema_steps").toInt();
        const DatabaseRestore::Result result = DatabaseRestore::restore(server(company->name()), file);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.startsWith("nothing was changed"), qPrintable(result.message));
        QCOMPARE(valueIn(company->name(), "select count(*) from velmora_schema_steps").toInt(), steps);
        QCOMPARE(databasesNamed(company->name() + "_restoring"), 0);

        const DatabaseRestore::Result missing = DatabaseRestore::restore(server(company->name()), dir.filePath("none"));
        QVERIFY(!missing.ok);
        QVERIFY2(missing.message.startsWith("no backup file"), qPrintable(missing.message));
    }

    // A name near PostgreSQL's 63 bytes: the kept database is named exactly
    // as the restore says, shortened at a whole character.
    void aLongNameKeepsItsPreviousDatabase()
    {
        const QString file = dir.filePath("company.backup");
        const DatabaseBackup::Result backup = DatabaseBackup::run(server(company->name()), file);
        QVERIFY2(backup.ok, qPrintable(backup.message));
        QString name = company->name() + "_";
        while (name.toUtf8().size() + 3 <= 63)
            name += QStringLiteral("雕");
        dropAtEnd << name;

        const DatabaseRestore::Result first = DatabaseRestore::restore(server(name), file);
        QVERIFY2(first.ok, qPrintable(first.message));
        QVERIFY(first.keptAs.isEmpty());  // there was none
        const DatabaseRestore::Result second = DatabaseRestore::restore(server(name), file);
        QVERIFY2(second.ok, qPrintable(second.message));
        dropAtEnd << second.keptAs;
        QVERIFY(second.keptAs.toUtf8().size() <= 63);
        QVERIFY(second.keptAs.contains("_before_restore_"));
        QCOMPARE(databasesNamed(second.keptAs), 1);
        QCOMPARE(databasesNamed(name), 1);
        QCOMPARE(valueIn(name, "select c_remarks from z_sys_log where c_userid = 'u9'").toString(),
                 QStringLiteral("backed up"));
    }

    void cleanupTestCase()
    {
        for (const QString& name : dropAtEnd)
            TestDatabase::execOnCluster(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name));
        company.reset();
    }
};

VELMORA_TEST_MAIN(TestRestoreServer)
#include "tst_restore_server.moc"
