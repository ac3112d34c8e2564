-- The reports of the report centre on attestation and examination sessions:
-- each function drops and makes its report's temporary tables (kept for the
-- session) from the attestation sheets, term grades, lessons and curricula.

-- Every grade of every attestation sheet (a sheet without grades gives one
-- row without a learner): the sheet's group, discipline and date, its kind
-- (the term grade kind of the main sheet's form of control, else of the
-- grade: 9 examination, 8 credit test, 7 graded credit test), its term
-- (the grade's, else the group's term holding the main sheet's date), and
-- the grade with its number (2 to 5, null for other values) and absence.
CREATE OR REPLACE FUNCTION xp_session_sheet_grades()
RETURNS TABLE (jcid integer, jnumber text, gid integer, cid integer, certdate date, kind integer, trmid integer,
               closed integer, to_diplom integer, mid integer, grade text, mark integer, absent boolean)
LANGUAGE plpgsql STABLE AS
$$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  SELECT jc.jcid, jc.jnumber::text, jc.gid, jc.cid, jc.certdate,
         coalesce(e.trmtid, CASE ms.pair_type_id WHEN 54 THEN 9 WHEN 74 THEN 7 WHEN 49 THEN 8 END, tg.trmtid),
         coalesce(tg.trmid, gt.trmid), coalesce(jc.closed, 0), coalesce(mj.to_diplom, 0),
         tg.mid, tg.grade, CASE WHEN tg.grade ~ '^[2-5]' THEN left(tg.grade, 1)::integer END,
         lower(coalesce(tg.grade, '')) IN ('н', 'неяв', 'н/я')
    FROM journalcertification jc
    JOIN journalcertification mj ON mj.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid)
    LEFT JOIN qdm_schedule ms ON ms.sheid = mj.f_qdm_schedule
    LEFT JOIN eventtools e ON e.typeid = ms.pair_type_id AND e.trmtid IN (7, 8, 9)
    LEFT JOIN term_grades tg ON tg.jcid = jc.jcid
    LEFT JOIN LATERAL (SELECT g.trmid FROM vw_group_terms g
                        WHERE g.gid = jc.gid AND coalesce(mj.certdate, jc.certdate) BETWEEN g.term_begin AND g.term_end
                        ORDER BY g.term_begin, g.trmid LIMIT 1) gt ON true;
END
$$;

-- The latest sheet grade of each learner, discipline and term (a retake
-- replaces the grade before it).
CREATE OR REPLACE FUNCTION xp_session_final_grades()
RETURNS TABLE (jcid integer, gid integer, cid integer, certdate date, kind integer, trmid integer, to_diplom integer,
               mid integer, grade text, mark integer, absent boolean)
LANGUAGE sql STABLE AS
$$
  SELECT DISTINCT ON (g.mid, g.cid, g.trmid) g.jcid, g.gid, g.cid, g.certdate, g.kind, g.trmid, g.to_diplom,
         g.mid, g.grade, g.mark, g.absent
    FROM xp_session_sheet_grades() g
   WHERE g.mid IS NOT NULL
   ORDER BY g.mid, g.cid, g.trmid, g.certdate DESC NULLS LAST, g.jcid DESC
$$;

-- The faculty of a group: its own, else its cathedra's.
CREATE OR REPLACE FUNCTION xp_session_group_faculty(p_gid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce(nullif(g.idfaculty, 0), c.faculty)
    FROM groupname g LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
   WHERE g.gid = p_gid
$$;

-- The terms of a school year, or the one term.
CREATE OR REPLACE FUNCTION xp_session_terms(p_year integer, p_term integer)
RETURNS integer[] LANGUAGE sql STABLE AS
$$
  SELECT CASE WHEN p_term > 0 THEN ARRAY[p_term]
              ELSE coalesce((SELECT array_agg(t.trmid) FROM terms t WHERE t.year = p_year), ARRAY[]::integer[]) END
$$;

-- Practices: the grades of the group's learners in the disciplines that have
-- a practice programme, in the listed terms; a learner without a grade in a
-- practice the others were graded in gets the row without one.
CREATE OR REPLACE FUNCTION xp_fill_report_18(p_gid integer, p_terms integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_18;
  CREATE TEMPORARY TABLE tmp_report_18 (mid integer, fio text, practice text, term text, grade text);
  INSERT INTO tmp_report_18 (mid, fio, practice, term, grade)
  SELECT l.mid, xp_f_get_mid_fio(l.mid, 0), c.title, t.title,
         coalesce((SELECT tg.grade FROM term_grades tg
                    WHERE tg.mid = l.mid AND tg.cid = p.cid AND tg.trmid = p.trmid
                    ORDER BY tg."date" DESC NULLS LAST, tg.id_term_grades DESC LIMIT 1), 'не аттестован')
    FROM (SELECT DISTINCT gu.mid FROM groupuser gu WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1) l
   CROSS JOIN (SELECT DISTINCT tg.cid, tg.trmid FROM term_grades tg
                JOIN groupuser gu ON gu.mid = tg.mid AND gu.gid = p_gid AND coalesce(gu.cid, -1) = -1
               WHERE tg.trmid = ANY (p_terms)
                 AND tg.cid IN (SELECT cp.cid FROM curriculum_practice cp WHERE cp.cid IS NOT NULL)) p
    JOIN courses c ON c.cid = p.cid
    JOIN terms t ON t.trmid = p.trmid;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The session timetable: the main sheets dated in the period, of the unit
-- (0 any faculty, cathedra or group; -1 any course) and of the kinds asked
-- (0 examinations and graded credit tests, 1 graded credit tests, 2
-- examinations; p_credits 1 adds the credit tests). Consultations are not
-- kept as sheets: p_consult is taken and changes nothing.
CREATE OR REPLACE FUNCTION xp_fill_report_41(p_begin date, p_end date, p_faculty integer, p_cathedra integer,
                                             p_gid integer, p_course integer, p_kind integer, p_credits integer,
                                             p_consult integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_41;
  CREATE TEMPORARY TABLE tmp_report_41 (certdate date, group_name text, discipline text, kind text, jnumber text,
                                        teachers text);
  INSERT INTO tmp_report_41 (certdate, group_name, discipline, kind, jnumber, teachers)
  SELECT s.certdate, g.name, c.title, tt.title, s.jnumber,
         (SELECT string_agg(xp_f_get_mid_fio(m.mid, 4), ', ' ORDER BY m.id)
            FROM journalcertificationmembers m WHERE m.jcid = s.jcid)
    FROM (SELECT DISTINCT ON (x.jcid) x.jcid, x.jnumber, x.gid, x.cid, x.certdate, x.kind
            FROM xp_session_sheet_grades() x
            JOIN journalcertification jc ON jc.jcid = x.jcid AND coalesce(jc.root_jcid, 0) = 0) s
    JOIN groupname g ON g.gid = s.gid
    JOIN courses c ON c.cid = s.cid
    JOIN term_grade_types tt ON tt.trmtid = s.kind
   WHERE s.certdate BETWEEN p_begin AND p_end
     AND (p_faculty = 0 OR xp_session_group_faculty(g.gid) = p_faculty)
     AND (p_cathedra = 0 OR g.idcathedra = p_cathedra)
     AND (p_gid = 0 OR g.gid = p_gid)
     AND (p_course = -1 OR EXISTS (SELECT 1 FROM vw_group_terms gt WHERE gt.gid = g.gid AND gt.kurs = p_course
                                      AND s.certdate BETWEEN gt.term_begin AND gt.term_end))
     AND (s.kind = ANY (CASE p_kind WHEN 1 THEN ARRAY[7] WHEN 2 THEN ARRAY[9] ELSE ARRAY[9, 7] END)
          OR p_credits = 1 AND s.kind = 8);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The counts of a set of final grades by group and discipline: learners
-- graded, fives to twos, absences, the average of the numbers.
CREATE OR REPLACE FUNCTION xp_session_grade_counts(p_terms integer[], p_kinds integer[])
RETURNS TABLE (gid integer, cid integer, kind integer, total integer, n5 integer, n4 integer, n3 integer,
               n2 integer, absent integer, average numeric)
LANGUAGE sql STABLE AS
$$
  SELECT f.gid, f.cid, min(f.kind), count(*)::integer,
         count(*) FILTER (WHERE f.mark = 5)::integer, count(*) FILTER (WHERE f.mark = 4)::integer,
         count(*) FILTER (WHERE f.mark = 3)::integer, count(*) FILTER (WHERE f.mark = 2)::integer,
         count(*) FILTER (WHERE f.absent)::integer, round(avg(f.mark), 2)
    FROM xp_session_final_grades() f
   WHERE f.trmid = ANY (p_terms) AND f.kind = ANY (p_kinds)
   GROUP BY f.gid, f.cid
$$;

-- Examinations and graded credit tests of the term (0: the year) by group
-- and discipline, of a faculty and a course (0: all).
CREATE OR REPLACE FUNCTION xp_fill_report_96(p_faculty integer, p_course integer, p_year integer, p_term integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_96;
  CREATE TEMPORARY TABLE tmp_report_96 (group_name text, discipline text, kind text, total integer, n5 integer,
                                        n4 integer, n3 integer, n2 integer, absent integer, average numeric);
  INSERT INTO tmp_report_96 (group_name, discipline, kind, total, n5, n4, n3, n2, absent, average)
  SELECT g.name, c.title, tt.title, k.total, k.n5, k.n4, k.n3, k.n2, k.absent, k.average
    FROM xp_session_grade_counts(xp_session_terms(p_year, p_term), ARRAY[9, 7]) k
    JOIN groupname g ON g.gid = k.gid
    JOIN courses c ON c.cid = k.cid
    JOIN term_grade_types tt ON tt.trmtid = k.kind
   WHERE (p_faculty = 0 OR xp_session_group_faculty(g.gid) = p_faculty)
     AND (p_course = 0 OR EXISTS (SELECT 1 FROM group_history gh WHERE gh.gid = g.gid AND gh.school_year = p_year
                                     AND gh.year = p_course));
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Each learner's sheet grades dated in the period, of a faculty, cathedra,
-- course and group (0: any).
CREATE OR REPLACE FUNCTION xp_fill_report_100_jcertificationpeoples(p_faculty integer, p_cathedra integer,
                                                                    p_course integer, p_gid integer, p_begin date,
                                                                    p_end date)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_100;
  CREATE TEMPORARY TABLE tmp_report_100 (faculty text, group_name text, mid integer, fio text, discipline text,
                                         kind text, certdate date, grade text, mark integer);
  INSERT INTO tmp_report_100 (faculty, group_name, mid, fio, discipline, kind, certdate, grade, mark)
  SELECT fa."ShortName", g.name, f.mid, xp_f_get_mid_fio(f.mid, 0), c.title, tt.title, f.certdate, f.grade, f.mark
    FROM xp_session_final_grades() f
    JOIN groupname g ON g.gid = f.gid
    JOIN courses c ON c.cid = f.cid
    LEFT JOIN term_grade_types tt ON tt.trmtid = f.kind
    LEFT JOIN faculty fa ON fa.idfaculty = xp_session_group_faculty(g.gid)
   WHERE f.certdate BETWEEN p_begin AND p_end
     AND (p_faculty = 0 OR fa.idfaculty = p_faculty)
     AND (p_cathedra = 0 OR g.idcathedra = p_cathedra)
     AND (p_gid = 0 OR g.gid = p_gid)
     AND (p_course = 0 OR EXISTS (SELECT 1 FROM vw_group_terms gt WHERE gt.gid = g.gid AND gt.kurs = p_course
                                     AND f.certdate BETWEEN gt.term_begin AND gt.term_end));
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The session's results by course and discipline of the term (0: the year),
-- of a faculty and a speciality (0: all); quality is the share of fours and
-- fives among the numeric grades in per cent.
CREATE OR REPLACE FUNCTION xp_fill_report_127(p_year integer, p_term integer, p_faculty integer, p_milprof integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_127;
  CREATE TEMPORARY TABLE tmp_report_127 (kurs integer, discipline text, kind text, total integer, n5 integer,
                                         n4 integer, n3 integer, n2 integer, absent integer, average numeric,
                                         quality numeric);
  INSERT INTO tmp_report_127 (kurs, discipline, kind, total, n5, n4, n3, n2, absent, average, quality)
  SELECT gh.year, c.title, tt.title, sum(k.total), sum(k.n5), sum(k.n4), sum(k.n3), sum(k.n2), sum(k.absent),
         round(sum(5 * k.n5 + 4 * k.n4 + 3 * k.n3 + 2 * k.n2)::numeric / nullif(sum(k.n5 + k.n4 + k.n3 + k.n2), 0), 2),
         round(100.0 * sum(k.n5 + k.n4) / nullif(sum(k.n5 + k.n4 + k.n3 + k.n2), 0), 1)
    FROM xp_session_grade_counts(xp_session_terms(p_year, p_term), ARRAY[9, 7, 8]) k
    JOIN groupname g ON g.gid = k.gid
    JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
    JOIN courses c ON c.cid = k.cid
    JOIN term_grade_types tt ON tt.trmtid = k.kind
   WHERE (p_faculty = 0 OR xp_session_group_faculty(g.gid) = p_faculty)
     AND (p_milprof = 0 OR g.f_militaryprofession = p_milprof)
   GROUP BY gh.year, c.title, tt.title;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The lesson grades of the weeks of the term (0: of the year): the latest
-- grade of each learner, lesson, week and kind.
CREATE OR REPLACE FUNCTION xp_session_lesson_grades(p_year integer, p_term integer)
RETURNS TABLE (sheid integer, week_id integer, mid integer, grade text)
LANGUAGE sql STABLE AS
$$
  SELECT DISTINCT ON (g.sheid, g.week_id, g.student_mid, g.grade_type) g.sheid, g.week_id, g.student_mid, g.grade
    FROM qdm_sh_grades g
   WHERE g.week_id IN (SELECT tw.week_id FROM term_weeks tw WHERE tw.trmid = ANY (xp_session_terms(p_year, p_term)))
   ORDER BY g.sheid, g.week_id, g.student_mid, g.grade_type, g.grade_date DESC, g.id_sh_grade DESC
$$;

-- Lessons in which four or more grades were given, of the teachers of a
-- division (0: all).
CREATE OR REPLACE FUNCTION xp_fill_report_129(p_year integer, p_term integer, p_division integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_129;
  CREATE TEMPORARY TABLE tmp_report_129 (lesson_date date, group_name text, discipline text, teachers text,
                                         grades integer);
  INSERT INTO tmp_report_129 (lesson_date, group_name, discipline, teachers, grades)
  SELECT w.wstart_date + (coalesce(s.day_of_week, 1) - 1), g.name, c.title,
         xp_f_get_mid_fio(s.teacher_mid, 4, ', '), count(*)::integer
    FROM xp_session_lesson_grades(p_year, p_term) lg
    JOIN qdm_schedule s ON s.sheid = lg.sheid
    JOIN qdm_weeks w ON w.week_id = lg.week_id
    JOIN groupname g ON g.gid = s.gid
    JOIN courses c ON c.cid = s.cid
   WHERE coalesce(lg.grade, '') <> ''
     AND (p_division = 0 OR EXISTS (SELECT 1 FROM vw_staff st WHERE st.depid = p_division AND st.mid = ANY (s.teacher_mid)))
   GROUP BY lg.sheid, lg.week_id, w.wstart_date, s.day_of_week, g.name, c.title, s.teacher_mid
  HAVING count(*) >= 4;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The learners of the faculty's groups (0: all) without a single lesson
-- grade in the term (0: the year).
CREATE OR REPLACE FUNCTION xp_fill_report_130(p_year integer, p_term integer, p_faculty integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_130;
  CREATE TEMPORARY TABLE tmp_report_130 (faculty text, group_name text, mid integer, fio text);
  INSERT INTO tmp_report_130 (faculty, group_name, mid, fio)
  SELECT fa."ShortName", g.name, gu.mid, xp_f_get_mid_fio(gu.mid, 0)
    FROM groupuser gu
    JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid)
    JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
    LEFT JOIN faculty fa ON fa.idfaculty = xp_session_group_faculty(g.gid)
   WHERE coalesce(gu.cid, -1) = -1
     AND (p_faculty = 0 OR fa.idfaculty = p_faculty)
     AND NOT EXISTS (SELECT 1 FROM xp_session_lesson_grades(p_year, p_term) lg
                      WHERE lg.mid = gu.mid AND coalesce(lg.grade, '') <> '');
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The listeners of a group of additional education (p_year is taken as the
-- report centre sends it; the group's members are the list), with the birth
-- date of the personal file.
CREATE OR REPLACE FUNCTION xp_fill_report_135(p_year integer, p_gid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_135;
  CREATE TEMPORARY TABLE tmp_report_135 (num integer, mid integer, fio text, birthdate date);
  INSERT INTO tmp_report_135 (num, mid, fio, birthdate)
  SELECT row_number() OVER (ORDER BY xp_f_get_mid_fio(p.mid, 0), p.mid), p.mid, xp_f_get_mid_fio(p.mid, 0),
         coalesce((SELECT f.birthday FROM xp_personal_file f WHERE f.mid = p.mid ORDER BY f.xp_pf_id DESC LIMIT 1), p.birthdate)
    FROM people p
   WHERE p.mid IN (SELECT gu.mid FROM groupuser gu WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The diploma check sheet: the final grade of each discipline over the
-- whole study of the learners (none listed: every learner of the group);
-- p_year is taken as the report centre sends it, the list of learners
-- already being that year's.
CREATE OR REPLACE FUNCTION xp_fill_report_150(p_year integer, p_gid integer, p_mids integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_150;
  CREATE TEMPORARY TABLE tmp_report_150 (mid integer, fio text, discipline text, kind text, grade text);
  INSERT INTO tmp_report_150 (mid, fio, discipline, kind, grade)
  SELECT DISTINCT ON (f.mid, f.cid) f.mid, xp_f_get_mid_fio(f.mid, 0), c.title, tt.title, f.grade
    FROM xp_session_final_grades() f
    JOIN courses c ON c.cid = f.cid
    LEFT JOIN term_grade_types tt ON tt.trmtid = f.kind
   WHERE f.mid IN (SELECT gu.mid FROM groupuser gu WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1)
     AND (coalesce(cardinality(p_mids), 0) = 0 OR f.mid = ANY (p_mids))
   ORDER BY f.mid, f.cid, f.certdate DESC NULLS LAST, f.jcid DESC;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Candidates for a diploma with distinction: learners of the group whose
-- final grades (the latest of each discipline) hold no three or two and at
-- least 75 per cent fives.
CREATE OR REPLACE FUNCTION xp_fill_report_151(p_gid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_151;
  CREATE TEMPORARY TABLE tmp_report_151 (mid integer, fio text, n5 integer, n4 integer, total integer,
                                         share5 numeric);
  INSERT INTO tmp_report_151 (mid, fio, n5, n4, total, share5)
  SELECT d.mid, xp_f_get_mid_fio(d.mid, 0), d.n5, d.n4, d.total, round(100.0 * d.n5 / d.total, 1)
    FROM (SELECT l.mid, count(*) FILTER (WHERE l.mark = 5)::integer AS n5,
                 count(*) FILTER (WHERE l.mark = 4)::integer AS n4, count(*)::integer AS total,
                 count(*) FILTER (WHERE l.mark < 4 OR l.absent) AS low
            FROM (SELECT DISTINCT ON (f.mid, f.cid) f.mid, f.mark, f.absent
                    FROM xp_session_final_grades() f
                   WHERE (f.mark IS NOT NULL OR f.absent)
                     AND f.mid IN (SELECT gu.mid FROM groupuser gu WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1)
                   ORDER BY f.mid, f.cid, f.certdate DESC NULLS LAST, f.jcid DESC) l
           GROUP BY l.mid) d
   WHERE d.low = 0 AND d.total > 0 AND d.n5 * 4 >= d.total * 3;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The group's final sheet grades dated in the period ('yyyy-mm-dd' texts),
-- only the sheets for the diploma when p_diploma; the discipline by its
-- short (0) or full (1) name, the learner by surname and initials (0) or
-- full name (1).
CREATE OR REPLACE FUNCTION xp_fill_report_153(p_begin text, p_end text, p_gid integer, p_diploma boolean,
                                              p_course_full integer, p_fio_full integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_153_for_pivot;
  CREATE TEMPORARY TABLE tmp_report_153_for_pivot (jcid integer, mid integer, fio text, discipline text, kind text,
                                                   term text, term_begin date, grade text);
  INSERT INTO tmp_report_153_for_pivot (jcid, mid, fio, discipline, kind, term, term_begin, grade)
  SELECT f.jcid, f.mid, xp_f_get_mid_fio(f.mid, CASE WHEN p_fio_full = 1 THEN 0 ELSE 4 END),
         CASE WHEN p_course_full = 1 THEN c.title ELSE coalesce(nullif(c.alias, ''), c.title) END,
         tt.title, t.title, to_date(t.term_begin, 'dd.mm.yyyy'), f.grade
    FROM xp_session_final_grades() f
    JOIN courses c ON c.cid = f.cid
    LEFT JOIN term_grade_types tt ON tt.trmtid = f.kind
    LEFT JOIN terms t ON t.trmid = f.trmid
   WHERE f.gid = p_gid
     AND f.certdate BETWEEN p_begin::date AND p_end::date
     AND (NOT p_diploma OR f.to_diplom = 1);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The final control of a curriculum: each discipline's examinations, graded
-- and plain credit tests and test works by term of the plan.
CREATE OR REPLACE FUNCTION xp_fill_report_154(p_curriculum integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_154;
  CREATE TEMPORARY TABLE tmp_report_154 (curriculum text, discipline text, course_index text, term text,
                                         term_sort integer, kind text);
  INSERT INTO tmp_report_154 (curriculum, discipline, course_index, term, term_sort, kind)
  SELECT cu.cname, c.title, c.course_index, concat_ws(', ', ey.name, tl.name),
         coalesce(ey.number, 0) * 100 + coalesce(tl.sorting, 0), k.kind
    FROM curriculum_detail d
    JOIN curriculum cu ON cu.idcurriculum = d.idcurriculum
    JOIN courses c ON c.cid = d.cid
    CROSS JOIN LATERAL (SELECT unnest(d.fin_exam) AS tlid, 'Экзамен' AS kind
                        UNION ALL SELECT unnest(d.fin_test_with_grade), 'Зачет с оценкой'
                        UNION ALL SELECT unnest(d.fin_test), 'Зачет'
                        UNION ALL SELECT unnest(d.fin_test_work), 'Зачетная работа') k
    LEFT JOIN termslist tl ON tl.tlid = k.tlid
    LEFT JOIN educationyears ey ON ey.eyid = tl.eyid
   WHERE d.idcurriculum = p_curriculum;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The final grades of the term (0: the year) by group, of the groups of the
-- programme levels (none: all), faculty, training direction and course
-- (0: all).
CREATE OR REPLACE FUNCTION xp_session_group_results(p_year integer, p_term integer, p_levels integer[],
                                                    p_faculty integer, p_train_dir integer, p_course integer)
RETURNS TABLE (faculty text, kurs integer, gid integer, group_name text, total integer, n5 integer, n4 integer,
               n3 integer, n2 integer, absent integer, average numeric)
LANGUAGE sql STABLE AS
$$
  SELECT fa."ShortName"::text, gh.year, g.gid, g.name::text, count(*)::integer,
         count(*) FILTER (WHERE f.mark = 5)::integer, count(*) FILTER (WHERE f.mark = 4)::integer,
         count(*) FILTER (WHERE f.mark = 3)::integer, count(*) FILTER (WHERE f.mark = 2)::integer,
         count(*) FILTER (WHERE f.absent)::integer, round(avg(f.mark), 2)
    FROM xp_session_final_grades() f
    JOIN groupname g ON g.gid = f.gid
    JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
    LEFT JOIN militaryprofession m ON m.mpid = g.f_militaryprofession
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id
    LEFT JOIN faculty fa ON fa.idfaculty = xp_session_group_faculty(g.gid)
   WHERE f.trmid = ANY (xp_session_terms(p_year, p_term))
     AND (coalesce(cardinality(p_levels), 0) = 0 OR ed.program_level = ANY (p_levels))
     AND (p_faculty = 0 OR fa.idfaculty = p_faculty)
     AND (p_train_dir = 0 OR ed.training_direct_id = p_train_dir)
     AND (p_course = 0 OR gh.year = p_course)
   GROUP BY fa."ShortName", gh.year, g.gid, g.name
$$;

-- Average grades of the attestation by group.
CREATE OR REPLACE FUNCTION xp_fill_report_155(p_year integer, p_term integer, p_levels integer[], p_faculty integer,
                                              p_train_dir integer, p_course integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_155;
  CREATE TEMPORARY TABLE tmp_report_155 (faculty text, kurs integer, group_name text, total integer,
                                         average numeric);
  INSERT INTO tmp_report_155 (faculty, kurs, group_name, total, average)
  SELECT r.faculty, r.kurs, r.group_name, r.total, r.average
    FROM xp_session_group_results(p_year, p_term, p_levels, p_faculty, p_train_dir, p_course) r;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The counts of the attestation's grades by group.
CREATE OR REPLACE FUNCTION xp_fill_report_156(p_year integer, p_term integer, p_levels integer[], p_faculty integer,
                                              p_train_dir integer, p_course integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_156;
  CREATE TEMPORARY TABLE tmp_report_156 (faculty text, kurs integer, group_name text, total integer, n5 integer,
                                         n4 integer, n3 integer, n2 integer, absent integer);
  INSERT INTO tmp_report_156 (faculty, kurs, group_name, total, n5, n4, n3, n2, absent)
  SELECT r.faculty, r.kurs, r.group_name, r.total, r.n5, r.n4, r.n3, r.n2, r.absent
    FROM xp_session_group_results(p_year, p_term, p_levels, p_faculty, p_train_dir, p_course) r;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
