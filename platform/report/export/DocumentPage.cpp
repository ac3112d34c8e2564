/*
 * Works out what a text document needs to lay a prepared page out again: the cell grid, the
 * drawings and the margins. The constructor stores a pointer to the page, so the page must outlive
 * this object.
 */
#include "DocumentPage.h"

#include "PagePainter.h"

#include <algorithm>

namespace xp::report {

DocumentPage::DocumentPage(const PreparedPage &p) : page(&p), grid(PageGrid::build(p))
{
    for (size_t i = 0; i < p.objects.size(); ++i) {
        ObjectPicture picture = PagePainter::drawingPicture(p.objects[i]);
        if (picture.png.isEmpty())
            continue;
        DocumentDrawing d{picture.area, std::move(picture.png), true};
        // A drawing goes in front once it meets a memo or barcode earlier in the page's order;
        // later texts do not count.
        for (size_t j = 0; j < i && d.behindText; ++j) {
            const PreparedObject &before = p.objects[j];
            if ((before.kind == PreparedKind::Memo || before.kind == PreparedKind::Barcode)
                && before.bounds.intersects(d.area))
                d.behindText = false;
        }
        drawings.push_back(std::move(d));
    }
    // Without cells the default margins of 10 mm stay.
    if (grid.columnCount() == 0 || grid.rowCount() == 0)
        return;
    leftMargin = std::max(0.0, grid.xs.front() / kPixelsPerMm);
    topMargin = std::max(0.0, grid.ys.front() / kPixelsPerMm);
    rightMargin = std::max(0.0, p.paperWidth - grid.xs.back() / kPixelsPerMm);
    // Rows that grow a little in a word processor must not push the table onto a page of its own.
    bottomMargin = std::max(0.0, std::min(10.0, p.paperHeight - grid.ys.back() / kPixelsPerMm - 1));
}

QStringList DocumentPage::lines(const PreparedObject &o)
{
    QString t = o.text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

} // namespace xp::report
