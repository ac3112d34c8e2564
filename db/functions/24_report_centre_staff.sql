-- The report centre's reports on the permanent staff: each function drops and
-- creates its report's temporary tables from the personnel tables. Units are
-- named by one key: a faculty's idfaculty, a division's sdid | 268435456, a
-- cathedra's idcathedra | 536870912 (as vw_divisions has them).

-- The main posts (no combined holdings) of the staff in all three kinds of
-- units, with the unit's key and name.
CREATE OR REPLACE FUNCTION xp_staff_main_posts()
RETURNS TABLE (depid integer, unit_name text, mid integer, positionid integer, rate integer,
               is_teacher boolean, vacant boolean, code text)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN QUERY
  SELECT p.depid, d.name::text, p.mid, p.positionid, coalesce(p.rate, 100), p.is_teacher,
         coalesce(p.mid, 0) <= 0, p.code
    FROM (SELECT fp.facultyid AS depid, fp.mid, fp.positionid, fp.rate,
                 coalesce(fp.is_teacher, ps.is_teacher, false) AS is_teacher, fp.code::text AS code
            FROM faculty_personnel fp LEFT JOIN positions ps ON ps.pid = fp.positionid
           WHERE NOT coalesce(fp.pos_overlay, false)
          UNION ALL
          SELECT dp.sdid | 268435456, dp.mid, dp.positionid, dp.rate,
                 coalesce(dp.is_teacher, ps.is_teacher, false), dp.code::text
            FROM division_personnel dp LEFT JOIN positions ps ON ps.pid = dp.positionid
           WHERE NOT coalesce(dp.pos_overlay, false)
          UNION ALL
          SELECT cp.cid | 536870912, cp.mid, cp.positionid, cp.rate,
                 coalesce(cp.is_teacher, ps.is_teacher, false), cp.code::text
            FROM cathedra_personnel cp LEFT JOIN positions ps ON ps.pid = cp.positionid
           WHERE NOT coalesce(cp.pos_overlay, false)) p
    LEFT JOIN vw_divisions d ON d.id = p.depid;
END
$$;

-- The bounds of a report's period: the term's when one is given, else the
-- two dates.
CREATE OR REPLACE FUNCTION xp_staff_report_period(term integer, date_from date, date_to date,
                                                  OUT period_begin date, OUT period_end date)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  period_begin := date_from;
  period_end := date_to;
  IF coalesce(term, 0) <> 0 THEN
    SELECT str_to_date(t.term_begin, '%d.%m.%Y'), str_to_date(t.term_end, '%d.%m.%Y')
      INTO period_begin, period_end
      FROM terms t WHERE t.trmid = term;
  END IF;
END
$$;

-- Further training of the permanent staff in the period: per unit the staff
-- of its main posts and how many of them finished a further-training or a
-- retraining course; with with_list also one row per course finished.
CREATE OR REPLACE FUNCTION xp_fill_report_teacher_edu(date_from date, date_to date, with_list boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_teacher_edu;
  CREATE TEMPORARY TABLE tmp_report_teacher_edu AS
  WITH staff AS (SELECT DISTINCT s.depid, s.unit_name, s.mid FROM xp_staff_main_posts() s WHERE NOT s.vacant),
       courses AS (SELECT e.mid, max(CASE WHEN coalesce(e.inctraining, 0) <> 0 THEN 1 ELSE 0 END) AS inc,
                          max(CASE WHEN coalesce(e.profretraining, 0) <> 0 THEN 1 ELSE 0 END) AS prof
                     FROM xp_teacher_edu e
                    WHERE e.dateedu BETWEEN date_from AND date_to
                    GROUP BY e.mid)
  SELECT s.depid, s.unit_name, count(*)::integer AS staff_count,
         count(*) FILTER (WHERE c.inc = 1)::integer AS inctraining_count,
         count(*) FILTER (WHERE c.prof = 1)::integer AS profretraining_count,
         count(c.mid)::integer AS trained_count
    FROM staff s LEFT JOIN courses c ON c.mid = s.mid
   GROUP BY s.depid, s.unit_name
   ORDER BY s.unit_name;
  GET DIAGNOSTICS n = ROW_COUNT;

  DROP TABLE IF EXISTS tmp_report_teacher_edu_list;
  CREATE TEMPORARY TABLE tmp_report_teacher_edu_list AS
  SELECT xp_f_get_mid_fio(e.mid, 0) AS teacher_name,
         (SELECT string_agg(DISTINCT s.unit_name, ', ') FROM xp_staff_main_posts() s WHERE s.mid = e.mid) AS unit_name,
         e.name AS school, e.program, e.dateedubegin, e.dateedu,
         CASE WHEN coalesce(e.profretraining, 0) <> 0 THEN 'Профессиональная переподготовка'
              ELSE 'Повышение квалификации' END AS kind,
         btrim(concat_ws(' № ', nullif(e.docname, ''), nullif(e.docnum, ''))) AS document
    FROM xp_teacher_edu e
   WHERE with_list
     AND e.dateedu BETWEEN date_from AND date_to
     AND (coalesce(e.inctraining, 0) <> 0 OR coalesce(e.profretraining, 0) <> 0)
     AND EXISTS (SELECT 1 FROM xp_staff_main_posts() s WHERE s.mid = e.mid)
   ORDER BY 1, e.dateedu;
  RETURN n;
END
$$;

-- The movements of the learners of a faculty or cathedra (0: all) in the
-- term (0: between the dates): one row per transfer, and the number of
-- transfers per status.
CREATE OR REPLACE FUNCTION xp_fill_report_monitoring_students(faculty_id integer, cathedra_id integer, term integer,
                                                              date_from date, date_to date)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  b date;
  e date;
  n integer;
BEGIN
  SELECT period_begin, period_end INTO b, e FROM xp_staff_report_period(term, date_from, date_to);
  DROP TABLE IF EXISTS tmp_monitoring_students;
  CREATE TEMPORARY TABLE tmp_monitoring_students AS
  SELECT xp_f_get_mid_fio(t.mid, 0) AS fio, coalesce(st.name, '') AS status, t.xp_date,
         coalesce(t.group_from_text, gf.name, '') AS group_from, coalesce(t.group_to_text, gt.name, '') AS group_to,
         coalesce(t.prikaz, '') AS prikaz
    FROM groupuser_transfer t
    LEFT JOIN xp_status st ON st.xp_key = t.xp_status
    LEFT JOIN groupname gf ON gf.gid = t.group_from
    LEFT JOIN groupname gt ON gt.gid = t.group_to
   WHERE t.xp_date BETWEEN b AND e
     AND EXISTS (SELECT 1 FROM groupname g
                  WHERE g.gid IN (t.group_from, t.group_to)
                    AND (coalesce(faculty_id, 0) = 0 OR g.idfaculty = faculty_id
                         OR g.idcathedra IN (SELECT c.idcathedra FROM cathedras c WHERE c.faculty = faculty_id))
                    AND (coalesce(cathedra_id, 0) = 0 OR g.idcathedra = cathedra_id))
   ORDER BY t.xp_date, 1;
  GET DIAGNOSTICS n = ROW_COUNT;
  DROP TABLE IF EXISTS tmp_monitoring_students_stat;
  CREATE TEMPORARY TABLE tmp_monitoring_students_stat AS
  SELECT status, count(*)::integer AS cnt FROM tmp_monitoring_students GROUP BY status ORDER BY status;
  RETURN n;
END
$$;

-- The movements of the permanent staff of a faculty (with its cathedras) or
-- a cathedra (0: all units) in the term (0: between the dates), from the
-- service records: appointments by their start, releases by their end.
CREATE OR REPLACE FUNCTION xp_fill_report_monitoring_teachers(faculty_id integer, cathedra_id integer, term integer,
                                                              date_from date, date_to date)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  b date;
  e date;
  n integer;
BEGIN
  SELECT period_begin, period_end INTO b, e FROM xp_staff_report_period(term, date_from, date_to);
  DROP TABLE IF EXISTS tmp_monitoring_teachers;
  CREATE TEMPORARY TABLE tmp_monitoring_teachers AS
  WITH moves AS (
    SELECT s.mid, 'Назначение'::text AS movement, s.datebeginstag AS move_date, s.post, s.structpodr, s.osnovanie,
           ''::text AS reason, s.sdid
      FROM xp_teacher_stag s WHERE s.datebeginstag BETWEEN b AND e
    UNION ALL
    SELECT s.mid, 'Освобождение', s.dateendstag, s.post, s.structpodr, s.osnovanie,
           coalesce(r.shortname, ''), s.sdid
      FROM xp_teacher_stag s LEFT JOIN c_fire_reason r ON r.id = s.fire_reason
     WHERE s.dateendstag BETWEEN b AND e)
  SELECT xp_f_get_mid_fio(m.mid, 0) AS fio, m.movement, m.move_date, coalesce(m.post, '') AS post,
         coalesce(m.structpodr, d.name, '') AS unit_name, coalesce(m.osnovanie, '') AS basis, m.reason
    FROM moves m
    LEFT JOIN vw_divisions d ON d.id = m.sdid
   WHERE (coalesce(faculty_id, 0) = 0
          OR m.sdid = faculty_id
          OR m.sdid IN (SELECT c.idcathedra | 536870912 FROM cathedras c WHERE c.faculty = faculty_id))
     AND (coalesce(cathedra_id, 0) = 0 OR m.sdid = cathedra_id | 536870912)
   ORDER BY m.move_date, 1;
  GET DIAGNOSTICS n = ROW_COUNT;
  DROP TABLE IF EXISTS tmp_monitoring_teachers_stat;
  CREATE TEMPORARY TABLE tmp_monitoring_teachers_stat AS
  SELECT movement, count(*)::integer AS cnt FROM tmp_monitoring_teachers GROUP BY movement ORDER BY movement;
  RETURN n;
END
$$;

-- The staffing of the cathedras with teachers: per active cathedra its
-- teaching main posts, their rates, the posts held and vacant, and the
-- holders with an academic degree or title.
CREATE OR REPLACE FUNCTION xp_fill_report_30()
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_30;
  CREATE TEMPORARY TABLE tmp_report_30 AS
  SELECT c.cathedra AS cathedra_name, count(*)::integer AS posts,
         round(sum(s.rate) / 100.0, 2) AS rates,
         count(*) FILTER (WHERE NOT s.vacant)::integer AS filled,
         count(*) FILTER (WHERE s.vacant)::integer AS vacant,
         count(DISTINCT s.mid) FILTER (WHERE NOT s.vacant AND coalesce(pf."AcademicDegree", 0) > 0)::integer AS with_degree,
         count(DISTINCT s.mid) FILTER (WHERE NOT s.vacant AND coalesce(pf."AcademicTitle", 0) > 0)::integer AS with_title,
         round(100.0 * count(*) FILTER (WHERE NOT s.vacant) / count(*), 1) AS filled_percent
    FROM xp_staff_main_posts() s
    JOIN cathedras c ON c.idcathedra | 536870912 = s.depid
    LEFT JOIN xp_personal_file pf ON pf.mid = s.mid AND NOT s.vacant
   WHERE s.is_teacher AND coalesce(c.state, '') = 'Действующая' AND NOT coalesce(c.fictive, false)
   GROUP BY c.idcathedra, c.cathedra
   ORDER BY c.cathedra;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The teachers of the programmes of the given levels (their lessons in the
-- timetable of the programme's groups): per level and direction the number
-- of teachers and of those with an academic degree or title.
CREATE OR REPLACE FUNCTION xp_fill_report_52(levels integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_52;
  CREATE TEMPORARY TABLE tmp_report_52 AS
  WITH lessons AS (
    SELECT ps.name AS level_name, td.training_index, td.training_direct, t.mid
      FROM training_directions td
      JOIN edu_direction ed ON ed.training_direct_id = td.training_direct_id
      JOIN preparation_structure ps ON ps.ps_id = ed.program_level AND ps.ps_id = ANY (levels)
      JOIN militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id
      JOIN groupname g ON g.f_militaryprofession = mp.mpid
      JOIN qdm_schedule s ON s.gid = g.gid
      CROSS JOIN LATERAL unnest(s.teacher_mid) t(mid)
     WHERE coalesce(t.mid, 0) > 0)
  SELECT l.level_name, l.training_index, l.training_direct,
         count(DISTINCT l.mid)::integer AS teachers,
         count(DISTINCT l.mid) FILTER (WHERE coalesce(pf."AcademicDegree", 0) > 0)::integer AS with_degree,
         count(DISTINCT l.mid) FILTER (WHERE coalesce(pf."AcademicTitle", 0) > 0)::integer AS with_title,
         count(DISTINCT l.mid) FILTER (WHERE coalesce(pf."AcademicDegree", 0) > 0
                                          OR coalesce(pf."AcademicTitle", 0) > 0)::integer AS ranked
    FROM lessons l
    LEFT JOIN xp_personal_file pf ON pf.mid = l.mid
   GROUP BY l.level_name, l.training_index, l.training_direct
   ORDER BY l.level_name, l.training_index, l.training_direct;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The staff slots of a unit (0: of every unit), with its whole tree when
-- with_subdivisions: one row per slot, combined holdings marked.
CREATE OR REPLACE FUNCTION xp_fill_report_145(division integer, with_subdivisions boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_145;
  CREATE TEMPORARY TABLE tmp_report_145 AS
  WITH RECURSIVE units AS (
    SELECT d.id, 1 AS depth FROM vw_divisions d WHERE division <> 0 AND d.id = division
    UNION
    SELECT d.id, u.depth + 1 FROM vw_divisions d JOIN units u ON d.owner_dep = u.id
     WHERE with_subdivisions AND d.id <> u.id AND u.depth < 32),
  slots AS (
    SELECT fp.facultyid AS depid, fp.positionid, fp.mid, fp.rate, fp.pos_overlay,
           concat_ws('.', nullif(fp.code3, ''), nullif(fp.code2, ''), nullif(fp.code, '')) AS code
      FROM faculty_personnel fp
    UNION ALL
    SELECT dp.sdid | 268435456, dp.positionid, dp.mid, dp.rate, dp.pos_overlay,
           concat_ws('.', nullif(dp.code3, ''), nullif(dp.code2, ''), nullif(dp.code, ''))
      FROM division_personnel dp
    UNION ALL
    SELECT cp.cid | 536870912, cp.positionid, cp.mid, cp.rate, cp.pos_overlay,
           concat_ws('.', nullif(cp.code3, ''), nullif(cp.code2, ''), nullif(cp.code, ''))
      FROM cathedra_personnel cp)
  SELECT d.name AS unit_name, s.code, coalesce(p.name, '') AS position_name,
         round(coalesce(s.rate, 100) / 100.0, 2) AS rate,
         CASE WHEN coalesce(s.mid, 0) > 0 THEN xp_f_get_mid_fio(s.mid, 0) ELSE 'Вакантна' END AS holder,
         CASE WHEN coalesce(s.pos_overlay, false) THEN 'Совмещение' ELSE '' END AS overlay
    FROM slots s
    JOIN vw_divisions d ON d.id = s.depid
    LEFT JOIN positions p ON p.pid = s.positionid
   WHERE division = 0 OR s.depid IN (SELECT u.id FROM units u)
   ORDER BY d.name, s.code, position_name;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The positions of the list that no staff slot of any unit uses.
CREATE OR REPLACE FUNCTION xp_fill_report_146()
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_146;
  CREATE TEMPORARY TABLE tmp_report_146 AS
  SELECT p.pid, p.name AS position_name, coalesce(p.shortname, '') AS shortname,
         CASE WHEN coalesce(p.civil_or_military, 0) = 1 THEN 'Военная' ELSE 'Гражданская' END AS kind,
         coalesce(p.main_position_code, '') AS position_code
    FROM positions p
   WHERE NOT EXISTS (SELECT 1 FROM faculty_personnel x WHERE x.positionid = p.pid)
     AND NOT EXISTS (SELECT 1 FROM division_personnel x WHERE x.positionid = p.pid)
     AND NOT EXISTS (SELECT 1 FROM cathedra_personnel x WHERE x.positionid = p.pid)
   ORDER BY p.name, p.pid;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The working staff whose personal file exists but who hold no post in any
-- unit (learners and applicants left out).
CREATE OR REPLACE FUNCTION xp_fill_report_149()
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_149;
  CREATE TEMPORARY TABLE tmp_report_149 AS
  SELECT xp_f_get_mid_fio(pf.mid, 0) AS fio, coalesce(mr.title, mr.name, '') AS rank,
         coalesce(pf.perstype, '') AS perstype, coalesce(pf.number, '') AS number,
         coalesce(pos.name, '') AS file_position
    FROM xp_personal_file pf
    JOIN people p ON p.mid = pf.mid
    LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
    LEFT JOIN positions pos ON pos.pid = pf."Position"
   WHERE pf.workstatus = 'Работает'
     AND coalesce(pf.applicantid, 0) = 0
     AND NOT EXISTS (SELECT 1 FROM groupuser g WHERE g.mid = pf.mid)
     AND NOT EXISTS (SELECT 1 FROM vw_staff s WHERE s.mid = pf.mid)
   ORDER BY 1;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
