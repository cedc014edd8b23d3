#pragma once

#include "shell/MainShell.h"
#include "shell/UntMain.h"
#include "widgets/ModuleForm.h"

#include <QAction>
#include <functional>
#include <memory>

// Whether the main menu's item at `path` is enabled and, triggered, opens a
// form that `opened` recognises.
inline bool MenuOpens(const QString& path, const std::function<bool(const ModuleForm*)>& opened)
{
    auto main = std::make_unique<TFrmMain>();
    main->show();
    QAction* a = MainMenuAction(main.get(), path);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    for (const ModuleForm* form : main->findChildren<ModuleForm*>())
        if (opened(form))
            return true;
    return false;
}
