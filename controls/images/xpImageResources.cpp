#include "xpImageResources.h"

#include <QFile>

// Resources of a static library must be registered by hand.
static void initControlResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(controls);
        return true;
    }();
    (void)done;
}

namespace xp {

QPixmap controlImage(const QString &name)
{
    initControlResources();
    const QString path = QStringLiteral(":/controls/") + name + QStringLiteral(".png");
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

} // namespace xp
