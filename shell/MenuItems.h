#pragma once

#include <QString>
#include <QStringList>
#include <span>

// What must hold before an item opens anything; the buttons acting as the
// item share it.
enum class MenuGuard : unsigned char {
    None,
    DeliveryApproval,  // parameter 35: 0 means deliveries need no approval
    InstallApproval,   // parameter 48: 0 means installations need no approval
};

// One item of the main menu.  The path names the item from its top-level menu
// down, captions joined by '/'.  code is the item's right code (0: none, the
// item is shown whenever its parent is).  target is the opener key (see
// core/Openers.h); a submenu has none.  args are the fixed arguments of an
// entry routine, joined by '|' (an empty one means none: no record list, no
// note, no phone).
struct MenuItemDef
{
    const char* path = nullptr;
    int code = 0;
    const char* target = nullptr;
    const char* args = nullptr;
    MenuGuard guard = MenuGuard::None;

    QString pathText() const { return QString::fromUtf8(path); }
    QString caption() const { return pathText().section(QLatin1Char('/'), -1); }
    QString targetKey() const { return QString::fromUtf8(target); }
    QStringList arguments() const;
    bool isSubmenu() const { return target == nullptr; }
    bool isTopLevel() const;
};

// Every item of the main menu, top-level menus included, in menu order.
std::span<const MenuItemDef> MainMenuItems();
// The item with the given path, or nullptr.
const MenuItemDef* FindMenuItem(const QString& path);

// Whether choosing the item can do anything: a submenu, or an item whose
// target is registered.
bool MenuItemAvailable(const MenuItemDef& item);
// Whether the operator may take a road to the item: the road's own code (a
// button's; 0: the menu item itself) and the item's right, the right of
// what it opens.  Every road (menu, page, top-bar, shortcut and quick
// buttons, dashboard links) asks here and runs through RunMenuItem.
bool MenuItemHeld(const MenuItemDef& item, int roadCode = 0);
// Runs the item as the menu does: its rights, its guard, then its target.
// Returns whether the target ran.
bool RunMenuItem(const MenuItemDef& item, int roadCode = 0);
bool RunMenuItem(const QString& path, int roadCode = 0);
