#include "db/DatabaseRestore.h"

#include "core/DataModule.h"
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

#include <functional>

namespace {
const QString PrivateRole = QStringLiteral("velmora");
constexpr int NameBytes = 63;  // PostgreSQL's longest name

using Work = std::function<bool(QSqlQuery& q)>;

// Where a restore acts.  `role` is the program's role: it owns the company
// database, runs pg_restore and checks the result.  `administer` runs
// statements where databases are counted, created, renamed and dropped;
// `create` makes the empty database the file goes into, owned by the role.
struct Server
{
    QString host;
    int port = 5432;
    QString role;
    std::function<bool(const Work& work, QString* error)> administer;
    std::function<bool(const QString& database, QString* error)> create;
};

// Runs `work` on a connection of `user` to `database`; false with the reason
// `work` gave, else the failed statement's error.
bool withConnection(const QString& host, int port, const QString& user, const QString& database,
                    const Work& work, QString* error)
{
    const QString name = QStringLiteral("restore_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    error->clear();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            {
                QSqlQuery q(db);
                ok = work(q);
                if (!ok && error->isEmpty())
                    *error = q.lastError().text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool fileReadable(const QString& file, DatabaseRestore::Result* result)
{
    if (QFileInfo(file).isFile())
        return true;
    result->message = QStringLiteral("no backup file %1").arg(file);
    return false;
}

// The database's owner (empty when there is no such database) and the
// sessions of programs connected to it.  To an ordinary role a session of
// another role shows neither its backend type nor much else, but it keeps
// its role (usesysid): it is counted as a program.  The server's own
// workers (autovacuum above all) show no role at all and are no program:
// counting them refused a restore for as long as autovacuum worked on the
// database.
bool inspect(const Server& server, const QString& database, QString* owner, int* sessions, QString* error)
{
    return server.administer(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("select pg_get_userbyid(datdba) from pg_database where datname = ?"));
            AddBindValue(q, database);
            if (!q.exec())
                return false;
            *owner = q.next() ? q.value(0).toString() : QString();
            q.prepare(QStringLiteral("select count(*) from pg_stat_activity where datname = ? "
                                     "and pid <> pg_backend_pid() "
                                     "and (backend_type = 'client backend' "
                                     "or (backend_type is null and usesysid is not null))"));
            AddBindValue(q, database);
            if (!q.exec() || !q.next())
                return false;
            *sessions = q.value(0).toInt();
            return true;
        },
        error);
}

bool dropDatabase(const Server& server, const QString& database, QString* error)
{
    return server.administer(
        [&](QSqlQuery& q) {
            return q.exec(QStringLiteral("set client_min_messages = warning"))
                   && q.exec(QStringLiteral("drop database if exists %1").arg(LocalCluster::quoted(database)));
        },
        error);
}

bool runRestore(const Server& server, const QString& database, const QString& file, QString* error)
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
                            QStringLiteral("--host=") + server.host,
                            QStringLiteral("--port=") + QString::number(server.port),
                            QStringLiteral("--username=") + server.role, DatabaseBackup::databaseArgument(database),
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
bool isCompanyDatabase(const Server& server, const QString& database, QString* error)
{
    return withConnection(
        server.host, server.port, server.role, database,
        [&](QSqlQuery& q) {
            if (q.exec(QStringLiteral("select count(*) from velmora_schema_steps")) && q.next()
                && q.value(0).toInt() > 0)
                return true;
            *error = QStringLiteral("the file holds no company database");
            return false;
        },
        error);
}

// The previous database steps aside and the restored one takes its name in
// one transaction: a program starting meanwhile finds one or the other, and
// a program that connected since the check makes the rename fail.  A rename
// that fails leaves the transaction open, and closing the connection rolls
// it back.
bool switchDatabases(const Server& server, const QString& database, const QString& restored,
                     const QString& keptAs, QString* error)
{
    return server.administer(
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

// The one way a restore goes, on either server.
DatabaseRestore::Result restoreOn(const Server& server, const QString& database, const QString& file)
{
    using DatabaseRestore::nameWithSuffix;
    DatabaseRestore::Result result;
    if (database.isEmpty() || database.toUtf8().size() > NameBytes) {
        result.message = QStringLiteral("a database name has 1 to %1 bytes: %2").arg(NameBytes).arg(database);
        return result;
    }
    QString owner, error;
    int sessions = 0;
    if (!inspect(server, database, &owner, &sessions, &error)) {
        result.message = error;
        return result;
    }
    if (sessions > 0) {
        result.message = QStringLiteral("%1 program(s) are connected to %2: close every program first")
                             .arg(sessions)
                             .arg(database);
        return result;
    }
    // The program's role must keep owning its database.
    if (!owner.isEmpty() && owner != server.role) {
        result.message = QStringLiteral("%1 belongs to role %2, not %3: restore as %2; nothing was changed")
                             .arg(database, owner, server.role);
        return result;
    }

    const QString restored = nameWithSuffix(database, QStringLiteral("_restoring"));
    const QString keptAs = owner.isEmpty()
                               ? QString()
                               : nameWithSuffix(database, QStringLiteral("_before_restore_")
                                                              + QDateTime::currentDateTime().toString(
                                                                  QStringLiteral("yyyyMMddHHmmss")));
    // what an interrupted restore left behind goes first
    const bool done = dropDatabase(server, restored, &error) && server.create(restored, &error)
                      && runRestore(server, restored, file, &error)
                      && isCompanyDatabase(server, restored, &error)
                      && CreateOrUpgradeDatabase(server.host, server.port, restored, server.role, &error)
                      && switchDatabases(server, database, restored, keptAs, &error);
    if (!done) {
        QString ignored;
        dropDatabase(server, restored, &ignored);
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
} // namespace

namespace DatabaseRestore {

QString nameWithSuffix(const QString& database, const QString& suffix)
{
    QString name = database;
    while (!name.isEmpty() && (name + suffix).toUtf8().size() > NameBytes) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    return name + suffix;
}

Result restore(const QString& folder, const QString& database, const QString& file)
{
    Result result;
    if (!fileReadable(file, &result))
        return result;
    EmbeddedServer::Lease lease;
    QString error;
    if (!lease.acquire(folder, &error)) {
        result.message = QStringLiteral("cannot start the private server: ") + error;
        return result;
    }
    const LocalCluster cluster(folder);
    Server server;
    server.host = cluster.socketDir();
    server.role = PrivateRole;
    server.administer = [&cluster](const Work& work, QString* error) { return cluster.asSuperuser(work, error); };
    // the role is made too, on a server that has never run a program
    server.create = [folder](const QString& name, QString* error) {
        return LocalCluster(folder).ensureRoleAndDatabase(PrivateRole, name, error);
    };
    return restoreOn(server, database, file);
}

Result restore(const ConnectionSettings& target, const QString& file)
{
    Result result;
    if (!fileReadable(file, &result))
        return result;
    Server server;
    server.host = target.host;
    server.port = target.port;
    server.role = target.user;
    server.administer = [target](const Work& work, QString* error) {
        return withConnection(target.host, target.port, target.user, QStringLiteral("postgres"), work, error);
    };
    server.create = [administer = server.administer](const QString& name, QString* error) {
        return administer(
            [&name](QSqlQuery& q) {
                return q.exec(QStringLiteral("create database %1 encoding 'UTF8' locale_provider icu "
                                             "icu_locale 'zh' template template0")
                                  .arg(LocalCluster::quoted(name)));
            },
            error);
    };
    return restoreOn(server, target.database, file);
}

} // namespace DatabaseRestore
