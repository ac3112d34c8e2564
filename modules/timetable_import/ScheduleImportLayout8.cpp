// Layout 8: a plain lesson list, one lesson per row in fixed columns; the
// teachers are found by their initials in free text and new rooms are
// created.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "ScheduleImportCells.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

// Turns dated rows of a workbook's first sheet into insert statements for tmp_schedule and hands
// the staged rows to the weekly pipeline. ParseLayout8 reads the cells and resolves teachers
// through FindTeacherCached, which calls FindTeacherInText once for each new pair of text and
// discipline. The inserts name no columns, so their value order must match the table made by
// CreateStagingLayout8, which has to exist before they run. PostProcessLayout8 adds the group keys
// and the new rooms as pipeline steps and sets the pipeline's options.
int TScheduleImportForm::FindTeacherInText(const QString &Text, const QString &Discipline)
{
    int id = 0;
    // The scan runs to the end of the text, so the last initials found decide the result. In
    // "Фамилия И.О." the match is at i = 8, which gives the initials at 8 and 10.
    for (qsizetype i = 0; i < Text.size(); ++i) {
        QString last;
        if (!TeacherInitialsAt(Text, i, last))
            continue;
        // Of several namesakes the one who teaches the discipline most.
        id = TeacherLookup(xp::format(
            QStringLiteral("SELECT COALESCE((SELECT p.mid FROM people p JOIN teachers t ON p.mid = t.mid  WHERE UPPER(lastname) = "
                           "(UPPER(%0:s))  AND UPPER(LEFT(firstname,1)) = (UPPER(%1:s))  AND UPPER(LEFT(patronymic,1)) = (UPPER(%2:s)) "
                           "ORDER BY (SELECT COUNT(*) FROM teachers t  JOIN courses c ON c.cid=t.cid  WHERE t.mid=p.mid AND lower(%3:s) "
                           "IN (lower(c.title),lower(c.alias)) ) DESC LIMIT 1) , 0)"),
            {SqlStringLiteral(last), SqlStringLiteral(Text.mid(i, 1)), SqlStringLiteral(Text.mid(i + 2, 1)), SqlStringLiteral(Discipline)}));
    }
    return id;
}

QString TScheduleImportForm::FindTeacherCached(const QString &Text, const QString &Discipline)
{
    // An empty teacher column returns before the lookup, so it is not logged as a missing teacher.
    if (Text.isEmpty())
        return QString();
    // The discipline belongs in the key because the lookup ranks namesakes by it; the same name
    // may give another id for another discipline.
    const QString key = Text + u'#' + Discipline;
    if (const auto it = FFoundTeachers.constFind(key); it != FFoundTeachers.cend())
        return QString::number(it.value());
    // Misses are remembered too, so an unknown teacher costs one query and enters the log list
    // once.
    if (FMissingTeachers.contains(key))
        return QString();
    const int id = FindTeacherInText(Text, Discipline);
    if (id != 0) {
        FFoundTeachers.insert(key, id);
        return QString::number(id);
    }
    FMissingTeachers.insert(key);
    FMissingTeacherKeys << key;
    return QString();
}

bool TScheduleImportForm::ParseLayout8(TxpFindIndicatorForm *Busy)
{
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const xp::Worksheet &sheet = book.sheet(0);
    if (Busy)
        Busy->IncMax(sheet.rowCount() + 1);
    // The results hold for one reading; without the reset, misses of an earlier file would be
    // logged again.
    FFoundTeachers.clear();
    FMissingTeachers.clear();
    FMissingTeacherKeys.clear();
    QStringList periods, groups, disciplines, rooms;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const xp::Cell *cell = sheet.cell(r, 0);
        if (!cell)
            continue;
        if (Busy)
            Busy->StepBy(1);
        const QVariant date = CellValue(sheet, cell, r, 0);
        // A row counts as a lesson when its first cell holds a real date value; captions and dates
        // typed as text are skipped.
        if (date.typeId() != QMetaType::QDateTime)
            continue;
        FCurrentDate = date.toDateTime();
        const auto text = [&](int Column) { return SheetCellTextMerged(sheet, r, Column).trimmed(); };
        const QString pair = text(1), group = text(2), discipline = text(3), type = text(4);
        AddDistinctItem(periods, pair);
        AddDistinctItem(groups, group);
        if (!discipline.isEmpty())
            AddDistinctItem(disciplines, discipline);
        // Columns 5 and 6 give "3-Title"; with both empty just the dash is left, and that means no
        // theme.
        QString theme = text(5) + u'-' + text(6);
        if (theme == u"-")
            theme.clear();
        QString room = text(9);
        if (!room.isEmpty())
            AddDistinctItem(rooms, room);
        // Two rooms are stored as "101,102"; the room statement in PostProcessLayout8 splits at
        // the same comma.
        if (const QString second = text(10); !second.isEmpty()) {
            AddDistinctItem(rooms, second);
            room = room.isEmpty() ? second : room + u',' + second;
        }
        QString teachers = FindTeacherCached(text(7), discipline);
        if (const QString second = FindTeacherCached(text(8), discipline); !second.isEmpty())
            teachers = teachers.isEmpty() ? second : teachers + u',' + second;
        // A zero stands for no teacher and keeps the array literal from being empty.
        if (teachers.isEmpty())
            teachers = QStringLiteral("0");
        // A DayOfWeek result of 1 becomes 0 and is staged as 7, while 2 is staged as 1.
        const int day = DayOfWeek(FCurrentDate.date()) - 1;
        // Nine values fill the first nine columns of tmp_schedule; the key columns after them stay
        // null until the later steps.
        FScript << xp::format(QStringLiteral("INSERT INTO tmp_schedule VALUES(%s,%s,array[%s]::integer[],%s,%s,%s,%s,%s,%d); "),
                              {SqlStringLiteral(group), SqlDateLiteral(FCurrentDate.date()), teachers, SqlStringLiteral(discipline),
                               SqlStringLiteral(type), SqlStringLiteral(room), SqlStringLiteral(theme), SqlStringLiteral(pair),
                               day == 0 ? 7 : day});
    }
    if (!FMissingTeacherKeys.isEmpty()) {
        Log(QStringLiteral("Не найдены следующие преподаватели:"));
        for (const QString &key : std::as_const(FMissingTeacherKeys))
            Log(key);
    }
    // The results of these checks are not used here; the return value depends on the staged rows
    // alone.
    CheckGroups(groups);
    CheckRooms(rooms, 0);
    CheckDisciplinesByTitleOrAlias(disciplines);
    CheckPeriods(periods);
    return !FScript.isEmpty();
}

void TScheduleImportForm::CreateStagingLayout8()
{
    // A temporary table lives as long as the connection, so one left by an earlier import is
    // dropped first.
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( groupName character varying, lesson_date date, "
        "teacher_mid integer[], lesson_course character varying, lesson_type character varying, lesson_room character varying, "
        "lesson_theme character varying, lesson_pair character varying, day_of_week integer, week_id integer, cid integer, gid "
        "integer, lid integer, sheid integer );"));
}

bool TScheduleImportForm::PostProcessLayout8(TxpFindIndicatorForm *Busy)
{
    TWeeklyVariantSteps steps;
    steps.BeforeWeeks << xp::format(QStringLiteral("update tmp_schedule s set gid = gh.gid from group_history gh where gh.name=s.groupName "
                                                   "and gh.school_year=%d; "),
                                    {SchoolYearKey()});
    // A row without rooms gives an empty part, which names no room.
    steps.AfterWeeks << QStringLiteral("insert into rooms(name, short_name)  select sh_r || ' (импорт)', sh_r  from (  select distinct "
                                       "unnest(arr) as sh_r  from (  select distinct regexp_split_to_array(s.lesson_room, ',') as arr  "
                                       "from tmp_schedule s) as t          ) as t1  left join rooms r on r.short_name = t1.sh_r  where "
                                       "r.short_name is null and trim(t1.sh_r) <> '';");
    steps.PeriodLookup = TWeeklyVariantSteps::TPeriodLookup::OnlyMatch;
    steps.Disciplines = TWeeklyVariantSteps::TDisciplineStep::InPlaceListed;
    // Must stay the character that ParseLayout8 puts between the two theme columns.
    steps.ThemeSeparator = QStringLiteral("-");
    steps.WeeksRequired = true;
    steps.CourseAndTypeRequired = false;
    steps.FirstTeacherRequired = false;
    steps.ThemeLink = false;
    steps.FillReports = false;
    return RunWeeklyVariantPipeline(steps, Busy);
}
