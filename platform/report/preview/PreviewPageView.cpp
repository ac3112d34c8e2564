/*
 * Shows the pages as one scrollable column and converts between unscaled engine pixels, scaled
 * content coordinates and viewport coordinates. The table of page tops is built when the pages
 * change; together with the scale it gives the scroll ranges, the page at the top, the painted
 * rectangles and the click targets. The scroll bars hold the position, and painting reads it from
 * them. The view keeps just a reference to the prepared report, which has to outlive its use here.
 */
#include "PreviewPageView.h"

#include "PagePainter.h"
#include "PreparedReport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace xp::report {

namespace {

// Engine pixels between the pages and around them.
constexpr double kPreviewGap = 16;

} // namespace

PreviewPageView::PreviewPageView(const PreparedReport &pages, QWidget *parent) : QAbstractScrollArea(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("pageView"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    pagesChanged();
}

// Two pages 1000 pixels high give the tops 16 and 1032, then a closing entry of 2048 for the end
// of the column. That entry is there even without pages, so updateBars can read back()
// unconditionally.
void PreviewPageView::pagesChanged()
{
    m_tops.clear();
    double y = kPreviewGap;
    for (const PreparedPage &p : m_pages.pages()) {
        m_tops.push_back(y);
        y += p.sizePixels().height() + kPreviewGap;
    }
    m_tops.push_back(y);
    updateBars();
    viewport()->update();
}

void PreviewPageView::setScale(double scale)
{
    // The page is read before the scale changes, since topPage divides the scroll position by the
    // current scale. The bars need their new range before scrolling, or the position would be
    // limited to the old one. The view ends at the top of that page, not at the former spot inside
    // it.
    const int top = topPage();
    m_scale = std::clamp(scale, 0.05, 10.0);
    updateBars();
    scrollToPage(top);
    viewport()->update();
}

double PreviewPageView::pageWidthScale() const
{
    // Starting at 1 keeps the division defined when there are no pages. A page 800 wide in a
    // viewport of 832 gives (832 - 32) / 800 = 1.
    double widest = 1;
    for (const PreparedPage &p : m_pages.pages())
        widest = std::max(widest, p.sizePixels().width());
    return std::max(0.05, (viewport()->width() - 2 * kPreviewGap) / widest);
}

double PreviewPageView::wholePageScale() const
{
    double highest = 1;
    for (const PreparedPage &p : m_pages.pages())
        highest = std::max(highest, p.sizePixels().height());
    // The smaller of the two scales is taken, so that the page fits in both directions.
    return std::min(pageWidthScale(), std::max(0.05, (viewport()->height() - 2 * kPreviewGap) / highest));
}

double PreviewPageView::pageTop(int index) const
{
    return m_tops[size_t(index)];
}

QRectF PreviewPageView::pageRect(int index) const
{
    const QSizeF size = m_pages.page(index).sizePixels() * m_scale;
    // Narrow pages are centred in the viewport: 800 in 1000 starts at 100. A page too wide for it
    // starts at the scaled gap instead.
    const double contentWidth = std::max<double>(viewport()->width(), size.width() + 2 * kPreviewGap * m_scale);
    return QRectF((contentWidth - size.width()) / 2, pageTop(index) * m_scale, size.width(), size.height());
}

void PreviewPageView::updateBars()
{
    double widest = 0;
    for (const PreparedPage &p : m_pages.pages())
        widest = std::max(widest, p.sizePixels().width());
    const int contentHeight = int(m_tops.back() * m_scale);
    const int contentWidth = int((widest + 2 * kPreviewGap) * m_scale);
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int PreviewPageView::topPage() const
{
    if (m_pages.pageCount() == 0)
        return 0;
    // Scroll positions are whole pixels: a page top of 1032 at scale 1.1 is 1135.2, stored as
    // 1135, which converts back to about 1031.8. The closing entry is left out of the search
    // because it is no page.
    const double y = verticalScrollBar()->value() / m_scale;
    // The last page whose top is at or above the viewport's top edge (a little slack for rounding).
    auto it = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y + 1);
    return std::max(0, int(it - m_tops.begin()) - 1);
}

void PreviewPageView::scrollToPage(int index)
{
    if (m_pages.pageCount() == 0)
        return;
    // Callers may step past either end; the index then stays at the first or last page.
    index = std::clamp(index, 0, m_pages.pageCount() - 1);
    verticalScrollBar()->setValue(int(pageTop(index) * m_scale));
    viewport()->update();
}

// Both indexes must exist. The scroll position is subtracted, so the result can lie outside the
// viewport.
QRectF PreviewPageView::objectRect(int page, int object) const
{
    const QRectF pr = pageRect(page);
    const QRectF b = m_pages.page(page).objects.at(size_t(object)).bounds;
    return QRectF(pr.left() + b.left() * m_scale - horizontalScrollBar()->value(),
                  pr.top() + b.top() * m_scale - verticalScrollBar()->value(), b.width() * m_scale,
                  b.height() * m_scale);
}

void PreviewPageView::setHighlight(int page, int object)
{
    m_highlightPage = page;
    m_highlightObject = object;
    viewport()->update();
}

void PreviewPageView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    const int dx = horizontalScrollBar()->value();
    for (int i = 0; i < m_pages.pageCount(); ++i) {
        const QRectF r = pageRect(i);
        if (r.bottom() < top)
            continue;
        // Page tops only increase, so no later page can show either.
        if (r.top() > bottom)
            break;
        // The count runs on over all repaints and is not reset for each one.
        ++m_painted;
        const QRectF shown = r.translated(-dx, -top);
        p.fillRect(shown, Qt::white);
        p.save();
        p.translate(shown.topLeft());
        PagePainter::paint(p, m_pages.page(i), m_scale);
        // Undoing the shift matters for the highlight, because objectRect already returns viewport
        // coordinates.
        p.restore();
        if (i == m_highlightPage && m_highlightObject >= 0 &&
            size_t(m_highlightObject) < m_pages.page(i).objects.size()) {
            QPen pen(QColor(0, 120, 215));
            pen.setWidth(2);
            p.setPen(pen);
            p.setBrush(QColor(0, 120, 215, 40));
            p.drawRect(objectRect(i, m_highlightObject));
            p.setBrush(Qt::NoBrush);
        }
    }
}

void PreviewPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport's size. The scale is left as it is.
    updateBars();
}

// Repainting is enough, because paintEvent takes the new position from the bars.
void PreviewPageView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PreviewPageView::mousePressEvent(QMouseEvent *event)
{
    if (!onClick)
        return;
    const QPointF at = event->position();
    for (int i = 0; i < m_pages.pageCount(); ++i) {
        const auto &objects = m_pages.page(i).objects;
        // The topmost object is the last one painted.
        for (int o = int(objects.size()) - 1; o >= 0; --o) {
            if (objectRect(i, o).contains(at)) {
                onClick(i, o);
                return;
            }
        }
    }
    // A click beside the objects is reported too, so the receiver can drop its selection.
    onClick(-1, -1);
}

} // namespace xp::report
