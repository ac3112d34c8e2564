// Layout 15: one sheet per month after a title sheet; weekday blocks down
// the sheet and week sections across it, each a column of day numbers
// headed "гр." followed by group columns.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include "ScheduleImportCells.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Only int, 64-bit int and double count, so a date or boolean cell is no number here. A null cell
// gives false, which lets callers pass the result of a lookup unchecked.
bool isNumberCell(const xp::Cell *Cell)
{
    if (!Cell)
        return false;
    const int t = Cell->value.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
}

bool isTextCell(const xp::Cell *Cell)
{
    return Cell && Cell->value.typeId() == QMetaType::QString;
}

// The stored text of a text cell; empty for every other kind.
QString textValue(const xp::Cell *Cell)
{
    return isTextCell(Cell) ? Cell->value.toString() : QString();
}

// A numeric zero counts as content, and so does a text of blanks; a null cell, an invalid or null
// value and an empty string do not. ParseLayout15 relies on this to find the right edge of the
// table.
bool hasContent(const xp::Cell *Cell)
{
    return Cell && Cell->value.isValid() && !Cell->value.isNull() && !(isTextCell(Cell) && Cell->value.toString().isEmpty());
}

// The range of the cell: its merged range, or the cell alone.
xp::CellRange cellRange(const xp::Worksheet &Sheet, int Row, int Column)
{
    // The one-cell fallback lets every walk step by lastRow - firstRow + 1 or to lastColumn + 1
    // without asking whether the cell is merged.
    return Sheet.mergedRangeAt(Row, Column).value_or(xp::CellRange{Row, Column, Row, Column});
}

// False for a cell outside any merge as well as for an inner cell of one, so a header in a single
// unmerged cell fails this test.
bool isTopLeftOfMerged(const xp::Worksheet &Sheet, int Row, int Column)
{
    const std::optional<xp::CellRange> m = Sheet.mergedRangeAt(Row, Column);
    return m && m->firstRow == Row && m->firstColumn == Column;
}

} // namespace

// Numbers lose their fraction: a group stored as the double 101.0 reads "101", where it matches
// the same name typed as text. Text comes back untrimmed, and any other kind of cell gives an
// empty string.
QString TScheduleImportForm::Layout15CellText(const xp::Cell *Cell)
{
    if (isNumberCell(Cell))
        return QString::number(qint64(std::trunc(Cell->value.toDouble())));
    return textValue(Cell);
}

// Zero stands for "no day": a null cell, an empty text or one that is not a whole number all end
// there, because toInt returns 0 on failure. The text " 12 " gives 12.
int TScheduleImportForm::Layout15DayNumber(const xp::Cell *Cell)
{
    if (isNumberCell(Cell))
        return int(std::trunc(Cell->value.toDouble()));
    return textValue(Cell).trimmed().toInt();
}

// Fills FLayout15Days with each weekday block's rows and pairs and returns the first row below the
// blocks, which ParseLayout15 uses as the footer row. Columns 0, 1 and 2 hold the weekday, the
// first day number and the pair names. Dates are not set here.
int TScheduleImportForm::ReadLayout15DayBlocks(const xp::Worksheet &Sheet)
{
    FLayout15DayCount = 0;
    int r = 3;
    for (;;) {
        const xp::Cell *cell = Sheet.cell(r, 0);
        // The first row whose column 0 is no weekday name ends the walk, so an unknown spelling
        // would cut the table short and shift the footer row.
        const qsizetype weekday = isTextCell(cell) ? ScheduleImportWeekdays().indexOf(textValue(cell).trimmed().toLower()) : -1;
        if (weekday < 0)
            break;
        const xp::CellRange block = cellRange(Sheet, r, 0);
        // Blocks past the seventh are walked over, not read.
        if (FLayout15DayCount < int(FLayout15Days.size())) {
            TLayout15Day &day = FLayout15Days[size_t(FLayout15DayCount++)];
            // The array is reused for every sheet; without the reset, the pair count and date of
            // the previous month would carry over.
            day = TLayout15Day();
            day.Name = textValue(cell);
            day.Weekday = int(weekday) + 1;
            day.FirstRow = block.firstRow;
            day.LastRow = block.lastRow;
            day.DayNumber = Layout15DayNumber(Sheet.cell(r, 1));
            // A block may have fewer pairs than rows: the first empty pair name ends it, even
            // before LastRow.
            for (int p = r; p <= day.LastRow;) {
                const QString name = Layout15CellText(Sheet.cell(p, 2));
                if (name.isEmpty())
                    break;
                // The name is collected before the capacity test, so CheckPeriods also sees pairs
                // that do not fit into the day.
                AddDistinctItem(FLayout15PairNames, name);
                const xp::CellRange pair = cellRange(Sheet, p, 2);
                if (day.PairCount < int(day.Pairs.size()))
                    day.Pairs[size_t(day.PairCount++)] = TLayout15Pair{name, pair.firstRow, pair.lastRow};
                p += pair.lastRow - pair.firstRow + 1;
            }
        }
        // Stepping by the height of the merge lands on the next block's top row, where the weekday
        // text is stored. A block over rows 3 to 8 moves r from 3 to 9.
        r += block.lastRow - block.firstRow + 1;
    }
    return r;
}

// The position of a line gives its meaning: first the discipline, then kind, theme, number and
// rooms, then the teachers. Missing lines leave empty strings and zeros. FLayout15Groups must
// already hold the groups of the column being read.
void TScheduleImportForm::AddLayout15Lessons(const QDate &Date, int Weekday, const QString &Pair, const QStringList &Lines)
{
    // "Лекция 3, 2 (101,102)" splits into kind "Лекция", theme 3, number 2 and rooms "101,102".
    // The kind runs up to the first digit, so a line that starts with a digit does not match and
    // leaves all four values at their defaults.
    static const QRegularExpression second(QStringLiteral("^([^\\d]+)([^,\\(]*)(?:,\\s*(\\d+))?\\s*(?:\\(([^\\)]+)\\))?"));
    const QString discipline = Lines.value(0);
    QString kind, rooms, teachers;
    int theme = 0, number = 0;
    if (Lines.size() >= 2) {
        const QRegularExpressionMatch m = second.match(Lines[1].trimmed());
        if (m.hasMatch()) {
            kind = m.captured(1).trimmed();
            // A theme that is not a whole number, such as "3.1", becomes 0, and
            // PostProcessLayout15 treats a staged "0" as no theme.
            theme = m.captured(2).trimmed().toInt();
            number = m.captured(3).trimmed().toInt();
            rooms = m.captured(4);
        }
    }
    if (Lines.size() >= 3)
        teachers = Lines[2].trimmed();
    // Everything from the first " (" to the end of the line is dropped, so a bracketed note does
    // not enter the teacher array.
    const qsizetype rank = teachers.indexOf(QStringLiteral(" ("));
    if (rank >= 0)
        teachers.truncate(rank);
    AddDistinctItem(FLayout15Disciplines, discipline);
    AddDistinctItem(FLayout15Kinds, kind);
    for (const QString &part : std::as_const(FLayout15Groups)) {
        // Header pieces arrive untrimmed from the split at commas; "101, ,102" gives two inserts,
        // since the blank piece is skipped.
        const QString group = part.trimmed();
        if (group.isEmpty())
            continue;
        // One row is staged per group, so a shared lesson is repeated with the same date and pair.
        // Rooms and teachers are split at commas into SQL arrays, and the integer theme is stored
        // in a text column.
        FScript << xp::format(QStringLiteral("insert into tmp_schedule(  lesson_date,day_of_week,lesson_pair,groupnames,  lesson_room,"
                                             "lesson_teacher,lesson_course,lesson_type,lesson_theme,lesson_num) values (%s,%d, %s, %s, %s, "
                                             "%s, %s,%s, %d,%d); "),
                              {SqlDateLiteral(Date), Weekday, SqlStringLiteral(Pair), SqlStringLiteral(group), TextToSqlStrArray(rooms, u','),
                               TextToSqlStrArray(teachers, u','), SqlStringLiteral(discipline), SqlStringLiteral(kind), theme, number});
    }
}

// Works on the week section ParseLayout15 has just prepared: the days carry that week's dates,
// while the pair rows are the same for every section.
void TScheduleImportForm::ReadLayout15GroupColumn(const xp::Worksheet &Sheet, int FirstColumn, int)
{
    for (int d = 0; d < FLayout15DayCount; ++d) {
        const TLayout15Day &day = FLayout15Days[size_t(d)];
        // ParseLayout15 sets the number to 0 for days it rejects; their Date may be left from an
        // earlier week and must not be used.
        if (day.DayNumber <= 0)
            continue;
        for (int p = 0; p < day.PairCount; ++p) {
            const TLayout15Pair &pair = day.Pairs[size_t(p)];
            QStringList lines;
            for (int row = pair.FirstRow; row <= pair.LastRow; ++row) {
                // The text of a merge sits in its top left cell, which may lie left of this column
                // or above this pair. A lesson merged across groups or pairs is therefore found
                // from each of them. Numeric cells yield no line.
                const xp::CellRange range = cellRange(Sheet, row, FirstColumn);
                const QString line = textValue(Sheet.cell(range.firstRow, range.firstColumn));
                // Blank rows are left out and do not count towards the line positions
                // AddLayout15Lessons depends on.
                if (!line.isEmpty())
                    lines << line;
                // Jumps to the end of the merge, so a text merged over three rows gives one line,
                // not three. The max keeps row from moving back, and the loop's increment then
                // steps below the merge.
                row = std::max(row, range.lastRow);
            }
            if (!lines.isEmpty())
                AddLayout15Lessons(day.Date, day.Weekday, pair.Name, lines);
        }
    }
}

// Turns the workbook into insert statements in FScript and gathers the distinct names, which are
// checked once after the last sheet.
bool TScheduleImportForm::ParseLayout15(TxpFindIndicatorForm *Busy)
{
    static const QStringList months{QStringLiteral("январь"),   QStringLiteral("февраль"), QStringLiteral("март"),
                                    QStringLiteral("апрель"),   QStringLiteral("май"),     QStringLiteral("июнь"),
                                    QStringLiteral("июль"),     QStringLiteral("август"),  QStringLiteral("сентябрь"),
                                    QStringLiteral("октябрь"),  QStringLiteral("ноябрь"),  QStringLiteral("декабрь")};
    QDate begin;
    // Without a school year row both years stay 0. QDate has no year 0, so every day fails its
    // validity test and no lesson is staged.
    int startYear = 0, endYear = 0;
    {
        auto q = dataModule().CreateDataSetFromSQL(
            xp::format(QStringLiteral("select begdate,enddate from school_year where xp_key=%d"), {SchoolYearKey()}));
        if (!q->Eof()) {
            begin = xp::fieldDate(*q, "begdate");
            startYear = begin.year();
            endYear = xp::fieldDate(*q, "enddate").year();
        }
    }
    FLayout15PairNames.clear();
    FLayout15Disciplines.clear();
    FLayout15Kinds.clear();
    FLayout15Groups.clear();
    QStringList groups;
    // Only the first selected file is read; value(0) gives an empty name when the list is empty,
    // where indexing would be out of range.
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    for (int s = 1; s < book.sheetCount(); ++s) {
        const xp::Worksheet &sheet = book.sheet(s);
        FScript << QStringLiteral("-- ") + sheet.name();
        qsizetype m = -1;
        for (qsizetype i = 0; i < months.size() && m < 0; ++i)
            if (months[i].compare(sheet.name(), Qt::CaseInsensitive) == 0)
                m = i;
        // The sheet name must equal a month name apart from case; other sheets leave just their
        // name in the script.
        if (m < 0)
            continue;
        const int month = int(m) + 1;
        // The 15th stands for the whole month. If the school year begins on 1 September, 15
        // October is later and takes the starting year, while 15 March of the starting year is
        // earlier, so March takes the ending year.
        const int year = QDate(startYear, month, 15) > begin ? startYear : endYear;
        if (Busy)
            Busy->SetDetail(sheet.name());
        const int footer = ReadLayout15DayBlocks(sheet);
        int c = 3;
        // The unbroken run of filled footer cells from column 3 sets the table's width. Merges are
        // crossed in one step because their inner cells may be empty. An empty footer leaves
        // lastColumn at 2, and no section is read.
        while (hasContent(sheet.cell(footer, c)))
            c += isTopLeftOfMerged(sheet, footer, c) ? cellRange(sheet, footer, c).lastColumn - c + 1 : 1;
        const int lastColumn = c - 1;
        // This number splits the first week from the later ones. With 7 here, column 1 keeps 1 to
        // 6 and drops 29 or 30 from the month before, and later sections take only numbers above
        // 7. With 0, the first week keeps nothing.
        const int bound = Layout15DayNumber(sheet.cell(footer, 1));
        const auto dayOf = [&](int Number) { return QDate(year, month, Number); };
        // These days serve the group columns that come before the first "гр." column; each such
        // column then replaces them.
        for (int d = 0; d < FLayout15DayCount; ++d) {
            TLayout15Day &day = FLayout15Days[size_t(d)];
            if (day.DayNumber == 0)
                continue;
            if (day.DayNumber < bound && dayOf(day.DayNumber).isValid())
                day.Date = dayOf(day.DayNumber);
            else
                day.DayNumber = 0;
        }
        FScript << QStringLiteral("-- Неделя");
        // Highest day taken so far on this sheet, kept across sections. After 29 and 30, a
        // following 1 or 2 is not greater and is dropped as belonging to the next month.
        int accepted = bound;
        for (c = 3; c <= lastColumn;) {
            const xp::Cell *header = sheet.cell(2, c);
            if (!header)
                break;
            if (isTextCell(header) && textValue(header).compare(QStringLiteral("гр."), Qt::CaseInsensitive) == 0) {
                for (int d = 0; d < FLayout15DayCount; ++d) {
                    TLayout15Day &day = FLayout15Days[size_t(d)];
                    // Each section repeats the day number in the top row of the weekday block, so
                    // the rows found from column 0 serve all weeks.
                    day.DayNumber = Layout15DayNumber(sheet.cell(day.FirstRow, c));
                    // A day the month lacks is not read either.
                    if (day.DayNumber != 0 && day.DayNumber > accepted && dayOf(day.DayNumber).isValid()) {
                        accepted = day.DayNumber;
                        day.Date = dayOf(day.DayNumber);
                    } else {
                        // Zeroing is what makes ReadLayout15GroupColumn skip the day; the old Date
                        // stays in place.
                        day.DayNumber = 0;
                    }
                }
                ++c;
                continue;
            }
            const xp::CellRange range = cellRange(sheet, 2, c);
            // A group column starts only at the top left cell of a merged header; a header in a
            // single unmerged cell is passed over.
            if ((isTextCell(header) || isNumberCell(header)) && isTopLeftOfMerged(sheet, 2, c)) {
                // Must be set before the column is read, since AddLayout15Lessons takes the groups
                // from this field. The header "101,102" stages each lesson twice.
                FLayout15Groups = Layout15CellText(header).split(u',');
                for (const QString &group : std::as_const(FLayout15Groups))
                    AddDistinctItem(groups, group);
                ReadLayout15GroupColumn(sheet, range.firstColumn, range.lastColumn);
            }
            c = range.lastColumn + 1;
        }
    }
    // These run after all sheets so that each distinct name is passed once for the whole workbook.
    CheckPeriods(FLayout15PairNames);
    CheckGroups(groups);
    CheckDisciplinesByTitleOrAlias(FLayout15Disciplines);
    CheckLessonTypes(FLayout15Kinds, 0);
    return !FScript.isEmpty();
}

// Parsed values fill the columns up to lesson_num; week_id and those after it start null and are
// resolved by PostProcessLayout15. A temporary table exists only in its own database session, so
// later steps must share the connection. The drop allows a repeated import in that session.
void TScheduleImportForm::CreateStagingLayout15()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; \r\ncreate temporary table tmp_schedule( lesson_date date, day_of_week integer, lesson_pair "
        "character varying, groupnames character varying, lesson_room character varying[], lesson_teacher character varying[], "
        "lesson_course character varying, lesson_type character varying, lesson_theme character varying, lesson_num integer, week_id "
        "integer, teacher_mid integer[], gid integer, rid integer[], cid integer, oid integer, period integer, lesson_type_id integer, "
        "sheid integer );"));
}

// Resolves names to keys inside tmp_schedule, asks about marked lessons, then writes to the
// permanent tables. It needs the staging table to exist and FScript to hold the inserts from
// ParseLayout15.
bool TScheduleImportForm::PostProcessLayout15(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey(), term = TermKey();
    const QString table = QStringLiteral("tmp_schedule");
    RunImportScript(Busy, false);
    // The inserts must leave the script before the next statements are added, or they would be
    // staged a second time.
    FScript.clear();
    // A theme staged as "0" is none: no theme is made or linked for it.
    const QString themeKey = QStringLiteral("update tmp_schedule s set oid=o.oid from organizations o where coalesce(o.archive,0)=0 and "
                                            "o.title_index=s.lesson_theme and o.cid=s.cid and s.lesson_theme <> '0'");
    // Order matters. Rows without a week, period or group are deleted, and the weekday is
    // recomputed from the date. The course is sought first in the group's own curriculum, then by
    // title for rows still null. Themes match within a course, so they follow it, and the marking
    // needs period and gid. An unknown course, room or lesson type does not remove a row.
    FScript << xp::format(QStringLiteral("update tmp_schedule set \r\nweek_id = (select min(w.week_id) from qdm_weeks w join term_weeks tw on "
                                         "tw.week_id=w.week_id  where tw.trmid=%d and lesson_date between wstart_date and wend_date), "
                                         "day_of_week = weekday(lesson_date)+1; "),
                          {term})
            << xp::format(QStringLiteral("update tmp_schedule set period = \r\n(select lid from periods where s_year_id = %d and "
                                         "upper(trim(lesson_pair)) in (upper(trim(short_name)),upper(trim(name))) ) where week_id is not "
                                         "null;"),
                          {year})
            << QStringLiteral("delete from tmp_schedule where week_id is null or period is null; ")
            << QStringLiteral("update tmp_schedule as s \r\nset lesson_type_id = (select e.typeid from eventtools e where "
                              "upper(trim(s.lesson_type)) in (upper(trim(e.typename)), upper(trim(e.alias))) limit 1);")
            << QStringLiteral("update tmp_schedule s set rid = (select array_agg(distinct r.rid) from rooms r where r.name = any(s.lesson_room) "
                              "or r.short_name = any(s.lesson_room)) where s.lesson_room is not null; ")
            << xp::format(QStringLiteral("update tmp_schedule s \r\nset gid=gh.gid \r\n\r\nfrom group_history gh \r\nwhere gh.school_year=%d "
                                         "and lower(gh.name)=lower(s.groupnames); "),
                          {year})
            << QStringLiteral("delete from tmp_schedule where gid is null; ")
            << QStringLiteral("update tmp_schedule s set cid = (select min(c.cid) from groupname g join qualif_demands q on q.mpid = "
                              "g.f_militaryprofession join curriculum clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c "
                              "on s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid join q_demand_disciplines qd on "
                              "qd.q_demand_id = q.q_demand_id join courses c on c.cid = qd.cid left join meta_course m on m.id = "
                              "c.meta_course where g.gid = s.gid and upper(s.lesson_course) in (upper(c.title), upper(c.alias), "
                              "upper(m.name), upper(m.shortname))) where s.lesson_course > ''; ")
            << QStringLiteral("UPDATE tmp_schedule s \r\nSET cid = c.cid       \r\nFROM courses c \r\nLEFT JOIN meta_course m ON "
                              "m.id=c.meta_course \r\nWHERE s.cid IS NULL AND s.lesson_course>'' \r\n AND upper(s.lesson_course) in "
                              "(upper(c.title)); ")
            << themeKey + QStringLiteral("; ")
            << ProtectedLessonsMarkSql(table, QStringLiteral("lesson_date"), QStringLiteral("period"), QStringLiteral("h.gid"));
    // The marks must be in the table before the question, whose query joins on sheid. A refusal
    // returns before the final script, so the permanent tables stay as they were.
    RunScriptAndClear(Busy);
    // Да clears with the final script.
    if (!AskAboutMarkedLessons(table,
                               xp::format(QStringLiteral("SELECT vs.lesson_date, gh.name as lesson_group, c.title FROM tmp_schedule h  JOIN "
                                                         "group_history gh ON gh.gid=h.gid AND gh.school_year=%0:d JOIN vw_schedule vs ON "
                                                         "vs.sheid = h.sheid JOIN courses c ON c.cid = vs.cid ORDER BY vs.lesson_date; "),
                                          {year}),
                               QByteArrayLiteral("lesson_group"), [this, table] { FScript << MarkedLessonsClearSql(table, false, false); }))
        return false;
    // Present lessons are deleted before the new ones go in. Missing themes are created once per
    // course and theme, however many lessons use them, and the same update then links only rows
    // whose oid is still null. The last insert takes the schedule variant from the week and stores
    // 0 for an unknown course or lesson type.
    FScript << PresentLessonsDeleteSql(table, QStringLiteral("lesson_date"), QStringLiteral("period"), QStringLiteral("h.gid"))
            << QStringLiteral("insert into organizations(cid,title, title_index,module,prev_ref,level) select cid, lesson_theme, "
                              "lesson_theme,0,-1,0 from tmp_schedule where oid is null and cid>0 and lesson_theme <> '0' group by "
                              "cid,lesson_theme; ")
            << themeKey + QStringLiteral(" and s.oid is null; ")
            << QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(distinct p.mid) from people p cross join "
                              "unnest(s.lesson_teacher) teacher_fio where p.mid in (select mid from teachers) and "
                              "checkfio(teacher_fio,p.lastname, p.firstname, p.patronymic,array[0,1]::integer[],true)) where "
                              "s.lesson_teacher is not null; ")
            << QStringLiteral("insert into qdm_schedule(sh_var_id, title, cid,rid,gid,xp_part,teacher_mid,period, day_of_week, st_state_id, "
                              "pair_type_id,f_organizations,lesson_num, idcathedra) select v.sh_var_id, concat_ws(' ', e.alias, c.title), "
                              "coalesce(s.cid, 0), s.rid, s.gid, 0, s.teacher_mid, s.period, s.day_of_week, 0, coalesce(s.lesson_type_id, "
                              "0), s.oid, s.lesson_num, (select min(cc.cathedraid) from course2cathedra cc where cc.cid = s.cid and "
                              "cc.is_main <> 0) from tmp_schedule s join qdm_weeks w on w.week_id = s.week_id join qdm_schedule_variants "
                              "v on v.sh_var_id = w.sh_var_id left join eventtools e on e.typeid = s.lesson_type_id left join courses c on "
                              "c.cid = s.cid; ");
    RunScriptAndClear(Busy);
    return true;
}
