/*
 * Lays the freely placed objects of a page out as rows and columns and tells which object holds a
 * cell. Edges are collected, sorted and merged first, then text objects claim the cells between
 * their edges in page order, and each claim is recorded in one row-major owner array that the cell
 * lookups read. Placing a point needs just the edges. Items keep pointers into the page's objects,
 * so the page must stay alive and unchanged while the grid is used.
 */
#include "PageGrid.h"

#include "PagePainter.h"
#include "PreparedReport.h"

#include <algorithm>
#include <cmath>

namespace xp::report {

namespace {

// Edges closer than half a pixel are one edge.
std::vector<double> gridEdges(std::vector<double> v)
{
    // Each value is compared with the last edge kept, not with its neighbour: of 10, 10.3 and 10.6
    // the second is dropped, but the third stays because it is 0.6 away from 10.
    std::sort(v.begin(), v.end());
    std::vector<double> out;
    for (double x : v)
        if (out.empty() || x - out.back() >= 0.5)
            out.push_back(x);
    return out;
}

int gridIndex(const std::vector<double> &edges, double x)
{
    // Searching from half a pixel lower finds the edge that a merged value was folded into: 10.3
    // searches from 9.8 and lands on 10.
    const auto it = std::lower_bound(edges.begin(), edges.end(), x - 0.5);
    return int(it - edges.begin());
}

bool gridTakesCells(const PreparedObject &o)
{
    return (o.kind == PreparedKind::Memo || o.kind == PreparedKind::Barcode) && o.bounds.width() >= 0.5 &&
           o.bounds.height() >= 0.5;
}


// The last edge at or before x (edges half a pixel past it count as at it); 0 before the first.
int gridAnchorIndex(const std::vector<double> &edges, double x)
{
    const auto it = std::upper_bound(edges.begin(), edges.end(), x + 0.5);
    return it == edges.begin() ? 0 : int(it - edges.begin()) - 1;
}

} // namespace

PageGrid::Anchor PageGrid::anchor(QPointF point) const
{
    Anchor a;
    a.column = gridAnchorIndex(xs, point.x());
    a.row = gridAnchorIndex(ys, point.y());
    // An edge up to half a pixel past the point can be chosen, which would give a negative offset.
    // With edges 10 and 50, x = 30 gives column 0 and dx 20, while 49.7 gives column 1 and dx 0.
    if (!xs.empty())
        a.dx = std::max(0.0, point.x() - xs[size_t(a.column)]);
    if (!ys.empty())
        a.dy = std::max(0.0, point.y() - ys[size_t(a.row)]);
    return a;
}

PageGrid PageGrid::build(const PreparedPage &page, bool drawingEdges)
{
    PageGrid g;
    std::vector<double> xs;
    std::vector<double> ys;
    for (const PreparedObject &o : page.objects) {
        if (drawingEdges && PagePainter::isDrawing(o)) {
            // Drawings add a starting edge but claim no cells. Normalizing makes left and top the
            // smaller coordinates even when the bounds have a negative size.
            const QRectF r = o.bounds.normalized();
            xs.push_back(r.left());
            ys.push_back(r.top());
            continue;
        }
        if (!gridTakesCells(o))
            continue;
        xs.push_back(o.bounds.left());
        xs.push_back(o.bounds.right());
        ys.push_back(o.bounds.top());
        ys.push_back(o.bounds.bottom());
    }
    g.xs = gridEdges(std::move(xs));
    g.ys = gridEdges(std::move(ys));
    const int columns = g.columnCount();
    const int rows = g.rowCount();
    g.m_owner.assign(size_t(std::max(0, columns * rows)), -1);
    for (const PreparedObject &o : page.objects) {
        if (!gridTakesCells(o))
            continue;
        Item item;
        item.object = &o;
        item.column = gridIndex(g.xs, o.bounds.left());
        item.lastColumn = gridIndex(g.xs, o.bounds.right()) - 1;
        item.row = gridIndex(g.ys, o.bounds.top());
        item.lastRow = gridIndex(g.ys, o.bounds.bottom()) - 1;
        // When both sides resolve to the same edge, the last index falls below the first and the
        // object has no cell to take.
        if (item.lastColumn < item.column || item.lastRow < item.row)
            continue;
        // The whole range is checked before a cell is written, so a rejected object leaves no
        // partial claim behind.
        bool free = true;
        for (int r = item.row; r <= item.lastRow && free; ++r)
            for (int c = item.column; c <= item.lastColumn && free; ++c)
                free = g.m_owner[size_t(r * columns + c)] < 0;
        if (!free)
            continue;
        const int index = int(g.items.size());
        for (int r = item.row; r <= item.lastRow; ++r)
            for (int c = item.column; c <= item.lastColumn; ++c)
                g.m_owner[size_t(r * columns + c)] = index;
        g.items.push_back(item);
    }
    return g;
}

// The cell lookups do no range check: row and column must lie within rowCount and columnCount.
const PageGrid::Item *PageGrid::itemAt(int row, int column) const
{
    const int i = m_owner[size_t(row * columnCount() + column)];
    if (i < 0)
        return nullptr;
    const Item &item = items[size_t(i)];
    return item.row == row && item.column == column ? &item : nullptr;
}

const PageGrid::Item *PageGrid::owner(int row, int column) const
{
    const int i = m_owner[size_t(row * columnCount() + column)];
    return i < 0 ? nullptr : &items[size_t(i)];
}

bool PageGrid::covered(int row, int column) const
{
    const int i = m_owner[size_t(row * columnCount() + column)];
    if (i < 0)
        return false;
    const Item &item = items[size_t(i)];
    return !(item.row == row && item.column == column);
}

} // namespace xp::report
