// Layout 11: every sheet holds the chosen group's timetable, one column per
// week and four rows per pair; the reader resolves teachers and rooms to
// keys itself, with caches of the sheet.
#include "xpScheduleImportFormUnit.h"

#include "DateFormat.h"
#include "Exception.h"
#include "ModuleSql.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

#include <cmath>
#include <optional>

namespace {

// Builds an SQL fragment, not a value: keys 12 and 15 become array[12,15]::integer[]. No keys give
// the bare word null, so the column stays null instead of holding an empty array. Callers must
// insert the result unquoted.
QString keyArray(const QStringList &Keys)
{
    return Keys.isEmpty() ? QStringLiteral("null") : xp::format(QStringLiteral("array[%s]::integer[]"), {Keys.join(u',')});
}

// 1 … 7 of a weekday written whole, in two letters or in two letters and a
// dot; 0 for another text.
int layout11Weekday(const QString &Text)
{
    static const QStringList shortNames{QStringLiteral("пн"), QStringLiteral("вт"), QStringLiteral("ср"), QStringLiteral("чт"),
                                        QStringLiteral("пт"), QStringLiteral("сб"), QStringLiteral("вс")};
    const QString t = Text.toLower();
    qsizetype i = ScheduleImportWeekdays().indexOf(t);
    if (i < 0)
        i = shortNames.indexOf(t);
    // The dot is removed only after the plain lookups fail: "Пн." becomes "пн.", then "пн", which
    // is index 0 and so weekday 1. An unknown text leaves -1, which the final addition turns into
    // 0.
    if (i < 0 && t.endsWith(u'.'))
        i = shortNames.indexOf(t.chopped(1));
    return int(i) + 1;
}

} // namespace

// Gives the text of a cell in the form the rest of the reader compares and stages. A missing cell
// and a value of a type not listed both come back empty, which the loops of ParseLayout11 take as
// the end of the table or as no lesson.
QString TScheduleImportForm::Layout11CellText(const xp::Worksheet &Sheet, int Row, int Column)
{
    const xp::Cell *c = Sheet.cell(Row, Column);
    if (!c)
        return QString();
    const QVariant &v = c->value;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().trimmed();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: {
        const double d = v.toDouble();
        // A whole number is printed without a fraction, so a pair entered as the number 3 reads
        // "3" and can match a period's name; 2.5 stays "2.5".
        return d == std::floor(d) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default:
        return QString();
    }
}

// Turns a comma-separated list of names into an array fragment of teacher keys. Names without a
// match are left out of the array and collected for the log that ParseLayout11 writes after each
// sheet.
QString TScheduleImportForm::Layout11TeacherIds(const QString &Text, const QString &Discipline)
{
    if (Text.isEmpty())
        return QStringLiteral("null");
    // The discipline's course, looked up only for a name not yet known.
    std::optional<int> course;
    const auto disciplineCourse = [&]() {
        // The optional tells "not asked yet" from a course of 0, so the query runs at most once
        // per call even when the discipline has no course. If every name comes from the caches, it
        // does not run at all.
        if (!course)
            course = Discipline.isEmpty() ? 0 : xp::sqlInt(xp::format(
            QStringLiteral("select c.cid from courses c where c.status=0 and %1:s in (c.title,c.alias)  and c.cid in (  select qd.cid from "
                           "groupname g  join qualif_demands q on q.mpid=g.f_militaryprofession  join curriculum clm on "
                           "clm.q_demand_id=q.q_demand_id   join studyyears2curriculum s2c on s2c.idcurriculum=clm.idcurriculum and "
                           "s2c.syid=g.syid   join q_demand_disciplines qd  ON qd.q_demand_id=q.q_demand_id where g.gid = %0:d )"),
            {GroupKey(), SqlStringLiteral(Discipline)}));
        return *course;
    };
    QStringList keys;
    for (const QString &part : Text.split(u',')) {
        const QString name = part.trimmed();
        // Found names are kept per discipline: namesakes teaching other
        // disciplines may be another person.
        const std::pair<QString, QString> cacheKey{name, Discipline};
        if (const auto it = FSheetTeachers.constFind(cacheKey); it != FSheetTeachers.cend()) {
            keys << QString::number(it.value());
            continue;
        }
        // Misses are kept by name alone. The discipline affects only the order of the candidates
        // in the query below, not which people qualify, so a name without a match has none for any
        // discipline. This also puts each missing name into the log list once per sheet.
        if (FSheetMissingTeachers.contains(name))
            continue;
        // By the surname with initials or by the personal code; the teacher
        // of the discipline first among namesakes.
        const int mid = TeacherLookup(xp::format(
            QStringLiteral(" select p.mid from people p \r\n join xp_personal_file pf on pf.mid=p.mid and pf.workstatus in "
                           "('Работает','Внешний совместитель') \r\n where p.mid in (select mid from teachers) and (upper(%0:s) = "
                           "upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)) or upper(%0:s) = upper(trim(pf.liter))) "
                           "\r\n order by (select count(*) from teachers t where t.mid = p.mid and t.cid = %1:d) desc, p.mid limit 1"),
            {SqlStringLiteral(name), disciplineCourse()}));
        if (mid != 0) {
            FSheetTeachers.insert(cacheKey, mid);
            keys << QString::number(mid);
        } else {
            FSheetMissingTeachers.insert(name);
            FSheetMissingTeacherNames << name;
        }
    }
    return keyArray(keys);
}

// Only the part after the last slash names rooms: "2/301,302" looks up "301" and "302". A room
// without a match is left out, and the others are kept.
QString TScheduleImportForm::Layout11RoomIds(const QString &Text)
{
    if (Text.isEmpty())
        return QStringLiteral("null");
    QStringList keys;
    for (const QString &part : Text.split(u'/').last().split(u',')) {
        const QString literal = SqlStringLiteral(part.trimmed());
        // The cache is keyed by the quoted literal, not the bare name. value() gives 0 for an
        // absent key, so 0 means "not cached"; only hits are stored, and an unknown room is
        // queried again when it next occurs.
        int rid = FSheetRooms.value(literal);
        if (rid == 0) {
            rid = xp::sqlInt(xp::format(QStringLiteral("select r.rid from rooms r  left join roomtypes rt on rt.rtid=r.type where r.status=1 "
                                                       "/*and coalesce(rt.purpose,'учебная')='учебная'*/  and (upper(%0:s) in "
                                                       "(upper(r.name),upper(r.short_name))) "),
                                        {literal}));
            if (rid == 0)
                continue;
            FSheetRooms.insert(literal, rid);
        }
        keys << QString::number(rid);
    }
    return keyArray(keys);
}

// "Л-3.2" gives type "Л", theme "3" and number 2; "Л-3" gives the same type and theme with number
// 0, and a text without a dash is all type. The outputs are reset first, so each early return
// leaves them in a defined state.
void TScheduleImportForm::SplitTypeThemeNumber(const QString &Text, QString &Type, QString &Theme, int &Number)
{
    Type = Text;
    Theme.clear();
    Number = 0;
    const qsizetype dash = Text.indexOf(u'-');
    if (dash < 0)
        return;
    Type = Text.left(dash);
    Theme = Text.mid(dash + 1);
    const qsizetype dot = Theme.indexOf(u'.');
    if (dot < 0)
        return;
    // The number has to be taken before the next line cuts it off the theme. Text that is not a
    // number gives 0, which the final insert stores as null.
    Number = Theme.mid(dot + 1).toInt();
    Theme = Theme.left(dot);
}

// Reads each sheet as a grid: column 1 holds the weekday, column 2 the pair, and each column from
// 3 on is one week. A pair takes four rows: discipline, type, teacher and room. One sheet without
// a usable start date stops the whole import.
bool TScheduleImportForm::ParseLayout11(TxpFindIndicatorForm *Busy)
{
    const xp::Workbook book = xp::readWorkbook(FFiles.value(0));
    const int group = GroupKey();
    // Text dates are parsed with slashes, as in 2/9/2024 for the second of September, whatever
    // separator the general settings use.
    xp::FormatSettings slashDates = xp::formatSettings();
    slashDates.dateSeparator = u'/';
    for (int n = 0; n < book.sheetCount(); ++n) {
        const xp::Worksheet &sheet = book.sheet(n);
        // The caches live for one sheet, so the list of missing teachers logged at the end of a
        // pass belongs to that sheet alone.
        FSheetTeachers.clear();
        FSheetMissingTeachers.clear();
        FSheetMissingTeacherNames.clear();
        FSheetRooms.clear();
        QStringList disciplines, periods, types;
        const auto text = [&sheet](int Row, int Column) { return Layout11CellText(sheet, Row, Column); };
        QDate monday;
        const QVariant first = sheet.value(0, 3);
        if (first.typeId() == QMetaType::QDateTime || first.typeId() == QMetaType::QDate) {
            monday = first.toDate();
        } else if (first.typeId() == QMetaType::QString) {
            try {
                monday = xp::daysToDate(xp::strToDate(first.toString(), QStringLiteral("d/m/y"), u'/', slashDates));
            } catch (const EConvertError &) {
            }
        }
        if (!monday.isValid()) {
            Log(QStringLiteral("Не определена дата"));
            return false;
        }
        for (int c = 3; sheet.cell(1, c) && !text(1, c).isEmpty(); ++c) {
            // Only the first week's date is read; the others follow from the column, so column 5
            // is 14 days later. The date in row 0 must be a Monday, because the lesson date is
            // counted from it by weekday.
            const QDate week = monday.addDays(7 * (c - 3));
            // The step is always four rows, also after an unknown weekday, so the blocks must
            // follow one another without extra rows. The first empty weekday cell ends the column.
            for (int r = 2; sheet.cell(r, 1) && !text(r, 1).isEmpty(); r += 4) {
                const int weekday = layout11Weekday(text(r, 1));
                if (weekday == 0)
                    continue;
                if (Busy)
                    Busy->SetDetail(text(r, 1));
                const QString discipline = text(r, c), typeText = text(r + 1, c), pair = text(r, 2);
                // Collected before the test for an empty lesson, so pairs without a lesson are
                // checked against the periods too.
                AddDistinctItem(periods, pair);
                if (typeText.isEmpty())
                    continue;
                AddDistinctItem(disciplines, discipline);
                QString teacher = text(r + 2, c), teachers = QStringLiteral("null"), rooms = QStringLiteral("null"), type, theme;
                const QString room = text(r + 3, c);
                int number = 0;
                // An internship has no discipline and the word "(стажировка)" in the teacher's
                // row. That word then becomes part of the type, the teacher is cleared, and both
                // key fragments stay null; the room is still staged as text.
                if (!discipline.isEmpty() || teacher != u"(стажировка)") {
                    teachers = Layout11TeacherIds(teacher, discipline);
                    rooms = Layout11RoomIds(room);
                    SplitTypeThemeNumber(typeText, type, theme, number);
                } else {
                    type = typeText + u' ' + teacher;
                    teacher.clear();
                }
                AddDistinctItem(types, type);
                // Teachers and rooms are staged twice, as the text from the sheet and as keys. The
                // variables rooms and teachers already hold SQL from keyArray, so quoting them
                // would turn the arrays into strings.
                FScript << xp::format(QStringLiteral("insert into tmp_schedule(gid,lesson_date,day_of_week,room,lesson_room,teacher,"
                                                     "teacher_mid,lesson_course,lesson_pair,pair_type,lesson_tema,lesson_num) \r\n values "
                                                     "(%d,%s,%d, %s,%s,%s,%s, %s,%s, %s, %s, %d);"),
                                      {group, SqlDateLiteral(week.addDays(weekday - 1)), weekday, SqlStringLiteral(room), rooms,
                                       SqlStringLiteral(teacher), teachers, SqlStringLiteral(discipline), SqlStringLiteral(pair),
                                       SqlStringLiteral(type), SqlStringLiteral(theme), number});
            }
        }
        CheckDisciplines(disciplines, group);
        CheckPeriods(periods);
        CheckLessonTypes(types, -1);
        if (!FSheetMissingTeacherNames.isEmpty()) {
            Log(QStringLiteral("Не найдены следующие преподаватели: "));
            for (const QString &name : std::as_const(FSheetMissingTeacherNames))
                Log(name);
        }
    }
    return !FScript.isEmpty();
}

// The room and teacher columns are integer arrays because the parser has already found the keys,
// so they must agree with the cast in keyArray. The plain text stands beside them in room and
// teacher.
void TScheduleImportForm::CreateStagingLayout11()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule( gid integer, lesson_date date, day_of_week integer, "
        "lesson_room integer[], lesson_course character varying, lesson_pair character varying, pair_type character varying, "
        "pair_type_id integer, lesson_tema character varying, lesson_num integer, week_id integer, teacher character varying, room "
        "character varying, teacher_mid integer[], cid integer, oid integer, period integer, sheid integer );"));
}

// Sets up the shared pipeline for rows whose teachers and rooms are already keys: what is left to
// find is the period, course, lesson type and theme.
bool TScheduleImportForm::PostProcessLayout11(TxpFindIndicatorForm *Busy)
{
    TWeeklyVariantSteps steps;
    // The period is found by the pair's full or short name in the chosen school year. The delete
    // comes after it because a period that was not found is one of its reasons to drop a row.
    steps.PlaceRows << xp::format(QStringLiteral("update tmp_schedule s set \r\nperiod = (select min(p.lid) from periods p where "
                                                 "p.s_year_id=%d and s.lesson_pair in (p.name,p.short_name) ); "),
                                  {SchoolYearKey()})
                    << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null or period is null; ");
    steps.PeriodLookup = TWeeklyVariantSteps::TPeriodLookup::None;
    steps.PeriodColumn = QStringLiteral("period");
    steps.Disciplines = TWeeklyVariantSteps::TDisciplineStep::None;
    // A course of one of the group's demands, by its names or its meta
    // course's; a match by its own names first.
    steps.BeforeMark
        << QStringLiteral("update tmp_schedule s set cid = (select c.cid from courses c left join meta_course mc on mc.id = c.meta_course "
                          "where c.status = 0 and s.lesson_course in (c.title, c.alias, mc.name, mc.shortname) and c.cid in (select qd.cid "
                          "from groupname g join qualif_demands q on q.mpid = g.f_militaryprofession join q_demand_disciplines qd on "
                          "qd.q_demand_id = q.q_demand_id where g.gid = s.gid) order by s.lesson_course in (c.title, c.alias) DESC, c.cid "
                          "limit 1); ")
        << QStringLiteral("update tmp_schedule as s \r\nset pair_type_id = (select min(e.typeid) from eventtools e \r\n join processes p "
                          "on p.pid=e.processtypeid \r\n where upper(s.pair_type) in "
                          "(upper(e.typename),upper(e.alias),upper(e.alias_plan),upper(e.alias_shedule))) \r\nwhere s.pair_type<>''; ")
        << QStringLiteral("delete from tmp_schedule where pair_type_id is null; ");
    // A theme is only looked up among the course's existing entries, which is why it needs cid to
    // be set; an unknown one leaves oid null and the lesson goes in without it.
    steps.Themes << QStringLiteral("update tmp_schedule s set oid=(select min(oid) from organizations where coalesce(archive,0)=0 and "
                                   "cid=s.cid and title_index=s.lesson_tema) \r\nwhere s.lesson_tema<>'' and s.cid>0; ");
    // The title falls back from the course to the staged discipline and then to the lesson type,
    // so an internship without a discipline still has a name. Its course is stored as 0 and a
    // lesson number of 0 as null. The department is the course's main one, with the lowest key
    // first.
    steps.Lessons = QStringLiteral(
        "insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, st_state_id, pair_type_id, "
        "f_organizations, idcathedra, lesson_num) select v.sh_var_id, coalesce(c.title, s.lesson_course, s.pair_type), coalesce(c.cid, 0), "
        "s.lesson_room, s.gid, 0, s.teacher_mid, p.lid, s.day_of_week, 0, coalesce(s.pair_type_id, 0), s.oid, (select cc.cathedraid from "
        "course2cathedra cc where cc.cid = c.cid and cc.is_main <> 0 order by cc.cathedraid limit 1), nullif(s.lesson_num, 0) from "
        "tmp_schedule s join periods p on p.lid = s.period left join qdm_weeks w on w.week_id = s.week_id left join "
        "qdm_schedule_variants v on v.sh_var_id = w.sh_var_id left join courses c on c.cid = s.cid; ");
    steps.ThemeLink = false;
    steps.FillReports = false;
    return RunWeeklyVariantPipeline(steps, Busy);
}
