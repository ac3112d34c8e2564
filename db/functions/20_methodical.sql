-- Methodical work: the report tables of the methodical work plan and of the
-- accounting of teachers' work, and the signature line of a teacher. Each
-- report function fills temporary tables of the connection that the stored
-- templates read.

-- The plan's report tables: tmp_methodplan (the header and the texts of
-- the pages, one row), tmp_methodplan_events (the events of the three
-- kinds with their section and group titles, in code order) and
-- tmp_methodplan_changes (the recorded changes by number).
CREATE OR REPLACE FUNCTION xp_fill_report_methodplan(p_plan integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_methodplan;
  CREATE TEMPORARY TABLE tmp_methodplan AS
  SELECT p.id, p.status, y.name AS school_year_name,
         coalesce(nullif(btrim(pos.shortname), ''), pos.name)::varchar(500) AS resp_position,
         xp_f_get_mid_fio(p.resp_mid, 0) AS resp_fio, xp_f_get_mid_fio(p.resp_mid, 1) AS resp_short_fio,
         p.shorts, p.goal1_name, p.goal1_desc, p.goal2_name, p.goal2_desc, p.goal3_name, p.goal3_desc,
         p.goal4_name, p.goal4_desc, p.goal5_name, p.goal5_desc, p.goal6_name, p.goal6_desc, p.ukaz, p.complement
    FROM method_plan p
    LEFT JOIN school_year y ON y.xp_key = p.school_year
    LEFT JOIN positions pos ON pos.pid = p.resp_pid
   WHERE p.id = p_plan;

  DROP TABLE IF EXISTS tmp_methodplan_events;
  CREATE TEMPORARY TABLE tmp_methodplan_events AS
  SELECT e.mpeid, e.event_type,
         (ARRAY['Основные мероприятия', 'Внедрение  новых технологий', 'Дополнительные мероприятия'])[e.event_type + 1]
           AS event_type_name,
         e.code_section, e.code_group, e.event_number, e.code,
         coalesce(s.title, '')::varchar(500) AS section_title, coalesce(g.title, '')::varchar(500) AS group_title,
         e.title,
         CASE WHEN coalesce(e.from_date, '') = coalesce(e.to_date, '') THEN coalesce(e.from_date, '')
              ELSE concat_ws(' - ', nullif(e.from_date, ''), nullif(e.to_date, '')) END AS period,
         coalesce(e.responsibles, (SELECT string_agg(r.title, E'\n' ORDER BY r.resp_year, r.resp_month, r.title)
                                     FROM method_plan_events_responsibles r WHERE r.mpe_id = e.mpeid)) AS responsibles,
         coalesce(e.members, (SELECT string_agg(m.title, E'\n' ORDER BY m.mem_year, m.mem_month, m.title)
                                FROM method_plan_events_members m WHERE m.mpe_id = e.mpeid)) AS members,
         CASE WHEN coalesce(e.is_done, 0) = 1 THEN 'выполнено' ELSE '' END AS done_text
    FROM method_plan_events e
    LEFT JOIN method_plan_event_sections s ON s.id = e.event_section
    LEFT JOIN method_plan_event_groups g ON g.id = e.event_group
   WHERE e.mpid = p_plan
   ORDER BY e.event_type, e.code_section, e.code_group, e.event_number;

  DROP TABLE IF EXISTS tmp_methodplan_changes;
  CREATE TEMPORARY TABLE tmp_methodplan_changes AS
  SELECT c.change_number, c.punkt, c.before, c.after, c.doc
    FROM method_plan_event_changes c
   WHERE c.mp_id = p_plan
   ORDER BY c.change_number;
END
$$;

-- The accounting report of one section (mode) of a teacher's individual
-- plan in a school year: tmp_mwork holds per kind (and discipline for the
-- kinds kept per discipline) the plan and the fact of the year's terms, as
-- texts ("да"/"нет" for yes/no kinds). The result is the teacher's
-- individual plan of the year, 0 when none is assigned (nothing is filled).
-- p_reserved is not read; p_course 0 takes every discipline, -1 none.
CREATE OR REPLACE FUNCTION xp_fill_report_mwork(p_mode integer, p_year integer, p_reserved integer, p_employee integer,
                                                p_course integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  plan_id integer;
BEGIN
  DROP TABLE IF EXISTS tmp_mwork;
  SELECT ip.id INTO plan_id FROM individual_plans ip
   WHERE ip.school_year = p_year AND ip.mid = p_employee ORDER BY ip.id LIMIT 1;
  IF plan_id IS NULL THEN
    RETURN 0;
  END IF;
  CREATE TEMPORARY TABLE tmp_mwork AS
  SELECT row_number() OVER (ORDER BY k.sorting, k.kid, c.title) AS npp,
         k.kid, k.kind_name, coalesce(u.name, '')::varchar(100) AS unit_name,
         coalesce(c.title, '')::varchar(500) AS course_title,
         CASE WHEN k.value_type = 0 THEN CASE WHEN sum(abs(coalesce(a.plan, 0))) > 0 THEN 'да' ELSE 'нет' END
              ELSE trim(to_char(sum(coalesce(a.plan, 0)) / 10000.0, 'FM999999990.####'), '.') END AS plan_text,
         CASE WHEN k.value_type = 0 THEN CASE WHEN sum(abs(coalesce(a.hours, 0))) > 0 THEN 'да' ELSE 'нет' END
              ELSE trim(to_char(sum(coalesce(a.hours, 0)) / 10000.0, 'FM999999990.####'), '.') END AS fact_text
    FROM methodical_work_kinds k
    LEFT JOIN methodical_work_units u ON u.id = k.unit
    LEFT JOIN methodical_work_accounting a
           ON a.kind = k.kid AND a.mid = p_employee
          AND a.trmid IN (SELECT t.trmid FROM terms t WHERE t.year = p_year)
          AND (p_course = 0 OR coalesce(a.cid, 0) = greatest(p_course, 0))
    LEFT JOIN courses c ON c.cid = a.cid AND coalesce(a.cid, 0) > 0
   WHERE coalesce(k.mode, 0) = p_mode AND coalesce(k.status, 0) = 0
   GROUP BY k.kid, k.sorting, k.kind_name, u.name, c.title, k.value_type;
  RETURN plan_id;
END
$$;

-- The signature line of a teacher: "<position> <cathedra>" and the short
-- name, the rank before it when the teacher has one. kind 2 the line of the
-- individual plan's accounting; cathedra 0 or below takes the teacher's
-- cathedra of his main post.
CREATE OR REPLACE FUNCTION xp_f_get_mid_regal(p_person integer, p_cathedra integer, p_kind integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
  v_pos text;
  v_cath text;
  v_rank text;
BEGIN
  SELECT coalesce(nullif(btrim(ps.shortname), ''), ps.name), c."ShortName"
    INTO v_pos, v_cath
    FROM cathedra_personnel cp
    JOIN positions ps ON ps.pid = cp.positionid
    JOIN cathedras c ON c.idcathedra = cp.cid
   WHERE cp.mid = p_person AND (p_cathedra <= 0 OR cp.cid = p_cathedra)
   ORDER BY coalesce(cp.pos_overlay, false), cp.cpid
   LIMIT 1;
  IF v_pos IS NULL THEN
    SELECT coalesce(nullif(btrim(ps.shortname), ''), ps.name) INTO v_pos
      FROM xp_personal_file pf JOIN positions ps ON ps.pid = pf."Position" WHERE pf.mid = p_person;
  END IF;
  SELECT nullif(v.rank, '') INTO v_rank FROM vw_personnel v WHERE v.mid = p_person;
  RETURN concat_ws(E'\n', nullif(concat_ws(' ', v_pos, v_cath), ''),
                   concat_ws(' ', CASE WHEN p_kind = 2 THEN v_rank END, xp_f_get_mid_fio(p_person, 1)));
END
$$;

-- The annual budget table of an individual plan: tmp_budget of the
-- connection (made when missing, its rows replaced on every call) holds per
-- section (sort1 1 teaching, 2 methodical, 3 science, 4 educational, 5
-- professional training; mode 3, 0, 1, 2, 4) one row with an empty parent,
-- id 0, the section's totals and count = its kinds + 1, then its kinds with
-- the section number as parent, the kind as id and the hours of the kind's
-- rows (its disciplines) summed; s_plan and s_fact the year sums. A kind
-- withdrawn from use stays while it still holds hours.
CREATE OR REPLACE FUNCTION qdm_fill_ind_budget(p_plan integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_budget (
    id integer,
    parent text,
    name text,
    plan_1 integer,
    fact_1 integer,
    plan_2 integer,
    fact_2 integer,
    s_plan integer,
    s_fact integer,
    count integer,
    sort1 integer,
    sort2 integer
  );
  DELETE FROM tmp_budget;
  WITH sections(num, mode, name) AS (
         VALUES (1, 3, 'Учебная работа'), (2, 0, 'Методическая работа'),
                (3, 1, 'Научная (научно-исследовательская) работа'), (4, 2, 'Воспитательная работа'),
                (5, 4, 'Профессионально-должностная подготовка')),
       kinds AS (
         SELECT s.num, k.kid, replace(replace(k.kind_name, E'\r', ''), E'\n', ' ') AS name,
                sum(coalesce(b.plan_1, 0))::integer AS plan_1, sum(coalesce(b.fact_1, 0))::integer AS fact_1,
                sum(coalesce(b.plan_2, 0))::integer AS plan_2, sum(coalesce(b.fact_2, 0))::integer AS fact_2,
                row_number() OVER (PARTITION BY s.num ORDER BY k.sort NULLS LAST, k.sorting NULLS LAST, k.kid)::integer
                  AS sort2
           FROM individual_plan_budget b
           JOIN methodical_work_kinds k ON k.kid = b.meth_id
           JOIN sections s ON s.mode = coalesce(k.mode, 0)
          WHERE b.ip_id = p_plan
          GROUP BY s.num, k.kid, k.kind_name, k.sort, k.sorting, k.status
         HAVING coalesce(k.status, 0) = 0
             OR sum(coalesce(b.plan_1, 0) + coalesce(b.fact_1, 0) + coalesce(b.plan_2, 0) + coalesce(b.fact_2, 0)) > 0)
  INSERT INTO tmp_budget (id, parent, name, plan_1, fact_1, plan_2, fact_2, s_plan, s_fact, count, sort1, sort2)
  SELECT 0, '', s.name, coalesce(sum(k.plan_1), 0), coalesce(sum(k.fact_1), 0), coalesce(sum(k.plan_2), 0),
         coalesce(sum(k.fact_2), 0), coalesce(sum(k.plan_1 + k.plan_2), 0), coalesce(sum(k.fact_1 + k.fact_2), 0),
         count(k.kid) + 1, s.num, 0
    FROM sections s
    LEFT JOIN kinds k ON k.num = s.num
   GROUP BY s.num, s.name
  UNION ALL
  SELECT k.kid, k.num::text, k.name, k.plan_1, k.fact_1, k.plan_2, k.fact_2, k.plan_1 + k.plan_2,
         k.fact_1 + k.fact_2, 1, k.num, k.sort2
    FROM kinds k;
END
$$;

-- The order of the kinds of work within each section (mode): sort numbered
-- from 1 in the current order (sort, then sorting, then the key).
CREATE OR REPLACE FUNCTION methodical_work_kinds_sort()
RETURNS void LANGUAGE sql AS
$$
  UPDATE methodical_work_kinds k SET sort = n.rn
    FROM (SELECT kid, row_number() OVER (PARTITION BY coalesce(mode, 0)
                                         ORDER BY sort NULLS LAST, sorting NULLS LAST, kid)::integer AS rn
            FROM methodical_work_kinds) n
   WHERE n.kid = k.kid AND k.sort IS DISTINCT FROM n.rn;
$$;

-- The inspector's position and rank as the cathedra's year plan of lesson
-- inspections writes them in a month's cell: the short title of his main
-- position and his short rank, "ГП" for the civil staff ("Нач. каф. п-к").
-- Empty for nobody.
CREATE OR REPLACE FUNCTION xp_get_pod_rank_with_mid(integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN concat_ws(' ',
    (SELECT COALESCE(NULLIF(trim(p.shortname), ''), p.name)
       FROM vw_staff vs JOIN positions p ON p.pid = vs.positionid
      WHERE vs.mid = $1 AND vs.is_main
      ORDER BY vs.depid LIMIT 1),
    (SELECT CASE WHEN pf.perstype = 'Гражданский персонал' THEN 'ГП' ELSE NULLIF(trim(mr.short_title), '') END
       FROM xp_personal_file pf LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
      WHERE pf.mid = $1
      ORDER BY pf.xp_pf_id LIMIT 1));
END
$$;
