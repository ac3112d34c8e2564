// The weekly-variant post-processing of the day-grid, lesson-list and
// lesson-column layouts: weeks of the term, a variant for every new week,
// the protection of lessons with grades or plans, the lessons written into
// the week's variant and the report of what stayed unresolved. The layouts
// differ only in the steps their TWeeklyVariantSteps name.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <QDate>

namespace {

// Staging table that carries the whole import: the script steps fill in its discipline, week,
// group and period columns, the final insert turns its rows into qdm_schedule lessons, and the
// listings read it again to name what did not resolve. RunWeeklyVariantPipeline drives this by
// queuing SQL in FScript, running it in batches and clearing it between them, with a question to
// the user after the first batch. An empty SQL fragment in TWeeklyVariantSteps selects the shared
// default for that step.
const QString kStaging = QStringLiteral("tmp_schedule");

} // namespace

int TScheduleImportForm::DayOfWeek(const QDate &Date)
{
    // Qt counts Monday as 1 to Sunday as 7, while the result starts the week on Sunday: Sunday
    // gives 7 % 7 + 1 = 1, Monday 2, Saturday 7. An invalid date has day 0 in Qt and so also
    // yields 1.
    return Date.dayOfWeek() % 7 + 1;
}

// Builds one insert from the staging rows. The join kinds decide which rows survive: a left join
// keeps a lesson whose week, variant, course or type is unknown, with cid and pair_type_id falling
// back to 0, while an inner join drops it. The join to periods is always inner, so a row whose
// PeriodColumn matches no period is never written.
QString TScheduleImportForm::WeeklyLessonsInsertSql(const TWeeklyVariantSteps &Steps)
{
    const QString weeks = Steps.WeeksRequired ? QStringLiteral("join") : QStringLiteral("left join");
    const QString known = Steps.CourseAndTypeRequired ? QStringLiteral("join") : QStringLiteral("left join");
    const QString separator = SqlStringLiteral(Steps.ThemeSeparator);
    // By default the theme text holds index and lesson number around the separator: with "/" as
    // separator, "3.1/2" looks up title_index "3.1" within the course and takes "2" as the number.
    // min(o.oid) keeps the subquery to a single value when several unarchived themes share an
    // index.
    const QString theme = Steps.ThemeKey.isEmpty()
                              ? xp::format(QStringLiteral("(select min(o.oid) from organizations o where o.cid = s.cid and coalesce(o.archive, "
                                                          "0) = 0 and o.title_index = split_part(s.lesson_theme, %s, 1))"),
                                           {separator})
                              : Steps.ThemeKey;
    const QString number = Steps.LessonNumber.isEmpty()
                               ? xp::format(QStringLiteral("strtoint(split_part(s.lesson_theme, %s, 2))"), {separator})
                               : Steps.LessonNumber;
    // One lesson type per row even when two kinds share an alias.
    return xp::format(
        QStringLiteral(
            "insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, st_state_id, "
            "pair_type_id, f_organizations, lesson_num, idcathedra) select v.sh_var_id, concat_ws(' ', e.alias, c.title), "
            "coalesce(c.cid, 0), %s, s.gid, 0, %s, s.%s, s.day_of_week, 0, coalesce(e.typeid, 0), %s, %s, (select cc.cathedraid from "
            "course2cathedra cc where cc.cid = c.cid and cc.is_main <> 0 order by cc.cathedraid "
            "limit 1) from tmp_schedule s %s qdm_weeks w on w.week_id = s.week_id %s qdm_schedule_variants v on v.sh_var_id = "
            "w.sh_var_id %s courses c on c.cid = s.cid and c.status = 0 %s lateral (select e1.typeid, e1.alias from eventtools e1 "
            "where upper(s.lesson_type) in (upper(e1.alias), upper(e1.typename)) order by e1.typeid limit 1) e on true join periods "
            "p on p.lid = s.%s%s; "),
        {NormalisedRoomsSql(QStringLiteral("s.lesson_room")), Steps.Teachers, Steps.PeriodColumn, theme, number, weeks, weeks,
         known, known, Steps.PeriodColumn, Steps.FirstTeacherRequired ? QStringLiteral(" where s.teacher_mid[1] > 0") : QString()});
}

// Runs a query and logs one line per row, returning whether there was anything to log. Fields must
// follow the order of the placeholders in Line; the one named by DateField is printed like
// 02.09.2024.
bool TScheduleImportForm::LogListing(const QString &Heading, const QString &Line, const QString &Sql, const QList<QByteArray> &Fields,
                                     const QByteArray &DateField)
{
    // Lines are collected first so that the heading appears only when rows exist, and the inner
    // scope releases the dataset before logging starts.
    QStringList lines;
    {
        auto q = dataModule().CreateDataSetFromSQL(Sql);
        for (; !q->Eof(); q->Next()) {
            QVariantList values;
            for (const QByteArray &f : Fields)
                values.append(f == DateField ? xp::fieldDate(*q, f.constData()).toString(QStringLiteral("dd.MM.yyyy"))
                                                   : xp::fieldText(*q, f.constData()));
            lines << xp::format(Line, values);
        }
    }
    if (lines.isEmpty())
        return false;
    Log(Heading);
    for (const QString &line : std::as_const(lines))
        Log(line);
    return true;
}

void TScheduleImportForm::ReportUnfilledLessons(TxpFindIndicatorForm *Busy)
{
    if (Busy)
        Busy->SetTitle(QStringLiteral("Проверка заполнения"));
    // The left join keeps a lesson in the report even if its group has no name recorded for this
    // school year.
    const QString group = xp::format(QStringLiteral("left join group_history gh on gh.gid = s.gid and gh.school_year = %d"), {SchoolYearKey()});
    const QString order = QStringLiteral(" order by gh.name, s.lesson_date, s.lesson_pair");
    // Every query returns its variable part as t, so the first three listings can share one field
    // list.
    const QString row = QStringLiteral("select gh.name as g, s.lesson_date as d, s.lesson_pair as p, ");
    const QList<QByteArray> fields{"g", "d", "p", "t"};
    LogListing(QStringLiteral("Не найдены дисциплины РПД:"), QStringLiteral("  Группа: %s. Дата: %s. Занятие: %s. Дисциплина: %s"),
               row + QStringLiteral("s.lesson_course as t from tmp_schedule s ") + group + QStringLiteral(" where s.cid is null") + order,
               fields, "d");
    // Uses the same alias-or-name comparison as the default lesson insert. A row with no lesson
    // type matches nothing and is listed too.
    LogListing(QStringLiteral("Не найдены виды занятий:"), QStringLiteral("  Группа: %s. Дата: %s. Занятие: %s. Вид занятий: %s"),
               row + QStringLiteral("s.lesson_type as t from tmp_schedule s ") + group
                   + QStringLiteral(" where not exists (select 1 from eventtools e where upper(s.lesson_type) in (upper(e.alias), "
                                    "upper(e.typename)))")
                   + order,
               fields, "d");
    // A room cell may hold several names: "12, 14" is split, trimmed and checked as two rooms.
    // Blank pieces are skipped, and a null cell produces no rows at all.
    LogListing(QStringLiteral("Не найдены аудитории:"), QStringLiteral("  Группа: %s. Дата: %s. Занятие: %s. Аудитория: %s"),
               row + QStringLiteral("x.room as t from tmp_schedule s cross join lateral (select trim(r0) as room from "
                                    "unnest(string_to_array(s.lesson_room, ',')) r0) x ")
                   + group
                   + QStringLiteral(" where x.room <> '' and not exists (select 1 from rooms r where upper(trim(r.short_name)) = "
                                    "upper(x.room))")
                   + order,
               fields, "d");
    // A 0 inside teacher_mid marks an unresolved teacher. The listing gives only the lesson's
    // place, hence three fields.
    LogListing(QStringLiteral("Не найдены преподаватели:"), QStringLiteral("  Группа: %s. Дата: %s. Занятие: %s"),
               row + QStringLiteral("null as t from tmp_schedule s ") + group + QStringLiteral(" where 0 = any(s.teacher_mid)"),
               {"g", "d", "p"}, "d");
}

// Returns false when the question about protected lessons is declined. The first batch, including
// the week variants, has already run by then, but no lessons have been deleted or inserted by the
// later steps.
bool TScheduleImportForm::RunWeeklyVariantPipeline(const TWeeklyVariantSteps &Steps, TxpFindIndicatorForm *Busy)
{
    using TPeriodLookup = TWeeklyVariantSteps::TPeriodLookup;
    using TDisciplineStep = TWeeklyVariantSteps::TDisciplineStep;
    const int term = TermKey(), year = SchoolYearKey();
    const QString &period = Steps.PeriodColumn;
    QString disciplines = DemandDisciplinesSql(kStaging);
    // The fallback touches only rows whose cid is still null, so matches made by the statements
    // before it are kept.
    if (Steps.AliasFallback)
        disciplines += QStringLiteral("update tmp_schedule s set cid = (select c.cid from courses c where c.status=0 and c.alias = "
                                      "s.lesson_course limit 1) WHERE cid is null;");
    if (Steps.Disciplines == TDisciplineStep::First)
        FScript << disciplines;
    // Weeks must be assigned before the next step, which by default discards rows lacking a week
    // or a group, and before the variants are built from what remains.
    FScript << Steps.BeforeWeeks << (Steps.Weeks.isEmpty() ? TermWeekSql(kStaging, term) : Steps.Weeks) << Steps.AfterWeeks;
    if (Steps.PlaceRows.isEmpty())
        FScript << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null; ");
    else
        FScript << Steps.PlaceRows;
    FScript << WeekVariantsSql(kStaging, year, FFiles.value(0), true);
    // Resolves lid from the full or short period name within the school year; without a match it
    // becomes null. Unless FirstMatch adds the limit, two matching periods make PostgreSQL reject
    // the scalar subquery and fail the statement.
    if (Steps.PeriodLookup != TPeriodLookup::None)
        FScript << xp::format(QStringLiteral("update tmp_schedule s set lid = (select l.lid from periods l where s.lesson_pair in (l.name, "
                                             "l.short_name) and l.s_year_id=%0:d%s);"),
                              {year, Steps.PeriodLookup == TPeriodLookup::FirstMatch ? QStringLiteral(" limit 1") : QString()});
    FScript << Steps.BeforeMark
            << (Steps.MarkLessons.isEmpty() ? ProtectedLessonsMarkSql(kStaging, QStringLiteral("lesson_date"), period, QStringLiteral("h.gid"))
                                            : Steps.MarkLessons);
    // The marks have to be in the table before the user can be asked about them, so the script
    // runs here and is cleared to keep its statements out of the next batch.
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    if (!(Steps.AskAboutLessons ? Steps.AskAboutLessons() : AskAboutProtectedLessons(kStaging, true, QStringLiteral("vs.groupname"))))
        return false;
    FScript << PresentLessonsDeleteSql(kStaging, QStringLiteral("lesson_date"), period, QStringLiteral("h.gid"));
    // Disciplines resolved at this point must still precede the themes and the lesson insert,
    // because the default insert reads s.cid for both course and theme.
    if (Steps.Disciplines == TDisciplineStep::InPlace || Steps.Disciplines == TDisciplineStep::InPlaceListed)
        FScript << disciplines;
    // The listing needs the resolved cid values, so the queued statements, including the deletion
    // of present lessons, are executed early. ORDER BY 2, 3, 1 sorts by group, date and then
    // discipline.
    if (Steps.Disciplines == TDisciplineStep::InPlaceListed) {
        BeforeScriptRun();
        RunImportScript(Busy, false);
        FScript.clear();
        LogListing(QStringLiteral("Не найдены дисциплины: "), QStringLiteral("Группа: %s. Дата: %s. Дисциплина: %s."),
                   QStringLiteral("SELECT DISTINCT trim(lesson_course) as lesson_course, groupName, lesson_date from tmp_schedule WHERE "
                                  "trim(lesson_course) > '' and cid is null ORDER BY 2, 3, 1"),
                   {"groupname", "lesson_date", "lesson_course"}, "lesson_date");
    }
    // Themes are queued ahead of the lessons because the default insert looks them up in
    // organizations. ThemeSeparator must not be empty on this path, since at(0) reads its first
    // character.
    if (Steps.Themes.isEmpty())
        FScript << ImportedThemesSql(kStaging, term, year, Steps.ThemeSeparator.at(0));
    else
        FScript << Steps.Themes;
    FScript << (Steps.Lessons.isEmpty() ? WeeklyLessonsInsertSql(Steps) : Steps.Lessons);
    if (Steps.ThemeLink)
        AddThemeDetailLinkStatement();
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    // The report reads the staging table, so it also covers rows that the inner joins kept out of
    // the schedule.
    if (Steps.FillReports)
        ReportUnfilledLessons(Busy);
    return true;
}
