/*
 * Draws one template page and turns mouse and keys into selection, drags and signals for the
 * owner. Geometry has three levels: an object's bounds count from its band, sheetRect adds the
 * band's place on the sheet, and widgetRect applies the scale and the page offset. A press picks a
 * handle or an object and stores the starting bounds, moves work out new bounds from that start,
 * and the release ends the drag. Page and selection are plain pointers the canvas does not own, so
 * the owner must replace them before deleting what they point to.
 */
#include "DesignerCanvas.h"

#include "Barcode.h"
#include "CrossTab.h"
#include "PagePainter.h"
#include "PreparedReport.h"
#include "Report.h"
#include "ReportObjects.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

namespace xp::report {

namespace {

constexpr double kCanvasHandleSize = 6; // widget pixels
constexpr int kCanvasCaptionHeight = 14; // widget pixels

// The distance is rounded, not the resulting position, so an object off the grid keeps its offset:
// with the step of 4, a move of 5 gives 4, 6 gives 8 and -6 gives -8.
double canvasSnap(double delta, bool free)
{
    return free ? delta : std::round(delta / DesignerCanvas::kGridStep) * DesignerCanvas::kGridStep;
}

// Starts with the object itself, so a band is its own answer; null, or an object with no band
// above it, gives null.
const Band *canvasBandOf(const ReportObject *object)
{
    for (const ReportObject *o = object; o; o = o->parent())
        if (auto *b = dynamic_cast<const Band *>(o))
            return b;
    return nullptr;
}

// The band's area on the sheet: a band without a width spans the printable width.
QRectF canvasBandRect(const Page &page, const Band &band)
{
    // Margins are millimetres and get converted, while the band's own place and size are already
    // engine pixels.
    const double width = band.width > 0 ? band.width : page.printableWidth();
    return QRectF(page.leftMargin * kPixelsPerMm + band.left, page.topMargin * kPixelsPerMm + band.top, width, band.height);
}

// A template object as the painter takes it: texts as typed (expressions
// unexpanded), the named style over the memo's own look.
PreparedObject canvasPreparedOf(const Report *report, const ReportObject &o, const QPointF &origin)
{
    PreparedObject po;
    po.name = o.name;
    po.bounds = o.bounds().translated(origin);
    if (auto *m = dynamic_cast<const Memo *>(&o)) {
        po.kind = PreparedKind::Memo;
        po.text = m->text;
        po.font = m->font;
        po.frame = m->frame;
        po.fill = m->fill;
        // A style replaces font, fill and frame as a whole, while alignment, gaps and rotation
        // stay the memo's own. A name the report does not find leaves the memo's look as it is.
        if (const Style *s = report && !m->style.isEmpty() ? report->findStyle(m->style) : nullptr) {
            po.font = s->font;
            po.fill = s->fill;
            po.frame = s->frame;
        }
        po.hAlign = m->hAlign;
        po.vAlign = m->vAlign;
        po.gapLeft = m->gapLeft;
        po.gapTop = m->gapTop;
        po.gapRight = m->gapRight;
        po.gapBottom = m->gapBottom;
        po.rotation = m->rotation;
        po.wordWrap = m->wordWrap;
        po.wordBreak = m->wordBreak;
    } else if (auto *p = dynamic_cast<const Picture *>(&o)) {
        po.kind = PreparedKind::Picture;
        // The picture's own data wins; a provided picture is looked up by name only when there is
        // none.
        po.picture = !p->data.isEmpty() ? p->data : p->pictureName.isEmpty() ? QByteArray() : providedPicture(p->pictureName);
        po.transparent = p->transparent;
        po.keepAspect = p->keepAspect;
        po.stretch = p->stretch;
    } else if (auto *l = dynamic_cast<const Line *>(&o)) {
        po.kind = PreparedKind::Line;
        po.frame.color = l->color;
        po.frame.width = l->lineWidth;
    } else if (auto *s = dynamic_cast<const Shape *>(&o)) {
        po.kind = PreparedKind::Shape;
        po.shape = s->shape;
        po.fill = s->fill;
        po.frame.color = s->frameColor;
        po.frame.width = s->frameWidth;
    } else if (auto *b = dynamic_cast<const Barcode *>(&o)) {
        po.kind = PreparedKind::Barcode;
        po.barcodeKind = b->barcodeKind;
        po.barcodeText = b->showText;
        po.frame.color = b->color;
        po.text = b->text;
    } else if (auto *c = dynamic_cast<const CrossTab *>(&o)) {
        // Its cells come from the data: the designer shows what it is made of.
        po.kind = PreparedKind::Memo;
        po.font = c->font;
        po.frame.setAll(true);
        po.text = QStringLiteral("%1\n%2 × %3: %4").arg(c->dataSet, c->rowField, c->columnField, c->valueField);
    } else {
        // A kind without a branch above shows as a framed box with its kind name, so it can still
        // be seen and selected.
        po.kind = PreparedKind::Memo;
        po.frame.setAll(true);
        po.text = o.kindName();
    }
    return po;
}

} // namespace

DesignerCanvas::DesignerCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xa0, 0xa0, 0xa0));
    setPalette(pal);
}

void DesignerCanvas::setPage(Page *page)
{
    m_page = page;
    // A null page drops the selection without touching it, while a real page asks the old
    // selection for its page, so that object must still exist at this call.
    if (!m_page || (m_selected && m_selected->page() != m_page))
        m_selected = nullptr;
    m_drag = Drag::None;
    refresh();
}

// Unlike a click, this emits no objectClicked, so the owner can call it from that signal's slot
// without a loop. An object of another page clears the selection.
void DesignerCanvas::setSelected(ReportObject *object)
{
    m_selected = object && object->page() == m_page ? object : nullptr;
    update();
}

// While fit-to-width is on, refresh works out the scale anew and the value set here is lost, so
// turn that off first to zoom by hand.
void DesignerCanvas::setScale(double scale)
{
    m_scale = std::clamp(scale, 0.1, 8.0);
    refresh();
}

// The filter goes on the parent of this moment, so call it once the canvas stands in its scroll
// area; a later parent would not be watched.
void DesignerCanvas::setFitWidth(bool fit)
{
    m_fitWidth = fit;
    if (parentWidget()) {
        parentWidget()->removeEventFilter(this);
        if (fit)
            parentWidget()->installEventFilter(this);
    }
    if (fit)
        fitToParent();
}

// A parent 816 pixels wide leaves 800 after the offset of 8 on both sides, so a sheet 1000 engine
// pixels wide gets the scale 0.8.
void DesignerCanvas::fitToParent()
{
    if (!m_page || !parentWidget())
        return;
    const double paper = m_page->paperWidth * kPixelsPerMm;
    const double room = parentWidget()->width() - 2 * kPageOffset;
    if (paper > 0 && room > 0)
        setScale(room / paper);
}

bool DesignerCanvas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_fitWidth)
        fitToParent();
    // The base class's answer is passed on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QSize DesignerCanvas::sizeHint() const
{
    if (!m_page)
        return QSize(2 * kPageOffset, 2 * kPageOffset);
    // Rounded up so the last partial pixel of the sheet fits: 793.7 pixels at scale 1 give 794,
    // plus 16 for the offsets, 810.
    return QSize(int(std::ceil(m_page->paperWidth * kPixelsPerMm * m_scale)) + 2 * kPageOffset,
                 int(std::ceil(m_page->paperHeight * kPixelsPerMm * m_scale)) + 2 * kPageOffset);
}

void DesignerCanvas::refresh()
{
    if (m_fitWidth && m_page && parentWidget()) {
        // The scale is settled before sizeHint uses it. It is assigned directly because setScale
        // calls refresh and would recurse without end.
        const double paper = m_page->paperWidth * kPixelsPerMm;
        const double room = parentWidget()->width() - 2 * kPageOffset;
        if (paper > 0 && room > 0)
            m_scale = std::clamp(room / paper, 0.1, 8.0);
    }
    resize(sizeHint());
    update();
}

QRectF DesignerCanvas::sheetRect(const ReportObject *object) const
{
    if (!m_page || !object || object->page() != m_page)
        return QRectF();
    if (object == m_page)
        return QRectF(0, 0, m_page->paperWidth * kPixelsPerMm, m_page->paperHeight * kPixelsPerMm);
    if (auto *band = dynamic_cast<const Band *>(object))
        return canvasBandRect(*m_page, *band);
    const Band *band = canvasBandOf(object);
    if (!band)
        return QRectF();
    // The band's top-left is added to the object's bounds: with a band at top 50 and an object at
    // top 10, the object stands 60 below the top margin.
    return object->bounds().translated(canvasBandRect(*m_page, *band).topLeft());
}

QRectF DesignerCanvas::widgetRect(const ReportObject *object) const
{
    if (!m_page || !object || object->page() != m_page)
        return QRectF();
    const QRectF r = sheetRect(object);
    // The offset is added after scaling and is not scaled itself: 100 on the sheet at scale 2
    // stands at 8 + 200 = 208.
    return QRectF(kPageOffset + r.left() * m_scale, kPageOffset + r.top() * m_scale, r.width() * m_scale,
                  r.height() * m_scale);
}

QPointF DesignerCanvas::handlePoint(int index) const
{
    const QRectF r = widgetRect(m_selected);
    const double cx = r.center().x();
    const double cy = r.center().y();
    // mouseMoveEvent derives the edges to move from these numbers, so the order here and the tests
    // there must change together.
    switch (index) {
    case 0: return r.topLeft();
    case 1: return QPointF(cx, r.top());
    case 2: return r.topRight();
    case 3: return QPointF(r.right(), cy);
    case 4: return r.bottomRight();
    case 5: return QPointF(cx, r.bottom());
    case 6: return r.bottomLeft();
    default: return QPointF(r.left(), cy);
    }
}

int DesignerCanvas::handleAt(const QPointF &point) const
{
    // Bands and the page have no handles, matching paintEvent, which draws none for them.
    if (!m_selected || dynamic_cast<Band *>(m_selected) || m_selected == m_page)
        return -1;
    for (int i = 0; i < 8; ++i) {
        const QPointF h = handlePoint(i);
        // Half the handle plus one gives 4 pixels each way. On a tiny object the squares overlap
        // and the lowest index wins.
        if (std::abs(point.x() - h.x()) <= kCanvasHandleSize / 2 + 1 && std::abs(point.y() - h.y()) <= kCanvasHandleSize / 2 + 1)
            return i;
    }
    return -1;
}

ReportObject *DesignerCanvas::objectAt(const QPointF &point) const
{
    if (!m_page)
        return nullptr;
    // The objects of all bands are tried before any band, so an object reaching over a
    // neighbouring band is still hit there.
    const std::vector<Band *> bands = m_page->bands();
    // Painted last, found first.
    for (auto b = bands.rbegin(); b != bands.rend(); ++b) {
        for (int i = (*b)->objectCount() - 1; i >= 0; --i) {
            ReportObject *o = (*b)->object(i);
            // Lines have no height or width: a little room around them.
            if (widgetRect(o).normalized().adjusted(-3, -3, 3, 3).contains(point))
                return o;
        }
    }
    for (auto b = bands.rbegin(); b != bands.rend(); ++b)
        if (widgetRect(*b).contains(point))
            return *b;
    return widgetRect(m_page).contains(point) ? m_page : nullptr;
}

void DesignerCanvas::paintBand(QPainter &painter, const Band &band) const
{
    const QRectF r = widgetRect(&band);
    painter.fillRect(r, QColor(0xf3, 0xf6, 0xfb));
    QPen pen(QColor(0x9a, 0xa8, 0xc0));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(r);
    // A band lower than 14 pixels at this scale gets a strip of just its own height, so the
    // caption colour does not run past the band.
    const QRectF strip(r.left(), r.top(), r.width(), std::min<double>(kCanvasCaptionHeight, r.height()));
    painter.fillRect(strip, QColor(0xdd, 0xe5, 0xf2));
    QString caption = QStringLiteral("%1: %2").arg(bandKindName(band.kind), band.name);
    if (!band.dataSetName.isEmpty())
        caption += QStringLiteral(" (%1)").arg(band.dataSetName);
    QFont f = font();
    f.setPixelSize(kCanvasCaptionHeight - 4);
    painter.setFont(f);
    painter.setPen(QColor(0x40, 0x50, 0x70));
    painter.drawText(strip.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void DesignerCanvas::paintObjectOf(QPainter &painter, const ReportObject &object) const
{
    const Band *band = canvasBandOf(&object);
    if (!band)
        return;
    const QPointF origin = canvasBandRect(*m_page, *band).topLeft();
    // From here the painter works in engine pixels; shifting before scaling keeps the offset
    // unscaled, as in widgetRect. Save and restore keep the transform and pens of one object from
    // the next.
    painter.save();
    painter.translate(kPageOffset, kPageOffset);
    painter.scale(m_scale, m_scale);
    // The outline lets objects that print nothing be found and grabbed.
    QPen outline(QColor(0xb0, 0xb0, 0xb0), 0);
    // A pen of width 0 is cosmetic in Qt: one pixel wide at any scale.
    outline.setStyle(Qt::DotLine);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(object.bounds().translated(origin));
    PagePainter::paintObject(painter, canvasPreparedOf(m_page->report(), object, origin));
    painter.restore();
}

void DesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_page)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF sheet = widgetRect(m_page);
    painter.fillRect(sheet, Qt::white);
    QPen margins(QColor(0xd0, 0xd0, 0xd0), 0);
    margins.setStyle(Qt::DashLine);
    painter.setPen(margins);
    painter.drawRect(QRectF(sheet.left() + m_page->leftMargin * kPixelsPerMm * m_scale,
                            sheet.top() + m_page->topMargin * kPixelsPerMm * m_scale,
                            m_page->printableWidth() * m_scale, m_page->printableHeight() * m_scale));
    // All bands are painted before any object, otherwise the fill of a later band would cover an
    // object that reaches into it.
    const std::vector<Band *> bands = m_page->bands();
    for (const Band *b : bands)
        paintBand(painter, *b);
    for (const Band *b : bands)
        for (const auto &o : b->objects())
            paintObjectOf(painter, *o); // hidden ones too: the designer edits them
    // Drawn last and in widget pixels, so frame and handles lie over the objects and the handles
    // keep their size at any scale.
    if (m_selected && m_selected != m_page) {
        QPen sel(QColor(0x20, 0x60, 0xd0), 1);
        painter.setPen(sel);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(widgetRect(m_selected));
        if (!dynamic_cast<Band *>(m_selected)) {
            painter.setBrush(QColor(0x20, 0x60, 0xd0));
            for (int i = 0; i < 8; ++i) {
                const QPointF h = handlePoint(i);
                painter.drawRect(QRectF(h.x() - kCanvasHandleSize / 2, h.y() - kCanvasHandleSize / 2, kCanvasHandleSize,
                                        kCanvasHandleSize));
            }
        }
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    // Handles come before objects: part of each lies outside the selection, and a press there must
    // size it rather than select what is beneath.
    m_handle = handleAt(at);
    if (m_handle < 0) {
        ReportObject *hit = objectAt(at);
        // The signal goes out only when the selection changes; a press off the sheet can make it
        // null.
        if (hit != m_selected) {
            m_selected = hit;
            update();
            emit objectClicked(hit);
        }
    }
    m_drag = Drag::None;
    m_dragBegun = false;
    // Bands keep their place; objects on them move and size.
    if (m_selected && m_selected != m_page && !dynamic_cast<Band *>(m_selected)) {
        m_drag = m_handle >= 0 ? Drag::Size : Drag::Move;
        // A press only arms the drag. Later moves are computed from this point and these bounds,
        // not from the last event, so rounding to the grid does not add up.
        m_pressPoint = at;
        m_pressBounds = m_selected->bounds();
    }
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None || !m_selected || !(event->buttons() & Qt::LeftButton))
        return;
    const Band *band = canvasBandOf(m_selected);
    if (!band)
        return;
    const bool free = event->modifiers().testFlag(Qt::AltModifier);
    // Widget pixels become engine pixels before snapping: 30 pixels at scale 2 are 15, which snaps
    // to 16.
    const double dx = canvasSnap((event->position().x() - m_pressPoint.x()) / m_scale, free);
    const double dy = canvasSnap((event->position().y() - m_pressPoint.y()) / m_scale, free);
    const QRectF area = canvasBandRect(*m_page, *band);
    const QRectF o = m_pressBounds;
    // Within the band; an object already standing past its edge does not jump back.
    const double minLeft = std::min(0.0, o.left());
    const double minTop = std::min(0.0, o.top());
    // In a band 700 wide, an object from 690 to 740 gets maxRight 740, so it may move left but no
    // further right.
    const double maxRight = std::max(area.width(), o.right());
    const double maxBottom = std::max(area.height(), o.bottom());
    QRectF r = o;
    if (m_drag == Drag::Move) {
        // std::clamp requires that its low limit does not exceed the high one; the inner max keeps
        // that.
        r.moveLeft(std::clamp(o.left() + dx, minLeft, std::max(minLeft, maxRight - o.width())));
        r.moveTop(std::clamp(o.top() + dy, minTop, std::max(minTop, maxBottom - o.height())));
    } else {
        // A corner handle sets two of these flags and moves both edges. Each edge stops at the
        // opposite one, so a size can shrink to zero but not turn over.
        const bool left = m_handle == 0 || m_handle == 6 || m_handle == 7;
        const bool right = m_handle >= 2 && m_handle <= 4;
        const bool top = m_handle <= 2;
        const bool bottom = m_handle >= 4 && m_handle <= 6;
        if (left)
            r.setLeft(std::clamp(o.left() + dx, minLeft, o.right()));
        if (right)
            r.setRight(std::clamp(o.right() + dx, o.left(), maxRight));
        if (top)
            r.setTop(std::clamp(o.top() + dy, minTop, o.bottom()));
        if (bottom)
            r.setBottom(std::clamp(o.bottom() + dy, o.top(), maxBottom));
    }
    // Compared with the present bounds, not those at the press, so dragging back to the start is
    // applied too. A press that never moves the object emits no drag signal.
    if (r == m_selected->bounds())
        return;
    if (!m_dragBegun) {
        m_dragBegun = true;
        emit dragStarted();
    }
    m_selected->setBounds(r);
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool begun = m_dragBegun;
    const bool sized = m_drag == Drag::Size;
    // State is cleared before the signal, so a slot that calls back into the canvas finds no drag
    // in progress.
    m_drag = Drag::None;
    m_dragBegun = false;
    if (begun)
        emit dragFinished(sized);
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool sized = event->modifiers().testFlag(Qt::ShiftModifier);
    const double s = kGridStep;
    switch (event->key()) {
    case Qt::Key_Left: emit stepRequested(-s, 0, sized); break;
    case Qt::Key_Right: emit stepRequested(s, 0, sized); break;
    case Qt::Key_Up: emit stepRequested(0, -s, sized); break;
    case Qt::Key_Down: emit stepRequested(0, s, sized); break;
    case Qt::Key_Delete: emit deleteRequested(); break;
    // Other keys return before accept, so the base class can leave them to the parent, such as
    // Escape closing a dialog.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace xp::report
