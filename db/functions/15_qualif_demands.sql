-- Qualification demands.

-- The Russian form of a noun for the number: One for 1, 21, 31 ...; Few for
-- 2 to 4, 22 to 24 ...; Many for the rest, 11 to 14 among them.
CREATE OR REPLACE FUNCTION plural_form(n integer, one text, few text, many text) RETURNS text
LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE
           WHEN n IS NULL THEN NULL
           WHEN abs(n) % 100 BETWEEN 11 AND 14 THEN many
           WHEN abs(n) % 10 = 1 THEN one
           WHEN abs(n) % 10 BETWEEN 2 AND 4 THEN few
           ELSE many
         END;
$$;

-- The title page of a printed KT document: who agreed and who approved the
-- project (position, rank, name, date) and what it is for (the enlarged
-- group, the direction, the specialization, the military specialty and
-- specialization). The key is the project's; a template's key finds no
-- project and gives a row of empty texts.
CREATE OR REPLACE FUNCTION fill_report_kt_title_page(p_key integer)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_kt_title_page;
  CREATE TEMP TABLE tmp_kt_title_page (
    sogl_doljn text, sogl_rank text, sogl_name text, sogl_date text,
    utverd_doljn text, utverd_rank text, utverd_name text, utverd_date text,
    great_group text, direct text, specialization text, milprof text, milspec text
  );
  INSERT INTO tmp_kt_title_page
  SELECT (SELECT string_agg(pos.name, ', ' ORDER BY s.is_main DESC, s.id)
            FROM vw_staff s JOIN positions pos ON pos.pid = s.positionid WHERE s.mid = p.sogl_mid),
         (SELECT mr.title FROM xp_personal_file f JOIN military_rank mr ON mr.id_mil_rank = f."MilitaryRank"
           WHERE f.mid = p.sogl_mid ORDER BY f.xp_pf_id LIMIT 1),
         CASE WHEN p.sogl_mid IS NOT NULL THEN xp_f_get_mid_fio(p.sogl_mid, 1) END,
         to_char(p.sogl_date, 'dd.mm.yyyy'),
         (SELECT string_agg(pos.name, ', ' ORDER BY s.is_main DESC, s.id)
            FROM vw_staff s JOIN positions pos ON pos.pid = s.positionid WHERE s.mid = p.utverd_mid),
         (SELECT mr.title FROM xp_personal_file f JOIN military_rank mr ON mr.id_mil_rank = f."MilitaryRank"
           WHERE f.mid = p.utverd_mid ORDER BY f.xp_pf_id LIMIT 1),
         CASE WHEN p.utverd_mid IS NOT NULL THEN xp_f_get_mid_fio(p.utverd_mid, 1) END,
         to_char(p.utverd_date, 'dd.mm.yyyy'),
         nullif(concat_ws(' ', og.code, og.title), ''),
         nullif(concat_ws(' ', td.training_index, td.training_direct), ''),
         coalesce(nullif(ed.specialization, ''), td.specialization),
         mp.name,
         coalesce(nullif(p.military_specialization, ''), mp.specialization)
    FROM (SELECT p_key AS id) k
    LEFT JOIN xp_kt_proekt p ON p.id = k.id
    LEFT JOIN militaryprofession mp ON mp.mpid = p.mpid
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = coalesce(p.edu_direct_id, mp.edu_direct_id)
    LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id
    LEFT JOIN c_okso o ON o.id = td.okso
    LEFT JOIN c_okso og ON og.id = o.id_group;
  RETURN 1;
END
$$;

-- The first table of a printed KT document: the project's disciplines with
-- their volumes in credit units (stored × 10000), the upper bound of a range
-- when there is one.
CREATE OR REPLACE FUNCTION fill_report_kt_table1_page(p_key integer)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_kt_table1_page;
  CREATE TEMP TABLE tmp_kt_table1_page (
    sort integer, code text, name text, labour numeric, labour_to numeric
  );
  INSERT INTO tmp_kt_table1_page
  SELECT row_number() OVER (ORDER BY mc.code, mc.name)::integer, mc.code, mc.name,
         round(k.labour / 10000.0, 2), nullif(round(coalesce(k.labour_to, 0) / 10000.0, 2), 0)
    FROM kt_metacourses k
    JOIN meta_course mc ON mc.id = k.meta_course
   WHERE k.kt_project = p_key;
  RETURN 1;
END
$$;
