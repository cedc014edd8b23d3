#include "db/LocalCluster.h"

#include "core/SqlBinding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

#include <unistd.h>

namespace {
bool runningAsRoot()
{
    return geteuid() == 0;
}
} // namespace

LocalCluster::LocalCluster(QString folder) : m_folder(QDir(folder).absolutePath()) {}

QString LocalCluster::dataDir() const { return m_folder + QStringLiteral("/data"); }
QString LocalCluster::socketDir() const { return m_folder + QStringLiteral("/run"); }
QString LocalCluster::logFile() const { return m_folder + QStringLiteral("/server.log"); }

QString LocalCluster::binDir()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return a.toInt() > b.toInt();
    });
    for (const QString& v : found) {
        const QString bin = versions.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

bool LocalCluster::run(const QString& program, const QStringList& args, QString* error, int timeoutMs) const
{
    QProcess p;
    QString exe = binDir() + QLatin1Char('/') + program;
    QStringList arguments = args;
    if (runningAsRoot()) {
        arguments.prepend(exe);
        arguments.prepend(QStringLiteral("--"));
        arguments.prepend(QStringLiteral("postgres"));
        arguments.prepend(QStringLiteral("-u"));
        exe = QStringLiteral("runuser");
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed()
                     + p.errorString();
        return false;
    }
    return true;
}

bool LocalCluster::isInitialised() const
{
    return QFileInfo::exists(dataDir() + QStringLiteral("/PG_VERSION"));
}

bool LocalCluster::isRunning() const
{
    if (!isInitialised())
        return false;
    return run(QStringLiteral("pg_ctl"), {QStringLiteral("status"), QStringLiteral("-D"), dataDir()}, nullptr);
}

bool LocalCluster::initialise(QString* error)
{
    if (binDir().isEmpty()) {
        if (error)
            *error = QStringLiteral("PostgreSQL server programs (initdb) are not installed");
        return false;
    }
    QDir().mkpath(m_folder);
    QDir().mkpath(socketDir());
    if (runningAsRoot()) {
        // The server's own user must own its folders.
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), m_folder});
    }
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return run(QStringLiteral("initdb"),
               {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("postgres"),
                QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                // Chinese names sort in pinyin order, as users expect.
                QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--locale-provider=icu"),
                QStringLiteral("--icu-locale=zh"), QStringLiteral("--no-instructions")},
               error);
}

bool LocalCluster::start(QString* error, const QStringList& settings)
{
    QStringList options{QStringLiteral("-k"), socketDir(), QStringLiteral("-c"), QStringLiteral("listen_addresses="),
                        QStringLiteral("-c"), QStringLiteral("unix_socket_permissions=0700")};
    for (const QString& s : settings)
        options << QStringLiteral("-c") << s;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("start"), QStringLiteral("-D"), dataDir(), QStringLiteral("-w"),
                QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-l"), logFile(),
                QStringLiteral("-o"), options.join(QLatin1Char(' '))},
               error);
}

bool LocalCluster::stop(bool immediate)
{
    if (!isInitialised())
        return true;
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("stop"), QStringLiteral("-D"), dataDir(), QStringLiteral("-w"),
                QStringLiteral("-m"), immediate ? QStringLiteral("immediate") : QStringLiteral("fast")},
               nullptr);
}

bool LocalCluster::restart(QString* error)
{
    // pg_ctl restart starts the server again with the options it recorded
    // when it was started (postmaster.opts)
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("restart"), QStringLiteral("-D"), dataDir(), QStringLiteral("-w"),
                QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-m"), QStringLiteral("fast"),
                QStringLiteral("-l"), logFile()},
               error);
}

bool LocalCluster::ensureRunning(QString* error, const QStringList& settings)
{
    if (!isInitialised() && !initialise(error))
        return false;
    if (isRunning())
        return true;
    // A server that died leaves its pid file; pg_ctl start copes with it.
    return start(error, settings);
}

bool LocalCluster::ensureRoleAndDatabase(const QString& role, const QString& database, QString* error,
                                         bool createdb)
{
    return asSuperuser(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("select 1 from pg_roles where rolname = :r"));
            BindValue(q, QStringLiteral(":r"), role);
            if (!q.exec())
                return false;
            // An ordinary role: it owns its database and may end sessions of
            // its own application, nothing more.
            if (!q.next()
                && !(q.exec(QStringLiteral("create role %1 login nosuperuser %2")
                                .arg(quoted(role), createdb ? QStringLiteral("createdb") : QStringLiteral("nocreatedb")))
                     && q.exec(QStringLiteral("grant pg_signal_backend to %1").arg(quoted(role)))))
                return false;
            q.prepare(QStringLiteral("select 1 from pg_database where datname = :d"));
            BindValue(q, QStringLiteral(":d"), database);
            if (!q.exec())
                return false;
            return q.next()
                   || q.exec(QStringLiteral("create database %1 owner %2 encoding 'UTF8' "
                                            "locale_provider icu icu_locale 'zh' template template0")
                                 .arg(quoted(database), quoted(role)));
        },
        error);
}

bool LocalCluster::asSuperuser(const std::function<bool(QSqlQuery& q)>& work, QString* error) const
{
    const QString name = QStringLiteral("cluster_admin_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(socketDir());
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("postgres"));
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            {
                QSqlQuery q(db);
                ok = work(q);
                if (!ok && error)
                    *error = q.lastError().text();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString LocalCluster::quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
