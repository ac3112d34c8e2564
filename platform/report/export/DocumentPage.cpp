#include "DocumentPage.h"

#include <algorithm>

namespace xp::report {

DocumentPage::DocumentPage(const PreparedPage &p) : page(&p), grid(PageGrid::build(p))
{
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
