// Layout 9: month blocks with one column per group, divided into days by
// "Часы" rows; every lesson is checked against its group's term while the
// file is read, and every lesson the timetable already has at its place is
// replaced after asking.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QRegularExpression>

namespace {

// A stored theme is the staged one: by the part after the first "-", or by
// the whole text as its title.
const char *const kLayout9ThemeMatch = "((split_part(s.lesson_theme, '-', 2) <> '' and o.title_index = split_part(s.lesson_theme, '-', "
                                       "2)) or o.title = s.lesson_theme)";

} // namespace

// Reads a cell in one of two shapes. Five or more words make a full lesson; otherwise a text of
// exactly two lines gives its first line as the type and leaves the other fields empty. Anything
// else returns false, and the caller skips the cell.
bool TScheduleImportForm::ParseLayout9Cell(const QString &Text, QString &Discipline, QString &Theme, QString &Type, QString &Number,
                                           QString &Teacher, QString &Room)
{
    // Room is left out of the clearing on purpose: it comes in holding the room from the group's
    // header and is replaced only when the cell names one.
    Discipline.clear();
    Theme.clear();
    Type.clear();
    Number.clear();
    Teacher.clear();
    QString work = Text;
    // The two-character break goes first, so that it turns into one blank and not two.
    work.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    // Longer runs are shortened first, so the later passes catch what is left: five blanks become
    // two after the first pass and one after the last.
    for (const char *run : {"    ", "   ", "  "})
        work.replace(QString::fromLatin1(run), QStringLiteral(" "));
    const QStringList words = SplitByChar(work, u' ');
    // The word at index 0 is not used. The words at 1 and 2 form the discipline, 3 is the theme
    // and 4 holds type and number.
    if (words.size() >= 5) {
        Discipline = words[1] + u' ' + words[2];
        Theme = words[3];
        // The first dash divides the word: "Л-3" gives type "Л" and number "3", while a plain "3"
        // gives an empty type and number "3".
        const qsizetype dash = words[4].indexOf(u'-');
        Type = dash < 0 ? QString() : words[4].left(dash);
        Number = dash < 0 ? words[4] : words[4].mid(dash + 1);
        QStringList teacher;
        bool roomFound = false;
        for (qsizetype i = 5; i < words.size(); ++i) {
            const QString &w = words[i];
            // A word that starts with a digit, such as "215", can be the room. The emptiness test
            // must come before w[0], which needs at least one character.
            if (!roomFound && (w.compare(QStringLiteral("Ауд."), Qt::CaseInsensitive) == 0 || (!w.isEmpty() && w[0].isDigit()))) {
                Room = w;
                roomFound = true;
            } else {
                teacher << w;
            }
        }
        Teacher = teacher.join(u' ');
        return true;
    }
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    // The untouched Text is split here, because the line breaks in work have already become
    // blanks.
    const QStringList parts = Text.split(lineBreak);
    if (parts.size() != 2)
        return false;
    Type = parts[0].trimmed();
    return true;
}

// Looks for a term of the group in the chosen school year that contains the date. An unknown group
// and a date outside the terms give the same empty result. A refusal is added to FGroupTermErrors
// rather than logged, so the whole file yields a single message. Each call runs a query.
bool TScheduleImportForm::CheckGroupTermDate(const QDate &Date, const QString &Group)
{
    const QString gid = xp::sqlText(xp::format(QStringLiteral("SELECT gid \r\nFROM vw_group_terms \r\nWHERE name = %1:s \r\n  AND %:s::date "
                                                              "BETWEEN term_begin AND term_end \r\n  AND school_year = %2:d "),
                                               {SqlDateLiteral(Date), SqlStringLiteral(Group), SchoolYearKey()}));
    if (!gid.isEmpty())
        return true;
    const QString refusal = Date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (гр. ") + Group + u')';
    // The heading is written with the first refusal only; later ones follow it after a comma.
    FGroupTermErrors += FGroupTermErrors.isEmpty() ? QStringLiteral("Не найдена группа или дата занятий не входят в учебный период: ") + refusal
                                                   : QStringLiteral(", ") + refusal;
    return false;
}

// Logs the refusals gathered by CheckGroupTermDate in one go and returns true when there were
// none.
bool TScheduleImportForm::ReportGroupTermErrors()
{
    if (FGroupTermErrors.isEmpty())
        return true;
    Log(FGroupTermErrors);
    return false;
}

// Walks the month blocks from top to bottom. In a block that starts at row r, the group headers
// stand in row r + 2 and the days begin at r + 3. Accepted lessons become inserts in FScript, and
// the distinct names are gathered for the checks after the loop.
bool TScheduleImportForm::ParseLayout9(TxpFindIndicatorForm *Busy)
{
    // CheckGroupTermDate appends to this text, so it has to start empty for each reading.
    FGroupTermErrors.clear();
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    QStringList groups, periods, types, disciplines, teachers, rooms, themes;
    // The null test comes first because a position without a cell has no value to look at.
    const auto isText = [&sheet](int Row, int Column) {
        const xp::Cell *c = sheet.cell(Row, Column);
        return c && c->value.typeId() == QMetaType::QString;
    };
    // The inner loop moves r to the row where the block ended, and ++r then tests the row below
    // it. A block that ends at row 40 is followed by a test of row 41; if column 0 there does not
    // say "Месяц", the reading is over.
    for (int r = 1; isText(r, 0) && SheetCellText(sheet, r, 0).compare(QStringLiteral("Месяц"), Qt::CaseInsensitive) == 0; ++r) {
        QStringList blockGroups, blockRooms;
        for (int c = 2; c < sheet.columnCount(); ++c) {
            if (!sheet.cell(r + 2, c))
                continue;
            const QString header = SheetCellText(sheet, r + 2, c);
            // The first header with empty text closes the list of groups, so columns to its right
            // are not read.
            if (header.isEmpty())
                break;
            // A header "Г-1\n215" gives group "Г-1" and default room "215". Without a second line
            // the room is empty, while parts[0] exists even then, since a split returns at least
            // one part.
            const QStringList parts = header.split(u'\n');
            blockRooms << parts.value(1);
            blockGroups << parts[0].trimmed();
        }
        QDate date;
        int weekday = 0;
        for (int row = r + 3; row < sheet.rowCount(); ++row) {
            // A missing cell in column 1 just skips the row, whereas a cell with empty text ends
            // the block below.
            if (!sheet.cell(row, 1))
                continue;
            const QString label = SheetCellText(sheet, row, 1);
            if (label.isEmpty()) {
                r = row;
                break;
            }
            // Such a row opens a new day: its date is in column 2, and the weekday's name is in
            // column 0 of the row below. Both apply to the lesson rows up to the next such row.
            if (label.compare(QStringLiteral("Часы"), Qt::CaseInsensitive) == 0) {
                const QVariant day = CellValue(sheet, sheet.cell(row, 2), row, 2);
                // An unreadable date is stored as an invalid one, so the day's rows are skipped
                // instead of falling under the previous date.
                date = day.typeId() == QMetaType::QDateTime ? day.toDateTime().date() : QDate();
                // With no cell below in column 0, r is set to this row; ++r then lands on the
                // missing cell, isText returns false and the outer loop ends too.
                if (!sheet.cell(row + 1, 0)) {
                    r = row;
                    break;
                }
                // The position in the list is raised by one, so the first weekday is 1; a name
                // that is not in the list gives -1 + 1 = 0.
                weekday = int(ScheduleImportWeekdays().indexOf(SheetCellText(sheet, row + 1, 0).trimmed().toLower())) + 1;
                continue;
            }
            if (!date.isValid())
                continue;
            AddDistinctItem(periods, label);
            // A lesson merged over several group columns is every group's.
            for (int c = 2; c - 2 < blockGroups.size(); ++c) {
                // The cells of a merged range beyond its first may be absent, so a missing cell is
                // skipped only when no range covers it.
                if (!sheet.cell(row, c) && !sheet.mergedRangeAt(row, c))
                    continue;
                const QString &group = blockGroups[c - 2];
                // The header's room is the starting value, which ParseLayout9Cell may replace.
                QString discipline, theme, type, number, teacher, room = blockRooms[c - 2];
                // The cell is parsed first, so an empty or unreadable one neither runs the term
                // query nor adds a refusal.
                if (!ParseLayout9Cell(SheetCellTextMerged(sheet, row, c), discipline, theme, type, number, teacher, room)
                    || !CheckGroupTermDate(date, group))
                    continue;
                // Names are gathered after both tests have passed, so a refused lesson brings
                // nothing into the checks or the stored themes.
                AddDistinctItem(groups, group);
                AddDistinctItem(types, type);
                AddDistinctItem(disciplines, discipline + QStringLiteral("###") + group);
                // Theme, discipline, group and teacher travel as one string in this order;
                // changing it would change what InsertImportedThemes receives.
                AddDistinctItem(themes, QStringList{theme, discipline, group, teacher}.join(QStringLiteral("###")));
                AddDistinctItem(rooms, room);
                AddDistinctItem(teachers, teacher);
                // The columns are named here, so the keys that are left out stay null until
                // PostProcessLayout9 and the pipeline fill them.
                FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_date,day_of_week,lesson_pair,lesson_group,lesson_room,"
                                                     "lesson_teacher,lesson_course,lesson_type,lesson_theme,lesson_num) values "
                                                     "(%s,%d,%s,%s, %s,%s,%s,%s,%s,%s); "),
                                      {SqlDateLiteral(date), weekday, SqlStringLiteral(label), SqlStringLiteral(group),
                                       SqlStringLiteral(room), SqlStringLiteral(teacher), SqlStringLiteral(discipline),
                                       SqlStringLiteral(type), SqlStringLiteral(theme), SqlStringLiteral(number)});
            }
        }
    }
    CheckGroups(groups);
    CheckPeriods(periods);
    CheckLessonTypes(types, 0);
    CheckDisciplinesByTitleOrAlias(disciplines);
    CheckTeachers(teachers, 0);
    CheckRooms(rooms, 0);
    // The themes are stored at once, before the import's transaction.
    InsertImportedThemes(themes, 2, Busy);
    // The result is not used: lessons with a refused date are already left out, and the others can
    // still be imported.
    ReportGroupTermErrors();
    return !FScript.isEmpty();
}

void TScheduleImportForm::CreateStagingLayout9()
{
    // The columns from week_id on hold keys found later; sheid marks a staged row whose place in
    // the timetable is already taken.
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( lesson_date date, day_of_week integer, lesson_pair "
        "character varying, lesson_group character varying, lesson_room character varying, lesson_teacher character varying, "
        "lesson_course character varying, lesson_type character varying, lesson_theme character varying, lesson_num character "
        "varying, week_id integer, teacher_mid integer, cid integer, gid integer, period integer, sheid integer );"));
}

// Needs sheid to be set by the MarkLessons statement. Yes clears the present lessons, No drops the
// staged rows that meet them, and any other answer returns false.
bool TScheduleImportForm::AskAboutImportedLessons()
{
    TxpDataModule &dm = dataModule();
    QString lines;
    {
        // A lesson is listed even when nothing hangs on it. concat_ws leaves out the null reasons,
        // so a lesson that has only grades shows "имеется занятие в расписании,оценки".
        auto q = dm.CreateDataSetFromSQL(QStringLiteral(
            "select vs.lesson_date, p.name as period_name, vs.groupname, c.title, concat_ws(',', 'имеется занятие в расписании', case "
            "when exists (select 1 from qdm_sh_module_fact f where f.sheid = vs.sheid and f.week_id = vs.week_id) then 'занятие "
            "проведено' end, case when exists (select 1 from qdm_sh_grades g where g.sheid = vs.sheid and g.week_id = vs.week_id) then "
            "'оценки' end, case when exists (select 1 from journalcertification j where j.f_qdm_schedule = vs.sheid and j.f_qdm_weeks = "
            "vs.week_id) then 'экз./зач. ведомость' end, case when exists (select 1 from qdm_schedule_modules m where m.sheid = vs.sheid "
            "and m.week_id = vs.week_id) then 'план проведения' end, case when exists (select 1 from qdm_homework w where w.sheid = "
            "vs.sheid and w.week_id = vs.week_id) then 'выдано задание' end) as reasons from (select distinct sheid from tmp_schedule "
            "where sheid is not null) h join vw_schedule vs on vs.sheid = h.sheid left join courses c on c.cid = vs.cid left join periods "
            "p on p.lid = vs.period order by vs.lesson_date, p.starttime"));
        for (; !q->Eof(); q->Next())
            lines += xp::format(QStringLiteral("Дата занятия: %s Номер занятия: %s Группа: %s Дисциплина: %s [%s]"),
                                {xp::fieldDate(*q, "lesson_date").toString(QStringLiteral("dd.MM.yyyy")), xp::fieldText(*q, "period_name"),
                                 xp::fieldText(*q, "groupname"), xp::fieldText(*q, "title"), xp::fieldText(*q, "reasons")})
                     + QStringLiteral("\r\n");
    }
    // With no lesson in the way there is nothing to ask.
    if (lines.isEmpty())
        return true;
    const TModalResult answer =
        ShowMessageForm(QStringLiteral("В существующем расписании имеются импортируемые занятия. Произвести очистку в расписании?\r\n") + lines,
                        QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        // Homework and certification sheets are cleared as well, matching the reasons shown in the
        // question.
        ClearMarkedLessons(QStringLiteral("tmp_schedule"), true, true);
        return true;
    }
    if (answer == mrNo) {
        // The present lessons stay; only the staged rows that would have replaced them go.
        dm.ExecuteSQL(QStringLiteral("DELETE FROM tmp_schedule WHERE sheid is not null;"));
        return true;
    }
    return false;
}

// Sets up the shared pipeline for this table. The steps depend on each other: the group key is
// needed for the week, the week and period decide which rows stay, and the marking compares group,
// date and period.
bool TScheduleImportForm::PostProcessLayout9(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey(), term = TermKey(), group = GroupKey();
    TWeeklyVariantSteps steps;
    steps.BeforeWeeks << xp::format(QStringLiteral("update tmp_schedule s set gid = gh.gid from group_history gh where "
                                                   "gh.name=s.lesson_group and gh.school_year=%d; "),
                                    {year});
    // A chosen group limits the import to its own rows. A null gid is not matched by "<>", so rows
    // of unknown groups remain until the deletion in PlaceRows.
    if (group > 0)
        steps.BeforeWeeks << xp::format(QStringLiteral("delete from tmp_schedule where gid <> %d"), {group});
    // Only a date inside the chosen term of the row's own group has a week.
    steps.Weeks = xp::format(QStringLiteral("update tmp_schedule s set week_id = (select min(w.week_id) from qdm_weeks w join term_weeks tw "
                                            "on tw.week_id=w.week_id where tw.trmid=%0:d and s.lesson_date between w.wstart_date and "
                                            "w.wend_date) where exists (select 1 from vw_group_terms gt where gt.gid = s.gid and gt.trmid "
                                            "= %0:d and s.lesson_date between gt.term_begin and gt.term_end); "),
                             {term});
    // The period matches by full or short name, the lowest key winning. The deletion must come
    // second, since before the update no row has a period.
    steps.PlaceRows << xp::format(QStringLiteral("update tmp_schedule s set period = (select min(p.lid) from periods p where p.s_year_id=%d "
                                                 "and s.lesson_pair in (p.name,p.short_name) ); "),
                                  {year})
                    << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null or period is null; ");
    // PlaceRows has already filled the period column, so no further lookup is asked for.
    steps.PeriodLookup = TWeeklyVariantSteps::TPeriodLookup::None;
    steps.PeriodColumn = QStringLiteral("period");
    // Marks every lesson at the same group, date and period, not just those with work on them as
    // ProtectedLessonsMarkSql does.
    steps.MarkLessons = QStringLiteral("UPDATE tmp_schedule h SET sheid = vs.sheid FROM vw_schedule vs WHERE vs.main_gid = h.gid AND "
                                       "vs.lesson_date = h.lesson_date AND vs.period = h.period; ");
    steps.AskAboutLessons = [this] { return AskAboutImportedLessons(); };
    steps.AliasFallback = true;
    // The same condition serves the insert and ThemeKey below, so a theme stored by the first is
    // found by the second. "Т-3" is stored with title_index "3" and title "Т-3".
    const QString match = QString::fromLatin1(kLayout9ThemeMatch);
    // Adds a theme only for a row with a course and a non-blank theme, and only when the course
    // has no unarchived match; otherwise a repeated import would store it again.
    steps.Themes << xp::format(QStringLiteral("insert into organizations(cid, level, prev_ref, module, \"position\", __s_year_id, title_index, "
                                              "title) select distinct s.cid, 0, -1, 0, 0, trm.year, split_part(s.lesson_theme, '-', 2), "
                                              "s.lesson_theme from tmp_schedule s join terms trm on trm.trmid = %d where s.cid is not null "
                                              "and trim(coalesce(s.lesson_theme, '')) <> '' and not exists (select 1 from organizations o "
                                              "where o.cid = s.cid and coalesce(o.archive, 0) = 0 and %s); "),
                               {term, match});
    steps.CourseAndTypeRequired = false;
    // The one working teacher of that name, one who teaches the course first.
    steps.Teachers = QStringLiteral("(select array[p.mid] from people p join xp_personal_file pf on pf.mid = p.mid and pf.workstatus = "
                                    "'Работает' where p.mid in (select mid from teachers) and upper(s.lesson_teacher) in "
                                    "(upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)), upper(xp_format_fio(p.lastname, "
                                    "p.firstname, p.patronymic, 1)), upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 4)), "
                                    "upper(p.lastname)) order by (select count(*) from teachers t where t.mid = p.mid and t.cid = s.cid) "
                                    "desc, p.mid limit 1)");
    steps.FirstTeacherRequired = false;
    // Archived themes are passed over, and of several matches the lowest key is taken, so the
    // choice does not depend on row order.
    steps.ThemeKey = xp::format(QStringLiteral("(select min(o.oid) from organizations o where o.cid = s.cid and coalesce(o.archive, 0) = 0 "
                                               "and %s)"),
                                {match});
    steps.LessonNumber = QStringLiteral("strtoint(s.lesson_num)");
    steps.FillReports = false;
    return RunWeeklyVariantPipeline(steps, Busy);
}
