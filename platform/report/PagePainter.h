#pragma once

#include <QByteArray>
#include <QRectF>

class QPainter;

namespace xp::report {

struct PreparedObject;
struct PreparedPage;

// One object painted on its own, for the formats that take it as a picture.
struct ObjectPicture
{
    QRectF area;    // on the sheet, engine pixels: the bounds and what the pen draws past them
    QByteArray png; // empty: nothing to show
};

// Paints one prepared page with its top-left corner at the painter's origin;
// scale is device pixels per engine pixel. Shared by the preview, the printer
// and the exports, so that all of them show the same layout.
class PagePainter
{
public:
    static void paint(QPainter &painter, const PreparedPage &page, double scale);
    // One object in page coordinates (engine pixels).
    static void paintObject(QPainter &painter, const PreparedObject &object);

    // Pictures with data, lines and shapes: what the document exports show
    // as pictures (memos and bar codes are texts there).
    static bool isDrawing(const PreparedObject &object);
    static QRectF drawingArea(const PreparedObject &object);
    // The object alone on a transparent PNG of scale device pixels per
    // engine pixel; no bytes for an object that is not a drawing or a
    // picture whose data is no image.
    static ObjectPicture drawingPicture(const PreparedObject &object, double scale = 2);
};

} // namespace xp::report
