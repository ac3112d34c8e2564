// The loaders of the study process: courses and semesters, school years,
// lesson periods and study periods, training directions, educational
// programmes and standards, military specialties, groups with their history
// and the military registration specialties.
#include "initial_import/InitialImportRun.h"

#include "initial_import/InitialImportFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"

namespace {

// The number is compared as text: a row "2" finds the stored 2, so running the import again adds
// nothing and keeps the stored name. A blank number becomes NULL instead of failing the cast.
constexpr char16_t studySqlCourses[] =
    u"INSERT INTO educationyears(name,\"number\") \r\n"
    "SELECT t.name, nullif(t.\"number\",'')::integer FROM (%0:s) t WHERE NOT EXISTS (SELECT 1 FROM "
    "educationyears WHERE \"number\"::character varying=t.\"number\") LIMIT 1; ";
// The course number is an integer column and the row's texts are not:
// compared and stored with their casts, as the course block does.
constexpr char16_t studySqlTermCourseAndTerm[] =
    u"INSERT INTO educationyears(name,\"number\") SELECT concat_ws(' ',t.\"number\",'курс'), nullif(t.\"number\",'')::integer "
    "FROM (%0:s) t WHERE t.\"number\" NOT IN (SELECT \"number\"::character varying FROM educationyears) LIMIT 1; INSERT "
    "INTO termslist(\"number\",name,sorting,eyid) \r\n"
    "SELECT t.\"number\", t.name, nullif(t.sorting,'')::integer, y.eyid FROM (%0:s) t  JOIN educationyears y ON y.name=t.kurs "
    "WHERE NOT EXISTS (SELECT 1 FROM termsList WHERE COALESCE(eyid,0)=COALESCE(y.eyid,0) AND \"number\"=t.\"number\") "
    "LIMIT 1; ";
// A year is added only if its dates overlap no stored year whose main is null; otherwise the row
// does nothing and gives no error. OVERLAPS treats a period as open at its end, so a year may
// start on the very day the previous one ends.
constexpr char16_t studySqlSchoolYears[] =
    u"INSERT INTO school_year(name,begdate,enddate) \r\n"
    "SELECT name,t.datestart::date,t.dateend::date FROM (%0:s) t WHERE NOT EXISTS (SELECT 1 FROM "
    "school_year y WHERE main is null and (y.begdate,y.enddate) OVERLAPS (t.datestart::date,t.dateend::date) "
    ") LIMIT 1; ";
// Gives a study year to each school year with main null that has none yet. The number is the
// starting year less 2000, so a year begun in 2023 gets 23. It has no row placeholder and is sent
// once, after the rows.
constexpr char16_t studySqlSchoolYearsStudyYears[] =
    u"insert into studyyears(name,school_year,\"number\") select name,xp_key, extract(year from begdate) "
    "- 2000 from school_year where main is null and xp_key not in (select school_year from studyyears); ";
// Times are hours and minutes split at a dot and stored as minutes of the day: "8.30" gives 8 * 60
// + 30 = 510. The join with school_year has no condition, so one grid row makes a lesson period in
// each stored school year. The UPDATE then sets the times and short name of periods that were
// there already, found by year and name.
constexpr char16_t studySqlPeriods[] =
    u"INSERT INTO periods(s_year_id,name,short_name,starttime,stoptime) \r\n"
    "SELECT y.xp_key,t.name,left(t.shortname,10),t.starttimes[1]::integer*60+t.starttimes[2]::integer,t.stoptimes[1]::integer*60+t.stoptimes[2]::integer "
    "\r\n"
    "FROM (SELECT t.*,string_to_array(t.starttime,'.') as starttimes,string_to_array(t.stoptime,'.') "
    "as stoptimes FROM (%0:s) t) t, school_year y \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM periods WHERE s_year_id=y.xp_key AND name=t.name); \r\n"
    "UPDATE periods p SET  short_name=left(t.shortname,10), starttime= t.starttimes[1]::integer*60+t.starttimes[2]::integer, "
    "stoptime = t.stoptimes[1]::integer*60+t.stoptimes[2]::integer FROM (SELECT t.*,string_to_array(t.starttime,'.') "
    "as starttimes,string_to_array(t.stoptime,'.') as stoptimes FROM (%0:s) t) t, school_year y "
    "WHERE p.name=t.name AND p.s_year_id=y.xp_key; ";
// Returns the key of the school year named in the row, or nothing when the name is unknown.
// ImportTerms asks this first, because the joins of studySqlTerms would drop such a row without an
// error.
constexpr char16_t studySqlTermsYearCheck[] =
    u"select xp_key from (%0:s) t join school_year sy ON t.school_year=sy.name; ";
// The dates are cast to date and stored as dd.mm.yyyy text, so an impossible date fails the row.
// Grouping with min() leaves one new record even if several school years bear the same name. The
// UPDATE finds the period by year and title, so a repeated import changes its dates instead of
// adding a second one.
constexpr char16_t studySqlTerms[] =
    u"INSERT INTO terms(year,title,term_begin,term_end) \r\n"
    "SELECT  min(y.xp_key), t.title,min(to_char(t.term_begin::date,'dd.mm.yyyy')),min(to_char(t.term_end::date,'dd.mm.yyyy')) "
    "FROM (%0:s) t  JOIN school_year y ON y.name=t.school_year \r\n"
    "WHERE NOT EXISTS(SELECT 1 FROM terms WHERE year=y.xp_key AND title=t.title) \r\n"
    "GROUP BY t.title,t.school_year LIMIT 1; UPDATE terms d SET  term_begin=to_char(t.term_begin::date,'dd.mm.yyyy'), "
    "term_end=to_char(t.term_end::date,'dd.mm.yyyy') FROM (%0:s) t JOIN school_year y ON y.name=t.school_year "
    "WHERE d.year=y.xp_key AND d.title=t.title; ";
// The index is cut to 8 characters both when stored and when compared; otherwise a longer one
// would not find its own record again. For a direction that exists only the qualification is
// refreshed, its name and "Gen_GOS" stay.
constexpr char16_t studySqlDirections[] =
    u"INSERT INTO training_directions(training_index,training_direct,qualification,\"Gen_GOS\") \r\n"
    "SELECT left(training_index,8),left(training_direct,500),left(qualification,100), left(t.\"Gen_GOS\",3) "
    "FROM (%0:s) t \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM training_directions d WHERE d.training_index=left(t.training_index,8)) "
    "LIMIT 1; \r\n"
    "UPDATE  training_directions d SET  qualification=t.qualification FROM (%0:s) t WHERE d.training_index=left(t.training_index,8); ";
// The period is split at blanks. "5 лет" gives 5 years and no months, "10 мес" gives no years and
// 10 months, and "2 года 6 мес" gives 2 years and 6 months, because the fourth word starts with
// "мес". An unknown listener category does not stop the row: the left join leaves it NULL.
constexpr char16_t studySqlProgramsInsert[] =
    u"INSERT INTO preparation_structure(name,abbreviation,listener_category,period_year,period_month) "
    "SELECT left(t.name,70),left(t.abbreviation,10),cat.cid,  case  when left(t.prd[2],3)='мес' "
    "then null else nullif(t.prd[1],'')::integer end,   case when left(t.prd[2],3)='мес' then nullif(t.prd[1],'')::integer "
    "when left(t.prd[4],3)='мес' then nullif(t.prd[3],'')::integer else null end FROM (SELECT t.*, "
    "string_to_array(t.period,' ') prd FROM (%0:s) t ) t LEFT JOIN prep_struc_category cat ON cat.name=t.listener "
    "WHERE NOT EXISTS (SELECT 1 FROM  preparation_structure WHERE name=t.name) LIMIT 1; ";
// Sent after the insert and reads the period in the same way; the two CASE expressions must stay
// alike. Programmes are found by name. A listener category that is not found sets the stored one
// to NULL.
constexpr char16_t studySqlProgramsUpdate[] =
    u"UPDATE preparation_structure s SET   abbreviation=left(t.abbreviation,10), listener_category=cat.cid, "
    " period_year=case  when left(t.prd[2],3)='мес' then null else nullif(t.prd[1],'')::integer "
    "end,  period_month=case when left(t.prd[2],3)='мес' then nullif(t.prd[1],'')::integer when "
    "left(t.prd[4],3)='мес' then nullif(t.prd[3],'')::integer else null end FROM (SELECT t.*, string_to_array(t.period,' "
    "') prd FROM (%0:s) t ) t LEFT JOIN prep_struc_category cat ON cat.name=t.listener WHERE s.name=t.name; ";
// Creates the training direction a standard refers to if its 8-character index is missing. It has
// to go before studySqlStandardInsert, whose inner join would otherwise yield no row. An existing
// direction is not changed.
constexpr char16_t studySqlStandardDirection[] =
    u"INSERT INTO training_directions(\"Gen_GOS\",training_direct,training_index,qualification) SELECT "
    "left(t.\"Gen_GOS\",3), t.td_name,  left(t.td_num,8), t.td_qual FROM (%0:s) t WHERE NOT EXISTS "
    "(SELECT 1 FROM  training_directions WHERE left(t.td_num,8)=training_index) LIMIT 1; ";
// The programme is found by its abbreviation or by a part of its name; if several fit, LIMIT 1
// still adds one record. Without a fitting programme the level is NULL, and COALESCE(...,0) makes
// two missing levels count as equal, which a plain comparison of NULLs would not. The period is
// split as for the programmes, and a blank registration date becomes NULL.
constexpr char16_t studySqlStandardInsert[] =
    u"INSERT INTO edu_direction(dir_state,program_name,\"Gen_GOS\",\"EduForm\",program_level,specialization,dir_reg_num,dir_reg_date,training_direct_id,p_mastering_y,p_mastering_m) "
    "SELECT true, t.program_name,left(t.\"Gen_GOS\",3), t.\"EduForm\", ps.ps_id, t.specialization, "
    "left(t.dir_reg_num,15),nullif(t.dir_reg_date,'')::date, td.training_direct_id,  case  when "
    "left(t.prd[2],3)='мес' then null else t.prd[1]::integer end,   case when left(t.prd[2],3)='мес' "
    "then t.prd[1]::integer when left(t.prd[4],3)='мес' then t.prd[3]::integer else null end FROM "
    "(SELECT t.*, string_to_array(t.period,' ') as prd FROM (%0:s) t ) t \r\n"
    " JOIN training_directions td ON td.training_index=LEFT(t.td_num,8)  LEFT JOIN preparation_structure "
    "ps ON strpos(ps.name, t.program)>0 OR t.program = ps.abbreviation \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM edu_direction WHERE program_name=t.program_name AND \"EduForm\"=t.\"EduForm\" "
    " AND COALESCE(program_level,0)=COALESCE(ps.ps_id,0) AND training_direct_id=td.training_direct_id "
    "AND dir_reg_num=t.dir_reg_num) LIMIT 1; ";
// Refreshes the standard with the same programme name, form, level, direction and registration
// number. These five identify the record, so a changed one of them in the grid leads to a new
// standard, not to an update. The joins must match those of the insert, or the two would disagree
// on which record a row means.
constexpr char16_t studySqlStandardUpdate[] =
    u"UPDATE edu_direction e SET  dir_state=true, \"Gen_GOS\"= left(t.\"Gen_GOS\",3), specialization=t.specialization, "
    "dir_reg_num=left(t.dir_reg_num,15), dir_reg_date=nullif(t.dir_reg_date,'')::date,  p_mastering_y=case "
    " when left(t.prd[2],3)='мес' then null else t.prd[1]::integer end,  p_mastering_m=case when "
    "left(t.prd[2],3)='мес' then t.prd[1]::integer when left(t.prd[4],3)='мес' then t.prd[3]::integer "
    "else null end FROM (SELECT t.*, string_to_array(t.period,' ') as prd FROM (%0:s) t ) t  JOIN "
    "training_directions td ON td.training_index=LEFT(t.td_num,8)  LEFT JOIN preparation_structure "
    "ps ON strpos(ps.name, t.program)>0 OR t.program = ps.abbreviation \r\n"
    "WHERE e.program_name=t.program_name AND e.\"EduForm\"=t.\"EduForm\" AND COALESCE(e.program_level,0)=COALESCE(ps.ps_id,0) "
    " AND e.training_direct_id=td.training_direct_id AND e.dir_reg_num=t.dir_reg_num; ";
// The standard is looked up by its registration number. The left join keeps a specialty whose
// standard is unknown, with a NULL link, and min() with the grouping picks one standard when
// several share the number. An equal name and specialization with the same link, or with none on
// both sides, counts as already stored.
constexpr char16_t studySqlSpecialtyInsert[] =
    u"INSERT INTO militaryprofession(edu_direct_id,name,shortname,specialization,purposegraduates) "
    "SELECT min(ed.edu_direct_id), left(t.name,200),left(t.shortname,100),t.specialization,t.purposegraduates "
    "FROM (%0:s) t  LEFT JOIN edu_direction ed ON t.fgos=ed.dir_reg_num  \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM militaryprofession WHERE coalesce(edu_direct_id,0)=coalesce(ed.edu_direct_id,0) "
    "AND name=t.name AND specialization=t.specialization ) GROUP BY t.name,t.shortname,t.specialization,t.purposegraduates, "
    "t.fgos, t.years LIMIT 1; ";
// The link to the standard is filled in only where it is still NULL, so an existing link survives
// a repeated import. Short name and purpose are overwritten with the grid's values.
constexpr char16_t studySqlSpecialtyUpdate[] =
    u"UPDATE militaryprofession m SET  shortname=left(t.shortname,100), purposegraduates=t.purposegraduates, "
    "edu_direct_id=COALESCE(edu_direct_id,(SELECT min(edu_direct_id) from edu_direction where dir_reg_num=t.fgos)) "
    "FROM (%0:s) t WHERE  m.name=t.name AND m.specialization=t.specialization; ";
// Links the group's department with its specialty. The grid may give the department as name, short
// name or subdivision code, and the specialty as name or short name. Both joins are inner, so an
// unknown one makes no link and no error.
constexpr char16_t studySqlGroupCathedraLink[] =
    u"INSERT INTO l_cath_milprof(f_cathedras,f_militaryprofession) SELECT cs.idcathedra,mp.mpid FROM "
    " (%0:s) t  JOIN cathedras cs ON t.cathedra in (cs.cathedra,cs.\"ShortName\", cs.subdivision_code) "
    " JOIN militaryprofession mp ON t.milprof IN (mp.name,mp.shortname) WHERE NOT EXISTS (SELECT "
    "1 FROM l_cath_milprof WHERE f_cathedras=cs.idcathedra AND f_militaryprofession=mp.mpid) GROUP "
    "BY   cs.idcathedra,mp.mpid  LIMIT 1";
// The course is the first word of its cell: "3 курс" gives 3. Left joins keep the group when a
// lookup fails: the education level then falls back to 1, the teachers to 0, and the other links
// stay NULL. The study year may be given by name or by its starting year. A room counts only
// inside the building found, and a teacher must match one of three name forms, letter case aside,
// and have the work status "Работает".
constexpr char16_t studySqlGroupInsert[] =
    u"INSERT INTO groupname (ideducationlevel,cid,owner_gid,name,year,syid,idcathedra,f_militaryprofession,foreigngroup,independent_work_rid,tfoid,class_teacher,class_teacher2) "
    "SELECT coalesce(ps.education_level,1),-1,0, t.name, nullif(t.year,'')::integer, min(sy.syid),min(cs.idcathedra),min(mp.mpid),t.foreigngroup, "
    "min(r.rid),min(o.tfoid),coalesce(min(p1.mid),0),coalesce(min(p2.mid),0) FROM (SELECT  t.name, "
    "t.cathedra,t.studyyear,t.milprof, t.building,t.independent_work_room,t.oop,t.class_teacher,t.class_teacher2, "
    "(String_to_array(t.year,' ')::character varying[])[1] as year, case when t.foreigngroup='да' "
    "then 1 else 0 end as foreigngroup   FROM (%0:s) t ) t  LEFT JOIN cathedras cs ON t.cathedra "
    "IN (cs.cathedra,cs.\"ShortName\", cs.subdivision_code)  LEFT JOIN studyyears sy ON (t.studyyear=sy.name "
    "   or nullif(t.studyyear,'') = EXTRACT(YEAR FROM (SELECT begdate FROM school_year WHERE xp_key=sy.school_year))::character "
    "varying)  LEFT JOIN militaryprofession mp ON t.milprof IN (mp.name,mp.shortname)  LEFT JOIN "
    "training_facilites_objects o ON t.building IN (o.short_title,o.full_title)  LEFT JOIN preparation_structure "
    "ps ON t.oop in (ps.name,ps.abbreviation)  LEFT JOIN rooms r ON t.independent_work_room IN (r.name,r.short_name) "
    "AND r.tfoid=o.tfoid  LEFT JOIN people p1 ON lower(t.class_teacher) in (lower(xp_format_fio(p1.lastname,p1.firstname,p1.patronymic,0)),lower(xp_format_fio(p1.lastname,p1.firstname,p1.patronymic,1)),lower(xp_format_fio(p1.lastname,p1.firstname,p1.patronymic,5))) "
    "  and p1.mid in (select mid from xp_personal_file where workstatus='Работает')  LEFT JOIN people "
    "p2 ON lower(t.class_teacher2) in (lower(xp_format_fio(p2.lastname,p2.firstname,p2.patronymic,0)),lower(xp_format_fio(p2.lastname,p2.firstname,p2.patronymic,1)),lower(xp_format_fio(p2.lastname,p2.firstname,p2.patronymic,5))) "
    "  and p2.mid in (select mid from xp_personal_file where workstatus='Работает') WHERE NOT EXISTS "
    "(SELECT 1 FROM groupname g WHERE  g.name=t.name and g.cid=-1 and xp_is_main_group(g.owner_gid)) GROUP BY t.name,t.year,t.foreigngroup, "
    "t.cathedra,t.studyyear,t.milprof,t.building,t.independent_work_room,ps.education_level LIMIT "
    "1; ";
// Rewrites the main group of the same name. A lookup that finds nothing sets its link to NULL, so
// a blank cell in the grid clears the stored value. The class teachers and the education level are
// not touched, so a change to them in the grid has no effect on an existing group.
constexpr char16_t studySqlGroupUpdate[] =
    u"UPDATE groupname g SET year=nullif(t.year,'')::integer, syid=(select min(sy.syid) from studyyears "
    "sy where t.studyyear=sy.name or nullif(t.studyyear,'') = EXTRACT(YEAR FROM (SELECT begdate "
    "FROM school_year WHERE xp_key=sy.school_year) )::character varying), idcathedra=(select min "
    "(cs.idcathedra) from cathedras cs where t.cathedra IN (cs.cathedra,cs.\"ShortName\", cs.subdivision_code)), "
    "f_militaryprofession=(select min(mp.mpid) from militaryprofession mp where t.milprof IN (mp.name,mp.shortname)), "
    "foreigngroup=t.foreigngroup, independent_work_rid=r.rid, tfoid=o.tfoid FROM (SELECT  t.name, "
    "t.cathedra,t.studyyear,t.milprof, t.building,t.independent_work_room,t.oop, (String_to_array(t.year,' "
    "')::character varying[])[1] as year, case when t.foreigngroup='да' then 1 else 0 end as foreigngroup "
    "  FROM (%0:s) t ) t LEFT JOIN training_facilites_objects o ON t.building IN (o.short_title,o.full_title) "
    "LEFT JOIN preparation_structure ps ON t.oop in (ps.name,ps.abbreviation) LEFT JOIN rooms r "
    "ON t.independent_work_room IN (r.name,r.short_name) AND r.tfoid=o.tfoid WHERE  g.name=t.name "
    "and g.cid=-1 and xp_is_main_group(g.owner_gid); ";
// Adds the missing history for the present school year and the earlier ones the group has been
// through. Each further year back needs a higher course: a third-course group gets the present
// year and the two before it, and the ladder ends five years back. The course in a past year is
// the present one less the difference in calendar years: course 3 and a school year begun two
// calendar years ago give 1.
constexpr char16_t studySqlGroupHistoryInsert[] =
    u"INSERT INTO group_history(school_year,gid,name,year,liter) SELECT sy.xp_key, g.gid,t.name,g.year "
    "- (extract(year from now()) - extract(year from sy.begdate)),'' FROM (SELECT  t.name, (String_to_array(t.year,' "
    "')::character varying[])[1] as year, case when t.foreigngroup='да' then 1 else 0 end as foreigngroup "
    " FROM (%0:s) t ) t  JOIN groupname g ON g.name=t.name AND g.year=nullif(t.year,'')::integer "
    " JOIN  school_year sy ON (NOW() BETWEEN sy.begdate AND sy.enddate)   OR (NOW() - '1 year'::interval "
    "BETWEEN sy.begdate AND sy.enddate AND nullif(t.year,'')::integer>1)   OR (NOW() - '2 year'::interval "
    "BETWEEN sy.begdate AND sy.enddate AND nullif(t.year,'')::integer>2)   OR (NOW() - '3 year'::interval "
    "BETWEEN sy.begdate AND sy.enddate AND nullif(t.year,'')::integer>3)   OR (NOW() - '4 year'::interval "
    "BETWEEN sy.begdate AND sy.enddate AND nullif(t.year,'')::integer>4)   OR (NOW() - '5 year'::interval "
    "BETWEEN sy.begdate AND sy.enddate AND nullif(t.year,'')::integer>5) WHERE NOT EXISTS (SELECT "
    "1 FROM group_history WHERE gid=g.gid AND school_year=sy.xp_key); ";
// Computes the course again for history records that exist, with the same formula and ladder of
// years as the insert. Sent after it, so it also passes over the records just added.
constexpr char16_t studySqlGroupHistoryUpdate[] =
    u"UPDATE group_history gh SET year= g.year - (extract(year from now()) - extract(year from sy.begdate))FROM "
    "(SELECT  t.name, (String_to_array(t.year,' ')::character varying[])[1] as year, case when t.foreigngroup='да' "
    "then 1 else 0 end as foreigngroup  FROM (%0:s) t ) t  JOIN groupname g ON g.name=t.name AND "
    "g.year=nullif(t.year,'')::integer  JOIN  school_year sy ON sy.main is null and (NOW() BETWEEN "
    "sy.begdate AND sy.enddate)   OR (NOW() - '1 year'::interval BETWEEN sy.begdate AND sy.enddate "
    "AND nullif(t.year,'')::integer>1)   OR (NOW() - '2 year'::interval BETWEEN sy.begdate AND sy.enddate "
    "AND nullif(t.year,'')::integer>2)   OR (NOW() - '3 year'::interval BETWEEN sy.begdate AND sy.enddate "
    "AND nullif(t.year,'')::integer>3)   OR (NOW() - '4 year'::interval BETWEEN sy.begdate AND sy.enddate "
    "AND nullif(t.year,'')::integer>4)   OR (NOW() - '5 year'::interval BETWEEN sy.begdate AND sy.enddate "
    "AND nullif(t.year,'')::integer>5) WHERE g.gid=gh.gid  and sy.xp_key=gh.school_year; ";
// Takes codes made of digits only and not all zeros; "12a" and "000" are passed over without an
// error. Codes are cut to 7 characters for storing and comparing. The UPDATE fills a name only
// where the stored one is blank and the grid has one, so existing names are never replaced.
constexpr char16_t studySqlVus[] =
    u"INSERT INTO vus(code,name) \r\n"
    "SELECT left(replace(t.code,' ',''),7), t.name FROM (%0:s) t \r\n"
    "WHERE t.code ~ '^\\d+$' AND t.code !~ '^0+$'  AND left(t.code,7)<>'' \r\n"
    "  AND left(t.code,7) NOT IN (select code from vus); \r\n"
    "UPDATE vus c SET name=t.name \r\n"
    "FROM (%0:s) t \r\n"
    "WHERE left(t.code,7)=c.code \r\n"
    " AND t.code ~ '^\\d+$' AND t.code !~ '^0+$' \r\n"
    "AND COALESCE(c.name,'')='' AND t.name<>'' ";

} // namespace

// Courses go first because the semester statement finds its course by name in educationyears. The
// course block has no done line, so only the semesters report one for the step.
void ImportCoursesAndTerms(TInitialImportRun &Run)
{
    // Two blocks with their own lists: an empty course grid still loads the semesters.
    RunPerRowStatements(Run, 23, ImportStepNames(QStringLiteral("Года обучения")), 1, {studySqlCourses});
    RunPerRowStatements(Run, 24, ImportStepNames(QStringLiteral("Семестры"), QStringLiteral("Семестры загружены")), 1,
                        {studySqlTermCourseAndTerm});
}

// One statement per grid row, then one closing statement for the whole table.
void ImportSchoolYears(TInitialImportRun &Run)
{
    // The closing statement is sent even when some rows failed, but not for an empty grid. It runs
    // outside the per-row handlers, so its failure ends the whole import and is not listed as a
    // row error.
    RunPerRowStatements(Run, 5, ImportStepNames(QStringLiteral("Уч. года"), QStringLiteral("Уч. года загружены")), 1,
                        {studySqlSchoolYears},
                        [] { dataModule().ExecuteSQL(ImportSql(studySqlSchoolYearsStudyYears)); });
}

// Has to come after ImportSchoolYears: the statement writes a period for each stored school year,
// so with none stored it would add nothing and report nothing.
void ImportLessonPeriods(TInitialImportRun &Run)
{
    // The constant holds an INSERT and an UPDATE but is sent as one text, so it counts as one
    // statement and the weight is 1.
    RunPerRowStatements(Run, 7, ImportStepNames(QStringLiteral("Уч. распорядок"), QStringLiteral("Уч. распорядок загружен")), 1,
                        {studySqlPeriods});
}

// Uses RunPerRowKind directly because each row needs a check before its statement, which
// RunPerRowStatements has no place for.
void ImportTerms(TInitialImportRun &Run)
{
    RunPerRowKind(Run, 6, ImportStepNames(QStringLiteral("Уч. периоды"), QStringLiteral("Уч. периоды загружены")), 1,
                  [&](int, const QString &RowSql, const QString &Description) {
                      QVariant year;
                      // The query is built from the same row source as the statement below, so
                      // both look at the same school year name.
                      dataModule().GetValueFromSQL(year, RowStatement(ImportSql(studySqlTermsYearCheck), RowSql));
                      if (xp::varIsEmptyOrNull(year)) {
                          const QString line = xp::format(QStringLiteral("%s - не найден учебный год"), {Description});
                          // Given as Text and as Line: the description is already inside, and with
                          // an empty Line the row loop would put it in front a second time.
                          throw TImportRowRefused{line, line};
                      }
                      ExecuteRowSql(ImportSql(studySqlTerms), RowSql);
                      // The check makes no progress step of its own, which keeps the count at one
                      // a row, as the weight of 1 says.
                      ImportStep(Run);
                  });
}

// Goes before the standards, which look up their direction by index and create only those still
// missing.
void ImportTrainingDirections(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 8,
                        ImportStepNames(QStringLiteral("Направления подготовки"), QStringLiteral("Направления подготовки загружены")), 1,
                        {studySqlDirections});
}

// Needs the listener categories to be stored beforehand, since neither statement adds one. The
// standards and the groups look up the programmes loaded here.
void ImportEducationPrograms(TInitialImportRun &Run)
{
    // Insert first, then update, both for each row: a new programme is added, an existing one
    // refreshed. The weight of 2 matches the two statements.
    RunPerRowStatements(Run, 10,
                        ImportStepNames(QStringLiteral("Образовательные программы"),
                         QStringLiteral("Образовательные программы загружены")),
                        2, {studySqlProgramsInsert, studySqlProgramsUpdate});
}

// Runs after the directions and programmes, as its statements join both.
void ImportStandards(TInitialImportRun &Run)
{
    // The order matters: the direction must exist before the standard is inserted. If the first
    // statement fails, the other two are skipped for that row.
    RunPerRowStatements(Run, 12, ImportStepNames(QStringLiteral("ФГОС"), QStringLiteral("ФГОС загружены")), 3,
                        {studySqlStandardDirection, studySqlStandardInsert, studySqlStandardUpdate});
}

// Comes after ImportStandards, because the link to a standard is looked up by registration number.
// A specialty loaded without its standard gets the link when it is imported again later.
void ImportMilitarySpecialties(TInitialImportRun &Run)
{
    RunPerRowStatements(Run, 9, ImportStepNames(QStringLiteral("Военные специальности"), QStringLiteral("Воен. специальности загружены")),
                        2, {studySqlSpecialtyInsert, studySqlSpecialtyUpdate});
}

// The last loader but three in the step list, as it looks up departments, specialties, study
// years, buildings, rooms, programmes and people. The five statements of a row build on each
// other: the history is joined to the group that the insert or update has just stored.
void ImportGroups(TInitialImportRun &Run)
{
    // Column 4 gets a dot in place of blanks, dashes and slashes, so "101-2/3" becomes "101.2.3";
    // the empty first set is skipped. It must come before the statements, because the row sources
    // are built from the grid's text. The grid keeps the changed text afterwards.
    NormalizeCodeColumns(*Run.Form, PageOfKind(*Run.Form, 11), {4}, QString(), QStringLiteral(". -/"));
    // The section name is the system's own, misprint included.
    RunPerRowStatements(Run, 11,
                        {QStringLiteral("Учебные группы "), QStringLiteral("Учеюные группы"), QStringLiteral("Учебные группы загружены")},
                        5,
                        {studySqlGroupCathedraLink, studySqlGroupInsert, studySqlGroupUpdate, studySqlGroupHistoryInsert,
               studySqlGroupHistoryUpdate});
}

// Stands apart from the other loaders here, as its statement reads and writes only vus.
void ImportVus(TInitialImportRun &Run)
{
    // No done text is given, so the step ends without a done line and without the extra progress
    // step that goes with it.
    RunPerRowStatements(Run, 38, ImportStepNames(QStringLiteral("ВУС")), 1, {studySqlVus});
}
