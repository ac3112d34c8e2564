-- The timetable import of the week-column layout: the staged lessons of
-- HTML_Schedule (a temporary table of the calling session) of group gid are
-- resolved to keys and written into the timetable under the variants of
-- their weeks. tmp_sh_weeks gets one row per week that was not imported;
-- a lesson dated outside every week, or whose kind, discipline or pair is
-- not found, is not written and gets a line in tmp_import_errors.
CREATE OR REPLACE FUNCTION qdm_import_HTML_Schedule(year integer, gid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  written integer;
BEGIN
  DROP TABLE IF EXISTS tmp_sh_weeks;
  CREATE TEMPORARY TABLE tmp_sh_weeks (week_name character varying(255), err_descript text, wstart_date date);

  -- Kinds by alias or name, disciplines of the group's demand first, rooms
  -- by short name, teachers without the empty key, the week's variant.
  UPDATE HTML_Schedule h
     SET pair_type_id = (SELECT min(e.typeid) FROM eventtools e
                          WHERE upper(btrim(h.pair_type)) IN (upper(btrim(e.alias)), upper(btrim(e.typename)))),
         cid = (SELECT c.cid FROM courses c
                 WHERE coalesce(c.status, 0) = 0 AND btrim(h.course) IN (btrim(c.alias), btrim(c.title))
                 ORDER BY NOT EXISTS (SELECT 1 FROM groupname g
                                        JOIN qualif_demands q ON q.mpid = g.f_militaryprofession
                                        JOIN curriculum clm ON clm.q_demand_id = q.q_demand_id
                                        JOIN studyyears2curriculum s2c ON s2c.idcurriculum = clm.idcurriculum AND s2c.syid = g.syid
                                        JOIN q_demand_disciplines qd ON qd.q_demand_id = q.q_demand_id AND qd.cid = c.cid
                                       WHERE g.gid = qdm_import_HTML_Schedule.gid), c.cid
                 LIMIT 1),
         rid = (SELECT array_agg(r.rid ORDER BY r.rid) FROM rooms r
                 WHERE coalesce(h.room, '') <> '' AND upper(btrim(r.short_name)) = upper(btrim(h.room))),
         teachermid = nullif(array_remove(h.teachermid, 0), '{}'),
         sh_var_id = qdm_week_variant(h.week_id);

  INSERT INTO tmp_sh_weeks (week_name, err_descript, wstart_date)
  SELECT w.week_name, 'нет варианта расписания недели', w.wstart_date
    FROM qdm_weeks w
   WHERE qdm_week_variant(w.week_id) IS NULL AND w.week_id IN (SELECT h.week_id FROM HTML_Schedule h);

  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_import_errors (error text);
  INSERT INTO tmp_import_errors (error)
  SELECT concat(to_char(h.sh_cell_date, 'DD.MM.YYYY'), ', группа ', g.name, ', ', x.problem, ': ',
                concat_ws(' / ', nullif(h.pair_type, ''), nullif(h.title, ''), nullif(h.course, '')))
    FROM HTML_Schedule h
    LEFT JOIN groupname g ON g.gid = qdm_import_HTML_Schedule.gid
    CROSS JOIN LATERAL (VALUES (1, h.week_id IS NULL, 'нет недели расписания на эту дату'),
                               (2, h.pair_type_id IS NULL, 'не найден вид занятия'),
                               (3, h.cid IS NULL AND coalesce(btrim(h.course), '') <> '', 'не найдена дисциплина'),
                               (4, h.week_id IS NOT NULL AND h.period IS NULL, 'не найдена пара')) x(n, failed, problem)
   WHERE x.failed
   ORDER BY h.sh_cell_date, h.pair_num, h.id, x.n;

  INSERT INTO qdm_schedule (sh_var_id, title, cid, rid, gid, xp_part, teacher_mid, period, day_of_week, st_state_id, pair_type_id,
                            idcathedra)
  SELECT h.sh_var_id, concat_ws(' ', nullif(e.alias, ''), nullif(h.title, '')), coalesce(h.cid, 0), h.rid,
         qdm_import_HTML_Schedule.gid, 0, h.teachermid, h.period, extract(isodow FROM h.sh_cell_date)::integer, 0,
         h.pair_type_id,
         (SELECT cc.cathedraid FROM course2cathedra cc WHERE cc.cid = h.cid AND cc.is_main <> 0 ORDER BY cc.cathedraid LIMIT 1)
    FROM HTML_Schedule h
    LEFT JOIN eventtools e ON e.typeid = h.pair_type_id
   WHERE h.sh_var_id IS NOT NULL AND h.period IS NOT NULL AND h.pair_type_id IS NOT NULL
     AND (h.cid IS NOT NULL OR coalesce(btrim(h.course), '') = '');
  GET DIAGNOSTICS written = ROW_COUNT;
  RETURN written;
END
$$;
