#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace xp::report {

class Band;
class Page;
class ReportObject;

// One template page drawn to scale: its bands as tinted areas with a caption
// strip, its objects painted by the page painter as they will print. A click
// selects, a drag moves an object within its band (by the grid step unless
// Alt is held), the handles of the selection size it, arrows step it
// (Shift+arrows size it) and Delete asks for its removal. The model is
// changed in place during a drag; dragStarted comes before the first change
// and dragFinished after the last, so the owner records one step per drag.
class DesignerCanvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kGridStep = 4; // engine pixels
    // Widget pixels between the widget's corner and the page's.
    static constexpr int kPageOffset = 8;

    explicit DesignerCanvas(QWidget *parent = nullptr);

    void setPage(Page *page);
    Page *page() const { return m_page; }
    void setSelected(ReportObject *object);
    ReportObject *selected() const { return m_selected; }

    // Widget pixels per engine pixel.
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Follows the width of the widget's parent (the scroll area's viewport).
    void setFitWidth(bool fit);
    bool fitWidth() const { return m_fitWidth; }

    // Where the object (or band) stands, in engine pixels on the sheet and in
    // widget pixels; empty for an object not on the page shown.
    QRectF sheetRect(const ReportObject *object) const;
    QRectF widgetRect(const ReportObject *object) const;
    // The selection's handle of that index (0 top-left, clockwise to 7 left)
    // in widget pixels.
    QPointF handlePoint(int index) const;
    // The top object at a widget point: an object, else a band, else the page.
    ReportObject *objectAt(const QPointF &point) const;

    // Call after the model changed: the size and the picture follow.
    void refresh();

    QSize sizeHint() const override;

signals:
    void objectClicked(xp::report::ReportObject *object);
    void dragStarted();
    void dragFinished(bool sized);
    // Arrows: a step of the grid in that direction; sized with Shift.
    void stepRequested(double dx, double dy, bool sized);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { None, Move, Size };
    int handleAt(const QPointF &point) const;
    void fitToParent();
    void paintBand(QPainter &painter, const Band &band) const;
    void paintObjectOf(QPainter &painter, const ReportObject &object) const;

    Page *m_page = nullptr;
    ReportObject *m_selected = nullptr;
    double m_scale = 1;
    bool m_fitWidth = false;

    Drag m_drag = Drag::None;
    int m_handle = -1;
    bool m_dragBegun = false;
    QPointF m_pressPoint;
    QRectF m_pressBounds;
};

} // namespace xp::report
