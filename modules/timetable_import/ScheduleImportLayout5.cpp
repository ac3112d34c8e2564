// Layout 5: several groups of one course side by side, week after week,
// with the designation table that names each discipline code's teachers.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

QString trimmedCell(const xp::Worksheet &Sheet, int Row, int Column)
{
    return SheetCellText(Sheet, Row, Column).trimmed();
}

// Only a stored, non-empty string counts. A missing cell, a number or a date gives false, whatever
// its display text would be.
bool holdsText(const xp::Worksheet &Sheet, int Row, int Column)
{
    const xp::Cell *c = Sheet.cell(Row, Column);
    return c && c->value.typeId() == QMetaType::QString && !c->value.toString().isEmpty();
}

} // namespace

// The legend below the timetable is read first because its header row also ends the walk over the
// weeks. The weekday columns, the first day with a lesson and the start date follow, and then the
// week blocks, which add one staging insert to FScript per lesson. A missing legend, hour header,
// start day or first date returns false. The last line tests FScript as a whole, so it must be
// empty on entry for false to mean that no lesson was found.
bool TScheduleImportForm::ParseLayout5(TxpFindIndicatorForm *Busy)
{
    FSkipPreviousMonth = CheckBox1->isChecked();
    FDiscTeachers.clear();
    // The destructor clears the field through a reference on every way out, early returns and
    // exceptions included, so no legend entry made here outlives the call.
    const struct TFreeLegend
    {
        std::vector<TDiscToTeachers> &Legend;
        ~TFreeLegend() { Legend.clear(); }
    } freeLegend{FDiscTeachers};
    bool yearOk = false;
    // The first four characters give the calendar year in which the school year starts:
    // "2024/2025" gives 2024.
    int y0 = cxcbxSchoolYears->currentText().left(4).toInt(&yearOk);
    if (!yearOk)
        y0 = 2013;
    const xp::Workbook book = xp::readXls(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    if (Busy)
        Busy->IncMax(sheet.rowCount() + 6);
    const int columns = sheet.columnCount();
    // The designation table: its header row ends the timetable.
    int legendRow = -1, nameColumn = -1, teacherColumn = -1, groupsColumn = -1;
    QString previousCode;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        if (legendRow < 0) {
            if (trimmedCell(sheet, r, 0) != u"Обозначение")
                continue;
            legendRow = r;
            // The < 0 guards keep the leftmost match for each heading. One cell may serve as more
            // than one of the three columns.
            for (int c = 1; c < columns; ++c) {
                const QString t = SheetCellText(sheet, r, c);
                if (nameColumn < 0 && t.contains(QStringLiteral("Наименование")))
                    nameColumn = c;
                if (teacherColumn < 0 && t.contains(QStringLiteral("фамилия")))
                    teacherColumn = c;
                if (groupsColumn < 0 && t.contains(QStringLiteral("группы")))
                    groupsColumn = c;
            }
            continue;
        }
        // Without all three headings the legend stays empty, but the parse goes on, since
        // legendRow is already known.
        if (nameColumn < 0 || teacherColumn < 0 || groupsColumn < 0)
            break;
        // A code merged over its two rows is read once.
        const QString code = SheetCellTextMerged(sheet, r, 0);
        if (code == previousCode)
            continue;
        // The code is remembered before the blank test, so a blank row resets the comparison and
        // the same code below it starts a new entry.
        previousCode = code;
        if (code.trimmed().isEmpty())
            continue;
        TDiscToTeachers entry;
        entry.Discipline = code;
        // A code takes two rows: with the code in row 20, the lecture teachers come from row 20
        // and the others from row 21.
        entry.LectureTeachers = std::make_unique<QList<TfullFIO>>(ParseTeacherInitials(SheetCellText(sheet, r, teacherColumn)));
        entry.OtherTeachers = std::make_unique<QList<TfullFIO>>(ParseTeacherInitials(SheetCellText(sheet, r + 1, teacherColumn)));
        FDiscTeachers.push_back(std::move(entry));
    }
    if (legendRow < 0)
        return false;
    int header = -1;
    for (int r = 0; r < sheet.rowCount() && header < 0; ++r)
        if (SheetCellText(sheet, r, 0).contains(QStringLiteral("час")))
            header = r;
    if (header < 0)
        return false;
    // Index 0 is the first weekday of ScheduleImportWeekdays, and -1 marks a day the sheet does
    // not have. Only the first column found for a day is kept.
    std::array<int, 7> dayColumns;
    dayColumns.fill(-1);
    for (int c = 1; c < columns; ++c) {
        const qsizetype d = ScheduleImportWeekdays().indexOf(SheetCellText(sheet, header, c).trimmed().toLower());
        if (d >= 0 && dayColumns[size_t(d)] < 0)
            dayColumns[size_t(d)] = c;
    }
    const int groups = spGroupCount->value();
    const int lastDay = std::max({dayColumns[4], dayColumns[5], dayColumns[6]});
    // This finds the leftmost column with a lesson in the first week. The row tested is the course
    // line of group k, the same as r + 1 in the walk below. Each hit lowers the upper bound, so a
    // later group can only move the result further left. Starting at 100 limits the search to
    // columns up to 99.
    int first = 100;
    for (int k = 0; k < groups; ++k)
        for (int c = 1; c <= std::min(first - 1, lastDay); ++c)
            if (holdsText(sheet, header + 4 + 3 * k, c)) {
                first = c;
                break;
            }
    // Going down from the last weekday finds the day whose columns contain the first lesson. With
    // days at columns 1, 7, 13 and 19 and a first lesson in column 15, column 13 is chosen, d is 2
    // and FFirstDay becomes 3.
    int firstDay = -1;
    for (int d = 6; d >= 0 && firstDay < 0; --d)
        if (dayColumns[size_t(d)] >= 0 && dayColumns[size_t(d)] <= first)
            firstDay = d;
    // No weekday at or before the lessons: the walk has no start.
    if (firstDay < 0)
        return false;
    first = dayColumns[size_t(firstDay)];
    FFirstDay = firstDay + 1;
    const int month = MonthFromAbbreviation(SheetCellText(sheet, header + 2, first));
    if (month == 0)
        return false;
    // Months before September belong to the second half of the school year: with y0 = 2024,
    // October gives 2024 and February 2025. The date starts on the 1st, and the day number five
    // columns to the right then moves it to the actual day.
    FCurrentDate = QDateTime(QDate(month < 9 ? y0 + 1 : y0, month, 1), QTime(0, 0));
    // Here a rejected day number ends the import, because no earlier date exists to carry on from.
    if (!AdvanceLessonDate(SheetCellText(sheet, header + 2, first + 5)))
        return false;
    // The names are copied in combo box order, so an index into this list is also the item index
    // that ItemKey needs.
    QStringList names;
    for (int i = 0; i < ClassNameEdit->count(); ++i)
        names << ClassNameEdit->itemText(i);
    FCurrentCol = first;
    // A week block has three rows per group, with one date row above it. With two groups and the
    // header in row 5, the blocks start at rows 8 and 15 and their dates stand in rows 7 and 14.
    // Only the first week may start late; the loop step sets FFirstDay back to 1.
    for (FCurrentRow = header + 3; FCurrentRow < legendRow; FCurrentRow += 3 * groups + 1, FFirstDay = 1) {
        if (Busy)
            Busy->StepBy(3 * groups + 1);
        for (int d = FFirstDay; d <= 7; ++d) {
            // The first missing weekday ends the week, so days after a gap are not read.
            const int column = dayColumns[size_t(d - 1)];
            if (column < 0)
                break;
            // A day number it rejects leaves the date as it was.
            AdvanceLessonDate(SheetCellText(sheet, FCurrentRow - 1, column + 5));
            for (int k = 0; k < groups; ++k) {
                const int r = FCurrentRow + 3 * k;
                const QString name = SheetCellText(sheet, r, 0).trimmed();
                qsizetype item = 0;
                while (item < names.size() && names[item].compare(name, Qt::CaseInsensitive) != 0)
                    ++item;
                // A group name that is not in the combo box is passed over silently, and the other
                // groups of the block are still read.
                if (item == names.size())
                    continue;
                const int group = int(ItemKey(ClassNameEdit, int(item)));
                // Each of the three pairs takes two columns. For a day at column 13 they start at
                // 13, 15 and 17. Within a pair the theme is at the top left with the kind beside
                // it, the course is one row below and the room two rows below.
                for (int p = 1; p <= 3; ++p) {
                    const int c = column + 2 * (p - 1);
                    if (!holdsText(sheet, r + 1, c))
                        continue;
                    const QString course = SheetCellText(sheet, r + 1, c), kind = SheetCellText(sheet, r, c + 1);
                    // The values are positional and fill the first nine columns of the staging
                    // table. The week, course, period and protected lesson columns stay null until
                    // post-processing.
                    FScript << xp::format(QStringLiteral("insert into tmp_schedule values (%s, %s, %d, %s, %s, %s, %s, %d, %d);"),
                                          {QString::number(group), SqlDateLiteral(FCurrentDate.date()), LegendTeacherMid(course, kind),
                                           SqlStringLiteral(course), SqlStringLiteral(kind), SqlStringLiteral(SheetCellText(sheet, r + 2, c)),
                                           SqlStringLiteral(SheetCellText(sheet, r, c)), p, d});
                }
            }
        }
    }
    return !FScript.isEmpty();
}

// The column order must match the positional inserts of ParseLayout5. The table is temporary, so
// it exists only for the database session that created it, and the import script has to run in
// that session.
void TScheduleImportForm::CreateStagingLayout5()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( gid integer, lesson_date date, teacher_mid integer, "
        "lesson_course character varying, lesson_type character varying, lesson_room character varying, lesson_theme character "
        "varying, lesson_pair integer, day_of_week integer, week_id integer, cid integer, lid integer, sheid integer );"));
}

// The work is done in two scripts with the question about protected lessons between them. The
// first starts with the staging inserts already in FScript and resolves rooms, weeks and periods.
// The second replaces the lessons. A refusal returns false before the second script is built.
bool TScheduleImportForm::PostProcessLayout5(TxpFindIndicatorForm *Busy)
{
    const int term = TermKey(), year = SchoolYearKey();
    // Order matters in this script: rows without a term week can be deleted only once week_id is
    // set, and protected lessons are marked by lid, so the periods must be matched first. A pair
    // number is the count of active periods starting no later than that period: with starts at
    // 8:00, 9:45 and 11:30, pair 2 is the 9:45 one.
    const QString table = QStringLiteral("tmp_schedule");
    // A room is new when no short name is the same without blanks and
    // letter case (as the lessons look rooms up); parts are trimmed and
    // empty ones are none.
    FScript << QStringLiteral("insert into rooms(name, short_name)  select sh_r || ' (импорт)', sh_r  from (select distinct on "
                              "(upper(replace(x.part, ' ', ''))) x.part as sh_r from (select trim(unnest(string_to_array(lesson_room, "
                              "','))) as part from tmp_schedule) x where x.part <> '' and not exists (select 1 from rooms r where "
                              "upper(replace(r.short_name, ' ', '')) = upper(replace(x.part, ' ', ''))) order by upper(replace(x.part, "
                              "' ', '')), x.part) n;")
            // Pairs numbered among the periods in use, as the other layouts do.
            << xp::format(QStringLiteral("drop table if exists tmp_periods; create temp table tmp_periods as select p.lid as pair_id, (select "
                                         "count(*) from periods p1 where p1.starttime <= p.starttime and s_year_id = %0:d and p1.status = 1) "
                                         "as pair_num from periods p where p.s_year_id = %0:d and p.status = 1;"),
                          {year})
            << TermWeekSql(table, term)
            << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null; ")
            << QStringLiteral("update tmp_schedule s set lid = (select p.pair_id from tmp_periods p WHERE s.lesson_pair = p.pair_num)")
            << ProtectedLessonsMarkSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"));
    BeforeScriptRun();
    RunImportScript(Busy, false);
    // Without this the staging inserts would run again with the second script.
    FScript.clear();
    if (!AskAboutProtectedLessons(table, true, QStringLiteral("vs.groupname")))
        return false;
    // Themes need the cid found before them, and the final insert looks themes up, so they are
    // added in between. A theme "5/2" is found by title index 5 and gives lesson number 2. The
    // limit of one event type per row keeps a lesson from being inserted twice when several types
    // match. Weeks and variants are inner joins, so a row whose week has no variant yields no
    // lesson.
    FScript << PresentLessonsDeleteSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"))
            << WeekVariantsSql(table, year, FFiles.value(0)) << DemandDisciplinesSql(table)
            // The alias decides; without an alias match the row keeps the
            // course found through the group's demand.
            << QStringLiteral("update tmp_schedule s set cid = (select c.cid from courses c where c.status=0 and c.alias = s.lesson_course "
                              "limit 1) where exists (select 1 from courses c where c.status=0 and c.alias = s.lesson_course);")
            << ImportedThemesSql(table, term, year)
            << xp::format(QStringLiteral(
                   "insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, st_state_id, "
                   "pair_type_id, f_organizations, lesson_num, idcathedra) select v.sh_var_id, concat_ws(' ', e.alias, c.title), "
                   "coalesce(s.cid, 0), %s, s.gid, 0, case when coalesce(s.teacher_mid, 0) > 0 then "
                   "array[s.teacher_mid] end, s.lid, s.day_of_week, 0, coalesce(e.typeid, 0), (select min(o.oid) from organizations o "
                   "where o.cid = s.cid and coalesce(o.archive, 0) = 0 and o.title_index = split_part(s.lesson_theme, '/', 1)), "
                   "strtoint(split_part(s.lesson_theme, '/', 2)), (select min(cc.cathedraid) from course2cathedra cc where cc.cid = "
                   "c.cid and cc.is_main <> 0) from tmp_schedule s join qdm_weeks w on w.week_id = s.week_id join "
                   "qdm_schedule_variants v on v.sh_var_id = w.sh_var_id left join lateral (select e1.typeid, e1.alias from eventtools "
                   "e1 where s.lesson_type in (e1.typename, e1.alias) order by e1.typeid limit 1) e on true left join courses c on c.cid "
                   "= s.cid and c.status = 0; "),
                          {NormalisedRoomsSql(QStringLiteral("s.lesson_room"))});
    AddThemeDetailLinkStatement();
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    return true;
}

// Both ends of a week count as inside it. If several weeks contain the date, the lowest week_id
// wins; if none does, week_id becomes null and the callers delete the row.
QString TScheduleImportForm::TermWeekSql(const QString &Table, int Term)
{
    return xp::format(QStringLiteral("update %s set week_id = (select min(w.week_id) from qdm_weeks w join term_weeks tw on "
                                     "tw.week_id=w.week_id  where tw.trmid=%d and lesson_date between wstart_date and wend_date); "),
                      {Table, Term});
}

// The theme is the part before the separator, or the whole text when there is none. Only themes
// missing among the course's unarchived ones are added, so a repeated run adds nothing. The term
// must also belong to SchoolYear, or the join yields no rows. The lesson inserts split on '/', so
// Separator must agree with them.
QString TScheduleImportForm::ImportedThemesSql(const QString &Table, int Term, int SchoolYear, QChar Separator)
{
    // Empty themes are none.
    return xp::format(QStringLiteral("insert into organizations (cid, level, prev_ref, module, \"position\", __s_year_id, title, "
                                     "title_index) select distinct x.cid, 0, -1, 0, 0, trm.year, x.t, x.t from (select s.cid, "
                                     "split_part(s.lesson_theme, %s, 1) as t from %s s where s.cid is not null) x join terms "
                                     "trm on trm.trmid = %d and trm.year = %d where x.t <> '' and not exists (select 1 from "
                                     "organizations o where o.cid = x.cid and coalesce(o.archive, 0) = 0 and o.title_index = x.t);"),
                      {SqlStringLiteral(QString(Separator)), Table, Term, SchoolYear});
}

// Rooms is inserted as an SQL expression, not quoted as a literal. Names are compared without
// blanks or case, and rooms sharing a name count once, by their lowest rid. If "А 1" is rid 4,
// "а1" is rid 9 and "Б2" is rid 2, the text "А1,Б2" gives {2,4}. The order is by rid, not as
// written, and no match gives null rather than an empty array.
QString TScheduleImportForm::NormalisedRoomsSql(const QString &Rooms)
{
    return xp::format(QStringLiteral("(select array_agg(x.rid order by x.rid) from (select min(r.rid) as rid from rooms r where "
                                     "find_in_set(upper(replace(r.short_name, ' ', '')), upper(replace(%s, ' ', ''))) > 0 group by "
                                     "upper(replace(r.short_name, ' ', ''))) x)"),
                      {Rooms});
}
