-- The reports on learners' current grades: each function drops and fills
-- its report's temporary tables from the class journals.

-- The grades 2 to 5 given in the lessons of the range: the latest row of a
-- learner, lesson, week and type holds (type 0 the lesson's grade, 1 its
-- control grade), with the learner's permanent group and its units.
CREATE OR REPLACE FUNCTION xp_progress_grades(p_from date, p_to date)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_progress_grades;
  CREATE TEMPORARY TABLE tmp_progress_grades AS
  SELECT g.student_mid AS mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) AS fio,
         gn.gid, gn.name AS group_name, coalesce(gn.year, 0) AS course,
         coalesce(gn.idfaculty, gc.faculty, 0) AS idfaculty, coalesce(f.faculty, 'Факультет не указан') AS faculty,
         coalesce(gn.idcathedra, 0) AS idcathedra, coalesce(gc.cathedra, 'Кафедра не указана') AS cathedra,
         v.cid, c.title AS discipline, coalesce(c._idcathedra, 0) AS discipline_cathedra,
         coalesce(dc.cathedra, 'Кафедра не указана') AS discipline_cathedra_name,
         v.lesson_date, g.grade_type, g.grade::integer AS grade, coalesce(gn.foreigngroup, 0) AS foreigngroup,
         coalesce(ps.ps_id, 0) AS level_id
    FROM (SELECT DISTINCT ON (g.student_mid, g.sheid, g.week_id, coalesce(g.grade_type, 0))
                 g.student_mid, g.sheid, g.week_id, coalesce(g.grade_type, 0) AS grade_type, g.grade
            FROM qdm_sh_grades g
           WHERE coalesce(g.grade_type, 0) IN (0, 1)
           ORDER BY g.student_mid, g.sheid, g.week_id, coalesce(g.grade_type, 0), g.id_sh_grade DESC) g
    JOIN vw_schedule v ON v.sheid = g.sheid AND v.week_id = g.week_id
    JOIN people p ON p.mid = g.student_mid
    JOIN groupuser gu ON gu.mid = g.student_mid AND coalesce(gu.cid, -1) = -1
    JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid)
    LEFT JOIN cathedras gc ON gc.idcathedra = gn.idcathedra
    LEFT JOIN faculty f ON f.idfaculty = coalesce(gn.idfaculty, gc.faculty)
    LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level
    JOIN courses c ON c.cid = v.cid
    LEFT JOIN cathedras dc ON dc.idcathedra = c._idcathedra
   WHERE g.grade IN ('2', '3', '4', '5')
     AND v.lesson_date BETWEEN p_from AND p_to;
END
$$;

-- The dates of a school year (xp_key), else of a term (trmid), else of the
-- month (1 January .. 12 December) of the school year; a key without a row
-- gives no dates.
CREATE OR REPLACE FUNCTION xp_progress_period(p_year integer, p_term integer, p_month integer,
                                              OUT p_from date, OUT p_to date)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  v_begin date;
  v_end date;
BEGIN
  IF coalesce(p_term, 0) > 0 THEN
    SELECT str_to_date(t.term_begin, '%d.%m.%Y'), str_to_date(t.term_end, '%d.%m.%Y') INTO p_from, p_to
      FROM terms t WHERE t.trmid = p_term;
    RETURN;
  END IF;
  SELECT y.begdate, y.enddate INTO v_begin, v_end FROM school_year y WHERE y.xp_key = p_year;
  IF coalesce(p_month, 0) BETWEEN 1 AND 12 THEN
    p_from := make_date(CASE WHEN p_month >= extract(month FROM v_begin) THEN extract(year FROM v_begin)
                             ELSE extract(year FROM v_end) END::integer, p_month, 1);
    p_to := (p_from + interval '1 month' - interval '1 day')::date;
  ELSE
    p_from := v_begin;
    p_to := v_end;
  END IF;
END
$$;

-- The grade counts of a set of grades: count, fives .. twos and the average.
CREATE OR REPLACE FUNCTION xp_progress_average(p_sum numeric, p_count bigint)
RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$ SELECT CASE WHEN p_count > 0 THEN round(p_sum / p_count, 2) END $$;

-- Report "Отчет по группе, текущая успеваемость": a learner's grades per
-- discipline in the range (tmp_report3) ...
CREATE OR REPLACE FUNCTION xp_fill_report3_period(p_from date, p_to date, p_gid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report3;
  CREATE TEMPORARY TABLE tmp_report3 AS
  SELECT g.mid, g.fio, g.discipline, string_agg(g.grade::text, ' ' ORDER BY g.lesson_date) AS grades,
         count(*) AS grade_count, xp_progress_average(sum(g.grade), count(*)) AS avg_grade
    FROM tmp_progress_grades g
   WHERE g.gid = p_gid
   GROUP BY g.mid, g.fio, g.discipline;
END
$$;

-- ... and the groups' learners and averages of the range (GroupKolvo).
CREATE OR REPLACE FUNCTION xp_fill_group_kol(p_from date, p_to date)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS GroupKolvo;
  CREATE TEMPORARY TABLE GroupKolvo AS
  SELECT gn.gid, gn.name AS group_name,
         (SELECT count(*) FROM groupuser gu WHERE gu.gid = gn.gid AND coalesce(gu.cid, -1) = -1) AS learners,
         count(g.grade) AS grade_count, xp_progress_average(sum(g.grade), count(g.grade)) AS avg_grade,
         count(*) FILTER (WHERE g.grade = 2) AS twos
    FROM groupname gn
    JOIN tmp_progress_grades g ON g.gid = gn.gid
   GROUP BY gn.gid, gn.name;
END
$$;

-- The grades of the certification reports' unit: the group's learners,
-- the groups of the cathedra, else the cathedras teaching the faculty's
-- (-1: every faculty's) learners;
-- the course -1 for all.
CREATE OR REPLACE FUNCTION xp_progress_unit_grades(p_year integer, p_term integer, p_month integer,
                                                   p_faculty integer, p_cathedra integer, p_gid integer,
                                                   p_course integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date;
  v_to date;
BEGIN
  SELECT p.p_from, p.p_to INTO v_from, v_to FROM xp_progress_period(p_year, p_term, p_month) p;
  PERFORM xp_progress_grades(coalesce(v_from, 'infinity'::date), coalesce(v_to, '-infinity'::date));
  DROP TABLE IF EXISTS tmp_progress_unit;
  CREATE TEMPORARY TABLE tmp_progress_unit AS
  SELECT CASE WHEN p_gid > 0 THEN g.fio WHEN p_cathedra > 0 THEN g.group_name ELSE g.discipline_cathedra_name END
           AS unit,
         g.*
    FROM tmp_progress_grades g
   WHERE (p_gid <= 0 OR g.gid = p_gid)
     AND (p_gid > 0 OR p_cathedra <= 0 OR g.idcathedra = p_cathedra)
     AND (p_gid > 0 OR p_cathedra > 0 OR p_faculty = -1 OR g.idfaculty = p_faculty)
     AND (p_course = -1 OR g.course = p_course);
  DROP TABLE IF EXISTS tmp_progress_unit_period;
  CREATE TEMPORARY TABLE tmp_progress_unit_period AS SELECT v_from AS date_from, v_to AS date_to;
END
$$;

-- Report "Текущая успеваемость по дисциплинам": per unit and discipline the
-- grade counts and the average, and the unit's total line.
CREATE OR REPLACE FUNCTION xp_fill_report_certification_by_discipline(p_year integer, p_term integer,
    p_month integer, p_faculty integer, p_cathedra integer, p_gid integer, p_course integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_unit_grades(p_year, p_term, p_month, p_faculty, p_cathedra, p_gid, p_course);
  DROP TABLE IF EXISTS tmp_report_certification;
  CREATE TEMPORARY TABLE tmp_report_certification AS
  SELECT u.unit, coalesce(u.discipline, 'Итого') AS discipline, (u.discipline IS NULL) AS is_total,
         count(*) FILTER (WHERE u.grade = 5) AS n5, count(*) FILTER (WHERE u.grade = 4) AS n4,
         count(*) FILTER (WHERE u.grade = 3) AS n3, count(*) FILTER (WHERE u.grade = 2) AS n2,
         count(*) AS grade_count, xp_progress_average(sum(u.grade), count(*)) AS avg_grade
    FROM tmp_progress_unit u
   GROUP BY GROUPING SETS ((u.unit, u.discipline), (u.unit));
END
$$;

-- Report "Сведения о текущей успеваемости": per unit the average of each
-- month of the period, in the rows and columns the report's grid reads.
CREATE OR REPLACE FUNCTION xp_fill_report_certification_by_month(p_year integer, p_term integer,
    p_month integer, p_faculty integer, p_cathedra integer, p_gid integer, p_course integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_unit_grades(p_year, p_term, p_month, p_faculty, p_cathedra, p_gid, p_course);
  DROP TABLE IF EXISTS tmp_report_6;
  DROP TABLE IF EXISTS tmp_report_6_columns;
  CREATE TEMPORARY TABLE tmp_report_6 AS
  WITH units AS (
    SELECT u.unit, count(*) AS grades, xp_progress_average(sum(u.grade), count(*)) AS avg_grade,
           dense_rank() OVER (ORDER BY u.unit) - 1 AS rank
      FROM tmp_progress_unit u GROUP BY u.unit),
  months AS (
    SELECT u.unit, date_trunc('month', u.lesson_date)::date AS month, xp_progress_average(sum(u.grade), count(*)) AS avg
      FROM tmp_progress_unit u GROUP BY u.unit, 2)
  SELECT row_number() OVER (ORDER BY n.rank, m.month)::integer AS sort, n.rank::integer AS rank, NULL::integer AS line_color,
         n.unit, ''::text AS unit2, (extract(year FROM m.month) * 100 + extract(month FROM m.month))::integer AS pivot_key,
         m.avg::text AS pivot_value, xp_fget_rus_month(extract(month FROM m.month)::integer) AS pivot_title,
         n.grades::text AS grades, n.avg_grade::text AS avg_grade
    FROM units n JOIN months m ON m.unit = n.unit;
  CREATE TEMPORARY TABLE tmp_report_6_columns AS
  SELECT ''::text AS meta, p.date_from, p.date_to FROM tmp_progress_unit_period p;
END
$$;

-- Report "Индивидуальный уровень подготовки": the learner's grades per
-- discipline in the term, or (term 0) in the school years of the list.
CREATE OR REPLACE FUNCTION xp_fill_report_ind_level_training(p_mid integer, p_term integer, p_years text)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date;
  v_to date;
BEGIN
  IF coalesce(p_term, 0) > 0 THEN
    SELECT p.p_from, p.p_to INTO v_from, v_to FROM xp_progress_period(0, p_term, 0) p;
  ELSE
    SELECT min(y.begdate), max(y.enddate) INTO v_from, v_to
      FROM school_year y
     WHERE y.xp_key = ANY (string_to_array(nullif(trim(p_years), ''), ',')::integer[]);
  END IF;
  PERFORM xp_progress_grades(coalesce(v_from, 'infinity'::date), coalesce(v_to, '-infinity'::date));
  DROP TABLE IF EXISTS tmp_report_13;
  CREATE TEMPORARY TABLE tmp_report_13 AS
  SELECT g.discipline, count(*) AS grade_count,
         count(*) FILTER (WHERE g.grade = 5) AS n5, count(*) FILTER (WHERE g.grade = 4) AS n4,
         count(*) FILTER (WHERE g.grade = 3) AS n3, count(*) FILTER (WHERE g.grade = 2) AS n2,
         xp_progress_average(sum(g.grade), count(*)) AS avg_grade
    FROM tmp_progress_grades g
   WHERE g.mid = p_mid
   GROUP BY g.discipline;
END
$$;

-- Report "Список должников": per learner and discipline the unsatisfactory
-- grades of the range (a key 0 narrows nothing).
CREATE OR REPLACE FUNCTION xp_fill_report_21(p_faculty integer, p_cathedra integer, p_gid integer, p_cid integer,
                                             p_from date, p_to date, p_term integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_21;
  CREATE TEMPORARY TABLE tmp_report_21 AS
  SELECT g.fio, g.group_name, g.discipline, count(*) AS twos,
         string_agg(to_char(g.lesson_date, 'DD.MM.YYYY'), ', ' ORDER BY g.lesson_date) AS dates
    FROM tmp_progress_grades g
   WHERE g.grade = 2
     AND (p_faculty <= 0 OR g.idfaculty = p_faculty)
     AND (p_cathedra <= 0 OR g.discipline_cathedra = p_cathedra)
     AND (p_gid <= 0 OR g.gid = p_gid)
     AND (p_cid <= 0 OR g.cid = p_cid)
   GROUP BY g.fio, g.group_name, g.discipline;
END
$$;

-- The summaries' counts per unit of tmp_progress_rows (unit, mid, grade):
-- learners graded, grades, fives .. twos, average, success (no 2) and
-- quality (4 and 5) in per cent of the grades.
CREATE OR REPLACE FUNCTION xp_progress_summary()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_progress_summary;
  CREATE TEMPORARY TABLE tmp_progress_summary AS
  SELECT r.unit, count(DISTINCT r.mid) AS learners, count(*) AS grade_count,
         count(*) FILTER (WHERE r.grade = 5) AS n5, count(*) FILTER (WHERE r.grade = 4) AS n4,
         count(*) FILTER (WHERE r.grade = 3) AS n3, count(*) FILTER (WHERE r.grade = 2) AS n2,
         xp_progress_average(sum(r.grade), count(*)) AS avg_grade,
         round(100.0 * count(*) FILTER (WHERE r.grade > 2) / count(*), 1) AS success,
         round(100.0 * count(*) FILTER (WHERE r.grade > 3) / count(*), 1) AS quality
    FROM tmp_progress_rows r
   GROUP BY r.unit;
  DROP TABLE tmp_progress_rows;
END
$$;

-- Report "Анализ успеваемости": per group and discipline of the faculty and
-- course (0 all) in the term, else in the range.
CREATE OR REPLACE FUNCTION xp_fill_report_53(p_faculty integer, p_course integer, p_year integer, p_term integer,
                                             p_from date, p_to date, p_short integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date := p_from;
  v_to date := p_to;
BEGIN
  IF p_from IS NULL THEN
    SELECT p.p_from, p.p_to INTO v_from, v_to FROM xp_progress_period(p_year, p_term, 0) p;
  END IF;
  PERFORM xp_progress_grades(coalesce(v_from, 'infinity'::date), coalesce(v_to, '-infinity'::date));
  DROP TABLE IF EXISTS tmp_report_53;
  CREATE TEMPORARY TABLE tmp_report_53 AS
  SELECT g.group_name, CASE WHEN p_short = 1 THEN coalesce(nullif(c.alias, ''), g.discipline) ELSE g.discipline END
           AS discipline,
         count(DISTINCT g.mid) AS learners, count(*) AS grade_count,
         count(*) FILTER (WHERE g.grade = 5) AS n5, count(*) FILTER (WHERE g.grade = 4) AS n4,
         count(*) FILTER (WHERE g.grade = 3) AS n3, count(*) FILTER (WHERE g.grade = 2) AS n2,
         xp_progress_average(sum(g.grade), count(*)) AS avg_grade,
         round(100.0 * count(*) FILTER (WHERE g.grade > 3) / count(*), 1) AS quality
    FROM tmp_progress_grades g
    JOIN courses c ON c.cid = g.cid
   WHERE (p_faculty <= 0 OR g.idfaculty = p_faculty)
     AND (p_course <= 0 OR g.course = p_course)
   GROUP BY g.group_name, 2;
END
$$;

-- Report "Результаты текущей успеваемости по ВУЗу за неделю": per faculty
-- the week's grades.
CREATE OR REPLACE FUNCTION xp_fill_report_56(p_year integer, p_term integer, p_week integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date;
  v_to date;
BEGIN
  SELECT w.wstart_date, w.wend_date INTO v_from, v_to FROM qdm_weeks w WHERE w.week_id = p_week;
  PERFORM xp_progress_grades(coalesce(v_from, 'infinity'::date), coalesce(v_to, '-infinity'::date));
  DROP TABLE IF EXISTS tmp_progress_rows;
  CREATE TEMPORARY TABLE tmp_progress_rows AS SELECT g.faculty AS unit, g.mid, g.grade FROM tmp_progress_grades g;
  PERFORM xp_progress_summary();
  DROP TABLE IF EXISTS tmp_report_56;
  ALTER TABLE tmp_progress_summary RENAME TO tmp_report_56;
END
$$;

-- Report "Результаты текущей успеваемости по ВУЗу за семестр (месяц)": per
-- faculty and course.
CREATE OR REPLACE FUNCTION xp_fill_report_106(p_from date, p_to date, p_year integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_progress_rows;
  CREATE TEMPORARY TABLE tmp_progress_rows AS
  SELECT g.faculty || ', ' || g.course || ' курс' AS unit, g.mid, g.grade FROM tmp_progress_grades g;
  PERFORM xp_progress_summary();
  DROP TABLE IF EXISTS tmp_report_106;
  ALTER TABLE tmp_progress_summary RENAME TO tmp_report_106;
END
$$;

-- Report "Текущая успеваемость ... по дисциплинам кафедры на заданную
-- дату": per discipline of the cathedra and group, of the faculties and
-- courses listed (an empty list narrows nothing).
CREATE OR REPLACE FUNCTION xp_fill_report_108(p_from date, p_to date, p_cathedra integer, p_faculties integer[],
                                              p_courses integer[])
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_108;
  CREATE TEMPORARY TABLE tmp_report_108 AS
  SELECT g.faculty, g.discipline, g.group_name, count(DISTINCT g.mid) AS learners, count(*) AS grade_count,
         count(*) FILTER (WHERE g.grade = 5) AS n5, count(*) FILTER (WHERE g.grade = 4) AS n4,
         count(*) FILTER (WHERE g.grade = 3) AS n3, count(*) FILTER (WHERE g.grade = 2) AS n2,
         xp_progress_average(sum(g.grade), count(*)) AS avg_grade
    FROM tmp_progress_grades g
   WHERE g.discipline_cathedra = p_cathedra
     AND (coalesce(cardinality(p_faculties), 0) = 0 OR g.idfaculty = ANY (p_faculties))
     AND (coalesce(cardinality(p_courses), 0) = 0 OR g.course = ANY (p_courses))
   GROUP BY g.faculty, g.discipline, g.group_name;
END
$$;

CREATE OR REPLACE FUNCTION xp_fill_report_108_v2(p_from date, p_to date, p_cathedra integer, p_courses integer[])
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_fill_report_108(p_from, p_to, p_cathedra, ARRAY[]::integer[], p_courses);
END
$$;

-- Report "Текущая успеваемость учебной группы по дисциплине": the group's
-- learners with their grades of the discipline in the range.
CREATE OR REPLACE FUNCTION xp_fill_report_110(p_from date, p_to date, p_gid integer, p_cid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_110;
  CREATE TEMPORARY TABLE tmp_report_110 AS
  SELECT g.fio, string_agg(g.grade::text, ' ' ORDER BY g.lesson_date) AS grades, count(*) AS grade_count,
         xp_progress_average(sum(g.grade), count(*)) AS avg_grade
    FROM tmp_progress_grades g
   WHERE g.gid = p_gid AND g.cid = p_cid
   GROUP BY g.fio;
END
$$;

-- The journal sheet of a learner (reports "Журнальный лист ..."): the range
-- is the school year, else the term, else the dates; the kinds 0, 1 and 2
-- list the grades, the averages and the grade counts per discipline.
-- fioZam is filled by the client from the deputy's personal file.
CREATE OR REPLACE FUNCTION xp_progress_journal_sheet(p_kind integer, p_mid integer, p_gid integer,
                                                     p_faculty integer, p_from date, p_to date, p_year integer,
                                                     p_term integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date := p_from;
  v_to date := p_to;
BEGIN
  IF coalesce(p_year, 0) > 0 OR coalesce(p_term, 0) > 0 THEN
    SELECT p.p_from, p.p_to INTO v_from, v_to FROM xp_progress_period(p_year, p_term, 0) p;
  END IF;
  PERFORM xp_progress_grades(coalesce(v_from, 'infinity'::date), coalesce(v_to, '-infinity'::date));
  DROP TABLE IF EXISTS tmp_table;
  CREATE TEMPORARY TABLE tmp_table AS
  SELECT g.fio, g.group_name, g.discipline,
         CASE p_kind WHEN 0 THEN string_agg(g.grade::text, ' ' ORDER BY g.lesson_date)
                     WHEN 1 THEN xp_progress_average(sum(g.grade), count(*))::text
                     ELSE '5: ' || count(*) FILTER (WHERE g.grade = 5) || ', 4: ' || count(*) FILTER (WHERE g.grade = 4)
                          || ', 3: ' || count(*) FILTER (WHERE g.grade = 3) || ', 2: '
                          || count(*) FILTER (WHERE g.grade = 2) END AS grades,
         count(*) AS grade_count, xp_progress_average(sum(g.grade), count(*)) AS avg_grade, ''::text AS fioZam
    FROM tmp_progress_grades g
   WHERE (p_mid <= 0 OR g.mid = p_mid)
     AND (p_gid <= 0 OR g.gid = p_gid)
     AND (p_faculty <= 0 OR g.idfaculty = p_faculty)
   GROUP BY g.fio, g.group_name, g.discipline;
END
$$;

CREATE OR REPLACE FUNCTION xp_fill_report_112(p_mid integer, p_gid integer, p_faculty integer, p_from date,
                                              p_to date, p_year integer, p_term integer)
RETURNS void LANGUAGE sql AS
$$ SELECT xp_progress_journal_sheet(0, p_mid, p_gid, p_faculty, p_from, p_to, p_year, p_term) $$;

CREATE OR REPLACE FUNCTION xp_fill_report_112_1(p_mid integer, p_gid integer, p_faculty integer, p_from date,
                                                p_to date, p_year integer, p_term integer)
RETURNS void LANGUAGE sql AS
$$ SELECT xp_progress_journal_sheet(1, p_mid, p_gid, p_faculty, p_from, p_to, p_year, p_term) $$;

CREATE OR REPLACE FUNCTION xp_fill_report_112_2(p_mid integer, p_gid integer, p_faculty integer, p_from date,
                                                p_to date, p_year integer, p_term integer)
RETURNS void LANGUAGE sql AS
$$ SELECT xp_progress_journal_sheet(2, p_mid, p_gid, p_faculty, p_from, p_to, p_year, p_term) $$;

-- Report "Текущая успеваемость курсанта/слушателя за период и на дату": the
-- learner's grades per discipline in the range.
CREATE OR REPLACE FUNCTION xp_fill_report_113(p_from date, p_to date, p_mid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_113;
  CREATE TEMPORARY TABLE tmp_report_113 AS
  SELECT g.discipline, string_agg(g.grade::text, ' ' ORDER BY g.lesson_date) AS grades, count(*) AS grade_count,
         xp_progress_average(sum(g.grade), count(*)) AS avg_grade
    FROM tmp_progress_grades g
   WHERE g.mid = p_mid
   GROUP BY g.discipline;
END
$$;

-- Report "Список неуспевающих курсантов/слушателей": the learners of the
-- groups with an unsatisfactory grade in the range, numbered by name (mode
-- 0) or by their average.
CREATE OR REPLACE FUNCTION xp_fill_report_115(p_from date, p_to date, p_groups integer[], p_mode integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_115;
  CREATE TEMPORARY TABLE tmp_report_115 AS
  WITH learners AS (
    SELECT g.mid, g.fio, g.group_name, count(*) FILTER (WHERE g.grade = 2) AS twos,
           string_agg(DISTINCT g.discipline, ', ') FILTER (WHERE g.grade = 2) AS disciplines,
           xp_progress_average(sum(g.grade), count(*)) AS avg_grade
      FROM tmp_progress_grades g
     WHERE g.gid = ANY (p_groups)
     GROUP BY g.mid, g.fio, g.group_name)
  SELECT row_number() OVER (ORDER BY CASE WHEN p_mode = 0 THEN NULL ELSE l.avg_grade END, l.fio) AS num, l.fio,
         l.group_name, l.twos, l.disciplines, l.avg_grade
    FROM learners l
   WHERE l.twos > 0;
END
$$;

-- Report "Сводные результаты текущей успеваемости ... факультета": per
-- course of the faculty (0 all) and of the programme levels listed.
CREATE OR REPLACE FUNCTION xp_fill_report_116_new(p_from date, p_to date, p_levels integer[], p_year integer,
                                                  p_faculty integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_progress_rows;
  CREATE TEMPORARY TABLE tmp_progress_rows AS
  SELECT g.course || ' курс' AS unit, g.mid, g.grade
    FROM tmp_progress_grades g
   WHERE (p_faculty = 0 OR g.idfaculty = p_faculty)
     AND (coalesce(cardinality(p_levels), 0) = 0 OR g.level_id = ANY (p_levels));
  PERFORM xp_progress_summary();
  DROP TABLE IF EXISTS tmp_report_116;
  ALTER TABLE tmp_progress_summary RENAME TO tmp_report_116;
END
$$;

-- Report "Текущая успеваемость: количество неудовлетворительных оценок за
-- период": per learner of the groups the unsatisfactory grades; with
-- p_all also the learners without one.
CREATE OR REPLACE FUNCTION xp_fill_report_122(p_from date, p_to date, p_groups integer[], p_all boolean)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_122;
  CREATE TEMPORARY TABLE tmp_report_122 AS
  SELECT gn.name AS group_name, xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) AS fio,
         (SELECT count(*) FROM tmp_progress_grades g WHERE g.mid = gu.mid AND g.grade = 2) AS twos
    FROM groupuser gu
    JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1
    JOIN people p ON p.mid = gu.mid
   WHERE coalesce(gu.cid, -1) = -1 AND gu.gid = ANY (p_groups)
     AND (p_all OR EXISTS (SELECT 1 FROM tmp_progress_grades g WHERE g.mid = gu.mid AND g.grade = 2));
END
$$;

-- Report "Результаты контроля текущей успеваемости": per group the average
-- of the period and of the previous one (NULL: none), the learners whose
-- average reaches the best ones' bound and those at or below the laggards'
-- bound (NULL: not counted); empty lists narrow nothing.
CREATE OR REPLACE FUNCTION xp_fill_report_142(p_from date, p_to date, p_prev_from date, p_prev_to date,
                                              p_best numeric, p_lagging numeric, p_levels integer[],
                                              p_courses integer[], p_groups integer[], p_faculties integer[])
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(coalesce(least(p_from, p_prev_from), p_from), coalesce(greatest(p_to, p_prev_to), p_to));
  DROP TABLE IF EXISTS tmp_report_142;
  CREATE TEMPORARY TABLE tmp_report_142 AS
  WITH chosen AS (
    SELECT g.* FROM tmp_progress_grades g
     WHERE (coalesce(cardinality(p_levels), 0) = 0 OR g.level_id = ANY (p_levels))
       AND (coalesce(cardinality(p_courses), 0) = 0 OR g.course = ANY (p_courses))
       AND (coalesce(cardinality(p_groups), 0) = 0 OR g.gid = ANY (p_groups))
       AND (coalesce(cardinality(p_faculties), 0) = 0 OR g.idfaculty = ANY (p_faculties))),
  learners AS (
    SELECT c.gid, c.mid, avg(c.grade) AS avg FROM chosen c WHERE c.lesson_date BETWEEN p_from AND p_to
     GROUP BY c.gid, c.mid)
  SELECT c.faculty, c.group_name, count(DISTINCT c.mid) FILTER (WHERE c.lesson_date BETWEEN p_from AND p_to) AS learners,
         xp_progress_average(sum(c.grade) FILTER (WHERE c.lesson_date BETWEEN p_from AND p_to),
                             count(*) FILTER (WHERE c.lesson_date BETWEEN p_from AND p_to)) AS avg_grade,
         xp_progress_average(sum(c.grade) FILTER (WHERE c.lesson_date BETWEEN p_prev_from AND p_prev_to),
                             count(*) FILTER (WHERE c.lesson_date BETWEEN p_prev_from AND p_prev_to)) AS prev_avg,
         (SELECT count(*) FROM learners l WHERE l.gid = c.gid AND l.avg >= p_best) AS best,
         (SELECT count(*) FROM learners l WHERE l.gid = c.gid AND l.avg <= p_lagging) AS lagging
    FROM chosen c
   GROUP BY c.faculty, c.gid, c.group_name;
END
$$;

-- Report "Контроль прохождения обучающимися рубежного контроля (РК)": per
-- group the learners with a control grade in the range, those with a
-- positive one and those with only unsatisfactory ones (a key 0 narrows
-- nothing; the cathedra is the discipline's).
CREATE OR REPLACE FUNCTION xp_fill_report_147(p_from date, p_to date, p_cathedra integer, p_faculty integer,
                                              p_course integer, p_gid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_progress_grades(p_from, p_to);
  DROP TABLE IF EXISTS tmp_report_147;
  CREATE TEMPORARY TABLE tmp_report_147 AS
  WITH learners AS (
    SELECT g.faculty, g.course, g.group_name, g.mid, max(g.grade) AS best
      FROM tmp_progress_grades g
     WHERE g.grade_type = 1
       AND (p_cathedra <= 0 OR g.discipline_cathedra = p_cathedra)
       AND (p_faculty <= 0 OR g.idfaculty = p_faculty)
       AND (p_course <= 0 OR g.course = p_course)
       AND (p_gid <= 0 OR g.gid = p_gid)
     GROUP BY g.faculty, g.course, g.group_name, g.mid)
  SELECT l.faculty, l.course, l.group_name, count(*) AS learners, count(*) FILTER (WHERE l.best > 2) AS passed,
         count(*) FILTER (WHERE l.best = 2) AS failed
    FROM learners l
   GROUP BY l.faculty, l.course, l.group_name;
END
$$;
