#include "core/CoreImages.h"

// The pictures live in a static library: their resource must be pulled in by name.
static void initCoreImages()
{
    Q_INIT_RESOURCE(core_images);
}

QPixmap CoreImage(const QString& name)
{
    static const bool loaded = (initCoreImages(), true);
    Q_UNUSED(loaded);
    return QPixmap(QStringLiteral(":/images/") + name);
}
