-- Curricula: the plan of the educational process and its helpers.

-- Weeks as the plan shows them: whole weeks and sixths (halves to even),
-- with a leading blank: ' 2', ' 1/3', ' 2 + 1/2'.
CREATE OR REPLACE FUNCTION weeks2string(weeks numeric)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  whole integer;
  sixths integer;
  num integer;
  den integer;
BEGIN
  IF weeks IS NULL THEN
    RETURN NULL;
  END IF;
  whole := floor(weeks);
  -- round() of float8 rounds halves to even
  sixths := round((6 * (weeks - whole))::float8);
  IF sixths = 6 THEN
    sixths := 0;
    whole := whole + 1;
  END IF;
  IF sixths = 0 THEN
    RETURN ' ' || whole;
  END IF;
  num := sixths; den := 6;
  IF sixths IN (2, 4) THEN num := sixths / 2; den := 3; END IF;
  IF sixths = 3 THEN num := 1; den := 2; END IF;
  IF whole <= 0 THEN
    RETURN ' ' || num || '/' || den;
  END IF;
  RETURN ' ' || whole || ' + ' || num || '/' || den;
END
$$;

-- The plan of one curriculum in three temporary tables of this connection:
-- tmp_plan (one row per block, cycle, group, module, discipline and summary,
-- in id_row order), tmp_plan_types (hours by lesson class; cathedra NULL
-- for the total) and tmp_plan_terms (hours by term and kind). Level rows
-- have cid 0, their own key > 0 and the keys below it 0, footer flags 0;
-- discipline rows carry id_curr_detail of their curriculum_detail row (0
-- when not saved yet), module rows the key of their module_test row (0
-- when none); summary rows null_flag 1 (hours) and 100 (practice weeks)
-- with id_curr_detail 0. Returns the number of plan rows.
CREATE OR REPLACE FUNCTION xp_fill_curriculum_new2(curriculum_id integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  qd integer;
  hpu integer;
  new_format boolean;
  gen text;
  ps integer;
  teach_kind text;
  n integer;
  term_count integer;
BEGIN
  SELECT c.q_demand_id, coalesce(c.intensity_unit_hrs, 36), coalesce(c.lazarus_version = 2, false)
    INTO qd, hpu, new_format
    FROM curriculum c WHERE c.idcurriculum = curriculum_id;
  hpu := coalesce(nullif(hpu, 0), 36);
  new_format := coalesce(new_format, false);
  SELECT e."Gen_GOS", e.program_level INTO gen, ps
    FROM qualif_demands q
    JOIN militaryprofession mp ON mp.mpid = q.mpid
    JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id
   WHERE q.q_demand_id = qd;
  teach_kind := CASE WHEN gen IN ('3+', '3++') THEN 't' ELSE 'i' END;
  -- The terms the standard's duration gives (two a year, one per six
  -- months begun, one for a course of weeks); none when it has no duration.
  SELECT sum(CASE WHEN coalesce(e.p_mastering_y, 0) > 0 THEN ceil(e.p_mastering_y * 2 + coalesce(e.p_mastering_m, 0) / 6.0)
                  WHEN coalesce(e.p_mastering_m, 0) > 0 THEN ceil(e.p_mastering_m / 6.0)
                  WHEN coalesce(e.p_mastering_w, 0) > 0 THEN 1 ELSE 0 END)::integer
    INTO term_count
    FROM qualif_demands q
    JOIN militaryprofession mp ON mp.mpid = q.mpid
    JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id
   WHERE q.q_demand_id = qd;
  term_count := coalesce(term_count, 0);

  DROP TABLE IF EXISTS tmp_plan;
  DROP TABLE IF EXISTS tmp_plan_types;
  DROP TABLE IF EXISTS tmp_plan_terms;
  DROP TABLE IF EXISTS tmp_plan_disc;
  DROP TABLE IF EXISTS tmp_plan_term_list;

  -- The terms of the plan: those with saved hours, those of its practices
  -- and those of its duration, so that a new plan has its term columns
  -- before anything is saved.
  CREATE TEMPORARY TABLE tmp_plan_term_list AS
  SELECT t.tlid, coalesce(nullif(regexp_replace(coalesce(t."number", ''), '[^0-9]', '', 'g'), '')::integer,
                          t.sorting, 0) AS term_order,
         t.name::text AS term_name, y.eyid, coalesce(y.number, 0) AS year_order, y.name::text AS year_name
    FROM termslist t
    LEFT JOIN educationyears y ON y.eyid = t.eyid
   WHERE t.tlid IN (SELECT s.tlid FROM study_by_terms s JOIN curriculum_detail d ON d.id_curr_detail = s.id_curr_detail
                     WHERE d.idcurriculum = curriculum_id
                    UNION
                    SELECT s.tlid FROM study_by_terms s JOIN module_test m ON m.id = s.module_test
                     WHERE m.idcurriculum = curriculum_id
                    UNION
                    SELECT p.tlid FROM q_demand_practice p WHERE p.q_demand_id = qd)
      OR nullif(regexp_replace(coalesce(t."number", ''), '[^0-9]', '', 'g'), '')::integer BETWEEN 1 AND term_count;

  -- The disciplines: the saved rows, then those of the demand not saved yet.
  CREATE TEMPORARY TABLE tmp_plan_disc AS
  WITH src AS (
    SELECT d.id_curr_detail, d.cid, coalesce(d.c_edcycle, 0) AS dis_module_id,
           d.with_lecturer, d.ind_with_lecturer, d.test, d.interm_test, d.certificate_test, d.course_work,
           d.fin_exam, d.fin_test, d.fin_test_with_grade, d.fin_test_work,
           coalesce(d.dont_count_in_ScheduleMaxNum_checks, false) AS dont_count
      FROM curriculum_detail d
     WHERE d.idcurriculum = curriculum_id AND coalesce(d.cid, 0) > 0
    UNION ALL
    SELECT 0, x.cid, 0, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric, NULL::numeric,
           NULL::integer[], NULL::integer[], NULL::integer[], NULL::integer[], false
      FROM (SELECT cid FROM q_demand_disciplines WHERE q_demand_id = qd
            UNION SELECT cid FROM q_demand_practice WHERE q_demand_id = qd) x
     WHERE coalesce(x.cid, 0) > 0
       AND NOT EXISTS (SELECT 1 FROM curriculum_detail d WHERE d.idcurriculum = curriculum_id AND d.cid = x.cid)
  ), vol AS (
    SELECT s.*,
           coalesce((SELECT sum(q.hours) FROM q_demand_disciplines q WHERE q.q_demand_id = qd AND q.cid = s.cid),
                    (SELECT sum(p.hours) FROM q_demand_practice p WHERE p.q_demand_id = qd AND p.cid = s.cid)) AS hrs,
           (SELECT sum(q.labour_intensity) FROM q_demand_disciplines q WHERE q.q_demand_id = qd AND q.cid = s.cid)
             AS li,
           (SELECT min(q.dis_group_id) FROM q_demand_disciplines q WHERE q.q_demand_id = qd AND q.cid = s.cid)
             AS qd_group,
           (SELECT sum(t.trim_time) FROM study_by_terms t
             WHERE t.id_curr_detail = s.id_curr_detail AND s.id_curr_detail > 0 AND t.tt_type = 's'
               AND coalesce(t.cathedra, 0) = 0) AS self_work,
           (SELECT sum(t.trim_time) FROM study_by_terms t
             WHERE t.id_curr_detail = s.id_curr_detail AND s.id_curr_detail > 0 AND t.tt_type = teach_kind
               AND coalesce(t.cathedra, 0) = 0) AS teach_terms
      FROM src s
  )
  SELECT v.id_curr_detail, v.cid,
         coalesce(cy.block, 0) AS dis_block_id, coalesce(g.dis_cycle_id, 0) AS dis_cycle_id,
         cy.dis_cycle_sort, coalesce(g.dis_group_id, 0) AS dis_group_id, v.dis_module_id,
         coalesce(b.block_type, 0) AS block_type, coalesce(g.part, 0) AS part,
         crs.title::text AS discipline, crs.course_index::text AS idx,
         v.hrs, coalesce(v.li, round(v.hrs / hpu, 2)) AS labour_intensity,
         v.with_lecturer, v.ind_with_lecturer, v.test, v.interm_test, v.certificate_test, v.course_work,
         v.self_work AS independent_work, v.teach_terms,
         v.fin_exam, v.fin_test, v.fin_test_with_grade, v.fin_test_work, v.dont_count
    FROM vol v
    JOIN courses crs ON crs.cid = v.cid
    LEFT JOIN discipline_groups g ON g.dis_group_id = coalesce(v.qd_group, crs.dis_group_id)
    LEFT JOIN discipline_cycles cy ON cy.dis_cycle_id = g.dis_cycle_id
    LEFT JOIN discipline_blocks b ON b.id = cy.block;

  CREATE TEMPORARY TABLE tmp_plan AS
  WITH lv AS (
    -- one row per level, summed over its disciplines
    SELECT k.lvl, k.dis_block_id, k.dis_cycle_id, k.dis_group_id, k.dis_module_id,
           sum(d.hrs) AS hrs,
           sum(CASE WHEN d.part <> 1 THEN d.hrs END) AS base_hrs, sum(CASE WHEN d.part = 1 THEN d.hrs END) AS var_hrs,
           sum(d.labour_intensity) AS labour_intensity,
           sum(CASE WHEN d.part <> 1 THEN d.labour_intensity END) AS base_int,
           sum(CASE WHEN d.part = 1 THEN d.labour_intensity END) AS var_int,
           sum(d.with_lecturer) AS with_lecturer, sum(d.ind_with_lecturer) AS ind_with_lecturer,
           sum(d.independent_work) AS independent_work, sum(d.test) AS test, sum(d.interm_test) AS interm_test,
           sum(d.certificate_test) AS certificate_test, sum(d.course_work) AS course_work,
           sum(CASE WHEN d.block_type = 1 THEN d.teach_terms END) AS weeks, max(d.block_type) AS block_type
      FROM tmp_plan_disc d
     CROSS JOIN LATERAL (VALUES
       (1, d.dis_block_id, 0, 0, 0),
       (2, d.dis_block_id, d.dis_cycle_id, 0, 0),
       (3, d.dis_block_id, d.dis_cycle_id, d.dis_group_id, 0),
       (4, d.dis_block_id, d.dis_cycle_id, d.dis_group_id, d.dis_module_id)) k(lvl, dis_block_id, dis_cycle_id,
                                                                              dis_group_id, dis_module_id)
     WHERE (k.lvl = 1 AND d.dis_block_id > 0) OR (k.lvl = 2 AND d.dis_cycle_id > 0)
        OR (k.lvl = 3 AND d.dis_group_id > 0) OR (k.lvl = 4 AND d.dis_module_id > 0)
     GROUP BY k.lvl, k.dis_block_id, k.dis_cycle_id, k.dis_group_id, k.dis_module_id
  ), r AS (
    SELECT 0 AS null_flag, l.dis_block_id, l.dis_cycle_id, l.dis_group_id, l.dis_module_id, 0 AS cid,
           CASE WHEN l.lvl = 4 THEN coalesce(mt.id, 0) ELSE 0 END AS id_curr_detail,
           (CASE l.lvl WHEN 1 THEN b.name WHEN 2 THEN cy.dis_cycle
                       WHEN 3 THEN coalesce(nullif(g.discipline_group_plan_alias, ''), g.discipline_group)
                       ELSE m.name END)::text AS discipline,
           (CASE l.lvl WHEN 1 THEN b.index WHEN 2 THEN cy.dis_cycle_index WHEN 3 THEN g.discipline_index
                       ELSE m.number END)::text AS idx,
           l.hrs, l.base_hrs, l.var_hrs, l.labour_intensity, l.base_int, l.var_int,
           l.with_lecturer, l.ind_with_lecturer, l.independent_work,
           CASE WHEN l.lvl = 4 AND mt.id IS NOT NULL THEN mt.test ELSE l.test END AS test,
           CASE WHEN l.lvl = 4 AND mt.id IS NOT NULL THEN mt.interm_test ELSE l.interm_test END AS interm_test,
           l.certificate_test, l.course_work,
           CASE WHEN l.lvl = 4 THEN mt.fin_exam END AS fin_exam, CASE WHEN l.lvl = 4 THEN mt.fin_test END AS fin_test,
           CASE WHEN l.lvl = 4 THEN mt.fin_test_with_grade END AS fin_test_with_grade,
           CASE WHEN l.lvl = 4 THEN mt.fin_test_work END AS fin_test_work,
           (l.lvl = 4 AND coalesce(m.exam, false)) AS module_exam, false AS dont_count,
           l.weeks, l.block_type,
           coalesce(b.sorting, 999999) AS s1, coalesce(cy.dis_cycle_sort, 999999) AS s2,
           coalesce(g.sorting, 999999) AS s3, coalesce(m.sorting, 999999) AS s4,
           NULL::integer AS npp
      FROM lv l
      LEFT JOIN discipline_blocks b ON b.id = l.dis_block_id
      LEFT JOIN discipline_cycles cy ON cy.dis_cycle_id = l.dis_cycle_id
      LEFT JOIN discipline_groups g ON g.dis_group_id = l.dis_group_id
      LEFT JOIN c_edcycle m ON m.c_edcycle = l.dis_module_id
      LEFT JOIN LATERAL (SELECT * FROM module_test x WHERE l.lvl = 4 AND x.idcurriculum = curriculum_id
                                AND x.c_edcycle = l.dis_module_id ORDER BY x.id LIMIT 1) mt ON true
    UNION ALL
    SELECT 0, d.dis_block_id, d.dis_cycle_id, d.dis_group_id, d.dis_module_id, d.cid, d.id_curr_detail,
           d.discipline, d.idx, d.hrs,
           CASE WHEN d.part <> 1 THEN d.hrs END, CASE WHEN d.part = 1 THEN d.hrs END, d.labour_intensity,
           CASE WHEN d.part <> 1 THEN d.labour_intensity END, CASE WHEN d.part = 1 THEN d.labour_intensity END,
           d.with_lecturer, d.ind_with_lecturer, d.independent_work, d.test, d.interm_test, d.certificate_test,
           d.course_work, d.fin_exam, d.fin_test, d.fin_test_with_grade, d.fin_test_work, false, d.dont_count,
           CASE WHEN d.block_type = 1 THEN d.teach_terms END, d.block_type,
           coalesce(b.sorting, 999999), coalesce(d.dis_cycle_sort, 999999), coalesce(g.sorting, 999999),
           coalesce(m.sorting, 999999),
           row_number() OVER (ORDER BY coalesce(b.sorting, 999999), d.dis_block_id, coalesce(d.dis_cycle_sort, 999999),
                              d.dis_cycle_id, coalesce(g.sorting, 999999), d.dis_group_id, coalesce(m.sorting, 999999),
                              d.dis_module_id, for_sorted_with_numder6(d.idx), d.idx, d.cid)::integer
      FROM tmp_plan_disc d
      LEFT JOIN discipline_blocks b ON b.id = d.dis_block_id
      LEFT JOIN discipline_groups g ON g.dis_group_id = d.dis_group_id
      LEFT JOIN c_edcycle m ON m.c_edcycle = d.dis_module_id
    UNION ALL
    -- the summary of the hours of everything but the practices, and of the practice weeks
    SELECT f.null_flag, 0, 0, 0, 0, 0, 0, f.caption, NULL,
           sum(d.hrs), sum(CASE WHEN d.part <> 1 THEN d.hrs END), sum(CASE WHEN d.part = 1 THEN d.hrs END),
           sum(d.labour_intensity), sum(CASE WHEN d.part <> 1 THEN d.labour_intensity END),
           sum(CASE WHEN d.part = 1 THEN d.labour_intensity END),
           sum(d.with_lecturer), sum(d.ind_with_lecturer), sum(d.independent_work), sum(d.test), sum(d.interm_test),
           sum(d.certificate_test), sum(d.course_work), NULL, NULL, NULL, NULL, false, false,
           sum(CASE WHEN f.null_flag = 100 THEN d.teach_terms END), 10, 0, 0, 0, 0, NULL
      FROM (VALUES (100, 'Итого недель практик'), (1, 'Итого часов')) f(null_flag, caption)
      JOIN tmp_plan_disc d ON (f.null_flag = 100) = (d.block_type = 1)
     GROUP BY f.null_flag, f.caption
  )
  SELECT row_number() OVER (ORDER BY (r.null_flag > 0), r.null_flag DESC, r.s1, r.dis_block_id, (r.dis_cycle_id <> 0),
                                     r.s2, r.dis_cycle_id, (r.dis_group_id <> 0), r.s3, r.dis_group_id,
                                     (r.dis_module_id <> 0), r.s4, r.dis_module_id, (r.cid <> 0), r.npp)::integer AS id_row,
         r.dis_block_id, r.dis_cycle_id,
         (SELECT cy.dis_cycle_sort FROM discipline_cycles cy WHERE cy.dis_cycle_id = r.dis_cycle_id) AS dis_cycle_sort,
         r.dis_group_id, r.dis_module_id, r.cid, r.null_flag,
         0 AS block_footer_flag, 0 AS cycle_footer_flag, 0 AS group_footer_flag, 0 AS module_footer_flag,
         curriculum_id AS idcurriculum, r.id_curr_detail, r.discipline, r.idx, r.npp,
         r.hrs, r.base_hrs, r.var_hrs, r.labour_intensity, r.base_int, r.var_int,
         round(coalesce(r.hrs, 0) - coalesce(r.with_lecturer, 0) - coalesce(r.independent_work, 0)
               - coalesce(r.test, 0))::integer AS extra_hours,
         CASE WHEN r.weeks IS NOT NULL THEN weeks2string(r.weeks) END AS str_weeks,
         round(coalesce(r.hrs, 0) - coalesce(r.test, 0))::integer AS teacher_hrs,
         round((coalesce(r.hrs, 0) - coalesce(r.test, 0)) / hpu, 2) AS teacher_labour,
         r.with_lecturer, r.ind_with_lecturer, r.independent_work, r.test, r.interm_test, r.certificate_test,
         r.course_work, r.fin_exam, r.fin_test, r.fin_test_with_grade, r.fin_test_work,
         (SELECT string_agg(t."number", ', ' ORDER BY t.sorting, t.tlid) FROM termslist t WHERE t.tlid = ANY (r.fin_exam))
           AS fin_exam_str,
         (SELECT string_agg(t."number", ', ' ORDER BY t.sorting, t.tlid) FROM termslist t WHERE t.tlid = ANY (r.fin_test))
           AS fin_test_str,
         (SELECT string_agg(t."number", ', ' ORDER BY t.sorting, t.tlid) FROM termslist t
           WHERE t.tlid = ANY (r.fin_test_with_grade)) AS fin_test_with_grade_str,
         (SELECT string_agg(t."number", ', ' ORDER BY t.sorting, t.tlid) FROM termslist t
           WHERE t.tlid = ANY (r.fin_test_work)) AS fin_test_work_str,
         r.module_exam, r.dont_count AS dont_count_in_ScheduleMaxNum_checks
    FROM r;

  -- Hours by lesson class: the programme's active classes (or the fixed
  -- kinds of the old classification, negative keys) for every discipline.
  CREATE TEMPORARY TABLE tmp_plan_types AS
  WITH cls AS (
    SELECT e.typeid AS lcid, e.typename::text AS lcname, coalesce(nullif(e.alias_plan, ''), e.alias)::text AS alias,
           coalesce(min(pl.sorting), 999) AS sorting
      FROM eventtools e
      LEFT JOIN program_lesson_classes pl ON pl.lesson_class = e.typeid AND pl.ps_id = ps AND pl.active
     WHERE new_format
       AND (pl.id IS NOT NULL
            OR e.typeid IN (SELECT a.lesson_class FROM curr_detail_assign a WHERE a.idcurriculum = curriculum_id))
     GROUP BY e.typeid, e.typename, e.alias_plan, e.alias
  ), d AS (
    SELECT p.* FROM tmp_plan p WHERE p.cid > 0 AND p.null_flag = 0
  )
  SELECT d.dis_block_id, d.dis_cycle_id, d.dis_group_id, d.dis_module_id, d.cid, d.null_flag,
         d.block_footer_flag, d.cycle_footer_flag, d.group_footer_flag, d.module_footer_flag,
         c.lcid, c.lcname, c.alias, c.sorting,
         coalesce((SELECT sum(a.units) FROM curr_detail_assign a WHERE a.idcurriculum = curriculum_id
                      AND a.cid = d.cid AND a.lesson_class = c.lcid AND a.cathedra IS NULL), 0)::numeric AS units,
         NULL::integer AS cathedra
    FROM d CROSS JOIN cls c
  UNION ALL
  SELECT d.dis_block_id, d.dis_cycle_id, d.dis_group_id, d.dis_module_id, d.cid, d.null_flag,
         d.block_footer_flag, d.cycle_footer_flag, d.group_footer_flag, d.module_footer_flag,
         c.lcid, c.lcname, c.alias, c.sorting, a.units::numeric, a.cathedra
    FROM d
    JOIN curr_detail_assign a ON a.idcurriculum = curriculum_id AND a.cid = d.cid AND a.cathedra IS NOT NULL
    JOIN cls c ON c.lcid = a.lesson_class
  UNION ALL
  SELECT d.dis_block_id, d.dis_cycle_id, d.dis_group_id, d.dis_module_id, d.cid, d.null_flag,
         d.block_footer_flag, d.cycle_footer_flag, d.group_footer_flag, d.module_footer_flag,
         o.lcid, o.lcname, o.alias, o.sorting, coalesce(o.units, 0)::numeric, NULL::integer
    FROM d
    JOIN curriculum_detail cd ON cd.id_curr_detail = d.id_curr_detail AND NOT new_format
   CROSS JOIN LATERAL (VALUES
     (-1, 'Лекции', 'Л', 1, cd.lecturing), (-2, 'Семинары', 'С', 2, cd.seminar),
     (-3, 'Лабораторные работы', 'ЛР', 3, cd.laboratory_works), (-4, 'Практические занятия', 'ПЗ', 4, cd.practical_training),
     (-5, 'Групповые упражнения', 'ГУ', 5, cd.group_exercises), (-6, 'Групповые занятия', 'ГЗ', 6, cd.group_classes),
     (-7, 'Тактические (тактико-специальные) учения', 'ТУ', 7, cd.tactical_exercises),
     (-8, 'Военные игры', 'ВИ', 8, cd.war_games), (-9, 'Контрольные работы', 'КР', 9, cd.control_work))
     o(lcid, lcname, alias, sorting, units)
   WHERE NOT new_format;

  -- Hours by term: the saved rows of the disciplines and modules, a row of
  -- the teacher's kind for every discipline and term not saved yet, and the
  -- sums of the summary rows.
  CREATE TEMPORARY TABLE tmp_plan_terms AS
  WITH d AS (
    SELECT p.* FROM tmp_plan p WHERE p.cid > 0 AND p.null_flag = 0
  ), saved AS (
    SELECT d.dis_block_id, d.dis_cycle_id, d.dis_cycle_sort, d.dis_group_id, d.dis_module_id, d.cid, 0 AS null_flag,
           s.tlid, s.tt_type::text AS tt_type, s.trim_time, nullif(s.cathedra, 0) AS cathedra
      FROM d JOIN study_by_terms s ON s.id_curr_detail = d.id_curr_detail AND d.id_curr_detail > 0
     -- a cathedra share the plan cleared keeps its row without hours
     WHERE NOT (coalesce(s.cathedra, 0) <> 0 AND s.trim_time IS NULL)
    UNION ALL
    SELECT m.dis_block_id, m.dis_cycle_id, m.dis_cycle_sort, m.dis_group_id, m.dis_module_id, 0, 0,
           s.tlid, s.tt_type::text, s.trim_time, nullif(s.cathedra, 0)
      FROM tmp_plan m JOIN study_by_terms s ON s.module_test = m.id_curr_detail
     WHERE m.cid = 0 AND m.dis_module_id > 0 AND m.id_curr_detail > 0 AND m.null_flag = 0
       AND NOT (coalesce(s.cathedra, 0) <> 0 AND s.trim_time IS NULL)
  ), rows AS (
    SELECT * FROM saved
    UNION ALL
    SELECT d.dis_block_id, d.dis_cycle_id, d.dis_cycle_sort, d.dis_group_id, d.dis_module_id, d.cid, 0,
           t.tlid, teach_kind, 0::numeric, NULL::integer
      FROM d CROSS JOIN tmp_plan_term_list t
     WHERE NOT EXISTS (SELECT 1 FROM saved s WHERE s.cid = d.cid AND s.tlid = t.tlid AND s.tt_type = teach_kind
                          AND s.cathedra IS NULL)
    UNION ALL
    SELECT 0, 0, NULL, 0, 0, 0, f.null_flag, s.tlid, s.tt_type, sum(s.trim_time), NULL
      FROM saved s
      JOIN d ON d.cid = s.cid AND s.cid > 0
      LEFT JOIN discipline_blocks b ON b.id = d.dis_block_id
      JOIN (VALUES (1), (100)) f(null_flag) ON (f.null_flag = 100) = (coalesce(b.block_type, 0) = 1)
     WHERE s.cathedra IS NULL AND (f.null_flag = 1 OR s.tt_type = teach_kind)
     GROUP BY f.null_flag, s.tlid, s.tt_type
  )
  SELECT r.dis_block_id, r.dis_cycle_id, r.dis_cycle_sort, r.dis_group_id, r.dis_module_id, r.cid, r.null_flag,
         0 AS block_footer_flag, 0 AS cycle_footer_flag, 0 AS group_footer_flag, 0 AS module_footer_flag,
         r.tlid, t.term_order, t.term_name, t.eyid, t.year_order, t.year_name,
         r.tt_type, r.trim_time, r.cathedra
    FROM rows r JOIN tmp_plan_term_list t ON t.tlid = r.tlid;

  DROP TABLE tmp_plan_disc;
  DROP TABLE tmp_plan_term_list;
  SELECT count(*) INTO n FROM tmp_plan;
  RETURN n;
END
$$;

-- Turns the distinct values of key_col into text columns of the table,
-- each holding value_col of its rows, and folds the rows that differ only
-- in those two columns into one (the two are left empty there).
CREATE OR REPLACE FUNCTION create_pivot_temp(tbl text, key_col text, value_col text)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  k text;
  keys text[];
  others text;
  pivots text := '';
  n integer := 0;
BEGIN
  EXECUTE format('SELECT array_agg(DISTINCT %1$I::text) FROM %2$I WHERE %1$I IS NOT NULL', key_col, tbl) INTO keys;
  SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO others
    FROM pg_attribute a
   WHERE a.attrelid = tbl::regclass AND a.attnum > 0 AND NOT a.attisdropped
     AND a.attname NOT IN (key_col, value_col);
  FOREACH k IN ARRAY coalesce(keys, ARRAY[]::text[]) LOOP
    EXECUTE format('ALTER TABLE %I ADD COLUMN %I text', tbl, k);
    EXECUTE format('UPDATE %1$I SET %2$I = %3$I::text WHERE %4$I::text = %5$L', tbl, k, value_col, key_col, k);
    pivots := pivots || format(', max(%1$I) AS %1$I', k);
    n := n + 1;
  END LOOP;
  IF n > 0 THEN
    EXECUTE format('CREATE TEMPORARY TABLE pivot_temp_rows ON COMMIT DROP AS SELECT %s%s FROM %I GROUP BY %s',
                   others, pivots, tbl, others);
    EXECUTE format('DELETE FROM %I', tbl);
    EXECUTE format('INSERT INTO %I (%s%s) SELECT * FROM pivot_temp_rows', tbl, others,
                   (SELECT string_agg(format(', %I', x), '') FROM unnest(keys) x));
    DROP TABLE pivot_temp_rows;
  END IF;
  RETURN n;
END
$$;

-- The discipline structure: why elements may not be deleted. 1 used by a
-- work programme, 2 lessons held on them, 3 thematic planning on them, 0 free.
CREATE OR REPLACE FUNCTION check_delete_organization_themes(ids integer[])
RETURNS integer LANGUAGE plpgsql STABLE AS
$$
BEGIN
  IF EXISTS (SELECT 1 FROM curriculum_course_details WHERE oid = ANY(ids)) THEN
    RETURN 1;
  END IF;
  IF EXISTS (SELECT 1 FROM qdm_sh_module_fact WHERE module_id = ANY(ids)) THEN
    RETURN 2;
  END IF;
  IF EXISTS (SELECT 1 FROM qdm_schedule_modules WHERE module_id = ANY(ids)) THEN
    RETURN 3;
  END IF;
  RETURN 0;
END
$$;

-- Course map: the disciplines of the curricula of a school year, levels and cathedras, one wide row each.
CREATE OR REPLACE FUNCTION inttostr(n integer, one text, few text, many text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  m integer := abs(n) % 100;
BEGIN
  IF n IS NULL THEN
    RETURN NULL;
  END IF;
  IF m BETWEEN 11 AND 14 THEN
    RETURN n || ' ' || many;
  END IF;
  m := m % 10;
  IF m = 1 THEN
    RETURN n || ' ' || one;
  ELSIF m BETWEEN 2 AND 4 THEN
    RETURN n || ' ' || few;
  END IF;
  RETURN n || ' ' || many;
END;
$$;

CREATE OR REPLACE FUNCTION xp_fill_course_map(levels integer[], school_year integer, cathedras integer[])
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  r record;
  dyn text := '';
BEGIN
  DROP TABLE IF EXISTS tmp_course_map_rows;
  -- one row per curriculum discipline taught by a chosen main cathedra
  CREATE TEMPORARY TABLE tmp_course_map_rows AS
  SELECT cd.id_curr_detail, cd.idcurriculum, cd.cid, c.course_index, c.title,
         coalesce(nullif(ca."ShortName", ''), ca.cathedra)::varchar AS cathedra, cu.cname,
         el.levelname AS level_name, mp.name AS military,
         coalesce(cu.intensity_unit_hrs, 36) AS unit_hrs, coalesce(dg.part, 0) AS part,
         cd.with_lecturer, cd.test, cd.interm_test, cd.fin_exam, cd.fin_test, cd.fin_test_with_grade, cd.fin_test_work
    FROM curriculum cu
    -- the curricula of the intake years of that school year
    JOIN studyyears2curriculum sy ON sy.idcurriculum = cu.idcurriculum
    JOIN StudyYears y ON y.syid = sy.syid AND y.school_year = xp_fill_course_map.school_year
    JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id
    JOIN militaryprofession mp ON mp.mpid = qd.mpid
    JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    -- the standard's level, as the standards' forms write it
    JOIN preparation_structure ps ON ps.ps_id = ed.program_level
    LEFT JOIN education_levels el ON el.ideducationlevel = ps.education_level
    JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid IS NOT NULL
    JOIN courses c ON c.cid = cd.cid
    LEFT JOIN discipline_groups dg ON dg.dis_group_id = c.dis_group_id
    JOIN course2cathedra cc ON cc.cid = cd.cid AND cc.is_main <> 0
    JOIN cathedras ca ON ca.idcathedra = cc.cathedraid
   WHERE ps.education_level = ANY(levels) AND cc.cathedraid = ANY(cathedras);

  FOR r IN SELECT DISTINCT e.typeid FROM curr_detail_assign a
             JOIN tmp_course_map_rows t ON t.idcurriculum = a.idcurriculum AND t.cid = a.cid
             JOIN eventtools e ON e.typeid = a.lesson_class
            WHERE a.cathedra IS NULL ORDER BY e.typeid LOOP
    dyn := dyn || format(', (SELECT sum(a.units) FROM curr_detail_assign a WHERE a.idcurriculum = t.idcurriculum'
                         ' AND a.cid = t.cid AND a.cathedra IS NULL AND a.lesson_class = %s) AS %I', r.typeid, 't_' || r.typeid);
  END LOOP;
  FOR r IN SELECT tl.tlid FROM termslist tl
            WHERE EXISTS (SELECT 1 FROM study_by_terms s JOIN tmp_course_map_rows t ON t.id_curr_detail = s.id_curr_detail
                           WHERE s.tlid = tl.tlid AND s.cathedra IS NULL)
            ORDER BY tl.sorting, tl.tlid LOOP
    dyn := dyn || format(', (SELECT sum(s.trim_time) FROM study_by_terms s WHERE s.id_curr_detail = t.id_curr_detail'
                         ' AND s.cathedra IS NULL AND s.tt_type IN (''t'', ''i'') AND s.tlid = %1$s) AS %2$I'
                         ', (SELECT sum(s.trim_time) FROM study_by_terms s WHERE s.id_curr_detail = t.id_curr_detail'
                         ' AND s.cathedra IS NULL AND s.tt_type = ''s'' AND s.tlid = %1$s) AS %3$I',
                         r.tlid, 'tl_t_' || r.tlid, 'tl_s_' || r.tlid);
  END LOOP;

  DROP TABLE IF EXISTS tmp_courses;
  EXECUTE
    'CREATE TEMPORARY TABLE tmp_courses AS SELECT t.idcurriculum AS _idcurriculum, t.cid AS _cid,'
    ' t.course_index, t.title, t.cathedra, t.cname, t.level_name, t.military,'
    ' round(h.total / t.unit_hrs, 2) AS ze,'
    ' CASE WHEN t.part = 0 THEN h.total END AS base_hours,'
    ' CASE WHEN t.part <> 0 THEN h.total END AS var_hours,'
    ' h.no_session AS hours_total, round(h.no_session / t.unit_hrs, 2) AS ze_total,'
    ' (SELECT sum(a.units) FROM curr_detail_assign a WHERE a.idcurriculum = t.idcurriculum AND a.cid = t.cid'
    ' AND a.cathedra IS NULL) AS types_total'
    || dyn ||
    ', t.interm_test, t.test, h.self_study AS independent_work,'
    ' (SELECT string_agg(tl."number", '','' ORDER BY tl.sorting) FROM termslist tl WHERE tl.tlid = ANY(t.fin_exam)) AS f_exam,'
    ' (SELECT string_agg(tl."number", '','' ORDER BY tl.sorting) FROM termslist tl WHERE tl.tlid = ANY(t.fin_test)) AS f_test,'
    ' (SELECT string_agg(tl."number", '','' ORDER BY tl.sorting) FROM termslist tl WHERE tl.tlid = ANY(t.fin_test_with_grade)) AS f_test_grade,'
    ' (SELECT string_agg(tl."number", '','' ORDER BY tl.sorting) FROM termslist tl WHERE tl.tlid = ANY(t.fin_test_work)) AS f_work'
    ' FROM tmp_course_map_rows t'
    ' CROSS JOIN LATERAL (SELECT'
    '   coalesce(sum(s.trim_time) FILTER (WHERE s.tt_type IN (''t'', ''i'', ''s'', ''o'', ''e'')), 0) AS total,'
    '   coalesce(sum(s.trim_time) FILTER (WHERE s.tt_type IN (''t'', ''i'', ''s'', ''o'')), 0) AS no_session,'
    '   sum(s.trim_time) FILTER (WHERE s.tt_type = ''s'') AS self_study'
    '   FROM study_by_terms s WHERE s.id_curr_detail = t.id_curr_detail AND s.cathedra IS NULL) h';
  DROP TABLE tmp_course_map_rows;
END;
$$;

-- The demand of a curriculum, its hours per credit unit (36 when unset) and
-- the programme level of the demand's speciality: what the TSU and OVP
-- plan fills start from.
CREATE OR REPLACE FUNCTION xp_curriculum_demand_level(curriculum_id integer,
  OUT q_demand_id integer, OUT hours_per_unit integer, OUT program_level integer)
LANGUAGE sql STABLE AS
$$
  SELECT c.q_demand_id, coalesce(nullif(c.intensity_unit_hrs, 0), 36),
         (SELECT e.program_level
            FROM qualif_demands q
            JOIN militaryprofession mp ON mp.mpid = q.mpid
            JOIN edu_direction e ON e.edu_direct_id = mp.edu_direct_id
           WHERE q.q_demand_id = c.q_demand_id)
    FROM (SELECT curriculum_id AS idcurriculum) k
    LEFT JOIN curriculum c ON c.idcurriculum = k.idcurriculum;
$$;

-- The all-arms training plan (ОВП) of one curriculum in two temporary
-- tables of this connection: tmp_plan_ovp (a section row with cid 0 and the
-- totals, then one row per discipline of the demand's all-arms training and
-- per stored row) and tmp_plan_types_ovp (hours by lesson class of the
-- programme). Returns the number of discipline rows.
CREATE OR REPLACE FUNCTION xp_fill_curriculum_ovp(curriculum_id integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  qd integer;
  hpu integer;
  ps integer;
  n integer;
BEGIN
  SELECT d.q_demand_id, d.hours_per_unit, d.program_level INTO qd, hpu, ps
    FROM xp_curriculum_demand_level(curriculum_id) d;

  DROP TABLE IF EXISTS tmp_plan_ovp;
  DROP TABLE IF EXISTS tmp_plan_types_ovp;

  CREATE TEMPORARY TABLE tmp_plan_ovp AS
  WITH d AS (
    SELECT x.cid,
           (SELECT sum(o.labour_intensity) FROM q_demand_ovp o WHERE o.q_demand_id = qd AND o.cid = x.cid) AS li,
           (SELECT sum(o.hours) FROM q_demand_ovp o WHERE o.q_demand_id = qd AND o.cid = x.cid) AS hrs,
           (SELECT min(s.id) FROM curriculum_detail_ovp s WHERE s.idcurriculum = curriculum_id AND s.cid = x.cid)
             AS id_curr_detail_ovp
      FROM (SELECT o.cid FROM q_demand_ovp o WHERE o.q_demand_id = qd
            UNION SELECT s.cid FROM curriculum_detail_ovp s WHERE s.idcurriculum = curriculum_id) x
     WHERE coalesce(x.cid, 0) > 0
  ), r AS (
    SELECT d.cid, crs.title::text AS discipline, crs.course_index::text AS idx,
           coalesce(d.li, round(d.hrs / hpu, 2)) AS labour_intensity,
           coalesce(d.hrs, round(d.li * hpu, 2)) AS hours_total,
           s.with_lecturer, d.id_curr_detail_ovp
      FROM d
      JOIN courses crs ON crs.cid = d.cid
      LEFT JOIN curriculum_detail_ovp s ON s.id = d.id_curr_detail_ovp
  )
  SELECT 0 AS cid, 0 AS npp, 'Общевойсковая подготовка'::text AS discipline,
         sum(r.labour_intensity) AS labour_intensity, sum(r.hours_total) AS hours_total,
         sum(r.with_lecturer) AS with_lecturer,
         sum(r.hours_total) - coalesce(sum(r.with_lecturer), 0) AS independent_work,
         NULL::integer AS id_curr_detail_ovp
    FROM r
  UNION ALL
  SELECT r.cid, row_number() OVER (ORDER BY for_sorted_with_numder6(r.idx), r.discipline, r.cid)::integer,
         r.discipline, r.labour_intensity, r.hours_total, r.with_lecturer,
         r.hours_total - coalesce(r.with_lecturer, 0), r.id_curr_detail_ovp
    FROM r;

  CREATE TEMPORARY TABLE tmp_plan_types_ovp AS
  WITH cls AS (
    SELECT e.typeid AS lcid, coalesce(nullif(e.alias_plan, ''), e.typename)::text AS lcname, e.alias::text AS alias,
           coalesce(min(pl.sorting), 999) AS sorting
      FROM eventtools e
      LEFT JOIN program_lesson_classes pl ON pl.lesson_class = e.typeid AND pl.ps_id = ps AND pl.active
     WHERE pl.id IS NOT NULL
        OR e.typeid IN (SELECT a.typeid FROM curr_detail_assign_ovp a WHERE a.idcurriculum = curriculum_id)
     GROUP BY e.typeid, e.typename, e.alias_plan, e.alias
  ), rows AS (
    SELECT p.cid, c.lcid, c.lcname, c.alias, c.sorting,
           (SELECT sum(a.units) FROM curr_detail_assign_ovp a WHERE a.idcurriculum = curriculum_id
               AND a.cid = p.cid AND a.typeid = c.lcid)::numeric AS units
      FROM tmp_plan_ovp p CROSS JOIN cls c
     WHERE p.cid > 0
  )
  SELECT * FROM rows
  UNION ALL
  SELECT 0, r.lcid, r.lcname, r.alias, r.sorting, sum(r.units) FROM rows r
   GROUP BY r.lcid, r.lcname, r.alias, r.sorting;

  SELECT count(*) INTO n FROM tmp_plan_ovp WHERE cid > 0;
  RETURN n;
END
$$;

-- A dotted index as a sortable text: every run of digits padded to three
-- places ("Б1.2.10" gives "Б001.002.010").
CREATE OR REPLACE FUNCTION c_1_1_to_c_001_001(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS
$$
  SELECT string_agg(CASE WHEN t.m[1] ~ '^[0-9]+$' AND length(t.m[1]) < 3 THEN lpad(t.m[1], 3, '0')
                         ELSE t.m[1] END, '' ORDER BY t.n)
  FROM regexp_matches(coalesce(s, ''), '([0-9]+|[^0-9]+)', 'g') WITH ORDINALITY AS t(m, n)
$$;

-- The name a discipline is kept under in the timetable settings: its title
-- without digits and with single blanks ("Тактика 2" gives "Тактика"), so
-- the parts of one discipline share their settings.
CREATE OR REPLACE FUNCTION xp_Replace_Digit(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS
$$
  SELECT btrim(regexp_replace(regexp_replace(coalesce(s, ''), '[0-9]+', '', 'g'), '\s+', ' ', 'g'))
$$;

-- A sort key of a discipline name: letter case ignored, numbers in their
-- numeric order.
CREATE OR REPLACE FUNCTION xp_Subject_Order(s text) RETURNS text
LANGUAGE sql IMMUTABLE AS
$$
  SELECT coalesce(string_agg(CASE WHEN t.m[1] ~ '^[0-9]+$' THEN lpad(t.m[1], 10, '0') ELSE lower(t.m[1]) END, ''
                             ORDER BY t.n), '')
  FROM regexp_matches(coalesce(s, ''), '([0-9]+|[^0-9]+)', 'g') WITH ORDINALITY AS t(m, n)
$$;
