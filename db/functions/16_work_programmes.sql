-- Work programmes: the field exits plan (ТСУ) of a curriculum.

-- The field exits plan of one curriculum in three temporary tables of this
-- connection: tmp_plan_tsu (a section row with cid 0 and the totals, then
-- one row per discipline of the demand's field exits and per stored row),
-- tmp_plan_types (hours by lesson class of the programme) and
-- tmp_plan_terms (hours with a teacher 't' and of self-study 's' by term).
-- Returns the number of discipline rows.
CREATE OR REPLACE FUNCTION xp_fill_curriculum_tsu_new(curriculum_id integer)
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

  DROP TABLE IF EXISTS tmp_plan_tsu;
  DROP TABLE IF EXISTS tmp_plan_types;
  DROP TABLE IF EXISTS tmp_plan_terms;

  CREATE TEMPORARY TABLE tmp_plan_tsu AS
  WITH d AS (
    SELECT x.cid,
           (SELECT sum(t.labour_intensity) FROM q_demand_tsu t WHERE t.q_demand_id = qd AND t.cid = x.cid) AS li,
           (SELECT min(s.id_curr_detail_tsu) FROM curriculum_detail_tsu s
             WHERE s.idcurriculum = curriculum_id AND s.cid = x.cid) AS id_curr_detail_tsu
      FROM (SELECT t.cid FROM q_demand_tsu t WHERE t.q_demand_id = qd
            UNION SELECT s.cid FROM curriculum_detail_tsu s WHERE s.idcurriculum = curriculum_id) x
     WHERE coalesce(x.cid, 0) > 0
  ), r AS (
    SELECT d.cid, crs.title::text AS discipline, crs.course_index::text AS idx,
           round(d.li * hpu, 2) AS hours_total, s.with_lecturer, d.id_curr_detail_tsu
      FROM d
      JOIN courses crs ON crs.cid = d.cid
      LEFT JOIN curriculum_detail_tsu s ON s.id_curr_detail_tsu = d.id_curr_detail_tsu
  )
  SELECT 0 AS cid, 0 AS npp, 'Полевые выходы и ТСУ'::text AS discipline, sum(r.hours_total) AS hours_total,
         sum(r.with_lecturer) AS with_lecturer, NULL::integer AS id_curr_detail_tsu
    FROM r
  UNION ALL
  SELECT r.cid, row_number() OVER (ORDER BY for_sorted_with_numder6(r.idx), r.discipline, r.cid)::integer,
         r.discipline, r.hours_total, r.with_lecturer, r.id_curr_detail_tsu
    FROM r;

  CREATE TEMPORARY TABLE tmp_plan_types AS
  WITH cls AS (
    SELECT e.typeid AS lcid, e.typename::text AS lcname, coalesce(nullif(e.alias_plan, ''), e.alias)::text AS alias,
           coalesce(min(pl.sorting), 999) AS sorting
      FROM eventtools e
      LEFT JOIN program_lesson_classes pl ON pl.lesson_class = e.typeid AND pl.ps_id = ps AND pl.active
     WHERE pl.id IS NOT NULL
        OR e.typeid IN (SELECT a.lesson_class FROM curr_detail_assign_tsu a WHERE a.idcurriculum = curriculum_id)
     GROUP BY e.typeid, e.typename, e.alias_plan, e.alias
  ), rows AS (
    SELECT p.cid, c.lcid, c.lcname, c.alias, c.sorting,
           (SELECT sum(a.units) FROM curr_detail_assign_tsu a WHERE a.idcurriculum = curriculum_id
               AND a.cid = p.cid AND a.lesson_class = c.lcid)::numeric AS units
      FROM tmp_plan_tsu p CROSS JOIN cls c
     WHERE p.cid > 0
  )
  SELECT * FROM rows
  UNION ALL
  SELECT 0, r.lcid, r.lcname, r.alias, r.sorting, sum(r.units) FROM rows r
   GROUP BY r.lcid, r.lcname, r.alias, r.sorting;

  -- The terms of the curriculum's plan and of its stored field exits.
  CREATE TEMPORARY TABLE tmp_plan_terms AS
  WITH tl AS (
    SELECT t.tlid, coalesce(nullif(regexp_replace(coalesce(t."number", ''), '[^0-9]', '', 'g'), '')::integer,
                            t.sorting, 0) AS term_order,
           t.name::text AS term_name, y.eyid, coalesce(y.number, 0) AS year_order, y.name::text AS year_name
      FROM termslist t
      JOIN educationyears y ON y.eyid = t.eyid
     WHERE t.tlid IN (SELECT s.tlid FROM study_by_terms s JOIN curriculum_detail d ON d.id_curr_detail = s.id_curr_detail
                       WHERE d.idcurriculum = curriculum_id
                      UNION
                      SELECT s.tlid FROM study_by_terms_tsu s
                        JOIN curriculum_detail_tsu d ON d.id_curr_detail_tsu = s.id_curr_detail_tsu
                       WHERE d.idcurriculum = curriculum_id)
  ), rows AS (
    SELECT p.cid, tl.eyid, tl.year_order, tl.year_name, tl.tlid, tl.term_order, tl.term_name, k.tt_type,
           (SELECT sum(s.trim_time) FROM study_by_terms_tsu s
             WHERE s.id_curr_detail_tsu = p.id_curr_detail_tsu AND s.tlid = tl.tlid AND s.tt_type = k.tt_type)::numeric
             AS trim_time
      FROM tmp_plan_tsu p
     CROSS JOIN tl
     CROSS JOIN (VALUES ('t'::text), ('s'::text)) k(tt_type)
     WHERE p.cid > 0
  )
  SELECT * FROM rows
  UNION ALL
  SELECT 0, r.eyid, r.year_order, r.year_name, r.tlid, r.term_order, r.term_name, r.tt_type, sum(r.trim_time)
    FROM rows r
   GROUP BY r.eyid, r.year_order, r.year_name, r.tlid, r.term_order, r.term_name, r.tt_type;

  SELECT count(*) INTO n FROM tmp_plan_tsu WHERE cid > 0;
  RETURN n;
END
$$;

-- Copies the rows of the table whose foreign key column is src under new
-- keys with the foreign key dst: every column but the key and the foreign
-- key (and generated ones) taken over. The names are quoted identifiers.
CREATE OR REPLACE FUNCTION duplicate_record_by_foreign(tbl text, key text, fk text, src integer, dst integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  cols text;
BEGIN
  SELECT string_agg(format('%I', a.attname), ', ' ORDER BY a.attnum) INTO cols
    FROM pg_attribute a
   WHERE a.attrelid = format('%I', tbl)::regclass AND a.attnum > 0 AND NOT a.attisdropped
     AND a.attgenerated = '' AND a.attname NOT IN (key, fk);
  cols := coalesce(', ' || cols, '');
  EXECUTE format('INSERT INTO %I (%I%s) SELECT $1%s FROM %I WHERE %I = $2', tbl, fk, cols, cols, tbl, fk) USING dst, src;
END
$$;
