#include "widgets/AppImages.h"

#include <QStandardPaths>

// The pictures live in a static library: their resource must be pulled in by name.
static void initAppImages()
{
    Q_INIT_RESOURCE(app_images);
}

QPixmap AppImage(const QString& name)
{
    static const bool loaded = (initAppImages(), true);
    Q_UNUSED(loaded);
    return QPixmap(QStringLiteral(":/images/") + name);
}

QIcon ThemeIcon(const QString& name)
{
    static const bool themed = [] {
        // Platforms without a desktop theme (offscreen) know no icon folders.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                            QStringLiteral("icons"), QStandardPaths::LocateDirectory))
            if (!paths.contains(dir))
                paths << dir;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QString::fromLatin1(IconThemeName));
        return true;
    }();
    Q_UNUSED(themed);
    // fromTheme falls back to hicolor; only the chosen theme's own pictures count.
    if (!QIcon::hasThemeIcon(name))
        return {};
    return QIcon::fromTheme(name);
}
