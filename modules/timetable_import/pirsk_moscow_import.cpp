/*
 * Imports a workbook that lists one lesson per row under named column headings, in any column
 * order. ReadFile sends each sheet to ReadSheet, which writes rows to tmp_schedule through FScript
 * and gathers the distinct names to check. Process resolves periods from clock times, disciplines
 * from the group's curriculum and teachers from the division, then loads qdm_schedule. The
 * normalized time text and its validity flag link the two halves: the period step splits that text
 * in SQL and works only on rows with the flag set. Rows that find no period are reported and
 * deleted before the load.
 */
#include "pirsk_moscow_import.h"

#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpUtilUnit.h"

#include <QDate>
#include <QTime>

namespace {

// The second format takes hours of one digit, such as "9:00". When both fail the result is an
// invalid QTime, which callers must test.
QTime clockTime(const QString &Text)
{
    const QString t = Text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("hh:mm"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("h:mm"));
    return time;
}

// The two clock times of a range, "—" read as "-"; invalid when either fails.
std::pair<QTime, QTime> timeRange(const QString &Text)
{
    const QString t = Text.trimmed().replace(u'—', u'-');
    const qsizetype dash = t.indexOf(u'-');
    // Without a dash both times are default ones, which are invalid, so an empty text is no range
    // either.
    if (dash < 0)
        return {};
    // Both ends are cut to five characters: "09:00 — 10:30" gives 09:00 and 10:30, and whatever
    // follows the end time is ignored.
    return {clockTime(t.left(5)), clockTime(t.mid(dash + 1).trimmed().left(5))};
}

// Goes by the stored type: a text made of digits is not a number here.
bool isNumber(const QVariant &V)
{
    const auto t = QMetaType::Type(V.typeId());
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
}

// Numbers and dates give an empty string, so callers that accept numeric cells, as for group and
// room, test isNumber first.
QString cellText(const QVariant &V)
{
    return V.typeId() == QMetaType::QString ? V.toString().trimmed() : QString();
}

// The whole cell becomes a single element. Empty text gives NULL and not an array with an empty
// name, which keeps such lessons out of the teacher match and its errors.
QString arrayOfOne(const QString &Text)
{
    return Text.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("ARRAY[") + SqlStringLiteral(Text) + QStringLiteral("]");
}

// An SQL fragment that needs p to be people and x(name) to be the written name in the query around
// it. The numbers in the array are the same set ReadFile passes to CheckTeacherNames. It is read
// with fromLatin1, so it must stay free of Cyrillic.
const char *const kCheckFio = "checkFio(x.name, p.lastname, p.firstname, p.patronymic, ARRAY[0, 1, 5, 21], true)";

} // namespace

QString TPirskMoscowImportClass::FileFilter(int, QString &Title) const
{
    Title = QStringLiteral("Выберите файл расписания списком занятий");
    return ScheduleImportWorkbookFilter();
}

// Of the numbers passed in, only Group decides the result.
bool TPirskMoscowImportClass::CheckParams(int, int, int, int, int Group, QString &Message) const
{
    return ScheduleImportGroupChosen(Group, Message);
}

// Here lesson_pair is a single text with the clock times, not an array of period names.
// period_start and period_finish hold the periods found for its two ends, and
// is_lesson_pair_correct says whether the text can be split into times at all.
void TPirskMoscowImport::CreateStagingTable()
{
    FScript << QStringLiteral(
        "DROP TABLE IF EXISTS tmp_schedule; \r\nCREATE TEMPORARY TABLE tmp_schedule(\r\n  lesson_unit     character varying,\r\n  "
        "lesson_group    character varying,\r\n  lesson_date     date,\r\n  day_of_week     integer,\r\n  lesson_pair     character "
        "varying,\r\n  period_start    integer,\r\n  period_finish   integer,\r\n  extra_periods   integer[],\r\n  lesson_course   "
        "character varying,\r\n  lesson_theme    character varying,\r\n  lesson_type     character varying,\r\n  lesson_rooms    "
        "character varying[],\r\n  lesson_teachers character varying[],\r\n  week_id integer, sheid integer,\r\n  pair_type_id "
        "integer,\r\n  gid integer, lid integer, \r\n  cid integer, oid integer,\r\n  rid integer[], teacher_mid integer[],\r\n  "
        "is_lesson_pair_correct boolean\r\n);");
}

bool TPirskMoscowImport::ReadFile(TxpFindIndicatorForm *)
{
    {
        // The workbook lives only in this block and is gone before the name checks.
        const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
        for (int i = 0; i < book.sheetCount(); ++i) {
            const xp::Worksheet &sheet = book.sheet(i);
            FScript << QStringLiteral("-- Лист ") + sheet.name();
            ReadSheet(sheet);
        }
    }
    // Disciplines are not checked by name here; AddDisciplinesByPlanStep looks them up for each
    // lesson's group.
    CheckLessonTypeNames(FLessonTypeNames, -1);
    CheckRoomNames(FRoomNames, 0);
    CheckTeacherNames(FTeacherNames, {0, 1, 5, 21});
    return true;
}

// Compares the whole trimmed heading in row 0 without regard to case. The first match wins, and -1
// stands for a column that is not there.
int TPirskMoscowImport::FindColumn(const xp::Worksheet &Sheet, const QString &Header)
{
    for (int c = 0; c < Sheet.columnCount(); ++c)
        if (SheetCellText(Sheet, 0, c).trimmed().compare(Header, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool TPirskMoscowImport::IsTimeRangeValid(const QString &Text)
{
    const auto [from, to] = timeRange(Text);
    return from.isValid() && to.isValid();
}

// Call it only after IsTimeRangeValid, since an invalid time would print as nothing. "9:00 —
// 10:30" becomes "09:00 - 10:30"; the separator with its two spaces must stay as it is, because
// AddPeriodsByTimeStep splits on it.
QString TPirskMoscowImport::NormalizedTimeRange(const QString &Text)
{
    const auto [from, to] = timeRange(Text);
    return from.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") + to.toString(QStringLiteral("hh:mm"));
}

void TPirskMoscowImport::ReadSheet(const xp::Worksheet &Sheet)
{
    const int unit = FindColumn(Sheet, QStringLiteral("Подразделение"));
    const int date = FindColumn(Sheet, QStringLiteral("Дата"));
    const int group = FindColumn(Sheet, QStringLiteral("Номер группы"));
    const int course = FindColumn(Sheet, QStringLiteral("Дисциплина (модуль, цикл)"));
    const int kind = FindColumn(Sheet, QStringLiteral("Вид занятий"));
    const int theme = FindColumn(Sheet, QStringLiteral("Наименование темы"));
    const int time = FindColumn(Sheet, QStringLiteral("Время"));
    const int place = FindColumn(Sheet, QStringLiteral("Место"));
    const int teacher = FindColumn(Sheet, QStringLiteral("ФИО преподавателя"));
    // Only these three columns are required. A sheet without one of them is logged and skipped,
    // and the reading goes on with the next sheet.
    if (date < 0 || group < 0 || course < 0) {
        FLog->Add(QStringLiteral("Лист \"") + Sheet.name()
                  + QStringLiteral("\": не найдены обязательные колонки (Дата, Номер группы, Дисциплина)."));
        return;
    }
    for (int r = 1; r < Sheet.rowCount(); ++r) {
        // A column that was not found gives an empty QVariant, which cellText turns into an empty
        // string, so optional columns need no further test.
        const auto value = [&](int Column) {
            return Column < 0 ? QVariant() : CellValue(Sheet, Sheet.cell(r, Column), r, Column);
        };
        const QVariant d = value(date);
        QDate day;
        // A date can arrive as a date value, as a spreadsheet day number or as text. Day numbers
        // count from 30 December 1899: 45292 is 1 January 2024, and a fraction for the time of day
        // is dropped.
        if (d.typeId() == QMetaType::QDateTime)
            day = d.toDateTime().date();
        else if (isNumber(d))
            day = QDate(1899, 12, 30).addDays(qint64(d.toDouble()));
        else if (d.typeId() == QMetaType::QString)
            // Day, month and year with ".", whatever the locale.
            day = QDate::fromString(d.toString().trimmed(), QStringLiteral("d.M.yyyy"));
        // Rows without a readable date, blank ones among them, are passed over without a message.
        if (!day.isValid())
            continue;
        const QVariant g = value(group);
        const QString groupName = isNumber(g) ? QString::number(qlonglong(g.toDouble())) : cellText(g);
        const QString discipline = cellText(value(course));
        if (groupName.isEmpty() || discipline.isEmpty())
            continue;
        const QString kindText = cellText(value(kind));
        const QVariant p = value(place);
        // Unlike the group number, the room keeps its fraction: 12.5 stays "12.5".
        const QString room = isNumber(p) ? QString::number(p.toDouble()) : cellText(p);
        const QString teacherText = cellText(value(teacher));
        QString timeText = cellText(value(time));
        // A row with an unreadable time is still stored, with its text unchanged and the flag
        // false. It then finds no period, and the error list can quote what the sheet says.
        const bool timeValid = IsTimeRangeValid(timeText);
        if (timeValid)
            timeText = NormalizedTimeRange(timeText);
        AddDistinctItem(FLessonTypeNames, kindText);
        AddDistinctItem(FDisciplineNames, discipline);
        AddDistinctItem(FRoomNames, room);
        AddDistinctItem(FTeacherNames, teacherText);
        // The date goes in as yyyy-MM-dd, which the server reads the same under any date style.
        // The cast to varchar(255) cuts a longer theme without an error. day_of_week and the id
        // columns stay null at this point.
        FScript << xp::format(
            QStringLiteral("INSERT INTO tmp_schedule(lesson_unit,lesson_group,lesson_date,lesson_pair,lesson_course,lesson_theme,"
                           "lesson_type,lesson_rooms,lesson_teachers, is_lesson_pair_correct) VALUES "
                           "(%s,%s,%s::date,%s,%s,%s::varchar(255),%s,%s,%s,%s);"),
            {SqlStringLiteral(cellText(value(unit))), SqlStringLiteral(groupName),
             SqlStringLiteral(day.toString(QStringLiteral("yyyy-MM-dd"))), SqlStringLiteral(timeText), SqlStringLiteral(discipline),
             SqlStringLiteral(cellText(value(theme))), SqlStringLiteral(kindText), arrayOfOne(room), arrayOfOne(teacherText),
             timeValid ? QStringLiteral("true") : QStringLiteral("false")});
    }
}

// Starts from the base settings and replaces both marks, both questions and DeleteSheets. The
// first question offers to skip lessons that already have a certification sheet; the second asks
// about clearing lessons with marks, tasks or a lesson plan. Process goes on only if the result is
// true.
bool TPirskMoscowImport::Run(TxpFindIndicatorForm *Busy)
{
    TProtection p = BaseProtection();
    // The condition names vs.sheid, so it works only inside a query where vs is the alias of the
    // existing schedule.
    p.FirstMark = SamePlaceMark(QString(), QStringLiteral("EXISTS (SELECT 1 FROM journalcertification jc WHERE jc.f_qdm_schedule = vs.sheid)"));
    p.FirstQuestion = QStringLiteral("В существующем расписании имеются занятия со сформированной ведомостью.\r\nПропустить указанные "
                                     "занятия?\r\nДа - пропустить. Отмена - прервать импорт.\r\n");
    p.SecondMark = LessonWorkMark(false);
    p.SecondQuestion = QStringLiteral("В существующем расписании имеются занятия с оценками, заданиями, планом проведения занятия.\r\n"
                                      "Произвести очистку в расписании?\r\n");
    p.DeleteSheets = false;
    return Protect(Busy, p);
}

bool TPirskMoscowImport::Process(TxpFindIndicatorForm *Busy)
{
    FScript << QStringLiteral("-- Обработка");
    AddWeeksStep();
    AddGroupsStep();
    // Deletes the rows without a period, so nothing after it sees them, Run included.
    AddPeriodsByTimeStep();
    if (!Run(Busy))
        return false;
    AddLessonTypesStep(-1);
    // Matches through s.gid, so it has to come after the group step.
    AddDisciplinesByPlanStep();
    AddRoomsStep(true);
    AddTeachersByDivisionStep();
    AddThemesStep(true);
    // Both error steps read the staging table and come after the matching steps; the discipline
    // one would report every lesson if cid were not yet filled.
    AddMissingDisciplineErrors();
    AddMissingTeacherErrors();
    AddLoadStep();
    RunScript(Busy);
    ListErrors();
    ReportUpdatedWeeks();
    return true;
}

void TPirskMoscowImport::AddPeriodsByTimeStep()
{
    // Part is 1 for the start and 2 for the end, as split_part counts from 1. Both bounds of a
    // period are included, so an end at 10:30 that closes one period and opens the next picks the
    // earlier one.
    const auto periodAt = [this](int Part) {
        return xp::format(QStringLiteral("(select p.lid from periods p where p.s_year_id = %d and to_timestamp(split_part(s.lesson_pair, "
                                         "' - ', %d), 'HH24:MI')::time between period_time(p.starttime) and period_time(p.stoptime) "
                                         "order by p.starttime, p.lid limit 1)"),
                          {FSchoolYear, Part});
    };
    // lid is copied in the second update because an UPDATE sees the old column values, and
    // period_start must already be stored. The errors are written before the delete, which would
    // leave nothing to report. With periods 09:00-10:30, 10:40-12:10 and 13:00-14:30, a lesson
    // "09:00 - 14:30" gets the first as lid and the other two as extra_periods, since they start
    // between 10:30 and 14:30. A lesson within one period keeps extra_periods null.
    FScript << QStringLiteral("-- распорядок по времени: начало")
            << QStringLiteral("update tmp_schedule s set period_start = ") + periodAt(1) + QStringLiteral(" where s.is_lesson_pair_correct;")
            << QStringLiteral("-- распорядок по времени: конец")
            << QStringLiteral("update tmp_schedule s set lid = s.period_start, period_finish = ") + periodAt(2)
                   + QStringLiteral(" where s.is_lesson_pair_correct;")
            << QStringLiteral("insert into tmp_import_errors(error) select 'Не найден интервал по времени ' || coalesce(lesson_pair, '') "
                              "from tmp_schedule where period_start is null or period_finish is null group by lesson_pair order by "
                              "lesson_pair;")
            << QStringLiteral("delete from tmp_schedule where period_start is null or period_finish is null;")
            << xp::format(QStringLiteral("update tmp_schedule s set extra_periods = (select array_agg(p.lid order by p.starttime, p.lid) "
                                         "from periods p, periods ps, periods pf where ps.lid = s.period_start and pf.lid = "
                                         "s.period_finish and p.s_year_id = %d and p.starttime between ps.stoptime and pf.stoptime) "
                                         "where s.period_start <> s.period_finish;"),
                          {FSchoolYear});
}

// Goes from the group's profession through its qualification demand to the disciplines of that
// demand, and asks for a curriculum in the group's study year. The same discipline name can
// therefore give different courses for different groups.
void TPirskMoscowImport::AddDisciplinesByPlanStep()
{
    // Names are compared trimmed and in upper case. For the two names passed through
    // regexp_replace, a form without the first word is tried as well, so "ОП.01 Физика" also
    // matches "Физика". Of several matches the lowest q_discipline_id is taken; without a match
    // cid becomes null.
    FScript << QStringLiteral("-- дисциплины по УП группы")
            << QStringLiteral(
                   "update tmp_schedule s set cid = (select c.cid from groupname g join qualif_demands q on q.mpid = "
                   "g.f_militaryprofession join curriculum clm on clm.q_demand_id = q.q_demand_id join studyyears2curriculum s2c on "
                   "s2c.idcurriculum = clm.idcurriculum and s2c.syid = g.syid join q_demand_disciplines qd on qd.q_demand_id = "
                   "q.q_demand_id join courses c on c.cid = qd.cid left join meta_course mc on mc.id = c.meta_course where g.gid = "
                   "s.gid and coalesce(c.status, 0) = 0 and upper(trim(s.lesson_course)) in (upper(trim(c.alias)), "
                   "upper(trim(c.title)), upper(trim(mc.shortname)), upper(trim(mc.name)), upper(trim(regexp_replace(c.alias, "
                   "'^[\\w\\.А-Яа-яЁёA-Za-z0-9]*\\s+', ''))), upper(trim(regexp_replace(mc.name, '^[\\w\\.А-Яа-яЁёA-Za-z0-9]*\\s+', "
                   "'')))) order by qd.q_discipline_id limit 1);");
}

// A name counts only among teachers with one of the two work states who are on the staff of the
// division in lesson_unit, which tells namesakes apart. distinct keeps a person with several staff
// lines from appearing twice. If nobody fits, teacher_mid is null and the lesson can still be
// loaded.
void TPirskMoscowImport::AddTeachersByDivisionStep()
{
    FScript << QStringLiteral("-- преподаватели по подразделению")
            << QStringLiteral("update tmp_schedule s set teacher_mid = (select array_agg(distinct p.mid) from people p join "
                              "xp_personal_file pf on pf.mid = p.mid where pf.workstatus in ('Работает', 'Внешний совместитель') and "
                              "exists (select 1 from teachers tc where tc.mid = p.mid) and exists (select 1 from vw_staff st join "
                              "vw_divisions d on d.id = st.depid where st.mid = p.mid and d.shortname = s.lesson_unit) and exists "
                              "(select 1 from unnest(s.lesson_teachers) x(name) where ")
                   + QString::fromLatin1(kCheckFio)
                   + QStringLiteral(")) where s.lesson_teachers is not null and coalesce(s.lesson_unit, '') <> '';");
}

// Gives one message per group and discipline; the lessons behind it are the ones the join on
// courses keeps out of the load.
void TPirskMoscowImport::AddMissingDisciplineErrors()
{
    FScript << QStringLiteral("insert into tmp_import_errors(error) select 'Группа ' || lesson_group || ' — не найдена дисциплина ' || "
                              "lesson_course from tmp_schedule where cid is null and trim(coalesce(lesson_course, '')) <> '' group by "
                              "lesson_group, lesson_course order by lesson_group, lesson_course;");
}

// Reports each pair of division and name once, when the division is blank or unknown or when no
// teacher has that name. Lessons without a teacher yield no rows from unnest and so no message.
// The names come from the subquery t here, hence the change of x.name to t.name in the shared
// fragment.
void TPirskMoscowImport::AddMissingTeacherErrors()
{
    FScript << QStringLiteral("insert into tmp_import_errors(error) select 'Подразделение ' || coalesce(t.lesson_unit, '') || ' — не "
                              "найден преподаватель ' || t.name from (select distinct s.lesson_unit, x.name from tmp_schedule s cross "
                              "join unnest(s.lesson_teachers) x(name)) t where coalesce(t.lesson_unit, '') = '' or not exists (select 1 "
                              "from vw_divisions d where d.shortname = t.lesson_unit) or not exists (select 1 from teachers tc join "
                              "xp_personal_file pf on pf.mid = tc.mid join people p on p.mid = tc.mid where ")
                   + QString::fromLatin1(kCheckFio).replace(QStringLiteral("x.name"), QStringLiteral("t.name"))
                   + QStringLiteral(") order by 1;");
}

// Every join is an inner one, so a lesson needs a week, a kind, a period and a course to be
// loaded; one without a course is left out. Rooms and teachers may be null. concat_ws skips empty
// parts, so the title has no stray space when the kind has no alias.
void TPirskMoscowImport::AddLoadStep()
{
    FScript << QStringLiteral("-- загрузка")
            << QStringLiteral("insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, extra_periods, "
                              "day_of_week, st_state_id, pair_type_id, f_organizations, idcathedra) select w.sh_var_id, concat_ws(' ', "
                              "nullif(e.alias, ''), nullif(c.title, '')), s.cid, s.rid, s.gid, 0, s.teacher_mid, s.lid, "
                              "s.extra_periods, s.day_of_week, 0, s.pair_type_id, nullif(s.oid, 0), (select cc.cathedraid from "
                              "course2cathedra cc where cc.cid = s.cid and cc.is_main <> 0 order by cc.cathedraid limit 1) from "
                              "tmp_schedule s join qdm_weeks w on w.week_id = s.week_id join eventtools e on e.typeid = "
                              "s.pair_type_id join periods p on p.lid = s.lid join courses c on c.cid = s.cid;");
}
