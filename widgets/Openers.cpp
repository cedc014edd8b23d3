#include "widgets/Openers.h"

#include <QHash>

namespace {
Openers::DockedHost g_dockedHost;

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
