/*
 * Tables keyed by target name tie whoever opens a target to the library that builds it. Routines
 * of every kind end up in one registry through registerContextRoutine and are run by open;
 * choosers have a table of their own because they return a value. Docked targets also leave their
 * class name and factory in two side tables. The docked host and the menu path lookup are single
 * hooks, and calls that need them give null or an empty string until they are set.
 */
#include "widgets/Openers.h"

#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

namespace {
Openers::DockedHost g_dockedHost;
Openers::MenuPathLookup g_menuPath;

// Built on first call, so a registration made during static initialisation already finds its
// table.
QHash<QString, Openers::ContextRoutine>& registry()
{
    static QHash<QString, Openers::ContextRoutine> targets;
    return targets;
}

QHash<QString, Openers::Chooser>& choosers()
{
    static QHash<QString, Openers::Chooser> targets;
    return targets;
}

QHash<QString, QString>& dockedClasses()
{
    static QHash<QString, QString> classes;
    return classes;
}

QHash<QString, Openers::FormFactory>& dockedFactories()
{
    static QHash<QString, Openers::FormFactory> factories;
    return factories;
}
} // namespace

void Openers::registerRoutine(const QString& key, Routine routine)
{
    registerContextRoutine(key, [routine = std::move(routine)](const QStringList& args, QWidget*) { routine(args); });
}

void Openers::registerContextRoutine(const QString& key, ContextRoutine routine)
{
    registry().insert(key, std::move(routine));
    // A key registered again as a plain routine must not keep the class and factory of its docked
    // predecessor. Hence registerDocked calls noteDockedClass after registerAction; the other way
    // round, its notes would be erased here.
    dockedClasses().remove(key);
    dockedFactories().remove(key);
}

void Openers::noteDockedClass(const QString& key, const QMetaObject& formClass, FormFactory create)
{
    dockedClasses().insert(key, QString::fromLatin1(formClass.className()));
    dockedFactories().insert(key, std::move(create));
}

ModuleForm* Openers::createDocked(const QString& key, QWidget* owner)
{
    // An unknown key yields an empty function, which the next line tests before calling.
    const FormFactory create = dockedFactories().value(key);
    return create ? create(owner) : nullptr;
}

QString Openers::dockedClass(const QString& key)
{
    return dockedClasses().value(key);
}

void Openers::registerChooser(const QString& key, Chooser choose)
{
    choosers().insert(key, std::move(choose));
}

void Openers::registerAction(const QString& key, std::function<void()> action)
{
    registerRoutine(key, [action = std::move(action)](const QStringList&) { action(); });
}

void Openers::registerPicker(const QString& key, std::function<QString(int mode)> pick)
{
    registerRoutine(key, [pick = std::move(pick)](const QStringList& a) {
        // Taken before `pick` runs, since a dialog would move the focus. QPointer turns null if
        // the line edit is destroyed meanwhile.
        QPointer<QLineEdit> target = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Called without arguments, the mode is 0.
        const QString number = pick(a.value(0).toInt());
        if (target && !number.isEmpty())
            target->setText(number);
    });
}

ModuleForm* Openers::openDocked(const QMetaObject& formClass, const FormFactory& create)
{
    return g_dockedHost ? g_dockedHost(formClass, create) : nullptr;
}

void Openers::setDockedHost(DockedHost host)
{
    g_dockedHost = std::move(host);
}

bool Openers::isRegistered(const QString& key)
{
    return registry().contains(key) || choosers().contains(key);
}

QStringList Openers::keys()
{
    // A key that is both a routine and a chooser is listed twice.
    QStringList all = registry().keys() + choosers().keys();
    all.sort();
    return all;
}

bool Openers::open(const QString& key, const QStringList& args)
{
    return open(key, args, nullptr);
}

bool Openers::open(const QString& key, const QStringList& args, QWidget* context)
{
    const auto it = registry().constFind(key);
    // Choosers are not looked up here: a key that has only a chooser counts as registered, yet
    // gives false.
    if (it == registry().constEnd())
        return false;
    // A copy: the routine may register or unregister targets itself.
    const ContextRoutine routine = it.value();
    // what it opens belongs to the form it is opened from, whether the
    // routine takes the context or not
    const OpenedFrom from(context);
    // `from` stays in scope until the routine returns, so it covers whatever is opened during the
    // call.
    routine(args, context);
    return true;
}

QString Openers::choose(const QString& key, QWidget* owner)
{
    const auto it = choosers().constFind(key);
    if (it == choosers().constEnd())
        return {};
    // Copied for the same reason as in open: the chooser may change the table while it runs.
    const Chooser chooser = it.value();
    return chooser(owner);
}

void Openers::unregister(const QString& key)
{
    registry().remove(key);
    choosers().remove(key);
    dockedClasses().remove(key);
    dockedFactories().remove(key);
}

void Openers::setMenuPathLookup(MenuPathLookup lookup)
{
    g_menuPath = std::move(lookup);
}

QString Openers::menuPath(const QString& key, const QStringList& args)
{
    return g_menuPath ? g_menuPath(key, args) : QString();
}
