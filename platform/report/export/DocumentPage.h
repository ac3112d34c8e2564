#pragma once

#include "PageGrid.h"
#include "PreparedReport.h"

namespace xp::report {

// A picture, line or shape of a page as a picture at its place on the page.
struct DocumentDrawing
{
    QRectF area; // engine pixels from the page's top-left
    QByteArray png;
    // Behind the texts unless it was painted over a text before it.
    bool behindText = true;
};

// What the text-document exports need of a prepared page: its grid, the
// margins that put the grid where the page had its objects (millimetres),
// and its drawings in page order.
struct DocumentPage
{
    const PreparedPage *page = nullptr;
    PageGrid grid;
    std::vector<DocumentDrawing> drawings;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;

    explicit DocumentPage(const PreparedPage &p);
    // The lines of a memo's text.
    static QStringList lines(const PreparedObject &o);
};

} // namespace xp::report
