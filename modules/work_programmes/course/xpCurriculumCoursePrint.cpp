// The printout of a work programme: the session's temporary tables that the
// stored report "Рабочая программа учебной дисциплины" reads, filled from
// what is stored for the programme (the requirement tree and a few boxes come
// from the open form), and the report's variables.
#include "xpCurriculumCourseEditFormUnit.h"

#include "DateFormat.h"
#include "Format.h"
#include "ModuleContract.h"
#include "VarUtils.h"
#include "VirtualStringTree.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "report_frames/xpReportFilesUnit.h"
#include "xpAppUnit.h"
#include "xpCourseControlTypes.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QTreeWidgetItem>

#include <cmath>
#include <memory>

namespace {

// The final-control terms of the curriculum detail of curriculum %1:d and
// discipline %2:d, one row per term and kind (1 test, 2 graded test, 3 exam,
// 4 test work).
const char *const PrintAttestationTermsFrom =
    "FROM curriculum_detail cd \r\n"
    "CROSS JOIN LATERAL (SELECT unnest(cd.fin_test) AS tlid, 1 AS tltype UNION ALL SELECT unnest(cd.fin_test_with_grade), 2 \r\n"
    "  UNION ALL SELECT unnest(cd.fin_exam), 3 UNION ALL SELECT unnest(cd.fin_test_work), 4) tt \r\n"
    "JOIN termslist tl ON tl.tlid = tt.tlid \r\n";
// Kept apart from the FROM text so that a statement can put its own joins between the two.
// PreparePrint formats this piece first with the curriculum and discipline, then hands it to the
// larger statements as the ready text %4:s.
const char *const PrintAttestationTermsWhere = "WHERE cd.idcurriculum = %1:d AND cd.cid = %2:d \r\n";

// Lists the courses that name this programme's discipline as a requirement, with mode 0 or null.
// Grouping by crs.cid folds repeated requirement rows of one course into a single line, while two
// courses with the same text stay two lines. concat_ws leaves out a null course index.
const char *const PrintDepCoursesSQL =
    "DROP TABLE IF EXISTS tmp_dep_courses; CREATE TEMPORARY TABLE tmp_dep_courses AS \r\n"
    "SELECT concat_ws(' ',crs.course_index,crs.title) as dep_course \r\n"
    "FROM organization_requirements oreq JOIN courses crs ON crs.cid = oreq.cid \r\n"
    "WHERE oreq.req_cid = (SELECT cd.cid FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
    "  WHERE cc.id_curriculum_course = %d) AND coalesce(oreq.mode,0)=0 \r\n"
    "GROUP BY crs.cid, crs.course_index, crs.title ORDER BY 1; ";

// A one-row copy of the programme record, so the report can read its columns without knowing the
// programme key.
const char *const PrintCcSQL =
    "DROP TABLE IF EXISTS tmp_cc; CREATE TEMPORARY TABLE tmp_cc AS SELECT cc.* FROM curriculum_course cc WHERE "
    "cc.id_curriculum_course=%d; ";
// The matching copy of the curriculum detail. Besides the report, setPrintVariables reads
// with_lecturer from it, so it has to exist before the variables are set.
const char *const PrintCdSQL =
    "DROP TABLE IF EXISTS tmp_cd; CREATE TEMPORARY TABLE tmp_cd AS SELECT cd.* FROM curriculum_course cc  JOIN curriculum_detail cd ON "
    "cd.id_curr_detail=cc.id_curr_detail WHERE cc.id_curriculum_course=%d; ";

// Uses just %1:d of the five arguments it is formatted with. The level comes from a scalar
// subselect: when the curriculum leads to no program level the comparison is null and the table is
// created empty.
const char *const PrintGradesSQL =
    "DROP TABLE IF EXISTS tmp_grades; CREATE TEMPORARY TABLE tmp_grades AS \r\n"
    "SELECT sgv.text, gr.req_current, gr.req_term, gr.req_final \r\n"
    "FROM grade_requirements gr JOIN schedule_grades_values sgv ON sgv.valid = gr.valid \r\n"
    "WHERE gr.psid = (SELECT ed.program_level FROM curriculum cur JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
    "  JOIN militaryprofession mp ON mp.mpid = qd.mpid JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
    "  WHERE cur.idcurriculum = %1:d) \r\n"
    "ORDER BY gr.id; ";

// The other meta-courses of the programme's curriculum linked to the same
// competence (%0:s: the link table and its key column) or indicator.
const char *const PrintOtherCoursesSQL =
    "(SELECT string_agg(distinct mcc.name, ', ') FROM %0:s lnk JOIN meta_course mcc ON mcc.id = lnk.meta_course_id \r\n"
    "  WHERE lnk.%1:s = %2:s AND lnk.meta_course_id IS DISTINCT FROM crs.meta_course \r\n"
    "  AND EXISTS (SELECT 1 FROM courses oc JOIN curriculum_detail ocd ON ocd.cid = oc.cid \r\n"
    "    WHERE oc.meta_course = lnk.meta_course_id AND ocd.idcurriculum = cd.idcurriculum))";

// The first half takes the competences, the second their indicators, and an indicator gets in only
// if its competence is linked to the programme too. The sort text of an indicator is its
// competence code, a space and its own code, so it begins with the text its competence sorts by.
// The second table turns blank texts into null, so concat_ws joins just the filled ones with line
// breaks, and a row with none gets a null competences column.
const char *const PrintCompetencesSQL =
    "DROP TABLE IF EXISTS tmp_competence_1; CREATE TEMPORARY TABLE tmp_competence_1 AS \r\n"
    "SELECT c.compet_code_id, c.compet_code, ccc.know, ccc.be_able, ccc.have, ccc.experience, ccc.study_result, \r\n"
    "  c.compet_code::varchar as sort, %1:s as other_courses \r\n"
    "FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
    "JOIN courses crs ON crs.cid = cd.cid \r\n"
    "JOIN curriculum_course_competences ccc ON ccc.id_curriculum_course = cc.id_curriculum_course \r\n"
    "JOIN competence_codes c ON c.compet_code_id = ccc.compet_code_id \r\n"
    "WHERE cc.id_curriculum_course = %0:d \r\n"
    "UNION ALL \r\n"
    "SELECT c.compet_code_id, i.code, cci.know, cci.be_able, cci.have, NULL, cci.study_result, \r\n"
    "  CONCAT(c.compet_code, ' ', i.code)::varchar, %2:s \r\n"
    "FROM curriculum_course cc JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
    "JOIN courses crs ON crs.cid = cd.cid \r\n"
    "JOIN curriculum_course_indicators cci ON cci.id_curriculum_course = cc.id_curriculum_course \r\n"
    "JOIN competence_indicators i ON i.id = cci.indic_code_id \r\n"
    "JOIN competence_codes c ON c.compet_code_id = i.compet_code_id \r\n"
    "WHERE cc.id_curriculum_course = %0:d AND EXISTS (SELECT 1 FROM curriculum_course_competences l \r\n"
    "  WHERE l.id_curriculum_course = cc.id_curriculum_course AND l.compet_code_id = c.compet_code_id); \r\n"
    "DROP TABLE IF EXISTS tmp_competence; CREATE TEMPORARY TABLE tmp_competence AS \r\n"
    "SELECT compet_code, NULLIF(trim(know),'') as know, NULLIF(trim(be_able),'') as be_able, \r\n"
    "  NULLIF(trim(experience),'') as experience, NULLIF(trim(have),'') as have, other_courses, sort, \r\n"
    "  NULLIF(concat_ws(chr(10), NULLIF(trim(know),''), NULLIF(trim(be_able),''), NULLIF(trim(experience),''), \r\n"
    "    NULLIF(trim(have),'')), '') as competences \r\n"
    "FROM tmp_competence_1 ORDER BY sort; ";

// The condition oid <> 0 also drops rows with a null oid, because the comparison is then null;
// those are the self-study rows that are merged in later. The zeros cast to numeric fix the column
// type, so the later update can store fractional hours. The attestation rows are not taken from
// here but inserted by the next statement.
const char *const PrintTemaSQL =
    "DROP TABLE IF EXISTS tmp_tema; CREATE TEMPORARY TABLE tmp_tema AS \r\n"
    "SELECT ccd.\"order\", ccd.oid, o.title as tema, 0::numeric as hours_total_lect, 0::numeric as hours_total_no_session, \r\n"
    "  o.description, ccd.lecturing, ccd.seminar, ccd.laboratory_works, ccd.practical_training, ccd.group_exercises, \r\n"
    "  ccd.group_classes, ccd.tactical_exercises, ccd.war_games, ccd.course_work, ccd.ind_with_lecturer, ccd.test, \r\n"
    "  ccd.independent_work, ccd.control_work, 0 as total, ccd.tlid, tl.name, ccd.eyid, cc.id_curr_detail, \r\n"
    "  ccd.id_curriculum_course_details, 0.0 as exam, ccd.interm_test \r\n"
    "FROM curriculum_course_details ccd JOIN curriculum_course cc ON cc.id_curriculum_course = ccd.id_curriculum_course \r\n"
    "JOIN organizations o ON o.oid = ccd.oid JOIN termslist tl ON tl.tlid = ccd.tlid \r\n"
    "WHERE ccd.id_curriculum_course = %d AND ccd.oid <> 0 ORDER BY ccd.\"order\"; ";

// The fall-backs come from the study_by_terms rows of the curriculum detail
// the attestation rows stand for (the programme key is no detail key).
const char *const PrintAttestationTemaSQL =
    "INSERT INTO tmp_tema(\"order\", oid, tema, hours_total_lect, hours_total_no_session, total, test, interm_test, tlid, name, eyid, \r\n"
    "  id_curr_detail, id_curriculum_course_details, exam) \r\n"
    "SELECT 1000000 + tt.tltype, -tt.tltype, tt.tltype::varchar, 0, 0, 0, \r\n"
    "  coalesce(ccd.test, CASE WHEN tt.tltype IN (1,2,3) THEN (SELECT max(s.trim_time) FROM study_by_terms s \r\n"
    "    WHERE s.id_curr_detail = cd.id_curr_detail AND s.tlid = tt.tlid AND s.cathedra IS NULL AND s.tt_type = 'e') END), \r\n"
    "  coalesce(ccd.interm_test, CASE WHEN tt.tltype IN (1,2,4) THEN (SELECT max(s.trim_time) FROM study_by_terms s \r\n"
    "    WHERE s.id_curr_detail = cd.id_curr_detail AND s.tlid = tt.tlid AND s.cathedra IS NULL AND s.tt_type = 'o') END), \r\n"
    "  tt.tlid, tl.name, tl.eyid, cd.id_curr_detail, -(coalesce(StrToInt(tl.\"number\"),0) * 1000000 + tt.tltype), 0 \r\n"
    "%3:s"
    "LEFT JOIN LATERAL (SELECT d.test, d.interm_test FROM curriculum_course_details d WHERE d.id_curriculum_course = %0:d \r\n"
    "  AND d.oid = -tt.tltype AND d.tlid = tt.tlid ORDER BY d.id_curriculum_course_details LIMIT 1) ccd ON true \r\n"
    "%4:s"
    "ORDER BY tt.tltype, tl.sorting; ";

// A negative oid stands for an attestation kind and becomes its number as text, so -3 gives '3';
// the left join keeps such rows although they may match no organization. A title that already
// begins with its index is not given the index a second time. With a null index the test is not
// true and concat_ws yields the plain title.
const char *const PrintHomeworkSQL =
    "DROP TABLE IF EXISTS tmp_homework_tema; CREATE TEMPORARY TABLE tmp_homework_tema AS \r\n"
    "SELECT ccd.\"order\", coalesce(ccd.oid,0) oid, \r\n"
    "  CASE WHEN ccd.oid < 0 THEN abs(ccd.oid)::varchar \r\n"
    "    WHEN position(trim(o.title_index) in trim(o.title)) = 1 THEN o.title \r\n"
    "    ELSE concat_ws(' ', o.title_index, o.title) END as tema \r\n"
    "FROM curriculum_course_homework_details ccd LEFT JOIN organizations o ON o.oid = ccd.oid \r\n"
    "WHERE ccd.id_curriculum_course = %d AND ccd.oid <> 0 ORDER BY ccd.\"order\"; ";

// Builds a full grid: each theme is crossed with each lesson type of the programme, and a pair
// without stored hours keeps null hours. hours_total is the sum for the whole theme and repeats on
// each of its rows, so it must not be summed again. Both placeholders take the programme key,
// which is why it is passed twice.
const char *const PrintTemaHoursSQL =
    "DROP TABLE IF EXISTS tmp_tema_hours; CREATE TEMPORARY TABLE tmp_tema_hours AS \r\n"
    "SELECT e.typename, e.sorting, ccd.id_curriculum_course_details, h.hours, \r\n"
    "  (SELECT sum(ha.hours) FROM curriculum_course_detail_hours ha \r\n"
    "    WHERE ha.id_curriculum_course_details = ccd.id_curriculum_course_details) as hours_total \r\n"
    "FROM curriculum_course_details ccd JOIN organizations o ON o.oid = ccd.oid \r\n"
    "JOIN (SELECT DISTINCT typename, sorting, typeid FROM vw_curriculum_education_programms_eventtools \r\n"
    "  WHERE id_curriculum_course = %d) e ON true \r\n"
    "LEFT JOIN curriculum_course_detail_hours h ON h.id_curriculum_course_details = ccd.id_curriculum_course_details \r\n"
    "  AND h.typeid = e.typeid \r\n"
    "WHERE ccd.id_curriculum_course = %d AND ccd.oid <> 0 \r\n"
    "ORDER BY ccd.id_curriculum_course_details, e.sorting; ";

// Gives the attestation rows the same lesson type columns, without hours. The computed negative
// key must stay identical to the one used for the attestation rows of tmp_tema, since the two
// tables are matched by it: term number 2 and kind 3 give -2000003.
const char *const PrintAttestationHoursSQL =
    "INSERT INTO tmp_tema_hours(typename, sorting, id_curriculum_course_details, hours, hours_total) \r\n"
    "SELECT e.typename, e.sorting, -(coalesce(StrToInt(tl.\"number\"),0) * 1000000 + tt.tltype), NULL::numeric, NULL::numeric \r\n"
    "%3:s"
    "JOIN (SELECT DISTINCT typename, sorting, typeid FROM vw_curriculum_education_programms_eventtools \r\n"
    "  WHERE id_curriculum_course = %0:d) e ON true \r\n"
    "%4:s"
    "ORDER BY tltype; ";

// max picks the theme total that repeats on the hour rows. With 10 hours in total, 2 of
// interm_test and 6 of independent work, the two columns become 12 and 18. A theme without rows in
// tmp_tema_hours is not touched and keeps its zeros, so both tables must be complete before this
// runs.
const char *const PrintTemaTotalsSQL =
    "UPDATE tmp_tema t SET hours_total_lect = coalesce(h.hours_total,0) + coalesce(t.interm_test,0), \r\n"
    "  hours_total_no_session = coalesce(h.hours_total,0) + coalesce(t.interm_test,0) + coalesce(t.independent_work,0) \r\n"
    "FROM (SELECT id_curriculum_course_details, max(hours_total) as hours_total FROM tmp_tema_hours GROUP BY 1) h \r\n"
    "WHERE h.id_curriculum_course_details = t.id_curriculum_course_details; ";

// The per-term self-study rows of the plan (null oid); the programme's own
// row first when several programmes share the curriculum detail.
const char *const PrintTemaSelfStudySQL =
    "UPDATE tmp_tema t SET independent_work = s.independent_work \r\n"
    "FROM (SELECT DISTINCT ON (ccd.tlid, cc.id_curr_detail) ccd.tlid, cc.id_curr_detail, ccd.independent_work \r\n"
    "  FROM curriculum_course_details ccd JOIN curriculum_course cc ON cc.id_curriculum_course = ccd.id_curriculum_course \r\n"
    "  WHERE ccd.oid IS NULL \r\n"
    "  ORDER BY ccd.tlid, cc.id_curr_detail, (cc.id_curriculum_course <> %d), ccd.id_curriculum_course_details) s \r\n"
    "WHERE s.tlid = t.tlid AND s.id_curr_detail = t.id_curr_detail; ";

// Creates the structure alone; the table has no rows after this statement.
const char *const PrintThemeControlTableSQL =
    "DROP TABLE IF EXISTS tmp_tema_control; CREATE TEMPORARY TABLE tmp_tema_control (tema_num integer, tema_name character varying, "
    "line_num integer, value character varying); ";

// A part outside 1 to 4 gets a null section name. The inner join leaves out a book entry whose
// link record does not exist.
const char *const PrintBooksSQL =
    "DROP TABLE IF EXISTS tmp_books; CREATE TEMPORARY TABLE tmp_books AS \r\n"
    "SELECT cb.part, cb.num, CASE cb.part WHEN 1 THEN 'Основная' WHEN 2 THEN 'Дополнительная' \r\n"
    "  WHEN 3 THEN 'Для самостоятельной работы' WHEN 4 THEN 'Интернет ресурс' END::varchar as razdel, \r\n"
    "  l.link_type as res_type, l.description as title, l.link, l.razdel as pod_razdel \r\n"
    "FROM curriculum_course_books cb JOIN umk_links l ON l.id = cb.bookid \r\n"
    "WHERE cb.id_curriculum_course = %d ORDER BY cb.part, cb.num; ";

// The names of the control types live in program arrays, not in the database, so PreparePrint
// copies them into this table to make them available to SQL.
const char *const PrintShortLessonTypesSQL =
    "DROP TABLE IF EXISTS tmp_short_lessontypes; CREATE TEMPORARY TABLE tmp_short_lessontypes (lesson_type integer, shortname "
    "character varying, fullname character varying); ";

// The numbering runs over the joined rows, so a theme with three controls takes three numbers and
// a theme without any takes one with null hours. Pages hold 17 rows: number 17 falls on page 1,
// since 16 div 17 is 0, and number 18 on page 2. The names are copied at creation, so
// tmp_short_lessontypes must be filled before this runs.
const char *const PrintThemeControllSQL =
    "DROP TABLE IF EXISTS tmp_theme_controll; CREATE TEMPORARY TABLE tmp_theme_controll AS "
    "SELECT *, DIV(num-1,17) + 1 as page FROM ( SELECT shlt.shortname, COALESCE(NULLIF(o.title_index, ''), o.title)  title, ccc.hours, "
    "row_number() over(order by d.order) as num,ccc.lesson_type FROM curriculum_course_details d  JOIN organizations o on o.oid=d.oid  "
    "LEFT JOIN curriculum_course_control ccc ON ccc.oid=o.oid  AND ccc.id_curriculum_course=d.id_curriculum_course  LEFT JOIN "
    "tmp_short_lessontypes shlt ON shlt.lesson_type = ccc.lesson_type WHERE d.id_curriculum_course = %d) as t; ";

// Questions carry razdel 0 and tasks razdel 1. The left joins leave a blank line for a term that
// has no question or no task, so the term still shows up in both sections. Testing the term
// against the joined arrays yields it once even if it stands in several of them. The cast to int
// sorts term 10 after term 2 and requires term numbers that are whole numbers.
const char *const PrintQuestionsSQL =
    "DROP TABLE IF EXISTS tmp_questions; CREATE TEMPORARY TABLE tmp_questions AS SELECT * FROM ( \r\n"
    "SELECT tl.\"number\" as tl_number, tl.name as semestr, 0 as razdel, q.qnumber as item_number, \r\n"
    "  CASE WHEN q.id IS NULL THEN '' ELSE concat(q.qnumber, '. ', q.qtext) END as item_text, \r\n"
    "  coalesce(q.file_name, '')::varchar as item_file_name \r\n"
    "FROM curriculum_detail cd JOIN termslist tl ON tl.tlid = ANY(cd.fin_exam || cd.fin_test || cd.fin_test_with_grade) \r\n"
    "LEFT JOIN curriculum_course_attestation_questions q ON q.id_curriculum_course = %0:d AND q.tlid = tl.tlid \r\n"
    "WHERE cd.idcurriculum = %1:d AND cd.cid = %2:d \r\n"
    "UNION ALL \r\n"
    "SELECT tl.\"number\", tl.name, 1, t.tnumber, CASE WHEN t.id IS NULL THEN '' ELSE concat(t.tnumber, '. ', t.ttext) END, \r\n"
    "  coalesce(t.file_name, '')::varchar \r\n"
    "FROM curriculum_detail cd JOIN termslist tl ON tl.tlid = ANY(cd.fin_exam || cd.fin_test || cd.fin_test_with_grade) \r\n"
    "LEFT JOIN curriculum_course_attestation_tasks t ON t.id_curriculum_course = %0:d AND t.tlid = tl.tlid \r\n"
    "WHERE cd.idcurriculum = %1:d AND cd.cid = %2:d) q \r\n"
    "ORDER BY tl_number::int, razdel, item_number; ";

// The name is taken from the concrete room if there is one, then from the room type, then from the
// text stored in the row itself. Rows keep the order of their ids.
const char *const PrintRoomsSQL =
    "DROP TABLE IF EXISTS tmp_rooms; CREATE TEMPORARY TABLE tmp_rooms AS \r\n"
    "SELECT coalesce(r.name,rt.name,cr.name) as room FROM curriculum_course_rooms cr \r\n"
    "LEFT JOIN rooms r ON r.rid = cr.rid LEFT JOIN roomtypes rt ON rt.rtid = cr.rtid \r\n"
    "WHERE cr.id_curriculum_course = %d ORDER BY cr.id; ";
// The name of the linked material value wins over the text stored in the row.
const char *const PrintEquipmentSQL =
    "DROP TABLE IF EXISTS tmp_equipment; CREATE TEMPORARY TABLE tmp_equipment AS \r\n"
    "SELECT coalesce(mv.name,ce.name) as equipment FROM curriculum_course_equipment ce \r\n"
    "LEFT JOIN material_values mv ON mv.mvid = ce.mvid \r\n"
    "WHERE ce.id_curriculum_course = %d ORDER BY ce.id; ";

// The columns are declared explicitly and the rows come from a separate insert, so their types do
// not depend on the source tables.
const char *const PrintExamsTableSQL =
    "DROP TABLE IF EXISTS tmp_exams; CREATE TEMPORARY TABLE tmp_exams (id_curriculum_course_details integer, test numeric, "
    "interm_test numeric, independent_work numeric, exam_type integer); ";
// Yields a row for each final-control term and kind even if the programme has no content row for
// it; the hours are then null. Content rows store the kind as a negative oid, so kind 3 is matched
// with oid -3, and the education year must agree with that of the term.
const char *const PrintExamsSQL =
    "INSERT INTO tmp_exams(id_curriculum_course_details, test, interm_test, independent_work, exam_type) \r\n"
    "SELECT ccd.id_curriculum_course_details, ccd.test, ccd.interm_test, ccd.independent_work, tt.tltype \r\n"
    "%3:s"
    "LEFT JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = %0:d AND ccd.tlid = tt.tlid AND ccd.eyid = tl.eyid \r\n"
    "  AND tt.tltype = -ccd.oid \r\n"
    "%4:s"
    "ORDER BY tt.tltype, tl.sorting; ";

// One row for the programme: its discipline, the professions, directions
// and qualifications of all its curriculum details, the hours, the people.
const char *const PrintSummarySQL =
    "WITH d AS ( \r\n"
    "  SELECT cd.id_curr_detail, mp.name as mp_name, mp.specialization as mp_spec, td.training_index, td.training_direct, \r\n"
    "    td.qualification, ps.education_level, \r\n"
    "    CASE WHEN ed.\"Gen_GOS\" = '2' THEN qdd.labour_intensity \r\n"
    "      ELSE coalesce(qdd.hours, qdd.labour_intensity * coalesce(nullif(cur.intensity_unit_hrs,0),36)) END \r\n"
    "      + coalesce((SELECT qr.labour_intensity FROM q_demand_req qr WHERE qr.q_demand_id = cur.q_demand_id \r\n"
    "        AND qr.cid = mcd.cid ORDER BY qr.q_req_id LIMIT 1),0) as hours, \r\n"
    "    qdd.labour_intensity \r\n"
    "  FROM curriculum_course cc JOIN curriculum_detail mcd ON mcd.id_curr_detail = cc.id_curr_detail \r\n"
    "  JOIN curriculum_detail cd ON cd.id_curr_detail = ANY(cc.id_curr_detail || cc.id_curr_details) \r\n"
    "  JOIN curriculum cur ON cur.idcurriculum = cd.idcurriculum \r\n"
    "  LEFT JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
    "  LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
    "  LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
    "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
    "  LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
    "  LEFT JOIN q_demand_disciplines qdd ON qdd.q_demand_id = cur.q_demand_id AND qdd.cid = mcd.cid \r\n"
    "  WHERE cc.id_curriculum_course = %0:d) \r\n"
    "SELECT concat_ws(' ',crs.course_index,mc.name) as discipline, \r\n"
    "  (SELECT string_agg(DISTINCT d.mp_name, ', ') FROM d) as milprof, \r\n"
    "  (SELECT string_agg(DISTINCT d.mp_spec, ', ') FROM d) as milspec, \r\n"
    "  (SELECT string_agg(DISTINCT nullif(concat_ws(' ', d.training_index, d.training_direct), ''), ', ') FROM d) as prof, \r\n"
    "  (SELECT string_agg(DISTINCT d.qualification, ', ') FROM d) as spec, \r\n"
    "  (SELECT avg(d.hours) FROM d) as hours, \r\n"
    "  (SELECT avg(d.labour_intensity) FROM d) as labour_intensity, \r\n"
    "  coalesce((SELECT max(d.education_level) FROM d),0) as education_level, \r\n"
    "  concat_ws(', ',avtor.fio,avtor.degree,avtor.title,NULLIF(avtor.rank, 'без звания'),avtor.position) as avtor, \r\n"
    "  concat_ws(', ',editor.fio,editor.degree,editor.title,NULLIF(editor.rank, 'без звания'),editor.position) as editor, \r\n"
    "  concat_ws(', ',confirm.fio,confirm.degree,confirm.title,NULLIF(confirm.rank, 'без звания'),confirm.position) as confirm, \r\n"
    "  cs.cathedra, cc.protocol, cc.protocol_date \r\n"
    "FROM curriculum_course cc \r\n"
    "LEFT JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail \r\n"
    "LEFT JOIN courses crs ON crs.cid = cd.cid LEFT JOIN meta_course mc ON mc.id = crs.meta_course \r\n"
    "LEFT JOIN vw_personnel avtor ON avtor.mid = cc.author \r\n"
    "LEFT JOIN vw_personnel editor ON editor.mid = cc.editor \r\n"
    "LEFT JOIN vw_personnel confirm ON confirm.mid = cc.confirm_mid \r\n"
    "LEFT JOIN cathedras cs ON cs.idcathedra = cc.cathedra \r\n"
    "WHERE cc.id_curriculum_course = %0:d; ";

// The specialization given for the profession wins; the one of its education direction is used
// when that is null.
const char *const PrintSpecializationSQL =
    "SELECT coalesce(mp.ed_specialization,ed.specialization) FROM curriculum c \r\n"
    "JOIN qualif_demands qd ON qd.q_demand_id = c.q_demand_id JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
    "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
    "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
    "WHERE c.idcurriculum = %d; ";

// No row when the programme has no content rows.
const char *const PrintYearsAndTermsSQL =
    "WITH r AS (SELECT ccd.eyid, ccd.tlid FROM curriculum_course_details ccd WHERE ccd.id_curriculum_course = %d AND ccd.oid <> 0) \r\n"
    "SELECT (SELECT string_agg(y::varchar, ', ' ORDER BY y) FROM (SELECT DISTINCT ey.number as y FROM r \r\n"
    "    JOIN educationyears ey ON ey.eyid = r.eyid) a) as years, \r\n"
    "  (SELECT string_agg(t.n, ', ' ORDER BY StrToInt(t.n), t.n) FROM (SELECT DISTINCT tl.\"number\" as n FROM r \r\n"
    "    JOIN termslist tl ON tl.tlid = r.tlid) t) as semesters \r\n"
    "WHERE EXISTS (SELECT 1 FROM r); ";

// Rounds the sum of each row before adding the rows up, so the result can differ from the rounded
// grand total: two rows of 1.4 give 2, not 3. A null part counts as 0, and an empty tmp_tema gives
// null.
const char *const PrintHoursLecturingSQL =
    "SELECT SUM(ROUND(COALESCE(lecturing,0) + COALESCE(seminar,0) + COALESCE(laboratory_works,0) + COALESCE(practical_training,0) + "
    "COALESCE(group_exercises,0) + COALESCE(tactical_exercises,0) + COALESCE(control_work,0) + COALESCE(course_work,0) + "
    "COALESCE(test,0))) as sum  FROM tmp_tema";
// The leading space separates the bracketed number from the lecturing hours it is appended to.
const char *const PrintWithLecturerSQL = "SELECT CONCAT(' (',ROUND(with_lecturer)::varchar,')') as lec  FROM tmp_cd";
// The coalesce stands outside the subselect, so the answer is 0 both for a null value and for an
// empty tmp_cd.
const char *const PrintWithLecturerHoursSQL = "SELECT COALESCE((SELECT ROUND(with_lecturer) as lec  FROM tmp_cd),0) ";

// Reads a column as text for the report variables and turns null into an empty string. The name is
// converted as Latin-1, so it must be a plain ASCII column name.
QString printFieldText(TqdmQuery &Q, const char *Name)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Name));
    return f->IsNull() ? QString() : f->AsString();
}

} // namespace

// Walks the top rows of the requirement tree and collects one script of inserts, run at the end in
// a single call. tmp_req_courses gets the headings and tmp_req_courses_detail their lines, tied
// together by req_course = id. Both tables must already exist, and nothing is cleared here, so a
// second call would add the rows again.
void TxpCurriculumCourseEditForm::FillRequirementPrintTables()
{
    // Titles and descriptions come from the tree as free text, so they go into the script as SQL
    // literals and not by plain concatenation.
    const auto lit = [](const QString &Text) { return SqlStringLiteral(Text); };
    QString script;
    // Serves as the position of the headings. Only rows of kind 0 raise it, so a row of another
    // kind shares the position of the last discipline above it, or 0 if there is none.
    int disciplines = 0;
    // Collects the result texts of the whole tree in four groups; they are written after the loop
    // because one group can gather texts from several rows.
    QStringList results[4];
    for (int i = 0; i < reqGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = reqGrid->topLevelItem(i);
        const TRequirementNodeData *d = RequirementData(row);
        if (!d)
            continue;
        // Decides between a colon and a semicolon after the heading, so it must be settled before
        // the heading is written.
        bool hasLines = false;
        int line = 0;
        if (d->Kind == 0) {
            ++disciplines;
            for (int c = 0; c < row->childCount(); ++c) {
                const TRequirementNodeData *child = RequirementData(row->child(c));
                // Counted for each child, including one that is not written, so positions may have
                // gaps but keep the order of the tree.
                ++line;
                hasLines = true;
                if (child && child->Kind == 1 && !child->Name.isEmpty())
                    script += xp::format(QStringLiteral("INSERT INTO tmp_req_courses_detail(id,req_course,pos,title) VALUES (%d,%d,%d,%s); "),
                                         {child->Ref, d->Ref, line, lit(child->Name + u';')})
                              + QStringLiteral("\r\n");
            }
        }
        // The description goes below the children under the id -100. With two children line
        // becomes 3 and the stored position is 4.
        if (!d->Description.isEmpty()) {
            ++line;
            script += xp::format(QStringLiteral("INSERT INTO tmp_req_courses_detail(id,req_course,pos,title) VALUES (%d,%d,%d,%s); "),
                                 {-100, d->Ref, line + 1, lit(d->Description + u';')})
                      + QStringLiteral("\r\n");
            hasLines = true;
        }
        // Written after its lines, because only now is it known whether any follow. The insert
        // order does not matter to the link, as the tables have no keys or constraints.
        script += xp::format(QStringLiteral("INSERT INTO tmp_req_courses(id,pos,title) VALUES (%d,%d,%s); "),
                             {d->Ref, disciplines, lit(d->Name + (hasLines ? u':' : u';'))})
                  + QStringLiteral("\r\n");
        // Children of these rows with kinds -1 to -4 are result texts. The kind picks the group:
        // -3 gives index 2, whose caption is "владеть:". The range check keeps the index inside
        // the array.
        if (d->Kind == 2 || d->Kind == 3)
            for (int c = 0; c < row->childCount(); ++c) {
                const TRequirementNodeData *text = RequirementData(row->child(c));
                if (text && text->Kind <= -1 && text->Kind >= -4 && !text->Name.isEmpty())
                    results[-text->Kind - 1] << text->Name + u';';
            }
    }
    // The order must match the kinds -1 to -4, since the same index picks both the caption and the
    // collected list.
    static const char *const captions[4] = {"знать:", "уметь:", "владеть:", "иметь практический опыт:"};
    // Moves past the last discipline so that the groups sort after it: with 3 disciplines this
    // becomes 4 and the groups get positions 5 to 8.
    ++disciplines;
    for (int g = 1; g <= 4; ++g) {
        const QStringList &list = results[g - 1];
        // A group without texts gets no heading, which leaves a gap in the positions and nothing
        // else.
        if (list.isEmpty())
            continue;
        // The negative group number serves as the id, and the detail lines refer to it through
        // req_course. The header column is filled in these rows alone; for the others it stays
        // null.
        script += xp::format(QStringLiteral("INSERT INTO tmp_req_courses(id,pos,header, title) VALUES (%d,%d,'и приобрести следующие "
                                            "знания, умения, практический опыт и компетенции:',%s); "),
                             {-g, disciplines + g, lit(QString::fromUtf8(captions[g - 1]))});
        for (int i = 0; i < list.size(); ++i)
            script += xp::format(QStringLiteral("insert into tmp_req_courses_detail(id,req_course,pos,title) values(%d,%d,%d,%s); "),
                                 {i, -g, i, lit(list[i])});
    }
    // An empty tree gives an empty script; the tables then simply stay without rows.
    if (!script.isEmpty())
        dataModule().ExecuteSQL(script);
}

// Drops and recreates the table, so whatever an earlier print in the same session left in it is
// gone.
void TxpCurriculumCourseEditForm::CreateThemeControlPrintTable()
{
    dataModule().ExecuteSQL(QString::fromUtf8(PrintThemeControlTableSQL));
}

// Rebuilds the temporary tables and then fills the variables. The statements depend on each other,
// so their order matters: tables are created before they are filled, read or updated. Each one
// starts by dropping its table, which allows printing again in the same session. Params is
// returned filled, TextParams empty.
void TxpCurriculumCourseEditForm::PreparePrint(TxpMemParamManager &Params, TxpMemParamManager &TextParams)
{
    TxpDataModule &dm = dataModule();
    const qint32 key = qint32(xp::varToInt64(ID));
    const QString from = QString::fromUtf8(PrintAttestationTermsFrom);
    const QString where = xp::format(QString::fromUtf8(PrintAttestationTermsWhere), {key, CurriculumId, CourseId});
    // %0:d P, %1:d C, %2:d D, %3:s the terms' FROM, %4:s their WHERE.
    const auto pcd = [&](const char *Sql) { return xp::format(QString::fromUtf8(Sql), {key, CurriculumId, CourseId, from, where}); };
    // For statements whose single placeholder is the programme key; those with two plain
    // placeholders need the key listed twice.
    const auto p = [&](const char *Sql) { return xp::format(QString::fromUtf8(Sql), {key}); };

    // Must come before FillRequirementPrintTables, which only inserts.
    dm.ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS tmp_req_courses; CREATE TEMPORARY TABLE tmp_req_courses ( id integer,header "
                                 "character varying, title character varying,pos integer); DROP TABLE IF EXISTS "
                                 "tmp_req_courses_detail; CREATE TEMPORARY TABLE tmp_req_courses_detail ( id integer,req_course "
                                 "integer, title character varying,pos integer); "));
    FillRequirementPrintTables();
    dm.ExecuteSQL(p(PrintDepCoursesSQL));
    dm.ExecuteSQL(p(PrintCcSQL));
    dm.ExecuteSQL(p(PrintCdSQL));
    dm.ExecuteSQL(pcd(PrintGradesSQL));
    {
        // Both subselects are placed inside the competence statement and refer to its aliases: the
        // link key is compared with c.compet_code_id or i.id, and the current course and
        // curriculum come from crs and cd. Renaming an alias there breaks them.
        const QString competence = xp::format(QString::fromUtf8(PrintOtherCoursesSQL),
                                              {QStringLiteral("competence_codes_meta_courses"), QStringLiteral("competence_code_id"),
                                               QStringLiteral("c.compet_code_id")});
        const QString indicator = xp::format(QString::fromUtf8(PrintOtherCoursesSQL),
                                             {QStringLiteral("competence_indicator_meta_courses"),
                                              QStringLiteral("competence_indicator_id"), QStringLiteral("i.id")});
        dm.ExecuteSQL(xp::format(QString::fromUtf8(PrintCompetencesSQL), {key, competence, indicator}));
    }
    dm.ExecuteSQL(p(PrintTemaSQL));
    // Attestation rows get an order from 1000001 up, which puts them behind themes with smaller
    // order values, and the kind number as their title. Stored hours win; otherwise test is looked
    // up for kinds 1 to 3 and interm_test for kinds 1, 2 and 4. The negative key is built from
    // term number and kind.
    dm.ExecuteSQL(pcd(PrintAttestationTemaSQL));
    dm.ExecuteSQL(p(PrintHomeworkSQL));
    dm.ExecuteSQL(xp::format(QString::fromUtf8(PrintTemaHoursSQL), {key, key}));
    dm.ExecuteSQL(pcd(PrintAttestationHoursSQL));
    // Needs the theme and attestation rows of both tables, and has to run before the self-study
    // update: until then independent_work still holds the value of the row itself, and that is
    // what enters hours_total_no_session.
    dm.ExecuteSQL(QString::fromUtf8(PrintTemaTotalsSQL));
    // Overwrites independent_work in the rows whose term and curriculum detail have a self-study
    // row; the totals computed before are not recalculated.
    dm.ExecuteSQL(p(PrintTemaSelfStudySQL));
    CreateThemeControlPrintTable();
    dm.ExecuteSQL(p(PrintBooksSQL));
    dm.ExecuteSQL(QString::fromUtf8(PrintShortLessonTypesSQL));
    {
        QString inserts;
        // Starts at 1, so code 0 gets no row, and a control stored with that code would appear
        // without a short name.
        for (int code = 1; code < ControlTypeCount; ++code)
            inserts += xp::format(QStringLiteral("INSERT INTO tmp_short_lessontypes SELECT %d, %s, %s; "),
                                  {code, SqlStringLiteral(QString::fromUtf8(ControlTypeShortNames[code])),
                                   SqlStringLiteral(QString::fromUtf8(ControlTypeNames[code]))});
        dm.ExecuteSQL(inserts);
    }
    dm.ExecuteSQL(p(PrintThemeControllSQL));
    dm.ExecuteSQL(pcd(PrintQuestionsSQL));
    dm.ExecuteSQL(p(PrintRoomsSQL));
    dm.ExecuteSQL(p(PrintEquipmentSQL));
    dm.ExecuteSQL(QString::fromUtf8(PrintExamsTableSQL));
    dm.ExecuteSQL(pcd(PrintExamsSQL));
    // Removes themes with an empty title but not those with a null one, since null = '' is not
    // true. It runs before setPrintVariables, so the removed rows do not count in HoursLecturing;
    // their rows in tmp_tema_hours remain.
    dm.ExecuteSQL(QStringLiteral("DELETE FROM tmp_tema  WHERE tema = ''; "));
    FillReportFilesTable(0, xp::format(QStringLiteral("curriculum-course\\%d\\methodical\\"), {key}));
    // Both sets are emptied before filling, so values the caller left in them cannot reach the
    // report.
    Params.Clear();
    TextParams.Clear();
    // Comes last because it reads tmp_tema and tmp_cd in their final state.
    setPrintVariables(Params);
}

// Fills the report variables from three sources: the database, the temporary tables tmp_tema and
// tmp_cd, and the controls of the open form. It can therefore run only after PreparePrint has
// built those tables. It sets values without clearing, which the caller has to do.
void TxpCurriculumCourseEditForm::setPrintVariables(TxpMemParamManager &Params)
{
    TxpDataModule &dm = dataModule();
    const qint32 key = qint32(xp::varToInt64(ID));
    const auto text = [&dm](const QString &Sql) {
        QString s;
        dm.GetStringFromSQL(s, Sql);
        return s;
    };
    // Gives 0 when the table is closed, the field is missing or its value is null, so the
    // signature code gets a number in each case.
    const auto person = [this](const char *Name) -> qint32 {
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    // Works like person, with day 0 standing for no date. The time of day is dropped.
    const auto date = [this](const char *Name) -> TDateTime {
        TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
        return f && !f->IsNull() ? xp::dateToDays(f->AsDateTime().date()) : TDateTime(0);
    };

    // Kept outside the block because the personal work hours are derived from it at the end;
    // without a summary row it stays 0.
    int hours = 0;
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(QString::fromUtf8(PrintSummarySQL), {key}));
        if (!q->Eof()) {
            // The average over the programme's curriculum details. Where a detail has no hours of
            // its own they are computed from the labour intensity: 3 units with the unit size null
            // or 0 give 3 * 36 = 108, plus any hours from q_demand_req. Details without a value do
            // not enter the average.
            hours = q->FieldByName(QStringLiteral("hours"))->AsInteger();
            Params.SetParam(QStringLiteral("Hours"), hours);
            // At education level 1 the labour is given in hours, at other levels as the averaged
            // labour intensity, which may be fractional.
            if (EducationLevel == 1)
                Params.SetParam(QStringLiteral("Labour"), hours);
            else
                Params.SetParam(QStringLiteral("Labour"), q->FieldByName(QStringLiteral("labour_intensity"))->AsFloat());
            // The column names of the summary double as the names of the report variables, so
            // renaming one means changing the query, this list and the report together.
            for (const char *name : {"discipline", "milprof", "milspec", "prof", "spec", "avtor", "editor", "confirm", "cathedra",
                                     "protocol"})
                Params.SetParam(QString::fromLatin1(name), printFieldText(*q, name));
            // A null date is passed on as day 0, and DocumentDateText decides how that is printed.
            TField *protocolDate = q->FieldByName(QStringLiteral("protocol_date"));
            Params.SetParam(QStringLiteral("protocol_date"),
                            DocumentDateText(protocolDate->IsNull() ? TDateTime(0)
                                                                    : xp::dateToDays(protocolDate->AsDateTime().date())));
            Params.SetParam(QStringLiteral("Level"), printFieldText(*q, "education_level"));
        }
    }
    Params.SetParam(QStringLiteral("trainingDirection"), lblTrainingDirection->text());
    // The variable is absent if the summary had no row, and empty if no author was found, because
    // concat_ws returns an empty string and not null. In both cases the name shown in the form is
    // used. The presence test comes first, so GetParam is not asked for an absent variable.
    if (Params.IndexOf(QStringLiteral("avtor")) < 0 || Params.GetParam(QStringLiteral("avtor")).toString().isEmpty())
        Params.SetParam(QStringLiteral("avtor"), cbAuthor->DisplayText());
    if (Params.IndexOf(QStringLiteral("editor")) < 0 || Params.GetParam(QStringLiteral("editor")).toString().isEmpty())
        Params.SetParam(QStringLiteral("editor"), cbEditor->DisplayText());
    // Looked up by the form's own curriculum alone, unlike the summary, which gathers the values
    // of all the programme's curriculum details.
    Params.SetParam(QStringLiteral("spec1"), text(xp::format(QString::fromUtf8(PrintSpecializationSQL), {CurriculumId})));
    {
        std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(QString::fromUtf8(PrintYearsAndTermsSQL), {key}));
        // The query returns no row when there are no content rows, and both variables then print
        // as underscores.
        const bool none = q->Eof();
        Params.SetParam(QStringLiteral("years"), none ? QStringLiteral("_____") : printFieldText(*q, "years"));
        Params.SetParam(QStringLiteral("semesters"), none ? QStringLiteral("_____") : printFieldText(*q, "semesters"));
    }
    // The values are matched by position, so their order must follow the structure they
    // initialise. Check boxes and shown names come from the form, the person ids and the date from
    // the table record.
    xp::work_programmes::SetProgrammeSignatureVariables(
        dm, Params,
        {cbConfirm->isChecked(), person("confirm_mid"), date("confirm_date"), cbApprove->DisplayText(), cbSign->isChecked(),
         person("sign_mid"), cbPeopleSign->DisplayText()});
    // Joins two texts, so 54 lecturing hours and 36 with a lecturer print as "54 (36)".
    Params.SetParam(QStringLiteral("HoursLecturing"),
                    text(QString::fromUtf8(PrintHoursLecturingSQL)) + text(QString::fromUtf8(PrintWithLecturerSQL)));
    const int withLecturer = int(std::lround(text(QString::fromUtf8(PrintWithLecturerHoursSQL)).toDouble()));
    // The remainder of the total: 108 hours with 36 of them with a lecturer leave 72.
    Params.SetParam(QStringLiteral("HoursPersonalWork"), hours - withLecturer);
    Params.SetParam(QStringLiteral("RepeatHeaderTableIII2"), cbRepeatHeaderTable_III_2->isChecked());
}

// The tables must be ready before the report opens, so PreparePrint runs first. Both parameter
// sets are local and are gone when this method returns. The report is found by its stored name,
// which has to match exactly.
void TxpCurriculumCourseEditForm::PrintButtonClick()
{
    TxpMemParamManager params;
    TxpMemParamManager texts;
    PreparePrint(params, texts);
    xp::ShowReportWithParam(QStringLiteral("Рабочая программа учебной дисциплины"), params, &texts, 0);
}
