#include "db/EmbeddedServer.h"

#include "core/DataModule.h"
#include "db/LocalCluster.h"
#include "db/SchemaTool.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QUuid>

#include <unistd.h>

namespace {
const QString EmbeddedRole = QStringLiteral("velmora");
}

QString EmbeddedServer::defaultFolder()
{
    // root's home is closed to the server's own user, so root keeps it in /var/lib.
    if (geteuid() == 0)
        return QStringLiteral("/var/lib/velmora/server");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Velmora/server");
}

bool EmbeddedServer::prepare(ConnectionSettings& settings, QString* error)
{
    LocalCluster cluster(defaultFolder());
    // Point at the private server even when it fails to come up, so that the
    // client never lands on another server by default.
    settings.host = cluster.socketDir();
    settings.port = 5432;
    settings.user = EmbeddedRole;
    if (!cluster.ensureRunning(error))
        return false;
    if (!cluster.ensureRoleAndDatabase(EmbeddedRole, settings.database, error))
        return false;
    return CreateOrUpgradeDatabase(settings.host, settings.port, settings.database, settings.user, error);
}

bool CreateOrUpgradeDatabase(const QString& host, int port, const QString& database,
                             const QString& user, QString* error)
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
            ok = SchemaTool(db).createOrUpgrade(error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
