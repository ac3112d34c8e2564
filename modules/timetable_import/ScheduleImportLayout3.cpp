// Layout 3: the semicolon-separated lesson export of another timetable
// system, one lesson per line, many groups in one file.
#include "xpScheduleImportFormUnit.h"

#include "ModuleSql.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpUtilUnit.h"

namespace {

constexpr int kLayout3Fields = 22;

} // namespace

bool TScheduleImportForm::CheckLessonDatesInTerm(const QStringList &List, int Format)
{
    static const char *formats[3] = {"yyyy-mm-dd", "dd.mm.yyyy", "dd-mm-yyyy"};
    const QString format = QString::fromLatin1(formats[Format >= 0 && Format < 3 ? Format : 0]);
    QString source;
    BuildArrayValuesQuery(List, source);
    const QString outside = xp::sqlText(xp::format(
        QStringLiteral("select coalesce((select string_agg(distinct t.value[1], ', ') from (%1:s) t join terms trm on trm.trmid = %0:d "
                       "where coalesce(t.value[1], '') <> '' and to_date(t.value[1], %2:s)  NOT BETWEEN "
                       "to_date(trm.term_begin,'dd.mm.yyyy') AND to_date(trm.term_end,'dd.mm.yyyy')), '')"),
        {TermKey(), source, SqlStringLiteral(format)}));
    if (outside.isEmpty())
        return true;
    Log(QStringLiteral("Даты занятий не входят в учебный период: ") + outside);
    return false;
}

bool TScheduleImportForm::ParseLayout3(TxpFindIndicatorForm *Busy)
{
    const QStringList lines = ReadAnsiLines(FFiles.value(0));
    if (Busy)
        Busy->IncMax(int(lines.size()) + 6);
    QStringList dates, groups, rooms, teachers, disciplines, themes, kinds;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringList f = SplitByChar(lines[i], u';');
        for (QString &field : f)
            field = CollapseWhitespace(field);
        while (f.size() < kLayout3Fields)
            f << QString();
        f = f.mid(0, kLayout3Fields);
        if (f[11].isEmpty())
            break;
        if (f[9] == f[0])
            f[9].clear();
        AddDistinctItem(dates, f[11]);
        AddDistinctItem(groups, f[0]);
        AddDistinctItem(rooms, f[4]);
        AddDistinctItem(teachers, f[7]);
        if (!f[9].isEmpty())
            AddDistinctItem(disciplines, f[9] + QStringLiteral("###") + f[0]);
        if (!f[14].isEmpty())
            AddDistinctItem(themes, QStringList{f[14], f[9], f[0], f[7]}.join(QStringLiteral("###")));
        QString kind = f[10];
        if (kind.endsWith(u'-'))
            kind.chop(1);
        AddDistinctItem(kinds, kind);
        for (int k : {2, 3, 6})
            if (f[k].isEmpty())
                f[k] = QStringLiteral("0");
        QStringList values;
        for (const QString &v : {f[0], f[2], f[3], f[4], f[6], f[7], f[9], kind, f[11], f[14]})
            values << SqlStringLiteral(v);
        FScript << xp::format(QStringLiteral("insert into tmp_schedule(lesson_group,day_of_week,lesson_pair,lesson_room,lesson_group2,"
                                             "lesson_teacher,lesson_course,lesson_type,lesson_date,lesson_theme) values "
                                             "(%s,%s,%s,%s,%s,%s,%s,%s, to_date(%s,'dd.mm.yyyy'),%s); "),
                              {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8],
                               values[9]});
        if (Busy)
            Busy->StepBy(1);
    }
    if (Busy)
        Busy->SetTitle(QStringLiteral("Проверка данных"));
    // The results do not stop the import: the lines show what is unknown.
    const auto check = [Busy](const QStringList &List, int Weight, const std::function<void()> &Run) {
        if (Busy)
            Busy->IncMax(int(List.size()) * Weight);
        Run();
        if (Busy)
            Busy->StepBy(int(List.size()) * Weight + 1);
    };
    check(groups, 1, [&] { CheckGroups(groups); });
    check(rooms, 1, [&] { CheckRooms(rooms, 0); });
    check(teachers, 1, [&] { CheckTeachers(teachers, 1); });
    check(disciplines, 2, [&] { CheckDisciplines(disciplines, 0); });
    check(kinds, 1, [&] { CheckLessonTypes(kinds, 0); });
    check(dates, 1, [&] { CheckLessonDatesInTerm(dates, 1); });
    InsertImportedThemes(themes, 2, Busy);
    if (Busy)
        Busy->StepBy(1);
    return !FScript.isEmpty();
}

void TScheduleImportForm::CreateStagingLayout3()
{
    dataModule().ExecuteSQL(QStringLiteral(
        "drop table if exists tmp_schedule; create temporary table tmp_schedule(lesson_group character varying, day_of_week integer, "
        "lesson_pair character varying, lesson_room character varying, week_id integer, lesson_group2 integer, lesson_teacher "
        "character varying, lesson_course character varying, lesson_type character varying, lesson_date date, lesson_theme character "
        "varying, gid integer, sheid integer, lid integer, cid integer, rup integer);"));
}

QString TScheduleImportForm::ExportLessonsInsertSql(const QString &Table)
{
    // Teachers by their name or scheduling name, the one teaching the course
    // most first; the theme by the title before "/", its number after it.
    return xp::format(
        QStringLiteral(
            "insert into qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, st_state_id, "
            "pair_type_id, f_organizations, lesson_num, idcathedra) select v.sh_var_id, e.alias || ' ' || coalesce(s.lesson_course, ''), "
            "coalesce(s.cid, 0), (select array_agg(distinct r.rid) from rooms r where s.lesson_room in (r.name, r.short_name)), s.gid, 0, "
            "(select array[p.mid] from people p join xp_personal_file pf on pf.mid = p.mid where p.mid in (select mid from teachers) and "
            "upper(s.lesson_teacher) in (upper(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1)), upper(pf.\"ShedulingName\")) "
            "order by (select count(*) from teachers t where t.mid = p.mid and t.cid = s.cid) desc, p.mid limit 1), s.lid, "
            "s.day_of_week, 0, e.typeid, (select min(o.oid) from organizations o where o.cid = s.cid and coalesce(o.archive, 0) = 0 and "
            "split_part(s.lesson_theme, '/', 1) in (o.title, o.title_index)), strtoint(split_part(s.lesson_theme, '/', 2)), (select "
            "min(cc.cathedraid) from course2cathedra cc where cc.cid = s.cid) from %s s join qdm_weeks w on w.week_id = s.week_id join "
            "qdm_schedule_variants v on v.sh_var_id = w.sh_var_id join eventtools e on upper(s.lesson_type) in (upper(e.alias), "
            "upper(e.typename)); "),
        {Table});
}

bool TScheduleImportForm::PostProcessLayout3(TxpFindIndicatorForm *Busy)
{
    const int year = SchoolYearKey();
    const QString table = QStringLiteral("tmp_schedule");
    FScript << StagedWeeksSql(table, TermKey()) << StagedGroupsSql(table, year)
            << QStringLiteral("delete from tmp_schedule where week_id is null or gid is null; ")
            << QStringLiteral("UPDATE tmp_schedule s SET rup = q.q_demand_id FROM groupname g JOIN qualif_demands q on "
                              "q.mpid=g.f_militaryprofession JOIN curriculum clm on clm.q_demand_id=q.q_demand_id JOIN "
                              "studyyears2curriculum s2c on s2c.idcurriculum=clm.idcurriculum and s2c.syid=g.syid WHERE s.gid = g.gid;")
            << QStringLiteral("UPDATE tmp_schedule s SET cid = c.cid       FROM courses c        WHERE case when coalesce(s.rup, 0) = 0 "
                              "then s.lesson_course=c.title       else s.lesson_course in (c.title,c.alias)            and (c.cid in "
                              "(select cid from q_demand_disciplines where q_demand_id=s.rup)) end;")
            << NthPeriodSql(table, QStringLiteral("lesson_pair"), year)
            << QStringLiteral("delete from tmp_schedule where lid is null;")
            << ProtectedLessonsMarkSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"));
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    if (!AskAboutProtectedLessons(table, true))
        return false;
    FScript << PresentLessonsDeleteSql(table, QStringLiteral("lesson_date"), QStringLiteral("lid"), QStringLiteral("h.gid"))
            << WeekVariantsSql(table, year, FFiles.value(0)) << ExportLessonsInsertSql(table);
    AddThemeDetailLinkStatement();
    BeforeScriptRun();
    RunImportScript(Busy, false);
    FScript.clear();
    return true;
}

QString TScheduleImportForm::NthPeriodSql(const QString &Table, const QString &Pair, int SchoolYear)
{
    return xp::format(QStringLiteral("update %1:s s set lid = (select p.lid from ( select p.lid , row_number() over (order by starttime) "
                                     "as r_num from periods p where p.s_year_id=%0:d and p.status = 1) as p where s.%2:s = "
                                     "p.r_num::character varying);"),
                      {SchoolYear, Table, Pair});
}
