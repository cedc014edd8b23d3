#include "db/DatabaseRestore.h"

#include "core/DatabaseBackup.h"
#include "core/SqlBinding.h"
#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
const QString Role = QStringLiteral("velmora");

bool databaseExists(const LocalCluster& cluster, const QString& database, bool* exists, QString* error)
{
    return cluster.asSuperuser(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("select 1 from pg_database where datname = ?"));
            AddBindValue(q, database);
            if (!q.exec())
                return false;
            *exists = q.next();
            return true;
        },
        error);
}

// The sessions of programs connected to the database.
bool sessionsOf(const LocalCluster& cluster, const QString& database, int* sessions, QString* error)
{
    return cluster.asSuperuser(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("select count(*) from pg_stat_activity "
                                     "where datname = ? and backend_type = 'client backend'"));
            AddBindValue(q, database);
            if (!q.exec() || !q.next())
                return false;
            *sessions = q.value(0).toInt();
            return true;
        },
        error);
}

bool dropDatabase(const LocalCluster& cluster, const QString& database, QString* error)
{
    return cluster.asSuperuser(
        [&](QSqlQuery& q) {
            return q.exec(QStringLiteral("set client_min_messages = warning"))
                   && q.exec(QStringLiteral("drop database if exists %1").arg(LocalCluster::quoted(database)));
        },
        error);
}

bool runRestore(const LocalCluster& cluster, const QString& database, const QString& file, QString* error)
{
    const QString program = DatabaseBackup::clientProgram(QStringLiteral("pg_restore"));
    if (program.isEmpty()) {
        *error = QStringLiteral("pg_restore is not installed (Debian package postgresql-client)");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // One transaction: a backup that fails half-way leaves an empty database.
    process.start(program, {QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                            QStringLiteral("--no-privileges"), QStringLiteral("--no-password"),
                            QStringLiteral("--host=") + cluster.socketDir(), QStringLiteral("--port=5432"),
                            QStringLiteral("--username=") + Role, DatabaseBackup::databaseArgument(database),
                            file});
    if (!process.waitForStarted()) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return false;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    const QStringList lines = QString::fromLocal8Bit(process.readAll()).trimmed().split(QLatin1Char('\n'));
    *error = QStringLiteral("pg_restore failed: ") + lines.mid(qMax(0, lines.size() - 3)).join(QLatin1Char('\n'));
    return false;
}

// A company database holds the schema tool's record of its steps.
bool isCompanyDatabase(const LocalCluster& cluster, const QString& database, QString* error)
{
    const QString name = QStringLiteral("restore_check_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(cluster.socketDir());
        db.setDatabaseName(database);
        db.setUserName(Role);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("select count(*) from velmora_schema_steps")) && q.next()
                 && q.value(0).toInt() > 0;
            if (!ok)
                *error = QStringLiteral("the file holds no company database");
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The previous database steps aside and the restored one takes its name in
// one transaction: a program starting meanwhile finds one or the other.  A
// rename that fails leaves the transaction open, and closing the connection
// rolls it back.
bool switchDatabases(const LocalCluster& cluster, const QString& database, const QString& restored,
                     const QString& keptAs, QString* error)
{
    return cluster.asSuperuser(
        [&](QSqlQuery& q) {
            return q.exec(QStringLiteral("begin"))
                   && (keptAs.isEmpty()
                       || q.exec(QStringLiteral("alter database %1 rename to %2")
                                     .arg(LocalCluster::quoted(database), LocalCluster::quoted(keptAs))))
                   && q.exec(QStringLiteral("alter database %1 rename to %2")
                                 .arg(LocalCluster::quoted(restored), LocalCluster::quoted(database)))
                   && q.exec(QStringLiteral("commit"));
        },
        error);
}
} // namespace

namespace DatabaseRestore {

Result restore(const QString& folder, const QString& database, const QString& file)
{
    Result result;
    if (!QFileInfo(file).isFile()) {
        result.message = QStringLiteral("no backup file %1").arg(file);
        return result;
    }
    EmbeddedServer::Lease lease;
    QString error;
    if (!lease.acquire(folder, &error)) {
        result.message = QStringLiteral("cannot start the private server: ") + error;
        return result;
    }
    LocalCluster cluster(folder);
    bool exists = false;
    int sessions = 0;
    if (!databaseExists(cluster, database, &exists, &error) || !sessionsOf(cluster, database, &sessions, &error)) {
        result.message = error;
        return result;
    }
    if (sessions > 0) {
        result.message = QStringLiteral("%1 program(s) are connected to %2: close every program first")
                             .arg(sessions)
                             .arg(database);
        return result;
    }

    const QString restored = database + QStringLiteral("_restoring");
    const QString keptAs = exists ? database + QStringLiteral("_before_restore_")
                                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
                                  : QString();
    // what an interrupted restore left behind goes first
    const bool done = dropDatabase(cluster, restored, &error)
                      && cluster.ensureRoleAndDatabase(Role, restored, &error)
                      && runRestore(cluster, restored, file, &error)
                      && isCompanyDatabase(cluster, restored, &error)
                      && CreateOrUpgradeDatabase(cluster.socketDir(), 5432, restored, Role, &error)
                      && switchDatabases(cluster, database, restored, keptAs, &error);
    if (!done) {
        QString ignored;
        dropDatabase(cluster, restored, &ignored);
        result.message = QStringLiteral("nothing was changed: ") + error;
        return result;
    }
    result.ok = true;
    result.keptAs = keptAs;
    result.message = keptAs.isEmpty()
                         ? QStringLiteral("restored %1 from %2").arg(database, file)
                         : QStringLiteral("restored %1 from %2; the previous database is kept as %3")
                               .arg(database, file, keptAs);
    return result;
}

} // namespace DatabaseRestore
