/*
 * Paints and measures the text of grid cells, and packs a cell pointer into a QVariant and back.
 * PrepareCanvas has to run before Draw, because DrawCellDataText takes its font, fill and text
 * colour from the painter's current state. The variant side stores a CellRef, a bare pointer, so a
 * cell must outlive the variants that refer to it. For a variant of another kind VarToCellData
 * gives nullptr, while castToCell throws.
 */
#include "varcellunit.h"

#include "Colors.h"
#include "Utf8.h"
#include "VarUtils.h"
#include "cxStyle.h"
#include "xpControlErrors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

void TCellData::PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected)
{
    // Without a style even a selected cell keeps the painter's present font and colours.
    if (!style)
        return;
    canvas.setFont(style->Font());
    const QPalette palette = QGuiApplication::palette();
    if (selected) {
        canvas.setBrush(palette.color(QPalette::Highlight));
        canvas.setPen(palette.color(QPalette::HighlightedText));
    } else {
        canvas.setBrush(xp::tcolorToQColor(style->Color(), palette));
        canvas.setPen(xp::tcolorToQColor(style->TextColor(), palette));
    }
}

void TCellData::Draw(QPainter &canvas, const QRect &rect)
{
    DrawCellDataText(canvas, rect, GetText());
}

std::pair<qint32, qint32> TCellData::GetSize() const
{
    // The line count is fixed at 1, however many lines Draw wraps the text into.
    return {1, qint32(xp::utf8Length(GetText()))};
}

namespace xp {

CellTextLayout cellTextLayout(const QFontMetrics &metrics, const QRect &rect, const QString &text)
{
    CellTextLayout layout;
    layout.fillRect = rect.adjusted(1, 1, -1, -1);
    // An empty text leaves textRect and text empty, which DrawCellDataText takes as "fill only".
    if (text.isEmpty())
        return layout;
    layout.textRect = layout.fillRect.adjusted(2, 2, -2, -2);
    layout.flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
    layout.text = text;
    // A cell 40 high leaves 40 - 2 - 4 = 34 for the text: with a font height of 16 that holds two
    // lines (32), so the text wraps. A cell 30 high leaves 24 and gets one elided line.
    if (layout.textRect.height() < 2 * metrics.height()) {
        layout.flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
        layout.text = metrics.elidedText(text, Qt::ElideRight, layout.textRect.width());
    }
    return layout;
}

} // namespace xp

void TCellData::DrawCellDataText(QPainter &canvas, const QRect &rect, const QString &text)
{
    const xp::CellTextLayout layout = xp::cellTextLayout(QFontMetrics(canvas.font()), rect, text);
    // Filling comes before the empty check so that cells without text still get their background.
    canvas.fillRect(layout.fillRect, canvas.brush());
    if (layout.text.isEmpty())
        return;
    canvas.save();
    // Wrapped text can be taller than the cell, so it is cut at textRect. Intersecting respects a
    // clip already set on the painter, and restore() keeps this one from affecting the next cell.
    canvas.setClipRect(layout.textRect, Qt::IntersectClip);
    canvas.drawText(layout.textRect, layout.flags, layout.text);
    canvas.restore();
}

bool VarIsCellData(const QVariant &v)
{
    // The type must match exactly: a variant holding a plain TCellData pointer is no cell value,
    // but a CellRef with a null pointer is one.
    return v.metaType() == QMetaType::fromType<CellRef>();
}

TCellData *VarToCellData(const QVariant &v)
{
    // A nullptr result can therefore also come from a cell value that refers to nothing.
    return VarIsCellData(v) ? v.value<CellRef>().p : nullptr;
}

void VarFromCellData(QVariant &v, TCellData *cell)
{
    v = QVariant::fromValue(CellRef{cell});
}

CellRef castToCell(const QVariant &v)
{
    if (!VarIsCellData(v))
        throw EVariantInvalidArgError(QStringLiteral("invalid varianttype ") + xp::varTypeName(v));
    return v.value<CellRef>();
}

namespace xp {

QString varTypeName(const QVariant &v)
{
    if (VarIsCellData(v))
        return QStringLiteral("CellData");
    switch (varKind(v)) {
    case TVarKind::Empty: return QStringLiteral("Empty");
    case TVarKind::Null: return QStringLiteral("Null");
    case TVarKind::Smallint: return QStringLiteral("Smallint");
    case TVarKind::Integer: return QStringLiteral("Integer");
    case TVarKind::Single: return QStringLiteral("Single");
    case TVarKind::Double: return QStringLiteral("Double");
    case TVarKind::Currency: return QStringLiteral("Currency");
    case TVarKind::Date: return QStringLiteral("Date");
    case TVarKind::OleStr: return QStringLiteral("OleStr");
    case TVarKind::Boolean: return QStringLiteral("Boolean");
    case TVarKind::ShortInt: return QStringLiteral("ShortInt");
    case TVarKind::Byte: return QStringLiteral("Byte");
    case TVarKind::Word: return QStringLiteral("Word");
    case TVarKind::LongWord: return QStringLiteral("DWord");
    case TVarKind::Int64: return QStringLiteral("Int64");
    case TVarKind::QWord: return QStringLiteral("QWord");
    case TVarKind::String: return QStringLiteral("String");
    case TVarKind::UString: return QStringLiteral("UnicodeString");
    case TVarKind::Other: break;
    }
    return QString::fromLatin1(v.metaType().name());
}

} // namespace xp
