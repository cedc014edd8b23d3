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
// window's own functions (clock, calculator, exit, ...) are registered by core.
namespace Openers {
using Routine = std::function<void(const QStringList& args)>;

void registerRoutine(const QString& key, Routine routine);
void registerAction(const QString& key, std::function<void()> action);

// Opens form class T as a docked tab of the main window's work area.
template <class T>
void registerDocked(const QString& key)
{
    registerAction(key, [] { openDocked(T::staticMetaObject, [](QWidget* owner) { return new T(owner); }); });
}
ModuleForm* openDocked(const QMetaObject& formClass, const std::function<ModuleForm*(QWidget*)>& create);

bool isRegistered(const QString& key);
// Runs the target; false when the key is not registered.
bool open(const QString& key, const QStringList& args = {});
// Forgets a registration (tests).
void unregister(const QString& key);
} // namespace Openers
