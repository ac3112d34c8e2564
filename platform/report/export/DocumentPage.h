#pragma once

#include "PageGrid.h"
#include "PreparedReport.h"

namespace xp::report {

// What the text-document exports need of a prepared page: its grid and the
// margins that put the grid where the page had its objects (millimetres).
struct DocumentPage
{
    const PreparedPage *page = nullptr;
    PageGrid grid;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;

    explicit DocumentPage(const PreparedPage &p);
    // The lines of a memo's text.
    static QStringList lines(const PreparedObject &o);
};

} // namespace xp::report
