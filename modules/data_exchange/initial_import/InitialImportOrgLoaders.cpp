// The loaders of the military and regional reference books, the
// organisation structure and the positions with their staff positions.
#include "initial_import/InitialImportRun.h"

#include "initial_import/InitialImportFormUnit.h"

#include "Format.h"
#include "ModuleSql.h"
#include "Variants.h"
#include "xpDataModuleUnit.h"

namespace {

// Clears the whole table, with no condition, so the regions of the sheet replace whatever was
// stored. ImportCommissariats finds its region in this table by text, so the regions have to be in
// place before that loader runs.
constexpr char16_t orgSqlSubjectsDelete[] =
    u"delete from xp_subjects;";
constexpr char16_t orgSqlSubjectsInsert[] =
    u"INSERT INTO xp_subjects(subject, fias_code) select t.subject, t.fias_code from (%s) t";
// The row query stands in this text twice, hence the indexed placeholder %0:s, which lets one
// argument fill both places. A district counts as present only when both the full and the short
// name are equal.
constexpr char16_t orgSqlDistrictsInsert[] =
    u"INSERT INTO militarydistrict(name, shortname) select t.name, t.shortname from (%0:s) t where "
    "not exists(select 1 from militarydistrict m join (%0:s) t1 on m.name = t1.name and m.shortname "
    "= t1.shortname)";
constexpr char16_t orgSqlRegionalDelete[] =
    u"delete from militarycommissariat;";
constexpr char16_t orgSqlRegionalInsert[] =
    u"INSERT INTO militarycommissariat(name) select t.name from (%s) t";
// svo_codes holds the rows of two kinds, told apart by razdel_code. The delete is limited to
// 300100, so reloading the armed forces leaves the 300110 rows of ImportTroopKinds alone; without
// the condition each of the two loaders would wipe the other's data.
constexpr char16_t orgSqlArmedForcesDelete[] =
    u"delete from svo_codes where razdel_code='300100';";
// The explicit casts make PostgreSQL cut a code to 10 characters and a short name to 50 without an
// error, while the name goes in uncut. The section is written in both razdel and razdel_code, and
// the delete above finds its rows by razdel_code.
constexpr char16_t orgSqlArmedForcesInsert[] =
    u"INSERT INTO svo_codes(razdel, razdel_code, code, name, shortname) select 300100, '300100', "
    "t.code::character varying(10), t.name, t.shortname::character varying(50) from (%s) t";
constexpr char16_t orgSqlTroopKindsDelete[] =
    u"delete from svo_codes where razdel_code='300110';";
constexpr char16_t orgSqlTroopKindsInsert[] =
    u"INSERT INTO svo_codes(razdel, razdel_code, code, name, shortname) select 300110, '300110', "
    "t.code::character varying(10), t.name, t.shortname::character varying(50) from (%s) t";
// Region and regional commissariat are looked up by text, ignoring case and outer blanks; with no
// match the reference stays null and the row is still inserted. is_commisariat depends only on the
// text being non-blank, so it can be true while commisariat is null. An existing client is
// recognised by its exact name, with no trimming or case folding, and is left unchanged.
constexpr char16_t orgSqlCommissariatsInsert[] =
    u"INSERT INTO xp_clients(name, address, region, commisariat, is_commisariat, ismo, military_structure, "
    "order_pace) SELECT t.name, t.address, (select idsubject from xp_subjects  where archive = 0 "
    "and lower(trim(subject)) = lower(trim(t.region)) limit 1) as region, (select mcid from militarycommissariat "
    "mc where lower(trim(mc.name)) = lower(trim(t.commisariat)) limit 1) as commisariat, trim(t.commisariat) "
    "> '' as is_commisariat, True::boolean as isMo, t.military_structure, t.order_pace from (%s) "
    "t WHERE not exists(select 1 from xp_clients c where c.name = t.name)";
// Looks for the row's code among units of other kinds; in vw_divisions kind 0 is a structural
// division, 1 a cathedra and 2 a faculty. A faculty with the same code is no clash, because that
// is the row the update is meant for. Empty codes are exempt. With no match string_agg yields
// null, not an empty list.
constexpr char16_t orgSqlFacultyClash[] =
    u"select string_agg(concat_ws(' ',type_name,name),', ') from vw_divisions d  join (%0:s) t on "
    "t.subdivision_code=d.code and d.kind<>2 and t.subdivision_code<>'' ";
constexpr char16_t orgSqlFacultyClashText[] =
    u"дублирование кодов факультетов (%s)";
constexpr char16_t orgSqlCathedraClash[] =
    u"select string_agg(concat_ws(' ',type_name,name),', ') from vw_divisions d  join (%0:s) t on "
    "t.subdivision_code=d.code and d.kind<>1 and t.subdivision_code<>'' ";
constexpr char16_t orgSqlCathedraClashText[] =
    u"дублирование кодов кафедр (%s)";
constexpr char16_t orgSqlDivisionClash[] =
    u"select string_agg(concat_ws(' ',type_name,name),', ') from vw_divisions d  join (%0:s) t on "
    "t.code=d.code and d.kind<>0 and t.code<>'' ";
constexpr char16_t orgSqlDivisionClashText[] =
    u"дублирование кодов подразделений (%s)";
// Adds the faculty only when its code is not stored yet. The left join keeps a row whose superior
// unit is unknown, with f_owner null. Several units may share the superior's code, which would
// multiply the row, so the grouping folds it back into one and min(d.id) picks the lowest id.
constexpr char16_t orgSqlFacultyInsert[] =
    u"INSERT INTO faculty(state, faculty, subdivision_code,subdivision_code_orgstaff,   \"ShortName\", "
    " f_owner, allow_plans, allow_umk) \r\n"
    "SELECT 'Действующий',min(t.faculty),t.subdivision_code,min(t.subdivision_code_orgstaff), min(t.\"ShortName\"),min(d.id), "
    "bool_or(t.allow_plans), bool_or(t.allow_umk)  FROM (%0:s) t  LEFT JOIN vw_divisions d ON d.code= "
    "t.subdivision_code_orgstaff and d.code<>'' WHERE NOT EXISTS (SELECT 1 FROM faculty WHERE subdivision_code=t.subdivision_code) "
    "\r\n"
    "GROUP BY t.subdivision_code LIMIT 1; ";
// The stored row is found by code and name together, whereas the insert tests the code alone. A
// row with code 05 and a new name therefore neither adds a second faculty 05 nor renames the
// stored one.
constexpr char16_t orgSqlFacultyUpdate[] =
    u"UPDATE faculty as f  SET   state='Действующий',   faculty=t.faculty,subdivision_code=t.subdivision_code, "
    "\"ShortName\"=t.\"ShortName\",   allow_plans = t.allow_plans::boolean,   allow_umk   = t.allow_umk::boolean, "
    "  f_owner=(SELECT min(id) FROM vw_divisions WHERE code=t.subdivision_code_orgstaff and code "
    "<> '') from (%0:s) t WHERE f.subdivision_code=t.subdivision_code and f.faculty=t.faculty; ";
// Built like the faculty insert, but the superior unit goes into the column faculty; cathedras has
// no f_owner in these statements. That column takes an id of vw_divisions, so the superior may be
// a unit of any kind in that view.
constexpr char16_t orgSqlCathedraInsert[] =
    u"INSERT INTO cathedras(state, \"Type\",cathedra, subdivision_code, subdivision_code_orgstaff,  \"ShortName\", "
    " faculty, allow_plans, allow_umk) \r\n"
    "SELECT 'Действующая', 'Кафедра',min(t.cathedra),t.subdivision_code, min(t.subdivision_code_orgstaff), "
    "min(t.\"ShortName\"),min(d.id), \r\n"
    " bool_or(t.allow_plans), bool_or(t.allow_umk)  FROM (%0:s) t  LEFT JOIN vw_divisions d ON d.code= "
    "t.subdivision_code_orgstaff and d.code<>'' WHERE NOT EXISTS (SELECT 1 FROM cathedras WHERE "
    "subdivision_code=t.subdivision_code) \r\n"
    "GROUP BY t.subdivision_code LIMIT 1; ";
constexpr char16_t orgSqlCathedraUpdate[] =
    u"UPDATE cathedras as c SET   state='Действующая', \"Type\"= 'Кафедра', \"ShortName\"=t.\"ShortName\", "
    "  cathedra=t.cathedra,subdivision_code=t.subdivision_code, subdivision_code_orgstaff=t.subdivision_code_orgstaff, "
    "  allow_plans = t.allow_plans::boolean,   allow_umk   = t.allow_umk::boolean,   faculty=(SELECT "
    "min(id) FROM vw_divisions WHERE code=t.subdivision_code_orgstaff and code<>'' ) FROM (%0:s) "
    "t WHERE c.subdivision_code=t.subdivision_code and c.cathedra=t.cathedra; ";
// The superior is found through org_code, and an empty org_code is kept from joining, so a
// top-level division gets a null f_owner instead of some unit that has no code.
constexpr char16_t orgSqlDivisionInsert[] =
    u"INSERT INTO struct_divisions(status, divisionname, code, org_code,  shortname,  f_owner, allow_plans, "
    "allow_umk) \r\n"
    "SELECT 0,min(t.divisionname),t.code,min(t.org_code), min(t.shortname),min(d.id),  bool_or(t.allow_plans), "
    "bool_or(t.allow_umk)  FROM (%0:s) t  LEFT JOIN vw_divisions d ON d.code= t.org_code and t.org_code<>'' "
    "WHERE NOT EXISTS (SELECT 1 FROM struct_divisions WHERE code=t.code ) \r\n"
    "GROUP BY t.code LIMIT 1; ";
constexpr char16_t orgSqlDivisionUpdate[] =
    u"UPDATE struct_divisions s SET   status=0,   shortname=t.shortname,  org_code=t.org_code,   "
    "allow_plans = t.allow_plans::boolean,   allow_umk   = t.allow_umk::boolean,   f_owner=(SELECT "
    "min(id) FROM vw_divisions WHERE code=t.org_code and code<>'') FROM (%0:s) t WHERE s.code=t.code "
    "and s.divisionname=t.divisionname; ";
// Works from the codes stored in the table, not from the sheet, so it touches each division with a
// superior code, including those of earlier imports. If no unit has that code, f_owner becomes
// null.
constexpr char16_t orgSqlDivisionOwners[] =
    u"UPDATE struct_divisions s SET   f_owner=(SELECT min(id) FROM vw_divisions WHERE code=s.org_code "
    "and code<>'') where s.org_code<>''; ";
constexpr char16_t orgSqlFacultyOwners[] =
    u"UPDATE faculty f SET   f_owner=(SELECT min(id) FROM vw_divisions WHERE code=f.subdivision_code_orgstaff "
    "and code<>'') where f.subdivision_code_orgstaff<>''; ";
constexpr char16_t orgSqlCathedraOwners[] =
    u"UPDATE cathedras c SET   faculty=(SELECT min(id) FROM vw_divisions WHERE code=c.subdivision_code_orgstaff "
    "and code<>'' ) where c.subdivision_code_orgstaff<>''; ";
// A position is identified by name plus the military flag, so the same name can exist once as
// military and once as civilian. Only the exact text 'ВС' gives 1; any other value, an empty one
// included, gives 0. The short name is cut to 100 characters.
constexpr char16_t orgSqlPositionInsert[] =
    u"INSERT INTO positions(name,shortname,civil_or_military,razdel) \r\n"
    "SELECT t.name, left(t.shortname,100), t.civil_or_military ,0 FROM (SELECT t.name,t.shortname,case "
    "t.is_mil when 'ВС' then 1 else 0 end as civil_or_military FROM (%0:s) t  GROUP BY t.name,t.shortname,t.is_mil) "
    "t \r\n"
    "WHERE NOT EXISTS (SELECT 1 FROM positions WHERE name=t.name AND civil_or_military=t.civil_or_military "
    ") LIMIT 1; ";
constexpr char16_t orgSqlPositionUpdate[] =
    u"UPDATE positions p SET shortname=left(t.shortname,100) FROM (SELECT t.name,t.shortname,case "
    "t.is_mil when 'ВС' then 1 else 0 end as civil_or_military FROM (%0:s) t  GROUP BY t.name,t.shortname,t.is_mil) "
    "t WHERE p.name=t.name AND p.civil_or_military=t.civil_or_military; ";
// Takes a snapshot of the vacant posts of all three unit types; a post with a person in mid is
// left out and plays no part in the matching. pos_num numbers otherwise equal posts of one unit,
// position and code by key: vacant keys 10, 12 and 15 get 1, 2 and 3. Dropping the table first
// matters because a temporary table lives as long as the session and an interrupted run may have
// left one.
constexpr char16_t orgSqlStaffTempTable[] =
    u"DROP TABLE IF EXISTS tmp_staff; \r\n"
    "CREATE TEMPORARY TABLE tmp_staff AS select s.dep_type, s.id, s.dep_id, s.positionid,   p.name "
    "as pos_name,p.shortname as pos_short,p.main_position_code as pos_code, p.civil_or_military, "
    "  s.code as staff_code, s.department,mr.title,mr.short_title,mr.middle_short_title, s.pos_num "
    "\r\n"
    "from (   SELECT 0 as dep_type,p.dpid AS id,p.positionid,p.military_rank,d.sdid as dep_id,  "
    "    concat_ws('.',trim(p.code3),trim(p.code2),(p.code)) as code,      coalesce(nullif(d.code,''),nullif(d.shortname,''),d.divisionname) "
    "as department,      (select count(*) from division_personnel p2 where p2.sdid=p.sdid and p2.positionid=p.positionid "
    " and nullif(p2.mid,0) is null       and concat_ws('.',trim(p.code3),trim(p.code2),(p.code))=concat_ws('.',trim(p2.code3),trim(p2.code2),(p2.code)) "
    "      and p2.dpid<p.dpid       )+1 as pos_num    FROM division_personnel p     JOIN struct_divisions "
    "d ON d.sdid=p.sdid    WHERE nullif(p.mid,0) is null \r\n"
    "   UNION SELECT 2 as dep_type,p.fpid AS id,p.positionid,p.military_rank,d.idfaculty as dep_id, "
    "     concat_ws('.',trim(p.code3),trim(p.code2),(p.code)) as code,      coalesce(nullif(d.subdivision_code,''),nullif(d.\"ShortName\",''),d.faculty) "
    "as department,      (select count(*) from faculty_personnel p2 where p2.facultyid=p.facultyid "
    "and p2.positionid=p.positionid  and nullif(p2.mid,0) is null       and concat_ws('.',trim(p.code3),trim(p.code2),(p.code))=concat_ws('.',trim(p2.code3),trim(p2.code2),(p2.code)) "
    "      and p2.fpid<p.fpid       )+1 as pos_num    FROM faculty_personnel p     JOIN faculty "
    "d ON d.idfaculty=p.facultyid    WHERE nullif(p.mid,0) is null \r\n"
    "   UNION SELECT 1 as dep_type,p.cpid AS id,p.positionid,p.military_rank,d.idcathedra as dep_id, "
    "     concat_ws('.',trim(p.code3),trim(p.code2),(p.code)) as code,      coalesce(nullif(d.subdivision_code,''),nullif(d.\"ShortName\",''),d.cathedra) "
    "as department,     (select count(*) from cathedra_personnel p2 where p2.cid=p.cid and p2.positionid=p.positionid "
    " and nullif(p2.mid,0) is null      and concat_ws('.',trim(p.code3),trim(p.code2),(p.code))=concat_ws('.',trim(p2.code3),trim(p2.code2),(p2.code)) "
    "     and p2.cpid<p.cpid      )+1 as pos_num   FROM cathedra_personnel p    JOIN cathedras d "
    "ON d.idcathedra=p.cid   WHERE nullif(p.mid,0) is null ) s \r\n"
    " JOIN positions p ON p.pid=S.positionid  LEFT JOIN military_rank mr ON mr.id_mil_rank=s.military_rank; ";
// The per-row insert leaves dep_type, dep_id, staff_id and pos_num null. The closing statements
// fill them in, and a null that remains has a meaning there: a null dep_id is a unit not found
// yet, a null staff_id a post still to be created.
constexpr char16_t orgSqlNewStaffTempTable[] =
    u"DROP TABLE IF EXISTS tmp_new_staff; \r\n"
    "CREATE TEMPORARY TABLE tmp_new_staff (  dep_type integer, dep_id integer, staff_id integer, "
    " pos_name character varying, pos_short character varying,  civil_or_military integer, department "
    " character varying,  staff_code  character varying, rank  character varying, pos_num integer, "
    "row_num integer ); ";
// Compares the code as written and without full stops on both sides; two arrays overlap when they
// share one element. A sheet code 01.02 gives {01.02, 0102} and so finds a unit stored as 0102,
// and the other way round. The aggregate returns one row even without a match, holding null.
constexpr char16_t orgSqlStaffUnit[] =
    u"SELECT  min(id) FROM (%0:s) t JOIN vw_divisions d ON ARRAY[t.org_code,replace(t.org_code,'.','')] "
    "&& ARRAY[d.code,replace(d.code,'.','')] ";
constexpr char16_t orgSqlStaffUnitMissing[] =
    u"%s - не найдено подразделение";
// Line breaks in the code cell are turned into blanks and only the first word is kept, so a cell
// with 12.3.4 and a remark on the next line gives 12.3.4. The unit code from the sheet goes into
// department as text, to be resolved to a unit later.
constexpr char16_t orgSqlNewStaffInsert[] =
    u"INSERT INTO tmp_new_staff(pos_name,pos_short,civil_or_military,department,staff_code,rank,row_num) "
    "\r\n"
    "SELECT t.name,t.shortname,case t.is_mil when 'ВС' then 1 else 0 end as civil_or_military,t.org_code,(string_to_array(replace(t.code,E'\\n',' "
    "'),' '))[1] as staff_code, t.military_rank, t.row_num FROM (%0:s) t; ";
// Numbers equal rows of the sheet by row_num, the counterpart of pos_num in tmp_staff: equal rows
// 5, 6 and 9 get 1, 2 and 3. It counts over the whole table, so it must run after the last row has
// been inserted.
constexpr char16_t orgSqlNewStaffOrdinal[] =
    u"UPDATE tmp_new_staff s SET pos_num = (SELECT COUNT(*) FROM tmp_new_staff s2  WHERE s2.pos_name=s.pos_name "
    "and s2.pos_short=s.pos_short and s2.department=s.department and s2.civil_or_military=s.civil_or_military "
    "  AND s2.staff_code=s.staff_code AND s2.row_num<s.row_num ) + 1; ";
// A unit is known by its code, else its short name, else its name, the same order tmp_staff uses
// for department. The mask 268435455 keeps the low 28 bits of the view's id, which is the form
// compared with sdid, idcathedra and idfaculty later.
constexpr char16_t orgSqlNewStaffUnit[] =
    u"UPDATE tmp_new_staff s SET   dep_type=d.kind, dep_id=d.id & 268435455 FROM vw_divisions d WHERE "
    "s.department=coalesce(nullif(d.code,''),nullif(d.shortname,''),d.name); ";
// Pairs the n-th equal row of the sheet with the n-th equal vacancy. With three equal rows and two
// vacancies, rows 1 and 2 get a staff_id and only the third is created, so repeating an import
// does not double the vacant posts. It needs both pos_num and the unit to be set already.
constexpr char16_t orgSqlNewStaffMatch[] =
    u"UPDATE tmp_new_staff s SET  staff_id=s2.id FROM tmp_staff s2 WHERE s2.dep_type=s.dep_type AND "
    "s2.dep_id=s.dep_id AND s2.pos_name=s.pos_name AND s2.staff_code=s.staff_code  AND s2.civil_or_military=s.civil_or_military "
    "AND s2.pos_num=s.pos_num; ";
// One insert for each unit type, taking only rows without a staff_id. The code is split at the
// full stops into code3, code2 and code in that order: 01.02.03 gives 01, 02 and 03, while a plain
// 5 gives code3 = 5 and nulls, which concat_ws joins back to 5 on the next import. The position
// may be named in full or in short, and an unknown rank leaves military_rank null. Rows that found
// no unit are not inserted.
constexpr char16_t orgSqlNewStaffPositions[] =
    u"INSERT INTO division_personnel(sdid,positionid,rate,military_rank,code3,code2,code) \r\n"
    "SELECT d.sdid,(select min(pid) from positions where r.pos_name>'' and r.pos_name in (name,shortname) "
    "and civil_or_military=r.civil_or_military) as positionid, 100,rnk.id_mil_rank,trim(r.acode[1]),trim(r.acode[2]),trim(r.acode[3]) "
    " FROM (SELECT r.*, string_to_array(r.staff_code,'.') as acode FROM  tmp_new_staff r WHERE r.staff_id "
    "is null and r.dep_type=0 ) r \r\n"
    " LEFT JOIN military_rank rnk ON r.rank>'' and r.rank in (rnk.title,rnk.short_title,rnk.middle_short_title) "
    "  JOIN struct_divisions d ON d.sdid=r.dep_id; \r\n"
    "INSERT INTO cathedra_personnel(cid,positionid,rate,military_rank,code3,code2,code) \r\n"
    "SELECT d.idcathedra,(select min(pid) from positions where r.pos_name>'' and r.pos_name in (name,shortname) "
    "and civil_or_military=r.civil_or_military) as positionid, 100,rnk.id_mil_rank,trim(r.acode[1]),trim(r.acode[2]),trim(r.acode[3]) "
    " FROM (SELECT r.*, string_to_array(r.staff_code,'.') as acode FROM  tmp_new_staff r WHERE r.staff_id "
    "is null and r.dep_type=1 ) r \r\n"
    " LEFT JOIN military_rank rnk ON r.rank>'' and r.rank in (rnk.title,rnk.short_title,rnk.middle_short_title) "
    "  JOIN cathedras d ON d.idcathedra=r.dep_id; \r\n"
    "INSERT INTO faculty_personnel(facultyid,positionid,rate,military_rank,code3,code2,code) \r\n"
    "SELECT d.idfaculty,(select min(pid) from positions where r.pos_name>'' and r.pos_name in (name,shortname) "
    "and civil_or_military=r.civil_or_military) as positionid, 100,rnk.id_mil_rank,trim(r.acode[1]),trim(r.acode[2]),trim(r.acode[3]) "
    " FROM (SELECT r.*, string_to_array(r.staff_code,'.') as acode FROM  tmp_new_staff r WHERE r.staff_id "
    "is null and r.dep_type=2 ) r \r\n"
    " LEFT JOIN military_rank rnk ON r.rank>'' and r.rank in (rnk.title,rnk.short_title,rnk.middle_short_title) "
    "  JOIN faculty d ON d.idfaculty=r.dep_id; ";
constexpr char16_t orgSqlStaffTempDrop[] =
    u"DROP TABLE IF EXISTS tmp_new_staff; \r\n"
    "DROP TABLE IF EXISTS tmp_staff; ";

// The unit lookup of the second pass accepts a code with or without its
// full stops; the rows it accepted that way find their unit the same way.
constexpr char16_t orgSqlNewStaffUnitUndotted[] =
    u"UPDATE tmp_new_staff s SET   dep_type=d.kind, dep_id=d.id & 268435455 FROM vw_divisions d "
    "WHERE s.dep_id IS NULL AND d.code<>'' AND replace(s.department,'.','')=replace(d.code,'.',''); ";

// Steps 7 to 9: the duplicate check, then the insert and the update.
void orgLoadUnits(TInitialImportRun &Run, int KindNo, const QString &Name, const QString &SetB, const char16_t *Clash,
                  const char16_t *ClashText, const char16_t *Insert, const char16_t *Update)
{
    // Has to come before the rows are turned into SQL: the clash check, the insert and the update
    // all compare codes as plain text, so two spellings of one code would count as two units.
    NormalizeCodeColumns(*Run.Form, PageOfKind(*Run.Form, KindNo), {1, 4}, QString(), SetB);
    RunPerRowKind(Run, KindNo, ImportStepNames(Name, Name + QStringLiteral(" загружены")), 2,
                  [&](int, const QString &RowSql, const QString &) {
                      QString clashing;
                      dataModule().GetStringFromSQL(clashing, RowStatement(ImportSql(Clash), RowSql));
                      // Throwing here leaves the row's handler before anything is written, so a
                      // clashing unit reaches neither the insert nor the update. The message lists
                      // the units that already hold the code.
                      if (!clashing.isEmpty())
                          throw TImportRowRefused{xp::format(ImportSql(ClashText), {clashing}), QString()};
                      // Both statements run for each accepted row without asking which applies. A
                      // new code is added by the insert, and the update then writes the same
                      // values again; for a stored code the insert does nothing and the update
                      // refreshes it.
                      ExecuteRowSql(ImportSql(Insert), RowSql);
                      ImportStep(Run);
                      ExecuteRowSql(ImportSql(Update), RowSql);
                      ImportStep(Run);
                  });
}

} // namespace

void ImportSubjects(TInitialImportRun &Run)
{
    RunTransactionKind(Run, 26, ImportStepNames(QStringLiteral("Субъекты РФ")), 2, ImportSql(orgSqlSubjectsDelete),
                       ImportSql(orgSqlSubjectsInsert));
}

void ImportMilitaryDistricts(TInitialImportRun &Run)
{
    // The delete text is empty, so stored districts stay and the insert's own condition decides
    // what is added.
    RunTransactionKind(Run, 27, ImportStepNames(QStringLiteral("Военные округа и др.органы власти")), 2, QString(),
                       ImportSql(orgSqlDistrictsInsert));
}

void ImportRegionalCommissariats(TInitialImportRun &Run)
{
    RunTransactionKind(Run, 28, ImportStepNames(QStringLiteral("Региональные военные комиссариаты")), 2,
                       ImportSql(orgSqlRegionalDelete), ImportSql(orgSqlRegionalInsert));
}

void ImportArmedForces(TInitialImportRun &Run)
{
    RunTransactionKind(Run, 29, ImportStepNames(QStringLiteral("Виды вооруженных сил")), 2, ImportSql(orgSqlArmedForcesDelete),
                       ImportSql(orgSqlArmedForcesInsert));
}

void ImportTroopKinds(TInitialImportRun &Run)
{
    RunTransactionKind(Run, 30, ImportStepNames(QStringLiteral("Виды и рода войск")), 2, ImportSql(orgSqlTroopKindsDelete),
                       ImportSql(orgSqlTroopKindsInsert));
}

// Should run after ImportSubjects and ImportRegionalCommissariats, because its insert turns their
// names into ids; run earlier, it would store null references and would not repair them later,
// since existing clients are skipped.
void ImportCommissariats(TInitialImportRun &Run)
{
    RunStopAtFirstErrorKind(Run, 31, ImportStepNames(QStringLiteral("Военные комиссариаты")), 2,
                            ImportSql(orgSqlCommissariatsInsert));
}

void ImportFaculties(TInitialImportRun &Run)
{
    orgLoadUnits(Run, 2, QStringLiteral("Факультеты"), QStringLiteral(".-/"), orgSqlFacultyClash,
                 orgSqlFacultyClashText, orgSqlFacultyInsert, orgSqlFacultyUpdate);
}

void ImportCathedras(TInitialImportRun &Run)
{
    orgLoadUnits(Run, 3, QStringLiteral("Кафедры"), QStringLiteral(".-/"), orgSqlCathedraClash,
                 orgSqlCathedraClashText, orgSqlCathedraInsert, orgSqlCathedraUpdate);
}

void ImportDivisions(TInitialImportRun &Run)
{
    // The second character set contains a blank here, unlike the one passed for faculties and
    // cathedras.
    orgLoadUnits(Run, 1, QStringLiteral("Подразделения"), QStringLiteral(". -/"), orgSqlDivisionClash,
                 orgSqlDivisionClashText, orgSqlDivisionInsert, orgSqlDivisionUpdate);
}

// Belongs after the loaders of divisions, faculties and cathedras, since a superior may be of any
// of these kinds. It needs nothing from the run, so its parameter is unnamed.
void ImportDivisionOwners(TInitialImportRun &)
{
    // A superior unit may have come after its subordinate.
    dataModule().ExecuteSQL(ImportSql(orgSqlDivisionOwners));
    dataModule().ExecuteSQL(ImportSql(orgSqlFacultyOwners));
    dataModule().ExecuteSQL(ImportSql(orgSqlCathedraOwners));
}

// Call it before any new post is written: tmp_staff is a snapshot and will not show posts added
// afterwards. Both tables are visible only on the connection that created them, so the statements
// using them must run on that same one.
void CreateStaffTempTables()
{
    dataModule().ExecuteSQL(ImportSql(orgSqlStaffTempTable));
    dataModule().ExecuteSQL(ImportSql(orgSqlNewStaffTempTable));
}

// Goes over the same rows twice. The first pass stores the positions; the second only collects the
// staff posts in tmp_new_staff. The personnel tables are written once at the end by set
// statements, because numbering and matching equal posts needs all rows together.
void ImportPositions(TInitialImportRun &Run)
{
    constexpr int kind = 4;
    NormalizeCodeColumns(*Run.Form, PageOfKind(*Run.Form, kind), {3, 5}, QStringLiteral(",_;"), QStringLiteral(". -/"));
    TGridRows rows;
    // When this returns false the method ends before any position is written or a temporary table
    // is created, and no completion is logged.
    if (!ImportGridRowsSql(Run, PageOfKind(*Run.Form, kind), rows, 3))
        return;
    const TImportStepNames names = ImportStepNames(QStringLiteral("Должности"), QStringLiteral("Должности загружены"));
    Run.Indicator->SetDetail(names.Detail + QString::number(rows.count()));
    QStringList errors;
    RunPerRowPass(Run, kind, rows, [&](int, const QString &RowSql, const QString &) {
        ExecuteRowSql(ImportSql(orgSqlPositionInsert), RowSql);
        ImportStep(Run);
        ExecuteRowSql(ImportSql(orgSqlPositionUpdate), RowSql);
        ImportStep(Run);
    }, errors);
    CreateStaffTempTables();
    RunPerRowPass(Run, kind, rows, [&](int, const QString &RowSql, const QString &Description) {
        QVariant unit;
        // The unit found here serves only as a test and is not stored; the closing statements look
        // it up again for all rows at once.
        dataModule().GetValueFromSQL(unit, RowStatement(ImportSql(orgSqlStaffUnit), RowSql));
        // min(id) gives null when no unit matches. The refused row never reaches tmp_new_staff, so
        // it neither creates a post nor counts in the numbering of equal rows.
        if (xp::varIsEmptyOrNull(unit)) {
            const QString line = xp::format(ImportSql(orgSqlStaffUnitMissing), {Description});
            throw TImportRowRefused{line, line};
        }
        ImportStep(Run);
        ExecuteRowSql(ImportSql(orgSqlNewStaffInsert), RowSql);
        ImportStep(Run);
    }, errors);
    // The order matters. The numbers and units must be set before the match, which compares both;
    // the exact unit lookup goes before the undotted one, which fills only rows still lacking a
    // unit; the match goes before the inserts, which skip rows with a staff_id. The drop comes
    // last because the others read the tables.
    for (const char16_t *closing : {orgSqlNewStaffOrdinal, orgSqlNewStaffUnit, orgSqlNewStaffUnitUndotted, orgSqlNewStaffMatch,
                                    orgSqlNewStaffPositions, orgSqlStaffTempDrop})
        dataModule().ExecuteSQL(ImportSql(closing));
    // The list holds the errors of both passes, so they are kept together under the one section of
    // this kind.
    KeepKindErrors(Run, names.Section, errors);
    LogKindDone(Run, names.Done);
}
