#include "db/TestCluster.h"

#include "db/EmbeddedServer.h"
#include "db/LocalCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace {
// The file setUp leaves beside the cluster it makes: a folder holding it is
// the tool's own, to renew and to remove.
const QString MarkName = QStringLiteral("velmora-test-cluster");
const QByteArray MarkText = "A throwaway cluster of velmora-db test-cluster-setup: "
                            "velmora-db test-cluster-cleanup removes it.\n";

std::filesystem::path pathOf(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString reasonOf(const std::error_code& code)
{
    return QString::fromLocal8Bit(code.message());
}

// The folder a command names as the system opens it, every link and ".."
// followed as the kernel follows them: text alone reads "lnk/.." as the
// folder holding the link, the kernel as the one above its target.  Resolved
// once, this one path is the folder checked, stopped, removed and made.  A
// folder not made yet is its nearest existing parent resolved with the rest
// appended; a rest that climbs back ("missing/..") opens nothing.  Empty,
// with the reason, when the path cannot be followed or the folder there may
// not be read and changed (which would stop a cluster it then cannot remove).
QString folderToWorkIn(const QString& typed, QString* error)
{
    std::error_code failure;
    std::filesystem::path existing = std::filesystem::absolute(pathOf(typed), failure);
    std::filesystem::path rest;
    std::filesystem::path opened;
    if (!failure)
        opened = std::filesystem::canonical(existing, failure);
    while (failure == std::errc::no_such_file_or_directory && existing.filename() != ".."
           && existing.has_relative_path()) {
        rest = existing.filename() / rest;
        existing = existing.parent_path();
        opened = std::filesystem::canonical(existing, failure);
    }
    if (!failure) {
        const QString folder = QDir::cleanPath(QFile::decodeName((opened / rest).c_str()));
        if (!QFileInfo(folder).isDir() || ::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) == 0)
            return folder;
        failure.assign(errno, std::generic_category());
    }
    if (error)
        *error = QStringLiteral("cannot use %1: %2: nothing changed").arg(typed, reasonOf(failure));
    return {};
}

// What setUp makes in its folder: the cluster's data, its socket folder and
// log (LocalCluster), and the mark, removed last.
QStringList madeEntries(const LocalCluster& cluster)
{
    return {cluster.dataDir(), cluster.socketDir(), cluster.logFile(), QDir(cluster.folder()).filePath(MarkName)};
}

enum class Holding { Nothing, OwnCluster, SomethingElse, NotAFolder };

// What `folder` (from folderToWorkIn) holds, for setUp and tearDown.
// Nothing: it does not exist or is empty.
Holding holdingOf(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return info.isSymLink() ? Holding::NotAFolder : Holding::Nothing;
    if (!info.isDir())
        return Holding::NotAFolder;
    const QDir dir(folder);
    QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return Holding::Nothing;
    QFile mark(dir.filePath(MarkName));
    if (!QFileInfo(mark).isSymLink() && mark.open(QIODevice::ReadOnly) && mark.read(MarkText.size() + 1) == MarkText)
        return Holding::OwnCluster;
    // A cluster set up before setUp marked its folders always left all three:
    // its data, its socket folder and its log, and nothing else.  A person's
    // database folder often holds data/ alone, or with its log.
    const LocalCluster cluster(folder);
    const QFileInfo data(cluster.dataDir());
    const QFileInfo socket(cluster.socketDir());
    const QFileInfo log(cluster.logFile());
    QStringList made{data.fileName(), socket.fileName(), log.fileName()};
    made.sort();
    entries.sort();
    const bool madeBeforeTheMark = entries == made
                                   && data.isDir() && !data.isSymLink() && cluster.isInitialised()
                                   && socket.isDir() && !socket.isSymLink() && log.isFile() && !log.isSymLink();
    return madeBeforeTheMark ? Holding::OwnCluster : Holding::SomethingElse;
}

// Removes what setUp made in the cluster's folder, a link as a link, the
// mark last (a removal that fails half-way leaves the folder the tool's
// own), then the folder when it is empty.
bool removeWhatSetUpMade(const LocalCluster& cluster, const QString& typed, QString* error)
{
    for (const QString& path : madeEntries(cluster)) {
        const QFileInfo entry(path);
        if (!entry.exists() && !entry.isSymLink())
            continue;
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (!removed) {
            if (error)
                *error = QStringLiteral("cannot remove %1").arg(QDir(typed).filePath(entry.fileName()));
            return false;
        }
    }
    QDir().rmdir(cluster.folder());
    return true;
}

// Stops the tool's own cluster in `folder` (from folderToWorkIn) and removes
// it.  A server still running keeps its data; pg_ctl stop also fails when no
// server runs, which is no reason to keep them.  What the set-up made there
// must be what stands there: pg_ctl follows a link in place of the data folder
// to the cluster it leads to and would stop that one, so a link among them is
// refused before anything is stopped.
bool removeCluster(const QString& folder, const QString& typed, QString* error)
{
    LocalCluster cluster(folder);
    for (const QString& path : madeEntries(cluster)) {
        const QFileInfo entry(path);
        if (entry.isSymLink()) {
            if (error)
                *error = QStringLiteral("%1 is a link, not what the set-up made: nothing removed")
                             .arg(QDir(typed).filePath(entry.fileName()));
            return false;
        }
    }
    if (!cluster.stop(true) && cluster.isRunning()) {
        if (error)
            *error = QStringLiteral("the server of %1 is running and did not stop: nothing removed").arg(typed);
        return false;
    }
    return removeWhatSetUpMade(cluster, typed, error);
}

// Makes the folder (std::filesystem tells why it cannot, QDir::mkpath does
// not) and marks it the tool's own.
bool mark(const QString& folder, const QString& typed, QString* error)
{
    std::error_code failure;
    std::filesystem::create_directories(pathOf(folder), failure);
    if (failure) {
        if (error)
            *error = QStringLiteral("cannot make %1: %2").arg(typed, reasonOf(failure));
        return false;
    }
    QFile file(QDir(folder).filePath(MarkName));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(MarkText) == MarkText.size() && file.flush())
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(QDir(typed).filePath(MarkName), file.errorString());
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

bool TestCluster::setUp(const QString& typed, QString* error, Durability durability)
{
    const QString folder = folderToWorkIn(typed, error);
    if (folder.isEmpty())
        return false;
    if (const QString why = LocalCluster::whyUnusable(folder); !why.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot use %1: %2: nothing changed").arg(typed, why);
        return false;
    }
    switch (holdingOf(folder)) {
    case Holding::Nothing:
        break;
    case Holding::OwnCluster:
        if (!removeCluster(folder, typed, error))
            return false;
        break;
    case Holding::SomethingElse:
        if (error)
            *error = QStringLiteral("%1 is not empty and holds no test cluster: nothing changed").arg(typed);
        return false;
    case Holding::NotAFolder:
        if (error)
            *error = QStringLiteral("%1 is not a folder: nothing changed").arg(typed);
        return false;
    }
    // Marked before anything else is made, so that a set-up failing half-way
    // is still the tool's own to renew or remove.
    if (!mark(folder, typed, error))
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

bool TestCluster::tearDown(const QString& typed, QString* error)
{
    const QString folder = folderToWorkIn(typed, error);
    if (folder.isEmpty())
        return false;
    if (holdingOf(folder) != Holding::OwnCluster) {
        if (error)
            *error = QStringLiteral("%1 holds no test cluster: nothing removed").arg(typed);
        return false;
    }
    return removeCluster(folder, typed, error);
}
