/*
 * Backs up the company database to a file the user chooses. DataBackup proposes a name, gets the
 * path from askPath, runs the dump behind a cancellable progress dialog and reports the result. A
 * path provider set beforehand replaces the save dialog.
 */
#include "shell/DataBackup.h"

#include "core/DataModule.h"
#include "core/DatabaseBackup.h"
#include "core/Messages.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QStandardPaths>

namespace {
// A function-local static exists from its first use, so a provider can be set at any time. An
// empty one means the save dialog.
BackupPathProvider& pathProvider()
{
    static BackupPathProvider provider;
    return provider;
}

QString askPath(const QString& suggested)
{
    // The provider's answer is taken as it is; no suffix is added.
    if (pathProvider())
        return pathProvider()(suggested);
    QString path = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("数据备份"), suggested,
                                                QStringLiteral("数据备份 (*.backup)"));
    // "a" becomes "a.backup", while "a.BACKUP" stays.
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".backup"), Qt::CaseInsensitive))
        path += QStringLiteral(".backup");
    return path;
}
} // namespace

void SetBackupPathProvider(BackupPathProvider provider)
{
    pathProvider() = std::move(provider);
}

void DataBackup()
{
    if (!DM_data)
        return;
    const ConnectionSettings settings = DM_data->Connection;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder.isEmpty() ? QDir::homePath() : folder)
                                  .filePath(settings.database + QLatin1Char('_')
                                            + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                                            + QStringLiteral(".backup"));
    const QString path = askPath(suggested);
    if (path.isEmpty())
        return;

    // Minimum and maximum both 0 make a busy bar, as no total is known.
    QProgressDialog progress(QStringLiteral("正在备份数据，请稍候…"), QStringLiteral("取消"), 0, 0, MainWindow());
    progress.setObjectName(QStringLiteral("BackupProgress"));
    progress.setWindowTitle(QStringLiteral("数据备份"));
    progress.setWindowModality(Qt::ApplicationModal);
    // Shows the dialog at once instead of after Qt's usual delay.
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // Processing events here keeps the dialog painted and lets the cancel click arrive; false then
    // tells the dump to stop. An empty line only does this.
    const DatabaseBackup::Result result = DatabaseBackup::run(settings, path, [&](const QString& line) {
        if (!line.isEmpty())
            progress.setLabelText(QStringLiteral("正在备份数据，请稍候…\n") + line.right(60));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    // A cancelled run ends without a message.
    if (result.ok)
        ShowInfo(result.message);
    else if (!result.cancelled)
        ShowError(result.message, QStringLiteral("数据备份"));
}
