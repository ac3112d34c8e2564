#pragma once

#include <QMetaType>
#include <QRect>
#include <QString>
#include <QVariant>

#include <utility>

class QFontMetrics;
class QPainter;
class TcxStyle;

// A cell object of the tree-list grid: the grid asks it for its text, lets it
// set up the painter and paint itself, and measures it. Descendants (the
// timetable and curriculum cells) override the virtual interface.
class TCellData
{
public:
    virtual ~TCellData() = default;

    virtual QString GetText() const = 0;
    // Font and colours from the style (nothing without one); the system
    // highlight colours when selected. The style's AssignedValues are not read.
    virtual void PrepareCanvas(QPainter &canvas, const TcxStyle *style, bool selected);
    virtual void Draw(QPainter &canvas, const QRect &rect);
    // (number of text lines, number of characters of the text).
    virtual std::pair<qint32, qint32> GetSize() const;

    // Fills the rectangle shrunk by 1 with the brush; a text goes centred
    // into it shrunk by 2 more, word-wrapped, or on one line cut with an
    // ellipsis when the rectangle is lower than two lines of "O".
    static void DrawCellDataText(QPainter &canvas, const QRect &rect, const QString &text);

protected:
    TCellData() = default;
};

namespace xp {

// Where and how DrawCellDataText writes a text.
struct CellTextLayout
{
    QRect fillRect;
    QRect textRect;
    int flags = 0;
    QString text;
};
CellTextLayout cellTextLayout(const QFontMetrics &metrics, const QRect &rect, const QString &text);

} // namespace xp

// The cell value: a variant that refers to a cell object without owning it.
// Two cell values are equal when they refer to the same object; a cell value
// never equals a value of another kind.
struct CellRef
{
    TCellData *p = nullptr;
    friend bool operator==(CellRef a, CellRef b) { return a.p == b.p; }
    friend bool operator!=(CellRef a, CellRef b) { return a.p != b.p; }
};
Q_DECLARE_METATYPE(CellRef)

bool VarIsCellData(const QVariant &v);
// The referenced object; nullptr when v is no cell value.
TCellData *VarToCellData(const QVariant &v);
// v becomes a cell value referring to cell (nullptr is kept as it is).
void VarFromCellData(QVariant &v, TCellData *cell);
// The cast to the cell kind: v must already be a cell value; any other kind
// raises EVariantInvalidArgError "invalid varianttype " and the kind's name.
CellRef castToCell(const QVariant &v);

namespace xp {
// The class library's name of a variant's kind: "Integer", "String" ...
QString varTypeName(const QVariant &v);
} // namespace xp
