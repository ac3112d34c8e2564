-- Report centre: attendance of lessons and the use of the system by staff
-- and learners. Each function makes its report's temporary tables anew.

-- The period of a report, [from, to]: the term when p_term > 0, else the
-- school year when p_year > 0, else the two dates as given.
DROP FUNCTION IF EXISTS xp_report_period_bounds(integer, integer, date, date);
CREATE OR REPLACE FUNCTION xp_report_period_bounds(p_year integer, p_term integer, p_from date, p_to date)
RETURNS date[] LANGUAGE plpgsql STABLE AS
$$
BEGIN
  IF coalesce(p_term, 0) > 0 THEN
    SELECT str_to_date(t.term_begin, '%d.%m.%Y'), str_to_date(t.term_end, '%d.%m.%Y')
      INTO p_from, p_to FROM terms t WHERE t.trmid = p_term;
  ELSIF coalesce(p_year, 0) > 0 THEN
    SELECT y.begdate, y.enddate INTO p_from, p_to FROM school_year y WHERE y.xp_key = p_year;
  END IF;
  RETURN ARRAY[p_from, p_to];
END
$$;
-- The teaching lessons held in the period, one row per lesson, date and
-- teacher (examinations, practices and the like are not lessons here), with
-- whether the discipline is of block 2 (its group's cycle in a block of
-- type 1) and the education level of the group.
CREATE OR REPLACE FUNCTION xp_report_taught_lessons(p_from date, p_to date)
RETURNS TABLE (sheid integer, week_id integer, lesson_date date, period integer, gid integer, groupname text, cid integer,
               discipline text, mid integer, kind text, block2 boolean, level integer)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN QUERY
  SELECT v.sheid, v.week_id, v.lesson_date, v.period, v.gid, v.groupname::text, v.cid, c.title::text, tm.mid,
         coalesce(nullif(btrim(et.name), ''), et.typename, 'Занятие')::text,
         coalesce(db.block_type, 0) = 1, coalesce(g.ideducationlevel, 1)
    FROM vw_schedule v
   CROSS JOIN LATERAL unnest(v.teacher_mid) AS tm(mid)
    LEFT JOIN eventtools et ON et.typeid = v.pair_type_id
    LEFT JOIN processes pr ON pr.pid = et.processtypeid
    LEFT JOIN courses c ON c.cid = v.cid
    LEFT JOIN discipline_groups dg ON dg.dis_group_id = c.dis_group_id
    LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id
    LEFT JOIN discipline_blocks db ON db.id = dc.block
    LEFT JOIN groupname g ON g.gid = v.gid
   WHERE v.lesson_date BETWEEN p_from AND p_to AND coalesce(pr.summary_group, 0) NOT IN (2, 3, 6) AND tm.mid > 0;
END
$$;

-- The grades (not absences) in force of the lesson occurrences: the latest
-- row of each learner, lesson, week and kind.
CREATE OR REPLACE FUNCTION xp_report_lesson_grades(p_from date, p_to date)
RETURNS TABLE (sheid integer, week_id integer, student_mid integer, teacher_mid integer)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN QUERY
  SELECT x.sheid, x.week_id, x.student_mid, x.teacher_mid
    FROM (SELECT DISTINCT ON (g.student_mid, g.sheid, g.week_id, g.grade_type) g.sheid, g.week_id, g.student_mid,
                 g.teacher_mid, g.grade
            FROM qdm_sh_grades g
            JOIN qdm_weeks w ON w.week_id = g.week_id AND w.wend_date >= p_from AND w.wstart_date <= p_to
           ORDER BY g.student_mid, g.sheid, g.week_id, g.grade_type, g.grade_date DESC, g.id_sh_grade DESC) x
   WHERE btrim(coalesce(x.grade, '')) <> ''
     AND NOT EXISTS (SELECT 1 FROM schedule_grades_values sv
                      WHERE sv.value = x.grade AND (coalesce(sv.absent_sign, 0) <> 0 OR coalesce(sv.isgrade, 1) = 0));
END
$$;

-- The first unit of a person's staff slots (the main one first), for the
-- reports that list staff by unit.
CREATE OR REPLACE FUNCTION xp_report_staff_unit(p_mid integer, p_units integer[])
RETURNS TABLE (depid integer, unit text)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN QUERY
  SELECT s.depid, coalesce(nullif(btrim(d.shortname), ''), btrim(d.name))::text
    FROM vw_staff s
    LEFT JOIN vw_divisions d ON d.id = s.depid
   WHERE s.mid = p_mid AND (coalesce(cardinality(p_units), 0) = 0 OR s.depid = ANY (p_units))
   ORDER BY s.is_main DESC, s.id
   LIMIT 1;
END
$$;

-- Report 55: the failed logins and the blocks after repeated failures of the
-- period, in time order, into tmp_report_55.
CREATE OR REPLACE FUNCTION xp_fill_report_55(p_from date, p_to date)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_55;
  CREATE TEMPORARY TABLE tmp_report_55 AS
  SELECT row_number() OVER (ORDER BY l.issue_time, l.id)::integer AS num, l.issue_time,
         to_char(l.issue_time, 'DD.MM.YYYY HH24:MI:SS') AS issue_text, coalesce(l.username, '')::text AS login,
         coalesce(xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), '') AS fio,
         coalesce(l.fromip, '')::text AS fromip, coalesce(l.computername, '')::text AS computername,
         CASE l.issue_type WHEN 6 THEN 'Блокировка' ELSE 'Неверный пароль' END::text AS kind
    FROM security_log l
    LEFT JOIN LATERAL (SELECT pp.* FROM people pp WHERE lower(pp.login) = lower(l.username) ORDER BY pp.mid LIMIT 1) p ON true
   WHERE l.issue_type IN (1, 6) AND l.issue_time >= p_from AND l.issue_time < p_to + 1;
  RETURN (SELECT count(*) FROM tmp_report_55);
END
$$;

-- Report 120: the logins of the permanent staff of the unit (and the units
-- below it; 0 all) in the period, one row per person and unit of a main
-- slot, into tmp_report_120.
CREATE OR REPLACE FUNCTION xp_fill_report_120_3(p_division integer, p_from date, p_to date)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_120;
  CREATE TEMPORARY TABLE tmp_report_120 AS
  WITH RECURSIVE units AS (
    SELECT d.id FROM vw_divisions d WHERE d.id = p_division
    UNION
    SELECT d.id FROM vw_divisions d JOIN units u ON d.owner_dep = u.id
  ), staff AS (
    SELECT DISTINCT s.mid, s.depid FROM vw_staff s
     WHERE s.is_main AND (coalesce(p_division, 0) = 0 OR s.depid IN (SELECT id FROM units))
  )
  SELECT st.depid, coalesce(nullif(btrim(d.shortname), ''), btrim(d.name), '')::text AS division, st.mid,
         xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio,
         (SELECT count(*) FROM xp_login_register r
           WHERE r.mid = st.mid AND r.dateenter >= p_from AND r.dateenter < p_to + 1)::integer AS visits,
         (SELECT to_char(max(r.dateenter), 'DD.MM.YYYY HH24:MI') FROM xp_login_register r
           WHERE r.mid = st.mid AND r.dateenter >= p_from AND r.dateenter < p_to + 1) AS last_visit
    FROM staff st
    JOIN people p ON p.mid = st.mid
    LEFT JOIN vw_divisions d ON d.id = st.depid;
  RETURN (SELECT count(*) FROM tmp_report_120);
END
$$;

-- Report 125: the work of the staff in the system in the period (school
-- year, term or dates): logins, lessons taught, lessons with grades, grades
-- and tasks given, into tmp_report_125. p_all: every unit, else the units of
-- p_divisions; an empty list of teachers or levels narrows nothing;
-- p_no_block2 leaves the lessons of block-2 disciplines out.
CREATE OR REPLACE FUNCTION xp_fill_report_123(p_year integer, p_term integer, p_from date, p_to date, p_all boolean,
                                              p_divisions integer[], p_lectors integer[], p_levels integer[],
                                              p_no_block2 boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  b date;
  e date;
BEGIN
  SELECT x.r[1], x.r[2] INTO b, e FROM (SELECT xp_report_period_bounds(p_year, p_term, p_from, p_to) AS r) x;
  DROP TABLE IF EXISTS tmp_report_125;
  CREATE TEMPORARY TABLE tmp_report_125 AS
  WITH staff AS (
    SELECT DISTINCT s.mid, s.depid FROM vw_staff s
     WHERE (p_all OR s.depid = ANY (p_divisions))
       AND (coalesce(cardinality(p_lectors), 0) = 0 OR s.mid = ANY (p_lectors))
  ), lessons AS (
    SELECT DISTINCT l.sheid, l.week_id, l.mid FROM xp_report_taught_lessons(b, e) l
     WHERE (coalesce(cardinality(p_levels), 0) = 0 OR l.level = ANY (p_levels))
       AND NOT (coalesce(p_no_block2, false) AND l.block2)
  ), grades AS (
    SELECT * FROM xp_report_lesson_grades(b, e)
  )
  SELECT coalesce(nullif(btrim(d.shortname), ''), btrim(d.name), '')::text AS division, st.mid,
         xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio,
         (SELECT count(*) FROM xp_login_register r WHERE r.mid = st.mid AND r.dateenter >= b AND r.dateenter < e + 1)::integer AS logins,
         (SELECT count(*) FROM lessons l WHERE l.mid = st.mid)::integer AS lessons,
         (SELECT count(*) FROM lessons l WHERE l.mid = st.mid
             AND EXISTS (SELECT 1 FROM grades g WHERE g.sheid = l.sheid AND g.week_id = l.week_id))::integer AS graded_lessons,
         (SELECT count(*) FROM lessons l JOIN grades g ON g.sheid = l.sheid AND g.week_id = l.week_id
           WHERE l.mid = st.mid AND coalesce(g.teacher_mid, st.mid) = st.mid)::integer AS grades,
         (SELECT count(*) FROM qdm_homework h JOIN lessons l ON l.sheid = h.sheid AND l.week_id = h.week_id AND l.mid = st.mid
           WHERE coalesce(h.teacher_mid, st.mid) = st.mid)::integer AS tasks
    FROM staff st
    JOIN people p ON p.mid = st.mid
    LEFT JOIN vw_divisions d ON d.id = st.depid;
  RETURN (SELECT count(*) FROM tmp_report_125);
END
$$;

-- Report 128: the examination sheets created in the system by term (their
-- date in the term), cathedra and discipline, into tmp_report_128: all
-- sheets, main sheets, retakes, early sheets and closed ones. A key 0 in the
-- lists matches nothing.
CREATE OR REPLACE FUNCTION xp_fill_report_128(p_terms integer[], p_cathedras integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_128;
  CREATE TEMPORARY TABLE tmp_report_128 AS
  SELECT t.trmid, t.title::text AS term, k.idcathedra, k.cathedra::text AS cathedra, coalesce(c.title, '')::text AS discipline,
         count(*)::integer AS sheets,
         count(*) FILTER (WHERE coalesce(jc.retake, 0) = 0)::integer AS main_sheets,
         count(*) FILTER (WHERE jc.retake > 0)::integer AS retakes,
         count(*) FILTER (WHERE jc.retake < 0)::integer AS early_sheets,
         count(*) FILTER (WHERE coalesce(jc.closed, 0) <> 0)::integer AS closed
    FROM journalcertification jc
    LEFT JOIN courses c ON c.cid = jc.cid
    JOIN cathedras k ON k.idcathedra = coalesce(nullif(jc.idcathedra, 0), c._idcathedra)
    JOIN terms t ON coalesce(jc.certdate, jc.whencreate::date)
                    BETWEEN str_to_date(t.term_begin, '%d.%m.%Y') AND str_to_date(t.term_end, '%d.%m.%Y')
   WHERE t.trmid = ANY (p_terms) AND t.trmid > 0 AND k.idcathedra = ANY (p_cathedras) AND k.idcathedra > 0
   GROUP BY t.trmid, t.title, k.idcathedra, k.cathedra, c.title;
  RETURN (SELECT count(*) FROM tmp_report_128);
END
$$;

-- Report 132: the learners of the groups (faculty, military speciality,
-- group, course: 0 all) who logged in in the period, into tmp_report_132:
-- per group its members, the members who logged in at least once and their
-- logins. The course is that of the school year's history of the group.
CREATE OR REPLACE FUNCTION xp_fill_report_132(p_from date, p_to date, p_faculty integer, p_milprof integer, p_group integer,
                                              p_year integer, p_course integer)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_132;
  CREATE TEMPORARY TABLE tmp_report_132 AS
  WITH groups AS (
    SELECT g.gid, coalesce(gh.name, g.name)::text AS groupname, coalesce(gh.year, g.year) + 1 AS course,
           f.idfaculty, coalesce(f."ShortName", f.faculty, '')::text AS faculty
      FROM groupname g
      LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
      LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
      LEFT JOIN faculty f ON f.idfaculty = coalesce(nullif(g.idfaculty, 0), c.faculty)
     WHERE coalesce(g.cid, -1) = -1 AND xp_is_main_group(g.owner_gid)
       AND (coalesce(p_faculty, 0) = 0 OR f.idfaculty = p_faculty)
       AND (coalesce(p_milprof, 0) = 0 OR g.f_militaryprofession = p_milprof)
       AND (coalesce(p_group, 0) = 0 OR g.gid = p_group)
       AND (coalesce(p_course, 0) = 0 OR coalesce(gh.year, g.year) + 1 = p_course)
  ), members AS (
    SELECT gr.gid, gu.mid,
           (SELECT count(*) FROM xp_login_register r
             WHERE r.mid = gu.mid AND r.dateenter >= p_from AND r.dateenter < p_to + 1) AS logins
      FROM groups gr JOIN groupuser gu ON gu.gid = gr.gid AND coalesce(gu.cid, -1) = -1
  )
  SELECT gr.faculty, gr.gid, gr.groupname, gr.course,
         count(m.mid)::integer AS learners,
         count(m.mid) FILTER (WHERE m.logins > 0)::integer AS entered,
         coalesce(sum(m.logins), 0)::integer AS logins
    FROM groups gr
    LEFT JOIN members m ON m.gid = gr.gid
   GROUP BY gr.faculty, gr.gid, gr.groupname, gr.course
  HAVING count(m.mid) > 0;
  RETURN (SELECT count(*) FROM tmp_report_132);
END
$$;

-- Report 134: the grades each teacher of the units gave in the period by the
-- kind of lesson, into tmp_report_134 (lessons held and grades given).
-- p_block2 = 1 counts the lessons of block-2 disciplines too.
CREATE OR REPLACE FUNCTION xp_fill_report_134(p_from date, p_to date, p_divisions integer[], p_block2 integer)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_134;
  CREATE TEMPORARY TABLE tmp_report_134 AS
  WITH lessons AS (
    SELECT DISTINCT l.sheid, l.week_id, l.mid, l.kind FROM xp_report_taught_lessons(p_from, p_to) l
     WHERE coalesce(p_block2, 0) = 1 OR NOT l.block2
  ), grades AS (
    SELECT * FROM xp_report_lesson_grades(p_from, p_to)
  ), taught AS (
    SELECT l.mid, u.depid, u.unit, l.kind, count(*) AS lessons,
           sum((SELECT count(*) FROM grades g WHERE g.sheid = l.sheid AND g.week_id = l.week_id
                   AND coalesce(g.teacher_mid, l.mid) = l.mid)) AS grades
      FROM lessons l
      JOIN LATERAL xp_report_staff_unit(l.mid, p_divisions) u ON true
     WHERE coalesce(cardinality(p_divisions), 0) = 0 OR u.depid = ANY (p_divisions)
     GROUP BY l.mid, u.depid, u.unit, l.kind
  )
  SELECT t.unit AS division, t.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio, t.kind,
         t.lessons::integer AS lessons, t.grades::integer AS grades
    FROM taught t JOIN people p ON p.mid = t.mid;
  RETURN (SELECT count(*) FROM tmp_report_134);
END
$$;

-- The lessons held in the term (0: the school year) by the teachers of the
-- units (an empty list: all), one row per lesson, date and teacher, with what
-- the lesson has: a grade given by that teacher, any grade, a task for
-- independent work set by that teacher, an electronic material. Reports
-- 137 to 140 list who or what has none of one of them.
CREATE OR REPLACE FUNCTION xp_report_scheduled_lessons(p_year integer, p_term integer, p_divisions integer[])
RETURNS TABLE (mid integer, division text, fio text, sheid integer, week_id integer, cid integer, discipline text,
               own_grade boolean, any_grade boolean, task boolean, material boolean)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  b date;
  e date;
BEGIN
  SELECT x.r[1], x.r[2] INTO b, e FROM (SELECT xp_report_period_bounds(p_year, p_term, NULL, NULL) AS r) x;
  RETURN QUERY
  WITH grades AS (SELECT * FROM xp_report_lesson_grades(b, e))
  SELECT l.mid, u.unit, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), l.sheid, l.week_id, l.cid, l.discipline,
         EXISTS (SELECT 1 FROM grades g WHERE g.sheid = l.sheid AND g.week_id = l.week_id
                    AND coalesce(g.teacher_mid, l.mid) = l.mid),
         EXISTS (SELECT 1 FROM grades g WHERE g.sheid = l.sheid AND g.week_id = l.week_id),
         EXISTS (SELECT 1 FROM qdm_homework h WHERE h.sheid = l.sheid AND h.week_id = l.week_id
                    AND coalesce(h.teacher_mid, l.mid) = l.mid),
         EXISTS (SELECT 1 FROM qdm_sh_module_fact m WHERE m.sheid = l.sheid AND m.week_id = l.week_id)
    FROM xp_report_taught_lessons(b, e) l
    JOIN LATERAL xp_report_staff_unit(l.mid, p_divisions) u ON true
    JOIN people p ON p.mid = l.mid;
END
$$;

-- Reports 137 to 140: the teachers (p_by_teacher) or the disciplines in
-- the timetable of the period, taught by teachers of the units, none of
-- whose lessons has p_flag (a column of xp_report_scheduled_lessons), with
-- their lessons held, into the temporary table p_table.
CREATE OR REPLACE FUNCTION xp_report_scheduled_without(p_year integer, p_term integer, p_divisions integer[],
                                                       p_by_teacher boolean, p_flag text, p_table text)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
  source text := format('xp_report_scheduled_lessons(%s, %s, %L::integer[]) l', coalesce(p_year, 0), coalesce(p_term, 0),
                        coalesce(p_divisions, '{}'));
BEGIN
  EXECUTE format('DROP TABLE IF EXISTS %I', p_table);
  IF p_by_teacher THEN
    EXECUTE format($q$CREATE TEMPORARY TABLE %I AS
      SELECT l.division, l.mid, l.fio, count(DISTINCT (l.sheid, l.week_id))::integer AS lessons
        FROM %s GROUP BY l.division, l.mid, l.fio HAVING NOT bool_or(l.%I)$q$, p_table, source, p_flag);
  ELSE
    EXECUTE format($q$CREATE TEMPORARY TABLE %I AS
      SELECT l.cid, coalesce(l.discipline, '')::text AS discipline, string_agg(DISTINCT l.fio, ', ') AS teachers,
             count(DISTINCT (l.sheid, l.week_id))::integer AS lessons
        FROM %s WHERE l.cid > 0 GROUP BY l.cid, l.discipline HAVING NOT bool_or(l.%I)$q$, p_table, source, p_flag);
  END IF;
  EXECUTE format('SELECT count(*) FROM %I', p_table) INTO n;
  RETURN n;
END
$$;

-- Report 137: the teachers who gave no grade at all, into tmp_report_137.
CREATE OR REPLACE FUNCTION xp_fill_report_136(p_year integer, p_term integer, p_divisions integer[])
RETURNS integer LANGUAGE sql AS
$$ SELECT xp_report_scheduled_without(p_year, p_term, p_divisions, true, 'own_grade', 'tmp_report_137') $$;

-- Report 138: the disciplines without a single grade, into tmp_report_138.
CREATE OR REPLACE FUNCTION xp_fill_report_138(p_year integer, p_term integer, p_divisions integer[])
RETURNS integer LANGUAGE sql AS
$$ SELECT xp_report_scheduled_without(p_year, p_term, p_divisions, false, 'any_grade', 'tmp_report_138') $$;

-- Report 139: the teachers who set no task for independent work in any of
-- their lessons, into tmp_report_139.
CREATE OR REPLACE FUNCTION xp_fill_report_139(p_year integer, p_term integer, p_divisions integer[])
RETURNS integer LANGUAGE sql AS
$$ SELECT xp_report_scheduled_without(p_year, p_term, p_divisions, true, 'task', 'tmp_report_139') $$;

-- Report 140: the disciplines whose lessons use no electronic material
-- (none bound to any lesson held), into tmp_report_140.
CREATE OR REPLACE FUNCTION xp_fill_report_140(p_year integer, p_term integer, p_divisions integer[])
RETURNS integer LANGUAGE sql AS
$$ SELECT xp_report_scheduled_without(p_year, p_term, p_divisions, false, 'material', 'tmp_report_140') $$;

-- Report 152: the lessons the teachers (keys joined by ","; empty or 0: every
-- teacher of the unit, 0 for the unit: every unit) held by the timetable in
-- the period, into tmp_report_152.
CREATE OR REPLACE FUNCTION xp_fill_report_152(p_from date, p_to date, p_division integer, p_teachers text)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  teachers integer[] := array_remove(string_to_array(nullif(btrim(coalesce(p_teachers, '')), ''), ',')::integer[], 0);
BEGIN
  DROP TABLE IF EXISTS tmp_report_152;
  CREATE TEMPORARY TABLE tmp_report_152 AS
  SELECT l.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio, coalesce(l.discipline, '')::text AS discipline,
         l.lesson_date, to_char(l.lesson_date, 'DD.MM.YYYY') AS lesson_text, l.period, coalesce(l.groupname, '')::text AS groupname,
         l.kind, coalesce(s.hours, 2) AS hours
    FROM xp_report_taught_lessons(p_from, p_to) l
    JOIN people p ON p.mid = l.mid
    JOIN qdm_schedule s ON s.sheid = l.sheid
   WHERE (coalesce(cardinality(teachers), 0) = 0 OR l.mid = ANY (teachers))
     AND (coalesce(p_division, 0) = 0 OR EXISTS (SELECT 1 FROM vw_staff st WHERE st.mid = l.mid AND st.depid = p_division));
  RETURN (SELECT count(*) FROM tmp_report_152);
END
$$;
