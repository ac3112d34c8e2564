/*
 * Turns a timetable read from files into SQL. The step methods append statements to FScript, and
 * RunScript sends them through ScriptExecutor against the staging table tmp_schedule, where names
 * are replaced by database keys. Order matters: disciplines are looked up through the group key,
 * themes through the course key, and the protection of existing lessons compares group, date and
 * period. Protect marks staged rows in sheid, asks the user and leaves one last statement in
 * FScript for the caller to run. Name checks and reports query the data module directly, outside
 * the script. The registry at the end owns the module kinds.
 */
#include "scheduleImportBase.h"

#include "ModuleSql.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "ScheduleImportCells.h"
#include "xpScheduleImportFormUnit.h"
#include "xpUtilUnit.h"

#include <QDate>

TScheduleImportModule::TScheduleImportModule(const TScheduleImportParams &Params)
    : FFiles(Params.Files)
    , FLog(Params.Log)
    , FSchoolYear(Params.SchoolYear)
    , FTerm(Params.Term)
    , FFaculty(Params.Faculty)
    , FCathedra(Params.Cathedra)
    , FGroup(Params.Group)
{
    // The default target of the script is the program's database. The member is public and can be
    // replaced after construction, and then everything sent through Execute goes to the
    // replacement.
    ScriptExecutor = [](const QString &Sql) { dataModule().ExecuteSQL(Sql); };
}

TScheduleImportModule::~TScheduleImportModule() = default;

void TScheduleImportModule::Execute(const QString &Sql)
{
    ScriptExecutor(Sql);
}

void TScheduleImportModule::CreateErrorsTable()
{
    // Goes straight to the data module and not through ScriptExecutor, so a replaced executor does
    // not see this statement. It has to run before any step that inserts into tmp_import_errors.
    // The drop makes a second import in the same session start with an empty list.
    dataModule().ExecuteSQL(
        QStringLiteral("drop table if exists tmp_import_errors; \r\ncreate temporary table tmp_import_errors (error character varying); "));
}

// --- the script runner, errors and report ---------------------------------------------

void TScheduleImportModule::RunScript(TxpFindIndicatorForm *Busy, bool OneByOne)
{
    // FScript is read but not cleared here, so a caller that goes on adding statements must clear
    // it first, or the old ones run again.
    if (Busy)
        Busy->IncMax(int(FScript.size()));
    // A comment line is recognised by its first three characters, including the blank. Such a line
    // becomes the progress text and is not sent to the database.
    const auto isComment = [](const QString &Line) { return Line.startsWith(QStringLiteral("-- ")); };
    if (OneByOne) {
        // as_const keeps the loop from detaching, and so copying, the shared Qt list.
        for (const QString &line : std::as_const(FScript)) {
            if (Busy && isComment(line))
                Busy->SetDetail(line.mid(2));
            else
                Execute(line);
            if (Busy)
                Busy->StepBy(1);
        }
        return;
    }
    QString buffer;
    int n = 0;
    // Sends what has gathered as one text and starts a new batch. With an empty buffer nothing is
    // sent, so two comment lines in a row, or a comment at the very start, cause no empty call.
    const auto flush = [&] {
        if (!buffer.isEmpty())
            Execute(buffer);
        if (Busy && n > 0)
            Busy->StepBy(n);
        buffer.clear();
        n = 0;
    };
    for (const QString &line : std::as_const(FScript)) {
        if (isComment(line)) {
            // The statements gathered so far belong to the previous heading, so they run before
            // the progress text changes.
            flush();
            if (Busy)
                Busy->SetDetail(line.mid(2));
        } else {
            // The limit is tested before the line is added: 120 statements without a comment line
            // go out as batches of 50, 50 and 20.
            if (n >= 50)
                flush();
            // Entries are joined by a line break only, so each one must bring its own closing
            // semicolon. An entry that holds several statements still counts as one line.
            buffer += QStringLiteral("\r\n") + line;
            ++n;
        }
    }
    // Sends the last batch, which neither a comment line nor the limit has pushed out.
    flush();
}

void TScheduleImportModule::ListErrors()
{
    auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("select error from tmp_import_errors"));
    for (; !q->Eof(); q->Next())
        FLog->Add(xp::fieldText(*q, "error"));
}

void TScheduleImportModule::ReportUpdatedWeeks()
{
    // Counts the rows still staged, not the rows written to the timetable. The inner joins leave
    // out rows whose week, lesson type or period has no match, so the log shows only fully
    // resolved lessons.
    auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("select w.week_id, w.week_name, count(*) as cnt from tmp_schedule s \r\n join qdm_weeks w on w.week_id=s.week_id \r\n"
                       " join eventtools e on e.typeid=s.pair_type_id \r\n join periods p on p.lid=s.lid \r\ngroup by w.week_id, "
                       "w.week_name order by w.week_name "));
    for (; !q->Eof(); q->Next())
        FLog->Add(xp::format(QStringLiteral("Обновлено расписание %s - %d записей"),
                             {xp::fieldText(*q, "week_name"), xp::fieldInt(*q, "cnt")}));
}

void TScheduleImportModule::LoadYearBounds()
{
    auto q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("select begdate,enddate from school_year where xp_key=%d"), {FSchoolYear}));
    // With no such school year both bounds keep their earlier values, which are invalid dates
    // unless they were set before.
    if (q->Eof())
        return;
    FYearBegin = xp::fieldDateTime(*q, "begdate");
    FYearEnd = xp::fieldDateTime(*q, "enddate");
}

// --- name checks ----------------------------------------------------------------------

bool TScheduleImportModule::ReportUnmatched(const QString &Sql, const QString &Prefix)
{
    // The query must return the unknown names joined into a single text. Empty text means that
    // every name was matched: nothing is logged and the check passes.
    const QString unmatched = xp::sqlText(Sql);
    if (unmatched.isEmpty())
        return true;
    FLog->Add(Prefix + unmatched);
    return false;
}

bool TScheduleImportModule::CheckDisciplineNames(const QStringList &List)
{
    return ReportUnmatched(TScheduleImportForm::UnmatchedDisciplinesSql(List), QStringLiteral("Не найдены дисциплины: "));
}

QString TScheduleImportModule::FormatsLiteral(const QList<int> &Formats)
{
    QStringList items;
    for (int f : Formats)
        items << QString::number(f);
    // The cast is needed for an empty list, because PostgreSQL cannot tell the type of a bare
    // ARRAY[]. Formats 1 and 3 give ARRAY[1,3]::integer[].
    return QStringLiteral("ARRAY[") + items.join(u',') + QStringLiteral("]::integer[]");
}

bool TScheduleImportModule::CheckTeacherNames(const QStringList &List, const QList<int> &Formats)
{
    QString source;
    BuildArrayValuesQuery(List, source);
    // Without formats the name is compared with the personal code in pf.liter, with formats it
    // goes through checkfio. In both cases value[1] is the first element, since PostgreSQL arrays
    // count from 1.
    const QString match = Formats.isEmpty()
                              ? QStringLiteral("trim(pf.liter) = t.value[1]")
                              : xp::format(QStringLiteral("checkfio(t.value[1], p.lastname, p.firstname, p.patronymic, %s, true)"),
                                           {FormatsLiteral(Formats)});
    // Blank names are left out before the search, and distinct names an unknown teacher once
    // however many rows carry the name. A person counts only with a row in teachers and a personal
    // file.
    return ReportUnmatched(
        xp::format(QStringLiteral("select string_agg(distinct t.value[1], ', ') from (%s) t where coalesce(t.value[1], '') <> '' "
                                  "and not exists (select 1 from teachers tc join xp_personal_file pf on pf.mid = tc.mid join "
                                  "people p on p.mid = tc.mid where %s)"),
                   {source, match}),
        QStringLiteral("Не найдены преподаватели: "));
}

bool TScheduleImportModule::CheckLessonTypeNames(const QStringList &List, int Column)
{
    return ReportUnmatched(TScheduleImportForm::UnmatchedLessonTypesSql(List, Column), QStringLiteral("Не найдены типы занятий: "));
}

bool TScheduleImportModule::CheckRoomNames(const QStringList &List, int Mode)
{
    return ReportUnmatched(TScheduleImportForm::UnmatchedRoomsSql(List, Mode), QStringLiteral("Не найдены аудитории: "));
}

bool TScheduleImportModule::CheckPeriodNames(const QStringList &List)
{
    // Periods belong to a school year, so a name known only in another year is reported as
    // missing.
    return ReportUnmatched(TScheduleImportForm::UnmatchedPeriodsSql(List, FSchoolYear), QStringLiteral("Не найдены учебные интервалы: "));
}

// --- resolution steps -----------------------------------------------------------------

void TScheduleImportModule::AddWeeksStep()
{
    // The error lines must be inserted before the delete, because they are built from the very
    // rows it removes. A row without a date finds no week either, so it is reported with an empty
    // date and dropped. min() settles on one week if several of the term contain the date.
    FScript << QStringLiteral("-- недели")
            << xp::format(QStringLiteral("update tmp_schedule s set week_id = (select min(w.week_id) from qdm_weeks w join term_weeks tw "
                                         "on tw.week_id = w.week_id where tw.trmid = %d and s.lesson_date between w.wstart_date and "
                                         "w.wend_date), day_of_week = weekday(s.lesson_date) + 1;"),
                          {FTerm})
            << QStringLiteral("insert into tmp_import_errors(error) select 'Не найдена дата занятия ' || "
                              "coalesce(to_char(lesson_date, 'DD.MM.YYYY'), '') from tmp_schedule where week_id is null group by "
                              "lesson_date order by lesson_date;")
            << QStringLiteral("delete from tmp_schedule where week_id is null;");
}

void TScheduleImportModule::AddGroupsStep()
{
    // The name is looked up in the group history of the chosen school year, so a group renamed
    // since then is found by the name it had in that year. The comparison is exact, including
    // case. Unknown groups are reported once each, then their rows are deleted, so later steps can
    // rely on gid.
    FScript << QStringLiteral("-- группы")
            << xp::format(QStringLiteral("update tmp_schedule s set gid = (select min(gh.gid) from group_history gh where gh.name = "
                                         "s.lesson_group and gh.school_year = %d);"),
                          {FSchoolYear})
            << QStringLiteral("insert into tmp_import_errors(error) select 'Не найдена группа ' || coalesce(lesson_group, '') from "
                              "tmp_schedule where gid is null group by lesson_group order by lesson_group;")
            << QStringLiteral("delete from tmp_schedule where gid is null;");
}

void TScheduleImportModule::AddTeachersStep(const QList<int> &Formats)
{
    // Unlike weeks and groups, an unmatched teacher drops no row and adds no error: array_agg over
    // no rows gives null and the lesson stays without a teacher. Only people with the working
    // status and a row in teachers are considered. If one name fits two people, both keys land in
    // the array.
    FScript << QStringLiteral("-- преподаватели")
            << xp::format(QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(distinct p.mid) from people p join "
                                         "xp_personal_file pf on pf.mid = p.mid where pf.workstatus = 'Работает' and exists (select 1 "
                                         "from teachers tc where tc.mid = p.mid) and exists (select 1 from unnest(s.lesson_teachers) "
                                         "x(name) where checkFio(x.name, p.lastname, p.firstname, p.patronymic, %s, true))) where "
                                         "s.lesson_teachers is not null;"),
                          {FormatsLiteral(Formats)});
}

void TScheduleImportModule::AddRoomsStep(bool TeachingOnly)
{
    // Either the full or the short room name may match, ignoring case, and only rooms with status
    // 1 count. The left join keeps rooms without a type, and coalesce then treats them as teaching
    // rooms, so TeachingOnly does not lose them. Unmatched rooms leave the lesson in place without
    // an error line.
    FScript << QStringLiteral("-- аудитории")
            << xp::format(QStringLiteral("update tmp_schedule s set rid = (select array_agg(r.rid order by r.rid) from rooms r left join "
                                         "roomtypes rt on rt.rtid = r.\"type\" where r.status = 1 and exists (select 1 from "
                                         "unnest(s.lesson_rooms) x(name) where upper(x.name) in (upper(r.name), upper(r.short_name)))%s) "
                                         "where s.lesson_rooms is not null;"),
                          {TeachingOnly ? QStringLiteral(" and coalesce(rt.purpose, 'учебная') = 'учебная'") : QString()});
}

void TScheduleImportModule::AddPeriodsStep()
{
    // Only the first element of lesson_pair decides whether the row survives. For a lesson with
    // pairs 3 and 4, lid becomes the key of period 3 and extra_periods holds the key of period 4,
    // in order of starting time. The extra periods come last because they are compared with lid,
    // which must already be filled. A further pair that is not found is left out without an error
    // line.
    FScript << QStringLiteral("-- распорядок")
            << xp::format(QStringLiteral("update tmp_schedule s set lid = (select min(p.lid) from periods p where p.s_year_id = %d and "
                                         "(p.name = s.lesson_pair[1] or p.short_name = s.lesson_pair[1]));"),
                          {FSchoolYear})
            << QStringLiteral("insert into tmp_import_errors(error) select 'Не найден интервал ' || coalesce(lesson_pair[1], '') from "
                              "tmp_schedule where lid is null group by lesson_pair[1] order by lesson_pair[1];")
            << QStringLiteral("delete from tmp_schedule where lid is null;")
            // The first period is the lesson's own: the others, when any, extend it.
            << xp::format(QStringLiteral("update tmp_schedule s set extra_periods = (select array_agg(p.lid order by p.starttime, p.lid) "
                                         "from periods p where p.s_year_id = %d and (p.name = any(s.lesson_pair) or p.short_name = "
                                         "any(s.lesson_pair)) and p.lid <> s.lid);"),
                          {FSchoolYear});
}

void TScheduleImportModule::AddDisciplinesStep()
{
    // Needs gid, so the groups step has to run first. The course is searched only among the
    // disciplines of the curriculum for the group's own profession and study year, which keeps a
    // like-named course of another programme out. Where several fit, the lowest q_discipline_id
    // wins. A discipline that is not found leaves cid null and the row stays.
    FScript << QStringLiteral("-- дисциплины")
            << QStringLiteral("update tmp_schedule s set cid = (select c.cid from groupname g join qualif_demands q on q.mpid = "
                              "g.f_militaryprofession join curriculum clm on clm.q_demand_id = q.q_demand_id join "
                              "studyyears2curriculum s2c on s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid join "
                              "q_demand_disciplines qd on qd.q_demand_id = q.q_demand_id join courses c on c.cid = qd.cid left join "
                              "meta_course mc on mc.id = c.meta_course where g.gid = s.gid and (s.lesson_course in (mc.shortname, "
                              "mc.name, c.title, c.alias) or upper(s.lesson_course) in (upper(mc.name), upper(c.title))) order by "
                              "qd.q_discipline_id limit 1) where coalesce(s.lesson_course, '') <> '';");
}

void TScheduleImportModule::AddLessonTypesStep(int Column)
{
    static const char *columns[4] = {"alias", "typename", "alias_plan", "alias_shedule"};
    QStringList names;
    // A column from 0 to 3 picks a single name column, any other value picks all four. Column 2
    // gives upper(trim(e.alias_plan)) alone, while -1 gives the four expressions joined by commas.
    for (int c = 0; c < 4; ++c)
        if (Column < 0 || Column > 3 || c == Column)
            names << QStringLiteral("upper(trim(e.%1))").arg(QString::fromLatin1(columns[c]));
    // An empty lesson type is never matched, even if a type in eventtools has an empty alias. Such
    // rows are reported and deleted like those with an unknown type.
    FScript << QStringLiteral("-- виды занятий")
            << xp::format(QStringLiteral("update tmp_schedule s set pair_type_id = (select min(e.typeid) from eventtools e where "
                                         "trim(s.lesson_type) <> '' and upper(trim(s.lesson_type)) in (%s));"),
                          {names.join(QStringLiteral(", "))})
            << QStringLiteral("insert into tmp_import_errors(error) select 'Не найден вид занятия ' || coalesce(lesson_type, '') from "
                              "tmp_schedule where pair_type_id is null group by lesson_type order by lesson_type;")
            << QStringLiteral("delete from tmp_schedule where pair_type_id is null;");
}

void TScheduleImportModule::AddThemesStep(bool CreateMissing)
{
    // Only a theme of the lesson's own course: an index alone may name a
    // theme of another discipline.
    const QString link = QStringLiteral("update tmp_schedule s set oid = (select min(o.oid) from organizations o where o.title_index = "
                                        "left(s.lesson_theme, 100) and o.cid = s.cid and coalesce(o.archive, 0) = 0) where s.oid is "
                                        "null and trim(coalesce(s.lesson_theme, '')) <> '';");
    // Needs cid from the disciplines step, since a row without a course matches no theme. Only the
    // first 100 characters are compared, the same length that is stored in title_index when a
    // theme is created.
    FScript << QStringLiteral("-- темы") << link;
    if (!CreateMissing)
        return;
    // Rows that the first link left open get a new theme, one per course and index even when many
    // lessons share it. An archived theme does not count as existing, so a new one is made beside
    // it. The link then runs again to pick up the new keys, and its test for a null oid leaves the
    // earlier matches alone.
    FScript << xp::format(QStringLiteral("insert into organizations (cid, level, prev_ref, module, \"position\", __s_year_id, title, "
                                         "title_index, description) select distinct on (s.cid, left(s.lesson_theme, 100)) s.cid, 0, -1, "
                                         "0, 0, %d, left(s.lesson_theme, 1024), left(s.lesson_theme, 100), 'Создано импортом' from "
                                         "tmp_schedule s where s.cid is not null and s.oid is null and trim(coalesce(s.lesson_theme, "
                                         "'')) <> '' and not exists (select 1 from organizations o where o.cid = s.cid and "
                                         "coalesce(o.archive, 0) = 0 and o.title_index = left(s.lesson_theme, 100));"),
                          {FSchoolYear})
            << link;
}

const QStringList &ScheduleImportWeekdays()
{
    // Monday has index 0. The list is static, so the returned reference stays valid between calls.
    static const QStringList days{QStringLiteral("понедельник"), QStringLiteral("вторник"), QStringLiteral("среда"),
                                  QStringLiteral("четверг"),     QStringLiteral("пятница"), QStringLiteral("суббота"),
                                  QStringLiteral("воскресенье")};
    return days;
}

QString ScheduleImportWorkbookFilter()
{
    return QStringLiteral("Таблицы (*.ods, *.xlsx, *.xls)|*.ods;*.xlsx;*.xls|Эл. таблица (*.ods)|*.ods|Excel (*.xlsx)|*.xlsx|"
                          "Excel 97-2003 (*.xls)|*.xls");
}

bool ScheduleImportGroupChosen(int Group, QString &Message)
{
    // A group key of 0 stands for all groups, so it is refused here. On success the message is
    // emptied, which removes any text from an earlier check.
    Message = Group > 0 ? QString() : QStringLiteral("Выберите группу");
    return Group > 0;
}

// --- text helpers ---------------------------------------------------------------------

QString TScheduleImportModule::SanitizeText(const QString &Text)
{
    QString s = Text;
    // Characters are replaced one for one, so the length does not change: a carriage return with a
    // line feed turns into two blanks, not one.
    for (QChar &c : s)
        if (c.unicode() < 32)
            c = u' ';
    return s;
}

QStringList TScheduleImportModule::RemoveEmptyItems(const QStringList &Items)
{
    QStringList kept;
    for (const QString &i : Items)
        if (!i.isEmpty())
            kept << i;
    return kept;
}

QVariant TScheduleImportModule::CellValue(const xp::Worksheet &Sheet, const xp::Cell *Cell, int Row, int Column)
{
    return TScheduleImportForm::CellValue(Sheet, Cell, Row, Column);
}

void TScheduleImportModule::AddDistinctItem(QStringList &List, const QString &Text)
{
    TScheduleImportForm::AddDistinctItem(List, Text);
}

void TScheduleImportModule::BuildArrayValuesQuery(const QStringList &List, QString &Sql)
{
    TScheduleImportForm::BuildArrayValuesQuery(List, Sql);
}

void TScheduleImportModule::BuildSplitValuesQuery(const QStringList &List, const QString &Delimiter, QString &Sql)
{
    TScheduleImportForm::BuildSplitValuesQuery(List, Delimiter, Sql);
}

// --- protection of existing lessons ---------------------------------------------------

QString TScheduleImportModule::SamePlaceMark(const QString &Join, const QString &Condition)
{
    // Join is set directly before WHERE, so a text that is not empty must end with a line break or
    // a blank. Rows whose gid or lid is still null match nothing, so the marks make sense only
    // after the groups and periods steps have run.
    return QStringLiteral("UPDATE tmp_schedule h \r\nSET sheid = vs.sheid \r\nFROM vw_schedule vs \r\n") + Join
           + QStringLiteral("WHERE  vs.gid = h.gid AND vs.lesson_date = h.lesson_date AND vs.period = h.lid AND \r\n ") + Condition
           + QStringLiteral(";");
}

QString TScheduleImportModule::LessonWorkMark(bool WithSheets)
{
    // The brackets hold the inserted condition together, so that an OR inside it cannot get round
    // the comparison of group, date and period.
    return SamePlaceMark(QString(), QStringLiteral("(") + TScheduleImportForm::LessonWorkExistsSql(true, WithSheets) + QStringLiteral(")"));
}

TScheduleImportModule::TProtection TScheduleImportModule::BaseProtection()
{
    TProtection p;
    // Sheets whose grades are all 'true' or 'false' do not lead to the first question.
    p.FirstMark = SamePlaceMark(QStringLiteral("JOIN journalcertification jc ON jc.f_qdm_schedule = vs.sheid \r\n"),
                                QStringLiteral("EXISTS (SELECT 1 FROM term_grades tg WHERE tg.jcid = jc.jcid AND lower(tg.grade) NOT "
                                               "IN ('true', 'false'))"));
    p.FirstQuestion = QStringLiteral("В существующем расписании имеются занятия с оценками в промежуточной/итоговой аттестации.\r\n"
                                     "Пропустить указанные занятия?\r\nДа - пропустить. Отмена - прервать импорт.\r\n");
    p.SecondMark = LessonWorkMark(true);
    p.SecondQuestion = QStringLiteral("В существующем расписании имеются занятия с оценками, заданиями, планом проведения занятия или "
                                      "ведомостями без оценок.\r\nПроизвести очистку в расписании?\r\n");
    p.DeleteSheets = true;
    return p;
}

bool TScheduleImportModule::Run(TxpFindIndicatorForm *Busy)
{
    return Protect(Busy, BaseProtection());
}

QString TScheduleImportModule::MarkedLessons()
{
    auto q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT vs.lesson_date, h.lesson_group, c.title \r\nFROM tmp_schedule h \r\n"
                                                              "JOIN vw_schedule vs ON vs.sheid = h.sheid \r\nJOIN courses c ON c.cid = "
                                                              "vs.cid ORDER BY vs.lesson_date;"));
    QString lines;
    for (; !q->Eof(); q->Next())
        lines += xp::format(QStringLiteral("Дата: %s Группа: %s Дисциплина: %s"),
                            {xp::fieldDate(*q, "lesson_date").toString(QStringLiteral("dd.MM.yyyy")), xp::fieldText(*q, "lesson_group"),
                             xp::fieldText(*q, "title")})
                 + QStringLiteral("\r\n");
    return lines;
}

bool TScheduleImportModule::Protect(TxpFindIndicatorForm *Busy, const TProtection &P)
{
    const QString dropMarked = QStringLiteral("DELETE FROM tmp_schedule WHERE sheid is not null;");
    // The mark is added to whatever FScript already holds, so steps still waiting there run first
    // and have their keys filled in when the lessons are compared.
    FScript << P.FirstMark;
    RunScript(Busy);
    FScript.clear();
    QString lines = MarkedLessons();
    if (!lines.isEmpty()) {
        if (ShowMessageForm(P.FirstQuestion + lines, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbCancel)
            != mrYes)
            return false;
        // Skipping removes the staged rows, not the existing lessons. It also takes away the marks
        // of the first round, so that the second list does not show these lessons again.
        Execute(dropMarked);
    }
    FScript << P.SecondMark;
    RunScript(Busy);
    FScript.clear();
    lines = MarkedLessons();
    if (!lines.isEmpty()) {
        const TModalResult answer = ShowMessageForm(P.SecondQuestion + lines, QStringLiteral("Подтверждение"),
                                                    TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        // Yes clears the existing lessons and keeps the staged rows that replace them. No drops
        // the staged rows and leaves the existing lessons as they are. Any other answer stops the
        // import before this round has deleted anything.
        if (answer == mrYes) {
            // What hangs on the marked lessons first, then the lessons and
            // their sheets.
            for (const char *table : {"qdm_sh_grades", "qdm_schedule_modules", "qdm_homework", "qdm_sh_module_fact"})
                Execute(xp::format(QStringLiteral("DELETE FROM %s x USING tmp_schedule h WHERE x.sheid = h.sheid AND x.week_id = "
                                                  "h.week_id;"),
                                   {QString::fromLatin1(table)}));
            Execute(QStringLiteral("DELETE FROM qdm_schedule s USING tmp_schedule h WHERE s.sheid = h.sheid;"));
            if (P.DeleteSheets)
                Execute(QStringLiteral("DELETE FROM journalcertification jc USING tmp_schedule h WHERE jc.f_qdm_schedule = h.sheid;"));
        } else if (answer == mrNo) {
            Execute(dropMarked);
        } else {
            return false;
        }
    }
    // This statement is only queued, so the caller must run the script again for it to take
    // effect. It removes the existing lessons at each date and period that a staged row of the
    // same main group is about to fill. Rows skipped above are no longer staged, so their existing
    // lessons are not touched by it.
    FScript << QStringLiteral("DELETE FROM qdm_schedule s USING vw_schedule vs \r\nJOIN tmp_schedule h ON vs.lesson_date = h.lesson_date "
                              "AND vs.period = h.lid \r\nWHERE s.sheid = vs.sheid AND vs.main_gid = h.gid;");
    return true;
}

// --- module kinds and the registry ----------------------------------------------------

int TScheduleImportModuleClass::FileCount() const
{
    // One file is the default, and a kind that reads several overrides this together with the
    // filter, which here is the same for every index.
    return 1;
}

QString TScheduleImportModuleClass::FileFilter(int, QString &Title) const
{
    Title = QStringLiteral("Выберите файл для загрузки расписания");
    return QStringLiteral("Таблицы (*.ods, *.xlsx, *.xls)|*.ods;*.xlsx;*.xls|Excel (*.xlsx)|*.xlsx|Excel 97-2003 (*.xls)|*.xls|"
                          "Эл. таблица (*.ods)|*.ods");
}

bool TScheduleImportModuleClass::CheckFile(int, const QString &FileName, QString &Message) const
{
    // Accepts any file without opening it and hands back its name for the log.
    Message = FileName;
    return true;
}

bool TScheduleImportModuleClass::CheckParams(int, int, int, int, int, QString &Message) const
{
    Message.clear();
    return true;
}

TScheduleImportModules &TScheduleImportModules::Instance()
{
    static TScheduleImportModules registry;
    return registry;
}

void TScheduleImportModules::RegisterImportModule(const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> ModuleClass)
{
    auto entry = std::make_unique<TModuleConfig>();
    // The raw pointer is taken before the move below, which leaves ModuleClass empty. The entry
    // only refers to the kind, while m_classes owns it. The caption is not compared with earlier
    // ones, so registering twice gives two entries.
    entry->ModuleClass = ModuleClass.get();
    entry->Caption = Caption;
    m_classes.push_back(std::move(ModuleClass));
    m_entries.push_back(std::move(entry));
}

void TScheduleImportModules::FillNames(QStringList &Names, std::vector<const TModuleConfig *> &Objects) const
{
    for (const auto &e : m_entries) {
        Names << e->Caption;
        // The pointers stay good when more kinds are registered, because each entry is a separate
        // heap object and only the vector of owners grows. Clear makes them invalid.
        Objects.push_back(e.get());
    }
}

void TScheduleImportModules::Clear()
{
    // Entries go first because they point to the kinds, so no entry is left referring to a
    // destroyed one.
    m_entries.clear();
    m_classes.clear();
}

void RegisterImportModule(const QString &Caption, std::unique_ptr<TScheduleImportModuleClass> ModuleClass)
{
    TScheduleImportModules::Instance().RegisterImportModule(Caption, std::move(ModuleClass));
}
