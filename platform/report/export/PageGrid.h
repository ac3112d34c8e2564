#pragma once

#include <QPointF>

#include <vector>

namespace xp::report {

struct PreparedObject;
struct PreparedPage;

// A prepared page as a grid: columns and rows from the sorted distinct
// left/right and top/bottom edges of its objects (engine pixels). Each
// object with a text takes the cells between its edges; the sheet and table
// exports share it.
struct PageGrid
{
    struct Item
    {
        const PreparedObject *object = nullptr;
        int row = 0;
        int column = 0;
        int lastRow = 0;
        int lastColumn = 0;
    };

    // A cell and a point's distance from its top-left corner.
    struct Anchor
    {
        int row = 0;
        int column = 0;
        double dx = 0;
        double dy = 0;
    };

    std::vector<double> xs; // column edges, one more than the columns
    std::vector<double> ys; // row edges
    // In page order; later objects over cells taken already are left out.
    std::vector<Item> items;

    int columnCount() const { return xs.empty() ? 0 : int(xs.size()) - 1; }
    int rowCount() const { return ys.empty() ? 0 : int(ys.size()) - 1; }
    double columnWidth(int c) const { return xs[size_t(c) + 1] - xs[size_t(c)]; }
    double rowHeight(int r) const { return ys[size_t(r) + 1] - ys[size_t(r)]; }
    // The item whose top-left cell this is; null for a free or covered cell.
    const Item *itemAt(int row, int column) const;
    // True when an item covers the cell without starting there.
    bool covered(int row, int column) const;
    // The item over the cell, null for a free cell.
    const Item *owner(int row, int column) const;

    // The cell a point lies in: the last edges at or before it (a point
    // before the first edge lies in the first cell, at no distance).
    Anchor anchor(QPointF point) const;

    // With drawingEdges the left and top of the page's drawings are edges
    // too, so that each drawing starts in a cell of its own.
    static PageGrid build(const PreparedPage &page, bool drawingEdges = false);

private:
    std::vector<int> m_owner; // per cell: index of the item, -1 free
};

} // namespace xp::report
