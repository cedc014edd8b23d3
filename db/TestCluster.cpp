#include "db/TestCluster.h"

#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

QString TestCluster::zone()
{
    const QString chosen = qEnvironmentVariable("VELMORA_TEST_TZ").trimmed();
    return chosen.isEmpty() ? QStringLiteral("Asia/Shanghai") : chosen;
}

QString TestCluster::serverZone()
{
    const QString chosen = qEnvironmentVariable("VELMORA_TEST_SERVER_TZ").trimmed();
    if (!chosen.isEmpty())
        return chosen;
    const QString newYork = QStringLiteral("America/New_York");
    return zone() == newYork ? QStringLiteral("Asia/Shanghai") : newYork;
}

bool TestCluster::setUp(const QString& folder, QString* error, Durability durability)
{
    tearDown(folder);
    LocalCluster cluster(folder);
    if (!cluster.initialise(error))
        return false;
    if (!start(folder, error, durability))
        return false;
    if (!cluster.ensureRoleAndDatabase(Role, TemplateDatabase, error, true))
        return false;
    return CreateOrUpgradeDatabase(cluster.socketDir(), 5432, TemplateDatabase, Role, error);
}

bool TestCluster::start(const QString& folder, QString* error, Durability durability)
{
    QStringList settings{QStringLiteral("max_connections=300"), QStringLiteral("timezone=") + serverZone()};
    if (durability == Durability::Fast)
        settings << QStringLiteral("fsync=off") << QStringLiteral("synchronous_commit=off")
                 << QStringLiteral("full_page_writes=off");
    return LocalCluster(folder).start(error, settings);
}

void TestCluster::tearDown(const QString& folder)
{
    LocalCluster cluster(folder);
    if (cluster.isInitialised())
        cluster.stop(true);
    QDir(folder).removeRecursively();
}
