/*
 * Runs a private PostgreSQL server whose files all lie under one folder, by calling the server's
 * own command-line programs and by SQL over its socket. ensureRunning is the usual way in: it
 * makes the cluster when there is none, asks whether the server is up and starts it if not.
 * ensureRoleAndDatabase comes after that, because it connects through socketDir(). Whether the
 * server exists or runs is asked anew each time, from the disk or pg_ctl. Nothing here locks, so
 * callers in several programs must take turns, as EmbeddedServer::Lease does with its control
 * lock.
 */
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

// The last lines of a log, as much as a person needs to see why the server
// stopped: the log grows over every start, so only its end is read.
QString lastLinesOf(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const qint64 tail = 16384;
    const bool cut = file.size() > tail;
    if (cut)
        file.seek(file.size() - tail);
    // Seeking may land inside a UTF-8 character as well as inside a line; the damaged piece goes
    // with the first line, dropped below.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (cut && !lines.isEmpty())
        lines.removeFirst();  // begun mid-line
    // With 12 lines and a count of 10 this starts at index 2; with 4 lines the difference is
    // negative and is raised to 0, giving all four.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(QLatin1Char('\n'));
}
} // namespace

// Made absolute once, so that the paths passed to other programs do not depend on the working
// directory.
LocalCluster::LocalCluster(QString folder) : m_folder(QDir(folder).absolutePath()) {}

QString LocalCluster::dataDir() const { return m_folder + QStringLiteral("/data"); }
QString LocalCluster::socketDir() const { return m_folder + QStringLiteral("/run"); }
QString LocalCluster::logFile() const { return m_folder + QStringLiteral("/server.log"); }

QString LocalCluster::binDir()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, newest first: as text "9" would come before "16". A folder name that is
    // no number counts as 0 and goes last.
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
    // initdb and pg_ctl refuse to run as root, so root runs them as the postgres user. The
    // prepends build the line backwards, giving "runuser -u postgres -- <exe> <args>"; the "--"
    // keeps runuser from taking the program's options for its own.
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
        if (error) {
            // A program that ran and failed says why itself; QProcess has
            // words only for one that did not start, crashed or timed out.
            QStringList why{QString::fromLocal8Bit(p.readAll()).trimmed()};
            if (p.error() != QProcess::UnknownError)
                why << p.errorString();
            why.removeAll(QString());
            *error = program + QStringLiteral(": ") + why.join(QLatin1Char('\n'));
        }
        return false;
    }
    return true;
}

// Shared by start and restart. The log's end is added to the message because pg_ctl says little
// more than that the start failed. Appending is sound since run has just assigned the error.
bool LocalCluster::startServer(const QStringList& args, QString* error) const
{
    if (!usable(error))
        return false;
    if (run(QStringLiteral("pg_ctl"), args, error))
        return true;
    if (error)
        *error += QStringLiteral("\n%1 ends:\n%2").arg(logFile(), lastLinesOf(logFile(), 10));
    return false;
}

// Empty when the folder will do. The path ends up inside single quotes (the socket folder) or
// double quotes (pg_ctl's own), so the characters special in either are refused, while spaces
// pass: "/home/a b" is accepted, "/home/o'b" is not.
QString LocalCluster::whyUnusable(const QString& folder)
{
    const QString shellText = QStringLiteral("\"$`\\'");
    for (const QChar c : QDir(folder).absolutePath())
        if (shellText.contains(c))
            return QStringLiteral("its path holds %1, which the shell that pg_ctl starts the server through would "
                                  "read (a server's folder may hold none of \" $ ` \\ ')")
                .arg(c);
    return {};
}

bool LocalCluster::usable(QString* error) const
{
    const QString why = whyUnusable(m_folder);
    if (!why.isEmpty() && error)
        *error = QStringLiteral("cannot use %1: %2").arg(m_folder, why);
    return why.isEmpty();
}

bool LocalCluster::isInitialised() const
{
    return QFileInfo::exists(dataDir() + QStringLiteral("/PG_VERSION"));
}

// pg_ctl status exits with 0 only for a running server, so false also covers a status call that
// failed.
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
    if (!usable(error))
        return false;
    QDir().mkpath(m_folder);
    // The socket folder must exist before the chown below, which hands the whole tree to the user
    // that initdb and the server run as.
    QDir().mkpath(socketDir());
    if (runningAsRoot()) {
        // The server's own user must own its folders.
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), m_folder});
    }
    // The cluster is made with trust authentication, which asks no password of whoever reaches the
    // socket, even for the postgres role. Access therefore rests on this owner-only folder, on the
    // socket's 0700 mode and on the empty listen_addresses in start, which turns TCP off.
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
    // pg_ctl hands these options to the shell as they stand: the socket
    // folder goes in single quotes (whyUnusable keeps quotes out of it).
    QStringList options{QStringLiteral("-k"), QLatin1Char('\'') + socketDir() + QLatin1Char('\''),
                        QStringLiteral("-c"), QStringLiteral("listen_addresses="),
                        QStringLiteral("-c"), QStringLiteral("unix_socket_permissions=0700")};
    // The settings are joined with spaces and reach the shell unquoted, so each must be one plain
    // name=value word.
    for (const QString& s : settings)
        options << QStringLiteral("-c") << s;
    // With -w pg_ctl returns only once the server accepts connections, or fails after the 60
    // seconds of -t; a caller may connect as soon as this returns true.
    return startServer({QStringLiteral("start"), QStringLiteral("-D"), dataDir(), QStringLiteral("-w"),
                        QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-l"), logFile(),
                        QStringLiteral("-o"), options.join(QLatin1Char(' '))},
                       error);
}

// True when there is no cluster to stop, but false when the server is already down, as pg_ctl then
// fails. Fast mode ends the sessions and shuts down in order; immediate skips that, and the next
// start has to recover from the log.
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
    // when it was started (postmaster.opts, each in double quotes)
    return startServer({QStringLiteral("restart"), QStringLiteral("-D"), dataDir(), QStringLiteral("-w"),
                        QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-m"), QStringLiteral("fast"),
                        QStringLiteral("-l"), logFile()},
                       error);
}

// The settings count only when this call starts the server; one already running keeps those it
// has.
bool LocalCluster::ensureRunning(QString* error, const QStringList& settings)
{
    if (!isInitialised() && !initialise(error))
        return false;
    if (isRunning())
        return true;
    // A server that died leaves its pid file; pg_ctl start copes with it.
    return start(error, settings);
}

// May be repeated: what exists is left as it is, so createdb matters only for a new role, and an
// existing database keeps its owner. The role comes first because the new database names it as
// owner.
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
            // PostgreSQL has no "if not exists" for create database, hence the query before.
            // Copying template0 is what allows an encoding and locale other than the template's.
            return q.next()
                   || q.exec(QStringLiteral("create database %1 owner %2 encoding 'UTF8' "
                                            "locale_provider icu icu_locale 'zh' template template0")
                                 .arg(quoted(database), quoted(role)));
        },
        error);
}

// Runs work on its own connection as postgres. Each statement commits by itself unless work begins
// a transaction. On failure the error is that of the last statement on q, so work should return at
// once when one fails.
bool LocalCluster::asSuperuser(const std::function<bool(QSqlQuery& q)>& work, QString* error) const
{
    // A fresh name for each call, since adding a connection under a name in use would replace that
    // one.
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
    // The query and the database handle must be gone before this, which is why they live in inner
    // blocks; Qt warns of a connection still in use otherwise.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// For names put into SQL text, where no value can be bound: a"b becomes "a""b". Quoting also keeps
// upper-case letters, which PostgreSQL would otherwise fold to lower case.
QString LocalCluster::quoted(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
