/*
 * Draws prepared objects with a QPainter, either a whole page or one object alone as a PNG. Both
 * ways go through the same switch on the object's kind, so a picture made for an export matches
 * the page. Coordinates stay in engine pixels throughout; only the painter's scale turns them into
 * device pixels. The painter is shared by all objects of a page, so each drawing routine sets the
 * pen it needs and undoes its clip, turn and brush.
 */
#include "PagePainter.h"

#include "Barcode.h"
#include "MemoLayout.h"
#include "PreparedReport.h"
#include "ReportError.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace xp::report {

namespace {

void painterFrame(QPainter &p, const QRectF &r, const FrameSpec &f)
{
    if (!f.any())
        return;
    QPen pen(f.color);
    pen.setWidthF(f.width);
    // Square caps run half a pen width past each end, which fills the corner where two sides meet.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void painterMemo(QPainter &p, const PreparedObject &o)
{
    const QRectF r = o.bounds;
    if (o.fill.isValid() && o.fill.alpha() > 0)
        p.fillRect(r, o.fill);
    if (!o.text.isEmpty()) {
        p.save();
        // Set before the turn, so the clip is the object's upright rectangle whatever the
        // rotation.
        p.setClipRect(r, Qt::IntersectClip);
        // Turned texts are laid out in a box of swapped sides around the centre.
        const bool sideways = o.rotation == 90 || o.rotation == 270;
        // A 30 x 100 object turned by 90 gets a box of 100 x 30, so its lines wrap along the long
        // side.
        const QSizeF box = sideways ? QSizeF(r.height(), r.width()) : r.size();
        p.translate(r.center());
        // QPainter turns clockwise for positive angles; the minus makes the object's rotation
        // counter-clockwise.
        if (o.rotation != 0)
            p.rotate(-o.rotation);
        p.translate(-box.width() / 2, -box.height() / 2);
        const double innerWidth = box.width() - o.gapLeft - o.gapRight;
        const MemoLayout layout(o.text, o.font, innerWidth, o.wordWrap, o.wordBreak, o.hAlign);
        const double innerHeight = box.height() - o.gapTop - o.gapBottom;
        // With 50 pixels inside and a text 20 high, centring adds 15 and bottom alignment 30. A
        // text higher than the box gets a negative shift when centred or bottom-aligned, and the
        // clip cuts what sticks out.
        double y = o.gapTop;
        if (o.vAlign == VAlign::Center)
            y += (innerHeight - layout.height()) / 2;
        else if (o.vAlign == VAlign::Bottom)
            y += innerHeight - layout.height();
        p.setPen(o.font.color);
        layout.draw(p, o.gapLeft, y);
        p.restore();
    }
    // Drawn after the restore, so the frame is neither turned nor clipped and lies over fill and
    // text.
    painterFrame(p, r, o.frame);
}

void painterPicture(QPainter &p, const PreparedObject &o)
{
    if (o.picture.isEmpty())
        return;
    QImage image;
    if (!image.loadFromData(o.picture) || image.isNull())
        return;
    QRectF target = o.bounds;
    // Without stretch the image keeps its pixel size from the top-left corner and the clip cuts
    // the rest. With keepAspect a 200 x 100 image in a 100 x 100 box becomes 100 x 50, with 25
    // free above and below. Stretch alone fills the bounds.
    if (!o.stretch) {
        target.setSize(QSizeF(image.width(), image.height()));
    } else if (o.keepAspect) {
        QSizeF s(image.width(), image.height());
        s.scale(o.bounds.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), s);
        target.moveCenter(o.bounds.center());
    }
    p.save();
    p.setClipRect(o.bounds, Qt::IntersectClip);
    if (!o.transparent)
        p.fillRect(o.bounds, Qt::white);
    p.drawImage(target, image);
    p.restore();
}

void painterShape(QPainter &p, const PreparedObject &o)
{
    QPen pen(o.frame.color);
    pen.setWidthF(o.frame.width);
    p.setPen(pen);
    p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
    switch (o.shape) {
    case ShapeKind::Rectangle: p.drawRect(o.bounds); break;
    case ShapeKind::RoundRectangle: {
        // An eighth of the shorter side: 80 x 40 gives a radius of 5.
        const double radius = std::min(o.bounds.width(), o.bounds.height()) / 8;
        p.drawRoundedRect(o.bounds, radius, radius);
        break;
    }
    case ShapeKind::Ellipse: p.drawEllipse(o.bounds); break;
    }
    // A brush left set would fill rectangles drawn by later objects, such as the crossed box of a
    // bar code.
    p.setBrush(Qt::NoBrush);
}

void painterBarcode(QPainter &p, const PreparedObject &o)
{
    const QRectF r = o.bounds;
    // Saved outside the try block, so the restore at the end matches it on the error path too.
    p.save();
    p.setPen(Qt::NoPen);
    p.fillRect(r, Qt::white);
    try {
        if (o.barcodeKind == BarcodeKind::QR) {
            const auto rows = Barcode::qrMatrix(o.text);
            const double n = double(rows.size()) + 8; // four quiet modules each side
            const double m = std::min(r.width(), r.height()) / n;
            // Centres the symbol and steps over the quiet zone. For 21 rows in a 58 x 58 box n is
            // 29 and m is 2, so the first module starts 8 pixels in.
            const QPointF origin(r.center().x() - m * n / 2 + 4 * m, r.center().y() - m * n / 2 + 4 * m);
            for (size_t y = 0; y < rows.size(); ++y)
                for (size_t x = 0; x < rows[y].size(); ++x)
                    if (rows[y][x])
                        p.fillRect(QRectF(origin.x() + double(x) * m, origin.y() + double(y) * m, m, m), o.frame.color);
        } else {
            const std::vector<bool> modules = Barcode::code128Modules(o.text);
            const double m = r.width() / double(modules.size());
            double barHeight = r.height();
            if (o.barcodeText) {
                const QFontMetricsF fm(o.font.toQFont());
                // The caption never takes more than half the height: with a font 12 high, a box of
                // 50 leaves bars of 38, a box of 20 bars of 10.
                barHeight = std::max(r.height() / 2, r.height() - fm.height());
                p.setPen(o.font.color);
                p.setFont(o.font.toQFont());
                p.drawText(QRectF(r.left(), r.top() + barHeight, r.width(), r.height() - barHeight),
                           Qt::AlignHCenter | Qt::AlignTop, o.text);
                p.setPen(Qt::NoPen);
            }
            size_t i = 0;
            // Joins equal neighbours, so antialiasing leaves no pale seams inside a bar. Dark,
            // dark, light, dark gives one rectangle two modules wide and one of a single module.
            while (i < modules.size()) {
                size_t j = i;
                while (j < modules.size() && modules[j] == modules[i])
                    ++j;
                if (modules[i])
                    p.fillRect(QRectF(r.left() + double(i) * m, r.top(), double(j - i) * m, barHeight), o.frame.color);
                i = j;
            }
        }
    } catch (const Exception &) {
        // A text the code cannot hold prints as a crossed box, not as a failure of the whole page.
        p.setPen(QPen(Qt::red));
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
    }
    p.restore();
}

} // namespace

void PagePainter::paint(QPainter &painter, const PreparedPage &page, double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(scale, scale);
    // List order is painting order: later objects cover earlier ones.
    for (const PreparedObject &o : page.objects)
        paintObject(painter, o);
    painter.restore();
}

void PagePainter::paintObject(QPainter &painter, const PreparedObject &o)
{
    switch (o.kind) {
    case PreparedKind::Memo: painterMemo(painter, o); break;
    case PreparedKind::Picture: painterPicture(painter, o); break;
    case PreparedKind::Line: {
        QPen pen(o.frame.color);
        pen.setWidthF(o.frame.width);
        painter.setPen(pen);
        painter.drawLine(o.bounds.topLeft(), o.bounds.bottomRight());
        break;
    }
    case PreparedKind::Shape: painterShape(painter, o); break;
    case PreparedKind::Barcode: painterBarcode(painter, o); break;
    }
}

bool PagePainter::isDrawing(const PreparedObject &o)
{
    return (o.kind == PreparedKind::Picture && !o.picture.isEmpty()) || o.kind == PreparedKind::Line
        || o.kind == PreparedKind::Shape;
}

QRectF PagePainter::drawingArea(const PreparedObject &o)
{
    // A line may run up or to the left, which gives its bounds a negative width or height.
    const QRectF r = o.bounds.normalized();
    if (o.kind == PreparedKind::Picture)
        return r;
    // Half the pen lies outside the bounds, and a line of no height still has its width.
    const double pad = std::max(0.0, o.frame.width) / 2 + 1;
    return r.adjusted(-pad, -pad, pad, pad);
}

ObjectPicture PagePainter::drawingPicture(const PreparedObject &o, double scale)
{
    ObjectPicture out;
    if (!isDrawing(o))
        return out;
    if (o.kind == PreparedKind::Picture && QImage::fromData(o.picture).isNull())
        return out;
    out.area = drawingArea(o);
    // Rounded up so that no edge is lost, and at least one pixel, since an image of no size cannot
    // be painted on.
    const QSize size(std::max(1, int(std::ceil(out.area.width() * scale))), std::max(1, int(std::ceil(out.area.height() * scale))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The PNG says its real density, so readers show it at the area's size.
    const int dotsPerMeter = int(std::lround(scale * 96 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(scale, scale);
        // Comes after the scale, so the shift is in engine pixels; it brings the area's corner to
        // the image's origin.
        p.translate(-out.area.topLeft());
        paintObject(p, o);
    }
    QBuffer buffer(&out.png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace xp::report
