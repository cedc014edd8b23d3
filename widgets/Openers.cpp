#include "widgets/Openers.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

namespace {
Openers::DockedHost g_dockedHost;
Openers::MenuPathLookup g_menuPath;

QHash<QString, Openers::Routine>& registry()
{
    static QHash<QString, Openers::Routine> targets;
    return targets;
}
} // namespace

void Openers::registerRoutine(const QString& key, Routine routine)
{
    registry().insert(key, std::move(routine));
}

void Openers::registerAction(const QString& key, std::function<void()> action)
{
    registerRoutine(key, [action = std::move(action)](const QStringList&) { action(); });
}

void Openers::registerPicker(const QString& key, std::function<QString(int mode)> pick)
{
    registerRoutine(key, [pick = std::move(pick)](const QStringList& a) {
        QPointer<QLineEdit> target = qobject_cast<QLineEdit*>(QApplication::focusWidget());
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
    return registry().contains(key);
}

QStringList Openers::keys()
{
    QStringList all = registry().keys();
    all.sort();
    return all;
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

void Openers::setMenuPathLookup(MenuPathLookup lookup)
{
    g_menuPath = std::move(lookup);
}

QString Openers::menuPath(const QString& key, const QStringList& args)
{
    return g_menuPath ? g_menuPath(key, args) : QString();
}
