-- The institution-wide reports of the report centre: each function drops and
-- makes its report's temporary tables (kept for the session) from the term
-- grades, the groups and their learners, the physical-training results, the
-- rating values, the portfolios and the educational standards.

-- The rating of groups and units: per faculty (variant 4), course (2) or
-- group (1) the average of the numeric term grades of the kind (0 any) in
-- the range of terms of report12_dates when it exists, else in the term (0
-- any), the share of positive grades (the achievement index) and that share
-- weighted by the average against the top grade (the normalised index). A unit
-- argument above 0 narrows the groups; 0 and -1 take all.
CREATE OR REPLACE FUNCTION xp_fill_report_koef_achievment(p_faculty integer, p_cathedra integer, p_course integer,
                                                          p_group integer, p_term integer, p_grade_type integer,
                                                          p_variant integer, p_source integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  v_terms integer[];
  v_top numeric;
  n integer;
BEGIN
  IF to_regclass('pg_temp.report12_dates') IS NOT NULL THEN
    EXECUTE 'SELECT array_agg(t.trmid) FROM terms t, report12_dates d, terms b, terms e
              WHERE b.trmid = d.term_begin AND e.trmid = d.term_end
                AND to_date(t.term_begin, ''dd.mm.yyyy'') BETWEEN to_date(b.term_begin, ''dd.mm.yyyy'')
                                                            AND to_date(e.term_begin, ''dd.mm.yyyy'')'
      INTO v_terms;
    v_terms := coalesce(v_terms, ARRAY[]::integer[]);
  ELSIF p_term > 0 THEN
    v_terms := ARRAY[p_term];
  END IF;
  SELECT max("value"::numeric) INTO v_top FROM schedule_grades_values
   WHERE isgrade = -1 AND "value" ~ '^[+-]?\d+(\.\d+)?$';
  v_top := coalesce(nullif(v_top, 0), 5);

  DROP TABLE IF EXISTS report_achievement_grafik;
  CREATE TEMPORARY TABLE report_achievement_grafik AS
  WITH marks AS (
    SELECT g.gid, g.name AS group_name, g.year AS course, f.idfaculty, f.faculty AS faculty_name,
           left(tg.grade, 1)::integer AS mark
      FROM term_grades tg
      JOIN groupuser gu ON gu.mid = tg.mid
      JOIN groupname g ON g.gid = gu.gid AND xp_is_main_group(g.owner_gid) AND g.cid = -1
      LEFT JOIN faculty f ON f.idfaculty = xp_session_group_faculty(g.gid)
     WHERE tg.grade ~ '^[2-5]'
       AND (p_grade_type <= 0 OR tg.trmtid = p_grade_type)
       AND (v_terms IS NULL OR tg.trmid = ANY(v_terms))
       AND (p_faculty <= 0 OR f.idfaculty = p_faculty)
       AND (p_cathedra <= 0 OR g.idcathedra = p_cathedra)
       AND (p_course <= 0 OR g.year = p_course)
       AND (p_group <= 0 OR g.gid = p_group)
  ), units AS (
    SELECT CASE p_variant WHEN 4 THEN coalesce(m.faculty_name, 'Без факультета')
                          WHEN 2 THEN m.course || ' курс'
                          ELSE m.group_name END AS title, m.mark
      FROM marks m
  )
  SELECT u.title::character varying AS title,
         round(avg(u.mark), 2) AS avg_grade,
         round(count(*) FILTER (WHERE u.mark >= 3)::numeric / count(*), 2) AS koef_achiev,
         round(count(*) FILTER (WHERE u.mark >= 3)::numeric / count(*) * avg(u.mark) / v_top, 2) AS norm_koef_achiev
    FROM units u
   GROUP BY u.title;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The calculated number of teaching staff: per education level the
-- learners of the groups that live in the school year and the teachers
-- they need at the level's ratio of learners per teacher (8 in higher, 10
-- in secondary vocational, 12 in further education), rounded up.
CREATE OR REPLACE FUNCTION xp_fill_report_29(p_year integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_29;
  CREATE TEMPORARY TABLE tmp_rpt_29 AS
  WITH l AS (
    SELECT g.ideducationlevel AS level, count(DISTINCT gu.mid) AS learners
      FROM group_history gh
      JOIN groupname g ON g.gid = gh.gid AND xp_is_main_group(g.owner_gid) AND g.cid = -1
      JOIN groupuser gu ON gu.gid = g.gid
     WHERE gh.school_year = p_year
     GROUP BY g.ideducationlevel
  )
  SELECT l.level,
         (CASE l.level WHEN 1 THEN 'Высшее образование' WHEN 2 THEN 'Среднее профессиональное образование'
                       ELSE 'Дополнительное профессиональное образование' END)::character varying AS level_name,
         l.learners,
         CASE l.level WHEN 1 THEN 8 WHEN 2 THEN 10 ELSE 12 END AS ratio,
         ceil(l.learners::numeric / CASE l.level WHEN 1 THEN 8 WHEN 2 THEN 10 ELSE 12 END)::integer AS pps_count
    FROM l
   ORDER BY l.level;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The physical-training summary: the results of the statement (a key above
-- 0), else the individual results of the date, with the learner's group.
CREATE OR REPLACE FUNCTION xp_fill_report_99(p_date date, p_statement integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_99;
  CREATE TEMPORARY TABLE tmp_rpt_99 AS
  SELECT ROW_NUMBER() OVER (ORDER BY xp_f_get_mid_fio(r.mid, 1), r.id)::integer AS npp,
         r.mid, xp_f_get_mid_fio(r.mid, 1)::character varying AS fio,
         (SELECT g.name FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND xp_is_main_group(g.owner_gid)
           WHERE gu.mid = r.mid ORDER BY g.gid LIMIT 1)::character varying AS group_name,
         r.res1, r.res2, r.res3, r.ball1, r.ball2, r.ball3, r.total, r.grade, r.qualify
    FROM sport_results r
   WHERE CASE WHEN p_statement > 0 THEN r.sport_group = p_statement
              ELSE coalesce(r.sport_group, 0) = 0 AND r.test_date = p_date END
   ORDER BY npp;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The filling of the rating indicators: per group of the faculty (0 all)
-- and period of tmp_periods, the learners and how many of them have a value
-- of an indicator of the schema for the period's end; p_missing_only 1
-- keeps only the groups with learners left without one.
CREATE OR REPLACE FUNCTION xp_fill_report_109(p_faculty integer, p_schema integer, p_missing_only integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_109;
  CREATE TEMPORARY TABLE tmp_rpt_109 AS
  WITH c AS (
    SELECT g.gid, g.name AS group_name, p.name AS period, p.dateend,
           count(DISTINCT gu.mid) AS learners,
           count(DISTINCT v.mid) AS filled
      FROM groupname g
      JOIN groupuser gu ON gu.gid = g.gid
      CROSS JOIN tmp_periods p
      LEFT JOIN personnel_rating_values v
             ON v.mid = gu.mid AND v.periodend = p.dateend
            AND v.indicator IN (SELECT i.id FROM personnel_indicators i WHERE i.schema = p_schema)
     WHERE xp_is_main_group(g.owner_gid) AND g.cid = -1
       AND (p_faculty <= 0 OR xp_session_group_faculty(g.gid) = p_faculty)
     GROUP BY g.gid, g.name, p.name, p.dateend
  )
  SELECT c.group_name::character varying AS group_name, c.period::character varying AS period, c.dateend,
         c.learners, c.filled, c.learners - c.filled AS not_filled
    FROM c
   WHERE p_missing_only = 0 OR c.filled < c.learners
   ORDER BY c.group_name, c.dateend;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The learners of the faculty (0 all) with achievements for the higher
-- scholarships: their scientific, sport and social entries of the
-- portfolio, of the listed school years (none listed: any).
CREATE OR REPLACE FUNCTION xp_fill_report_141(p_faculty integer, p_years integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_141;
  CREATE TEMPORARY TABLE tmp_rpt_141 AS
  WITH a AS (
    SELECT mid, 'Научная деятельность'::text AS kind, coalesce(name, title) AS title, results FROM portfolio_scientific
    UNION ALL
    SELECT mid, 'Спортивная деятельность', coalesce(name, title), results FROM portfolio_sport
    UNION ALL
    SELECT mid, 'Общественная деятельность', coalesce(name, title), results FROM portfolio_sociallife
  )
  SELECT a.mid, xp_f_get_mid_fio(a.mid, 1)::character varying AS fio, g.name::character varying AS group_name,
         a.kind::character varying AS kind, a.title::character varying AS title,
         a.results::character varying AS results
    FROM a
    JOIN groupuser gu ON gu.mid = a.mid
    JOIN groupname g ON g.gid = gu.gid AND xp_is_main_group(g.owner_gid) AND g.cid = -1
   WHERE (p_faculty <= 0 OR xp_session_group_faculty(g.gid) = p_faculty)
     AND (coalesce(cardinality(p_years), 0) = 0
          OR EXISTS (SELECT 1 FROM xp_portfolio p WHERE p.mid = a.mid AND p.year = ANY(p_years)))
   ORDER BY fio, a.kind, a.title;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The fields of the accreditation figures: per educational standard of the
-- level (1 higher, 2 secondary vocational) each field it must have and
-- whether it is filled.
CREATE OR REPLACE FUNCTION xp_fill_report_148(p_level integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_148;
  CREATE TEMPORARY TABLE tmp_rpt_148 AS
  SELECT e.edu_direct_id, coalesce(e.name, e.program_name)::character varying AS direction,
         f.field::character varying AS field, f.filled
    FROM edu_direction e
    JOIN preparation_structure p ON p.ps_id = e.program_level
    CROSS JOIN LATERAL (VALUES
      (1, 'Регистрационный номер стандарта', nullif(trim(e.dir_reg_num), '') IS NOT NULL),
      (2, 'Дата регистрации стандарта', e.dir_reg_date IS NOT NULL),
      (3, 'Код', nullif(trim(e.code), '') IS NOT NULL),
      (4, 'Направление подготовки', e.training_direct_id IS NOT NULL),
      (5, 'Срок освоения', coalesce(e.p_mastering_y, 0) + coalesce(e.p_mastering_m, 0) > 0),
      (6, 'Трудоемкость', e.labour_intensity IS NOT NULL)) f(sorting, field, filled)
   WHERE p.education_level = p_level AND coalesce(e.active, 1) = 1
   ORDER BY direction, f.sorting;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The library issues of the period in detail: per issue the reader, his
-- group (learners) or unit, the book and the dates. Category 0 all readers,
-- 1 learners, 2 teachers; a faculty, cathedra, group (learners only) or
-- reader key above 0 narrows the readers.
CREATE OR REPLACE FUNCTION xp_fill_report_47(p_category integer, p_faculty integer, p_cathedra integer,
                                             p_group integer, p_mid integer, p_from date, p_to date)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_47;
  CREATE TEMPORARY TABLE tmp_rpt_47 AS
  WITH r AS (
    SELECT i.id, i.mid, i.bookId, i.issued, i.returned,
           EXISTS (SELECT 1 FROM students s WHERE s.mid = i.mid) AS learner,
           (SELECT g.gid FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND xp_is_main_group(g.owner_gid)
             WHERE gu.mid = i.mid ORDER BY g.gid LIMIT 1) AS gid
      FROM library_book_issue i
     WHERE i.issued <= p_to AND (i.returned IS NULL OR i.returned >= p_from)
  )
  SELECT r.id, xp_f_get_mid_fio(r.mid, 1)::character varying AS fio,
         (CASE WHEN r.learner THEN 'курсант' ELSE 'преподаватель' END)::character varying AS category,
         g.name::character varying AS group_name, b.title::character varying AS book,
         to_char(r.issued, 'DD.MM.YYYY')::character varying AS issued,
         to_char(r.returned, 'DD.MM.YYYY')::character varying AS returned
    FROM r
    JOIN library_book b ON b.id = r.bookId
    LEFT JOIN groupname g ON g.gid = r.gid
   WHERE (p_category = 0 OR (p_category = 1) = r.learner)
     AND (p_mid <= 0 OR r.mid = p_mid)
     AND (p_group <= 0 OR p_category = 2 OR r.gid = p_group)
     AND (p_faculty <= 0 OR xp_session_group_faculty(r.gid) = p_faculty
          OR EXISTS (SELECT 1 FROM faculty_personnel fp WHERE fp.mid = r.mid AND fp.facultyid = p_faculty)
          OR EXISTS (SELECT 1 FROM cathedra_personnel cp JOIN cathedras c ON c.idcathedra = cp.cid
                      WHERE cp.mid = r.mid AND c.faculty = p_faculty))
     AND (p_cathedra <= 0 OR g.idcathedra = p_cathedra
          OR EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE cp.mid = r.mid AND cp.cid = p_cathedra))
   ORDER BY fio, r.issued, r.id;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The library's figures of the period per reader category: the issues, the
-- readers, the books and the issues returned within the period.
CREATE OR REPLACE FUNCTION xp_fill_report_48(p_from date, p_to date)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_rpt_48;
  CREATE TEMPORARY TABLE tmp_rpt_48 AS
  WITH r AS (
    SELECT i.*, EXISTS (SELECT 1 FROM students s WHERE s.mid = i.mid) AS learner
      FROM library_book_issue i
     WHERE i.issued BETWEEN p_from AND p_to
  )
  SELECT (CASE WHEN r.learner THEN 'Курсанты' ELSE 'Преподаватели' END)::character varying AS category,
         count(*) AS issues, count(DISTINCT r.mid) AS readers, count(DISTINCT r.bookId) AS books,
         count(*) FILTER (WHERE r.returned <= p_to) AS returned
    FROM r
   GROUP BY r.learner
   ORDER BY 1;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
