#pragma once

#include <QAbstractScrollArea>
#include <QRectF>

#include <functional>
#include <vector>

namespace xp::report {

class PreparedReport;

// The pages one under the other at a scale (screen pixels per engine
// pixel); paints only the pages that show in the viewport.
class PreviewPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PreviewPageView(const PreparedReport &pages, QWidget *parent = nullptr);

    double scale() const { return m_scale; }
    void setScale(double scale);
    // The scales at which the widest page fills the width, or the highest one the viewport.
    double pageWidthScale() const;
    double wholePageScale() const;

    // Page at the viewport's top edge (the first one when there are none).
    int topPage() const;
    void scrollToPage(int index);
    // A page object's rectangle in the viewport.
    QRectF objectRect(int page, int object) const;

    // Marked with a frame; page -1 for none.
    void setHighlight(int page, int object);
    int paintedPages() const { return m_painted; }
    // Called with the page and object under a click (object -1: none).
    std::function<void(int page, int object)> onClick;

    // Call after pages were added or changed.
    void pagesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double pageTop(int index) const;
    QRectF pageRect(int index) const; // in content coordinates
    void updateBars();

    const PreparedReport &m_pages;
    double m_scale = 1;
    int m_painted = 0;
    int m_highlightPage = -1;
    int m_highlightObject = -1;
    std::vector<double> m_tops; // unscaled tops of the pages, engine pixels
};

} // namespace xp::report
