#include "db/EmbeddedServer.h"

#include "core/DataModule.h"
#include "db/LocalCluster.h"
#include "db/SchemaTool.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QString EmbeddedRole = QStringLiteral("velmora");

// Every program using the server holds a shared lock on this file.
QString holdersFile(const QString& folder)
{
    return folder + QStringLiteral("/holders.lock");
}

int openLockFile(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// Starting and stopping are one at a time, so that a program starting while
// the last one ends never finds a server going down.
class ControlLock
{
public:
    explicit ControlLock(const QString& folder)
        : m_fd(openLockFile(folder + QStringLiteral("/control.lock")))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~ControlLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool locked() const { return m_fd >= 0; }

private:
    int m_fd;
};
} // namespace

EmbeddedServer::Lease::~Lease()
{
    release();
}

bool EmbeddedServer::Lease::acquire(const QString& folder, QString* error)
{
    release();
    LocalCluster cluster(folder);
    if (!cluster.usable(error))
        return false;
    QDir().mkpath(cluster.folder());
    ControlLock control(cluster.folder());
    if (!control.locked()) {
        if (error)
            *error = QStringLiteral("cannot lock %1").arg(cluster.folder());
        return false;
    }
    if (!cluster.ensureRunning(error))
        return false;
    m_fd = openLockFile(holdersFile(cluster.folder()));
    if (m_fd < 0 || ::flock(m_fd, LOCK_SH) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (error)
            *error = QStringLiteral("cannot hold %1").arg(holdersFile(cluster.folder()));
        return false;
    }
    m_folder = cluster.folder();
    return true;
}

void EmbeddedServer::Lease::release()
{
    if (m_fd < 0)
        return;
    ControlLock control(m_folder);
    ::close(m_fd);
    m_fd = -1;
    // An exclusive lock succeeds only when no other program holds the server.
    const int probe = openLockFile(holdersFile(m_folder));
    if (probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) == 0)
        LocalCluster(m_folder).stop();
    if (probe >= 0)
        ::close(probe);
}

QString EmbeddedServer::defaultFolder()
{
    // root's home is closed to the server's own user, so root keeps it in /var/lib.
    if (geteuid() == 0)
        return QStringLiteral("/var/lib/velmora/server");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Velmora/server");
}

bool EmbeddedServer::prepare(ConnectionSettings& settings, QString* error, Lease& lease)
{
    LocalCluster cluster(defaultFolder());
    // Point at the private server even when it fails to come up, so that the
    // client never lands on another server by default.
    settings.host = cluster.socketDir();
    settings.port = 5432;
    settings.user = EmbeddedRole;
    if (!lease.acquire(cluster.folder(), error))
        return false;
    if (!cluster.ensureRoleAndDatabase(EmbeddedRole, settings.database, error))
        return false;
    return CreateOrUpgradeDatabase(settings.host, settings.port, settings.database, settings.user, error);
}

bool CreateOrUpgradeDatabase(const QString& host, int port, const QString& database,
                             const QString& user, QString* error, int limit)
{
    const QString name = QStringLiteral("schema_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            SchemaTool tool(db);
            ok = limit < 0 ? tool.createOrUpgrade(error) : tool.apply(error, limit);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
