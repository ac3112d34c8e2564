// Layout 6: the term of one group in week columns; a lesson cell holds four
// lines (discipline, kind and theme, teacher, rooms). Every name is checked
// before anything is written.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>

// The first pass over column 0 finds the month row, the row of each weekday and the end of the
// timetable. The second goes week column by week column and, within each, down the weekdays,
// adding one staging insert per lesson cell. The whole file belongs to the one group that GroupKey
// returns.
bool TScheduleImportForm::ParseLayout6(TxpFindIndicatorForm *Busy)
{
    FSkipPreviousMonth = CheckBox1->isChecked();
    const int group = GroupKey();
    bool yearOk = false;
    int y0 = cxcbxSchoolYears->currentText().left(4).toInt(&yearOk);
    if (!yearOk)
        y0 = 2013;
    std::array<int, 7> dayRows;
    dayRows.fill(-1);
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    // Merged cells are read through this, so a label or lesson spanning several cells gives its
    // text in each of them.
    const auto text = [&sheet](int Row, int Column) { return SheetCellTextMerged(sheet, Row, Column); };
    // Month headings may be written with blanks inside, so these are removed before the month is
    // recognised.
    const auto noBlanks = [](QString T) { return T.remove(u' '); };
    int monthRow = -1, last = -1;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // Rows with no cell of their own in column 0 carry neither a label nor a weekday.
        if (!sheet.cell(r, 0))
            continue;
        const QString t = text(r, 0);
        if (monthRow < 0 && t.toLower() == u"месяц") {
            monthRow = r;
            const int m = MonthFromAbbreviation(noBlanks(text(r, 2)));
            // Leaving the loop here is not yet the failure: the check after the loop reads the
            // same cell again and reports it.
            if (m == 0)
                break;
            FCurrentDate = QDateTime(QDate(m <= 8 ? y0 + 1 : y0, m, 1), QTime(0, 0));
            continue;
        }
        // Weekdays count only below the month row, and the first row found for each is kept.
        if (monthRow >= 0) {
            const qsizetype d = ScheduleImportWeekdays().indexOf(t);
            if (d >= 0 && dayRows[size_t(d)] < 0)
                dayRows[size_t(d)] = r;
        }
        if (t == u"УСЛОВНЫЕ ОБОЗНАЧЕНИЯ:") {
            // This bounds the last weekday, which has no following day row to end it. If the
            // heading is absent, last stays -1 and that day gets no lessons.
            last = r - 1;
            break;
        }
    }
    if (monthRow < 0 || MonthFromAbbreviation(noBlanks(text(monthRow, 2))) == 0) {
        ImportErrorBox(QStringLiteral("Не удалось определить первый месяц расписания."));
        return false;
    }
    // Columns are accepted while the month row holds the label or a month name. The first other
    // column ends the timetable, even if months follow further right.
    int lastColumn = -1;
    for (int c = 0; c < sheet.columnCount(); ++c) {
        const QString t = noBlanks(text(monthRow, c));
        if (t != u"месяц" && MonthFromAbbreviation(t) == 0)
            break;
        lastColumn = c;
    }
    if (Busy) {
        Busy->IncMax(lastColumn);
        Busy->SetTitle(xp::format(QStringLiteral("Загрузка данных %d столбцов"), {lastColumn}));
    }
    // FFirstDay counts from 1 while dayRows counts from 0. If the first weekday has no row,
    // FCurrentRow is -1 and the walk does not start.
    FCurrentCol = 2;
    FFirstDay = 1;
    FCurrentRow = dayRows[0];
    while (FCurrentCol <= lastColumn && FCurrentRow != -1 && FCurrentCol != -1) {
        const xp::Cell *dayCell = sheet.cell(FCurrentRow, FCurrentCol);
        bool isDay = false;
        const QString dayText = text(FCurrentRow, FCurrentCol);
        dayText.trimmed().toInt(&isDay);
        // Because of the different counting, dayRows[FFirstDay] is already the next day: on day 3
        // it is index 3, the fourth weekday.
        const int nextRow = FFirstDay < 7 ? dayRows[size_t(FFirstDay)] : -1;
        // The tests run from left to right, so the date is moved only for an existing cell with a
        // whole number. If the move is rejected, the day's lessons are left out.
        if (dayCell && isDay && AdvanceLessonDate(dayText)) {
            // With this day in row 20 and the next in row 27, the lessons are in rows 21 to 26.
            const int end = nextRow >= 0 ? nextRow - 1 : last;
            for (int r = FCurrentRow + 1; r <= end; ++r) {
                QString cell = text(r, FCurrentCol);
                // All kinds of line break become a single one first. The two passes over double
                // breaks then reduce a run of up to four to one, so blank lines inside a cell do
                // not shift the four expected lines.
                cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
                cell.replace(QStringLiteral("\n\n"), QStringLiteral("\n")).replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
                const QStringList lines = cell.split(u'\n');
                // A cell with fewer than four lines is not taken as a lesson. Lines after the
                // fourth are ignored.
                if (lines.size() < 4)
                    continue;
                QString discipline = lines[0].trimmed(), teacher = lines[2].trimmed(), cathedra, kind, theme;
                const QString rooms = lines[3].trimmed().replace(QStringLiteral(", "), QStringLiteral(","));
                const QStringList words = SplitByChar(lines[1], u' ');
                // In a "СР" cell the second line is the department and the third the theme, so
                // discipline and teacher are left empty. Otherwise the second line is split: "Л
                // 5/2" gives kind "Л" and theme "5/2", and a single word is the kind alone. Any
                // other word count leaves the kind empty, which post-processing reports as an
                // unknown kind of lesson.
                if (discipline == u"СР") {
                    kind = QStringLiteral("СР");
                    cathedra = lines[1];
                    theme = lines[2];
                    discipline.clear();
                    teacher.clear();
                } else if (words.size() == 2) {
                    kind = words[0];
                    theme = words[1];
                } else if (words.size() == 1) {
                    kind = words[0];
                }
                // The teacher key is staged as 0 and the name as text in the last value, to be
                // resolved later. Column 1 supplies the period's label, which is also matched only
                // in post-processing.
                FScript << xp::format(QStringLiteral("INSERT INTO tmp_schedule values (%d, %s, %d,%s, %s, %s, %s, %s, %s, %d, %s); "),
                                      {group, SqlDateLiteral(FCurrentDate.date()), 0, SqlStringLiteral(cathedra),
                                       SqlStringLiteral(discipline), SqlStringLiteral(kind), SqlStringLiteral(rooms),
                                       SqlStringLiteral(theme), SqlStringLiteral(text(r, 1)), FFirstDay, SqlStringLiteral(teacher)});
            }
        }
        ++FFirstDay;
        // The first weekday without a row ends the week and moves on to the next column. The test
        // against 7 has to come first, as it keeps the index inside the array.
        if (FFirstDay > 7 || dayRows[size_t(FFirstDay - 1)] < 0) {
            FFirstDay = 1;
            ++FCurrentCol;
            if (Busy)
                Busy->StepBy(1);
        }
        FCurrentRow = dayRows[size_t(FFirstDay - 1)];
    }
    return !FScript.isEmpty();
}

// The period is text here, since the sheet names it instead of numbering it. The first eleven
// columns are filled by position in ParseLayout6, so their order must not change; the remaining
// ones start as null.
void TScheduleImportForm::CreateStagingLayout6()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( gid integer, lesson_date date, teacher_mid integer, "
        "cathedra character varying, lesson_course character varying, lesson_type character varying, lesson_room character varying, "
        "lesson_theme character varying, lesson_pair character varying, day_of_week integer, teacher_fio character varying, week_id "
        "integer, cid integer, lesson_type_id integer, lid integer, sheid integer );"));
}

// The first script resolves all keys in the staging table, and the checks then query what stayed
// unresolved. The schedule is replaced only if every check comes back empty and the question about
// protected lessons is not refused. Each refusal returns false.
bool TScheduleImportForm::PostProcessLayout6(TxpFindIndicatorForm *Busy)
{
    const int term = TermKey(), year = SchoolYearKey();
    // Disciplines are resolved before teachers because the teacher search joins on cid. Its result
    // depends on cid alone, so rows of one discipline share a teacher, the lowest matching mid. A
    // period matches when its name or short name begins with the staged label: "1-2" finds "1-2
    // час".
    const QString table = QStringLiteral("tmp_schedule");
    // The teacher: a person teaching the row's discipline whom a row of the
    // file with that discipline names "И. Фамилия".
    FScript << TermWeekSql(table, term) << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null; ")
            << DemandDisciplinesSql(table) << QStringLiteral("UPDATE tmp_schedule SET teacher_mid = 0; ")
            << QStringLiteral("update tmp_schedule s set teacher_mid = coalesce((select min(p.mid) from tmp_schedule f join people p on "
                              "upper(trim(p.lastname)) = upper(trim(substring(f.teacher_fio from position('.' in f.teacher_fio) + 1))) "
                              "and upper(left(p.firstname, length(trim(split_part(f.teacher_fio, '.', 1))))) = "
                              "upper(trim(split_part(f.teacher_fio, '.', 1))) join teachers t on t.mid = p.mid and t.cid = s.cid where "
                              "f.cid = s.cid and position('.' in f.teacher_fio) > 1), 0) where s.cid is not null; ")
            << QStringLiteral("UPDATE tmp_schedule AS s SET lesson_type_id = (     SELECT e.typeid FROM eventtools e WHERE upper(s.lesson_type) "
                              "IN (upper(e.alias),upper(e.typename), upper(e.alias_shedule), upper(e.alias_plan)) LIMIT 1) WHERE "
                              "trim(s.lesson_type) <> ''; ")
            << xp::format(QStringLiteral("update tmp_schedule s set lid = (select l.lid from periods l where s.lesson_pair in "
                                         "(substring(l.name for length(s.lesson_pair)), substring(l.short_name  for "
                                         "length(s.lesson_pair))) and l.s_year_id=%0:d);"),
                          {year});
    // The script has to run here because the checks read the keys it fills in.
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    // Self-study rows have no discipline or teacher by design of the cell, so this condition keeps
    // them out of those two checks.
    const QString selfStudy = QStringLiteral("not (s.lesson_type = 'СР' and coalesce(s.lesson_course, '') = '')");
    // Each query must return a date d and a text t. A null Line means that only t is logged, which
    // is why the period check can return a null date. Grouping reports each missing name once, and
    // the dated checks give its earliest date.
    const struct
    {
        const char *Heading;
        const char *Line;
        QString Sql;
    } checks[] = {
        {"Не найдены занятия:", nullptr,
         QStringLiteral("select null::date as d, s.lesson_pair as t from tmp_schedule s where s.lid is null group by s.lesson_pair order by 2")},
        {"Не найдены дисциплины РПД:", "  Дата: %s. Дисциплина: %s",
         QStringLiteral("select min(s.lesson_date) as d, s.lesson_course as t from tmp_schedule s where s.cid is null and ") + selfStudy
             + QStringLiteral(" group by s.lesson_course order by 1, 2")},
        {"Не найдены аудитории:", "  Дата: %s. Аудитория: %s",
         QStringLiteral("select min(x.lesson_date) as d, x.part as t from (select s.lesson_date, trim(unnest(string_to_array(s.lesson_room, "
                        "','))) as part from tmp_schedule s) x where x.part <> '' and not exists (select 1 from rooms r where "
                        "upper(trim(r.short_name)) = upper(x.part)) group by x.part order by 1, 2")},
        {"Не найдены преподаватели:", "  Дата: %s. ФИО: %s",
         QStringLiteral("select min(s.lesson_date) as d, s.teacher_fio as t from tmp_schedule s where coalesce(s.teacher_mid, 0) = 0 and ")
             + selfStudy + QStringLiteral(" group by s.teacher_fio order by 1, 2")},
        {"Не найден вид занятия:", "  Дата: %s. Вид занятия: %s",
         QStringLiteral("select min(s.lesson_date) as d, s.lesson_type as t from tmp_schedule s where s.lesson_type_id is null group by "
                        "s.lesson_type order by 1, 2")},
    };
    bool failed = false;
    TxpDataModule &dm = dataModule();
    // The loop does not stop at the first failure, so one attempt lists everything that is
    // missing.
    for (const auto &check : checks) {
        QStringList lines;
        auto q = dm.CreateDataSetFromSQL(check.Sql);
        for (; !q->Eof(); q->Next())
            lines << (check.Line ? xp::format(QString::fromUtf8(check.Line),
                                              {xp::fieldDate(*q, "d").toString(QStringLiteral("dd.MM.yyyy")), xp::fieldText(*q, "t")})
                                 : xp::fieldText(*q, "t"));
        if (lines.isEmpty())
            continue;
        failed = true;
        Log(QString::fromUtf8(check.Heading));
        for (const QString &line : std::as_const(lines))
            Log(line);
    }
    if (failed) {
        program_messages::Information(QStringLiteral("Обнаружены ошибки. Импорт не состоялся."));
        return false;
    }
    // The marks are saved before the user is asked, because the answer may remove the staged rows
    // that carry them. The null filter matters too: a single null in the saved list would make the
    // later "not in" true for no row, and nothing would be deleted.
    FScript << QStringLiteral("DELETE FROM tmp_schedule WHERE lid is null or lesson_type is null or gid is null ; ")
            << ProtectedLessonsMarkSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"))
            // The marked lessons are kept by the weekday delete below even
            // when the user keeps them ("Нет" drops their staged rows).
            << QStringLiteral("drop table if exists tmp_protected_lessons; create temp table tmp_protected_lessons as select distinct sheid "
                              "from tmp_schedule where sheid is not null;");
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    if (!AskAboutProtectedLessons(table, true, QStringLiteral("vs.groupname")))
        return false;
    // The weekday delete clears the group's lessons on each week and day that has staged rows, so
    // lessons no longer in the file disappear, while days without staged rows are untouched. It
    // must precede the insert, or it would remove the new lessons. Self-study rows take their
    // department from the cell, others from the main department of the course.
    FScript << PresentLessonsDeleteSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"))
            << WeekVariantsSql(table, year, FFiles.value(0), true)
            << QStringLiteral("delete from qdm_schedule s using qdm_weeks w   join tmp_schedule t on t.week_id=w.week_id where  "
                              "w.sh_var_id=s.sh_var_id and t.day_of_week=s.day_of_week and s.gid = t.gid and s.sheid not in (select "
                              "sheid from tmp_protected_lessons); ")
            << ImportedThemesSql(table, term, year)
            << xp::format(
                   QStringLiteral(
                       "insert into qdm_schedule (sh_var_id, title, idcathedra, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, "
                       "st_state_id, pair_type_id, f_organizations, lesson_num) select w.sh_var_id, concat_ws(' ', e.alias, c.title), case "
                       "when s.lesson_type = 'СР' and coalesce(s.lesson_course, '') = '' then (select min(ct.idcathedra) from cathedras ct "
                       "where s.cathedra in (ct.cathedra, ct.\"ShortName\")) else (select min(cc.cathedraid) from course2cathedra cc where "
                       "cc.cid = s.cid and cc.is_main <> 0) end, coalesce(s.cid, 0), %s, coalesce(s.gid, 0), 0, case when "
                       "coalesce(s.teacher_mid, 0) > 0 then array[s.teacher_mid] end, coalesce(s.lid, 0), s.day_of_week, 0, "
                       "s.lesson_type_id, (select min(o.oid) from organizations o where o.cid = s.cid and coalesce(o.archive, 0) = 0 and "
                       "o.title_index = split_part(s.lesson_theme, '/', 1)), strtoint(split_part(s.lesson_theme, '/', 2)) from "
                       "tmp_schedule s join qdm_weeks w on w.week_id = s.week_id join qdm_schedule_variants v on v.sh_var_id = "
                       "w.sh_var_id left join eventtools e on e.typeid = s.lesson_type_id left join courses c on c.cid = s.cid where "
                       "s.lesson_type_id is not null; "),
                   {NormalisedRoomsSql(QStringLiteral("s.lesson_room"))});
    // This is added after the lesson insert so that it runs once the new lessons exist.
    AddThemeDetailLinkStatement();
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    return true;
}
