#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>

class ModuleForm;
class QWidget;

// The targets of menu items, buttons and links, by key.  The issue that
// builds a target registers it in one line, in a registration function of
// its own library (called from main()):
//     Openers::registerDocked<TFrmSellOut>("TFrmSellOut");
//     Openers::registerAction("ShowNumbering", [] { ShowNumbering(); });
//     Openers::registerRoutine("ShowTopUp", [](const QStringList& a) { ShowTopUp(a[0].toInt(), a[1].toInt()); });
// A key nobody registered leaves its items and buttons disabled.  The main
// window's own functions (clock, calculator, exit, ...) are registered by the
// shell (RegisterShellTargets).
namespace Openers {
using Routine = std::function<void(const QStringList& args)>;

void registerRoutine(const QString& key, Routine routine);
// A routine that also gets the widget it is opened from: the owner of its
// dialog, or a grid whose rows it may walk through (null when opened by key
// alone).
using ContextRoutine = std::function<void(const QStringList& args, QWidget* context)>;
void registerContextRoutine(const QString& key, ContextRoutine routine);
// A dialog of another library that returns what the operator chose (a
// code); empty when nothing was chosen.
using Chooser = std::function<QString(QWidget* owner)>;
void registerChooser(const QString& key, Chooser choose);
void registerAction(const QString& key, std::function<void()> action);
// A document picker's routine (mode): the number `pick` returns goes into the
// line edit that had the focus when it opened (a look-up bar's number box);
// an empty number leaves it as it was.
void registerPicker(const QString& key, std::function<QString(int mode)> pick);

using FormFactory = std::function<ModuleForm*(QWidget* owner)>;
ModuleForm* openDocked(const QMetaObject& formClass, const FormFactory& create);

// Records the form class a docked target opens and how it is made
// (registerDocked does).
void noteDockedClass(const QString& key, const QMetaObject& formClass, FormFactory create);

// Opens form class T as a docked tab of the main window's work area.
template <class T>
void registerDocked(const QString& key)
{
    const FormFactory create = [](QWidget* owner) { return new T(owner); };
    registerAction(key, [create] { openDocked(T::staticMetaObject, create); });
    noteDockedClass(key, T::staticMetaObject, create);
}
// The class name of the form a docked target opens (the main window marks
// the buttons of the page shown by it); empty for other targets.
QString dockedClass(const QString& key);
// Makes the form a docked target opens, unshown, without the work area (the
// rights test asks each form what it asks for); null for other targets.
ModuleForm* createDocked(const QString& key, QWidget* owner = nullptr);

// Where docked forms open: the shell's work area gives it at start; without
// one, openDocked opens nothing.
using DockedHost = std::function<ModuleForm*(const QMetaObject& formClass, const FormFactory& create)>;
void setDockedHost(DockedHost host);

bool isRegistered(const QString& key);
// Every registered key, sorted.
QStringList keys();
// Runs the target; false when the key is not registered.
bool open(const QString& key, const QStringList& args = {});
bool open(const QString& key, const QStringList& args, QWidget* context);
// What the chooser of the key returns; empty when it is not registered.
QString choose(const QString& key, QWidget* owner);
// Forgets a registration (tests).
void unregister(const QString& key);

// Where the user finds a target: the path of the menu item that opens it
// ("客户管理/客户设置/客户类型"), or empty when no item does.  The shell
// answers from its menu table (RegisterShellTargets); without it every
// answer is empty.
using MenuPathLookup = std::function<QString(const QString& key, const QStringList& args)>;
void setMenuPathLookup(MenuPathLookup lookup);
QString menuPath(const QString& key, const QStringList& args = {});
} // namespace Openers
