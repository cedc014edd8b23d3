/*
 * Chooses the settings folder on the first call of path() and keeps it in g_folder, so later calls
 * give the same folder until setPath() changes it.
 */
#include "platform/system/SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_folder;

QString defaultFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable())
        return exeDir;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(folder);
    return folder;
}
} // namespace

QString SettingsFolder::path()
{
    if (g_folder.isEmpty())
        g_folder = defaultFolder();
    return g_folder;
}

void SettingsFolder::setPath(const QString& folder)
{
    // An empty text clears the choice, and the next path() works out the default again.
    g_folder = folder;
    if (!folder.isEmpty())
        QDir().mkpath(folder);
}

QString SettingsFolder::file(const QString& name)
{
    return QDir(path()).filePath(name);
}
