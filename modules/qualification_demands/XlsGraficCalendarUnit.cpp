/*
 * Builds a worksheet grid in which a row is a study or calendar group, a column is a day, and
 * process periods are coloured merged cells. ExportToSpreadsheet derives two date ranges from the
 * start year of the school year and runs the same steps for both: day header, study groups,
 * calendar groups, Sundays. The row writers take the first free row and return the next one, so
 * their order fixes the layout. writeBlocks draws each period on its own row and also records it
 * in m_blocks, from which mergeBlocks later joins equal periods on neighbouring rows. The sheet,
 * workbook and progress pointers are set only while an export runs, so the cell helpers must not
 * be called outside it.
 */
#include "XlsGraficCalendarUnit.h"

#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "Utf8.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QScopeGuard>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Both constants have blue in the high byte and red in the low one, the order FormatCell expects;
// 0x0000FF is therefore red, not blue.
constexpr qint32 White = 0xFFFFFF;
constexpr qint32 Red = 0x0000FF;
// Columns 1 to 4 hold the row headings and column 5 stays empty. Day n of a half-year, counted
// from 0, is in column 6 + n, and writeDaySplit, writeBlocks and markSundays all rely on this.
constexpr int FirstDayColumn = 6;

QDate dateOf(TField *F)
{
    // A null date becomes an invalid QDate, which writeBlocks takes as a reason to skip the row.
    return !F || F->IsNull() ? QDate() : F->AsDateTime().date();
}

// A width in characters as the pixels of the default font.
int characterPixels(int Characters)
{
    return Characters * 7 + 5;
}

} // namespace

TXlsGrafikCalendar::TXlsGrafikCalendar(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("XlsGrafikCalendar"));
    setWindowTitle(QStringLiteral("Выгрузка графика календаря"));
    FinishCreate();
}

TXlsGrafikCalendar::~TXlsGrafikCalendar()
{
    // The two lists hold owning raw pointers, so the objects have to be deleted before the lists
    // go.
    clearBlocks();
    qDeleteAll(m_processes);
    m_processes.clear();
}

void TXlsGrafikCalendar::FormCreate()
{
    // clear() drops the pointers without deleting the objects, so this must run only while the
    // lists own nothing, as during construction.
    TxpForm::FormCreate();
    m_blocks.clear();
    m_processes.clear();
}

void TXlsGrafikCalendar::FormShow()
{
    TxpForm::FormShow();
}

void TXlsGrafikCalendar::Button1Click() {}

void TXlsGrafikCalendar::clearBlocks()
{
    qDeleteAll(m_blocks);
    m_blocks.clear();
}

void TXlsGrafikCalendar::LoadProcesses()
{
    // A reload deletes the former entries, so pointers taken from Processes() earlier are no
    // longer valid afterwards.
    qDeleteAll(m_processes);
    m_processes.clear();
    const std::unique_ptr<TqdmQuery> q =
        dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT pid,name,shortname,color FROM processes"));
    for (q->First(); !q->Eof(); q->Next()) {
        auto *p = new TProcessStat;
        p->Key = q->Fields()[0]->AsInteger();
        p->Name = q->Fields()[1]->AsString();
        p->ShortName = q->Fields()[2]->AsString();
        // A process without a colour gets 0, which is black in this colour order; writeBlocks does
        // the same.
        p->Color = q->Fields()[3]->IsNull() ? 0 : q->Fields()[3]->AsInteger();
        m_processes.append(p);
    }
}

// --- cells ------------------------------------------------------------------------

void TXlsGrafikCalendar::FormatCell(int Row, int Column, qint32 Fill, int Rotation, bool Centre)
{
    // Callers count rows and columns from 1, the worksheet from 0. MergeRange and setText make the
    // same shift, so a caller must not subtract 1 itself.
    const int r0 = Row - 1, c0 = Column - 1;
    // The format is applied to the whole merged range the cell lies in. MergeRange must therefore
    // come before FormatCell, otherwise only the single cell gets the fill and the border.
    const std::optional<xp::CellRange> merged = m_sheet->mergedRangeAt(r0, c0);
    const xp::CellRange range = merged ? *merged : xp::CellRange{r0, c0, r0, c0};
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            xp::CellFormat f;
            f.horizontal = Centre ? xp::HorizontalAlignment::Center : xp::HorizontalAlignment::Left;
            f.vertical = xp::VerticalAlignment::Center;
            // Only 90 turns the text; any other value leaves it horizontal.
            f.rotation = Rotation == 90 ? xp::TextRotation::CounterClockwise : xp::TextRotation::None;
            f.wrapText = true;
            f.background = xp::tcolorToQColor(Fill).rgb();
            const xp::CellBorder thin{xp::BorderStyle::Thin, qRgb(0, 0, 0)};
            // A merged range gets its outline only.
            if (c == range.firstColumn)
                f.left = thin;
            if (c == range.lastColumn)
                f.right = thin;
            if (r == range.firstRow)
                f.top = thin;
            if (r == range.lastRow)
                f.bottom = thin;
            // The cell's former format is replaced as a whole, not added to. A later call thus
            // wins, which is how markSundays recolours days already formatted white.
            m_sheet->setFormatId(r, c, m_workbook->addFormat(f));
        }
}

void TXlsGrafikCalendar::MergeRange(int Row, int Column, int LastRow, int LastColumn)
{
    // A single cell needs no merge. Returning here also leaves a merge that already exists at that
    // cell untouched.
    if (Row == LastRow && Column == LastColumn)
        return;
    // Ranges the new one overlaps, the one at its corner among them, go.
    m_sheet->mergeCells(xp::CellRange{Row - 1, Column - 1, LastRow - 1, LastColumn - 1});
}

void TXlsGrafikCalendar::setText(int Row, int Column, const QVariant &Value)
{
    m_sheet->setValue(Row - 1, Column - 1, Value);
}

// --- the parts of a half-year ---------------------------------------------------------

int TXlsGrafikCalendar::writeDaySplit(int M, const HalfYear &H)
{
    // Row M gets the months and row M + 1 the day numbers. monthStart is the first column of the
    // month still open; it is closed when the next month begins.
    int monthStart = FirstDayColumn;
    int column = FirstDayColumn;
    for (QDate d = H.First; d <= H.Last; d = d.addDays(1), ++column) {
        setText(M + 1, column, d.day());
        FormatCell(M + 1, column, White, 0, true);
        m_sheet->setColumnWidthPixels(column - 1, characterPixels(3), 96);
        // The first day opens a month even in the middle of one. At a later change the open month
        // is merged up to the column before: from 1 July, July takes columns 6 to 36 and August
        // opens at 37.
        if (d == H.First || d.month() != d.addDays(-1).month()) {
            if (d != H.First) {
                MergeRange(M, monthStart, M, column - 1);
                FormatCell(M, monthStart, White, 0, true);
            }
            const QString name = MonthNameCase(d.month(), false, 0);
            setText(M, column, name);
            FormatCell(M, column, White, 0, true);
            m_progress->SetDetail(name);
            monthStart = column;
        }
    }
    // No further change of month closes the last month, so it is merged here; column is already
    // one past the last day.
    MergeRange(M, monthStart, M, column - 1);
    FormatCell(M, monthStart, White, 0, true);
    return column;
}

void TXlsGrafikCalendar::writeBlocks(int Row, const QString &SQL, const HalfYear &H)
{
    // The query must return, in this order, start date, end date, process key, colour, short name
    // and name, as the fields are read by position.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    for (q->First(); !q->Eof(); q->Next()) {
        const QDate from = dateOf(q->Fields()[0]);
        const QDate to = dateOf(q->Fields()[1]);
        if (!from.isValid() || !to.isValid())
            continue;
        // The query also returns periods that reach over an edge of the half-year. They are cut to
        // it, since days outside have no column: 20 December to 10 January in a half-year starting
        // on 1 January becomes 1 to 10 January.
        const QDate first = std::max(from, H.First);
        const QDate last = std::min(to, H.Last);
        if (first > last)
            continue;
        auto *b = new TPaintBlock;
        b->Row = b->LastRow = Row;
        // For a half-year from 1 January, 3 to 9 January gives columns 8 to 14.
        b->FirstColumn = FirstDayColumn + int(H.First.daysTo(first));
        b->LastColumn = FirstDayColumn + int(H.First.daysTo(last));
        b->ProcessKey = q->Fields()[2]->AsInteger();
        b->Color = q->Fields()[3]->IsNull() ? 0 : q->Fields()[3]->AsInteger();
        b->ShortName = q->Fields()[4]->AsString();
        b->Name = q->Fields()[5]->AsString();
        // The block is kept until the end of the half-year, because mergeBlocks can compare rows
        // only after they have been written.
        m_blocks.append(b);
        MergeRange(Row, b->FirstColumn, Row, b->LastColumn);
        const int days = b->LastColumn - b->FirstColumn + 1;
        // The full name is used if it has at most three UTF-8 bytes per day. Cyrillic letters take
        // two bytes: 7 days allow 21 bytes, so a name of 10 such letters fits, while one of 11
        // gives way to the short name.
        setText(Row, b->FirstColumn, 3 * days >= xp::utf8ByteLength(b->Name) ? b->Name : b->ShortName);
        FormatCell(Row, b->FirstColumn, b->Color, 0, true);
    }
}

void TXlsGrafikCalendar::writeExamList(int A, int B, int Course, qint32 Faculty, const HalfYear &H)
{
    // A Faculty, Course or SchoolYear of 0 switches its own condition off. The grouping lists a
    // discipline once per type of exam, however many lessons or groups it has.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT crs.alias AS discipline, e.alias AS examtype FROM courses crs "
                       "JOIN vw_schedule v ON v.cid = crs.cid "
                       "JOIN qdm_schedule s ON s.sheid = v.sheid "
                       "JOIN eventtools e ON e.typeid = s.pair_type_id AND e.trmtid IN (7, 8, 9) "
                       "JOIN groupname g ON g.gid = v.main_gid "
                       "JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = (SELECT sy.xp_key FROM school_year sy "
                       "WHERE sy.main IS NULL AND v.lesson_date BETWEEN sy.begdate AND sy.enddate ORDER BY sy.begdate LIMIT 1) "
                       "LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra "
                       "LEFT JOIN faculty f ON f.idfaculty = COALESCE(g.idfaculty, c.faculty) "
                       "WHERE (f.idfaculty = %0:d OR %0:d = 0) AND (gh.year = %1:d OR %1:d = 0) "
                       "AND (gh.school_year = %2:d OR %2:d = 0) AND v.lesson_date BETWEEN %3:s AND %4:s "
                       "GROUP BY crs.cid, e.typeid, crs.alias, e.alias ORDER BY e.alias"),
        {Faculty, Course, SchoolYear, SqlDateLiteral(H.First), SqlDateLiteral(H.Last)}));
    QString text;
    for (q->First(); !q->Eof(); q->Next())
        text += q->FieldByName(u"examtype")->AsString() + QStringLiteral(": ") + q->FieldByName(u"discipline")->AsString()
                + QStringLiteral(", ");
    // Each entry ends in a comma and a space, so the last pair is cut off. With no entries the
    // text is empty and the cell is left without text, merge and border.
    text = Utf8DropRight(text, 2);
    if (text.isEmpty())
        return;
    MergeRange(A, m_examColumn, B, m_examColumn);
    FormatCell(A, m_examColumn, White, 0, false);
    setText(A, m_examColumn, text);
}

int TXlsGrafikCalendar::writeStudyGroups(int R, const HalfYear &H)
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT g.gid, gh.name, f.idfaculty, f.faculty, gh.year FROM groupname g "
                       "JOIN group_history gh ON gh.gid = g.gid "
                       "JOIN school_year sy ON sy.xp_key = gh.school_year AND sy.xp_key = %d "
                       "JOIN cathedras c ON c.idcathedra = g.idcathedra "
                       "JOIN faculty f ON f.idfaculty = COALESCE(g.idfaculty, c.faculty) "
                       "WHERE xp_is_main_group(g.owner_gid) AND g.cid = -1 ORDER BY gh.year, f.faculty, gh.name"),
        {SchoolYear}));
    // The query is sorted by year and faculty, so a change of either value between neighbouring
    // rows ends a block. The sort order must stay in step with this loop, or a block would fall
    // apart into several.
    int r = R;
    bool any = false;
    int course = 0, courseStart = R, facultyStart = R;
    QString faculty;
    qint32 facultyKey = 0;
    int blockCourse = 0;
    auto closeCourse = [&](int End) {
        MergeRange(courseStart, 1, End, 1);
        FormatCell(courseStart, 1, White, 0, false);
    };
    // Uses facultyStart, blockCourse and facultyKey of the block being closed, so it has to be
    // called before they are set for the next one.
    auto closeFaculty = [&](int End) {
        MergeRange(facultyStart, 2, End, 3);
        FormatCell(facultyStart, 2, White, 0, false);
        writeExamList(facultyStart, End, blockCourse, facultyKey, H);
    };
    for (q->First(); !q->Eof(); q->Next(), ++r) {
        const qint32 gid = q->Fields()[0]->AsInteger();
        const int year = q->Fields()[4]->IsNull() ? 0 : q->Fields()[4]->AsInteger();
        const QString facultyName = q->Fields()[3]->AsString();
        setText(r, 4, q->Fields()[1]->AsString());
        FormatCell(r, 4, White, 0, false);
        if (!any || year != course) {
            setText(r, 1, year);
            if (any)
                closeCourse(r - 1);
            courseStart = r;
            // Forgetting the name makes the next test see a change, so a named faculty that ends
            // one course and begins the next gets a separate block and exam list in each.
            faculty.clear();
        }
        if (!any || facultyName != faculty) {
            setText(r, 2, facultyName);
            m_progress->SetDetail(xp::format(QStringLiteral("учебные группы %d-й курс %s"), {year, facultyName}));
            if (any)
                closeFaculty(r - 1);
            facultyStart = r;
            blockCourse = year;
            facultyKey = q->Fields()[2]->IsNull() ? 0 : q->Fields()[2]->AsInteger();
        }
        course = year;
        faculty = facultyName;
        any = true;
        writeBlocks(r,
                    xp::format(QStringLiteral("SELECT scd.date_from, scd.date_to, scd.process_id, p.color, "
                                              "COALESCE(NULLIF(p.shortname, ''), p.name) AS shortname, p.name "
                                              "FROM schedule_calendar_dates scd JOIN processes p ON p.pid = scd.process_id "
                                              "JOIN schedule_calendar c ON c.id_si = scd.id_si "
                                              "WHERE scd.gid = %0:d AND (scd.date_from BETWEEN %1:s AND %2:s "
                                              "OR scd.date_to BETWEEN %1:s AND %2:s) ORDER BY scd.gid, scd.date_from"),
                               {gid, SqlDateLiteral(H.First), SqlDateLiteral(H.Last)}),
                    H);
    }
    if (any) {
        // The last course and faculty have no following row to close them. If the query was empty
        // there is nothing to close, and the given row is returned as still free.
        closeCourse(r - 1);
        closeFaculty(r - 1);
    }
    return r;
}

int TXlsGrafikCalendar::writeCalendarGroups(int R, const HalfYear &H)
{
    // Subgroups are joined to their top group, and the assignment belongs to the subgroup if there
    // is one, otherwise to the group itself. Only assignments with a period starting or ending in
    // the half-year give a row.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT g1.id, g1.name, g1.parts, a.id AS subid, g2.name AS subname, g2.sorting AS subnum, g2.id AS has_groups "
                       "FROM calendar_groups g1 LEFT JOIN calendar_groups g2 ON g2.owner_group = g1.id "
                       "JOIN cg_assign a ON a.calendar_group = COALESCE(g2.id, g1.id) AND a.school_year = %0:d "
                       "WHERE g1.owner_group IS NULL AND EXISTS (SELECT 1 FROM calendar_group_dates d WHERE d.cg_assign = a.id "
                       "AND (d.date_from BETWEEN %1:s AND %2:s OR d.date_to BETWEEN %1:s AND %2:s)) "
                       "ORDER BY g1.sorting, g1.name, g2.sorting, g2.name"),
        {SchoolYear, SqlDateLiteral(H.First), SqlDateLiteral(H.Last)}));
    int r = R;
    bool any = false;
    qint32 group = 0;
    int groupStart = R;
    auto closeGroup = [&](int End) {
        // A group of one row needs no vertical merge; its cell was formatted when the row was
        // written.
        if (End - groupStart >= 1) {
            MergeRange(groupStart, 1, End, 1);
            FormatCell(groupStart, 1, White, 0, false);
        }
    };
    for (q->First(); !q->Eof(); q->Next(), ++r) {
        const qint32 id = q->Fields()[0]->AsInteger();
        const QString name = q->Fields()[1]->AsString();
        if (!any || id != group) {
            if (any)
                closeGroup(r - 1);
            setText(r, 1, name);
            FormatCell(r, 1, White, 0, false);
            groupStart = r;
        } else {
            setText(r, 1, QString());
        }
        setText(r, 2, q->FieldByName(u"subnum")->IsNull() ? QString() : q->FieldByName(u"subnum")->AsString());
        FormatCell(r, 2, White, 0, false);
        setText(r, 3, q->FieldByName(u"subname")->AsString());
        FormatCell(r, 3, White, 0, false);
        setText(r, 4, QString());
        // A group without subgroups has nothing for columns 2 to 4, so its name is spread over
        // columns 1 to 4. The texts are emptied first, leaving the name as the only content of the
        // merged range.
        if (q->FieldByName(u"has_groups")->IsNull()) {
            setText(r, 1, name);
            for (int c = 2; c <= 4; ++c)
                setText(r, c, QString());
            MergeRange(r, 1, r, 4);
            FormatCell(r, 1, White, 0, false);
        }
        group = id;
        any = true;
        writeBlocks(r,
                    xp::format(QStringLiteral("SELECT d.date_from, d.date_to, d.process_id, p.color, p.shortname, p.name "
                                              "FROM calendar_group_dates d JOIN processes p ON p.pid = d.process_id "
                                              "WHERE d.cg_assign = %0:d AND (d.date_from BETWEEN %1:s AND %2:s "
                                              "OR d.date_to BETWEEN %1:s AND %2:s) ORDER BY d.date_from"),
                               {q->FieldByName(u"subid")->AsInteger(), SqlDateLiteral(H.First), SqlDateLiteral(H.Last)}),
                    H);
    }
    if (any)
        closeGroup(r - 1);
    return r;
}

void TXlsGrafikCalendar::mergeBlocks()
{
    // Sorting by row lets one forward walk meet the rows of a possible merge from top to bottom.
    std::stable_sort(m_blocks.begin(), m_blocks.end(), [](const TPaintBlock *a, const TPaintBlock *b) {
        if (a->Row != b->Row)
            return a->Row < b->Row;
        if (a->FirstColumn != b->FirstColumn)
            return a->FirstColumn < b->FirstColumn;
        return a->LastColumn < b->LastColumn;
    });
    // The export calls this twice per half-year with the study blocks still in the list. LastRow
    // starts again from Row, but Absorbed is kept, so a row taken in the first call is not taken
    // again.
    for (TPaintBlock *b : m_blocks)
        b->LastRow = b->Row;
    for (int i = 0; i < m_blocks.size(); ++i) {
        TPaintBlock *b = m_blocks[i];
        if (b->Absorbed)
            continue;
        // Equal periods of one process at columns 10 to 16 on rows 7, 8 and 9 end as one block:
        // row 7 takes row 8, LastRow becomes 8, and row 9 now follows it directly. An equal period
        // on row 11 stays apart, as row 10 is missing.
        for (bool absorbed = true; absorbed;) {
            absorbed = false;
            for (int j = i + 1; j < m_blocks.size(); ++j) {
                TPaintBlock *c = m_blocks[j];
                if (!c->Absorbed && c->ProcessKey == b->ProcessKey && c->FirstColumn == b->FirstColumn
                    && c->LastColumn == b->LastColumn && c->Row == b->LastRow + 1) {
                    c->Absorbed = true;
                    ++b->LastRow;
                    absorbed = true;
                }
            }
        }
    }
    for (TPaintBlock *b : m_blocks) {
        if (b->Absorbed || b->LastRow == b->Row)
            continue;
        // The per-row merges are dropped by the block's own merge.
        MergeRange(b->Row, b->FirstColumn, b->LastRow, b->LastColumn);
        // Text is turned when the block is taller than wide: columns 10 to 11 over rows 7 to 10
        // compare 1 with 3 and give 90 degrees. Equal spans stay horizontal.
        const bool vertical = (b->LastColumn - b->FirstColumn) < (b->LastRow - b->Row);
        FormatCell(b->Row, b->FirstColumn, b->Color, vertical ? 90 : 0, true);
    }
}

void TXlsGrafikCalendar::markSundays(int M, const HalfYear &H)
{
    // Finds the first Sunday and then goes on by weeks. From Wednesday, 1 January 2025, it is the
    // 5th, in column 10. This must follow writeDaySplit, which would paint the cells white again.
    QDate d = H.First;
    while (d.dayOfWeek() != Qt::Sunday)
        d = d.addDays(1);
    for (; d <= H.Last; d = d.addDays(7))
        FormatCell(M + 1, FirstDayColumn + int(H.First.daysTo(d)), Red, 0, true);
}

// --- the workbook -------------------------------------------------------------------

void TXlsGrafikCalendar::ExportToSpreadsheet(int Split, const QString &FileName)
{
    xp::Workbook workbook;
    TxpFindIndicatorForm progress(this);
    m_workbook = &workbook;
    m_progress = &progress;
    // The members point to locals of this method. The guard is declared after those locals, so it
    // runs before they are destroyed, also when an exception leaves the method, and no dangling
    // pointer remains.
    const auto reset = qScopeGuard([this] {
        m_workbook = nullptr;
        m_sheet = nullptr;
        m_progress = nullptr;
        clearBlocks();
    });
    // One step before the loop, three in each half-year and one for the legend make 8; a new
    // MoveBy needs this number changed too.
    progress.SetMax(8);
    progress.show();
    m_sheet = &workbook.addSheet(QStringLiteral("График-клендарь"));

    QVariant yearValue;
    dataModule().GetValueFromSQLDef(
        yearValue, QStringLiteral("select Extract(year from begdate) from school_year where xp_key=") + QString::number(SchoolYear),
        QVariant(0));
    const int y = yearValue.isValid() && !yearValue.isNull() ? int(yearValue.toDouble()) : 0;
    // The second half-year starts in December of the start year or in January or February of the
    // next. Any Split other than 0 and 1 counts as 2.
    const QDate split = Split == 0 ? QDate(y, 12, 1) : Split == 1 ? QDate(y + 1, 1, 1) : QDate(y + 1, 2, 1);
    // The year is tested as well as the date, because a missing year gives y = 0, and QDate(1, 1,
    // 1) would still be valid.
    if (y <= 0 || !split.isValid())
        throw Exception(QStringLiteral("Неверная дата: учебный год без даты начала"));
    const HalfYear second{split, split.addMonths(6).addDays(-1)};
    // The two ranges adjoin and cover a full year. For 2024 and Split 1 the second runs from 1
    // January to 30 June 2025 and the first from 1 July to 31 December 2024.
    const HalfYear first{second.Last.addYears(-1).addDays(1), split.addDays(-1)};
    const int d = int(std::max(first.First.daysTo(first.Last), second.First.daysTo(second.Last)));
    // d is the day offset of the longer half-year, so its last day is in column d + 6 and one
    // column stays free before the exams. With 184 days d is 183: days end at 189, exams are in
    // 191.
    m_examColumn = d + 8;

    const int widths[] = {5, 45, 30, 10, 10};
    for (int c = 0; c < 5; ++c)
        m_sheet->setColumnWidthPixels(c, characterPixels(widths[c]), 96);
    int R = 5;
    clearBlocks();
    progress.MoveBy(1);
    const HalfYear halves[] = {first, second};
    for (int h = 0; h < 2; ++h) {
        const HalfYear &half = halves[h];
        progress.SetTitle(QString::number(h + 1) + QStringLiteral("-е полугодие"));
        progress.SetDetail(QStringLiteral("разбивка дней"));
        const int M = R;
        writeDaySplit(M, half);
        progress.MoveBy(1);
        const QString headers[] = {QStringLiteral("Курс"), QStringLiteral("Факультет"), QString(), QStringLiteral("Группа")};
        for (int c = 1; c <= 4; ++c) {
            setText(M, c, headers[c - 1]);
            MergeRange(M, c, M + 1, c);
            FormatCell(M, c, White, 90, true);
        }
        m_sheet->setRowHeight(M - 1, 13.0 / 72.0);
        m_sheet->setRowHeight(M, 13.0 / 72.0);
        R = M + 2;
        progress.SetDetail(QStringLiteral("учебные группы"));
        // mergeBlocks runs after all study rows are written, since it joins blocks across rows.
        // The calendar groups then start on the row directly below.
        R = writeStudyGroups(R, half);
        mergeBlocks();
        progress.MoveBy(1);
        progress.SetDetail(QStringLiteral("календарные группы"));
        R = writeCalendarGroups(R, half);
        mergeBlocks();
        progress.SetDetail(QStringLiteral("воскресенья"));
        markSundays(M, half);
        progress.MoveBy(1);
        // Leaves one empty row between the half-years.
        R = R + 1;
        // Blocks of the first half-year must not reach mergeBlocks in the second, where the same
        // columns stand for other dates.
        clearBlocks();
    }
    progress.SetDetail(QStringLiteral("легенда"));
    progress.MoveBy(1);
    progress.SetTitle(QStringLiteral("Сохранение"));
    progress.SetDetail(FileName);
    xp::writeWorkbook(workbook, FileName);
}
