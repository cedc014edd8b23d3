/*
 * Starts desktop programs by trying known names in order and falling back on whatever the desktop
 * has chosen for a file. Program lookups, starts and openings go through the launcher g_launcher
 * points to, so one call of replace() redirects them together. startFirst() serves the calculator
 * and the text editor; showInFolder() has its own loop because the arguments depend on the program
 * found. A true result means that a start or an opening was accepted, not that a window has
 * appeared.
 */
#include "platform/system/DesktopTools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QProcess>
#include <QStandardPaths>

namespace {
class SystemLauncher final : public DesktopLauncher
{
public:
    QString findProgram(const QString& name) override { return QStandardPaths::findExecutable(name); }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

SystemLauncher g_systemLauncher;
// Not owned: a launcher given to replace() must live until another call puts something else here.
DesktopLauncher* g_launcher = &g_systemLauncher;

bool startFirst(const QStringList& programs)
{
    DesktopLauncher& launcher = DesktopLauncher::current();
    for (const QString& name : programs) {
        const QString path = launcher.findProgram(name);
        // A program that is found but does not start does not end the search; the next name gets
        // its turn.
        if (!path.isEmpty() && launcher.startDetached(path, {}))
            return true;
    }
    return false;
}
} // namespace

DesktopLauncher& DesktopLauncher::current()
{
    return *g_launcher;
}

void DesktopLauncher::replace(DesktopLauncher* launcher)
{
    g_launcher = launcher ? launcher : &g_systemLauncher;
}

QStringList DesktopTools::calculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
}

QStringList DesktopTools::textEditorPrograms()
{
    return {QStringLiteral("gedit"), QStringLiteral("gnome-text-editor"), QStringLiteral("kate"),
            QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"),
            QStringLiteral("pluma"), QStringLiteral("leafpad")};
}

bool DesktopTools::startCalculator()
{
    return startFirst(calculatorPrograms());
}

bool DesktopTools::startTextEditor()
{
    if (startFirst(textEditorPrograms()))
        return true;
    // Whatever the desktop opens text files with, on a new empty one: a fixed
    // name would reopen an earlier note, or another user's file.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("新建文本文档-XXXXXX.txt")));
    // The desktop's program reads the file after this function has returned, so the file has to
    // outlive the QTemporaryFile object.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    file.close();
    return DesktopLauncher::current().openUrl(QUrl::fromLocalFile(file.fileName()));
}

bool DesktopTools::openDocument(const QString& path)
{
    return DesktopLauncher::current().openUrl(QUrl::fromLocalFile(path));
}

QStringList DesktopTools::fileManagerPrograms()
{
    return {QStringLiteral("nautilus"), QStringLiteral("dolphin"), QStringLiteral("nemo")};
}

bool DesktopTools::showInFolder(const QString& path)
{
    // For /data/a.txt the file managers get absoluteFilePath(), /data/a.txt, and the last resort
    // below opens absolutePath(), /data. A relative path is made absolute first, since a file
    // manager already running may have another working folder.
    const QFileInfo file(path);
    DesktopLauncher& launcher = DesktopLauncher::current();
    for (const QString& name : fileManagerPrograms()) {
        const QString program = launcher.findProgram(name);
        if (program.isEmpty())
            continue;
        // nemo selects a file it is given; the others need "--select"
        const QStringList arguments = name == QLatin1String("nemo")
                                          ? QStringList{file.absoluteFilePath()}
                                          : QStringList{QStringLiteral("--select"), file.absoluteFilePath()};
        if (launcher.startDetached(program, arguments))
            return true;
    }
    return launcher.openUrl(QUrl::fromLocalFile(file.absolutePath()));
}
