#pragma once

class QPainter;

namespace xp::report {

struct PreparedPage;

// Paints one prepared page with its top-left corner at the painter's origin;
// scale is device pixels per engine pixel. Shared by the preview, the printer
// and the exports, so that all of them show the same layout.
class PagePainter
{
public:
    static void paint(QPainter &painter, const PreparedPage &page, double scale);
};

} // namespace xp::report
