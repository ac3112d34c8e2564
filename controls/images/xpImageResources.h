#pragma once

#include <QPixmap>
#include <QString>

namespace xp {

// The controls' own glyphs by resource name ("Select", "cancel"); an empty
// pixmap for an unknown name.
QPixmap controlImage(const QString &name);

} // namespace xp
