/*
 * Runs PostgreSQL's pg_dump as a child process and turns its outcome into a result with a message
 * for the user. The program is looked up first, then started with arguments built from the
 * connection settings, and its error output is read line by line while it runs. That output feeds
 * the progress callback and, on failure, the message. The dump goes to a ".part" file that takes
 * the target's name only after a clean exit.
 */
#include "core/DatabaseBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>
#include <filesystem>

namespace DatabaseBackup {

QString clientProgram(const QString& name)
{
    const QString inPath = QStandardPaths::findExecutable(name);
    if (!inPath.isEmpty())
        return inPath;
    // Debian keeps each version's programs in its own folder; the newest
    // reads every older server.
    QVersionNumber best;
    QString found;
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& v : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString candidate = versions.filePath(v + QStringLiteral("/bin/") + name);
        const QVersionNumber number = QVersionNumber::fromString(v);
        // Versions are compared as numbers, since as text "9.6" would sort after "16". The first
        // executable found is taken even when its folder name is no version number.
        if (QFileInfo(candidate).isExecutable() && (found.isEmpty() || number > best)) {
            best = number;
            found = candidate;
        }
    }
    return found;
}

QString dumpProgram()
{
    return clientProgram(QStringLiteral("pg_dump"));
}

QStringList arguments(const ConnectionSettings& settings, const QString& file)
{
    // With --no-password pg_dump fails instead of prompting, as nobody could answer a prompt here.
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--verbose"),
                     QStringLiteral("--no-password"), QStringLiteral("--file=") + file};
    // An empty host or user is left out, so that libpq applies its own default.
    if (!settings.host.isEmpty())
        args << QStringLiteral("--host=") + settings.host;
    args << QStringLiteral("--port=") + QString::number(settings.port);
    if (!settings.user.isEmpty())
        args << QStringLiteral("--username=") + settings.user;
    args << databaseArgument(settings.database);
    return args;
}

QString databaseArgument(const QString& database)
{
    // A name with "=" would be read as a connection string: pass it as one.
    QString name = database;
    // Backslashes are doubled first; in the other order, those added before quotes would be
    // doubled as well. The name o'x becomes --dbname=dbname='o\'x'.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("--dbname=dbname='%1'").arg(name);
}

namespace {
QString lastLines(const QStringList& lines, int count)
{
    // With five lines and a count of 3 the cut starts at index 2; with fewer lines than the count,
    // qMax keeps it at 0 and all are returned.
    return lines.mid(qMax(0, lines.size() - count)).join(QLatin1Char('\n'));
}
} // namespace

Result run(const ConnectionSettings& settings, const QString& path, const Progress& progress)
{
    Result result;
    const QString program = dumpProgram();
    if (program.isEmpty()) {
        result.message = QStringLiteral("找不到数据备份程序 pg_dump，请安装 postgresql-client 软件包后再试。");
        return result;
    }
    // Lying in the target's folder, the partial file can be renamed without copying. A leftover
    // from an interrupted run is removed first.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A timeout already set in the environment wins over these 10 seconds.
    if (!env.contains(QStringLiteral("PGCONNECT_TIMEOUT")))
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(arguments(settings, partial));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        result.message = QStringLiteral("无法启动数据备份程序 %1：%2").arg(program, process.errorString());
        return result;
    }

    QStringList messages;
    QByteArray pending;
    // Passes on complete lines and keeps the rest in pending until its newline arrives. Bytes are
    // decoded only then, so a multibyte character split between two reads stays whole. Returns
    // false once the callback asks to cancel.
    auto takeLines = [&] {
        pending += process.readAllStandardError();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            messages << line;
            if (progress && !progress(line))
                return false;
        }
        return true;
    };
    bool cancelled = false;
    while (process.state() != QProcess::NotRunning) {
        // Waits at most 100 ms, then calls the callback with an empty text, so that cancelling
        // works while pg_dump is silent. Callbacks must therefore accept empty lines.
        process.waitForReadyRead(100);
        if (!takeLines() || (progress && !progress(QString()))) {
            cancelled = true;
            process.kill();
            // The process must be gone before its partial file is removed below.
            process.waitForFinished();
            break;
        }
    }
    // Fetches what was written between the last read and the exit; a last line without a newline
    // is added after it.
    takeLines();
    if (!pending.trimmed().isEmpty())
        messages << QString::fromLocal8Bit(pending).trimmed();

    // Tested before the exit status, because a killed process would otherwise be reported as a
    // failed backup.
    if (cancelled) {
        QFile::remove(partial);
        result.cancelled = true;
        result.message = QStringLiteral("数据备份已取消。");
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QFile::remove(partial);
        // Verbose progress and errors arrive in the same stream, so lines naming an error are
        // preferred; without any, the last three lines are shown.
        QStringList errors;
        for (const QString& line : messages)
            if (line.contains(QLatin1String("error"), Qt::CaseInsensitive)
                || line.contains(QStringLiteral("错误")))
                errors << line;
        result.message = QStringLiteral("数据备份失败：\n%1")
                             .arg(errors.isEmpty() ? lastLines(messages, 3) : lastLines(errors, 3));
        return result;
    }
    std::error_code failure;
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do. The
    // error_code form reports failure without throwing.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(path).toStdString(),
                            failure);
    if (failure) {
        QFile::remove(partial);
        result.message = QStringLiteral("数据备份失败：无法写入文件 %1（%2）")
                             .arg(path, QString::fromLocal8Bit(failure.message().c_str()));
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("数据备份成功！\n备份文件：%1").arg(QDir::toNativeSeparators(path));
    return result;
}

} // namespace DatabaseBackup
