/*
 * Builds and runs an editor in which the processes of one demand are painted as runs of day cells,
 * one grid per education year. LoadProcesses reads the rows into m_entries, and rebuildGrid paints
 * the cells from them. Clicks and buttons change only the cells and the selection. collectGrid
 * carries the cells back into m_entries on Apply and on saving, while Cancel repaints from
 * m_entries and so drops what was not applied. SaveProcesses alone writes to the database. Days
 * are numbered from 1 down each week column, and an entry id below zero marks a run not yet
 * stored.
 */
#include "ProcessGridEditFrameUnit.h"

#include "Colors.h"
#include "Format.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFormFields.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A NULL field reads as 0, the value that also stands for "no process" and "no entry" in the
// cells.
qint32 processField(TqdmQuery *q, int index)
{
    TField *f = q->Fields()[index];
    return f->IsNull() ? 0 : f->AsInteger();
}

QColor processColor(qint32 color)
{
    return xp::tcolorToQColor(color);
}

// The process list paints its items through the frame.
class TPrNamesDelegate : public QStyledItemDelegate
{
public:
    TPrNamesDelegate(TProcessGridEditFrame *frame, QObject *parent) : QStyledItemDelegate(parent), m_frame(frame) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_frame->PrNamesDrawItem(*painter, option, index.row());
    }

private:
    // Not owned. The delegate is created by the frame for its own PrNames list.
    TProcessGridEditFrame *m_frame;
};

// The coloured square of a legend line.
class TLegendSquare : public QWidget
{
public:
    TLegendSquare(qint32 color, QWidget *parent) : QWidget(parent), m_color(color) {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), processColor(m_color));
        p.setPen(Qt::black);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so the right and bottom edges are pulled in to stay inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    qint32 m_color;
};

const char *const kProcessDayTitles[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

} // namespace

// --- the grid

TPrGrid::TPrGrid(QWidget *parent) : xp::StringGrid(parent) {}

void TPrGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    // A callback replaces the default drawing completely, so it has to paint the headings as well;
    // PrGridDrawCell hands those back to the grid.
    if (OnDrawCell)
        OnDrawCell(this, painter, col, row, rect, state);
    else
        DefaultDrawCell(painter, col, row, rect, state);
}

void TPrGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    // Kept before the base class handles the press, so that a click raised from in there already
    // sees the modifiers of this press. PrGridClick needs them to tell a Shift-click from a plain
    // one.
    m_pressModifiers = shift;
    xp::StringGrid::MouseDown(button, shift, pos);
}

// --- the frame

TProcessGridEditFrame::TProcessGridEditFrame(QWidget *parent) : QWidget(parent)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    sbPr = new QScrollArea(this);
    sbPr->setObjectName(QStringLiteral("sbPr"));
    sbPr->setWidgetResizable(true);
    // One grid per education year of the demand, as many as it has.
    sbPr->setProperty(xp::ScrollsUpAndDownProperty, true);
    m_gridsHost = new QWidget(sbPr);
    m_gridsLayout = new QVBoxLayout(m_gridsHost);
    m_gridsLayout->setContentsMargins(0, 0, 0, 0);
    m_gridsLayout->setSpacing(0);
    // The stretch stays the last item of the layout and keeps the year grids packed at the top.
    // LoadProcesses inserts in front of it.
    m_gridsLayout->addStretch(1);
    sbPr->setWidget(m_gridsHost);
    root->addWidget(sbPr, 1);

    pLegend = new QWidget(this);
    pLegend->setObjectName(QStringLiteral("pLegend"));
    // The legend takes no room until drawLegend has runs to list and sets a height.
    pLegend->setFixedHeight(0);
    root->addWidget(pLegend);

    PrEdit = new QWidget(this);
    PrEdit->setObjectName(QStringLiteral("PrEdit"));
    auto *edit = new QGridLayout(PrEdit);
    // The six number fields only display the selected run, so they are read-only and have no
    // arrows. They are cleared to look empty rather than show a number while nothing is selected.
    auto spin = [this](const char *name) {
        auto *s = new TcxSpinEdit(PrEdit);
        s->setObjectName(QString::fromLatin1(name));
        s->setReadOnly(true);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->clear();
        return s;
    };
    auto label = [this](const QString &text) { return new QLabel(text, PrEdit); };
    auto valueLabel = [this](const char *name) {
        auto *l = new QLabel(PrEdit);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ePrStartW = spin("ePrStartW");
    ePrStartD = spin("ePrStartD");
    ePrLengthW = spin("ePrLengthW");
    ePrLengthD = spin("ePrLengthD");
    ePrEndW = spin("ePrEndW");
    ePrEndD = spin("ePrEndD");
    lPrStart = valueLabel("lPrStart");
    lPrLength = valueLabel("lPrLength");
    lPrEnd = valueLabel("lPrEnd");
    edit->addWidget(label(QStringLiteral("Начало (нед)")), 0, 0);
    edit->addWidget(ePrStartW, 0, 1);
    edit->addWidget(label(QStringLiteral("(день)")), 0, 2);
    edit->addWidget(ePrStartD, 0, 3);
    edit->addWidget(lPrStart, 0, 4);
    edit->addWidget(label(QStringLiteral("Длительность (нед)")), 1, 0);
    edit->addWidget(ePrLengthW, 1, 1);
    edit->addWidget(label(QStringLiteral("(дней)")), 1, 2);
    edit->addWidget(ePrLengthD, 1, 3);
    edit->addWidget(lPrLength, 1, 4);
    edit->addWidget(label(QStringLiteral("Окончание (нед)")), 2, 0);
    edit->addWidget(ePrEndW, 2, 1);
    edit->addWidget(label(QStringLiteral("(день)")), 2, 2);
    edit->addWidget(ePrEndD, 2, 3);
    edit->addWidget(lPrEnd, 2, 4);

    PrNames = new QComboBox(PrEdit);
    PrNames->setObjectName(QStringLiteral("PrNames"));
    PrNames->setItemDelegate(new TPrNamesDelegate(this, PrNames));
    PrNames->setMinimumWidth(220);
    edit->addWidget(PrNames, 3, 0, 1, 5);
    // This fires for changes made by code too, and the handler writes the chosen process into the
    // selected cells. Code that fills or resets PrNames must therefore block its signals first, as
    // LoadProcesses and updateEditPanel do.
    connect(PrNames, &QComboBox::currentIndexChanged, this, [this] { PrNamescxComboBoxPropertiesChange(); });

    auto *buttons = new QHBoxLayout;
    // Takes the member pointer by reference, so each call below both creates the button and fills
    // the frame's field for it.
    auto button = [this, buttons](QToolButton *&b, const char *name, const QString &text, const QString &hint,
                                  void (TProcessGridEditFrame::*handler)()) {
        b = new QToolButton(PrEdit);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        buttons->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
    };
    button(PrStartAdd2, "PrStartAdd2", QStringLiteral("«"), QStringLiteral("Сдвинуть начало на неделю влево"),
           &TProcessGridEditFrame::PrStartAdd2Click);
    button(PrStartAdd, "PrStartAdd", QStringLiteral("‹"), QStringLiteral("Сдвинуть начало на день влево"),
           &TProcessGridEditFrame::PrStartAddClick);
    button(PrStartMin, "PrStartMin", QStringLiteral("›"), QStringLiteral("Сдвинуть начало на день вправо"),
           &TProcessGridEditFrame::PrStartMinClick);
    button(PrStartMin2, "PrStartMin2", QStringLiteral("»"), QStringLiteral("Сдвинуть начало на неделю вправо"),
           &TProcessGridEditFrame::PrStartMin2Click);
    button(PrEndMin2, "PrEndMin2", QStringLiteral("«"), QStringLiteral("Сдвинуть окончание на неделю влево"),
           &TProcessGridEditFrame::PrEndMin2Click);
    button(PrEndMin, "PrEndMin", QStringLiteral("‹"), QStringLiteral("Сдвинуть окончание на день влево"),
           &TProcessGridEditFrame::PrEndMinClick);
    button(PrEndAdd, "PrEndAdd", QStringLiteral("›"), QStringLiteral("Сдвинуть окончание на день вправо"),
           &TProcessGridEditFrame::PrEndAddClick);
    button(PrEndAdd2, "PrEndAdd2", QStringLiteral("»"), QStringLiteral("Сдвинуть окончание на неделю вправо"),
           &TProcessGridEditFrame::PrEndAdd2Click);
    button(PrMoveLeft2, "PrMoveLeft2", QStringLiteral("⇇"), QStringLiteral("Сдвинуть влево на неделю"),
           &TProcessGridEditFrame::PrMoveLeft2Click);
    button(PrMoveLeft, "PrMoveLeft", QStringLiteral("←"), QStringLiteral("Сдвинуть влево на день"),
           &TProcessGridEditFrame::PrMoveLeftClick);
    button(PrMoveRight, "PrMoveRight", QStringLiteral("→"), QString(), &TProcessGridEditFrame::PrMoveRightClick);
    button(PrMoveRite2, "PrMoveRite2", QStringLiteral("⇉"), QString(), &TProcessGridEditFrame::PrMoveRite2Click);
    button(PrClear, "PrClear", QStringLiteral("✕"), QStringLiteral("Удалить"), &TProcessGridEditFrame::PrClearClick);
    edit->addLayout(buttons, 4, 0, 1, 5);

    PrApply = new QPushButton(QStringLiteral("Применить"), PrEdit);
    PrApply->setObjectName(QStringLiteral("PrApply"));
    PrCancel = new QPushButton(QStringLiteral("Отменить"), PrEdit);
    PrCancel->setObjectName(QStringLiteral("PrCancel"));
    connect(PrApply, &QPushButton::clicked, this, &TProcessGridEditFrame::PrApplyClick);
    connect(PrCancel, &QPushButton::clicked, this, &TProcessGridEditFrame::PrCancelClick);
    auto *applyRow = new QHBoxLayout;
    applyRow->addStretch(1);
    applyRow->addWidget(PrApply);
    applyRow->addWidget(PrCancel);
    edit->addLayout(applyRow, 5, 0, 1, 5);
    root->addWidget(PrEdit);
}

TProcessGridEditFrame::~TProcessGridEditFrame()
{
    // The cell and process records are plain objects without a Qt parent, so they must be deleted
    // here by hand. The widgets deleted along with them detach from their parents, so Qt does not
    // delete them a second time.
    clearAll();
}

// Frees everything LoadProcesses builds for a demand. m_current and m_legendGrid are not reset
// here, so a caller that goes on using the frame must clear them itself, or they would point to
// deleted grids.
void TProcessGridEditFrame::clearAll()
{
    qDeleteAll(m_legendControls);
    m_legendControls.clear();
    m_legend.clear();
    for (auto &cells : m_cells)
        qDeleteAll(cells);
    m_cells.clear();
    qDeleteAll(m_grids);
    m_grids.clear();
    qDeleteAll(m_captions);
    m_captions.clear();
    qDeleteAll(m_processes);
    m_processes.clear();
}

// m_grids and m_cells run in parallel: the list at position i holds the cells of grid i. A grid
// that is not in m_grids gets a shared empty list, so callers can loop without a check.
const QList<TPrGridData *> &TProcessGridEditFrame::CellsOf(const TPrGrid *Grid) const
{
    static const QList<TPrGridData *> none;
    const auto i = m_grids.indexOf(const_cast<TPrGrid *>(Grid));
    return i < 0 ? none : m_cells[size_t(i)];
}

// Index is the day number counted from 1, while the list counts from 0. Anything outside the
// grid's cells, 0 included, gives nullptr.
TPrGridData *TProcessGridEditFrame::Cell(const TPrGrid *Grid, int Index) const
{
    const auto &cells = CellsOf(Grid);
    return Index >= 1 && Index <= cells.size() ? cells[Index - 1] : nullptr;
}

// Turns a day number into a column (x) and row (y), both from 1 because column 0 and row 0 are
// headings. With D = 6, day 14 gives 13 / 6 + 1 = 3 and 13 % 6 + 1 = 2: column 3, row 2.
// PrGridClick does the reverse.
QPoint TProcessGridEditFrame::CellOfIndex(int Index) const
{
    return QPoint((Index - 1) / D + 1, (Index - 1) % D + 1);
}

// Picks a hatch that stands out from the cell: red on an empty one, otherwise black or white by
// the brightness of the fill. The colour keeps red in its lowest byte. Pure red gives 299 * 255 =
// 76245, below the limit, so white; yellow gives 886 * 255 = 225930, so black.
qint32 TProcessGridEditFrame::HatchColor(bool Empty, qint32 CellColor)
{
    if (Empty)
        return clRed;
    const int r = CellColor & 0xFF;
    const int g = (CellColor >> 8) & 0xFF;
    const int b = (CellColor >> 16) & 0xFF;
    // In thousandths, so that a grey of 127 is not lost to rounding.
    return 299 * r + 587 * g + 114 * b >= 127000 ? clBlack : clWhite;
}

QStringList TProcessGridEditFrame::LegendTexts() const
{
    QStringList texts;
    for (QWidget *w : m_legendControls)
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << l->text();
    return texts;
}

// --- loading

void TProcessGridEditFrame::LoadProcesses(qint32 DemandId)
{
    lPrStart->clear();
    lPrLength->clear();
    lPrEnd->clear();
    // Reset before clearAll deletes the grids, so that nothing run during the reload follows a
    // pointer to an old one.
    m_current = nullptr;
    clearAll();
    {
        // Without the block, emptying the list would call the change handler in the middle of the
        // reload.
        const QSignalBlocker block(PrNames);
        PrNames->clear();
    }
    m_demandId = DemandId;
    m_entries.clear();
    m_legendGrid = nullptr;

    TxpDataModule &dm = dataModule();
    {
        // DISTINCT leaves one row per education year, and so one grid, however many summary rows
        // of the demand share that year.
        const auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT DISTINCT ey.eyid, ey.\"number\"::int, ey.name \r\nFROM qualif_demands qd \r\n"
                           "JOIN qualif_summary qs ON qs.q_demand_id = qd.q_demand_id \r\n"
                           "JOIN educationyears ey ON ey.eyid = qs.eyid\r\nWHERE qd.q_demand_id = %0:d \r\n"
                           "ORDER BY ey.\"number\"::int "),
            {DemandId}));
        const int hScroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        for (q->First(); !q->Eof(); q->Next()) {
            auto *caption = new QFrame(m_gridsHost);
            caption->setFixedHeight(22);
            auto *name = new QLabel(q->Fields()[2]->AsString(), caption);
            name->move(12, 4);
            auto *grid = new TPrGrid(m_gridsHost);
            grid->setDefaultColWidth(20);
            grid->setDefaultRowHeight(22);
            grid->setColCount(W + 1);
            grid->setRowCount(D + 1);
            grid->setFixedCols(1);
            grid->setFixedRows(1);
            // Tall enough for the heading, all D day rows and a horizontal scroll bar, so a grid
            // scrolls only sideways and sbPr does the vertical scrolling.
            grid->setFixedHeight(grid->DefaultRowHeight() * (D + 1) + hScroll + 4);
            grid->setColWidths(0, grid->DefaultColWidth() * 2);
            for (int w = 1; w <= W; ++w)
                grid->setCells(w, 0, QString::number(w));
            // Also bounded by 7, the number of titles in kProcessDayTitles.
            for (int d = 1; d <= D && d <= 7; ++d)
                if (d <= 6 || D > 6)
                    grid->setCells(0, d, QString::fromUtf8(kProcessDayTitles[d - 1]));
            // The year's eyid. It is what ties a grid to its entries: collectGrid and rebuildGrid
            // handle just the entries whose Eyid equals this tag.
            grid->Tag = processField(q.get(), 0);
            grid->OnDrawCell = [this](TPrGrid *g, QPainter &p, int c, int r, const QRect &rc, TGridDrawState s) {
                PrGridDrawCell(g, p, c, r, rc, s);
            };
            grid->setOnClick([this, grid](QObject *) { PrGridClick(grid); });
            // The same record is reachable in two ways: by day number through m_cells, which owns
            // it, and by column and row through the grid's objects, which the drawing uses. Both
            // must be filled together.
            QList<TPrGridData *> cells;
            for (int k = 1; k <= N; ++k) {
                auto *data = new TPrGridData;
                cells << data;
                const QPoint cell = CellOfIndex(k);
                grid->setObjects(cell.x(), cell.y(), QVariant::fromValue(static_cast<void *>(data)));
            }
            // The position is taken anew for each year, so the caption and its grid go in after
            // the earlier years and the stretch stays last.
            const int at = m_gridsLayout->count() - 1; // before the stretch
            m_gridsLayout->insertWidget(at, caption);
            m_gridsLayout->insertWidget(at + 1, grid);
            m_captions << caption;
            m_grids << grid;
            m_cells.push_back(cells);
        }
    }
    {
        // Turns the stored week, weekday and length in weeks into first and last day numbers. With
        // D = 6, week_start 3, day_of_week 2 and weeks 1.5 give 2 * 6 + 2 = 14 and 14 + 9 - 1 =
        // 22. ROUND brings a fraction such as 0.166666666666667 back to one whole day.
        // SaveProcesses must stay the exact reverse of this.
        const auto q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT \r\n  qdp.qpid, \r\n  qdp.eyid, \r\n  pr.pid, \r\n  pr.color, \r\n"
                           "  (qdp.week_start - 1) * %0:d + qdp.day_of_week AS day_start, \r\n"
                           "  (qdp.week_start - 1) * %0:d + qdp.day_of_week + ROUND(qdp.weeks * %0:d) - 1 AS day_end "
                           "\r\nFROM q_demand_processes qdp \r\nJOIN processes pr ON pr.pid = qdp.process \r\n"
                           "WHERE q_demand = %1:d "),
            {D, DemandId}));
        // The entry takes the process before the year, while the query returns the year first,
        // hence fields 0, 2, 1.
        for (q->First(); !q->Eof(); q->Next())
            m_entries << TPrEntry{processField(q.get(), 0), processField(q.get(), 2), processField(q.get(), 1),
                                  processField(q.get(), 3), processField(q.get(), 4), processField(q.get(), 5)};
    }
    {
        // Only calendar processes can be chosen. Stored runs of other processes still show in the
        // grids, because their colour comes from the query above.
        const auto q = dm.CreateDataSetFromSQL(
            QStringLiteral("SELECT pid, color, name FROM processes WHERE on_calendar IS TRUE ORDER BY name "));
        const QSignalBlocker block(PrNames);
        for (q->First(); !q->Eof(); q->Next()) {
            // m_processes and the items of PrNames are filled in step. The same index is used for
            // both everywhere, so the two must keep one order and one length.
            auto *data = new TPrData{processField(q.get(), 0), processField(q.get(), 1)};
            m_processes << data;
            PrNames->addItem(q->Fields()[2]->AsString());
        }
        // A combo box selects its first item by itself when it is filled; this puts it back to
        // nothing chosen.
        PrNames->setCurrentIndex(-1);
    }
    // m_current is still null here, so the drawLegend call inside rebuildGrid returns at once and
    // no legend is drawn on loading.
    for (TPrGrid *grid : std::as_const(m_grids))
        rebuildGrid(grid);
    PrEdit->setEnabled(!m_grids.isEmpty());
    // Temporary ids start again for each demand; the first new run gets -1, the next -2.
    m_tempId = 0;
    m_current = nullptr;
    pLegend->setFixedHeight(0);
    m_selStart = m_selEnd = m_selProcess = -1;
    m_anchor = 0;
    updateEditPanel();
}

// --- drawing

void TProcessGridEditFrame::PrGridDrawCell(TPrGrid *Grid, QPainter &Painter, int Col, int Row, const QRect &Rect,
                                           TGridDrawState State)
{
    if (Col < Grid->FixedCols() || Row < Grid->FixedRows()) {
        Grid->DrawDefault(Painter, Col, Row, Rect, State);
        return;
    }
    // The pointer was stored as void * by LoadProcesses and must be read back as exactly that
    // type.
    auto *data = static_cast<TPrGridData *>(Grid->Objects(Col, Row).value<void *>());
    if (!data) {
        Grid->DrawDefault(Painter, Col, Row, Rect, State);
        return;
    }
    const bool empty = data->Process == 0;
    Painter.fillRect(Rect, empty ? QColor(Qt::white) : processColor(data->Color));
    if (data->Selected) {
        Painter.save();
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(QBrush(processColor(HatchColor(empty, data->Color)), Qt::DiagCrossPattern));
        Painter.drawRect(Rect);
        Painter.restore();
    }
    Painter.save();
    // Each cell draws just its right and bottom edge; its left and top lines come from the
    // neighbouring cells.
    Painter.setPen(processColor(clSilver));
    Painter.drawLine(Rect.right(), Rect.top(), Rect.right(), Rect.bottom());
    Painter.drawLine(Rect.left(), Rect.bottom(), Rect.right(), Rect.bottom());
    Painter.restore();
}

// Paints one list item: highlight, a colour bar 16 pixels wide, then the name 4 pixels further on.
// An index outside m_processes leaves out the bar.
void TProcessGridEditFrame::PrNamesDrawItem(QPainter &Painter, const QStyleOptionViewItem &Option, int Index)
{
    const QRect r = Option.rect.adjusted(2, 2, -2, -2);
    const bool selected = Option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    const QPalette &pal = Option.palette;
    Painter.save();
    if (selected)
        Painter.fillRect(Option.rect, pal.color(QPalette::Highlight));
    if (Index >= 0 && Index < m_processes.size())
        Painter.fillRect(QRect(r.left(), r.top(), 16, r.height()), processColor(m_processes[Index]->Color));
    Painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    Painter.drawText(r.adjusted(16 + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, PrNames->itemText(Index));
    Painter.restore();
}

// --- selecting

void TProcessGridEditFrame::clearSelectionFlags()
{
    for (auto &cells : m_cells)
        for (TPrGridData *c : cells)
            c->Selected = false;
}

// Selects a run from one click. A cell with a process selects all neighbouring cells with that
// process; an empty cell selects itself, or with Shift the empty range back to the anchor. The
// selection lives in m_selStart, m_selEnd and m_selProcess, and the Selected flags of the cells
// repeat it for drawing.
void TProcessGridEditFrame::PrGridClick(TPrGrid *Grid)
{
    m_current = Grid;
    const QPoint cell = Grid->LastPressedCell();
    // A press on a heading makes the grid current but leaves the selection as it was.
    if (cell.x() < Grid->FixedCols() || cell.y() < Grid->FixedRows() || cell.x() > W || cell.y() > D)
        return;
    const int k = cell.y() + (cell.x() - 1) * D;
    TPrGridData *clicked = Cell(Grid, k);
    if (!clicked)
        return;
    clearSelectionFlags();
    const int c = clicked->Process;
    int s = k;
    int e = k;
    if (c == 0) {
        // Exactly Shift: together with Ctrl or Alt the press counts as a plain click.
        const bool shiftOnly = Grid->PressModifiers() == Qt::ShiftModifier;
        // The range is taken only when every day in it is empty. With the anchor at 5, Shift-click
        // on 9 selects 5 to 9 and leaves the anchor at 5, so a further Shift-click can resize the
        // range. If day 7 is taken, only 9 is selected and becomes the new anchor.
        if (shiftOnly && m_anchor > 0) {
            const int from = std::min(m_anchor, k);
            const int to = std::max(m_anchor, k);
            bool free = true;
            for (int i = from; i <= to && free; ++i) {
                const TPrGridData *d = validIndex(i) ? Cell(Grid, i) : nullptr;
                free = d && d->Process == 0;
            }
            if (free) {
                s = from;
                e = to;
            } else {
                m_anchor = k;
            }
        } else {
            m_anchor = k;
        }
    } else {
        // Cells are compared by process and not by entry id, so two adjoining entries of one
        // process are selected as a single run.
        while (validIndex(s - 1) && Cell(Grid, s - 1) && Cell(Grid, s - 1)->Process == c)
            --s;
        while (validIndex(e + 1) && Cell(Grid, e + 1) && Cell(Grid, e + 1)->Process == c)
            ++e;
    }
    for (int i = s; i <= e; ++i)
        Cell(Grid, i)->Selected = true;
    m_selStart = s;
    m_selEnd = e;
    m_selProcess = c;
    updateEditPanel();
    Grid->InvalidateGrid();
    // The flags were cleared in all the grids, so the others must be repainted too, or an old
    // hatch would stay visible there.
    for (TPrGrid *g : std::as_const(m_grids))
        if (g != Grid)
            g->InvalidateGrid();
    drawLegend(false);
}

// Shows the selection in the fields, or empties them when m_selStart is not positive. With D = 6,
// the run 14 to 22 reads: start week 3 day 2, length 9 days as 1 week and 3 days, end week 4 day
// 4.
void TProcessGridEditFrame::updateEditPanel()
{
    // Setting the list's index below would otherwise run the change handler, which writes a
    // process and an entry id into the selected cells. A mere click would then edit the run.
    const QSignalBlocker block(PrNames);
    if (m_selStart <= 0) {
        PrNames->setCurrentIndex(-1);
        for (TcxSpinEdit *s : {ePrStartW, ePrStartD, ePrLengthW, ePrLengthD, ePrEndW, ePrEndD})
            s->clear();
        lPrStart->clear();
        lPrLength->clear();
        lPrEnd->clear();
        return;
    }
    const int s = m_selStart;
    const int e = m_selEnd;
    const int L = e - s + 1;
    int item = -1;
    for (int i = 0; i < m_processes.size(); ++i)
        if (m_processes[i]->Pid == m_selProcess)
            item = i;
    PrNames->setCurrentIndex(item);
    ePrStartW->setValue((s - 1) / D + 1);
    ePrStartD->setValue((s - 1) % D + 1);
    lPrStart->setText(QString::number(s));
    ePrLengthW->setValue(L / D);
    ePrLengthD->setValue(L % D);
    lPrLength->setText(QString::number(L));
    ePrEndW->setValue((e - 1) / D + 1);
    ePrEndD->setValue((e - 1) % D + 1);
    lPrEnd->setText(QString::number(e));
}

// --- editing the selected run

void TProcessGridEditFrame::emptyCell(TPrGridData *c)
{
    c->Process = 0;
    c->EntryId = 0;
    c->Color = clWhite;
    c->Selected = false;
}

// Selected is left alone, so startLeft and endRight set it themselves on the cell they add.
void TProcessGridEditFrame::copyCell(const TPrGridData *from, TPrGridData *to)
{
    to->Process = from->Process;
    to->EntryId = from->EntryId;
    to->Color = from->Color;
}

void TProcessGridEditFrame::repaintCurrent()
{
    if (m_current)
        m_current->InvalidateGrid();
}

// Grows the run by one day to the left by copying its first cell into the neighbour, entry id
// included, so the new day belongs to the same entry. It refuses at the grid's edge and when the
// neighbour has a process, so a run never overwrites another. endRight mirrors this.
bool TProcessGridEditFrame::startLeft()
{
    if (!m_current || m_selStart <= 0 || !validIndex(m_selStart - 1))
        return false;
    TPrGridData *to = Cell(m_current, m_selStart - 1);
    TPrGridData *from = Cell(m_current, m_selStart);
    if (!to || !from || to->Process != 0)
        return false;
    copyCell(from, to);
    to->Selected = true;
    --m_selStart;
    return true;
}

// Shortens the run by emptying its first day. A run of one day is refused, so shrinking never
// removes a run; PrClearClick does that. endLeft mirrors this.
bool TProcessGridEditFrame::startRight()
{
    if (!m_current || m_selStart <= 0 || m_selEnd == m_selStart || !validIndex(m_selStart + 1))
        return false;
    emptyCell(Cell(m_current, m_selStart));
    ++m_selStart;
    return true;
}

bool TProcessGridEditFrame::endLeft()
{
    if (!m_current || m_selStart <= 0 || m_selEnd == m_selStart || !validIndex(m_selEnd - 1))
        return false;
    emptyCell(Cell(m_current, m_selEnd));
    --m_selEnd;
    return true;
}

bool TProcessGridEditFrame::endRight()
{
    if (!m_current || m_selStart <= 0 || !validIndex(m_selEnd + 1))
        return false;
    TPrGridData *to = Cell(m_current, m_selEnd + 1);
    TPrGridData *from = Cell(m_current, m_selEnd);
    if (!to || !from || to->Process != 0)
        return false;
    copyCell(from, to);
    to->Selected = true;
    ++m_selEnd;
    return true;
}

// Grows on the leading side first and shrinks the other side only if that worked, so a blocked run
// keeps its length. The order also lets a one-day run move: 5 to 5 becomes 4 to 5, then 4 to 4,
// whereas shrinking first would be refused.
bool TProcessGridEditFrame::moveLeft()
{
    return startLeft() && endLeft();
}

bool TProcessGridEditFrame::moveRight()
{
    return endRight() && startRight();
}

// Runs one edit and refreshes the fields and the current grid afterwards. The result of Step is
// ignored, so a refused edit simply shows the same state again.
void TProcessGridEditFrame::step(const std::function<bool()> &Step)
{
    Step();
    updateEditPanel();
    repaintCurrent();
}

void TProcessGridEditFrame::PrStartAddClick()
{
    step([this] { return startLeft(); });
}

void TProcessGridEditFrame::PrStartMinClick()
{
    step([this] { return startRight(); });
}

void TProcessGridEditFrame::PrEndMinClick()
{
    step([this] { return endLeft(); });
}

void TProcessGridEditFrame::PrEndAddClick()
{
    step([this] { return endRight(); });
}

// A week is D single steps, each tried whatever the one before did.
void TProcessGridEditFrame::PrStartAdd2Click()
{
    for (int i = 0; i < D; ++i)
        PrStartAddClick();
}

void TProcessGridEditFrame::PrStartMin2Click()
{
    for (int i = 0; i < D; ++i)
        PrStartMinClick();
}

void TProcessGridEditFrame::PrEndMin2Click()
{
    for (int i = 0; i < D; ++i)
        PrEndMinClick();
}

void TProcessGridEditFrame::PrEndAdd2Click()
{
    for (int i = 0; i < D; ++i)
        PrEndAddClick();
}

void TProcessGridEditFrame::PrMoveLeftClick()
{
    step([this] { return moveLeft(); });
}

void TProcessGridEditFrame::PrMoveRightClick()
{
    step([this] { return moveRight(); });
}

void TProcessGridEditFrame::PrMoveLeft2Click()
{
    // All D moves go inside a single step, so the fields and the grid are refreshed once. When the
    // way is blocked the run stops there: with two free days before it, it moves by two.
    step([this] {
        for (int i = 0; i < D; ++i)
            moveLeft();
        return true;
    });
}

void TProcessGridEditFrame::PrMoveRite2Click()
{
    step([this] {
        for (int i = 0; i < D; ++i)
            moveRight();
        return true;
    });
}

// Empties the cells only. The entry itself leaves m_entries at the next collectGrid, when no cell
// holds its id any more, and until then Cancel brings the run back.
void TProcessGridEditFrame::PrClearClick()
{
    step([this] {
        if (!m_current || m_selStart <= 0)
            return false;
        TPrGridData *first = Cell(m_current, m_selStart);
        if (!first || first->Process == 0)
            return false;
        for (int i = m_selStart; i <= m_selEnd; ++i)
            if (TPrGridData *c = Cell(m_current, i))
                emptyCell(c);
        // m_current stays set, but without a selection the other edit buttons do nothing until the
        // next click in a grid.
        m_selStart = m_selEnd = m_selProcess = -1;
        return true;
    });
}

void TProcessGridEditFrame::PrNamescxComboBoxPropertiesChange()
{
    const int item = PrNames->currentIndex();
    if (!m_current || m_selStart <= 0 || item < 0 || item >= m_processes.size())
        return;
    const TPrGridData *first = Cell(m_current, m_selStart);
    // A stored run keeps its id, so that saving updates its row. Any other run takes a fresh
    // negative id, even if it already had one; collectGrid then drops the entry of the old id and
    // adds one for the new.
    const qint32 id = first && first->EntryId > 0 ? first->EntryId : --m_tempId;
    const TPrData *process = m_processes[item];
    m_selProcess = process->Pid;
    // The whole selection gets the one id of its first cell, which makes it a single entry when it
    // is collected.
    for (int i = m_selStart; i <= m_selEnd; ++i)
        if (TPrGridData *c = Cell(m_current, i)) {
            c->EntryId = id;
            c->Process = process->Pid;
            c->Color = process->Color;
        }
    repaintCurrent();
    drawLegend(true);
}

// --- applying and cancelling

void TProcessGridEditFrame::collectGrid(TPrGrid *Grid)
{
    const qint32 year = Grid->Tag;
    const auto &cells = CellsOf(Grid);
    auto holds = [&cells](qint32 id) {
        for (const TPrGridData *c : cells)
            if (c->EntryId == id)
                return true;
        return false;
    };
    // Goes backwards so that removeAt does not shift entries still to be checked. The next pass
    // relies on this one: for an entry without cells, start would stay 0 and cells[start - 1]
    // would read before the list.
    for (int i = m_entries.size() - 1; i >= 0; --i)
        if (m_entries[i].Eyid == year && !holds(m_entries[i].Qpid))
            m_entries.removeAt(i);
    for (TPrEntry &entry : m_entries) {
        if (entry.Eyid != year)
            continue;
        int start = 0;
        for (int k = 1; k <= cells.size(); ++k)
            if (cells[k - 1]->EntryId == entry.Qpid) {
                start = k;
                break;
            }
        // end is a day number counted from 1, so cells[end] is already the day after it. For an
        // entry on days 14 to 22, end starts at 14 and stops at 22, where the next cell holds
        // another id or the list ends.
        int end = start;
        while (end < cells.size() && cells[end]->EntryId == entry.Qpid)
            ++end;
        entry.Start = start;
        entry.End = end;
        // A process chosen anew for a stored run is kept with it.
        entry.Pid = cells[start - 1]->Process;
        entry.Color = cells[start - 1]->Color;
    }
    for (int k = 1; k <= cells.size();) {
        const qint32 id = cells[k - 1]->EntryId;
        int end = k;
        while (end < cells.size() && cells[end]->EntryId == id)
            ++end;
        // Cells with id 0 are empty and positive ids were handled above, so only new runs are
        // left. One that an earlier Apply already added is found as known and not added twice.
        if (id < 0) {
            bool known = false;
            for (const TPrEntry &entry : std::as_const(m_entries))
                known = known || (entry.Qpid == id && entry.Eyid == year);
            if (!known)
                m_entries << TPrEntry{id, cells[k - 1]->Process, year, cells[k - 1]->Color, k, end};
        }
        k = end + 1;
    }
}

// Paints the cells from m_entries, the reverse of collectGrid. Whatever was edited in the cells
// since the last collect is lost, and the selection flags go with it. Days outside the grid are
// skipped.
void TProcessGridEditFrame::rebuildGrid(TPrGrid *Grid)
{
    const auto &cells = CellsOf(Grid);
    for (TPrGridData *c : cells)
        emptyCell(c);
    for (const TPrEntry &entry : std::as_const(m_entries)) {
        if (entry.Eyid != Grid->Tag)
            continue;
        for (int k = entry.Start; k <= entry.End; ++k)
            if (validIndex(k) && k <= cells.size()) {
                cells[k - 1]->Color = entry.Color;
                cells[k - 1]->Process = entry.Pid;
                cells[k - 1]->EntryId = entry.Qpid;
            }
    }
    Grid->InvalidateGrid();
    // Forced, because the contents may have changed while the grid stayed the same. It draws the
    // legend of m_current, which need not be this Grid.
    drawLegend(true);
}

void TProcessGridEditFrame::PrApplyClick()
{
    // Collecting comes first, because rebuildGrid empties the cells that collectGrid reads. The
    // result stays in memory; nothing is written to the database here.
    for (TPrGrid *grid : std::as_const(m_grids))
        collectGrid(grid);
    for (TPrGrid *grid : std::as_const(m_grids))
        rebuildGrid(grid);
    // Reset only after the rebuild, since drawLegend needs m_current to refresh the legend with
    // the applied runs.
    m_current = nullptr;
    m_selStart = m_selEnd = m_selProcess = -1;
    updateEditPanel();
}

void TProcessGridEditFrame::PrCancelClick()
{
    // m_entries still holds the state of the last load, Apply or save, so repainting from it is
    // all that cancelling takes.
    for (TPrGrid *grid : std::as_const(m_grids))
        rebuildGrid(grid);
    m_current = nullptr;
    m_selStart = m_selEnd = m_selProcess = -1;
    updateEditPanel();
}

// --- legend

void TProcessGridEditFrame::drawLegend(bool Force)
{
    if (!m_current || (!Force && m_current == m_legendGrid))
        return;
    m_legendGrid = m_current;
    // Changing the legend's height resizes the scroll area above it, so its position is remembered
    // here and restored at the end.
    const int scroll = sbPr->verticalScrollBar()->value();
    m_legend.clear();
    qDeleteAll(m_legendControls);
    m_legendControls.clear();
    int height = 0;
    const auto &cells = CellsOf(m_current);
    for (int k = 1; k <= cells.size();) {
        const qint32 process = cells[k - 1]->Process;
        int end = k;
        while (end < cells.size() && cells[end]->Process == process)
            ++end;
        const int days = end - k + 1;
        const qint32 color = cells[k - 1]->Color;
        k = end + 1;
        if (process == 0)
            continue; // days without a process are no run
        int item = -1;
        for (int i = 0; i < m_processes.size(); ++i)
            if (m_processes[i]->Color == color)
                item = i;
        if (item < 0)
            continue;
        const qint32 pid = m_processes[item]->Pid;
        // Searched again for every run, since appending to m_legend may move its elements and
        // leave an older pointer invalid.
        TPrLegendEntry *entry = nullptr;
        for (TPrLegendEntry &e : m_legend)
            if (e.Pid == pid)
                entry = &e;
        if (!entry) {
            m_legend << TPrLegendEntry{pid, QString(), 0, QString(), 0};
            entry = &m_legend.last();
        }
        entry->Name = PrNames->itemText(item);
        entry->Color = m_processes[item]->Color;
        entry->Days += days;
        // Runs of 5 and 3 days give "5+3" with Days at 8, and the line then reads "5+3 = 8". For a
        // single run there is no plus sign, so just its length is printed.
        entry->Runs = entry->Runs.isEmpty() ? QString::number(days) : entry->Runs + u'+' + QString::number(days);
    }
    height = m_legend.isEmpty() ? 0 : 8;
    for (const TPrLegendEntry &entry : std::as_const(m_legend)) {
        // height is the bottom of the current line: 8 above, 20 per line and 8 below, so two lines
        // take 56. The first square lies at 28 - 18 = 10.
        height += 20;
        auto *square = new TLegendSquare(entry.Color, pLegend);
        square->setGeometry(8, height - 18, 32, 16);
        const QString text =
            entry.Runs.contains(u'+')
                ? xp::format(QStringLiteral("- %0:s, %1:s = %2:d дн. "), {entry.Name, entry.Runs, entry.Days})
                : xp::format(QStringLiteral("- %0:s, %1:d дн. "), {entry.Name, entry.Days});
        auto *label = new QLabel(text, pLegend);
        label->adjustSize();
        label->move(8 + 32 + 8, height - 18 + (16 - label->height()) / 2);
        // Children added to a parent that is already visible stay hidden until they are shown
        // explicitly.
        square->show();
        label->show();
        m_legendControls << square << label;
    }
    if (!m_legend.isEmpty())
        height += 8;
    pLegend->setFixedHeight(height);
    sbPr->verticalScrollBar()->setValue(scroll);
}

// --- saving

void TProcessGridEditFrame::SaveProcesses()
{
    // Collects first, so edits that were never confirmed with Apply are saved as well.
    for (TPrGrid *grid : std::as_const(m_grids))
        collectGrid(grid);
    // The leading 0 keeps the NOT IN list valid SQL when no stored entry is left; the DELETE then
    // clears the demand's rows. With entries 12 and 15 the list is "0,12,15".
    QString stored = QStringLiteral("0");
    for (const TPrEntry &entry : std::as_const(m_entries))
        if (entry.Qpid > 0)
            stored += u',' + QString::number(entry.Qpid);
    QStringList batch;
    // The DELETE has to stay ahead of the INSERTs: the ids of new rows are not in the list, so
    // running it later would remove them again.
    batch << xp::format(QStringLiteral("DELETE FROM q_demand_processes \r\nWHERE q_demand = %0:d \r\n"
                                       "  AND qpid NOT IN (%1:s); "),
                        {m_demandId, stored});
    // Weeks go with a point and up to 15 digits, whatever the locale.
    auto weeks = [this](const TPrEntry &e) { return QString::number(double(e.End - e.Start + 1) / D, 'g', 15); };
    for (const TPrEntry &e : std::as_const(m_entries)) {
        if (e.Qpid <= 0)
            continue;
        // Every stored entry is written, changed or not, and its title, hours and tlid are set to
        // NULL. The week and weekday reverse the loading query: with D = 6, day 14 gives week 3,
        // day 2.
        batch << xp::format(QStringLiteral("\r\nUPDATE q_demand_processes SET \r\n  process = %2:d, \r\n"
                                           "  weeks = %3:s, \r\n  week_start = %4:d, \r\n  day_of_week = %5:d, \r\n"
                                           "  eyid = %6:d, \r\n  title = NULL, \r\n  hours = NULL, \r\n"
                                           "  tlid = NULL \r\nWHERE q_demand = %0:d \r\n  AND qpid = %1:d; "),
                            {m_demandId, e.Qpid, e.Pid, weeks(e), (e.Start - 1) / D + 1, (e.Start - 1) % D + 1,
                             e.Eyid});
    }
    for (const TPrEntry &e : std::as_const(m_entries)) {
        if (e.Qpid >= 0)
            continue;
        // The temporary negative id is not written; it only tells the new entries from the stored
        // ones.
        batch << xp::format(
            QStringLiteral("\r\nINSERT INTO q_demand_processes \r\n"
                           "   (q_demand, process, weeks, week_start, day_of_week, eyid, title, hours, tlid) \r\n"
                           "SELECT \r\n  %0:d AS q_demand, \r\n  %1:d AS process, \r\n  %2:s AS weeks, \r\n"
                           "  %3:d AS week_start, \r\n  %4:d AS day_of_week, \r\n  %5:d AS eyid, \r\n"
                           "  NULL::int AS title, \r\n  NULL::int AS hours, \r\n  NULL::int AS tlid; "),
            {m_demandId, e.Pid, weeks(e), (e.Start - 1) / D + 1, (e.Start - 1) % D + 1, e.Eyid});
    }
    TxpTransaction::RunBatch(dataModule(), batch, TxpTransaction::Lower(), QString());
}
