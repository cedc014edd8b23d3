#pragma once

#include <QPixmap>
#include <QString>

// The program's own pictures (logo, decorations, button plates), kept in the
// core library's resource file.  name is a file name such as "logo.png".
QPixmap AppImage(const QString& name);
