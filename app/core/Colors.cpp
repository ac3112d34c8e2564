#include "Colors.h"

namespace xp {

namespace {

// The system colour indexes and the palette roles that stand for them.
QColor systemColor(int index, const QPalette &p)
{
    switch (index) {
    case 0: return p.color(QPalette::Button);                        // scroll bar
    case 1: return p.color(QPalette::Window);                        // desktop
    case 2: return p.color(QPalette::Highlight);                     // active caption
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);  // inactive caption
    case 4: return p.color(QPalette::Window);                        // menu
    case 5: return p.color(QPalette::Base);                          // window
    case 6: return p.color(QPalette::Shadow);                        // window frame
    case 7: return p.color(QPalette::WindowText);                    // menu text
    case 8: return p.color(QPalette::Text);                          // window text
    case 9: return p.color(QPalette::HighlightedText);               // caption text
    case 10:
    case 11: return p.color(QPalette::Window);                       // borders
    case 12: return p.color(QPalette::Dark);                         // application work space
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);                       // button face
    case 16: return p.color(QPalette::Mid);                          // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);     // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);                        // button highlight
    case 21: return p.color(QPalette::Shadow);                       // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);                     // 3D light
    case 23: return p.color(QPalette::ToolTipText);                  // info text
    case 24: return p.color(QPalette::ToolTipBase);                  // info background
    case 26: return p.color(QPalette::Link);                         // hot light
    case 27: return p.color(QPalette::Highlight);                    // gradient active caption
    case 28: return p.color(QPalette::Window);                       // gradient inactive caption
    case 29: return p.color(QPalette::Highlight);                    // menu highlight
    case 30: return p.color(QPalette::Window);                       // menu bar
    default: return QColor(Qt::black);
    }
}

} // namespace

QColor tcolorToQColor(qint32 color, const QPalette &palette)
{
    if (color & SystemColorFlag)
        return systemColor(color & 0xFF, palette);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QColor tcolorToQColor(qint32 color)
{
    return tcolorToQColor(color, QPalette());
}

qint32 qcolorToTColor(const QColor &color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

qint32 colorToRgb(qint32 color, const QPalette &palette)
{
    return qcolorToTColor(tcolorToQColor(color, palette));
}

qint32 colorToRgb(qint32 color)
{
    return colorToRgb(color, QPalette());
}

} // namespace xp
