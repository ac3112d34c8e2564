#pragma once

#include <QColor>
#include <QPalette>

// Colours as the system writes them: $00BBGGRR integers; with the top bit set
// the low byte names a system colour, which the palette resolves.
namespace xp {

constexpr qint32 SystemColorFlag = qint32(0x80000000u);

// The colour as $00BBGGRR, system colours resolved through the palette.
qint32 colorToRgb(qint32 color, const QPalette &palette);
qint32 colorToRgb(qint32 color);
QColor tcolorToQColor(qint32 color, const QPalette &palette);
QColor tcolorToQColor(qint32 color);
qint32 qcolorToTColor(const QColor &color);

} // namespace xp
