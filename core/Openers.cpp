/*
 * Keeps one table of named actions for menus, buttons and links, and runs them by key. Other
 * libraries add entries through registerRoutine or registerAction; an action without arguments is
 * wrapped so that the table holds a single routine type. The table is a function static, filled
 * with the core entries when first asked for, so a registration may come before anything else here
 * has run. open looks a key up and runs its routine with the arguments given.
 */
#include "core/Openers.h"

#include "core/Common.h"
#include "core/MainShell.h"
#include "core/Messages.h"
#include "core/UntMain.h"
#include "core/UntTonggao.h"
#include "core/WorkArea.h"
#include "platform/system/DesktopTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {
// The help file, looked for in the working folder and beside the program.
void OpenQuickStart()
{
    const QString name = QStringLiteral("rumen.chm");
    QString path;
    // The working folder is tried first, so a copy there wins over the one beside the program.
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

// Turns a member function of the main window into a plain function, the form add takes; while
// FrmMain is null the call does nothing.
template <void (TFrmMain::*Function)()>
void onMainWindow()
{
    if (FrmMain)
        (FrmMain->*Function)();
}

QHash<QString, Openers::Routine>& registry()
{
    static QHash<QString, Openers::Routine> targets = [] {
        QHash<QString, Openers::Routine> t;
        auto add = [&t](const char* key, void (*action)()) {
            t.insert(QString::fromLatin1(key), [action](const QStringList&) { action(); });
        };
        // The functions of the main window and the shell.
        add("SyncClock", &SyncClock);
        add("HideNavigation", &onMainWindow<&TFrmMain::HideNavigation>);
        add("ExitSystem", &onMainWindow<&TFrmMain::ExitSystem>);
        add("QuickStart", &OpenQuickStart);
        add("Calculator", &StartCalculator);
        add("Notepad", &StartNotepad);
        add("ResetAllGridLayouts", &ResetAllGridLayouts);
        add("TFrmTonggao", &ShowTonggao);
        return t;
    }();
    return targets;
}
} // namespace

void Openers::registerRoutine(const QString& key, Routine routine)
{
    // QHash::insert replaces the value of a key it already holds, so a later registration wins,
    // over a core entry too.
    registry().insert(key, std::move(routine));
}

void Openers::registerAction(const QString& key, std::function<void()> action)
{
    registerRoutine(key, [action = std::move(action)](const QStringList&) { action(); });
}

ModuleForm* Openers::openDocked(const QMetaObject& formClass, const std::function<ModuleForm*(QWidget*)>& create)
{
    // Without a main window there is no work area to dock in, and the caller gets null.
    if (!FrmMain)
        return nullptr;
    return FrmMain->RzPageControl1->OpenDockedForm(formClass, create);
}

bool Openers::isRegistered(const QString& key)
{
    return registry().contains(key);
}

bool Openers::open(const QString& key, const QStringList& args)
{
    const auto it = registry().constFind(key);
    if (it == registry().constEnd())
        return false;
    // A copy: the routine may register or unregister targets itself.
    const Routine routine = it.value();
    routine(args);
    return true;
}

void Openers::unregister(const QString& key)
{
    registry().remove(key);
}
