#include "db/TestCluster.h"

#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

namespace {
// The file setUp leaves beside the cluster it makes: a folder holding it is
// the tool's own, to renew and to remove.
const QString MarkName = QStringLiteral("velmora-test-cluster");
const QByteArray MarkText = "A throwaway cluster of velmora-db test-cluster-setup: "
                            "velmora-db test-cluster-cleanup removes it.\n";

// What setUp makes in its folder: the cluster's data, its socket folder and
// log (LocalCluster), and the mark, removed last.
QStringList madeEntries(const LocalCluster& cluster)
{
    return {cluster.dataDir(), cluster.socketDir(), cluster.logFile(), QDir(cluster.folder()).filePath(MarkName)};
}

enum class Holding { Nothing, OwnCluster, SomethingElse, NotAFolder };

// What `folder` holds, for setUp and tearDown.  Nothing: it does not exist
// or is empty.
Holding holdingOf(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return info.isSymLink() ? Holding::NotAFolder : Holding::Nothing;
    if (!info.isDir())
        return Holding::NotAFolder;
    if (!info.isReadable())
        return Holding::SomethingElse;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return Holding::Nothing;
    QFile mark(dir.filePath(MarkName));
    if (!QFileInfo(mark).isSymLink() && mark.open(QIODevice::ReadOnly) && mark.read(MarkText.size() + 1) == MarkText)
        return Holding::OwnCluster;
    // A cluster set up before setUp marked its folders: a cluster's data, its
    // socket folder and its log, and nothing else.
    const QFileInfo data(dir.filePath(QStringLiteral("data")));
    const QStringList made{QStringLiteral("data"), QStringLiteral("run"), QStringLiteral("server.log")};
    const bool cluster = data.isDir() && !data.isSymLink() && LocalCluster(folder).isInitialised()
                         && std::all_of(entries.begin(), entries.end(),
                                        [&](const QString& entry) { return made.contains(entry); });
    return cluster ? Holding::OwnCluster : Holding::SomethingElse;
}

// Removes what setUp made in the cluster's folder, a link as a link, the
// mark last (a removal that fails half-way leaves the folder the tool's
// own), then the folder when it is empty.
bool removeWhatSetUpMade(const LocalCluster& cluster, QString* error)
{
    for (const QString& path : madeEntries(cluster)) {
        const QFileInfo entry(path);
        if (!entry.exists() && !entry.isSymLink())
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (!removed) {
            if (error)
                *error = QStringLiteral("cannot remove %1").arg(path);
            return false;
        }
    }
    QDir().rmdir(cluster.folder());
    return true;
}

bool mark(const QString& folder, QString* error)
{
    QFile file(QDir(folder).filePath(MarkName));
    if (QDir().mkpath(folder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(MarkText) == MarkText.size() && file.flush())
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
}
} // namespace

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
    switch (holdingOf(folder)) {
    case Holding::Nothing:
        break;
    case Holding::OwnCluster:
        if (!tearDown(folder, error))
            return false;
        break;
    case Holding::SomethingElse:
        if (error)
            *error = QStringLiteral("%1 is not empty and holds no test cluster: nothing changed").arg(folder);
        return false;
    case Holding::NotAFolder:
        if (error)
            *error = QStringLiteral("%1 is not a folder: nothing changed").arg(folder);
        return false;
    }
    // Marked before anything else is made, so that a set-up failing half-way
    // is still the tool's own to renew or remove.
    if (!mark(folder, error))
        return false;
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

bool TestCluster::tearDown(const QString& folder, QString* error)
{
    if (holdingOf(folder) != Holding::OwnCluster) {
        if (error)
            *error = QStringLiteral("%1 holds no test cluster: nothing removed").arg(folder);
        return false;
    }
    LocalCluster cluster(folder);
    if (cluster.isInitialised())
        cluster.stop(true);
    return removeWhatSetUpMade(cluster, error);
}
