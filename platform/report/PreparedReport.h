#pragma once

#include "ReportObjects.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace xp::report {

enum class PreparedKind { Memo, Picture, Line, Shape, Barcode };

// One printed object with everything it shows: it holds copies, so the
// prepared pages outlive datasets, callers' lists and the template.
struct PreparedObject
{
    PreparedKind kind = PreparedKind::Memo;
    QString name;
    QRectF bounds; // on the sheet, engine pixels
    // Memos.
    QString text;
    FontSpec font;
    QString styleName;
    FrameSpec frame;
    QColor fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    double gapLeft = 2;
    double gapTop = 1;
    double gapRight = 2;
    double gapBottom = 1;
    StretchMode stretchMode = StretchMode::None;
    int rotation = 0;
    bool wordWrap = true;
    bool wordBreak = false;
    // Pictures.
    QByteArray picture;
    bool transparent = false;
    bool keepAspect = true;
    bool stretch = true;
    // Lines (frame.color and frame.width) and shapes (fill, frame).
    ShapeKind shape = ShapeKind::Rectangle;
    // Bar codes (text above, frame.color the bars).
    BarcodeKind barcodeKind = BarcodeKind::Code128;
    bool barcodeText = true;
};

struct PreparedPage
{
    QString name;
    double paperWidth = 210; // mm
    double paperHeight = 297;
    std::vector<PreparedObject> objects;

    QSizeF sizePixels() const { return QSizeF(paperWidth * kPixelsPerMm, paperHeight * kPixelsPerMm); }
};

class PreparedReport
{
public:
    int pageCount() const { return int(m_pages.size()); }
    // Pages by index from 0; out of range raises EReportError.
    const PreparedPage &page(int index) const;
    PreparedPage &page(int index);
    const std::vector<PreparedPage> &pages() const { return m_pages; }
    void addPage(PreparedPage page) { m_pages.push_back(std::move(page)); }
    void replacePage(int index, PreparedPage page);
    void clear() { m_pages.clear(); }

    // Objects of a page by name (ignoring case), in page order; the pointers
    // hold until the page changes.
    std::vector<PreparedObject *> objectsByName(int pageIndex, const QString &name);
    PreparedObject *findObject(int pageIndex, const QString &name);
    std::vector<PreparedObject> &objects(int pageIndex) { return page(pageIndex).objects; }
    // Adds a memo at the end of the page; the reference holds until the page changes.
    PreparedObject &addMemo(int pageIndex, const PreparedObject &memo);

    // The height the memo's text needs at the memo's width, gaps included.
    static double textHeight(const PreparedObject &memo);

    // Page by page, object by object: kind, name, bounds, text and the
    // properties that differ from a plain memo.
    QString dumpText() const;

private:
    std::vector<PreparedPage> m_pages;
};

} // namespace xp::report
