// The institution summary's data. The indicators are stored in the table
// form of the report's own frame (integer codes of the frame's table, text
// values, a parameter row per indicator with a running number), so the one
// template and the QR reader serve both ways of preparing the report.
#include "InstitutionSummary.h"

#include "Format.h"
#include "ReportBridge.h"
#include "ReportRun.h"
#include "cxComboBox.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "messagesGUIunit.h"
#include "PortalWebApi.h"
#include "qdmDBClient.h"
#include "report_frames/rptFrameUnit.h"
#include "report_frames/rptStructUnit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <memory>

namespace {

// What an indicator's statement is made of: common table expressions, the
// rows it aggregates (each with its division dv, or with cath and fac when
// it counts under both the lesson's cathedra and the group's faculty) and
// the aggregate. Arguments: %0:d school year, %1:d term, %2:s and %3:s the
// exclusions of foreign and continuing-education learners, %4:s the plan
// table.
struct TSummaryQuery
{
    // Fragments of the form "name as (...)", written in this order ahead of the final src part. A
    // fragment can read just those before it, so kLessons has to stand before kGrades, which joins
    // lessons, and likewise wherever one fragment uses another.
    std::vector<const char *> With;
    // A complete select that becomes the src part of the statement. Its column names are a
    // contract with the filter and the grouping: dv without Twice, cath and fac with it. A null dv
    // is allowed for figures counted for the whole institution, where no division filter is
    // applied.
    const char *Rows;
    // An aggregate over the alias q, which stands for src or, when a Twice figure is split by
    // division, src2. It has to give a number, because the single-row form wraps it in a coalesce
    // with 0. Example from the login averages: 3 persons on one day and 5 on another make 8 rows
    // over 2 distinct days, so 4; days without a login are not in the divisor.
    const char *Value;
    // Set when Rows gives cath and fac instead of dv. Such rows must not have a dv column of their
    // own, since src2 puts one in front of all their columns and q.dv would become ambiguous.
    bool Twice = false;
};

// Ties the description that other code may see to the SQL that computes the figure.
// SummaryIndicators hands out the Indicator half; the Query half stays in this file.
struct TSummaryEntry
{
    // Its Sorting is written as 0 in the table and filled in by summaryEntries before anyone can
    // read it.
    TSummaryIndicator Indicator;
    // Consists of pointers to string literals and constants, so copying an entry is cheap and
    // nothing has to be freed.
    TSummaryQuery Query;
};

// Learners: in a real group, not graduated, expelled or archived by their
// last transfer, with the group's faculty as division.
const char *const kLearners =
    "learners as (select distinct on (st.mid) st.mid, g.gid, coalesce(nullif(g.idfaculty,0), gc.faculty) as dv "
    "from students st join people pp on pp.mid=st.mid join groupuser gu on gu.mid=st.mid and gu.cid=-1 "
    "join groupname g on g.gid=gu.gid and g.cid=-1 and xp_is_main_group(g.owner_gid) "
    "left join cathedras gc on gc.idcathedra=g.idcathedra where trim(coalesce(pp.lastname,''))<>'' "
    "and coalesce((select xs.\"Type\" from groupuser_transfer t left join xp_status xs on xs.xp_key=t.xp_status "
    "where t.mid=st.mid and t.cid=-1 order by t.xp_date desc, t.xp_key desc limit 1),'') "
    "not in ('Выпуск','Отчисление','Архивная запись') "
    "and not (%2:s and coalesce(g.foreigngroup,0)<>0) and not (%3:s and coalesce(g.ideducationlevel,0)=3) "
    "order by st.mid, gu.id desc)";
// Working staff with a staff post, under the division of the main one.
const char *const kStaff =
    "staff as (select distinct on (t.mid) t.mid, s.depid as dv, "
    "coalesce(pf.category_stat in ('Руководящий состав','Преподавательский состав'),false) as teaching "
    "from teachers t join people pp on pp.mid=t.mid join xp_personal_file pf on pf.mid=t.mid "
    "join vw_staff s on s.mid=t.mid where pf.workstatus='Работает' and trim(coalesce(pp.lastname,''))<>'' "
    "order by t.mid, s.is_main desc, s.id)";
// The lessons of the period with the lesson's cathedra (else the
// discipline's) and the faculty of the group.
const char *const kLessons =
    "lessons as (select s.sheid, s.week_id, s.gid, s.cid, s.teacher_mid, s.rid, "
    "coalesce(nullif(q.idcathedra,0), (select min(c2.cathedraid) from course2cathedra c2 where c2.cid=s.cid))|536870912 as cath, "
    "coalesce(nullif(g.idfaculty,0), gc.faculty) as fac from vw_schedule s join qdm_schedule q on q.sheid=s.sheid "
    "left join groupname g on g.gid=s.gid left join cathedras gc on gc.idcathedra=g.idcathedra "
    "where s.school_year=%0:d and (%1:d=0 or s.trmid=%1:d) "
    "and not (%2:s and coalesce(g.foreigngroup,0)<>0) and not (%3:s and coalesce(g.ideducationlevel,0)=3))";
// The grades of those lessons, with absence marks flagged.
const char *const kGrades =
    "grades as (select distinct on (g.id_sh_grade) g.id_sh_grade, g.student_mid, g.grade, l.sheid, l.week_id, l.gid, "
    "l.cid, l.cath, l.fac, exists (select 1 from schedule_grades_values v where v.value=g.grade "
    "and coalesce(v.absent_sign,0)<>0) as absent from qdm_sh_grades g join lessons l on l.sheid=g.sheid "
    "and l.week_id=g.week_id where coalesce(g.grade,'')<>'')";
// The days on which each person logged in within the period.
const char *const kTermLogins =
    "termlogins as (select distinct lr.mid, lr.dateenter::date as day from xp_login_register lr where exists "
    "(select 1 from terms t where t.year=%0:d and (%1:d=0 or t.trmid=%1:d) and lr.dateenter::date "
    "between to_date(t.term_begin,'dd.mm.yyyy') and to_date(t.term_end,'dd.mm.yyyy')))";
// Rooms in use that serve teaching. A room without a type row, or whose type has an empty purpose,
// counts as a teaching room; a type with another purpose removes it. CountRoomsInSchedule uses the
// same set as its denominator, so a change here moves both figures.
const char *const kRooms =
    "trooms as (select r.rid, r.div_id as dv from rooms r left join roomtypes rt on rt.rtid=r.\"type\" "
    "where r.status=1 and coalesce(nullif(rt.purpose,''),'учебная')='учебная')";

// Whether a personal-file field is filled: not empty and not 0.
#define SUM_F(x) "(coalesce((" x ")::text,'') not in ('','0'))::int"
// The same 0 or 1 for a date. A null is replaced by the day before the limit and so gives 0, as
// does any earlier date that merely stands in the column. The cast to int lets the results be
// added up.
#define SUM_DATE(x) "(coalesce(" x ",'1899-12-31'::date)>='1900-01-01')::int"
// Six terms for the identity document. The sum has no brackets of its own, so it may be used just
// inside a bracketed sum or a case branch. The learner query counts it as 6 in its divisors;
// adding a field here means raising both the 6 and the 29 there.
#define SUM_DOCS                                                                                                       \
    SUM_F("pf.documenttype") "+" SUM_F("pf.documentseria") "+" SUM_F("pf.documentnumber") "+" SUM_F(                   \
        "pf.documentwhengive") "+" SUM_F("pf.documentwhogive") "+" SUM_F("pf.\"PassportIssuerEntityCode\"")

// One percentage per staff member, averaged later by the indicator. There are 17 common fields,
// and servicemen have the military rank as an 18th, so the divisor follows the same condition as
// the extra term. Example: a civilian with 15 fields filled gets 100*15/17, about 88.2; a
// serviceman with 17 of his 18 gets about 94.4. Terms and divisor have to be changed together, or
// a full file no longer gives 100.
const char *const kStaffFullness =
    "select s.dv, 100.0*(" SUM_F("pp.lastname") "+" SUM_F("pp.firstname") "+" SUM_F("pf.sex") "+" SUM_DATE("pf.birthday")
    "+" SUM_F("pf.persstate") "+" SUM_F("pf.perstype") "+" SUM_F("pf.svorank") "+" SUM_F("pf.\"EducationalInstitutionName\"")
    "+" SUM_DATE("pf.\"GraduationDate\"") "+" SUM_F("pf.\"GraduationCertificateNumber\"") "+" SUM_F("pf.\"EducationLevel\"")
    "+" SUM_F("pf.documentwhogive") "+" SUM_DATE("pf.documentwhengive") "+" SUM_F("pf.documenttype")
    "+" SUM_F("pf.documentnumber") "+" SUM_F("pf.documentseria") "+" SUM_F("pf.\"PassportIssuerEntityCode\"")
    "+case when pf.perstype='Военнослужащие' then (coalesce(pf.\"MilitaryRank\",0)>0)::int else 0 end)"
    "/case when pf.perstype='Военнослужащие' then 18 else 17 end as pct "
    "from staff s join people pp on pp.mid=s.mid join xp_personal_file pf on pf.mid=s.mid";
// One percentage per learner, with the field set chosen by the first matching branch. The category
// branch stands first, so a foreign learner of that category is measured there: 6 common fields, 2
// more for a serviceman, then 1 for a foreigner or the 6 document fields for others. That makes a
// divisor from 7 to 14. Other foreigners are measured by 10 fields and everyone else by 29, which
// is 23 single fields and the 6 of the document. Each divisor must equal the number of terms in
// its branch.
const char *const kLearnerFullness =
    "select l.dv, case "
    "when pc.name='Слушатель ДПО' then 100.0*(" SUM_F("pf.category") "+" SUM_F("pp.lastname") "+" SUM_F("pp.firstname")
    "+" SUM_F("pf.birthday") "+" SUM_F("pf.sex") "+" SUM_F("pf.svorank") "+case when pf.perstype='Военный' then "
    SUM_F("pf.\"MilitaryRank\"") "+" SUM_F("pf.number") " else 0 end+case when coalesce(pf.foreigncitizen,0)<>0 then "
    SUM_F("pf.residingcountry") " else " SUM_DOCS " end)/(6+case when pf.perstype='Военный' then 2 else 0 end"
    "+case when coalesce(pf.foreigncitizen,0)<>0 then 1 else 6 end) "
    "when coalesce(pf.foreigncitizen,0)<>0 then 100.0*(" SUM_F("pp.lastname") "+" SUM_F("pp.firstname") "+" SUM_F("pf.birthday")
    "+" SUM_F("pf.sex") "+" SUM_F("pf.residingcountry") "+" SUM_F("pf.nationality") "+" SUM_F("pf.\"MilitaryRank\"") "+"
    SUM_F("pf.category") "+" SUM_F("pf.svorank") "+" SUM_F("pf.photo") ")/10 "
    "else 100.0*(" SUM_F("pf.category") "+" SUM_F("pp.lastname") "+" SUM_F("pp.firstname") "+" SUM_F("pf.number") "+"
    SUM_F("pf.birthday") "+" SUM_F("pf.sex") "+" SUM_F("pf.residingcountry") "+" SUM_F("pf.residingsubject") "+"
    SUM_F("pf.residingindex") "+" SUM_F("pf.residingaddress") "+" SUM_F("pf.residingtown") "+" SUM_F("pf.nationality") "+"
    SUM_F("pf.familystatus") "+" SUM_F("pf.registrationaddress") "+" SUM_F("pf.\"MilitaryRank\"") "+" SUM_F("pf.svorank")
    "+" SUM_F("pp.category") "+" SUM_F("pf.\"EducationLevel\"") "+" SUM_F("pf.\"GraduationDate\"") "+"
    SUM_F("pf.\"EducationalInstitutionName\"") "+" SUM_F("pf.\"GraduationCertificateNumber\"") "+" SUM_F("pf.\"SocialSostav\"")
    "+" SUM_F("pf.\"SocialStatusID\"") "+" SUM_DOCS ")/29 end as pct "
    "from learners l join people pp on pp.mid=l.mid join xp_personal_file pf on pf.mid=l.mid "
    "left join prep_struc_category pc on pc.cid=pf.category";

#undef SUM_DOCS
#undef SUM_DATE
#undef SUM_F

// Percentage of rows whose hit is true, to two decimals: 3 of 8 gives 37.50. The rows have to
// include the misses as well, which is why the queries return hit as a column and do not filter by
// it. With no rows nullif turns the divisor into null, so the result is null and not a division
// error.
const char *const kShare = "round(100.0*count(*) filter (where q.hit)/nullif(count(*),0),2)";
// The group and discipline pairs of the plan table with the group's faculty.
const char *const kPlans =
    "plans as (select coalesce(nullif(g.idfaculty,0), gc.faculty) as dv, p.gid, p.cid from %4:s p "
    "join groupname g on g.gid=p.gid left join cathedras gc on gc.idcathedra=g.idcathedra)";

// The text codes of the indicators are their names in the summary's own
// description; Code is the frame's code of the same indicator.
// clang-format off
const std::vector<TSummaryEntry> &summaryEntries()
{
    // Built once, at the first call, and unchanged afterwards. The script builder keeps pointers
    // to the elements, which is sound because the vector lives as long as the program and never
    // grows again.
    static const std::vector<TSummaryEntry> entries = [] {
        // Rules for a new row: its Code must be unique and must exist in the frame's indicator
        // list, because the code less one is used as an index there. A name that ends with a space
        // gets the period appended. Lessons are counted by distinct pairs of sheid and week_id, so
        // a lesson with several schedule rows, for example one for each group, still counts once.
        // The texts pass through xp::format, hence the numbered arguments inside the shared parts.
        std::vector<TSummaryEntry> e = {
            {{"FGOS", 9, 0, u"Количество ФГОС, реализуемых в ВУЗе", true, false, false},
             {{}, "select null::int as dv from edu_direction ed left join preparation_structure ps on ps.ps_id=ed.program_level "
                  "where coalesce(ed.dir_state,false) and coalesce(ps.education_level,0)<>3", "count(*)"}},
            {{"Faculties", 1, 0, u"Количество факультетов(батальонов)", true, false, false},
             {{}, "select idfaculty as dv from faculty where state='Действующий'", "count(*)"}},
            {{"Cathedras", 2, 0, u"Количество кафедр", true, false, false},
             {{}, "select idcathedra|536870912 as dv from cathedras where state='Действующая' and not coalesce(fictive,false)", "count(*)"}},
            {{"Buildings", 3, 0, u"Количество объектов учебно-материальной базы", true, false, false},
             {{}, "select tfoid as dv from training_facilites_objects where coalesce(isactive,0)<>0", "count(*)"}},
            {{"Staff", 21, 0, u"Количество постоянного состава, распределенного по подразделениям", true, false, false},
             {{kStaff}, "select dv from staff", "count(*)"}},
            {{"Students", 31, 0, u"Количество переменного, состава распределенного по учебным группам", true, false, false},
             {{kLearners}, "select dv from learners", "count(*)"}},
            {{"Lesson", 36, 0, u"Количество учебных занятий согласно расписанию на ", true, true, true},
             {{kLessons}, "select sheid, week_id, cath, fac from lessons", "count(distinct (q.sheid, q.week_id))", true}},
            {{"Programs", 10, 0, u"Количество реализуемых образовательных программ", true, true, true},
             {{}, "select case when c.fictive then c.faculty else c.idcathedra|536870912 end as dv, ed.edu_direct_id as id "
                  "from edu_direction ed join militaryprofession mp on mp.edu_direct_id=ed.edu_direct_id "
                  "left join l_cath_milprof l on l.f_militaryprofession=mp.mpid left join cathedras c on c.idcathedra=l.f_cathedras "
                  "where coalesce(ed.dir_state,false) and exists (select 1 from groupname g where g.f_militaryprofession=mp.mpid "
                  "and coalesce(g.yeargraduation,0)=0)", "count(distinct q.id)"}},
            {{"Curriculums", 11, 0, u"Количество учебных планов, созданных в базе", true, false, false},
             {{}, "select null::int as dv from curriculum where confirm_date is null or close_date is null", "count(*)"}},
            {{"ActiveCurriculums", 12, 0, u"Количество учебных планов, действующих на ", true, true, false},
             {{}, "select coalesce(nullif(g.idfaculty,0), gc.faculty) as dv, cu.idcurriculum as id from curriculum cu "
                  "left join studyyears2curriculum sc on sc.idcurriculum=cu.idcurriculum left join groupname g on g.syid=sc.syid "
                  "left join cathedras gc on gc.idcathedra=g.idcathedra where cu.confirm_date is not null and cu.close_date is null",
              "count(distinct q.id)"}},
            {{"Rooms", 4, 0, u"Количество аудиторий, в которых проводятся занятия", true, true, true},
             {{kRooms}, "select dv from trooms", "count(*)"}},
            {{"Users", 20, 0, u"Количество личных кабинетов, созданных в базе", true, true, true},
             {{kStaff, kLearners}, "select p.dv, p.mid from (select mid, dv from staff union all select mid, dv from learners) p "
                  "join people pp on pp.mid=p.mid where coalesce(pp.login,'')<>''", "count(distinct q.mid)"}},
            {{"TeachersAvgLogins", 23, 0, u"Количество уникальных входов постоянного состава в среднем в день за учебный период", true, true, true},
             {{kStaff, kTermLogins}, "select s.dv, l.mid, l.day from staff s join termlogins l on l.mid=s.mid",
              "round(count(*)::numeric/nullif(count(distinct q.day),0))"}},
            {{"StudentsAvgLogins", 33, 0, u"Количество уникальных входов переменного состава в среднем в день за учебный период", true, true, true},
             {{kLearners, kTermLogins}, "select s.dv, l.mid, l.day from learners s join termlogins l on l.mid=s.mid",
              "round(count(*)::numeric/nullif(count(distinct q.day),0))"}},
            {{"TeachersLogins30", 24, 0, u"Количество уникальных входов постоянного состава за последние 30 дней", true, true, true},
             {{kStaff}, "select s.dv from staff s where exists (select 1 from xp_login_register lr where lr.mid=s.mid "
                      "and lr.dateenter >= now() - interval '30 days')", "count(*)"}},
            {{"StudentsLogins30", 34, 0, u"Количество уникальных входов переменного состава за последние 30 дней", true, true, true},
             {{kLearners}, "select s.dv from learners s where exists (select 1 from xp_login_register lr where lr.mid=s.mid "
                         "and lr.dateenter >= now() - interval '30 days')", "count(*)"}},
            {{"LoginPC30", 8, 0, u"Количество уникальных компьютеров за последние 30 дней", true, true, true},
             {{kStaff, kLearners}, "select p.dv, substring(lr.computername from '[^@]*$') as pc from xp_login_register lr "
                  "join (select mid, dv from staff union all select mid, dv from learners) p on p.mid=lr.mid "
                  "where lr.dateenter >= now() - interval '30 days' "
                  "and lr.computername ~ '[0-9]{1,3}[.][0-9]{1,3}[.][0-9]{1,3}[.][0-9]{1,3}'", "count(distinct q.pc)"}},
            {{"LoginPC365", 7, 0, u"Количество уникальных компьютеров за последние 365 дней", true, true, true},
             {{kStaff, kLearners}, "select p.dv, substring(lr.computername from '[^@]*$') as pc from xp_login_register lr "
                  "join (select mid, dv from staff union all select mid, dv from learners) p on p.mid=lr.mid "
                  "where lr.dateenter >= now() - interval '365 days' "
                  "and lr.computername ~ '[0-9]{1,3}[.][0-9]{1,3}[.][0-9]{1,3}[.][0-9]{1,3}'", "count(distinct q.pc)"}},
            {{"FillStudents", 32, 0, u"Процент заполнения личных дел переменного состава", true, true, true},
             {{kLearners}, kLearnerFullness, "round(avg(q.pct))"}},
            {{"FillTeachers", 22, 0, u"Процент заполнения личных дел постоянного состава", true, true, true},
             {{kStaff}, kStaffFullness, "round(avg(q.pct))"}},
            {{"FullTeachersInSchedule", 25, 0, u"Процент ППС, внесенных в расписание", true, true, true},
             {{kStaff, kLessons}, "select s.dv, exists (select 1 from lessons l where s.mid=any(l.teacher_mid)) as hit "
                               "from staff s where s.teaching", kShare}},
            {{"FullTeachersLoginRegister", 30, 0, u"Процент ППС, выполнивших вход в систему за период", true, true, true},
             {{kStaff, kTermLogins}, "select s.dv, s.mid in (select mid from termlogins) as hit from staff s where s.teaching", kShare}},
            {{"FullStudentsLoginRegister", 35, 0, u"Процент обучающихся, выполнивших вход в систему за период", true, true, true},
             {{kLearners, kTermLogins}, "select s.dv, s.mid in (select mid from termlogins) as hit from learners s", kShare}},
            {{"FullScheduleGroups", 37, 0, u"Процент учебных групп, внесённых в расписание", true, true, true},
             {{kLearners, kLessons}, "select g.dv, exists (select 1 from lessons l where l.gid=g.gid) as hit "
                                  "from (select distinct gid, dv from learners) g", kShare}},
            {{"CountStudentsWithoutGrades", 44, 0, u"Количество обучающихся, не получивших ни одной оценки", true, true, true},
             {{kLearners, kLessons, kGrades}, "select l.dv, exists (select 1 from grades g where g.student_mid=l.mid) as hit from learners l",
              "greatest(count(*) - count(*) filter (where q.hit),0)"}},
            {{"CountRoomsInSchedule", 5, 0, u"Процент аудиторий, занятых в расписании", true, true, true},
             {{kRooms, kLessons}, "select r.dv, exists (select 1 from lessons l where r.rid=any(l.rid)) as hit from trooms r", kShare}},
            {{"CountLessonsWithFourGrade", 43, 0, u"Количество занятий с четырьмя и более оценками у обучающегося", true, true, true},
             {{kLessons, kGrades}, "select g.sheid, g.week_id, g.cath, g.fac from grades g where xp_count_grade(g.grade)>3",
              "count(distinct (q.sheid, q.week_id))", true}},
            {{"Grades", 40, 0, u"Результаты учебы: количество оценок", true, true, true},
             {{kLessons, kGrades}, "select xp_count_grade(g.grade) as n, g.cath, g.fac from grades g", "coalesce(sum(q.n),0)", true}},
            {{"AvgGradeCountOnStudent", 41, 0, u"Среднее количество оценок на обучающегося", true, true, true},
             {{kLearners, kLessons, kGrades}, "select l.dv, (select count(*) from grades g where g.student_mid=l.mid and not g.absent) as n "
                                 "from learners l", "round(coalesce(sum(q.n),0)::numeric/nullif(count(*),0),2)"}},
            {{"AvgLessonOnCourse", 38, 0, u"Среднее количество занятий на дисциплину", true, true, true},
             {{kLessons, kPlans}, "select p.dv, (select count(distinct (l.sheid, l.week_id)) from lessons l where l.gid=p.gid "
                               "and l.cid=p.cid) as n from plans p", "round(avg(q.n),2)"}},
            {{"AvgGradesOnCourse", 42, 0, u"Среднее количество оценок на дисциплину", true, true, true},
             {{kLessons, kGrades, kPlans}, "select p.dv, (select count(*) from grades g where g.gid=p.gid and g.cid=p.cid and not g.absent) as n "
                              "from plans p", "round(avg(q.n),2)"}},
        };
        // The running number follows the frame's table order.
        std::vector<int> codes;
        // All codes take part, whatever variant is being prepared, so an indicator keeps its
        // number in each of them and a variant that leaves some out shows gaps.
        for (const TSummaryEntry &x : e)
            codes.push_back(x.Indicator.Code);
        // The binary search below needs the codes in ascending order; the entries themselves stay
        // in the order of the table.
        std::sort(codes.begin(), codes.end());
        // The number is one more than the count of smaller codes. Code 7 has 1, 2, 3, 4 and 5
        // below it in this table, as 6 is not used, and so becomes number 6. Equal codes would
        // share a number.
        for (TSummaryEntry &x : e)
            x.Indicator.Sorting = int(std::lower_bound(codes.begin(), codes.end(), x.Indicator.Code) - codes.begin()) + 1;
        // The finished list is moved into the static; from here on the entries are const.
        return e;
    }();
    return entries;
}
// clang-format on

const QString kInDivisions = QStringLiteral(" in (select id from tmp_divlist)");

// The insert of one indicator for the variant of the inputs.
QString indicatorStatement(const TSummaryEntry &Entry, const TSummaryInputs &Inputs)
{
    const TSummaryQuery &q = Entry.Query;
    // The result reads "with a as (...), b as (...), src as (...) insert into ...". The format
    // arguments are still unfilled in it; the caller puts them in.
    QString text = QStringLiteral("with ");
    // Each part may end with a comma because src always follows, even when the list is empty.
    for (const char *part : q.With)
        text += QString::fromUtf8(part) + QStringLiteral(", ");
    text += QStringLiteral("src as (") + QString::fromUtf8(q.Rows) + QStringLiteral(") ");
    const QString value = QString::fromUtf8(q.Value);
    const QString code = QString::number(Entry.Indicator.Code);
    // One row for each division of tmp_divlist that has source rows. A division without any gets
    // no row at all for this code, unlike the other branch, which writes a 0.
    if (Inputs.ByStructure) {
        // Each source row is doubled, once under its cathedra and once under its faculty. A lesson
        // of cathedra 5 held for a group of faculty 3 is thus counted under 536870917 and under 3.
        // The two halves land in different groups of the grouping below, so neither figure counts
        // it twice.
        if (q.Twice)
            text += QStringLiteral(", src2 as (select cath as dv, * from src union all select fac, * from src) ");
        // The filter also drops rows whose dv is null, such as a lesson for which no cathedra was
        // found.
        text += QStringLiteral("insert into tmp_struct_values(division,code,value) select q.dv, ") + code + QStringLiteral(", (")
                + value + QStringLiteral(")::varchar from ") + (q.Twice ? QStringLiteral("src2") : QStringLiteral("src"))
                + QStringLiteral(" q where q.dv") + kInDivisions + QStringLiteral(" group by q.dv; ");
    } else {
        // Stays empty for the whole institution, so rows without a division are counted too. The
        // indicators that select a null dv depend on this.
        QString where;
        // A Twice row is taken when either its cathedra or its faculty is in the list. Here the
        // rows are not doubled, so a lesson that matches on both sides still enters a sum once. A
        // null on one side does not hide a match on the other.
        if (Inputs.Division != 0)
            where = q.Twice ? QStringLiteral(" where (q.cath") + kInDivisions + QStringLiteral(" or q.fac") + kInDivisions
                                  + u')'
                            : QStringLiteral(" where q.dv") + kInDivisions;
        // The aggregate is a scalar subquery inside coalesce, so exactly one row is written, with
        // 0 where an average or a share has nothing to work on. The row carries the chosen
        // division, or 0 for the institution, the same id that the single row of tmp_divisions
        // has.
        text += QStringLiteral("insert into tmp_struct_values(division,code,value) select ")
                + QString::number(Inputs.Division) + QStringLiteral(", ") + code + QStringLiteral(", coalesce((select ")
                + value + QStringLiteral(" from src q") + where + QStringLiteral("),0)::varchar; ");
    }
    return text;
}

// The by-structure choice is tested first: when it is set together with a division, the Structure
// flag decides and the Division flag is not looked at.
bool computedFor(const TSummaryIndicator &Indicator, const TSummaryInputs &Inputs)
{
    if (Inputs.ByStructure)
        return Indicator.Structure;
    return Inputs.Division == 0 ? Indicator.Institution : Indicator.Division;
}

// The name as the report prints it: two names end with the period.
QString indicatorName(const TSummaryIndicator &Indicator, const QString &Period)
{
    // The name is stored as UTF-16 text, so it is converted before the test.
    const QString name = QString::fromUtf16(Indicator.Name);
    // The trailing space is the marker. Trimming a name in the table would silently lose its
    // period, and a stray space at the end of another name would add one.
    return name.endsWith(u' ') ? name + Period : name;
}

// Spelled as SQL boolean literals, used both as column values and inside conditions. With "false"
// a condition such as not (false and ...) holds for every row, so nothing is excluded; with "true"
// the test on the group decides.
QString boolText(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Gives the descriptions without their queries, in the order of the table and not of the running
// number. The numbers are already filled in, since the copy is taken from the finished entries.
// The reference stays valid for the life of the program.
const std::vector<TSummaryIndicator> &SummaryIndicators()
{
    static const std::vector<TSummaryIndicator> list = [] {
        std::vector<TSummaryIndicator> l;
        for (const TSummaryEntry &e : summaryEntries())
            l.push_back(e.Indicator);
        return l;
    }();
    return list;
}

// Returns the statements in the order they have to run: the division list, the report's tables,
// the indicator rows, the plan pairs, the figures, the curricula. Later statements read the
// temporary tables of earlier ones, so all of them need the same database session. The "period"
// parameter has to be set before the call, as it goes into the indicator names.
QStringList InstitutionSummaryScript(const TSummaryInputs &Inputs, const TxpMemParamManager &Parameters)
{
    QStringList script;
    // The divisions the figures are limited to.
    QString divisions;
    // Split by structure with a division chosen, the list is that one id; in the other cases
    // DivisionIdList fills it. The figures are cut by this list, while the report's rows come from
    // tmp_divisions below.
    if (Inputs.Division != 0 && Inputs.ByStructure)
        divisions = QString::number(Inputs.Division);
    else
        DivisionIdList(divisions, Inputs.Division, 0);
    // An empty list would make "in ()", which PostgreSQL rejects as a syntax error; with -1 the
    // statement stays valid.
    if (divisions.trimmed().isEmpty())
        divisions = QStringLiteral("-1");
    // Temporary tables last as long as the session, so each is dropped first; otherwise a second
    // report on the same connection would fail at the create. tmp_divlist has to be filled before
    // tmp_teachers, which is selected through it, and before every figure that filters by
    // division.
    script << QStringLiteral("drop table if exists tmp_divlist cascade; ")
           << QStringLiteral("create temporary table tmp_divlist (id integer, kind integer); ")
           << QStringLiteral("create index tmp_divlist_id on tmp_divlist (id, kind); ")
           << QStringLiteral("create index tmp_divlist_kind on tmp_divlist (kind, id); ")
           << xp::format(QStringLiteral("insert into tmp_divlist(id,kind) select d.id, d.kind from vw_divisions d where id in (%s); "),
                         {divisions})
           << QStringLiteral("drop table if exists tmp_teachers; ")
           << QStringLiteral("create temporary table tmp_teachers as select p.mid from people p where p.mid in (select mid from "
                             "teachers) and exists (select 1 from vw_staff s where s.mid=p.mid and s.depid in (select id from "
                             "tmp_divlist)); ");
    // The report's rows and the tables of the figures.
    script << QStringLiteral("drop table if exists tmp_divisions;");
    // tmp_divisions holds the rows of the report. Its ids are what the division column of the
    // figures refers to, so each branch here must agree with the ids that indicatorStatement
    // writes.
    if (Inputs.ByStructure) {
        // DivisionTreeSQL supplies the text of the query, which is appended straight after "as".
        QString tree;
        DivisionTreeSQL(tree, Inputs.Division);
        script << QStringLiteral("create temporary table tmp_divisions as \r\n") + tree;
    } else if (Inputs.Division == 0) {
        // The institution is a single made-up row with id 0, matching the division 0 stored with
        // its figures.
        script << QStringLiteral("create temporary table tmp_divisions as select 0 as id, 'ВУЗ'::character varying as name, "
                                 "0::integer as level, 0::integer as dNum; ");
    } else {
        // A single division is one row under its own id, with the same columns as the
        // institution's row.
        script << xp::format(QStringLiteral("create temporary table tmp_divisions as select d.id, d.name, 0::integer as level, "
                                            "0::integer as dNum from vw_divisions d where d.id =%d"),
                             {Inputs.Division});
    }
    // Values are kept as text because counts, rounded averages and shares with two decimals go
    // into one column. The code column is what links a value to its row in tmp_struct_params.
    script << QStringLiteral("drop table if exists tmp_struct_values; ")
           << QStringLiteral("create temporary table tmp_struct_values(code integer, value character varying, division integer "
                             "default 0); ")
           << QStringLiteral("drop table if exists tmp_struct_params; ")
           << QStringLiteral("create temporary table tmp_struct_params(level integer, is_group integer, global boolean, code "
                             "integer, name character varying, sorting smallint); ")
           << QStringLiteral("drop table if exists tmp_plans; ")
           << QStringLiteral("create temporary table tmp_plans(division integer, plan character varying(200), milprof character "
                             "varying(100), civprof character varying(200), level character varying(200), education_level "
                             "integer, hours integer); ");

    // The indicator rows in the frame's order, each with its running number.
    const int periodIndex = Parameters.IndexOf(QStringLiteral("period"));
    // Without the parameter the period is empty, and the two names that take it just end with
    // their space.
    const QString period = periodIndex < 0 ? QString() : Parameters.Value(periodIndex).toString();
    // Pointers into the static table, in its order; this is the order in which the figures are
    // computed.
    std::vector<const TSummaryEntry *> computed;
    for (const TSummaryEntry &e : summaryEntries())
        if (computedFor(e.Indicator, Inputs))
            computed.push_back(&e);
    // A second list for the parameter rows, so that sorting it leaves the order of the computing
    // statements alone.
    std::vector<const TSummaryEntry *> byCode = computed;
    std::sort(byCode.begin(), byCode.end(),
              [](const TSummaryEntry *a, const TSummaryEntry *b) { return a->Indicator.Code < b->Indicator.Code; });
    const QStringList &groups = StructIndicatorGroups();
    const std::vector<TStructIndicator> &frameIndicators = StructIndicators();
    QStringList rows;
    for (const TSummaryEntry *e : byCode) {
        // The frame's list is addressed by position, with code 1 at index 0. The codes here go up
        // to 44, so it needs at least 44 elements; at() throws on a code beyond its end instead of
        // reading past it.
        const TStructIndicator &f = frameIndicators.at(std::size_t(e->Indicator.Code - 1));
        // A group title that begins with a minus puts its indicators on level 2, others on level
        // 1. An index outside the list yields an empty title and therefore level 1.
        const int level = groups.value(f.GroupIndex).startsWith(u'-') ? 2 : 1;
        // The values follow the column order of the insert below: level, is_group, sorting, code,
        // name, global. Code 7 therefore gives 6 and 7 as the third and fourth value. The second
        // is always 0, as no group rows are written here. The name is quoted by SqlStringLiteral
        // before it enters the SQL.
        rows << xp::format(QStringLiteral("(%d,0,%d,%d,%s,%s)"),
                           {level, e->Indicator.Sorting, e->Indicator.Code,
                            SqlStringLiteral(indicatorName(e->Indicator, period)), boolText(f.IsGlobal)});
    }
    // All rows go in with one insert, which needs at least one of them. The table provides that,
    // since many indicators, Programs among them, are marked for all three variants. The text is
    // joined and not formatted again, so a percent sign in a name does no harm.
    script << QStringLiteral("insert into tmp_struct_params(level,is_group,sorting,code,name,global) values ")
                  + rows.join(QStringLiteral(", ")) + QStringLiteral("; ");

    // The group and discipline pairs the curricula plan.
    const QString planPairs = QStringLiteral(
        "select distinct %s g.gid, cd.cid from groupname g join studyyears2curriculum sc on sc.syid=g.syid "
        "join curriculum cu on cu.idcurriculum=sc.idcurriculum and cu.status=1 join curriculum_detail cd on "
        "cd.idcurriculum=cu.idcurriculum left join cathedras gc on gc.idcathedra=g.idcathedra where "
        "coalesce(g.yeargraduation,0)=0 and exists (select 1 from study_by_terms t where t.id_curr_detail=cd.id_curr_detail)%s; ");
    // The name is passed to the indicator statements as %4:s, where kPlans reads gid and cid from
    // it. The table must therefore be created before them.
    QString plansTable;
    // Split by structure, the pairs of all current groups are kept, with the faculty as an extra
    // column. The first argument of planPairs ends with a comma because it stands before g.gid. No
    // filter is needed here, as the figures are cut by tmp_divlist later.
    if (Inputs.ByStructure) {
        plansTable = QStringLiteral("tmp_div_plans");
        script << QStringLiteral("drop table if exists tmp_div_plans; ")
               << QStringLiteral("create temporary table tmp_div_plans as ")
                      + xp::format(planPairs, {QStringLiteral("coalesce(nullif(g.idfaculty,0), gc.faculty) as idfaculty,"),
                                               QString()});
    } else {
        plansTable = QStringLiteral("tmp_all_plans");
        // Here the pairs have no extra column. For a chosen division they are limited to groups
        // whose faculty, their own or else that of their cathedra, is in tmp_divlist; for the
        // institution the last argument is empty and every current group stays.
        script << QStringLiteral("drop table if exists tmp_all_plans; ")
               << QStringLiteral("create temporary table tmp_all_plans as ")
                      + xp::format(planPairs, {QString(), Inputs.Division == 0
                                                              ? QString()
                                                              : QStringLiteral(" and coalesce(nullif(g.idfaculty,0), "
                                                                               "gc.faculty) in (select id from tmp_divlist)")});
    }

    // The indicators, each in one statement.
    const QVariantList args = {Inputs.SchoolYear, Inputs.Term, boolText(Inputs.ExcludeForeign), boolText(Inputs.ExcludeDPO),
                               plansTable};
    // All statements get the same five arguments and take what they name. Term 0 means the whole
    // year: "(0=0 or s.trmid=0)" holds for each lesson, while "(2=0 or s.trmid=2)" keeps term 2.
    // Each statement writes rows under its own code, so none depends on the result of another.
    for (const TSummaryEntry *e : computed)
        script << xp::format(indicatorStatement(*e, Inputs), args);

    // The curricula in use with their lessons.
    const QString plans = QStringLiteral(
        "insert into tmp_plans(division,plan,milprof,civprof,level,education_level,hours) select %s, cu.cname, mp.shortname, "
        "ed.name, ps.name, ps.education_level, count(distinct (s.sheid, s.week_id)) from vw_schedule s join groupname g on "
        "g.gid=s.gid join studyyears2curriculum sc on sc.syid=g.syid join curriculum cu on cu.idcurriculum=sc.idcurriculum "
        "left join militaryprofession mp on mp.mpid=g.f_militaryprofession left join edu_direction ed on "
        "ed.edu_direct_id=mp.edu_direct_id left join preparation_structure ps on ps.ps_id=ed.program_level %s"
        "where s.school_year=%d and (%d=0 or s.trmid=%d)%s group by 1,2,3,4,5,6 order by ps.education_level, ps.name, "
        "ed.name, cu.cname; ");
    // The column hours receives the number of distinct pairs of lesson and week held by the groups
    // of a curriculum, not a sum of durations. The term is passed twice because this text uses
    // plain arguments in sequence, not numbered ones.
    if (Inputs.ByStructure) {
        // The join gives the division, so a curriculum is listed under each cathedra linked to its
        // specialty. The cathedra id gets 536870912 added by the bitwise or, as in the indicator
        // queries, to compare with the ids of tmp_divlist.
        script << xp::format(plans, {QStringLiteral("l.f_cathedras|536870912"),
                                     QStringLiteral("join l_cath_milprof l on l.f_militaryprofession=g.f_militaryprofession "),
                                     Inputs.SchoolYear, Inputs.Term, Inputs.Term,
                                     QStringLiteral(" and (l.f_cathedras|536870912) in (select id from tmp_divlist)")});
    } else {
        // With a single report row the link to the cathedras just filters, so it is an exists and
        // not a join: a curriculum tied to several cathedras of the list is still listed once
        // under the given division.
        script << xp::format(plans, {QString::number(Inputs.Division), QString(), Inputs.SchoolYear, Inputs.Term, Inputs.Term,
                                     Inputs.Division == 0
                                         ? QString()
                                         : QStringLiteral(" and exists (select 1 from l_cath_milprof l where "
                                                          "l.f_militaryprofession=g.f_militaryprofession and "
                                                          "(l.f_cathedras|536870912) in (select id from tmp_divlist))")});
        // Has to come after the insert above, since it tests whether that one left the table
        // empty. In that case one row with the text for missing data is added, with empty names
        // and null hours. The by-structure variant gets no such row.
        script << xp::format(QStringLiteral("insert into tmp_plans(division,plan,milprof,civprof,level,education_level,hours) "
                                            "select %d, '', '', '', 'нет данных', null, null where not exists (select 1 from "
                                            "tmp_plans); "),
                             {Inputs.Division});
    }
    return script;
}

// The part common to both ways of preparing the report: it fills the temporary tables the template
// reads and sets the variables it prints. Parameters is read as well as written, for the period
// has to be there on entry. The QR variable is set last, after the figures have been computed.
void PrepareInstitutionSummaryReport(const TSummaryInputs &Inputs, TxpMemParamManager &Parameters)
{
    TxpDataModule &dm = dataModule();
    // Built in full before the first statement runs, so the progress window knows its length from
    // the start.
    const QStringList script = InstitutionSummaryScript(Inputs, Parameters);

    // The parameters of the installation.
    Parameters.SetParam(QStringLiteral("ServerIP"), dm.qdmConnection() ? dm.qdmConnection()->RemoteHost() : QString());
    Parameters.SetParam(QStringLiteral("exeversion"), xpApp().AppVersion);
    QString number;
    // Zero stands for an unknown date; it remains when the version is found but no date is given.
    TDateTime date = 0;
    const QString unknownDate = QStringLiteral("(дата обновления неизвестна)");
    // Both outcomes set the same two variables, so the template always finds dbversion and
    // synchdate, either as values or as a text saying that they are unknown.
    if (dm.GetDatabaseVersion(number, date)) {
        Parameters.SetParam(QStringLiteral("dbversion"), number);
        // A version can be known without its date, so the date is tested on its own.
        Parameters.SetParam(QStringLiteral("synchdate"),
                            date > 0 ? DateToStrFormat(date, QStringLiteral("dd.mm.yyyy")) : unknownDate);
    } else {
        // The version and the date are both replaced by texts here, whatever the call may have
        // left in number and date.
        Parameters.SetParam(QStringLiteral("dbversion"), QStringLiteral("сведения о версии отсутствуют"));
        Parameters.SetParam(QStringLiteral("synchdate"), unknownDate);
    }

    // One statement at a time, with a pause that lets the window repaint.
    {
        // Owned by this block, so the window is also destroyed if a statement throws and the loop
        // is left early.
        auto progress = std::make_unique<TxpFindIndicatorForm>();
        progress->SetTitle(QStringLiteral("Формирование отчёта"));
        // One step per statement, drops and creates included, so the steps do not last equally
        // long.
        progress->SetMax(int(script.size()));
        progress->SetPosition(0);
        progress->show();
        // The order of the list must be kept, as later statements read the tables made by earlier
        // ones.
        for (int i = 0; i < script.size(); ++i) {
            dm.ExecuteSQL(script.at(i));
            // Counted after the statement has finished, so the bar reaches its maximum with the
            // last one.
            progress->SetPosition(i + 1);
            progress->SetDetail(QStringLiteral("%1/%2").arg(i + 1).arg(script.size()));
            // The pause comes after each statement and adds to the total time, so splitting the
            // script into more pieces makes the report slower.
            reportBridgeSleep(100);
        }
        progress->close();
    }
    // The template also prints the portal's figures, which only the frame
    // fetches: here their tables stay empty.
    LoadHighIndicators(QString(), false);
    LoadMiddleIndicators(QString(), false);

    // The figures for the QR code, read as the frame reads its own.
    TTReportStructFrame::SetQrVariable(Parameters);
}

// Collects the inputs from the parameter form and the report's frame, then hands over to the
// common part. The variables set here have to be in Run.Variables before that call. The result is
// always true; a missing control or frame leads to a default or an empty text, not to a refusal.
bool PrepareInstitutionSummary(TxpLumeraMainForm &Form, TReportRun &Run)
{
    // The two combo boxes are used just for their texts and may be null, which the period below
    // allows for; the keys are read separately.
    QComboBox *year = Form.ParamCombo("edtSchoolYear");
    QComboBox *term = Form.ParamCombo("edtSemester");
    TSummaryInputs inputs;
    inputs.SchoolYear = int(Form.ParamKey("edtSchoolYear", 0));
    // 0, also used when there is no key, selects all terms of the school year.
    inputs.Term = int(Form.ParamKey("edtSemester", 0));
    // With a term chosen the period is the term's text alone; otherwise it is the year's text with
    // the words for "school year" after it. The script puts it into the indicator names, so it
    // must be set before the script is built.
    Run.Variables.SetParam(QStringLiteral("period"), inputs.Term > 0 ? (term ? term->currentText() : QString())
                                                                      : (year ? year->currentText() : QString())
                                                                            + QStringLiteral(" учебный год"));
    // The division and the exclusions are the report frame's, when it has
    // been made.
    auto *frame = qobject_cast<TTReportStructFrame *>(ReportSystem().CurrentFrame());
    // The cast gives null both when there is no frame and when the current one is of another type.
    // The inputs then keep the initial values of TSummaryInputs.
    if (frame) {
        // Without a selection the key is 0, which means the whole institution.
        inputs.Division = int(GetSelectedKey(frame->cbDivision, 0));
        // The two exclusions act through the learners and lessons parts, and so also on grades and
        // on the shares built from them. The staff and room sets themselves are not affected.
        inputs.ExcludeForeign = frame->GetExcludeForeign();
        inputs.ExcludeDPO = frame->GetExcludeDPO();
    }
    // The template prints the article number the frame keeps; without the
    // variable it does not prepare.
    Run.Variables.SetParam(QStringLiteral("UserText"), frame && frame->edtExtraText ? frame->edtExtraText->text() : QString());
    // Read from the parameter form, not from the frame, so it works without a frame too. A missing
    // check box counts as not checked.
    inputs.ByStructure = Form.cbCommon_01 && Form.cbCommon_01->isChecked();
    PrepareInstitutionSummaryReport(inputs, Run.Variables);
    return true;
}
