// The calendar form's grids and date panel: the terms grid (one course year
// shown at a time), the year grid of days coloured by their intervals, the
// choice of days by mouse, the date panel with its process box and bounded
// dates, and the summary swatches.
#include "xpStudyPlanEditFormUnit.h"

#include "Colors.h"
#include "DateFormat.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QCalendarWidget>
#include <QMetaObject>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>

#include <algorithm>

// The hook's result decides who paints. True means the cell is done and just the grid lines are
// added; false hands the whole cell to the standard drawing. Save and restore keep the hook's pen,
// brush and font changes from leaking into either path.
void TStudyPlanGrid::DrawCell(QPainter &painter, int col, int row, const QRect &rect, TGridDrawState state)
{
    if (OnPaintCell && !Destroying()) {
        painter.save();
        const bool painted = OnPaintCell(painter, col, row, rect);
        painter.restore();
        if (painted) {
            DrawCellGrid(painter, col, row, rect, state);
            return;
        }
    }
    TAdvStringGrid::DrawCell(painter, col, row, rect, state);
}

void TStudyPlanGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint &pos)
{
    // The base class handles the press first, so the hook runs after whatever the base does with
    // it. Negative coordinates mean the press missed the cells, and the hook is not called.
    TAdvStringGrid::MouseDown(button, shift, pos);
    const QPoint cell = MouseToCell(pos);
    if (button == Qt::LeftButton && OnMouseDownCell && cell.x() >= 0 && cell.y() >= 0)
        OnMouseDownCell(shift, cell.x(), cell.y());
}

void TStudyPlanGrid::SelectEditor()
{
    // Once a hook is set, its answer is final: a null result still goes to setEditor and does not
    // fall back to the base class's own choice.
    if (OnSelectEditor)
        setEditor(OnSelectEditor(Col(), Row()));
    else
        TAdvStringGrid::SelectEditor();
}

// Compares editor visibility before and after the base call, so the hook fires when this call
// really closed an editor. Several signals can ask for the same edit to end; the later requests
// find the editor already hidden and do nothing more.
void TStudyPlanGrid::EditingDone()
{
    const bool shown = EditorVisible();
    TAdvStringGrid::EditingDone();
    if (shown && !EditorVisible() && OnEditingDone)
        OnEditingDone();
}

TStudyPlanDateCellEditor::TStudyPlanDateCellEditor(QWidget *parent) : TcxRxDateEdit(parent)
{
    setFrame(false);
    // Qt emits editingFinished on loss of focus as well as on Enter. Opening the calendar can take
    // the focus away, so the popup check keeps the cell in edit mode while a date is being picked.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_grid && !PopupVisible())
            m_grid->EditingDone();
    });
}

void TStudyPlanDateCellEditor::ShowCalendarPopup()
{
    // The grid hears of the button press before the calendar opens, so its button handler works
    // with the state from before the new date is picked.
    if (m_grid)
        m_grid->EditButtonClicked(this);
    TcxRxDateEdit::ShowCalendarPopup();
    // The calendar is looked up after the base call, which may be what creates it. The flag keeps
    // this to one hook-up; without it each opening would add another pair of connections.
    if (!m_calendarHooked && Calendar()) {
        m_calendarHooked = true;
        const auto done = [this] {
            // Queued, so the edit ends after the current click has been fully handled and the date
            // edit has had its turn with the date. With the grid as context object, Qt drops the
            // call if the grid is destroyed first.
            if (m_grid)
                QMetaObject::invokeMethod(m_grid, [g = m_grid] { g->EditingDone(); }, Qt::QueuedConnection);
        };
        // A double click can raise both signals. That is harmless, because the second EditingDone
        // finds no visible editor and does not call the hook again.
        connect(Calendar(), &QCalendarWidget::clicked, this, done);
        connect(Calendar(), &QCalendarWidget::activated, this, done);
    }
}

// The bounds are stored as well as applied, because the calendar may not exist yet;
// ShowCalendarPopup applies them again at each opening. They limit the calendar alone, so a typed
// date still has to be clamped by the code that accepts it.
void TStudyPlanBoundedDateEdit::SetBounds(const QDate &Lowest, const QDate &Highest)
{
    m_lowest = Lowest;
    m_highest = Highest;
    applyBounds();
}

void TStudyPlanBoundedDateEdit::applyBounds()
{
    // An invalid bound means that side is open. It is replaced by a very early or very late date
    // because Qt ignores a range with an invalid end, which would leave the previous limits in
    // force.
    if (QCalendarWidget *c = Calendar())
        c->setDateRange(m_lowest.isValid() ? m_lowest : QDate(100, 1, 1), m_highest.isValid() ? m_highest : QDate(9999, 12, 31));
}

void TStudyPlanBoundedDateEdit::ShowCalendarPopup()
{
    TcxRxDateEdit::ShowCalendarPopup();
    applyBounds();
}

// --- the terms grid

namespace {

QString studyPlanGridDate(const QDate &D)
{
    return D.isValid() ? D.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("нет данных");
}

// Cells in reading order, rows first.
int studyPlanCellOrder(const QPoint &Cell)
{
    // The factor 64 exceeds the year grid's 32 columns, so a later row outranks any column. For
    // example column 31 of row 2 gives 159, and column 1 of row 3 gives 193.
    return Cell.y() * 64 + Cell.x();
}

} // namespace

// Writes one term or year into columns FromCol to ToCol, both included, and leaves the other
// columns alone. This lets RecalcTermRow refresh the dates before the statistics are recalculated
// and the figures afterwards.
void TStudyPlanEditForm::WriteTermsGridRow(int Row, const TTermInterval &T, int FromCol, int ToCol)
{
    // Both ends count: 1 to 30 September is 29 days apart and gives 30. A missing or reversed date
    // gives 0.
    const int total = T.Start.isValid() && T.End.isValid() && T.Start <= T.End ? int(T.Start.daysTo(T.End)) + 1 : 0;
    // The position in this list is the grid column. Other methods use these numbers directly, such
    // as 2 and 3 for the dates and 12 for the reserve, so a new entry in the middle would shift
    // them all.
    const QStringList cells{T.Name,
                            T.IsYear ? QString() : QString::number(T.RupDays),
                            studyPlanGridDate(T.Start),
                            studyPlanGridDate(T.End),
                            QString::number(total),
                            QString::number(T.StudyDays),
                            QString::number(T.Sundays + T.Holidays + T.LeaveDays),
                            QString::number(T.PracticeDays),
                            QString::number(T.SessionDays),
                            QString::number(T.AttestationDays),
                            xp::format(QStringLiteral("%d/%d"), {T.StudyDays * 6, T.StudyDays * 3}),
                            xp::format(QStringLiteral("%d/%d"), {T.TeacherHours, T.SelfHours}),
                            QString::number(T.Reserve)};
    for (int c = FromCol; c <= ToCol && c < cells.size(); ++c)
        TermsGrid->setCells(c, Row, cells[c]);
    // True when the written range touches column 2 or 3; then both date objects are refreshed
    // together. Writing columns 1 to 4 does so, writing 5 to 12 does not.
    if (FromCol <= 3 && ToCol >= 2) {
        TermsGrid->SetCellObject(2, Row, T.Start.isValid() ? QVariant(xp::dateToDays(T.Start)) : QVariant());
        TermsGrid->SetCellObject(3, Row, T.End.isValid() ? QVariant(xp::dateToDays(T.End)) : QVariant());
    }
}

// Column 0 carries the row's key as its cell object: a term row holds the index into Terms, a year
// row holds a negative number. Returns -1 when no row has the key, which RecalcTermRow accepts and
// ignores.
int TStudyPlanEditForm::TermsGridRowOfTerm(int Term) const
{
    for (int r = 1; r < TermsGrid->RowCount(); ++r) {
        const QVariant o = TermsGrid->GetCellObject(0, r);
        if (o.isValid() && o.toInt() == Term)
            return r;
    }
    return -1;
}

int TStudyPlanEditForm::TermsGridRowOfYear(int Year) const
{
    // Year 0 is stored as -1 and year 1 as -2. The extra one keeps year 0 apart from term 0.
    return TermsGridRowOfTerm(-(Year + 1));
}

// Rebuilds the grid as each year row followed by the terms with the same EyId. A term that matches
// no year gets no row. Old cell objects are cleared first, since leftover keys would still be
// found by the row lookups.
void TStudyPlanEditForm::FillTermsGrid()
{
    TermsGrid->ClearCellProperties();
    // One blank row without a key remains under the header. If there are no years it stays that
    // way, and TermsGridClick stops at it with both panels on their first page.
    TermsGrid->setRowCount(2);
    for (int c = 0; c < TermsGrid->ColCount(); ++c)
        TermsGrid->setCells(c, 1, QString());
    int row = 1;
    for (int y = 0; y < YearRows.size(); ++y) {
        RecalcYearRow(YearRows[y]);
        TermsGrid->setRowCount(row + 1);
        WriteTermsGridRow(row, YearRows[y], 0, 12);
        TermsGrid->SetCellObject(0, row, -(y + 1));
        ++row;
        for (int i = 0; i < Terms.size(); ++i) {
            if (Terms[i].EyId != YearRows[y].EyId)
                continue;
            xp::studyplan::RecalcTermStatistics(Terms[i], Intervals);
            TermsGrid->setRowCount(row + 1);
            WriteTermsGridRow(row, Terms[i], 0, 12);
            TermsGrid->SetCellObject(0, row, i);
            ++row;
        }
    }
    TermsGridClick();
}

// Everything is reset first, so each early return leaves no term, year or interval chosen and both
// panels on page 0. Otherwise the year of the current row is found, the terms of other years are
// collapsed and the year grid is built.
void TStudyPlanEditForm::TermsGridClick()
{
    CurrentTerm = -1;
    CurrentYear = -1;
    SelectedInterval = -1;
    PendingShown = false;
    pnlTerm->setCurrentIndex(0);
    pnlYear->setCurrentIndex(0);
    const int current = TermsGrid->Row();
    if (current < 1 || current >= TermsGrid->RowCount() || !TermsGrid->GetCellObject(0, current).isValid())
        return;
    // Climbs from a term row to the year row above it, recognised by its negative key. A row
    // without a key reads as 0 and is passed over; reaching the header means there is no year.
    int yearRow = current;
    while (yearRow >= 1 && TermsGrid->GetCellObject(0, yearRow).toInt() >= 0)
        --yearRow;
    if (yearRow < 1)
        return;
    // Undoes the year key: -2 becomes 2 - 1 = 1, the second year.
    const int year = -TermsGrid->GetCellObject(0, yearRow).toInt() - 1;
    // The row below the year row must be a term. For a year without terms it holds the next year's
    // negative key or nothing, and the panels stay closed.
    const QVariant first = TermsGrid->GetCellObject(0, yearRow + 1);
    if (year < 0 || year >= YearRows.size() || !first.isValid() || first.toInt() < 0)
        return;
    const int t1 = first.toInt();
    // Collapsing is done with height 0, so the rows and their keys remain and the lookups still
    // work. Year rows keep their height, which leaves them clickable for switching years.
    for (int r = 1; r < TermsGrid->RowCount(); ++r) {
        const QVariant o = TermsGrid->GetCellObject(0, r);
        if (o.isValid() && o.toInt() >= 0)
            TermsGrid->setRowHeights(r, Terms[o.toInt()].EyId == Terms[t1].EyId ? TermsGrid->DefaultRowHeight() : 0);
    }
    // Set before BuildYearGrid, which asks ShownTermIds for the terms of the current year; with
    // the old value the days would take the wrong intervals. The current term becomes the year's
    // first one, whichever of its rows was clicked.
    CurrentYear = year;
    CurrentTerm = t1;
    BuildYearGrid(YearRows[year].Start, YearRows[year].End);
    FillProcessSummary();
    pnlTerm->setCurrentIndex(1);
    pnlYear->setCurrentIndex(1);
}

// Refreshes a term after its dates or intervals changed: dates and total days, then statistics,
// then the remaining columns, and last the year row with the same EyId. Year rows and blank rows
// are ignored.
void TStudyPlanEditForm::RecalcTermRow(int Row)
{
    if (Row < 1 || Row >= TermsGrid->RowCount())
        return;
    const QVariant o = TermsGrid->GetCellObject(0, Row);
    if (!o.isValid() || o.toInt() < 0 || o.toInt() >= Terms.size())
        return;
    TTermInterval &t = Terms[o.toInt()];
    WriteTermsGridRow(Row, t, 1, 4);
    xp::studyplan::RecalcTermStatistics(t, Intervals);
    FillProcessSummary();
    WriteTermsGridRow(Row, t, 5, 12);
    for (int y = 0; y < YearRows.size(); ++y)
        if (YearRows[y].EyId == t.EyId) {
            RecalcYearRow(YearRows[y]);
            const int yearRow = TermsGridRowOfYear(y);
            // Starts at column 2 because a year's name and its blank plan column do not depend on
            // the term's change.
            if (yearRow > 0)
                WriteTermsGridRow(yearRow, YearRows[y], 2, 12);
        }
    TermsGrid->InvalidateGrid();
}

void TStudyPlanEditForm::TermChanged(int Term)
{
    if (Term < 0 || Term >= Terms.size())
        return;
    RecalcTermRow(TermsGridRowOfTerm(Term));
}

// Also makes the row's term current, so asking for an editor has a side effect. The date editor is
// offered for columns 2 and 3 of term rows; year rows, other columns and read-only mode get none.
QWidget *TStudyPlanEditForm::TermsGridSelectEditor(int Col, int Row)
{
    const QVariant o = TermsGrid->GetCellObject(0, Row);
    if (ReadOnly || !o.isValid() || o.toInt() < 0 || o.toInt() >= Terms.size())
        return nullptr;
    CurrentTerm = o.toInt();
    return Col == 2 || Col == 3 ? cxRxDateEdit1 : nullptr;
}

// Shows the year grid for a row whose term is being edited. Unlike TermsGridClick it keeps the
// current term, does not require a term below the year row and leaves the row heights as they are.
void TStudyPlanEditForm::ShowYearOfTermsRow(int Row)
{
    int yearRow = Row;
    while (yearRow >= 1 && TermsGrid->GetCellObject(0, yearRow).toInt() >= 0)
        --yearRow;
    if (yearRow < 1)
        return;
    const int year = -TermsGrid->GetCellObject(0, yearRow).toInt() - 1;
    if (year < 0 || year >= YearRows.size())
        return;
    // Remembered across the rebuild so that the edited term is still the current one when its
    // statistics and the summary are worked out.
    const int term = CurrentTerm;
    CurrentYear = year;
    BuildYearGrid(YearRows[year].Start, YearRows[year].End);
    CurrentTerm = term;
    if (CurrentTerm >= 0 && CurrentTerm < Terms.size())
        xp::studyplan::RecalcTermStatistics(Terms[CurrentTerm], Intervals);
    FillProcessSummary();
    pnlTerm->setCurrentIndex(1);
    pnlYear->setCurrentIndex(1);
}

// Takes the date from the cell's text, not from the editor, so the edited value must already be in
// the grid when this runs.
void TStudyPlanEditForm::cxRxDateEdit1EditingDone()
{
    const int col = TermsGrid->Col(), row = TermsGrid->Row();
    const QVariant o = TermsGrid->GetCellObject(0, row);
    if ((col != 2 && col != 3) || !o.isValid() || o.toInt() < 0 || o.toInt() >= Terms.size())
        return;
    TTermInterval &t = Terms[o.toInt()];
    // Text that does not parse, such as the "нет данных" placeholder, clears the date, and so does
    // anything up to and including 9 April 1900. RecalcTermRow then rewrites the cell from the
    // stored value.
    const QDate d = QDate::fromString(TermsGrid->Cells(col, row), QStringLiteral("dd.MM.yyyy"));
    (col == 2 ? t.Start : t.End) = d.isValid() && d > QDate(1900, 4, 9) ? d : QDate();
    CurrentTerm = o.toInt();
    RecalcTermRow(row);
    ShowYearOfTermsRow(row);
}

void TStudyPlanEditForm::TermsGridButtonClick()
{
    const int row = TermsGrid->Row();
    const QVariant o = TermsGrid->GetCellObject(0, row);
    if (!o.isValid() || o.toInt() < 0)
        return;
    RecalcTermRow(row);
    ShowYearOfTermsRow(row);
}

bool TStudyPlanEditForm::TermsGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    if (Row < 1)
        return false;
    const QVariant o = TermsGrid->GetCellObject(0, Row);
    if (!o.isValid())
        return false;
    const QString text = TermsGrid->Cells(Col, Row);
    // The reserve in column 12 is red when negative and green from zero up. Rows with a negative
    // key, the years, are drawn in bold.
    QColor colour(255, 255, 255);
    if ((Col == 2 || Col == 3) && text.isEmpty())
        colour = QColor(192, 192, 192);
    else if (Col == 12)
        colour = text.toInt() < 0 ? QColor(255, 0, 0) : QColor(0, 128, 0);
    Painter.fillRect(Rect, colour);
    QFont font = TermsGrid->font();
    font.setBold(o.toInt() < 0);
    Painter.setFont(font);
    Painter.setPen(TermsGrid->palette().color(QPalette::Text));
    Painter.drawText(Rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return true;
}

// --- the year grid

qint32 TStudyPlanEditForm::CurrentYearEyId() const
{
    // The chosen year wins and the current term's year is the fallback. Zero means neither is
    // known; ShownTermIds then returns an empty list and no interval is shown on any day.
    if (CurrentYear >= 0 && CurrentYear < YearRows.size())
        return YearRows[CurrentYear].EyId;
    if (CurrentTerm >= 0 && CurrentTerm < Terms.size())
        return Terms[CurrentTerm].EyId;
    return 0;
}

QList<qint32> TStudyPlanEditForm::ShownTermIds() const
{
    QList<qint32> ids;
    const qint32 eyid = CurrentYearEyId();
    if (eyid == 0)
        return ids;
    for (const TTermInterval &t : Terms)
        if (t.EyId == eyid)
            ids << t.TlId;
    return ids;
}

// Lays out one row per month and one column per day. The cell text encodes the day: the weekday
// from 1 to 7, the same number negated for a holiday, or "-" outside the period. CurrentYear has
// to be set beforehand, because it decides which intervals appear. Missing or reversed dates leave
// one blank row.
void TStudyPlanEditForm::BuildYearGrid(const QDate &S, const QDate &E)
{
    YearGrid->ClearCellProperties();
    YearGrid->setColWidths(0, 120);
    YearGrid->setCells(0, 0, QStringLiteral("Месяц"));
    SelStart = SelEnd = QPoint(-1, -1);
    for (int d = 1; d <= 31; ++d)
        YearGrid->setCells(d, 0, QString::number(d));
    YearGrid->setRowCount(2);
    for (int c = 0; c < 32; ++c)
        YearGrid->setCells(c, 1, QString());
    if (S.isValid() && E.isValid() && S <= E) {
        QSet<QDate> holidays;
        // A holiday row without fromdate counts by its date; one with fromdate counts by fromdate
        // instead. Both are limited to the shown period.
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select date from ( select date from holidays where date between %0:s and %1:s  and fromdate is "
                                      "null union select fromdate from holidays where fromdate between %0:s and %1:s ) t order by date "),
                       {SqlDateLiteral(S), SqlDateLiteral(E)}));
        for (; !q->Eof(); q->Next())
            holidays.insert(q->FieldByName(QStringLiteral("date"))->AsDateTime().date());
        int row = 1;
        // Starts from the first of the month, so a period beginning on the 15th still gets its
        // whole row, and adding months cannot slip past a short month. September to June gives ten
        // rows.
        for (QDate month(S.year(), S.month(), 1); month <= E; month = month.addMonths(1), ++row) {
            YearGrid->setRowCount(row + 1);
            YearGrid->setCells(0, row, MonthNameCase(month.month(), true, 0));
            // Packs year and month into one number, which works because months stay below 16.
            // September 2024 is 2024 * 16 + 9 = 32393; dividing by 16 gives back 2024 with
            // remainder 9.
            YearGrid->SetCellObject(0, row, month.year() * 16 + month.month());
            for (int d = 1; d <= 31; ++d) {
                const QDate day = d <= month.daysInMonth() ? QDate(month.year(), month.month(), d) : QDate();
                if (!day.isValid() || day < S || E < day)
                    YearGrid->setCells(d, row, QStringLiteral("-"));
                else
                    YearGrid->setCells(d, row, QString::number(holidays.contains(day) ? -day.dayOfWeek() : day.dayOfWeek()));
            }
        }
    }
    // Must follow the loop: the days are read back through YearGridDate, which needs both the cell
    // texts and the month numbers in column 0.
    AssignYearGridCells();
    SelectedInterval = -1;
    ShowInterval();
    Panel7->setCurrentIndex(0);
    YearGrid->InvalidateGrid();
}

// Stores in each day cell the index of the interval that covers it, or an empty value for a free
// day. These are positions in Intervals, so they must be assigned again whenever the list or an
// interval's dates change.
void TStudyPlanEditForm::AssignYearGridCells()
{
    const QList<qint32> shown = ShownTermIds();
    int previous = -1;
    for (int r = 1; r < YearGrid->RowCount(); ++r)
        for (int c = 1; c <= 31; ++c) {
            const QDate day = YearGridDate(c, r);
            int found = -1;
            if (day.isValid()) {
                const auto covers = [&](int i) {
                    return i >= 0 && i < Intervals.size() && shown.contains(Intervals[i].TlId) && Intervals[i].DateFrom <= day &&
                           day <= Intervals[i].DateTo;
                };
                // The previous day's interval is tried first, which saves a search inside long
                // intervals. If two overlap, the one already running continues; otherwise the
                // lowest index wins.
                if (covers(previous))
                    found = previous;
                else
                    for (int i = 0; i < Intervals.size() && found < 0; ++i)
                        if (covers(i))
                            found = i;
                previous = found;
            }
            if (day.isValid())
                YearGrid->SetCellObject(c, r, found >= 0 ? QVariant(found) : QVariant());
        }
    YearGrid->InvalidateGrid();
}

void TStudyPlanEditForm::RebuildCurrentYear()
{
    const qint32 eyid = CurrentYearEyId();
    for (const TTermInterval &y : YearRows)
        if (y.EyId == eyid) {
            BuildYearGrid(y.Start, y.End);
            return;
        }
    // Without a matching year the grid is emptied, not left showing the old days.
    BuildYearGrid(QDate(), QDate());
}

// An invalid result doubles as the test for a cell that is not a day: the header, the month
// column, a blank cell or a "-". The mouse, selection and painting code all rely on it.
QDate TStudyPlanEditForm::YearGridDate(int Col, int Row) const
{
    if (Row < 1 || Row >= YearGrid->RowCount() || Col < 1 || Col > 31)
        return QDate();
    const QString text = YearGrid->Cells(Col, Row);
    if (text.isEmpty() || text == QLatin1String("-"))
        return QDate();
    const int ym = YearGrid->GetCellObject(0, Row).toInt();
    return QDate(ym / 16, ym % 16, Col);
}

// The reverse of YearGridDate. A date whose month has a row but which lies outside the period
// gives (-1, -1), just like a month that is not shown.
QPoint TStudyPlanEditForm::YearGridCellOf(const QDate &Date) const
{
    if (!Date.isValid())
        return QPoint(-1, -1);
    const int ym = Date.year() * 16 + Date.month();
    for (int r = 1; r < YearGrid->RowCount(); ++r)
        if (YearGrid->GetCellObject(0, r).toInt() == ym)
            return YearGridDate(Date.day(), r).isValid() ? QPoint(Date.day(), r) : QPoint(-1, -1);
    return QPoint(-1, -1);
}

int TStudyPlanEditForm::YearGridInterval(int Col, int Row) const
{
    if (!YearGridDate(Col, Row).isValid())
        return -1;
    const QVariant o = YearGrid->GetCellObject(Col, Row);
    // The upper check covers an index that has gone stale because Intervals became shorter since
    // the cells were assigned.
    return o.isValid() && o.toInt() < Intervals.size() ? o.toInt() : -1;
}

bool TStudyPlanEditForm::YearGridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    if (Row < 1 || Col < 1)
        return false;
    const QString text = YearGrid->Cells(Col, Row);
    QColor colour(255, 255, 255);
    // The colour is also kept as a plain number, because ContrastColor takes that form when the
    // selection hatch is drawn.
    qint32 tcolour = 0xFFFFFF;
    if (text == QLatin1String("-")) {
        colour = QColor(128, 128, 128);
        tcolour = 0x808080;
    } else if (const int i = YearGridInterval(Col, Row); i >= 0) {
        tcolour = Intervals[i].Color;
        colour = xp::tcolorToQColor(tcolour);
    }
    Painter.fillRect(Rect, colour);
    // "-" converts to 0, so days outside the period get no circle. Sundays (7) and holidays
    // (negative) get a red one.
    const int weekday = text.toInt();
    if (weekday == 7 || weekday < 0) {
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(QColor(255, 0, 0));
        Painter.drawEllipse(Rect.adjusted(5, 5, -5, -5));
    }
    // The selection runs in reading order, not as a rectangle: from day 28 in row 2 to day 3 in
    // row 3 it covers the end of one month and the start of the next. Min and max are needed
    // because a Shift press can put the end before the start.
    if (SelStart.x() >= 0 && SelEnd.x() >= 0) {
        const int a = std::min(studyPlanCellOrder(SelStart), studyPlanCellOrder(SelEnd));
        const int b = std::max(studyPlanCellOrder(SelStart), studyPlanCellOrder(SelEnd));
        const int me = studyPlanCellOrder(QPoint(Col, Row));
        if (a <= me && me <= b)
            Painter.fillRect(Rect, QBrush(xp::tcolorToQColor(ContrastColor(tcolour)), Qt::DiagCrossPattern));
    }
    return true;
}

bool TStudyPlanEditForm::YearGridSelectCell(int Col, int Row)
{
    return YearGridDate(Col, Row).isValid();
}

// A plain press starts a new one-day selection and shows the interval under it, if there is one. A
// Shift press moves the end alone and leaves the panel as it is.
void TStudyPlanEditForm::YearGridMouseDown(Qt::KeyboardModifiers Shift, int Col, int Row)
{
    if (!YearGridDate(Col, Row).isValid())
        return;
    const QPoint cell(Col, Row);
    if (Shift & Qt::ShiftModifier)
        SelEnd = cell;
    else {
        SelStart = SelEnd = cell;
        const int i = YearGridInterval(Col, Row);
        if (i >= 0) {
            SelectedInterval = i;
            PendingShown = false;
            ShowInterval();
        }
    }
    YearGrid->InvalidateGrid();
}

// Settles what the current day stands for. A covered day selects its whole interval for editing; a
// free day turns the selected range into Pending, which waits for a process to be chosen. A day in
// no term clears CurrentTerm and goes no further.
void TStudyPlanEditForm::YearGridClick()
{
    const QDate day = YearGridDate(YearGrid->Col(), YearGrid->Row());
    if (!day.isValid())
        return;
    // Searches all terms and does not stop at the first match, so the last one wins if terms share
    // a day. Terms with a missing date never match.
    const auto termOf = [this](const QDate &D) {
        int found = -1;
        for (int t = 0; t < Terms.size(); ++t)
            if (Terms[t].Start.isValid() && Terms[t].End.isValid() && Terms[t].Start <= D && D <= Terms[t].End)
                found = t;
        return found;
    };
    CurrentTerm = termOf(day);
    if (CurrentTerm < 0)
        return;
    Panel7->setCurrentIndex(1);
    const int covering = YearGridInterval(YearGrid->Col(), YearGrid->Row());
    if (covering >= 0) {
        SelectedInterval = covering;
        PendingShown = false;
        // An interval can reach beyond the shown year. An end without a cell falls back to the
        // clicked day, so the selection still has two usable ends.
        const QPoint first = YearGridCellOf(Intervals[covering].DateFrom), last = YearGridCellOf(Intervals[covering].DateTo);
        SelStart = first.x() >= 0 ? first : QPoint(YearGrid->Col(), YearGrid->Row());
        SelEnd = last.x() >= 0 ? last : QPoint(YearGrid->Col(), YearGrid->Row());
        ShowInterval();
        return;
    }
    if (SelStart.x() < 0)
        SelStart = QPoint(YearGrid->Col(), YearGrid->Row());
    if (SelEnd.x() < 0)
        SelEnd = SelStart;
    if (studyPlanCellOrder(SelEnd) < studyPlanCellOrder(SelStart))
        std::swap(SelStart, SelEnd);
    // The range stays inside the term of its first day, which the new
    // interval will belong to.
    const int startTerm = termOf(YearGridDate(SelStart.x(), SelStart.y()));
    if (startTerm >= 0) {
        CurrentTerm = startTerm;
        // With a term ending on 31 January, a range from 20 January to 10 February is cut back to
        // 31 January.
        const QDate end = YearGridDate(SelEnd.x(), SelEnd.y());
        if (end > Terms[startTerm].End) {
            const QPoint last = YearGridCellOf(Terms[startTerm].End);
            if (last.x() >= 0)
                SelEnd = last;
        }
    }
    // Pending is kept apart from Intervals, so nothing is added to the plan by selecting days. A
    // process number of -1 marks that none has been chosen yet; cbProcessChange passes the range
    // on to ApplyProcess.
    SelectedInterval = -1;
    Pending = TDateInterval();
    Pending.ProcessId = -1;
    Pending.Color = 0xFFFFFF;
    Pending.DateFrom = YearGridDate(SelStart.x(), SelStart.y());
    Pending.DateTo = YearGridDate(SelEnd.x(), SelEnd.y());
    Pending.CalendarDays = Pending.DateFrom.isValid() && Pending.DateTo.isValid() ? int(Pending.DateFrom.daysTo(Pending.DateTo)) + 1 : 0;
    PendingShown = true;
    ShowPendingSelection();
    YearGrid->InvalidateGrid();
}

// --- the date panel

void TStudyPlanEditForm::ShowInterval()
{
    // While this flag is set, the change handlers of the process box and the dates return at once.
    // Without it, filling the panel could be taken for user input and change the interval being
    // shown.
    m_panelUpdating = true;
    const bool some = SelectedInterval >= 0 && SelectedInterval < Intervals.size();
    const QList<qint32> shown = ShownTermIds();
    LowerBound = UpperBound = QDate();
    if (some) {
        const TDateInterval &d = Intervals[SelectedInterval];
        // Finds the free gap around the interval among the shown terms. If the nearest earlier one
        // ends on 10 October and the nearest later one begins on 1 November, the bounds are 11 and
        // 31 October.
        for (int i = 0; i < Intervals.size(); ++i) {
            if (i == SelectedInterval || !shown.contains(Intervals[i].TlId))
                continue;
            const TDateInterval &o = Intervals[i];
            if (o.DateTo < d.DateFrom && (!LowerBound.isValid() || o.DateTo.addDays(1) > LowerBound))
                LowerBound = o.DateTo.addDays(1);
            if (o.DateFrom > d.DateTo && (!UpperBound.isValid() || o.DateFrom.addDays(-1) < UpperBound))
                UpperBound = o.DateFrom.addDays(-1);
        }
        // The term's own dates serve as bounds just on a side without a neighbour; a neighbour in
        // another term of the year takes precedence.
        const bool termKnown = CurrentTerm >= 0 && CurrentTerm < Terms.size();
        if (!LowerBound.isValid() && termKnown)
            LowerBound = Terms[CurrentTerm].Start;
        if (!UpperBound.isValid() && termKnown)
            UpperBound = Terms[CurrentTerm].End;
        SelectComboByKey(cbProcess, d.ProcessId);
        edtFrom->setDate(d.DateFrom);
        edtTo->setDate(d.DateTo);
        roDays->setText(QString::number(d.DateFrom.daysTo(d.DateTo) + 1));
        roWrkDays->setText(QString::number(xp::studyplan::CountWorkingDays(d.DateFrom, d.DateTo)));
        roRUPDays->setText(QString::number(d.RupLength));
        // Each date is also limited by the other, so the calendars cannot offer a reversed
        // interval and at least one day remains.
        edtFrom->SetBounds(LowerBound, d.DateTo);
        edtTo->SetBounds(d.DateFrom, UpperBound);
    } else {
        cbProcess->setCurrentIndex(-1);
        edtFrom->setDate(QDate());
        edtTo->setDate(QDate());
        roDays->clear();
        roWrkDays->clear();
        roRUPDays->clear();
        edtFrom->SetBounds(QDate(), QDate());
        edtTo->SetBounds(QDate(), QDate());
    }
    for (TcxRxDateEdit *e : {edtFrom, edtTo})
        e->setReadOnly(!some || ReadOnly);
    for (QPushButton *b : {ShiftPast, ShiftPast7, ShiftFuture, ShiftFuture7, PlusDay, PlusDay7, MinusDay, MinusDay7, RemoveInterval})
        b->setEnabled(some && !ReadOnly);
    // Stays enabled even with no interval selected, because a process can also be chosen for a
    // pending range.
    cbProcess->setEnabled(!ReadOnly);
    m_panelUpdating = false;
}

// Shows a range that is not an interval yet. The dates are read-only and the shift, length and
// remove buttons are off, since they act on an existing interval; picking a process is the one
// step left open.
void TStudyPlanEditForm::ShowPendingSelection()
{
    if (SelStart.x() < 0 || SelEnd.x() < 0 || !Pending.DateFrom.isValid() || !Pending.DateTo.isValid())
        return;
    m_panelUpdating = true;
    edtFrom->setDate(Pending.DateFrom);
    edtTo->setDate(Pending.DateTo);
    cbProcess->setCurrentIndex(-1);
    cbProcess->setEnabled(!ReadOnly);
    roDays->setText(QString::number(Pending.DateFrom.daysTo(Pending.DateTo) + 1));
    roWrkDays->clear();
    roRUPDays->clear();
    for (TcxRxDateEdit *e : {edtFrom, edtTo})
        e->setReadOnly(true);
    for (QPushButton *b : {ShiftPast, ShiftPast7, ShiftFuture, ShiftFuture7, PlusDay, PlusDay7, MinusDay, MinusDay7, RemoveInterval})
        b->setEnabled(false);
    m_panelUpdating = false;
}

// Choosing a process either changes the selected interval or, for a pending range, creates a new
// one through ApplyProcess. PendingShown tells the two cases apart.
void TStudyPlanEditForm::cbProcessChange()
{
    if (m_panelUpdating || cbProcess->currentIndex() < 0)
        return;
    const qint32 process = qint32(GetSelectedKey(cbProcess, 0));
    if (!PendingShown && SelectedInterval >= 0 && SelectedInterval < Intervals.size()) {
        // Ordinary study owns no interval: choosing it frees the days.
        if (process == xp::studyplan::StudyProcess) {
            RemoveIntervalClick();
            return;
        }
        std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select color,summary_group,name from processes where pid=%d"), {process}));
        TDateInterval &d = Intervals[SelectedInterval];
        d.ProcessId = process;
        // If the process has no row in the table, the interval still takes the new number but
        // keeps its former colour, summary group and name.
        if (!q->Eof()) {
            d.Color = q->FieldByName(QStringLiteral("color"))->AsInteger();
            d.SummaryGroup = q->FieldByName(QStringLiteral("summary_group"))->AsInteger();
            d.ProcessName = q->FieldByName(QStringLiteral("name"))->AsString();
        }
        YearGrid->InvalidateGrid();
        TermChanged(CurrentTerm);
        return;
    }
    if (SelEnd.x() < 0 || !Pending.DateFrom.isValid() || !Pending.DateTo.isValid())
        return;
    // The current cell is remembered and set again after ApplyProcess, so that YearGridClick looks
    // at the same day and, if it is now covered, shows the interval there.
    const QPoint cell(YearGrid->Col(), YearGrid->Row());
    ApplyProcess(std::min(Pending.DateFrom, Pending.DateTo), std::max(Pending.DateFrom, Pending.DateTo), process);
    YearGrid->MoveTo(cell.x(), cell.y());
    YearGridClick();
}

void TStudyPlanEditForm::edtFromAcceptDate()
{
    if (m_panelUpdating || PendingShown || SelectedInterval < 0 || SelectedInterval >= Intervals.size())
        return;
    QDate d = edtFrom->Date();
    TDateInterval &i = Intervals[SelectedInterval];
    // An unchanged date ends here, which avoids needless recalculation when the field merely
    // reports its present value.
    if (!d.isValid() || d == i.DateFrom)
        return;
    const QDate to = edtTo->Date().isValid() ? edtTo->Date() : i.DateTo;
    // Clamped to the end first, then to the lower bound: with a bound of 11 October, a typed 5
    // October becomes 11 October. ShowInterval later puts the corrected date back in the field.
    if (d > to)
        d = to;
    if (LowerBound.isValid() && d < LowerBound)
        d = LowerBound;
    i.DateFrom = d;
    // The cells are reassigned before the panel and the statistics are refreshed, so the days
    // given up or gained show the right interval. An end outside the shown year gives (-1, -1),
    // and then no hatch is drawn.
    AssignYearGridCells();
    SelStart = YearGridCellOf(i.DateFrom);
    SelEnd = YearGridCellOf(i.DateTo);
    ShowInterval();
    TermChanged(CurrentTerm);
}

// The mirror of edtFromAcceptDate: the new end is raised to the start if it lies before it, then
// lowered to UpperBound.
void TStudyPlanEditForm::edtToAcceptDate()
{
    if (m_panelUpdating || PendingShown || SelectedInterval < 0 || SelectedInterval >= Intervals.size())
        return;
    QDate d = edtTo->Date();
    TDateInterval &i = Intervals[SelectedInterval];
    if (!d.isValid() || d == i.DateTo)
        return;
    const QDate from = edtFrom->Date().isValid() ? edtFrom->Date() : i.DateFrom;
    if (d < from)
        d = from;
    if (UpperBound.isValid() && d > UpperBound)
        d = UpperBound;
    i.DateTo = d;
    AssignYearGridCells();
    SelStart = YearGridCellOf(i.DateFrom);
    SelEnd = YearGridCellOf(i.DateTo);
    ShowInterval();
    TermChanged(CurrentTerm);
}

bool TStudyPlanEditForm::trmInfoDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    if (Col != 0 || Row < 1)
        return false;
    // Column 0 is a colour swatch whose cell object holds the colour number; a row without one is
    // painted white. The header and the other columns use the standard drawing.
    const QVariant o = trmInfo->GetCellObject(0, Row);
    Painter.fillRect(Rect, o.isValid() ? xp::tcolorToQColor(o.toInt()) : QColor(255, 255, 255));
    return true;
}
