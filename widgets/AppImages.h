#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures (logo, decorations, button plates), kept in the
// core library's resource file.  name is a file name such as "logo.png".
QPixmap AppImage(const QString& name);

// The icon theme whose pictures tell the program's functions apart.
inline constexpr char IconThemeName[] = "Papirus";
// An icon of that theme by its freedesktop name; a null icon when the theme
// (or the name) is missing, so callers draw their own.
QIcon ThemeIcon(const QString& name);
