#include "rptStructUnit.h"

#include "FloatText.h"
#include "Format.h"
#include "PortalWebApi.h"
#include "ProgramMessages.h"
#include "ReportGridFrameParts.h"
#include "VirtualStringTree.h"
#include "cxeditors.h"
#include "data_exchange/persons/PersonalDocumentsSync.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char16_t *const kStructCaption = u"Информация о степени заполнения базы данных СПО «Люмера»";

} // namespace

// The query texts of the indicators. %0:d division, %1:d year, %2:d term,
// %3:s/%4:s the exclusions of foreign and continuing-education learners.

#define SR_IN_DIV(x) "(%0:d=0 or " x " in (select id from tmp_divlist))"
#define SR_PER_DIV(x) x " in (select id from tmp_divlist)"
#define SR_SHARE(part, whole) "to_char(round(100.0*(" part ")/nullif(" whole ",0),2),'9990D99')"
#define SR_REST(part, whole) "to_char(100-round(100.0*(" part ")/nullif(" whole ",0),2),'9990D99')"
// A discipline's main reading cathedra as a division key.
#define SR_MAIN_CATH(cid)                                                                                                \
    "(coalesce((select nullif(c1._idcathedra,0) from courses c1 where c1.cid=" cid "), (select min(c2.cathedraid) "    \
    "from course2cathedra c2 where c2.cid=" cid " and coalesce(c2.is_main,0)<>0))|536870912)"
// Main-block disciplines (disciplines and practices).
#define SR_MAIN_BLOCK(cid) "exists (select 1 from vw_courses_struct cs where cs.cid=" cid " and cs.block_type in (0,1))"
#define SR_FILLED(x) "(coalesce((" x ")::text,'')<>'')::int"
// A key or code field: 0 is "not chosen".
#define SR_FILLED_N(x) "(coalesce(" x ",0)<>0)::int"
// The last day of the chosen terms, else of the school year.
#define SR_PERIOD_END                                                                                                    \
    "coalesce((select max(to_date(te.term_end,'dd.mm.yyyy')) from terms te where te.year=%1:d and (%2:d=0 or "        \
    "te.trmid=%2:d)), (select sy.enddate from school_year sy where sy.xp_key=%1:d))"

// Lessons of the year and term with the cathedra (the lesson's own, else the
// teachers', else the discipline's) and the faculty of the group.
#define SR_W_LESSONS                                                                                                     \
    "lessons as (select s.sheid, s.week_id, s.gid, s.cid, s.teacher_mid, s.rid, "                                    \
    "coalesce(q.idcathedra, (select min(cp.cid) from cathedra_personnel cp where cp.mid=any(s.teacher_mid)), "         \
    "(select min(c2.cathedraid) from course2cathedra c2 where c2.cid=s.cid))|536870912 as cathedra, "                  \
    "(select coalesce(nullif(g.idfaculty,0), gc.faculty) from groupname g left join cathedras gc on "                  \
    "gc.idcathedra=g.idcathedra where g.gid=s.gid) as faculty, coalesce((select pr.summary_group in (2,3) from "       \
    "eventtools et join processes pr on pr.pid=et.processtypeid where et.typeid=q.pair_type_id),false) as selfwork " \
    "from vw_schedule s join qdm_schedule q on q.sheid=s.sheid where s.school_year=%1:d and (%2:d=0 or s.trmid=%2:d))"
// A group whose learners the exclusions keep.
#define SR_GROUP_KEPT(g) "(not %3:s or coalesce(" g ".foreigngroup,0)=0) and (not %4:s or coalesce(" g ".ideducationlevel,1)<>3)"
// A person whose latest transfer is not a graduation, expulsion or archive record.
#define SR_LEARNER_STATUS(mid)                                                                                           \
    "coalesce((select xs.\"Type\" from groupuser_transfer t left join xp_status xs on xs.xp_key=t.xp_status where "    \
    "t.mid=" mid " and t.cid=-1 order by t.xp_date desc, t.xp_key desc limit 1),'') not in ('Выпуск','Отчисление',"     \
    "'Архивная запись')"
// Learners: their latest transfer not a graduation, expulsion or archive
// record; the division is the faculty of the group.
#define SR_W_LEARNERS                                                                                                    \
    "learners as (select distinct on (st.mid) st.mid, g.gid, coalesce(nullif(g.idfaculty,0), c.faculty) as division " \
    "from students st join groupuser gu on gu.mid=st.mid join groupname g on g.gid=gu.gid "                           \
    "left join cathedras c on c.idcathedra=g.idcathedra "                                                             \
    "where " SR_LEARNER_STATUS("st.mid") " and " SR_GROUP_KEPT("g") " order by st.mid, gu.id desc)"
// Working staff with the department of the main post.
#define SR_W_STAFF                                                                                                       \
    "staff as (select distinct on (t.mid) t.mid, s.depid as division, "                                               \
    "coalesce(pf.category_stat in ('Руководящий состав','Преподавательский состав'),false) as teaching, "             \
    "s.id is not null as placed from teachers t join xp_personal_file pf on pf.mid=t.mid "                            \
    "left join vw_staff s on s.mid=t.mid and s.is_main "                                                              \
    "where pf.workstatus='Работает' and coalesce(pf.external_worker,0)=0 order by t.mid, s.id)"
// Memberships of the period: a transfer into a group on or before the end of
// the period that the member had not left before that end.
#define SR_W_YEARMEMBERS                                                                                                 \
    "yearmembers as (select t.mid, t.group_to as gid, t.xp_date, t.xp_key from groupuser_transfer t where "            \
    "coalesce(t.cid,-1)=-1 and coalesce(t.group_to,0)<>0 and t.xp_date<=" SR_PERIOD_END " and not exists (select 1 "  \
    "from groupuser_transfer t2 where t2.mid=t.mid and coalesce(t2.cid,-1)=-1 and t2.group_from=t.group_to and "      \
    "t2.xp_key<>t.xp_key and t2.xp_date>=t.xp_date and t2.xp_date<" SR_PERIOD_END "))"
// The year's groups: those with a membership of the period.
#define SR_W_YEARGROUPS                                                                                                  \
    SR_W_YEARMEMBERS ", yeargroups as (select g.gid, coalesce(nullif(g.idfaculty,0), gc.faculty) as division, "         \
    "g.foreigngroup, g.ideducationlevel from groupname g left join cathedras gc on gc.idcathedra=g.idcathedra where "  \
    "g.gid in (select gid from yearmembers))"
// The year's learners: learners with a membership of the period in a group
// the exclusions keep (the latest one), with its faculty.
#define SR_W_YEARLEARNERS                                                                                                \
    "yearlearners as (select distinct on (m.mid) m.mid, g.gid, g.division from yearmembers m join yeargroups g on "    \
    "g.gid=m.gid join students st on st.mid=m.mid where " SR_LEARNER_STATUS("m.mid") " and " SR_GROUP_KEPT("g") " "    \
    "order by m.mid, m.xp_date desc, m.xp_key desc)"
// Every division a lesson counts for: its own cathedra, else all its
// teachers' cathedras, else all the discipline's; and its group's faculty.
#define SR_W_LESSONDIVS                                                                                                  \
    "lessondivs as (select l.sheid, l.week_id, l.cathedra as division from (select l.sheid, l.week_id, "               \
    "unnest(coalesce(case when coalesce(q.idcathedra,0)<>0 then array[q.idcathedra] end, nullif(array(select "        \
    "cp.cid from cathedra_personnel cp where cp.mid=any(l.teacher_mid)),'{}'::int[]), array(select c2.cathedraid "    \
    "from course2cathedra c2 where c2.cid=l.cid)))|536870912 as cathedra from lessons l join qdm_schedule q on "      \
    "q.sheid=l.sheid) l union select l.sheid, l.week_id, l.faculty from lessons l where l.faculty is not null)"
#define SR_W_KITS                                                                                                        \
    "kits as (select u.id, coalesce(nullif(u.idcathedra,0)|536870912, " SR_MAIN_CATH("u.cid") ") as division from umk u)"
#define SR_W_PERSONS "persons as (select mid, division from staff union all select mid, division from learners)"
#define SR_W_TERMLOGINS                                                                                                  \
    "termlogins as (select lr.mid, lr.dateenter::date as day from xp_login_register lr where exists (select 1 from "  \
    "terms t where t.year=%1:d and (%2:d=0 or t.trmid=%2:d) and lr.dateenter::date between "                          \
    "to_date(t.term_begin,'dd.mm.yyyy') and to_date(t.term_end,'dd.mm.yyyy')))"
#define SR_W_LOGINS30 "logins30 as (select distinct lr.mid from xp_login_register lr where lr.dateenter >= now() - interval '30 days')"
#define SR_W_COMPS(days)                                                                                                 \
    "comps as (select lr.mid, substring(lr.computername from '[^@]*$') as comp from xp_login_register lr "            \
    "where lr.dateenter >= now() - interval '" days " days' "                                                         \
    "and substring(lr.computername from '[^@]*$') ~ '[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}')"
#define SR_W_ROOMS                                                                                                       \
    "trooms as (select r.rid, r.div_id as division from rooms r left join roomtypes rt on rt.rtid=r.\"type\" "        \
    "where r.status=1 and coalesce(nullif(rt.purpose,''),'учебная')='учебная')"
#define SR_W_PROGS                                                                                                       \
    "progs as (select mp.mpid, case when c.fictive then c.faculty else c.idcathedra|536870912 end as division "       \
    "from militaryprofession mp join edu_direction ed on ed.edu_direct_id=mp.edu_direct_id and coalesce(ed.active,0)<>0 " \
    "left join l_cath_milprof l on l.f_militaryprofession=mp.mpid left join cathedras c on c.idcathedra=l.f_cathedras " \
    "where exists (select 1 from groupname g where g.f_militaryprofession=mp.mpid and coalesce(g.yeargraduation,0)=0))"
// Lessons of approved thematic plans outside the session, hours / 2 each
// line, and whether the line has no material.
#define SR_W_TPLESSONS                                                                                                   \
    "tplessons as (select d.id, coalesce(d.hours,0)/2.0 as lessons, "                                                 \
    "not (coalesce(d.official_books,'')<>'' or exists (select 1 from ppz_literature pl where "                          \
    "pl.id_course_tema_detail=d.id and coalesce(pl.is_deleted,0)=0) or exists (select 1 from files f where "            \
    "position(('lesson_detail\\' || d.id || '\\') in f.file_path)>0)) as bare, "                                       \
    SR_MAIN_CATH("p.cid") " as division from course_tema_detail d join (select tp.id, tp.status, coalesce(nullif(tp.cid,0), " \
    "(select cd.cid from curriculum_course cc join curriculum_detail cd on cd.id_curr_detail=cc.id_curr_detail where "  \
    "cc.id_curriculum_course=tp.id_curriculum_course)) as cid from course_tema_plan tp) p on p.id=d.course_tema_plan "   \
    "where p.status=0 and coalesce(d.in_session,0)=0)"
#define SR_W_DISCS                                                                                                       \
    "discs as (select cd.id_curr_detail, " SR_MAIN_CATH("cd.cid") " as division, exists (select 1 from curriculum_course w " \
    "join curriculum_course_books b on b.id_curriculum_course=w.id_curriculum_course where w.status=2 and "            \
    "(w.id_curr_detail=cd.id_curr_detail or cd.id_curr_detail=any(w.id_curr_details))) as books "                     \
    "from curriculum_detail cd join curriculum cu on cu.idcurriculum=cd.idcurriculum where cu.status=1 and " SR_MAIN_BLOCK("cd.cid") " " \
    "and cu.idcurriculum in (select sc.idcurriculum from studyyears2curriculum sc join groupname g on g.syid=sc.syid "   \
    "where g.gid in (select gid from yeargroups)))"
#define SR_W_STAFFPF                                                                                                     \
    "staffpf as (select s.mid, s.division, 100.0*(" SR_FILLED("pp.lastname") "+" SR_FILLED("pp.firstname") "+"             \
    SR_FILLED("pf.sex") "+" SR_FILLED("pf.birthday") "+(pf.perstype='Военнослужащие' and "                                  \
    "coalesce(pf.\"MilitaryRank\",0)<>0)::int+" SR_FILLED("pf.persstate") "+" SR_FILLED("pf.perstype") "+"                  \
    SR_FILLED_N("pf.svorank") "+" SR_FILLED("pf.\"EducationalInstitutionName\"") "+" SR_FILLED("pf.\"GraduationDate\"") "+"     \
    SR_FILLED("pf.\"GraduationCertificateNumber\"") "+" SR_FILLED("pf.\"EducationLevel\"") "+"                              \
    SR_FILLED("pf.documentwhogive") "+" SR_FILLED("pf.documentwhengive") "+" SR_FILLED("pf.documenttype") "+"                  \
    SR_FILLED("pf.documentnumber") "+" SR_FILLED("pf.documentseria") "+" SR_FILLED("pf.\"PassportIssuerEntityCode\"") ")"     \
    "/case when pf.perstype='Военнослужащие' then 18 else 17 end as pct from staff s join people pp on pp.mid=s.mid " \
    "join xp_personal_file pf on pf.mid=s.mid)"
// Learners' personal files by category: continuing-education listeners,
// foreign citizens, the others.
#define SR_F_DOCS                                                                                                        \
    SR_FILLED("pf.documenttype") "+" SR_FILLED("pf.documentseria") "+" SR_FILLED("pf.documentnumber") "+"                      \
    SR_FILLED("pf.documentwhengive") "+" SR_FILLED("pf.documentwhogive") "+" SR_FILLED("pf.\"PassportIssuerEntityCode\"")
#define SR_W_LEARNERPF                                                                                                   \
    "learnerpf as (select l.mid, l.division, case "                                                                   \
    "when pc.name='Слушатель ДПО' then 100.0*(" SR_FILLED("pp.lastname") "+" SR_FILLED("pp.firstname") "+"                 \
    SR_FILLED("pf.birthday") "+" SR_FILLED("pf.sex") "+" SR_FILLED_N("pf.svorank") "+case when pf.perstype='Военный' then "       \
    SR_FILLED_N("pf.\"MilitaryRank\"") "+" SR_FILLED("pf.number") " else 0 end+case when coalesce(pf.foreigncitizen,0)<>0 "  \
    "then " SR_FILLED_N("pf.residingcountry") " else " SR_F_DOCS " end)/(5+case when pf.perstype='Военный' then 2 else 0 end+" \
    "case when coalesce(pf.foreigncitizen,0)<>0 then 1 else 6 end) "                                                  \
    "when coalesce(pf.foreigncitizen,0)<>0 then 100.0*(" SR_FILLED("pp.lastname") "+" SR_FILLED("pp.firstname") "+"         \
    SR_FILLED("pf.birthday") "+" SR_FILLED("pf.sex") "+" SR_FILLED_N("pf.residingcountry") "+" SR_FILLED_N("pf.nationality") "+"      \
    SR_FILLED_N("pf.\"MilitaryRank\"") "+" SR_FILLED_N("pf.category") "+" SR_FILLED_N("pf.svorank") "+" "(coalesce(length(pf.photo),0)>0)::int" ")/10 " \
    "else 100.0*(" SR_FILLED("pp.lastname") "+" SR_FILLED("pp.firstname") "+" SR_FILLED("pf.number") "+" SR_FILLED("pf.birthday") \
    "+" SR_FILLED("pf.sex") "+" SR_FILLED_N("pf.residingcountry") "+" SR_FILLED_N("pf.residingsubject") "+"                  \
    SR_FILLED("pf.residingindex") "+" SR_FILLED("pf.residingaddress") "+" SR_FILLED("pf.residingtown") "+"                     \
    SR_FILLED_N("pf.nationality") "+" SR_FILLED("pf.familystatus") "+" SR_FILLED("pf.registrationaddress") "+"                 \
    SR_FILLED_N("pf.\"MilitaryRank\"") "+" SR_FILLED_N("pf.svorank") "+" SR_FILLED("pf.\"EducationLevel\"") "+"             \
    SR_FILLED("pf.\"GraduationDate\"") "+" SR_FILLED("pf.\"EducationalInstitutionName\"") "+"                             \
    SR_FILLED("pf.\"GraduationCertificateNumber\"") "+" SR_FILLED("pf.\"SocialSostav\"") "+"                                 \
    SR_FILLED_N("pf.\"SocialStatusID\"") "+" SR_F_DOCS ")/27 end as pct "                                       \
    "from learners l join people pp on pp.mid=l.mid join xp_personal_file pf on pf.mid=l.mid "                        \
    "left join prep_struc_category pc on pc.cid=pf.category)"
// A term grade given in the period: on an exam sheet of one of its
// lessons or for one of its terms.
#define SR_TERMGRADE_OF_PERIOD(tg)                                                                                       \
    "coalesce(" tg ".grade,'')<>'' and (" tg ".jcid in (select jc.jcid from journalcertification jc join lessons l on " \
    "l.sheid=jc.f_qdm_schedule and l.week_id=jc.f_qdm_weeks) or " tg ".trmid in (select te.trmid from terms te where " \
    "te.year=%1:d and (%2:d=0 or te.trmid=%2:d)))"
// Teachers of the year's lessons and members of those lessons' exam sheets,
// with the department of their main post: whether they taught a lesson
// other than self-study, graded (a lesson grade or a term grade of the
// period) and set homework (a text, a question set or files).
#define SR_W_LTEACH                                                                                                      \
    "lteach as (select x.mid, s.division, bool_or(x.taught) as taught, exists (select 1 from grades g where "        \
    "g.teacher_mid=x.mid) or exists (select 1 from term_grades tg where tg.mid_teacher=x.mid and "                    \
    SR_TERMGRADE_OF_PERIOD("tg") ") as graded, exists (select 1 from lessons l join qdm_homework h "                  \
    "on h.sheid=l.sheid and h.week_id=l.week_id where not l.selfwork and x.mid=any(l.teacher_mid) and "             \
    "coalesce(h.teacher_mid,x.mid)=x.mid and (coalesce(h.text,'')<>'' or coalesce(h.task,'')<>'' or "                \
    "coalesce(h.questionset,0)<>0 or coalesce(h.filescount,0)>0)) as homework from (select unnest(teacher_mid) as "   \
    "mid, not selfwork as taught from lessons union all select m.mid, false from journalcertificationmembers m join " \
    "journalcertification jc on jc.jcid=m.jcid join lessons l on l.sheid=jc.f_qdm_schedule and "                    \
    "l.week_id=jc.f_qdm_weeks where m.mid is not null) x left join staff s on s.mid=x.mid group by x.mid, s.division)"
// Grades of the year's lessons, absence marks left out.
#define SR_W_GRADES                                                                                                      \
    "grades as (select g.student_mid, g.teacher_mid, g.sheid, g.week_id, g.grade, l.gid, l.cid, l.cathedra, l.faculty "             \
    "from qdm_sh_grades g join lessons l on l.sheid=g.sheid and l.week_id=g.week_id where coalesce(g.grade,'')<>'' " \
    "and not exists (select 1 from schedule_grades_values v where v.value=g.grade and coalesce(v.absent_sign,0)<>0))"

#define SR_WITH(...) "with " __VA_ARGS__

// clang-format off
const std::vector<TStructIndicator> &StructIndicators()
{
    static const std::vector<TStructIndicator> indicators = {
        {0, u"Количество факультетов", {"", "count(*) from faculty where state='Действующий'"}, {}, true, false},
        {0, u"Количество кафедр", {"", "count(*) from cathedras where state='Действующая' and not coalesce(fictive,false)"}, {}, true, false},
        {0, u"Количество объектов учебно-материальной базы", {"", "count(*) from training_facilites_objects where coalesce(isactive,0)<>0"}, {}, true, false},
        {0, u"Количество аудиторий, в которых проводятся занятия",
         {SR_WITH(SR_W_ROOMS), "count(*) from trooms where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_ROOMS), "count(*) from trooms where " SR_PER_DIV("division") " group by division"}, false, false},
        {0, u"Процент аудиторий, занятых в расписании",
         {SR_WITH(SR_W_ROOMS ", " SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where r.rid=any(l.rid)))", "count(*)") " from trooms r where " SR_IN_DIV("r.division")},
         {SR_WITH(SR_W_ROOMS ", " SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where r.rid=any(l.rid)))", "count(*)") " from trooms r where " SR_PER_DIV("r.division") " group by r.division"}, false, true},
        {0, u"Процент аудиторий, не занятых в расписании",
         {SR_WITH(SR_W_ROOMS ", " SR_W_LESSONS), SR_REST("count(*) filter (where exists (select 1 from lessons l where r.rid=any(l.rid)))", "count(*)") " from trooms r where " SR_IN_DIV("r.division")},
         {SR_WITH(SR_W_ROOMS ", " SR_W_LESSONS), SR_REST("count(*) filter (where exists (select 1 from lessons l where r.rid=any(l.rid)))", "count(*)") " from trooms r where " SR_PER_DIV("r.division") " group by r.division"}, false, true},
        {0, u"Количество уникальных компьютеров за последние 365 дней",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_STAFF ", " SR_W_PERSONS ", " SR_W_COMPS("365")), "count(distinct c.comp) from comps c where %0:d=0 or c.mid in (select p.mid from persons p where " SR_PER_DIV("p.division") ")"},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_STAFF ", " SR_W_PERSONS ", " SR_W_COMPS("365")), "count(distinct c.comp) from comps c join persons p on p.mid=c.mid where " SR_PER_DIV("p.division") " group by p.division"}, false, false},
        {0, u"Количество уникальных компьютеров за последние 30 дней",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_STAFF ", " SR_W_PERSONS ", " SR_W_COMPS("30")), "count(distinct c.comp) from comps c where %0:d=0 or c.mid in (select p.mid from persons p where " SR_PER_DIV("p.division") ")"},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_STAFF ", " SR_W_PERSONS ", " SR_W_COMPS("30")), "count(distinct c.comp) from comps c join persons p on p.mid=c.mid where " SR_PER_DIV("p.division") " group by p.division"}, false, false},
        {1, u"Количество ФГОС, реализуемых в ВУЗе",
         {"", "count(*) from edu_direction ed left join preparation_structure ps on ps.ps_id=ed.program_level left join prep_struc_category pc "
              "on pc.cid=ps.listener_category where coalesce(ed.active,0)<>0 and (ps.education_level=2 or (coalesce(ps.education_level,1)=1 "
              "and coalesce(pc.name,'')<>'Адъюнкт'))"}, {}, true, false},
        {1, u"Количество реализуемых образовательных программ",
         {SR_WITH(SR_W_PROGS), "count(distinct mpid) from progs where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_PROGS), "count(distinct mpid) from progs where " SR_PER_DIV("division") " group by division"}, false, false},
        {1, u"Количество учебных планов, созданных в базе", {"", "count(*) from curriculum where confirm_date is null or close_date is null"}, {}, true, false},
        {1, u"Количество учебных планов, действующих в учебном периоде", {"", "count(*) from curriculum where confirm_date is not null and close_date is null"}, {}, true, false},
        {1, u"Процент учебных планов, имеющие 100% сформированных РПД и ТП",
         {"", SR_SHARE("count(*) filter (where not exists (select 1 from q_demand_disciplines qd where qd.q_demand_id=cu.q_demand_id and " SR_MAIN_BLOCK("qd.cid") " and not exists "
                    "(select 1 from curriculum_detail cd join curriculum_course cc on cc.status=2 and (cc.id_curr_detail=cd.id_curr_detail or cd.id_curr_detail=any(cc.id_curr_details)) "
                    "join course_tema_plan ctp on ctp.id_curriculum_course=cc.id_curriculum_course and ctp.status=0 where cd.idcurriculum=cu.idcurriculum and cd.cid=qd.cid)))", "count(*)")
              " from curriculum cu where cu.status=1"}, {}, true, false},
        {1, u"Количество занятий утвержденных тематических планов без электронных материалов",
         {SR_WITH(SR_W_TPLESSONS), "to_char(round(coalesce(sum(lessons) filter (where bare),0),2),'9990D99') from tplessons where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_TPLESSONS), "to_char(round(coalesce(sum(lessons) filter (where bare),0),2),'9990D99') from tplessons where " SR_PER_DIV("division") " group by division"}, false, false},
        {1, u"Процент занятий из утвержденных тематических планов без электронных материалов",
         {SR_WITH(SR_W_TPLESSONS), "coalesce(" SR_SHARE("coalesce(sum(lessons) filter (where bare),0)", "sum(lessons)") ",'занятия отсутствуют') from tplessons where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_TPLESSONS), "coalesce(" SR_SHARE("coalesce(sum(lessons) filter (where bare),0)", "sum(lessons)") ",'занятия отсутствуют') from tplessons where " SR_PER_DIV("division") " group by division"}, false, false},
        {1, u"Количество дисциплин, в которых не используются электронные материалы",
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_DISCS), "count(*) filter (where not books) from discs where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_DISCS), "count(*) filter (where not books) from discs where " SR_PER_DIV("division") " group by division"}, false, false},
        {1, u"Процент дисциплин, в которых не используются электронные материалы",
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_DISCS), SR_SHARE("count(*) filter (where not books)", "count(*)") " from discs where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_DISCS), SR_SHARE("count(*) filter (where not books)", "count(*)") " from discs where " SR_PER_DIV("division") " group by division"}, false, false},
        {1, u"Количество видов занятий", {"", "count(*) from eventtools"}, {}, true, false},
        {1, u"Количество ЭУМК",
         {SR_WITH(SR_W_KITS), "count(distinct id) from kits where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_KITS), "count(distinct id) from kits where " SR_PER_DIV("division") " group by division"}, false, false},
        {2, u"Количество личных кабинетов, созданных в базе",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_STAFF ", " SR_W_PERSONS), "count(distinct p.mid) from persons p join people pp on pp.mid=p.mid where exists (select 1 from xp_personal_file pf where pf.mid=p.mid) "
              "and coalesce(pp.login,'')<>'' and coalesce(pp.lastname,'')<>'' and " SR_IN_DIV("p.division")},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_STAFF ", " SR_W_PERSONS), "count(distinct p.mid) from persons p join people pp on pp.mid=p.mid where exists (select 1 from xp_personal_file pf where pf.mid=p.mid) "
              "and coalesce(pp.login,'')<>'' and coalesce(pp.lastname,'')<>'' and " SR_PER_DIV("p.division") " group by p.division"}, false, false},
        {3, u"Количество постоянного состава, распределенного по подразделениям", {SR_WITH(SR_W_STAFF), "count(*) from staff where placed"}, {}, true, false},
        {3, u"Процент заполнения личных дел постоянного состава",
         {SR_WITH(SR_W_STAFF ", " SR_W_STAFFPF), "to_char(round(avg(pct),2),'9990D99') from staffpf where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_STAFFPF), "to_char(round(avg(pct),2),'9990D99') from staffpf where " SR_PER_DIV("division") " group by division"}, false, false},
        {3, u"Количество уникальных входов постоянного состава в среднем в день за учебный период",
         {SR_WITH(SR_W_STAFF ", " SR_W_TERMLOGINS), "to_char(round(avg(n),2),'9990D99') from (select l.day, count(distinct l.mid) as n from termlogins l join staff s on s.mid=l.mid where " SR_IN_DIV("s.division") " group by l.day) x"},
         {SR_WITH(SR_W_STAFF ", " SR_W_TERMLOGINS), "to_char(round(avg(n),2),'9990D99') from (select s.division, l.day, count(distinct l.mid) as n from termlogins l join staff s on s.mid=l.mid where " SR_PER_DIV("s.division") " group by s.division, l.day) x group by division"}, false, false},
        {3, u"Количество уникальных входов постоянного состава за последние 30 дней",
         {SR_WITH(SR_W_STAFF ", " SR_W_LOGINS30), "count(*) from staff s where s.mid in (select mid from logins30) and " SR_IN_DIV("s.division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_LOGINS30), "count(*) from staff s where s.mid in (select mid from logins30) and " SR_PER_DIV("s.division") " group by s.division"}, false, false},
        {3, u"Процент ППС, внесенных в расписание",
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where s.mid=any(l.teacher_mid)))", "count(*)") " from staff s where s.teaching and " SR_IN_DIV("s.division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where s.mid=any(l.teacher_mid)))", "count(*)") " from staff s where s.teaching and " SR_PER_DIV("s.division") " group by s.division"}, false, true},
        {3, u"Количество ППС, включенных в расписание и не поставивших ни одной оценки",
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), "case when count(*)=0 then 'нет расписания' else (count(*) filter (where not graded))::varchar end from lteach where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), "case when count(*)=0 then 'нет расписания' else (count(*) filter (where not graded))::varchar end from lteach where " SR_PER_DIV("division") " group by division"}, false, false},
        {3, u"Процент ППС, включенных в расписание и не поставивших ни одной оценки",
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), SR_SHARE("count(*) filter (where not graded)", "count(*)") " from lteach where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), SR_SHARE("count(*) filter (where not graded)", "count(*)") " from lteach where " SR_PER_DIV("division") " group by division"}, false, true},
        {3, u"Количество ППС, включенных в расписание и не выдавших ни одного задания на СР",
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), "case when count(*) filter (where taught)=0 then 'нет расписания' else (count(*) filter (where taught and not homework))::varchar end from lteach where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), "case when count(*) filter (where taught)=0 then 'нет расписания' else (count(*) filter (where taught and not homework))::varchar end from lteach where " SR_PER_DIV("division") " group by division"}, false, false},
        {3, u"Процент ППС, включенных в расписание и не выдавших ни одного задания на СР",
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), SR_SHARE("count(*) filter (where taught and not homework)", "count(*) filter (where taught)") " from lteach where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_LESSONS ", " SR_W_GRADES ", " SR_W_LTEACH), SR_SHARE("count(*) filter (where taught and not homework)", "count(*) filter (where taught)") " from lteach where " SR_PER_DIV("division") " group by division"}, false, true},
        {3, u"Процент ППС, выполнивших вход в систему за период",
         {SR_WITH(SR_W_STAFF ", " SR_W_TERMLOGINS), SR_SHARE("count(*) filter (where s.mid in (select mid from termlogins))", "count(*)") " from staff s where s.teaching and " SR_IN_DIV("s.division")},
         {SR_WITH(SR_W_STAFF ", " SR_W_TERMLOGINS), SR_SHARE("count(*) filter (where s.mid in (select mid from termlogins))", "count(*)") " from staff s where s.teaching and " SR_PER_DIV("s.division") " group by s.division"}, false, false},
        {4, u"Количество переменного, состава, распределенного по учебным группам", {SR_WITH(SR_W_LEARNERS), "count(*) from learners"}, {}, true, false},
        {4, u"Процент заполнения личных дел переменного состава",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_LEARNERPF), "to_char(round(avg(pct),2),'9990D99') from learnerpf where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_LEARNERPF), "to_char(round(avg(pct),2),'9990D99') from learnerpf where " SR_PER_DIV("division") " group by division"}, false, false},
        {4, u"Количество уникальных входов переменного состава в среднем в день за учебный период",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_TERMLOGINS), "to_char(round(avg(n),2),'9990D99') from (select l.day, count(distinct l.mid) as n from termlogins l join learners s on s.mid=l.mid where " SR_IN_DIV("s.division") " group by l.day) x"},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_TERMLOGINS), "to_char(round(avg(n),2),'9990D99') from (select s.division, l.day, count(distinct l.mid) as n from termlogins l join learners s on s.mid=l.mid where " SR_PER_DIV("s.division") " group by s.division, l.day) x group by division"}, false, false},
        {4, u"Количество уникальных входов переменного состава за последние 30 дней",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_LOGINS30), "count(*) from learners s where s.mid in (select mid from logins30) and " SR_IN_DIV("s.division")},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_LOGINS30), "count(*) from learners s where s.mid in (select mid from logins30) and " SR_PER_DIV("s.division") " group by s.division"}, false, false},
        {4, u"Процент переменного состава, выполнивших вход в систему за период",
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_YEARLEARNERS ", " SR_W_TERMLOGINS), SR_SHARE("count(*) filter (where s.mid in (select mid from termlogins))", "count(*)") " from yearlearners s where " SR_IN_DIV("s.division")},
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_YEARLEARNERS ", " SR_W_TERMLOGINS), SR_SHARE("count(*) filter (where s.mid in (select mid from termlogins))", "count(*)") " from yearlearners s where " SR_PER_DIV("s.division") " group by s.division"}, false, false},
        {6, u"Количество учебных занятий согласно расписанию на учебный период",
         {SR_WITH(SR_W_LESSONS ", " SR_W_LESSONDIVS), "count(*) from lessons l where %0:d=0 or exists (select 1 from lessondivs d where d.sheid=l.sheid and d.week_id=l.week_id and " SR_PER_DIV("d.division") ")"},
         {SR_WITH(SR_W_LESSONS ", " SR_W_LESSONDIVS), "count(*) from lessondivs where " SR_PER_DIV("division") " group by division"}, false, false},
        {6, u"Процент учебных групп, внесённых в расписание",
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where l.gid=g.gid))", "count(*)") " from yeargroups g where " SR_GROUP_KEPT("g") " and " SR_IN_DIV("g.division")},
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where l.gid=g.gid))", "count(*)") " from yeargroups g where " SR_GROUP_KEPT("g") " and " SR_PER_DIV("g.division") " group by g.division"}, false, true},
        {6, u"Среднее количество занятий на дисциплину",
         {SR_WITH(SR_W_LESSONS), "to_char(round(avg(n),2),'9990D99') from (select (select count(*) from lessons l where l.gid=p.gid and l.cid=p.cid) as n from tmp_all_plans p) x"},
         {SR_WITH(SR_W_LESSONS), "to_char(round(avg(n),2),'9990D99') from (select p.division, (select count(*) from lessons l where l.gid=p.gid and l.cid=p.cid) as n from tmp_div_plans p) x where " SR_PER_DIV("division") " group by division"}, false, false},
        {6, u"Процент дисциплин учебных планов, включенных в расписание",
         {SR_WITH(SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where l.gid=p.gid and l.cid=p.cid))", "count(*)") " from tmp_all_plans p"},
         {SR_WITH(SR_W_LESSONS), SR_SHARE("count(*) filter (where exists (select 1 from lessons l where l.gid=p.gid and l.cid=p.cid))", "count(*)") " from (select p.gid, p.cid, " SR_MAIN_CATH("p.cid") " as division from tmp_div_plans p) p where " SR_PER_DIV("division") " group by division"}, false, true},
        {7, u"Количество оценок",
         {SR_WITH(SR_W_LESSONS ", " SR_W_GRADES), "coalesce(sum(xp_count_grade(grade)),0) from grades where %0:d=0 or cathedra in (select id from tmp_divlist) or faculty in (select id from tmp_divlist)"},
         {SR_WITH(SR_W_LESSONS ", " SR_W_GRADES), "coalesce(sum(n),0) from (select cathedra as division, xp_count_grade(grade) as n from grades union all select faculty, xp_count_grade(grade) from grades) x where " SR_PER_DIV("division") " group by division"}, false, false},
        {7, u"Среднее количество оценок на обучающегося",
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_YEARLEARNERS ", " SR_W_LESSONS ", " SR_W_GRADES), "to_char(round(coalesce(sum(n),0)::numeric/nullif(count(*),0),2),'9990D99') from (select l.division, (select coalesce(sum(xp_count_grade(g.grade)),0) from grades g where g.student_mid=l.mid) as n from yearlearners l) x where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_YEARLEARNERS ", " SR_W_LESSONS ", " SR_W_GRADES), "to_char(round(coalesce(sum(n),0)::numeric/nullif(count(*),0),2),'9990D99') from (select l.division, (select coalesce(sum(xp_count_grade(g.grade)),0) from grades g where g.student_mid=l.mid) as n from yearlearners l) x where " SR_PER_DIV("division") " group by division"}, false, false},
        {7, u"Среднее количество оценок на дисциплину",
         {SR_WITH(SR_W_LESSONS ", " SR_W_GRADES), "to_char(round(avg(n),2),'9990D99') from (select (select coalesce(sum(xp_count_grade(g.grade)),0) from grades g where g.gid=p.gid and g.cid=p.cid) as n from tmp_all_plans p) x"},
         {SR_WITH(SR_W_LESSONS ", " SR_W_GRADES), "to_char(round(avg(n),2),'9990D99') from (select p.division, (select coalesce(sum(xp_count_grade(g.grade)),0) from grades g where g.gid=p.gid and g.cid=p.cid) as n from tmp_div_plans p) x where " SR_PER_DIV("division") " group by division"}, false, false},
        {7, u"Количество занятий с четырьмя и более оценками у обучающегося",
         {SR_WITH(SR_W_LEARNERS ", " SR_W_LESSONS ", " SR_W_GRADES), "count(distinct (g.sheid, g.week_id)) from grades g join learners l on l.mid=g.student_mid where xp_count_grade(g.grade)>3 and " SR_IN_DIV("l.division")},
         {SR_WITH(SR_W_LEARNERS ", " SR_W_LESSONS ", " SR_W_GRADES), "count(distinct (g.sheid, g.week_id)) from grades g join learners l on l.mid=g.student_mid where xp_count_grade(g.grade)>3 and " SR_PER_DIV("l.division") " group by l.division"}, false, false},
        {7, u"Количество обучающихся, не получивших ни одной оценки",
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_YEARLEARNERS ", " SR_W_LESSONS ", " SR_W_GRADES), "greatest(count(*) - count(*) filter (where exists (select 1 from grades g where g.student_mid=l.mid)),0) from yearlearners l where " SR_IN_DIV("l.division")},
         {SR_WITH(SR_W_YEARGROUPS ", " SR_W_YEARLEARNERS ", " SR_W_LESSONS ", " SR_W_GRADES), "greatest(count(*) - count(*) filter (where exists (select 1 from grades g where g.student_mid=l.mid)),0) from yearlearners l where " SR_PER_DIV("l.division") " group by l.division"}, false, false},
        {7, u"Количество дисциплин, включенных в расписание, не имеющих ни одной оценки / общее кол-во дисциплин включенных в расписание",
         {SR_WITH(SR_W_LESSONS ", " SR_W_GRADES), "case when count(*)=0 then 'нет расписания' else concat(count(*) filter (where not graded), '/', count(*)) end from "
              "(select distinct l.cid, " SR_MAIN_CATH("l.cid") " as division, (exists (select 1 from grades g where g.cid=l.cid) or exists (select 1 from term_grades tg where tg.cid=l.cid and " SR_TERMGRADE_OF_PERIOD("tg") ")) as graded from lessons l) x where " SR_IN_DIV("division")},
         {SR_WITH(SR_W_LESSONS ", " SR_W_GRADES), "case when count(*)=0 then 'нет расписания' else concat(count(*) filter (where not graded), '/', count(*)) end from "
              "(select distinct l.cid, " SR_MAIN_CATH("l.cid") " as division, (exists (select 1 from grades g where g.cid=l.cid) or exists (select 1 from term_grades tg where tg.cid=l.cid and " SR_TERMGRADE_OF_PERIOD("tg") ")) as graded from lessons l) x where " SR_PER_DIV("division") " group by division"}, false, true},
    };
    return indicators;
}
// clang-format on

#undef SR_FILLED
#undef SR_F_DOCS
#undef SR_IN_DIV
#undef SR_MAIN_BLOCK
#undef SR_MAIN_CATH
#undef SR_PER_DIV
#undef SR_REST
#undef SR_SHARE
#undef SR_WITH
#undef SR_W_COMPS
#undef SR_W_DISCS
#undef SR_W_GRADES
#undef SR_W_KITS
#undef SR_W_LESSONDIVS
#undef SR_W_YEARGROUPS
#undef SR_W_YEARLEARNERS
#undef SR_W_YEARMEMBERS
#undef SR_LEARNER_STATUS
#undef SR_GROUP_KEPT
#undef SR_PERIOD_END
#undef SR_FILLED_N
#undef SR_TERMGRADE_OF_PERIOD
#undef SR_W_LEARNERPF
#undef SR_W_LEARNERS
#undef SR_W_LESSONS
#undef SR_W_LOGINS30
#undef SR_W_LTEACH
#undef SR_W_PERSONS
#undef SR_W_PROGS
#undef SR_W_ROOMS
#undef SR_W_STAFF
#undef SR_W_STAFFPF
#undef SR_W_TERMLOGINS
#undef SR_W_TPLESSONS

const QStringList &StructIndicatorGroups()
{
    static const QStringList groups = {
        QStringLiteral("Материальная база и ее использование"),
        QStringLiteral("Образовательные программы и их документационное обеспечение"),
        QStringLiteral("Сведения о личном составе, его участие в образовательном процессе и использовании функционала СПО"),
        QStringLiteral("-Постоянный состав"),
        QStringLiteral("-Переменный состав"),
        QStringLiteral("Учебные занятия и результаты учебы"),
        QStringLiteral("-Учет учебных занятий"),
        QStringLiteral("-Результаты учебы"),
    };
    return groups;
}

namespace {

QString structBoolText(bool Value)
{
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// A numeric result to two decimals, half away from zero, with the program's
// decimal separator; integers as digits.
QString structValueText(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return QString();
    switch (Value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return xp::floatToStr(std::round(Value.toDouble() * 100) / 100);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QString::number(Value.toLongLong());
    default:
        break;
    }
    const QString text = Value.toString();
    static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (number.match(text).hasMatch())
        return xp::floatToStr(std::round(text.toDouble() * 100) / 100);
    return text;
}

const TStructIndicator &structIndicatorOf(const TStructNodeData &Data)
{
    return StructIndicators().at(size_t(Data.Index));
}

} // namespace

TTReportStructFrame::TTReportStructFrame(QWidget *Owner, int AReportNumber, int ARowNumber, const QString &ACaption)
    : TReportFrame(Owner, AReportNumber, ARowNumber, ACaption)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewReportTitle(this, QString::fromUtf16(kStructCaption)));
    auto *grid = new QGridLayout;
    cbYear = NewReportCombo(this, "cbYear", 200);
    cbSemester = NewReportCombo(this, "cbSemester", 260);
    cbDivision = NewReportCombo(this, "cbDivision", 360);
    grid->addWidget(NewReportCaption(this, QStringLiteral("Учебный год"), cbYear), 0, 0);
    grid->addWidget(cbYear, 0, 1);
    grid->addWidget(NewReportCaption(this, QStringLiteral("Семестр"), cbSemester), 0, 2);
    grid->addWidget(cbSemester, 0, 3);
    grid->addWidget(NewReportCaption(this, QStringLiteral("Подразделение"), cbDivision), 1, 0);
    grid->addWidget(cbDivision, 1, 1, 1, 3);
    const auto box = [this](const char *Name, const QString &Text) {
        auto *b = new QCheckBox(Text, this);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    cbDistribute = box("cbDistribute", QStringLiteral("Разбивка по подразделениям"));
    cbPlans = box("cbPlans", QStringLiteral("Распределение занятий по УП"));
    cbIndictors = box("cbIndictors", QStringLiteral("Аккредитационные показатели"));
    cbIndictors->setChecked(true);
    cbDVO = box("cbDVO", QStringLiteral("Отчет для ДВО"));
    cbExcludeForeign = box("cbExcludeForeign", QStringLiteral("Исключить из отчета данные по иностранным обучающимся"));
    cbExcludeDPO = box("cbExcludeDPO", QStringLiteral("Исключить из отчета данные по контингенту ДПО"));
    grid->addWidget(cbDistribute, 2, 0, 1, 2);
    grid->addWidget(cbPlans, 2, 2, 1, 2);
    grid->addWidget(cbIndictors, 3, 0, 1, 2);
    grid->addWidget(cbDVO, 3, 2, 1, 2);
    grid->addWidget(cbExcludeForeign, 4, 0, 1, 4);
    grid->addWidget(cbExcludeDPO, 5, 0, 1, 4);
    edtExtraText = new QLineEdit(this);
    edtExtraText->setObjectName(QStringLiteral("edtExtraText"));
    grid->addWidget(NewReportCaption(this, QStringLiteral("№ пункта перечня ВС"), edtExtraText), 6, 0);
    grid->addWidget(edtExtraText, 6, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    Prepare = new QPushButton(QStringLiteral("Рассчитать"), this);
    Prepare->setObjectName(QStringLiteral("Prepare"));
    buttons->addWidget(Prepare);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    OptionTree = new TVirtualStringTree(this);
    OptionTree->setObjectName(QStringLiteral("OptionTree"));
    OptionTree->setColumnCount(2);
    OptionTree->setHeaderLabels({QStringLiteral("Показатель"), QStringLiteral("Значение")});
    OptionTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    OptionTree->header()->setStretchLastSection(false);
    OptionTree->header()->resizeSection(1, 160);
    layout->addWidget(OptionTree, 1);

    OptionTree->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        const TStructNodeData *data = NodeData(Node);
        if (!data)
            return;
        if (Column == 0)
            Text = data->Name;
        else
            Text = data->HasValue ? data->Value.trimmed() : QString();
    };
    OptionTree->OnChecked = [this](TVirtualStringTree *, PVirtualNode Node) { OptionTreeChecked(Node); };
    cbYear->Properties()->setOnChange([this](QObject *) { cbYearChange(); });
    cbSemester->Properties()->setOnChange([this](QObject *) { notReady(); });
    cbDivision->Properties()->setOnChange([this](QObject *) { notReady(); });
    connect(cbDistribute, &QCheckBox::toggled, this, [this] { notReady(); });
    connect(cbPlans, &QCheckBox::toggled, this, [this] { notReady(); });
    connect(cbDVO, &QCheckBox::toggled, this, [this] { cbDVOChange(); });
    connect(Prepare, &QPushButton::clicked, this, [this] { PrepareClick(); });
}

TTReportStructFrame::~TTReportStructFrame() = default;

TStructNodeData *TTReportStructFrame::NodeData(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TStructNodeData>(Node) : nullptr;
}

void TTReportStructFrame::notReady()
{
    SetReady(false);
}

void TTReportStructFrame::step(int N)
{
    if (Indicator)
        Indicator->StepBy(N);
}

void TTReportStructFrame::UpdateReadyState()
{
    SetReady(false);
}

bool TTReportStructFrame::GetExcludeForeign() const
{
    return cbExcludeForeign && cbExcludeForeign->isChecked();
}

bool TTReportStructFrame::GetExcludeDPO() const
{
    return cbExcludeDPO && cbExcludeDPO->isChecked();
}

void TTReportStructFrame::Init(int AReportNumber)
{
    TReportFrame::Init(AReportNumber);
    SetReady(false);
    TxpDataModule &dm = dataModule();
    dm.FillComboFromSQL(cbYear, QStringLiteral("select xp_key,name from school_year order by begdate desc"), false, false);
    QVariant current;
    dm.GetValueFromSQL(current, QStringLiteral("select xp_fget_cur_school_year(current_date)"));
    SetComboIndex(cbYear, IndexOfItemId(*cbYear, current, 0), true);
    cbYearChange();
    TStringList divisions;
    dm.FillTreeListFromSQL(&divisions,
                           QStringLiteral("select id did, owner_dep, name  from vw_divisions order by coalesce(owner_dep, "
                                          "0), For_Sorted_With_Numder4(name);"),
                           QStringLiteral("did"), QStringLiteral("owner_dep"), QStringLiteral("name"), QString(), false);
    cbDivision->SetEventsLocked(true, false);
    cbDivision->clear();
    cbDivision->addItem(QStringLiteral("Все"), QVariant(qint64(0)));
    for (int i = 0; i < divisions.Count(); ++i)
        cbDivision->addItem(divisions.Strings(i), divisions.Objects(i));
    cbDivision->SetItemIndex(0);
    cbDivision->SetEventsLocked(false, false);
    edtExtraText->setText(GetOption(QStringLiteral("struct_report_article"), QString()));
    BuildIndicatorTree();
    if (cbDVO->isChecked())
        cbDVOChange();
    else
        cbDVO->setChecked(true);
}

void TTReportStructFrame::cbYearChange()
{
    dataModule().FillComboFromSQL(
        cbSemester,
        xp::format(QStringLiteral("select trmid,title from terms where year=%d order by to_date(term_begin,'dd.mm.yyyy')"),
                   {ChosenKey(cbYear)}),
        false, false);
    cbSemester->SetEventsLocked(true, false);
    cbSemester->insertItem(0, QStringLiteral("Все"), QVariant(qint64(0)));
    cbSemester->SetItemIndex(0);
    cbSemester->SetEventsLocked(false, false);
    SetReady(false);
}

void TTReportStructFrame::cbDVOChange()
{
    SetReady(false);
    const bool dvo = cbDVO->isChecked();
    if (dvo) {
        cbIndictors->setChecked(true);
        cbDistribute->setChecked(false);
        cbPlans->setChecked(false);
        SetComboIndex(cbDivision, 0, false);
        CheckAllIndicators();
    }
    for (QWidget *w : std::initializer_list<QWidget *>{cbIndictors, cbDistribute, cbPlans, cbDivision, cbExcludeForeign,
                                                       cbExcludeDPO})
        w->setEnabled(!dvo);
    // Without check-box support the nodes keep their Checked flags.
    for (QTreeWidgetItemIterator it(OptionTree); *it; ++it) {
        const TStructNodeData *data = NodeData(*it);
        OptionTree->SetCheckType(*it, dvo ? TCheckType::ctNone : TCheckType::ctCheckBox);
        if (!dvo && data)
            OptionTree->SetCheckState(*it, data->Checked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    }
}

void TTReportStructFrame::CheckAllIndicators()
{
    for (int i = 0; i < OptionTree->topLevelItemCount(); ++i)
        SetNodeChecked(OptionTree->topLevelItem(i), true);
}

void TTReportStructFrame::SetNodeChecked(QTreeWidgetItem *Node, bool Value)
{
    if (TStructNodeData *data = NodeData(Node))
        data->Checked = Value;
    if (OptionTree->CheckType(Node) != TCheckType::ctNone)
        OptionTree->SetCheckState(Node, Value ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
    OptionTree->InvalidateNode(Node);
    for (int i = 0; i < Node->childCount(); ++i)
        SetNodeChecked(Node->child(i), Value);
}

void TTReportStructFrame::OptionTreeChecked(QTreeWidgetItem *Node)
{
    SetReady(false);
    const bool checked = OptionTree->CheckState(Node) == TCheckState::csCheckedNormal;
    SetNodeChecked(Node, checked);
    for (QTreeWidgetItem *parent = Node->parent(); parent; parent = parent->parent()) {
        TStructNodeData *data = NodeData(parent);
        if (!data)
            break;
        if (checked) {
            if (data->Checked)
                break;
            data->Checked = true;
        } else {
            bool anyChecked = false;
            for (int i = 0; i < parent->childCount(); ++i)
                anyChecked = anyChecked || NodeData(parent->child(i))->Checked;
            if (anyChecked)
                break;
            data->Checked = false;
        }
        if (OptionTree->CheckType(parent) != TCheckType::ctNone)
            OptionTree->SetCheckState(parent,
                                      data->Checked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
        OptionTree->InvalidateNode(parent);
    }
}

void TTReportStructFrame::BuildIndicatorTree()
{
    OptionTree->Clear();
    const QStringList &groups = StructIndicatorGroups();
    const std::vector<TStructIndicator> &indicators = StructIndicators();
    QTreeWidgetItem *lastTop = nullptr;
    for (int g = 0; g < groups.size(); ++g) {
        const bool sub = groups.at(g).startsWith(u'-');
        QTreeWidgetItem *node = OptionTree->AddChild(sub ? lastTop : nullptr);
        if (!sub)
            lastTop = node;
        else if (lastTop)
            OptionTree->SetExpanded(lastTop, true);
        TStructNodeData *data = NodeData(node);
        data->Index = g;
        data->Name = sub ? groups.at(g).mid(1) : groups.at(g);
        data->IsGroup = true;
        data->Checked = true;
        OptionTree->SetCheckType(node, TCheckType::ctCheckBox);
        OptionTree->SetCheckState(node, TCheckState::csCheckedNormal);
        for (size_t i = 0; i < indicators.size(); ++i) {
            if (indicators[i].GroupIndex != g)
                continue;
            QTreeWidgetItem *child = OptionTree->AddChild(node);
            TStructNodeData *c = NodeData(child);
            c->Index = int(i);
            c->Name = QString::fromUtf16(indicators[i].Name);
            c->Checked = true;
            c->HasValue = false;
            OptionTree->SetCheckType(child, TCheckType::ctCheckBox);
            OptionTree->SetCheckState(child, TCheckState::csCheckedNormal);
        }
        OptionTree->SetExpanded(node, true);
    }
    OptionTree->expandAll();
    if (OptionTree->topLevelItemCount() > 0)
        OptionTree->ScrollIntoView(OptionTree->topLevelItem(0));
}

QString TTReportStructFrame::FormatQuery(const QString &Text, int Code) const
{
    return xp::format(Text, {m_division, m_year, m_term, structBoolText(m_excludeForeign), structBoolText(m_excludeDPO), Code});
}

void TTReportStructFrame::PrepareClick()
{
    SetReady(false);
    m_excludeForeign = GetExcludeForeign();
    m_excludeDPO = GetExcludeDPO();
    m_division = ChosenKey(cbDivision);
    m_year = ChosenKey(cbYear);
    m_term = ChosenKey(cbSemester);
    m_perDivision = cbDistribute->isChecked();
    TxpDataModule &dm = dataModule();
    DivisionIdList(m_divisionList, m_division, 16);
    if (m_divisionList.trimmed().isEmpty())
        m_divisionList = QStringLiteral("0");
    dm.ExecuteSQL(xp::format(QStringLiteral("DROP TABLE IF EXISTS tmp_divlist; \nCREATE TEMPORARY TABLE tmp_divlist(id integer, "
                                            "constraint tmp_divlist_pkey primary key (id)); \nINSERT INTO tmp_divlist(id) "
                                            "SELECT id FROM vw_divisions WHERE id IN (%s); \n"),
                             {m_divisionList}));
    if (Indicator) {
        Indicator->SetMax(m_perDivision ? 45 * 3 + 8 + 6 : 45 * 2 + 8 + 6);
        Indicator->SetPosition(0);
        Indicator->show();
    }
    // Off the screen on every way out, a failing statement too.
    const auto hideIndicator = qScopeGuard([this] {
        if (Indicator)
            Indicator->hide();
    });
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_divisions;"));
    if (m_perDivision) {
        QString tree;
        DivisionTreeSQL(tree, m_division);
        dm.ExecuteSQL(QStringLiteral("create temporary table tmp_divisions as \r\n") + tree);
    } else if (m_division == 0) {
        dm.ExecuteSQL(QStringLiteral("create temporary table tmp_divisions as select 0 as id, 'ВУЗ'::character varying as "
                                     "name, 0 as level, 0::bigint as dNum; "));
    } else {
        dm.ExecuteSQL(xp::format(QStringLiteral("create temporary table tmp_divisions as select id, name::character varying "
                                                "as name, 0 as level, 0::bigint as dNum from vw_divisions where id=%d; "),
                                 {m_division}));
    }
    step(2);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_struct_values; create temporary table tmp_struct_values(code "
                                 "integer, value character varying, division integer default 0); "));
    step(1);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_plans; create temporary table tmp_plans(division integer, plan "
                                 "character varying(200), milprof character varying(100), civprof character varying(200), "
                                 "level character varying(200), education_level integer, hours integer); "));
    step(1);
    // The group and discipline pairs of the groups' approved curricula
    // that fall in a semester the group studies in the chosen terms, for
    // the chosen divisions' faculties.
    const QString plansSelect = QStringLiteral(
        "select distinct %s g.gid, cd.cid from groupname g join studyyears2curriculum sc on sc.syid=g.syid "
        "join curriculum cu on cu.idcurriculum=sc.idcurriculum and cu.status=1 "
        "join curriculum_detail cd on cd.idcurriculum=cu.idcurriculum "
        "join vw_courses_struct cs on cs.cid=cd.cid and cs.block_type in (0,1) "
        "left join cathedras gc on gc.idcathedra=g.idcathedra "
        "where coalesce(g.yeargraduation,0)=0 and exists (select 1 from study_by_terms sbt where "
        "sbt.id_curr_detail=cd.id_curr_detail and sbt.tlid in (select get_group_semester_number(g.gid, t.trmid) "
        "from terms t where t.year=%d and (%d=0 or t.trmid=%d))) %s");
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_all_plans; create temporary table tmp_all_plans as ")
                  + xp::format(plansSelect,
                               {QString(), m_year, m_term, m_term,
                                QStringLiteral("and coalesce(nullif(g.idfaculty,0),gc.faculty) in (select id "
                                               "from tmp_divlist)")})
                  + QStringLiteral("; create index tmp_all_plans_gid_cid_idx on tmp_all_plans(gid,cid); "));
    step(2);
    const QString plansFill = QStringLiteral(
        "insert into tmp_plans(division,plan,milprof,civprof,level,education_level,hours) "
        "select %s, cu.cname, mp.shortname, ed.name, ps.name, ps.education_level, sum(coalesce(q.hours,2)) "
        "from vw_schedule s join qdm_schedule q on q.sheid=s.sheid join groupname g on g.gid=s.gid "
        "left join studyyears2curriculum sc on sc.syid=g.syid left join curriculum cu on cu.idcurriculum=sc.idcurriculum "
        "left join militaryprofession mp on mp.mpid=g.f_militaryprofession "
        "left join edu_direction ed on ed.edu_direct_id=mp.edu_direct_id "
        "left join preparation_structure ps on ps.ps_id=ed.program_level %s "
        "where s.school_year=%d and (%d=0 or s.trmid=%d) %s group by 1,2,3,4,5,6; ");
    if (cbPlans->isChecked()) {
        dm.ExecuteSQL(xp::format(plansFill,
                                 {QString::number(m_division), QString(), m_year, m_term, m_term,
                                  QStringLiteral("and exists (select 1 from l_cath_milprof l where "
                                                 "l.f_militaryprofession=g.f_militaryprofession and (l.f_cathedras|536870912) "
                                                 "in (select id from tmp_divlist))")}));
        step(2);
    }
    if (m_perDivision) {
        dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_div_plans; create temporary table tmp_div_plans as ")
                      + xp::format(plansSelect, {QStringLiteral("coalesce(nullif(g.idfaculty,0),gc.faculty) as division,"),
                                                 m_year, m_term, m_term, QString()})
                      + QStringLiteral("; "));
        step(2);
        if (cbPlans->isChecked()) {
            dm.ExecuteSQL(xp::format(
                plansFill, {QStringLiteral("l.f_cathedras|536870912"),
                            QStringLiteral("join l_cath_milprof l on l.f_militaryprofession=g.f_militaryprofession"), m_year,
                            m_term, m_term, QStringLiteral("and (l.f_cathedras|536870912) in (select id from tmp_divlist)")}));
            step(2);
        }
    }
    for (int i = 0; i < OptionTree->topLevelItemCount(); ++i) {
        step(1);
        QTreeWidgetItem *top = OptionTree->topLevelItem(i);
        if (NodeData(top)->Checked)
            ComputeIndicators(top);
    }
    QStringList statements;
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < OptionTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = OptionTree->topLevelItem(i);
        if (!NodeData(top)->Checked)
            continue;
        if (m_perDivision)
            QueueDivisionQueries(top, statements, nodes);
        else
            QueueValueInserts(top, statements, nodes);
    }
    RunQueuedStatements(statements, nodes);
    SetReady(true);
}

void TTReportStructFrame::ComputeIndicators(QTreeWidgetItem *Parent)
{
    for (int i = 0; i < Parent->childCount(); ++i) {
        QTreeWidgetItem *child = Parent->child(i);
        step(1);
        TStructNodeData *data = NodeData(child);
        if (!data->Checked)
            continue;
        if (!data->IsGroup) {
            const TStructIndicator &indicator = structIndicatorOf(*data);
            if (indicator.IsGlobal && m_division != 0) {
                data->Value = QStringLiteral(" не применимо ");
            } else {
                const QString sql = xp::format(QStringLiteral("/* %s */\r\n"), {data->Name})
                                    + FormatQuery(QString::fromUtf8(indicator.SingleQuery.WithPart), data->Index + 1)
                                    + QStringLiteral("\r\n")
                                    + FormatQuery(QStringLiteral("select ") + QString::fromUtf8(indicator.SingleQuery.SelectPart),
                                                  data->Index + 1);
                if (Indicator)
                    Indicator->SetDetail(data->Name);
                QVariant value;
                dataModule().GetValueFromSQL(value, sql);
                data->Value = structValueText(value);
            }
            data->HasValue = true;
            OptionTree->InvalidateNode(child);
        }
        ComputeIndicators(child);
    }
}

void TTReportStructFrame::QueueValueInserts(QTreeWidgetItem *Parent, QStringList &Statements,
                                            QList<QTreeWidgetItem *> &Nodes)
{
    for (int i = 0; i < Parent->childCount(); ++i) {
        QTreeWidgetItem *child = Parent->child(i);
        const TStructNodeData *data = NodeData(child);
        if (!data->Checked)
            continue;
        if (!data->IsGroup && (!structIndicatorOf(*data).IsGlobal || m_division == 0)) {
            Statements << xp::format(QStringLiteral("INSERT INTO tmp_struct_values(division,code,value) values (%d,%d, %s); -- %s "),
                                     {m_division, data->Index + 1, SqlStringLiteral(data->Value), data->Name});
            Nodes << child;
        }
        QueueValueInserts(child, Statements, Nodes);
    }
}

void TTReportStructFrame::QueueDivisionQueries(QTreeWidgetItem *Parent, QStringList &Statements,
                                               QList<QTreeWidgetItem *> &Nodes)
{
    for (int i = 0; i < Parent->childCount(); ++i) {
        QTreeWidgetItem *child = Parent->child(i);
        const TStructNodeData *data = NodeData(child);
        if (!data->Checked)
            continue;
        if (!data->IsGroup) {
            const TStructIndicator &indicator = structIndicatorOf(*data);
            const int code = data->Index + 1;
            if (!indicator.IsGlobal || m_division == 0) {
                if (indicator.DivisionQuery.isEmpty()) {
                    step(1);
                } else {
                    Statements << FormatQuery(QString::fromUtf8(indicator.DivisionQuery.WithPart), code)
                                      + QStringLiteral("\r\n") + QStringLiteral("insert into tmp_struct_values(division,code,value) \r\n")
                                      + FormatQuery(QStringLiteral("select division,%5:d as code, \r\n")
                                                        + QString::fromUtf8(indicator.DivisionQuery.SelectPart),
                                                    code);
                    Nodes << child;
                    Statements << xp::format(
                        QStringLiteral("insert into tmp_struct_values(division,code,value) \r\nselect d.id,  %0:d,%1:s from "
                                       "vw_divisions d where d.id in (select id from tmp_divlist)  and not exists (select 1 "
                                       "from tmp_struct_values where division=d.id and code=%0:d); "),
                        {code, indicator.NoScheduleMark ? QStringLiteral("'нет расписания'") : QStringLiteral("null")});
                    Nodes << nullptr;
                }
            }
        }
        QueueDivisionQueries(child, Statements, Nodes);
    }
}

void TTReportStructFrame::RunQueuedStatements(const QStringList &Statements, const QList<QTreeWidgetItem *> &Nodes)
{
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral("-- RUN --"));
    for (int i = 0; i < Statements.size(); ++i) {
        if (QTreeWidgetItem *node = Nodes.value(i); node && Indicator)
            Indicator->SetDetail(NodeData(node)->Name);
        dm.ExecuteSQL(Statements.at(i));
        if (PauseMs > 0)
            QThread::msleep(PauseMs);
        step(1);
    }
}

void TTReportStructFrame::FillParamsTable(QTreeWidgetItem *Parent, int Level, int &Sorting)
{
    const int count = Parent ? Parent->childCount() : OptionTree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *node = Parent ? Parent->child(i) : OptionTree->topLevelItem(i);
        const TStructNodeData *data = NodeData(node);
        if (!data->Checked)
            continue;
        const int sorting = Sorting++;
        if (data->IsGroup) {
            dataModule().ExecuteSQL(xp::format(QStringLiteral("insert into tmp_struct_params(level,is_group,sorting,code,name, "
                                                              "global) values (%d,1,%d,%d,%s, false); "),
                                               {Level, sorting, data->Index + 1, SqlStringLiteral(data->Name)}));
        } else {
            const TStructIndicator &indicator = structIndicatorOf(*data);
            if (!indicator.IsGlobal || ChosenKey(cbDivision) == 0)
                dataModule().ExecuteSQL(
                    xp::format(QStringLiteral("insert into tmp_struct_params(level,is_group,sorting,code,name, global) "
                                              "values (%d,0,%d,%d,%s, %s); "),
                               {Level, sorting, data->Index + 1, SqlStringLiteral(data->Name),
                                indicator.IsGlobal ? QStringLiteral("true") : QStringLiteral("false")}));
        }
        FillParamsTable(node, Level + 1, Sorting);
    }
}

void TTReportStructFrame::BuildData(int AReportNumber, TxpMemParamManager &Variables)
{
    TReportFrame::BuildData(AReportNumber, Variables);
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_struct_params; create temporary table tmp_struct_params(level "
                                 "integer, is_group integer, global boolean, code integer, name character varying, sorting "
                                 "smallint); "));
    int sorting = 1;
    FillParamsTable(nullptr, 0, sorting);
    const bool indicators = cbIndictors->isChecked();
    Variables.SetParam(QStringLiteral("indicators"), indicators ? 1 : 0);
    m_token.clear();
    PortalWarning.clear();
    if (indicators) {
        if (!PortalHostIsLocal()) {
            PortalWarning = PortalHostRefusalText();
            program_messages::Warning(PortalWarning);
        }
        QString token;
        if (RequestIndicatorsToken(token))
            m_token = xp::portalIndicatorsAuthorization(token);
    }
    LoadHighIndicators(m_token, indicators);
    LoadMiddleIndicators(m_token, indicators);
    if (Ready && ChosenKey(cbDivision) == m_division && ChosenKey(cbYear) == m_year && ChosenKey(cbSemester) == m_term
        && cbDistribute->isChecked() == m_perDivision)
        SetReportVariables(Variables);
}

void TTReportStructFrame::SetReportVariables(TxpMemParamManager &Variables)
{
    TxpDataModule &dm = dataModule();
    Variables.SetParam(QStringLiteral("ServerIP"), dm.qdmConnection() ? dm.qdmConnection()->RemoteHost() : QString());
    Variables.SetParam(QStringLiteral("exeversion"), xpApp().AppVersion);
    QString number;
    TDateTime date = 0;
    if (dm.GetDatabaseVersion(number, date)) {
        Variables.SetParam(QStringLiteral("dbversion"), number);
        Variables.SetParam(QStringLiteral("synchdate"), date > 0 ? DateToStrFormat(date, QStringLiteral("dd.mm.yyyy"))
                                                                 : QStringLiteral("(дата обновления неизвестна)"));
    } else {
        Variables.SetParam(QStringLiteral("dbversion"), QStringLiteral("сведения о версии отсутствуют"));
        Variables.SetParam(QStringLiteral("synchdate"), QStringLiteral("(дата обновления неизвестна)"));
    }
    Variables.SetParam(QStringLiteral("UserText"), edtExtraText->text());
    Variables.SetParam(QStringLiteral("period"), ChosenKey(cbSemester) == 0
                                                     ? cbYear->currentText() + QStringLiteral(" учебный год")
                                                     : cbSemester->currentText());
    Variables.SetParam(QStringLiteral("division"), m_perDivision ? -1 : m_division);
    SetOption(QStringLiteral("struct_report_article"), edtExtraText->text());
    SetQrVariable(Variables);
}

void TTReportStructFrame::SetQrVariable(TxpMemParamManager &Variables)
{
    // Group rows reuse the indicators' codes: only the indicators pair with values.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral(
        "select d.* , \r\n(select to_char(now(),'dd.mm.yyyy') || ': ' ||  string_agg(CONCAT(sorting::varchar, '=', "
        "value::varchar),',' order by sorting)\r\nfrom tmp_struct_values v join tmp_struct_params p on p.code=v.code "
        "and p.is_group=0 where v.division=d.id) as QR \r\nfrom tmp_divisions d \r\norder by dNum "));
    q->First();
    const QByteArray text = q->Eof() ? QByteArray() : q->FieldByName(u"qr")->AsString().toUtf8();
    const QByteArray key(StructReportQrKey);
    QByteArray scrambled;
    scrambled.reserve(text.size());
    for (int i = 0; i < text.size(); ++i)
        scrambled += char(text.at(i) ^ key.at(i % key.size()));
    Variables.SetParam(QStringLiteral("qr"),
                       xpApp().AppVersion + QStringLiteral("\r\n") + QString::fromLatin1(scrambled.toHex().toUpper()));
}

void RegisterReportStructFrame()
{
    TReportSystem::RegisterReport(QString::fromUtf16(kStructCaption), 111, TReportFrameClass::of<TTReportStructFrame>());
}
