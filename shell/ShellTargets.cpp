/*
 * Connects the shell's menu targets to code. RegisterShellTargets fills the Openers registry under
 * text keys: most keys get a plain function, the operation log gets a form class to dock. The
 * local helpers give such functions to targets that start a desktop tool or call the main window.
 * It also hands Openers a lookup that finds a target's menu path. Registering opens nothing; the
 * functions run later, when a key is opened.
 */
#include "shell/ShellTargets.h"

#include "core/Common.h"
#include "core/Messages.h"
#include "core/RecordFamilies.h"
#include "platform/system/DesktopTools.h"
#include "shell/DataBackup.h"
#include "shell/MainShell.h"
#include "shell/MenuItems.h"
#include "shell/UntAbout.h"
#include "shell/UntMain.h"
#include "shell/UntOperPower.h"
#include "shell/UntTonggao.h"
#include "shell/UntZhongduan.h"
#include "shell/UntZhongduanQx.h"
#include "shell/uchangepwd.h"
#include "shell/usyslog.h"
#include "widgets/Openers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// The help file, looked for in the working folder and beside the program.
void OpenQuickStart()
{
    const QString name = QStringLiteral("rumen.chm");
    QString path;
    // The working folder is tried first and the first hit ends the search, so a copy there wins
    // over one beside the program. If neither has the file, path stays empty, which selects the
    // message below.
    for (const QString& folder : {QDir::currentPath(), QCoreApplication::applicationDirPath()})
        if (QFileInfo::exists(QDir(folder).filePath(name))) {
            path = QDir(folder).filePath(name);
            break;
        }
    if (path.isEmpty())
        ShowInfo(QStringLiteral("找不到帮助文件 %1。").arg(name));
    else if (!DesktopTools::openDocument(path))
        ShowInfo(QStringLiteral("本机没有可以打开帮助文件的程序。"));
}

void StartCalculator()
{
    if (!DesktopTools::startCalculator())
        ShowInfo(QStringLiteral("本机没有安装计算器程序（如 %1）。")
                     .arg(DesktopTools::calculatorPrograms().join(QStringLiteral("、"))));
}

void StartNotepad()
{
    if (!DesktopTools::startTextEditor())
        ShowInfo(QStringLiteral("本机没有安装文本编辑程序（如 %1）。")
                     .arg(DesktopTools::textEditorPrograms().join(QStringLiteral("、"))));
}

// Turns a member function into a plain function that the registry can hold. Each member named in
// the angle brackets yields its own function.
template <void (TFrmMain::*Function)()>
void onMainWindow()
{
    // FrmMain is read at the call, not at registration, which runs before the window exists.
    // Without a main window the action does nothing.
    if (FrmMain)
        (FrmMain->*Function)();
}
} // namespace

void RegisterShellTargets()
{
    // the announcement of the settings row, versioned by its text
    // (core/RecordFamilies.h)
    RecordFamilies::declare({QStringLiteral("通告设置"), QStringLiteral("SysSetInfo"), QStringLiteral("RecNum")});
    Openers::registerAction(QStringLiteral("SyncClock"), &SyncClock);
    Openers::registerAction(QStringLiteral("HideNavigation"), &onMainWindow<&TFrmMain::HideNavigation>);
    Openers::registerAction(QStringLiteral("ExitSystem"), &onMainWindow<&TFrmMain::ExitSystem>);
    Openers::registerAction(QStringLiteral("QuickStart"), &OpenQuickStart);
    Openers::registerAction(QStringLiteral("Calculator"), &StartCalculator);
    Openers::registerAction(QStringLiteral("Notepad"), &StartNotepad);
    Openers::registerAction(QStringLiteral("ResetAllGridLayouts"), &ResetAllGridLayouts);
    Openers::registerAction(QStringLiteral("TFrmTonggao"), &ShowTonggao);
    Openers::registerDocked<Tfrm_syslog>(QStringLiteral("Tfrm_syslog"));
    Openers::registerAction(QStringLiteral("TFrmZhongduan"), &ShowZhongduan);
    Openers::registerAction(QStringLiteral("TFrmZhongduanQx"), &ShowZhongduanQx);
    Openers::registerAction(QStringLiteral("ShowAbout"), &ShowAbout);
    Openers::registerAction(QStringLiteral("DataBackup"), &DataBackup);
    Openers::registerAction(QStringLiteral("TfrmOperPower"), &ShowOperPower);
    Openers::registerAction(QStringLiteral("Tfrm_changepwd"), &ShowChangePassword);
    // No menu item: the main window's feedback timer opens it.
    Openers::registerAction(QStringLiteral("ShowFeedback"), &ShowFeedback);
    Openers::setMenuPathLookup([](const QString& key, const QStringList& args) {
        // Key and arguments must both match, so items sharing a target but differing in arguments
        // keep their own paths. The first match in menu order wins; a target without a menu item
        // gets an empty path.
        for (const MenuItemDef& item : MainMenuItems())
            if (!item.isSubmenu() && item.targetKey() == key && item.arguments() == args)
                return item.pathText();
        return QString();
    });
}
