#pragma once

#include "Exception.h"
#include "xpStringGrid.h"

#include <QMetaType>

#include <functional>
#include <memory>

XP_DECLARE_EXCEPTION(EGridException, Exception)

class TAdvStringGrid;

// The look and merge state of one cell of TAdvStringGrid, made when code or
// drawing first addresses the cell. Colours are $00BBGGRR.
class TCellProperties
{
public:
    TCellProperties(TAdvStringGrid *grid, int column, int row, const QVariant &userObject);

    TAdvStringGrid *Grid;
    int Column;
    int Row;
    int MergeColumn;
    int MergeRow;
    QVariant UserObject; // not owned
    Qt::BrushStyle BrushStyle = Qt::SolidPattern;
    qint32 Color = 0;
    int FontSize = 0;
    qint32 FontColor = 0;
    TFontStyles FontStyle;
    QString FontName;
    TAlignment Alignment = taLeftJustify;
    TcxAlignmentVert Layout = TcxAlignmentVert::vaTop;
    bool WordWrap = false;
    int ColSpan = 1;
    int RowSpan = 1;
    bool Modified = false;

    // Store a changed value and repaint the cell (its whole block).
    void SetColor(qint32 color);
    void SetAlignment(TAlignment alignment);
    void SetLayout(TcxAlignmentVert layout);
    void SetWordWrap(bool wordWrap);
    // The cell, widened to its merged block.
    TGridRect GetCellRect() const;
    bool IsMergeOrigin(int column, int row) const;

private:
    void changed();
};

using TCellPropertiesPtr = std::shared_ptr<TCellProperties>;
Q_DECLARE_METATYPE(TCellPropertiesPtr)

// A string grid with a property object per cell and merged blocks. The
// property object sits in the cell's object slot (removed rows and columns
// take it with them) and holds the cell's user object.
class TAdvStringGrid : public xp::StringGrid
{
    Q_OBJECT
public:
    explicit TAdvStringGrid(QWidget *parent = nullptr);
    ~TAdvStringGrid() override;

    // EGridException for a cell outside the grid.
    TCellProperties *GetCellProperties(int column, int row);
    QVariant GetCellObject(int column, int row);
    void SetCellObject(int column, int row, const QVariant &object);
    // Negative starts become 0, the counts are cut to the grid.
    void MergeCells(int column, int row, int columnCount, int rowCount);
    // Drops every property object; the user objects they held leave the grid.
    void ClearCellProperties();
    // The property object of the cell, nullptr when none was made.
    TCellProperties *ExistingProperties(int column, int row) const;
    // The rectangle of a block of cells in viewport coordinates.
    QRect BlockRect(const TGridRect &block) const;

    // True: the cell's text is not drawn.
    using TCustomDrawCellEvent =
        std::function<bool(TAdvStringGrid *grid, int column, int row, const QRect &rect, TGridDrawState state)>;
    TCustomDrawCellEvent OnCustomDrawCell;

    // With goCellHints, the hint of the cell under the mouse; the handler
    // sets HintStr, empty shows none.
    using TGetCellHintEvent = std::function<void(QObject *Sender, int ACol, int ARow, QString &HintStr)>;
    TGetCellHintEvent OnGetCellHint;
    // What OnGetCellHint gives for the cell; empty without the option or a
    // handler.
    QString CellHint(int column, int row);

protected:
    bool viewportEvent(QEvent *event) override;
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    void CalcCellExtent(int col, int row, QRect &rect) override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift) override;

private:
    void checkCell(int column, int row) const;
};
