/*
 * Shows a map of courses by year, department and level in a grid with a four-row merged header,
 * and exports it to an Excel file. FillGrid has the database fill tmp_courses, copies its fields
 * into cells, then lets BuildHeader write captions, MergeHeaderCells join equal neighbours and
 * FitRowHeights wrap the text, in that order. The merge data is shared by painting and export,
 * while the raw field names kept in m_columnNames tell BuildHeader which column is which.
 * ResetGrid returns all of this to an empty header and runs before each fill and on closing.
 */
#include "xpCourseMapFormUnit.h"

#include "Colors.h"
#include "SqlText.h"
#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxCheckComboBox.h"
#include "messagesGUIunit.h"
#include "qdmDataSet.h"
#include "xpAppUnit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpMessageUnit.h"
#include "Format.h"
#include "TableEventsCatalogue.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Header rows 0 to 3 are also the grid's fixed rows. Row 3 carries the column's own caption, the
// rows above it the groups.
constexpr int CourseMapHeaderRows = 4;
// System colour 24, the hint background.
constexpr TColor CourseMapInfoBk = TColor(0x80000018u);

QString courseMapHint() { return QStringLiteral("Значения со '*' указаны в часах, иначе в З.Е."); }

} // namespace

// --- the grid

TCourseMapGrid::TCourseMapGrid(QWidget *parent) : xp::StringGrid(parent)
{
    // Starts from the base grid's options and adds to them, so its other defaults stay. Column
    // sizing is later switched on and off by mouseMoveEvent.
    TGridOptions o = Options();
    o.include(TGridOption::goRowSelect);
    o.include(TGridOption::goFixedColSizing);
    o.include(TGridOption::goColSizing);
    setOptions(o);
    // Without tracking, move events arrive only while a button is held, and the sizing zone could
    // not be detected on hover.
    viewport()->setMouseTracking(true);
}

TCourseMapGrid::~TCourseMapGrid()
{
    setDestroying();
    FreeCellData();
}

void TCourseMapGrid::BeginUpdate()
{
    ++m_updateCount;
    BeginGridUpdate();
}

// Calls must pair with BeginUpdate. The cached header and fixed-column sizes are refreshed when
// the outermost update ends, since columns and rows may have changed in between.
void TCourseMapGrid::EndUpdate()
{
    if (m_updateCount > 0)
        --m_updateCount;
    EndGridUpdate();
    if (m_updateCount == 0)
        recomputeSizes();
}

void TCourseMapGrid::FreeCellData()
{
    m_cellData.clear();
}

// Merge data starts at column 1, so column c lives at index c - 1 and column 0 yields null, as
// does any cell out of range or a grid not merged yet. The pointer goes into the vector and is
// invalid after MergeHeaderCells or FreeCellData.
const THeaderCellData *TCourseMapGrid::CellData(int col, int row) const
{
    if (col < 1 || col - 1 >= int(m_cellData.size()) || row < 0 || row >= int(m_cellData[col - 1].size()))
        return nullptr;
    return &m_cellData[col - 1][row];
}

// Joins neighbouring header cells with equal text into blocks. Scanning starts at the top left, so
// the first free cell of a block becomes its origin; it takes the run to the right along its row,
// then the run down its column. The spans count the cells beyond the origin: the volume group in
// columns 7 to 9, rows 0 to 2, has origin (7, 0), ColSpan 2 and RowSpan 2.
void TCourseMapGrid::MergeHeaderCells()
{
    m_cellData.assign(std::max(0, ColCount() - 1), std::vector<THeaderCellData>(RowCount()));
    const int rows = std::min(CourseMapHeaderRows, RowCount());
    for (int c = 1; c < ColCount(); ++c) {
        for (int r = 0; r < rows; ++r) {
            THeaderCellData &d = m_cellData[c - 1][r];
            // Already part of a block found from an earlier cell.
            if (d.Merged)
                continue;
            const QString text = Cells(c, r);
            int colSpan = 0;
            // The candidate is column c + colSpan + 1, whose merge data is at index c + colSpan
            // because of the offset by one.
            while (c + colSpan + 1 < ColCount() && Cells(c + colSpan + 1, r) == text
                   && !m_cellData[c + colSpan][r].Merged)
                ++colSpan;
            int rowSpan = 0;
            while (r + rowSpan + 1 < rows && Cells(c, r + rowSpan + 1) == text)
                ++rowSpan;
            if (colSpan == 0 && rowSpan == 0)
                continue;
            // Every cell of the block, the origin included, points to the origin; painting and
            // export find the text and the spans through it.
            for (int x = c; x <= c + colSpan; ++x)
                for (int y = r; y <= r + rowSpan; ++y) {
                    THeaderCellData &m = m_cellData[x - 1][y];
                    m.Merged = true;
                    m.OriginCol = c;
                    m.OriginRow = r;
                }
            d.ColSpan = colSpan;
            d.RowSpan = rowSpan;
        }
    }
}

// Rectangle of the whole block a header cell belongs to, or the cell's own rectangle if it is not
// merged. Widths and heights are added from the origin on, so any cell of the block gives the same
// result.
QRect TCourseMapGrid::MergedRect(int col, int row) const
{
    const THeaderCellData *d = CellData(col, row);
    if (!d || !d->Merged)
        return CellRect(col, row);
    const THeaderCellData *o = CellData(d->OriginCol, d->OriginRow);
    QRect rect = CellRect(d->OriginCol, d->OriginRow);
    for (int c = 1; c <= o->ColSpan; ++c)
        rect.setWidth(rect.width() + ColWidths(d->OriginCol + c));
    for (int r = 1; r <= o->RowSpan; ++r)
        rect.setHeight(rect.height() + RowHeights(d->OriginRow + r));
    return rect;
}

// Sets row heights from the wrapped text at the current column widths, so it has to run after
// widths or texts change. Header rows keep the default height, the last one 14 pixels more for its
// longer captions.
void TCourseMapGrid::FitRowHeights()
{
    const int def = DefaultRowHeight();
    for (int r = 0; r < std::min(CourseMapHeaderRows, RowCount()); ++r)
        setRowHeights(r, r == CourseMapHeaderRows - 1 ? def + 14 : def);
    const QFontMetrics fm(font());
    for (int r = CourseMapHeaderRows; r < RowCount(); ++r) {
        int h = def;
        for (int c = 1; c < ColCount(); ++c) {
            const QString text = Cells(c, r);
            if (text.isEmpty())
                continue;
            // The height of 100000 leaves room for any wrapping, and the width is at least 1 so
            // that a collapsed column still gives a valid box.
            const QRect box = fm.boundingRect(QRect(0, 0, std::max(1, ColWidths(c)), 100000), Qt::TextWordWrap, text);
            // The 8 extra pixels match the 4 above and 4 below that GridDrawCell leaves around the
            // text.
            h = std::max(h, box.height() + 8);
        }
        setRowHeights(r, h);
    }
    recomputeSizes();
}

// Caches what the mouse handlers need: the header height, the width of the fixed columns and a
// copy of all widths. MouseUp compares against that copy to notice a resize.
void TCourseMapGrid::recomputeSizes()
{
    m_headerHeight = 0;
    for (int r = 0; r < std::min(FixedRows(), RowCount()); ++r)
        m_headerHeight += RowHeights(r);
    // Starts at 6 to allow some slack beyond the last fixed column's edge. With the widths set in
    // BuildHeader, 644 for seven columns, the result is 650.
    m_fixedWidth = 6;
    for (int c = 0; c < std::min(FixedCols(), ColCount()); ++c)
        m_fixedWidth += ColWidths(c);
    m_lastWidths.resize(ColCount());
    for (int c = 0; c < ColCount(); ++c)
        m_lastWidths[c] = ColWidths(c);
}

void TCourseMapGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    if (OnDrawCell)
        OnDrawCell(col, row, painter, rect, state);
    else
        xp::StringGrid::DrawCell(painter, col, row, rect, state);
}

// A press on a fixed column below the header moves the current row there, so that a click on the
// index or title selects the line too.
void TCourseMapGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    m_mouseDown = true;
    const QPoint cell = MouseToCell(pos);
    if (cell.x() >= 0 && cell.x() < FixedCols() && cell.y() >= FixedRows())
        setRow(cell.y());
    xp::StringGrid::MouseDown(button, shift, pos);
}

void TCourseMapGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    m_mouseDown = false;
    xp::StringGrid::MouseUp(button, shift, pos);
    // A move with the button held counts as a possible resize; otherwise the number of columns and
    // the widths are compared with the cached copy.
    bool changed = m_widthsChanged || int(m_lastWidths.size()) != ColCount();
    for (int c = 0; !changed && c < ColCount(); ++c)
        changed = m_lastWidths[c] != ColWidths(c);
    m_widthsChanged = false;
    if (changed && !Updating()) {
        // New widths wrap the text differently, so the heights are fitted again; this also
        // refreshes the cached widths for the next comparison.
        FitRowHeights();
        viewport()->update();
    }
}

void TCourseMapGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseDown) {
        // Columns are sized only from the header, within the fixed part.
        const QPoint p = event->position().toPoint();
        const QRect first = CellRect(1, 0);
        // Sizing starts at the right edge of column 1, which leaves column 0 out, and ends just
        // past the fixed columns. With a cached width of 650, x must stay below 656.
        const bool sizing = p.y() < m_headerHeight && p.x() > first.right() - 6 && p.x() < m_fixedWidth + 6;
        TGridOptions o = Options();
        if (sizing)
            o.include(TGridOption::goColSizing);
        else
            o.exclude(TGridOption::goColSizing);
        // Moves come in great number; the options are set only when sizing really switches.
        if (o != Options())
            setOptions(o);
        if (!sizing)
            viewport()->setCursor(Qt::ArrowCursor);
    } else {
        // The options are left alone while a button is held, so a drag that leaves the sizing zone
        // is not cut short.
        m_widthsChanged = true;
    }
    xp::StringGrid::mouseMoveEvent(event);
}

bool TCourseMapGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPoint cell = MouseToCell(help->pos());
        QString hint;
        // The text comes from the form, which knows the captions. A grid placed in another kind of
        // window gets no hint, and a point left of any cell has a negative column.
        if (auto *form = qobject_cast<TxpCourseMapForm *>(window()); form && cell.x() >= 0)
            hint = form->GridShowHint(cell.x(), cell.y());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        // Handled here even without a hint, so the base class does not show a tooltip of its own.
        return true;
    }
    return xp::StringGrid::viewportEvent(event);
}

// --- the form

TxpCourseMapForm::TxpCourseMapForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpCourseMapForm::~TxpCourseMapForm() = default;

void TxpCourseMapForm::buildUi()
{
    setObjectName(QStringLiteral("xpCourseMapForm"));
    setWindowTitle(QStringLiteral("Карта дисциплин"));
    resize(1200, 700);
    auto *root = new QVBoxLayout(ClientArea());
    auto *top = new QHBoxLayout();
    cxYear = new QComboBox(ClientArea());
    cxYear->setObjectName(QStringLiteral("cxYear"));
    cxCathedra = new TcxCheckComboBox(ClientArea());
    cxCathedra->setObjectName(QStringLiteral("cxCathedra"));
    cxCathedra->setMinimumWidth(220);
    cxLevels = new TcxCheckComboBox(ClientArea());
    cxLevels->setObjectName(QStringLiteral("cxLevels"));
    // The count is read before each addition, so the levels get the keys 1, 2 and 3.
    for (const char *level : {"ВО", "СПО", "ДПО"})
        cxLevels->AddItem(QString::fromUtf8(level), cxLevels->Count() + 1);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), ClientArea());
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    XLSButton = new QPushButton(QStringLiteral("Экспорт"), ClientArea());
    XLSButton->setObjectName(QStringLiteral("XLSButton"));
    CancelButton = new QPushButton(QStringLiteral("Закрыть"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    top->addWidget(new QLabel(QStringLiteral("Учебный год"), ClientArea()));
    top->addWidget(cxYear);
    top->addWidget(new QLabel(QStringLiteral("Кафедра"), ClientArea()));
    top->addWidget(cxCathedra);
    top->addWidget(new QLabel(QStringLiteral("Уровень"), ClientArea()));
    top->addWidget(cxLevels);
    top->addWidget(RefreshButton);
    top->addWidget(XLSButton);
    top->addStretch(1);
    top->addWidget(CancelButton);
    // In a dialog an auto-default button would be pressed by Enter in another control, for
    // instance while choosing the year.
    for (QPushButton *b : {RefreshButton, XLSButton, CancelButton})
        b->setAutoDefault(false);
    root->addLayout(top);
    Grid = new TCourseMapGrid(ClientArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    root->addWidget(Grid, 1);

    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(XLSButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("XLSButtonClick"), [this] { XLSButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    cxCathedra->setOnItemChange([this](QObject *, int Index) {
        Guard(QStringLiteral("cxCathedraItemChange"), [this, Index] { cxCathedraItemChange(Index); });
    });
    // Painting goes through this handler; DrawCell falls back to the base drawing if none is set.
    Grid->OnDrawCell = [this](int Col, int Row, QPainter &P, const QRect &R, TGridDrawState S) {
        GridDrawCell(Col, Row, P, R, S);
    };
    Grid->setOnSelection([this](QObject *) { GridSelection(); });
    ResetGrid();
}

void TxpCourseMapForm::FormShow()
{
    // Lists are filled on each show, with all levels ticked. The grid stays empty until the user
    // asks for a refresh.
    TxpForm::FormShow();
    for (int i = 0; i < cxLevels->Count(); ++i)
        cxLevels->SetChecked(i, true);
    fillYears();
    fillCathedras();
    ResetGrid();
}

// Preselects the year containing today. Between two school years none does, and the one that began
// last is taken; if all lie in the future, the first row, the latest start, is used. An empty
// table leaves no selection.
void TxpCourseMapForm::fillYears()
{
    cxYear->clear();
    const auto q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select xp_key, name, (begdate <= now() and enddate >= now()) as is_current, "
                       "(begdate <= now()) as began from school_year order by begdate desc"));
    int current = -1;
    int began = -1;
    for (q->First(); !q->Eof(); q->Next()) {
        cxYear->addItem(q->FieldByName(QStringLiteral("name"))->AsString(),
                        q->FieldByName(QStringLiteral("xp_key"))->AsInteger());
        // Rows come with the latest start first, so the first match is kept and later ones are
        // ignored.
        if (current < 0 && q->FieldByName(QStringLiteral("is_current"))->AsBoolean())
            current = cxYear->count() - 1;
        if (began < 0 && q->FieldByName(QStringLiteral("began"))->AsBoolean())
            began = cxYear->count() - 1;
    }
    cxYear->setCurrentIndex(current >= 0 ? current : began >= 0 ? began : (cxYear->count() > 0 ? 0 : -1));
}

void TxpCourseMapForm::fillCathedras()
{
    // Stays empty when all departments may be listed; otherwise it narrows the query to the
    // departments granted to the user's roles.
    QString restriction;
    if (RoleCathedrasOnly) {
        QString keys;
        xpDataModule()->GetDelimitedFromSQL(
            keys,
            xp::format(QStringLiteral("select distinct c.idcathedra from cathedras c, permission_groups pg, permission2mid pm "
                                      "where pm.pmid = pg.pmid and pm.mid = %0:d "
                                      "and (c.idcathedra | 536870912) = any(pg.sdid) order by 1"),
                       {xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0}),
            u',');
        keys = xp::SafeKeyList(keys);
        // Without any granted department the list becomes (0), because an empty IN () is not valid
        // SQL.
        restriction = QStringLiteral(" and idcathedra in (%1)").arg(keys.isEmpty() ? QStringLiteral("0") : keys);
    }
    // Texts with a leading number first, by that number, then by the text.
    const QString sql = QStringLiteral(
                            "select idcathedra, name from (select distinct idcathedra, "
                            "coalesce(nullif(\"ShortName\", ''), cathedra) as name from cathedras "
                            "where state = 'Действующая'%1) c "
                            "order by (substring(name from '^\\s*([+-]?[0-9]+)'))::numeric nulls last, name")
                            .arg(restriction);
    // Filling the list and ticking its first item would otherwise run cxCathedraItemChange for
    // changes the user did not make.
    m_changingItems = true;
    xpDataModule()->SetCheckComboItemsFromSQL(static_cast<QComboBox *>(cxCathedra), sql, true, false);
    cxCathedra->SetChecked(0, true);
    m_changingItems = false;
}

// Keeps item 0, which stands for all departments, and the single departments mutually exclusive:
// ticking item 0 clears the rest, and a change to any other item clears item 0. The flag stops the
// changes made here from calling the method again.
void TxpCourseMapForm::cxCathedraItemChange(int Index)
{
    if (m_changingItems)
        return;
    m_changingItems = true;
    if (Index == 0) {
        if (cxCathedra->Checked(0))
            for (int i = 1; i < cxCathedra->Count(); ++i)
                cxCathedra->SetChecked(i, false);
    } else if (cxCathedra->Count() > 0) {
        cxCathedra->SetChecked(0, false);
    }
    m_changingItems = false;
}

void TxpCourseMapForm::RefreshButtonClick()
{
    FillGrid();
}

// Validates the choices, has the database build tmp_courses and loads it into the grid. If a
// choice is missing, it returns before touching the grid, so the previous map stays on screen.
void TxpCourseMapForm::FillGrid()
{
    const QString levels = xp::SafeKeyList(CheckComboCheckedKeysText(cxLevels));
    if (CheckComboCheckedKeysText(cxLevels).isEmpty()) {
        ShowInformation(QStringLiteral("Выберите уровень"));
        return;
    }
    QString cathedras = CheckComboCheckedKeysText(cxCathedra);
    // A list with one entry or less holds no real department, since the first entry stands for
    // all.
    if (cathedras.isEmpty() || cxCathedra->Count() <= 1) {
        ShowInformation(QStringLiteral("Выберите кафедры"));
        return;
    }
    // Key 0 alone means "all", so it is replaced by the keys of the whole list, which already
    // respects the role restriction.
    if (cathedras == QStringLiteral("0"))
        cathedras = CheckComboAllKeys(cxCathedra, QStringLiteral(","));
    const int year = cxYear->currentIndex() >= 0 ? cxYear->currentData().toInt() : 0;
    // The function leaves its result in tmp_courses, which is read below over the same data
    // module; the call has to come first.
    xpDataModule()->ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_course_map(ARRAY[%0:s], %1:d, ARRAY[%2:s]); "),
                                         {levels, year, xp::SafeKeyList(cathedras)}));
    // From here to EndUpdate the grid is inconsistent at times, with columns but no captions or
    // merge data.
    Grid->BeginUpdate();
    bool empty = true;
    {
        ResetGrid();
        const auto q = xpDataModule()->CreateDataSetFromSQL(
            QStringLiteral("select * from tmp_courses order by title, cname, cathedra"));
        std::vector<int> fields;
        if (q->RecordCount() > 0) {
            for (int i = 0; i < q->FieldCount(); ++i) {
                const QString name = q->Fields().Fields(i)->FieldName();
                // Fields with a leading underscore are not shown. The vector keeps the positions
                // of the others: for _id, title, cname it holds 1 and 2, and title lands in grid
                // column 1.
                if (name.startsWith(u'_'))
                    continue;
                fields.push_back(i);
                Grid->setColCount(Grid->ColCount() + 1);
                m_columnNames.push_back(name);
                // The raw name stands in the last header row as a fallback, and BuildHeader's
                // final loop looks for some of these names there.
                Grid->setCells(Grid->ColCount() - 1, CourseMapHeaderRows - 1, name);
            }
            for (q->First(); !q->Eof(); q->Next()) {
                Grid->setRowCount(Grid->RowCount() + 1);
                const int row = Grid->RowCount() - 1;
                for (size_t k = 0; k < fields.size(); ++k) {
                    const TField *f = q->Fields().Fields(fields[k]);
                    // The column is k + 1 because column 0 is the row marker and holds no field.
                    Grid->setCells(int(k) + 1, row, f->IsNull() ? QString() : f->AsString());
                }
            }
        }
        // Too few columns to carry the fixed header are treated like a result without rows.
        empty = Grid->RowCount() <= CourseMapHeaderRows || Grid->ColCount() < 11;
        if (empty) {
            ResetGrid();
        } else {
            // The order matters: merging compares the captions, and the heights depend on the
            // widths BuildHeader sets.
            BuildHeader();
            Grid->MergeHeaderCells();
            Grid->FitRowHeights();
        }
    }
    Grid->EndUpdate();
    // Shown after EndUpdate, so that the grid is no longer locked while the message waits for the
    // user.
    if (empty)
        ShowInformation(QStringLiteral("Нет данных"));
}

// Brings the grid back to one column and four header rows. The merge data goes first, as it
// describes cells about to disappear.
void TxpCourseMapForm::ResetGrid()
{
    Grid->FreeCellData();
    Grid->Clean();
    Grid->setColCount(1);
    Grid->setFixedCols(1);
    Grid->setRowCount(CourseMapHeaderRows);
    Grid->setFixedRows(CourseMapHeaderRows);
    // One empty name for column 0 keeps the index of this list equal to the grid column.
    m_columnNames.assign(1, QString());
    if (!Grid->Updating())
        Grid->FitRowHeights();
}

QString TxpCourseMapForm::ColumnName(int Col) const
{
    return Col >= 0 && Col < int(m_columnNames.size()) ? m_columnNames[Col] : QString();
}

// Writes the text to the given row and all rows above it, so an uncaptioned upper part merges with
// it into one tall cell. Captions of a column must therefore be set from the bottom row up.
// Columns out of range are ignored, which lets BuildHeader use fixed positions.
void TxpCourseMapForm::setCaption(int Col, int Row, const QString &Text)
{
    if (Col < 0 || Col >= Grid->ColCount())
        return;
    for (int r = Row; r >= 0; --r)
        Grid->setCells(Col, r, Text);
}

// Captions the columns in three ways: by fixed position from the left, by field name for lesson
// types and terms, and by position from the right for the final tests. Later captions overwrite
// earlier ones, so the order of the blocks counts.
void TxpCourseMapForm::BuildHeader()
{
    Grid->setDefaultColWidth(40);
    Grid->ResetColWidths();
    const int widths[] = {16, 64, 200, 100, 100, 64, 100};
    for (int c = 0; c < 7 && c < Grid->ColCount(); ++c)
        Grid->setColWidths(c, widths[c]);
    // Leaves at least one scrolling column.
    Grid->setFixedCols(std::min(7, Grid->ColCount() - 1));

    const char *fixed[] = {"Индекс", "Диcциплина", "Кафедра", "Учебный план", "Уровень", "Военная специальность"};
    for (int c = 1; c <= 6; ++c)
        setCaption(c, 3, QString::fromUtf8(fixed[c - 1]));
    setCaption(7, 3, QStringLiteral("З.Е.*"));
    const char *volume[] = {"Баз.*", "Вар.*", "Часов, всего"};
    for (int k = 0; k < 3; ++k) {
        setCaption(7 + k, 2, QStringLiteral("Объём"));
        // This caption fills column 8 + k up to the top; the next pass, or the line after the loop
        // for column 10, then puts the group text over rows 2 to 0.
        setCaption(8 + k, 3, QString::fromUtf8(volume[k]));
    }
    setCaption(10, 2, QStringLiteral("Объем без учета сессии"));
    setCaption(11, 3, QStringLiteral("З.Е., всего"));
    setCaption(11, 2, QStringLiteral("Объем без учета сессии"));
    setCaption(12, 3, QStringLiteral("Всего"));
    setCaption(12, 2, QStringLiteral("Распределение по видам занятий"));

    {
        const auto q = xpDataModule()->CreateDataSetFromSQL(QStringLiteral("select typeid, alias from eventtools"));
        for (q->First(); !q->Eof(); q->Next()) {
            // Lesson types own the columns named t_ plus their id, so type 4 looks for t_4. Types
            // without such a column are skipped.
            const QString name = QStringLiteral("t_") + q->FieldByName(QStringLiteral("typeid"))->AsString();
            for (int c = 1; c < Grid->ColCount(); ++c)
                if (ColumnName(c) == name) {
                    setCaption(c, 3, q->FieldByName(QStringLiteral("alias"))->AsString());
                    setCaption(c, 2, QStringLiteral("Распределение по видам занятий"));
                }
        }
    }
    {
        const auto q = xpDataModule()->CreateDataSetFromSQL(
            QStringLiteral("select t.tlid, t.number, e.name from termslist t join educationyears e on e.eyid = t.eyid"));
        for (q->First(); !q->Eof(); q->Next()) {
            const QString tlid = q->FieldByName(QStringLiteral("tlid"))->AsString();
            const QString term = q->FieldByName(QStringLiteral("number"))->AsString() + QStringLiteral("-й сем.");
            const QString year = q->FieldByName(QStringLiteral("name"))->AsString();
            for (int c = 1; c < Grid->ColCount(); ++c) {
                const QString name = ColumnName(c);
                // A term can have two columns, tl_t_ plus its id for hours and tl_s_ plus its id
                // for the other share. Both get the same term, year and group texts, which is what
                // makes them merge above row 3.
                const bool hours = name == QStringLiteral("tl_t_") + tlid;
                if (!hours && name != QStringLiteral("tl_s_") + tlid)
                    continue;
                setCaption(c, 3, hours ? QStringLiteral("час") : QStringLiteral("с/р"));
                setCaption(c, 2, term);
                setCaption(c, 1, year);
                setCaption(c, 0, QStringLiteral("Распределение по курсам и семестрам"));
            }
        }
    }
    // The last four columns are addressed from the right: with 30 columns they are 26 to 29. Each
    // pass groups one column and captions the next, so the last one gets its group after the loop.
    const int last = Grid->ColCount() - 1;
    setCaption(last - 3, 3, QStringLiteral("Э"));
    const char *tests[] = {"З", "ЗО", "Кр, пр."};
    for (int k = 0; k < 3; ++k) {
        setCaption(last - 3 + k, 2, QStringLiteral("Промежуточная аттестация"));
        setCaption(last - 2 + k, 3, QString::fromUtf8(tests[k]));
    }
    setCaption(last, 2, QStringLiteral("Промежуточная аттестация"));
    // These columns have no fixed place and are recognised by the raw name still standing in row
    // 3; one already captioned above no longer matches.
    for (int c = 1; c < Grid->ColCount(); ++c) {
        const QString name = Grid->Cells(c, 3);
        if (name == QStringLiteral("interm_test"))
            setCaption(c, 3, QStringLiteral("Зач. в теч. сем."));
        else if (name == QStringLiteral("test"))
            setCaption(c, 3, QStringLiteral("Сессия, З.Е.*"));
        else if (name == QStringLiteral("independent_work"))
            setCaption(c, 3, QStringLiteral("с/р, час"));
    }
}

// Paints one cell in one of three styles: marker column, header or data. The painter state is
// saved and restored, so clip and pen do not leak into the next cell.
void TxpCourseMapForm::GridDrawCell(int Col, int Row, QPainter &Painter, const QRect &Rect, TGridDrawState State)
{
    const QPalette pal = Grid->palette();
    const QColor grid = xp::tcolorToQColor(clSilver);
    const QColor info = xp::tcolorToQColor(CourseMapInfoBk, pal);
    Painter.save();
    if (Col == 0) {
        QRect r = Rect;
        if (Row < CourseMapHeaderRows) {
            // The four header rows of column 0 look like one cell: each paints the full height but
            // is clipped to its own part.
            r = Grid->CellRect(0, 0);
            r.setHeight(Grid->HeaderHeight());
        }
        Painter.setClipRect(Rect, Qt::IntersectClip);
        Painter.fillRect(r, Row >= CourseMapHeaderRows && Row == Grid->Row() ? info : xp::tcolorToQColor(clBtnFace, pal));
        Painter.setPen(grid);
        Painter.drawLine(r.bottomLeft(), r.bottomRight());
        Painter.drawLine(r.topRight(), r.bottomRight());
    } else if (Row < CourseMapHeaderRows) {
        const THeaderCellData *d = Grid->CellData(Col, Row);
        // Any cell of a block paints the whole block, clipped to itself, so the pieces add up to
        // one caption even when part of the block is scrolled away.
        const QRect r = d && d->Merged ? Grid->MergedRect(Col, Row) : Rect;
        const QString text = d && d->Merged ? Grid->Cells(d->OriginCol, d->OriginRow) : Grid->Cells(Col, Row);
        Painter.setClipRect(Rect, Qt::IntersectClip);
        Painter.fillRect(r, xp::tcolorToQColor(clBtnFace, pal));
        const QFontMetrics fm(Grid->font());
        const int h = fm.boundingRect(r.adjusted(2, 0, -2, 0), Qt::TextWordWrap | Qt::AlignHCenter, text).height();
        QRect t = r.adjusted(2, 0, -2, 0);
        // Puts the text at the bottom of the block; if it is higher than the block, it starts at
        // the top edge instead.
        t.setTop(std::max(r.top(), r.bottom() - h - 2));
        Painter.setPen(pal.color(QPalette::WindowText));
        Painter.drawText(t, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        Painter.setPen(grid);
        Painter.drawLine(r.bottomLeft(), r.bottomRight());
        Painter.drawLine(r.topRight(), r.bottomRight());
    } else {
        // The whole current row and column are highlighted, forming a cross.
        const bool current = State.contains(TGridDrawStateItem::gdSelected) || State.contains(TGridDrawStateItem::gdFocused)
                             || Row == Grid->Row() || Col == Grid->Col();
        QColor bg = current ? info : Col < Grid->FixedCols() ? QColor(238, 238, 238) : xp::tcolorToQColor(Grid->Color(), pal);
        Painter.fillRect(Rect, bg);
        Painter.setPen(pal.color(QPalette::Text));
        Painter.drawText(Rect.adjusted(2, 4, -2, -4),
                         (Col <= 3 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextWordWrap,
                         Grid->Cells(Col, Row));
        Painter.setPen(grid);
        Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
        Painter.drawLine(Rect.topRight(), Rect.bottomRight());
        if (State.contains(TGridDrawStateItem::gdFocused) && Col == Grid->Col()) {
            Painter.setPen(Qt::red);
            Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
        }
    }
    Painter.restore();
}

void TxpCourseMapForm::GridSelection()
{
    // The cross reaches cells that are not part of the selection, so the whole view is repainted.
    Grid->viewport()->update();
}

// The hint belongs to the column: its caption in row 3 decides, whichever row the pointer is over.
// Captions with an asterisk qualify.
QString TxpCourseMapForm::GridShowHint(int Col, int Row) const
{
    (void)Row;
    if (Col < 1 || Col >= Grid->ColCount() || Grid->RowCount() < CourseMapHeaderRows)
        return QString();
    return Grid->Cells(Col, CourseMapHeaderRows - 1).contains(u'*') ? courseMapHint() : QString();
}

void TxpCourseMapForm::XLSButtonClick()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Файлы Excel (xls)|*.xls")));
    const QString file = xp::runFileDialog(dialog);
    if (!file.isEmpty())
        ExportToFile(file);
}

// Writes the grid as shown, with merged header, widths and heights. Any standard exception, from
// building the book as well as from writing it, ends in the same message and false.
bool TxpCourseMapForm::ExportToFile(const QString &FileName)
{
    try {
        xp::Workbook book;
        // Excel allows at most 31 characters in a sheet name.
        const QString name = (xpApp().GOUShort.trimmed().isEmpty() ? xpApp().GOUName : xpApp().GOUShort).left(31);
        xp::Worksheet &sheet = book.addSheet(xp::sanitizeSheetName(name));
        const auto format = [&book](xp::HorizontalAlignment H) {
            xp::CellFormat f;
            f.horizontal = H;
            f.vertical = xp::VerticalAlignment::Center;
            f.wrapText = true;
            return book.addFormat(f);
        };
        const int centred = format(xp::HorizontalAlignment::Center);
        const int left = format(xp::HorizontalAlignment::Left);
        for (int r = 0; r < Grid->RowCount(); ++r)
            for (int c = 0; c < Grid->ColCount(); ++c) {
                const THeaderCellData *d = r < CourseMapHeaderRows ? Grid->CellData(c, r) : nullptr;
                // Cells covered by a block are written empty, so the caption appears once, in the
                // origin.
                const bool hidden = d && d->Merged && (d->OriginCol != c || d->OriginRow != r);
                const QString text = hidden ? QString() : Grid->Cells(c, r);
                const bool centre = r < CourseMapHeaderRows || c >= Grid->FixedCols();
                sheet.setCell(r, c, text.isEmpty() ? QVariant() : QVariant(text), centre ? centred : left);
            }
        for (int c = 0; c < Grid->ColCount(); ++c)
            sheet.setColumnWidth(c, (Grid->ColWidths(c) + 2) / 72.0);
        for (int r = 0; r < Grid->RowCount(); ++r)
            sheet.setRowHeight(r, (Grid->RowHeights(r) + 2) / 72.0);
        for (int r = 0; r < CourseMapHeaderRows && r < Grid->RowCount(); ++r)
            for (int c = 1; c < Grid->ColCount(); ++c) {
                const THeaderCellData *d = Grid->CellData(c, r);
                // Merging at the origin alone handles each block once. The spans are added to the
                // origin to give the last row and column, so the volume group becomes rows 0 to 2,
                // columns 7 to 9.
                if (d && d->Merged && d->OriginCol == c && d->OriginRow == r)
                    sheet.mergeCells({r, c, r + d->RowSpan, c + d->ColSpan});
            }
        xp::writeWorkbook(book, FileName);
    } catch (const std::exception &) {
        ShowInformation(QStringLiteral("Не удалось сохранить файл. Возможно, файл занят другим процессом"));
        return false;
    }
    ShowInformation(QStringLiteral("Экспорт выполнен"));
    return true;
}

void TxpCourseMapForm::CancelButtonClick()
{
    close();
}

void TxpCourseMapForm::FormClose()
{
    // Drops the loaded map, so showing the form again starts with an empty grid.
    ResetGrid();
}

void TxpCourseMapForm::closeEvent(QCloseEvent *e)
{
    // The grid is cleared before the base class handles the event, and Guard wraps it like the
    // button handlers.
    Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
    TxpForm::closeEvent(e);
}
