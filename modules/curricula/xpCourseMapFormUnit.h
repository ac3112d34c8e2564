#pragma once

#include "xpFormUnit.h"
#include "xpStringGrid.h"

#include <vector>

class QComboBox;
class QPushButton;
class TcxCheckComboBox;

// One cell's place in a merged header block.
struct THeaderCellData
{
    bool Merged = false;
    int OriginCol = 0;
    int OriginRow = 0;
    // Further columns to the right and rows below in the block.
    int ColSpan = 0;
    int RowSpan = 0;
};

// The course map's grid: a four-row header whose equal neighbours merge,
// rows sized to their word-wrapped texts, drawn entirely by the form.
class TCourseMapGrid : public xp::StringGrid
{
    Q_OBJECT
public:
    explicit TCourseMapGrid(QWidget *parent = nullptr);
    ~TCourseMapGrid() override;

    // Its own update counter; also holds the base grid's painting.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

    // Fresh cell data for columns 1 onwards, then the merge of equal header
    // neighbours.
    void MergeHeaderCells();
    void FreeCellData();
    // nullptr for column 0 or before the merge.
    const THeaderCellData *CellData(int col, int row) const;
    void FitRowHeights();
    int HeaderHeight() const { return m_headerHeight; }
    int FixedColsWidth() const { return m_fixedWidth; }
    // The rectangle of a header cell's merged block, in viewport coordinates.
    QRect MergedRect(int col, int row) const;

    std::function<void(int col, int row, QPainter &painter, const QRect &rect, TGridDrawState state)> OnDrawCell;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void recomputeSizes();

    std::vector<std::vector<THeaderCellData>> m_cellData; // [col - 1][row]
    int m_updateCount = 0;
    bool m_mouseDown = false;
    bool m_widthsChanged = false;
    int m_headerHeight = 0;
    int m_fixedWidth = 0;
    std::vector<int> m_lastWidths;
};

// The disciplines of one school year's curricula for chosen cathedras and
// levels, computed into tmp_courses on the server, shown with a merged
// header and exported to a spreadsheet.
class TxpCourseMapForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpCourseMapForm(QObject *Owner = nullptr);
    ~TxpCourseMapForm() override;

    // Set by the opener before showing: offer only the cathedras the
    // user's roles grant.
    bool RoleCathedrasOnly = false;

    QComboBox *cxYear = nullptr;
    TcxCheckComboBox *cxCathedra = nullptr;
    TcxCheckComboBox *cxLevels = nullptr;
    QPushButton *RefreshButton = nullptr;
    QPushButton *XLSButton = nullptr;
    QPushButton *CancelButton = nullptr;
    TCourseMapGrid *Grid = nullptr;

    void FormShow() override;
    void FormClose();
    void RefreshButtonClick();
    void XLSButtonClick();
    void CancelButtonClick();
    void cxCathedraItemChange(int Index);
    void GridDrawCell(int Col, int Row, QPainter &Painter, const QRect &Rect, TGridDrawState State);
    void GridSelection();
    // The hint over a cell; empty for none.
    QString GridShowHint(int Col, int Row) const;

    void FillGrid();
    void BuildHeader();
    void ResetGrid();
    // False (after the message) when the file could not be written.
    bool ExportToFile(const QString &FileName);
    // The result column shown in a grid column (1 onwards).
    QString ColumnName(int Col) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildUi();
    void fillYears();
    void fillCathedras();
    // A caption written into a header row goes up to row 0 as well.
    void setCaption(int Col, int Row, const QString &Text);

    std::vector<QString> m_columnNames; // by grid column
    bool m_changingItems = false;
};
