#pragma once

#include "xpStringGrid.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QStyleOptionViewItem;
class TcxSpinEdit;

// The object of every data cell of a week grid.
struct TPrGridData
{
    bool Selected = false;
    qint32 Process = 0;
    // qpid of a stored run (> 0), a temporary id of a new one (< 0), 0 empty.
    qint32 EntryId = 0;
    qint32 Color = 0xFFFFFF;
};

// The object of an item of the process list.
struct TPrData
{
    qint32 Pid = 0;
    qint32 Color = 0;
};

// One run of a process in a year; start and end are cell indexes.
struct TPrEntry
{
    qint32 Qpid = 0;
    qint32 Pid = 0;
    qint32 Eyid = 0;
    qint32 Color = 0;
    qint32 Start = 0;
    qint32 End = 0;
};

struct TPrLegendEntry
{
    qint32 Pid = 0;
    QString Name;
    qint32 Color = 0;
    QString Runs;
    qint32 Days = 0;
};

// The week grid of one education year: weeks in columns, weekdays in rows;
// painting and clicks go to the frame.
class TPrGrid : public xp::StringGrid
{
    Q_OBJECT
public:
    explicit TPrGrid(QWidget *parent = nullptr);

    int Tag = 0;
    // Modifiers of the last mouse press.
    Qt::KeyboardModifiers PressModifiers() const { return m_pressModifiers; }
    QPoint LastPressedCell() const { return PressedCell(); }

    std::function<void(TPrGrid *grid, QPainter &painter, int col, int row, const QRect &rect,
                       TGridDrawState state)>
        OnDrawCell;

    // Lets the frame paint the default way from its handler.
    void DrawDefault(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
    {
        DefaultDrawCell(painter, col, row, rect, state);
    }

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos) override;

private:
    Qt::KeyboardModifiers m_pressModifiers;
};

// Edits the schedule of the educational process of a qualification demand:
// one week grid per education year of the demand, runs of days holding a
// process, and a legend of the current year. The owner sets the calendar
// (D days a week, W weeks, N = D x W cells), loads and saves.
class TProcessGridEditFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TProcessGridEditFrame(QWidget *parent = nullptr);
    ~TProcessGridEditFrame() override;

    int D = 7;
    int W = 52;
    int N = 364;

    void LoadProcesses(qint32 DemandId);
    void SaveProcesses();

    // --- components
    QScrollArea *sbPr = nullptr;
    QWidget *pLegend = nullptr;
    QWidget *PrEdit = nullptr;
    TcxSpinEdit *ePrStartW = nullptr;
    TcxSpinEdit *ePrStartD = nullptr;
    TcxSpinEdit *ePrLengthW = nullptr;
    TcxSpinEdit *ePrLengthD = nullptr;
    TcxSpinEdit *ePrEndW = nullptr;
    TcxSpinEdit *ePrEndD = nullptr;
    QLabel *lPrStart = nullptr;
    QLabel *lPrLength = nullptr;
    QLabel *lPrEnd = nullptr;
    QComboBox *PrNames = nullptr;
    QToolButton *PrStartAdd2 = nullptr;
    QToolButton *PrStartAdd = nullptr;
    QToolButton *PrStartMin = nullptr;
    QToolButton *PrStartMin2 = nullptr;
    QToolButton *PrEndMin2 = nullptr;
    QToolButton *PrEndMin = nullptr;
    QToolButton *PrEndAdd = nullptr;
    QToolButton *PrEndAdd2 = nullptr;
    QToolButton *PrMoveLeft2 = nullptr;
    QToolButton *PrMoveLeft = nullptr;
    QToolButton *PrMoveRight = nullptr;
    QToolButton *PrMoveRite2 = nullptr;
    QToolButton *PrClear = nullptr;
    QPushButton *PrApply = nullptr;
    QPushButton *PrCancel = nullptr;

    // --- handlers
    void PrGridClick(TPrGrid *Grid);
    void PrGridDrawCell(TPrGrid *Grid, QPainter &Painter, int Col, int Row, const QRect &Rect,
                        TGridDrawState State);
    void PrNamesDrawItem(QPainter &Painter, const QStyleOptionViewItem &Option, int Index);
    void PrNamescxComboBoxPropertiesChange();
    void PrStartAdd2Click();
    void PrStartAddClick();
    void PrStartMinClick();
    void PrStartMin2Click();
    void PrEndMin2Click();
    void PrEndMinClick();
    void PrEndAddClick();
    void PrEndAdd2Click();
    void PrMoveLeft2Click();
    void PrMoveLeftClick();
    void PrMoveRightClick();
    void PrMoveRite2Click();
    void PrClearClick();
    void PrApplyClick();
    void PrCancelClick();

    // --- state, for the owner and the checks
    const QList<TPrGridData *> &CellsOf(const TPrGrid *Grid) const;
    TPrGridData *Cell(const TPrGrid *Grid, int Index) const;
    const QList<TPrGrid *> &Grids() const { return m_grids; }
    TPrGrid *CurrentGrid() const { return m_current; }
    const QList<TPrEntry> &Entries() const { return m_entries; }
    const QList<TPrLegendEntry> &Legend() const { return m_legend; }
    QStringList LegendTexts() const;
    int SelStart() const { return m_selStart; }
    int SelEnd() const { return m_selEnd; }
    int SelProcess() const { return m_selProcess; }
    qint32 DemandId() const { return m_demandId; }
    // The grid cell (column, row) of an index.
    QPoint CellOfIndex(int Index) const;
    // The hatch colour over a selected cell of the given colour ($00BBGGRR),
    // empty or holding a process.
    static qint32 HatchColor(bool Empty, qint32 CellColor);

private:
    bool validIndex(int k) const { return k >= 1 && k <= N; }
    void clearAll();
    void clearSelectionFlags();
    void emptyCell(TPrGridData *c);
    static void copyCell(const TPrGridData *from, TPrGridData *to);
    void updateEditPanel();
    void repaintCurrent();
    void drawLegend(bool Force);
    void collectGrid(TPrGrid *Grid);
    void rebuildGrid(TPrGrid *Grid);
    bool startLeft();
    bool startRight();
    bool endLeft();
    bool endRight();
    bool moveLeft();
    bool moveRight();
    void step(const std::function<bool()> &Step);

    QVBoxLayout *m_gridsLayout = nullptr;
    QWidget *m_gridsHost = nullptr;
    QList<TPrGrid *> m_grids;
    QList<QWidget *> m_captions;
    std::vector<QList<TPrGridData *>> m_cells; // per grid, index 1..N at 0..N-1
    QList<TPrData *> m_processes; // the objects of the PrNames items
    QList<TPrEntry> m_entries;
    QList<TPrLegendEntry> m_legend;
    QList<QWidget *> m_legendControls;
    TPrGrid *m_current = nullptr;
    TPrGrid *m_legendGrid = nullptr;
    qint32 m_demandId = 0;
    int m_selStart = -1;
    int m_selEnd = -1;
    int m_selProcess = -1;
    int m_anchor = 0;
    int m_tempId = 0;
};
