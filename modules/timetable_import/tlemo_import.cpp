/*
 * Turns one sheet of a workbook into timetable rows for a single group. ReadFile finds the header
 * row, maps columns to months and walks the weekday blocks; the lesson cells end in AddLessonCell,
 * which queues INSERTs in FScript and collects names for the later checks. Process then queues the
 * SQL that resolves the staged texts to ids and copies the rows to qdm_schedule.
 * CreateStagingTable has to come before both, since their SQL works on tmp_schedule. Messages for
 * the user go to FLog, rejected cells to tmp_import_errors.
 */
#include "tlemo_import.h"

#include "Exception.h"
#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QRegularExpression>

namespace {

// The position gives the month number: ReadMonthRanges adds 1 to the index, so "март" at index 2
// is month 3. The names are in lower case because the cell text is lowered before the search;
// order and case both have to stay.
const QStringList &monthNames()
{
    static const QStringList months{QStringLiteral("январь"),   QStringLiteral("февраль"), QStringLiteral("март"),
                                    QStringLiteral("апрель"),   QStringLiteral("май"),     QStringLiteral("июнь"),
                                    QStringLiteral("июль"),     QStringLiteral("август"),  QStringLiteral("сентябрь"),
                                    QStringLiteral("октябрь"),  QStringLiteral("ноябрь"),  QStringLiteral("декабрь")};
    return months;
}

// Null means either no cell or a value that is not a string, so a number or a date never passes
// for a label or a lesson.
const xp::Cell *textCell(const xp::Worksheet &Sheet, int Row, int Column)
{
    const xp::Cell *cell = Sheet.cell(Row, Column);
    return cell && cell->value.typeId() == QMetaType::QString ? cell : nullptr;
}

// An unmerged cell comes back as a range of one cell, so callers can use the first and last row or
// column without a separate case.
xp::CellRange rangeOf(const xp::Worksheet &Sheet, int Row, int Column)
{
    return Sheet.mergedRangeAt(Row, Column).value_or(xp::CellRange{Row, Column, Row, Column});
}

} // namespace

QString TTLEMOImportClass::FileFilter(int, QString &Title) const
{
    Title = QStringLiteral("Выберите файл расписания месячной сетки группы");
    return ScheduleImportWorkbookFilter();
}

// Only the group is looked at; year, term, faculty and cathedra are accepted unread.
bool TTLEMOImportClass::CheckParams(int, int, int, int, int Group, QString &Message) const
{
    return ScheduleImportGroupChosen(Group, Message);
}

// The chosen group becomes the default of gid, and AddLessonCell does not name gid in its INSERT,
// so the staged rows take their group from here. The DROP comes first because a temporary table
// can outlive a run within the same database session. lesson_pair is an array since one merged
// cell may cover several periods.
void TTLEMOImport::CreateStagingTable()
{
    FScript << xp::format(
        QStringLiteral("DROP TABLE IF EXISTS tmp_schedule; \r\nCREATE TEMPORARY TABLE tmp_schedule(lesson_date date, lesson_group text, "
                       "day_of_week integer, lesson_pair text[], lesson_course text, lesson_type text, lesson_num integer, "
                       "lesson_rooms text[], room_missing boolean DEFAULT false, lesson_teachers text[], week_id integer, sheid "
                       "integer, pair_type_id integer, gid integer DEFAULT %d, lid integer, extra_periods integer[], cid integer, "
                       "course_tema_detail_id integer, rid integer[], teacher_mid integer[]);"),
        {FGroup});
}

// Returns false with a log line when the sheet, the header row or the months are not found. A
// lesson cell that cannot be parsed does not stop the reading, but an impossible date throws from
// ReadDayBlock.
bool TTLEMOImport::ReadFile(TxpFindIndicatorForm *)
{
    // ReadDayBlock picks the calendar year from FYearBegin and FYearEnd, so the bounds are needed
    // before the first cell is read.
    LoadYearBounds();
    {
        // The sheet pointer points into this workbook, so both stay inside the inner block; the
        // workbook is released before the name checks start.
        const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
        const xp::Worksheet *sheet = nullptr;
        for (int i = 0; i < book.sheetCount() && !sheet; ++i)
            if (book.sheet(i).name().compare(SheetName, Qt::CaseInsensitive) == 0)
                sheet = &book.sheet(i);
        if (!sheet) {
            FLog->Add(QStringLiteral("Лист \"") + SheetName + QStringLiteral("\" не найден в файле."));
            return false;
        }
        const int header = FindTableStart(*sheet);
        if (header < 0) {
            FLog->Add(QStringLiteral("Не найдено начало таблицы (слово \"месяц\" в столбце A)."));
            return false;
        }
        QList<TMonthRange> ranges;
        if (!ReadMonthRanges(*sheet, header, ranges)) {
            FLog->Add(QStringLiteral("Не удалось определить месяц и диапазон столбцов с датами."));
            return false;
        }
        FScript << QStringLiteral("-- Лист ") + sheet->name();
        ReadWeekdayBlocks(*sheet, header + 1, sheet->rowCount() - 1, ranges);
    }
    // The checks wait for the whole sheet because AddLessonCell gathers the distinct names along
    // the way. The arguments -1 and {7} match those Process gives to AddLessonTypesStep and
    // AddTeachersStep, and the pairs should stay equal. Disciplines have no check here, as Process
    // matches them itself.
    CheckLessonTypeNames(FLessonTypeNames, -1);
    CheckRoomNames(FRoomNames, 0);
    CheckTeacherNames(FTeacherNames, {7});
    return true;
}

// Gives the zero-based row of the topmost match, or -1, which ReadFile takes as "no table".
int TTLEMOImport::FindTableStart(const xp::Worksheet &Sheet)
{
    for (int r = 0; r < Sheet.rowCount(); ++r)
        if (const xp::Cell *c = textCell(Sheet, r, 0); c && c->value.toString().trimmed().compare(QStringLiteral("месяц"), Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// Goes right along the header row and stops at the first cell that is not a month name. With the
// label in columns 0-1, "Сентябрь" merged over 2-10 and "Октябрь" over 11-19, the result is {9, 2,
// 10} and {10, 11, 19}.
bool TTLEMOImport::ReadMonthRanges(const xp::Worksheet &Sheet, int HeaderRow, QList<TMonthRange> &Ranges)
{
    Ranges.clear();
    for (int c = rangeOf(Sheet, HeaderRow, 0).lastColumn + 1;;) {
        const xp::Cell *cell = textCell(Sheet, HeaderRow, c);
        // A name that is not in the list has index -1 and so becomes 0, the same value as for a
        // missing cell; 0 ends the walk.
        const int month = cell ? int(monthNames().indexOf(cell->value.toString().trimmed().toLower())) + 1 : 0;
        if (month == 0)
            break;
        const xp::CellRange r = rangeOf(Sheet, HeaderRow, c);
        Ranges.append({month, r.firstColumn, r.lastColumn});
        // Steps over the whole merged cell, so a month is listed once and the next range begins
        // right after it.
        c = r.lastColumn + 1;
    }
    return !Ranges.isEmpty();
}

// Both ends of a range belong to it; 0 means that the column lies in no month.
int TTLEMOImport::MonthOfColumn(const QList<TMonthRange> &Ranges, int Column)
{
    for (const TMonthRange &r : Ranges)
        if (Column >= r.FirstColumn && Column <= r.LastColumn)
            return r.Month;
    return 0;
}

// A weekday label in column A, merged down over its rows, marks out a block. Rows without a known
// label are passed over, so blank or note rows between blocks do no harm. The weekday number is
// the label's place in ScheduleImportWeekdays(), counted from 1.
void TTLEMOImport::ReadWeekdayBlocks(const xp::Worksheet &Sheet, int FirstRow, int LastRow, const QList<TMonthRange> &Ranges)
{
    for (int r = FirstRow; r <= LastRow; ++r) {
        const xp::Cell *cell = textCell(Sheet, r, 0);
        const int weekday = cell ? int(ScheduleImportWeekdays().indexOf(CollapseWhitespace(cell->value.toString()).toLower())) + 1 : 0;
        if (weekday == 0)
            continue;
        const xp::CellRange block = rangeOf(Sheet, r, 0);
        ReadDayBlock(Sheet, block.firstRow, block.lastRow, Ranges, weekday);
        // Leaves the loop's own ++r to reach the row after the block: a block of rows 5-12 sets r
        // to 12, and the search goes on at 13.
        r = block.lastRow;
    }
}

// The first row of the block holds day numbers, the rows below hold one period each with its name
// in column B. The walk goes column by column, so a date is settled before its lessons are read.
void TTLEMOImport::ReadDayBlock(const xp::Worksheet &Sheet, int FirstRow, int LastRow, const QList<TMonthRange> &Ranges, int Weekday)
{
    // A block of a single row has dates but no period rows.
    if (FirstRow >= LastRow || Ranges.isEmpty())
        return;
    for (int col = Ranges.first().FirstColumn; col <= Ranges.last().LastColumn; ++col) {
        const int month = MonthOfColumn(Ranges, col);
        if (month == 0)
            continue;
        // Months before the starting month belong to the closing calendar year. For a school year
        // from September 2024 into 2025, October (10) gives 2024 and February (2) gives 2025.
        const int year = month < FYearBegin.date().month() ? FYearEnd.date().year() : FYearBegin.date().year();
        const QVariant v = Sheet.value(FirstRow, col);
        bool ok = false;
        // The day may be stored as text or as a number. An empty cell leaves ok false, so the
        // column is skipped like one with unreadable text.
        const int day = v.typeId() == QMetaType::QString ? v.toString().trimmed().toInt(&ok) : v.isValid() ? v.toInt(&ok) : 0;
        if (!ok || day < 1 || day > 31)
            continue;
        const QDate date(year, month, day);
        // The range test above still lets through dates such as 31 April. Those stop the import
        // with an exception instead of being skipped, since the lessons under them would be lost
        // unnoticed.
        if (!date.isValid())
            throw Exception(xp::format(QStringLiteral("Неверная дата: %d.%d.%d"), {day, month, year}));
        for (int row = FirstRow + 1; row <= LastRow; ++row) {
            const std::optional<xp::CellRange> merged = Sheet.mergedRangeAt(row, col);
            // Only the top left cell of a merged range is taken, so a lesson that spans several
            // periods is added once.
            if ((merged && (merged->firstRow != row || merged->firstColumn != col)) || !textCell(Sheet, row, col))
                continue;
            const xp::CellRange range = merged.value_or(xp::CellRange{row, col, row, col});
            QStringList periods;
            // A lesson merged over two period rows gets both period names, which go into one
            // staged row as an array.
            for (int pr = range.firstRow; pr <= range.lastRow; ++pr)
                periods << SheetCellCollapsed(Sheet, pr, 1);
            AddLessonCell(date, Weekday, periods, Sheet.value(row, col).toString());
        }
    }
}

// The letter is dropped in either case, but a lone "к" is kept: "К12, 305" gives "12" and "305".
// Empty parts, as after a trailing comma, are left out.
QStringList TTLEMOImport::ParseRooms(const QString &Text)
{
    QStringList rooms;
    for (QString room : Text.split(u',')) {
        room = room.trimmed();
        if (room.size() > 1 && room.front().toUpper() == u'К')
            room.remove(0, 1);
        room = CollapseWhitespace(room);
        if (!room.isEmpty())
            rooms << room;
    }
    return rooms;
}

// Knows three forms, tried in this order: "СР" alone on the first line; discipline, kind and
// number together on the first line; and four separate lines. Blank lines are removed first, so
// the line positions count filled lines. A failure is told only through Error, which the caller
// has to test before using the other fields.
TTLEMOImport::TLessonCell TTLEMOImport::ParseLessonCell(const QString &Text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression kindAndNumber(QStringLiteral("^(\\D+)(\\d+)$"));
    QStringList lines;
    for (const QString &l : Text.split(breaks))
        if (const QString c = CollapseWhitespace(l); !c.isEmpty())
            lines << c;
    TLessonCell cell;
    if (lines.isEmpty()) {
        cell.Error = QStringLiteral("Не распознан формат ячейки: ") + Text;
        return cell;
    }
    // This form carries no discipline. The room is read from the third line; if that is absent or
    // just "к", OwnRoom is set and Process fills in the rooms from the group's record.
    if (lines[0].compare(QStringLiteral("СР"), Qt::CaseInsensitive) == 0) {
        cell.Kind = QStringLiteral("СР");
        if (lines.size() > 2 && lines[2].compare(QStringLiteral("к"), Qt::CaseInsensitive) != 0)
            cell.Rooms = ParseRooms(lines[2]);
        else
            cell.OwnRoom = true;
        return cell;
    }
    const QStringList words = lines[0].split(u' ');
    // The first line needs at least two words, otherwise nothing would be left for the discipline.
    // "Химия Л3" gives discipline "Химия", kind "Л" and number 3.
    const QRegularExpressionMatch m = words.size() > 1 ? kindAndNumber.match(words.last()) : QRegularExpressionMatch();
    // A number of 0, or one too large for int, which toInt also turns into 0, sends the cell on to
    // the four-line form.
    if (m.hasMatch() && m.captured(2).toInt() > 0) {
        cell.Discipline = words.mid(0, words.size() - 1).join(u' ');
        cell.Kind = m.captured(1);
        cell.Number = m.captured(2).toInt();
        QStringList rest = lines.mid(1);
        // A closing line in brackets has to go first, or it would be taken for the rooms below.
        if (!rest.isEmpty() && rest.last().startsWith(u'(') && rest.last().endsWith(u')'))
            rest.removeLast();
        if (rest.isEmpty()) {
            cell.Error = QStringLiteral("Не удалось разобрать преподавателя/аудиторию: ") + Text;
            return cell;
        }
        // The last remaining line is the rooms and what stands before it is teachers, so takeLast
        // must run before rest is copied. With one line left the lesson has rooms and no teacher.
        cell.Rooms = ParseRooms(rest.takeLast());
        cell.Teachers = rest;
        return cell;
    }
    // The four-line form has no lesson number, so Number stays 0 and is staged as NULL; lines
    // after the fourth are ignored.
    if (lines.size() < 4) {
        cell.Error = QStringLiteral("Не распознан формат ячейки: ") + Text;
        return cell;
    }
    cell.Discipline = lines[0];
    cell.Kind = lines[1];
    cell.Teachers = QStringList{lines[2]};
    cell.Rooms = ParseRooms(lines[3]);
    return cell;
}

// Stages one lesson, or an error row if the text was rejected, so one bad cell does not end the
// import. The names are collected only from accepted cells.
void TTLEMOImport::AddLessonCell(const QDate &Date, int Weekday, const QStringList &PeriodNames, const QString &Text)
{
    const TLessonCell cell = ParseLessonCell(Text);
    if (!cell.Error.isEmpty()) {
        FScript << xp::format(QStringLiteral("insert into tmp_import_errors(error) values (%s); "), {SqlStringLiteral(cell.Error)});
        return;
    }
    AddDistinctItem(FLessonTypeNames, cell.Kind);
    AddDistinctItem(FDisciplineNames, cell.Discipline);
    if (!cell.OwnRoom)
        for (const QString &r : cell.Rooms)
            AddDistinctItem(FRoomNames, r);
    for (const QString &t : cell.Teachers)
        AddDistinctItem(FTeacherNames, t);
    FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date,day_of_week,lesson_pair,lesson_course,lesson_type,lesson_num,"
                                         "lesson_rooms,room_missing,lesson_teachers) \r\nvalues (%s,%d,%s,%s,%s,NULLIF(%d,0),%s,%s,%s); "),
                          {SqlDateLiteral(Date), Weekday, StrArrayToSqlArray(PeriodNames), SqlStringLiteral(CollapseWhitespace(cell.Discipline)),
                           SqlStringLiteral(CollapseWhitespace(cell.Kind)), cell.Number, StrArrayToSqlArray(cell.Rooms),
                           cell.OwnRoom ? QStringLiteral("true") : QStringLiteral("false"), StrArrayToSqlArray(cell.Teachers)});
}

// Finds the curriculum through the group's military profession and school year. It queries the
// database at once instead of queueing in FScript, because Process needs FCurriculum while it
// builds later statements.
bool TTLEMOImport::LoadCurriculum()
{
    FCurriculum = xp::sqlInt(xp::format(QStringLiteral("SELECT clm.idcurriculum \r\nFROM groupname g \r\nJOIN qualif_demands q ON q.mpid = "
                                                       "g.f_militaryprofession \r\nJOIN curriculum clm ON clm.q_demand_id = "
                                                       "q.q_demand_id \r\nJOIN studyyears2curriculum s2c ON s2c.idcurriculum = "
                                                       "clm.idcurriculum AND s2c.syid = g.syid \r\nWHERE g.gid = %d LIMIT 1;"),
                                        {FGroup}));
    if (FCurriculum <= 0)
        return false;
    xp::sqlValue(xp::format(QStringLiteral("SELECT xp_fill_curriculum_new2(%d);"), {FCurriculum}));
    return true;
}

// The steps build on each other: types and disciplines are resolved before the thematic plan link,
// and the load comes last. False means no curriculum was found or the first run failed.
bool TTLEMOImport::Process(TxpFindIndicatorForm *Busy)
{
    FScript << QStringLiteral("-- Обработка");
    AddWeeksStep();
    AddPeriodsStep();
    if (!LoadCurriculum()) {
        FLog->Add(QStringLiteral("Не найден учебный план для группы."));
        return false;
    }
    if (!Run(Busy))
        return false;
    AddLessonTypesStep(-1);
    // Compares the text, trimmed and in upper case, with the alias and title of a course and the
    // two names of its meta course. Courses with a status other than 0 are passed over, and the
    // lowest id_row wins if several fit.
    FScript << QStringLiteral("-- дисциплины по учебному плану группы")
            << QStringLiteral("update tmp_schedule s set cid = (select c.cid from tmp_plan tp join courses c on c.cid = tp.cid left join "
                              "meta_course mc on mc.id = c.meta_course where tp.cid > 0 and coalesce(c.status, 0) = 0 and "
                              "upper(trim(s.lesson_course)) in (upper(trim(c.alias)), upper(trim(c.title)), upper(trim(mc.shortname)), "
                              "upper(trim(mc.name))) order by tp.id_row limit 1) where trim(coalesce(s.lesson_course, '')) <> '';");
    AddRoomsStep(false);
    // Touches only rows marked by OwnRoom that still have no rid.
    FScript << QStringLiteral("-- аудитории по умолчанию из карточки группы")
            << QStringLiteral("UPDATE tmp_schedule s SET rid = (SELECT g.rooms FROM groupname g WHERE g.gid = s.gid) \r\nWHERE "
                              "s.room_missing AND s.rid IS NULL;");
    AddTeachersStep({7});
    // The link needs s.cid and s.pair_type_id, so it must follow the type and discipline steps;
    // lesson 3 is tied to the plan item with num 3 of the same type. Lessons whose discipline was
    // not found are reported and kept out of the load, while those without discipline text load
    // with cid 0. Hours are 2 plus 2 for each extra period, so one extra period gives 4.
    FScript << QStringLiteral("-- связь с тематическим планом")
            << xp::format(QStringLiteral("update tmp_schedule s set course_tema_detail_id = (select d.id from curriculum_detail cd join "
                                         "curriculum_course cc on (cc.id_curr_detail = cd.id_curr_detail or cd.id_curr_detail = "
                                         "any(cc.id_curr_details)) join course_tema_plan p on p.id_curriculum_course = "
                                         "cc.id_curriculum_course and p.cid = s.cid and coalesce(p.status, 0) = 0 join "
                                         "course_tema_detail d on d.course_tema_plan = p.id where cd.idcurriculum = %d and cd.cid = "
                                         "s.cid and d.num = s.lesson_num and d.eventtool = s.pair_type_id order by d.id limit 1) where "
                                         "s.lesson_num > 0 and s.cid is not null;"),
                          {FCurriculum})
            << QStringLiteral("INSERT INTO tmp_import_errors(error) SELECT 'Не найдена дисциплина в учебном плане группы: ' || "
                              "lesson_course FROM tmp_schedule WHERE cid IS NULL AND trim(coalesce(lesson_course,'')) <> '' GROUP BY "
                              "lesson_course ORDER BY lesson_course;")
            << QStringLiteral("-- загрузка")
            << QStringLiteral("insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, extra_periods, "
                              "day_of_week, st_state_id, pair_type_id, lesson_num, course_tema_detail_id, idcathedra, hours) select "
                              "w.sh_var_id, concat_ws(' ', nullif(e.alias, ''), nullif(c.title, ''), nullif(s.lesson_course, '')), "
                              "coalesce(s.cid, 0), s.rid, s.gid, 0, s.teacher_mid, s.lid, s.extra_periods, s.day_of_week, 0, "
                              "s.pair_type_id, s.lesson_num, s.course_tema_detail_id, (select cc.cathedraid from course2cathedra cc "
                              "where cc.cid = s.cid and cc.is_main <> 0 order by cc.cathedraid limit 1), 2 + "
                              "coalesce(cardinality(s.extra_periods), 0) * 2 from tmp_schedule s join qdm_weeks w on w.week_id = "
                              "s.week_id join eventtools e on e.typeid = s.pair_type_id join periods p on p.lid = s.lid left join "
                              "courses c on c.cid = s.cid where s.cid is not null or trim(coalesce(s.lesson_course, '')) = '';");
    // Errors are listed after the script because its statements add some of them. The result is
    // still true, so StartModuleRun commits the lessons that did load.
    RunScript(Busy);
    ListErrors();
    ReportUpdatedWeeks();
    return true;
}
