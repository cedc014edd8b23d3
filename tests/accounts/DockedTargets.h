#pragma once

#include "widgets/ModuleForm.h"
#include "widgets/Openers.h"

#include <QStringList>
#include <memory>

// Opens each menu target as the work area would (a docked tab) and names
// the class of the form it made; an empty name for a target that opened
// none.
inline QStringList OpenDockedTargets(const QStringList& keys)
{
    std::unique_ptr<ModuleForm> opened;
    Openers::setDockedHost([&opened](const QMetaObject&, const Openers::FormFactory& create) {
        opened.reset(create(nullptr));
        return opened.get();
    });
    QStringList classes;
    for (const QString& key : keys) {
        opened.reset();
        classes << (Openers::open(key) && opened ? QString::fromLatin1(opened->metaObject()->className()) : QString());
    }
    Openers::setDockedHost({});
    return classes;
}
