#pragma once

#include <QString>
#include <span>

class QAction;
class TFrmMain;

// The buttons of the main window act as menu items: a button names the item
// by its menu path and carries its own right code, which may differ from the
// item's (existing grants rely on these codes).
struct ShellButtonDef
{
    int page = 0;              // module page (page and quick buttons)
    const char* caption = nullptr;
    int code = 0;
    const char* item = nullptr;  // menu path of the item acted as

    QString captionText() const { return QString::fromUtf8(caption); }
    QString itemPath() const { return QString::fromUtf8(item); }
};

// A module page of the home sheet and its navigation button.
struct ModulePageDef
{
    int index = 0;
    const char* caption = nullptr;
    const char* navButton = nullptr;
    int code = 0;                 // 0: always shown
    const char* panel = nullptr;  // the panel of page buttons
};

inline constexpr int ModulePageCount = 12;
inline constexpr int SystemPage = 11;
inline constexpr int QuickButtonCount = 8;
inline constexpr int TopSlotCount = 8;

std::span<const ModulePageDef> ModulePages();
// The navigation column's order, top down.
std::span<const int> NavigationOrder();
std::span<const ShellButtonDef> PageButtons();
std::span<const ShellButtonDef> QuickButtons();
// Slots 1 to 8 of the top bar, then the help and the exit button.
std::span<const ShellButtonDef> TopButtons();
std::span<const ShellButtonDef> ShortcutButtons();

// Fills the menu bar from the item table.
void BuildMainMenu(TFrmMain* main);
// The action of a menu item (top-level menus: their menu action), or nullptr.
QAction* MainMenuAction(TFrmMain* main, const QString& path);
// Whether the item can be seen: it and every menu above it are visible.
bool MenuItemShown(QAction* action);

// Parameter 5: every menu item that has a picture shows it.
void ShowMenuIcons(TFrmMain* main);

// 帮助中心 > 初始化列: asks, then forgets every grid layout.
void ResetAllGridLayouts();
