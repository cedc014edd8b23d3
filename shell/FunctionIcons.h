#pragma once

#include <QIcon>
#include <QString>

struct MenuItemDef;

// Each function of the shell has its own picture from the icon theme
// (widgets/AppImages.h), looked up by its key: the menu item's target (with
// its fixed arguments when it has some, as two items may share a routine), a
// submenu's path, or a module page's caption.

QString FunctionKey(const MenuItemDef& item);
// The theme icon name of a key; empty when the table has none.
QString FunctionIconName(const QString& key);
// The icon of a key; null when the table or the theme has none.
QIcon FunctionIcon(const QString& key);
