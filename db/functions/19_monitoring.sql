-- Lesson monitoring: the week of the control-plan timetable view and its
-- prints. Each routine (re)creates its session table on the caller's
-- connection and returns the number of rows it holds.

-- The lessons of one week, one row per timetable record of the week's
-- variant (subgroups under their own key; the view folds them), and the
-- days a group's calendar gives to a process outside the timetable
-- (holidays, days off) as planned full-day events without a record.
-- p_faculty 0: every faculty.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_week(p_year integer, p_week integer, p_faculty integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
  week_var integer := qdm_week_variant(p_week);
BEGIN
  DROP TABLE IF EXISTS pg_temp.scheduleT;
  CREATE TEMPORARY TABLE scheduleT (
    tid serial PRIMARY KEY,
    gid integer, year integer, groupname text,
    sheid integer DEFAULT 0, sh_cid integer, cid integer,
    day_of_week integer, starttime integer, lesson_date date, period integer,
    week_id integer, sh_var_id integer,
    full_day boolean DEFAULT false, process_id integer DEFAULT 0, hours integer DEFAULT 2,
    gid1 integer, part integer DEFAULT 0, st_state_id integer DEFAULT 0, state_color integer DEFAULT 0,
    roomnames text, name1 text, coursename text, course_alias text, theme text, event_alias text,
    teachers text, teachermids text, roomids text);

  -- The groups of the week's school year with their study year and the
  -- faculty of the group or of its cathedra; a subgroup takes its main
  -- group's.
  CREATE TEMPORARY TABLE IF NOT EXISTS qdm_week_groups (gid integer, name text, year integer, faculty integer);
  DELETE FROM pg_temp.qdm_week_groups;
  INSERT INTO pg_temp.qdm_week_groups
  SELECT DISTINCT ON (g.gid) g.gid, coalesce(gh.name, g.name), coalesce(gh.year, g.year),
         coalesce(nullif(m.idfaculty, 0), mc.faculty, nullif(g.idfaculty, 0), c.faculty)
    FROM groupname g
    LEFT JOIN groupname m ON m.gid = g.owner_gid AND coalesce(g.owner_gid, 0) > 0
    LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
    LEFT JOIN cathedras mc ON mc.idcathedra = m.idcathedra
    LEFT JOIN group_history gh ON gh.gid = coalesce(m.gid, g.gid)
                              AND gh.school_year IN (SELECT xp_key FROM school_year WHERE p_year IN (xp_key, main))
   ORDER BY g.gid, (gh.school_year = p_year) DESC;

  INSERT INTO pg_temp.scheduleT (gid, year, groupname, sheid, sh_cid, cid, day_of_week, starttime, lesson_date, period,
                                 week_id, sh_var_id, full_day, process_id, hours, gid1, part, st_state_id, state_color,
                                 roomnames, name1, coursename, course_alias, theme, event_alias, teachers, teachermids,
                                 roomids)
  SELECT s.gid, wg.year, wg.name, s.sheid, s.cid, lg.cid, s.day_of_week, p.starttime,
         w.wstart_date + s.day_of_week - 1, s.period, w.week_id, week_var,
         coalesce(et.full_day, false), 0, coalesce(s.hours, 2), s.gid, coalesce(s.xp_part, 0),
         coalesce(s.st_state_id, 0), coalesce(ss.state_color, 0),
         (SELECT string_agg(r.short_name, ',' ORDER BY u.ord)
            FROM unnest(s.rid) WITH ORDINALITY u(rid, ord) JOIN rooms r ON r.rid = u.rid),
         wg.name, crs.title, coalesce(nullif(crs.alias, ''), mc.shortname, crs.title),
         coalesce(ctd.tema, o.title), et.alias,
         (SELECT string_agg(xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 1), ',' ORDER BY u.ord)
            FROM unnest(s.teacher_mid) WITH ORDINALITY u(mid, ord) JOIN people pp ON pp.mid = u.mid),
         array_to_string(s.teacher_mid, ','), array_to_string(s.rid, ',')
    FROM qdm_weeks w
    JOIN qdm_schedule s ON s.sh_var_id = week_var
    JOIN groupname lg ON lg.gid = s.gid
    JOIN pg_temp.qdm_week_groups wg ON wg.gid = s.gid
    LEFT JOIN periods p ON p.lid = s.period
    LEFT JOIN courses crs ON crs.cid = s.cid
    LEFT JOIN meta_course mc ON mc.id = crs.meta_course
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
    LEFT JOIN study_states ss ON ss.st_state_id = s.st_state_id
    LEFT JOIN organizations o ON o.oid = s.f_organizations
    LEFT JOIN course_tema_detail ctd ON ctd.id = s.course_tema_detail_id
   WHERE w.week_id = p_week
     AND (coalesce(p_faculty, 0) = 0 OR wg.faculty = p_faculty);

  -- Planned days outside the timetable, in the first period of the day.
  INSERT INTO pg_temp.scheduleT (gid, year, groupname, sheid, sh_cid, cid, day_of_week, starttime, lesson_date, period,
                                 week_id, sh_var_id, full_day, process_id, hours, gid1, name1, event_alias)
  SELECT DISTINCT ON (g.gid, d.day) g.gid, wg.year, wg.name, 0, 0, g.cid, d.day - w.wstart_date + 1, fp.starttime,
         d.day, fp.lid, w.week_id, week_var, true, pr.pid, 2, g.gid, wg.name, coalesce(pr.shortname, pr.name)
    FROM qdm_weeks w
    CROSS JOIN LATERAL generate_series(w.wstart_date, w.wstart_date + 6, interval '1 day') gs(d)
    CROSS JOIN LATERAL (SELECT gs.d::date AS day) d
    JOIN schedule_calendar_dates cd ON d.day BETWEEN cd.date_from AND cd.date_to
    JOIN processes pr ON pr.pid = cd.process_id AND pr.out_schedule IS TRUE
    JOIN groupname g ON g.gid = cd.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid)
    JOIN pg_temp.qdm_week_groups wg ON wg.gid = g.gid
    JOIN LATERAL (SELECT p.lid, p.starttime FROM periods p
                   WHERE p.s_year_id = p_year AND coalesce(p.status, 0) <> 0
                   ORDER BY p.starttime, p.lid LIMIT 1) fp ON true
   WHERE w.week_id = p_week
     AND (coalesce(p_faculty, 0) = 0 OR wg.faculty = p_faculty)
   ORDER BY g.gid, d.day, cd.id;

  SELECT count(*) INTO n FROM pg_temp.scheduleT;
  RETURN n;
END
$$;

-- The weekly print's lessons: one row per lesson of the week and group
-- (sgid: the main group of a subgroup's lesson), the cell text of the
-- template with or without the teachers.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_print_rows(p_year integer, p_week integer, p_teachers boolean)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
  y integer := p_year;
  week_var integer := qdm_week_variant(p_week);
BEGIN
  IF coalesce(y, 0) = 0 THEN
    SELECT v.s_year_id INTO y FROM qdm_schedule_variants v WHERE v.sh_var_id = week_var;
  END IF;
  DROP TABLE IF EXISTS pg_temp.scheduleTP;
  CREATE TEMPORARY TABLE scheduleTP AS
  SELECT coalesce(nullif(lg.owner_gid, 0), s.gid) AS sgid,
         coalesce(gh.name, mg.name) AS groupname, gh.year AS course,
         s.day_of_week, xp_weekdays(s.day_of_week) AS day_name, w.wstart_date + s.day_of_week - 1 AS lesson_date,
         s.period, p.name AS periodname, p.starttime,
         concat(p.starttime / 60, ':', lpad((p.starttime % 60)::text, 2, '0'), '-',
                p.stoptime / 60, ':', lpad((p.stoptime % 60)::text, 2, '0')) AS periodtime,
         CASE WHEN lg.gid <> mg.gid THEN lg.name END AS subgroup,
         coalesce(nullif(crs.alias, ''), crs.title) AS course_alias, crs.title AS coursename, et.alias AS event_alias,
         (SELECT string_agg(r.short_name, ',' ORDER BY u.ord)
            FROM unnest(s.rid) WITH ORDINALITY u(rid, ord) JOIN rooms r ON r.rid = u.rid) AS roomnames,
         (SELECT string_agg(xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 1), ',' ORDER BY u.ord)
            FROM unnest(s.teacher_mid) WITH ORDINALITY u(mid, ord) JOIN people pp ON pp.mid = u.mid) AS teachers,
         s.sheid
    FROM qdm_weeks w
    JOIN qdm_schedule s ON s.sh_var_id = week_var
    JOIN groupname lg ON lg.gid = s.gid
    JOIN groupname mg ON mg.gid = coalesce(nullif(lg.owner_gid, 0), lg.gid)
    LEFT JOIN group_history gh ON gh.gid = mg.gid
                              AND gh.school_year IN (SELECT xp_key FROM school_year WHERE y IN (xp_key, main))
    LEFT JOIN periods p ON p.lid = s.period
    LEFT JOIN courses crs ON crs.cid = s.cid
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
   WHERE w.week_id = p_week;
  ALTER TABLE pg_temp.scheduleTP ADD COLUMN cell text;
  UPDATE pg_temp.scheduleTP
     SET cell = concat_ws(E'\r\n', subgroup, concat_ws(' ', course_alias, event_alias), roomnames,
                          CASE WHEN p_teachers THEN teachers END);
  SELECT count(*) INTO n FROM pg_temp.scheduleTP;
  RETURN n;
END
$$;

-- "Расписание (New)": the week's lessons without the teachers.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_print(p_week integer)
RETURNS integer
LANGUAGE sql AS
$$ SELECT qdm_fill_schedule_print_rows(0, p_week, false) $$;

-- "Расписание (ИЛУ)": the week's lessons with their teachers.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_print_ilu(p_year integer, p_week integer)
RETURNS integer
LANGUAGE sql AS
$$ SELECT qdm_fill_schedule_print_rows(p_year, p_week, true) $$;

-- The lessons of the groups of a faculty (0 all, p_groups NULL all) in a
-- term, a week of it or a date range, one row per group, date and period:
-- m_num the month, lid the period, cell the lessons joined by "$" (the
-- print's line separator).
CREATE OR REPLACE FUNCTION qdm_fill_group_schedule_list(p_term integer, p_week integer, p_from date, p_to date,
                                                        p_faculty integer, p_mode integer, p_groups integer[])
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS pg_temp.tmptable1_qova877;
  CREATE TEMPORARY TABLE tmptable1_qova877 AS
  SELECT v.owner_gid AS gid, mg.name AS groupname, v.lesson_date, extract(month FROM v.lesson_date)::integer AS m_num,
         extract(isodow FROM v.lesson_date)::integer AS day_of_week, xp_weekdays(extract(isodow FROM v.lesson_date)::integer) AS day_name,
         p.lid, p.name AS periodname, p.starttime,
         string_agg(concat_ws(', ', coalesce(nullif(crs.alias, ''), crs.title), et.alias,
                              (SELECT string_agg(r.short_name, ',') FROM rooms r WHERE r.rid = ANY(v.rid)),
                              (SELECT string_agg(xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 1), ',')
                                 FROM people pp WHERE pp.mid = ANY(v.teacher_mid))),
                    '$' ORDER BY v.sheid) AS cell,
         string_agg(DISTINCT o.title, '$') AS lesson_desc
    FROM vw_schedule v
    JOIN groupname mg ON mg.gid = v.owner_gid
    LEFT JOIN cathedras c ON c.idcathedra = mg.idcathedra
    JOIN periods p ON p.lid = v.period
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN courses crs ON crs.cid = v.cid
    LEFT JOIN eventtools et ON et.typeid = v.pair_type_id
    LEFT JOIN organizations o ON o.oid = s.f_organizations
   WHERE (coalesce(p_faculty, 0) = 0 OR coalesce(nullif(mg.idfaculty, 0), c.faculty) = p_faculty)
     AND (p_groups IS NULL OR v.owner_gid = ANY(p_groups))
     AND CASE WHEN p_from IS NOT NULL AND p_to IS NOT NULL THEN v.lesson_date BETWEEN p_from AND p_to
              WHEN coalesce(p_week, 0) > 0 THEN v.week_id = p_week
              ELSE v.trmid = p_term END
   GROUP BY v.owner_gid, mg.name, v.lesson_date, p.lid, p.name, p.starttime;
  SELECT count(*) INTO n FROM pg_temp.tmptable1_qova877;
  RETURN n;
END
$$;

-- A course's timetable for a period of a school year: tmp_groups the
-- groups of the course (study year p_course in the year or a year whose
-- main it is) of the faculty (0 all), tmp_schedule_month one row per group,
-- date and period with the cell text (short course names when asked).
CREATE OR REPLACE FUNCTION print_schedule_month_sy(p_year integer, p_faculty integer, p_course integer, p_from date,
                                                   p_to date, p_short boolean)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS pg_temp.tmp_groups;
  CREATE TEMPORARY TABLE tmp_groups AS
  SELECT DISTINCT ON (g.gid) g.gid, coalesce(gh.name, g.name) AS name, gh.year AS course
    FROM groupname g
    JOIN group_history gh ON gh.gid = g.gid
    LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
   WHERE g.cid = -1 AND xp_is_main_group(g.owner_gid)
     AND gh.school_year IN (SELECT xp_key FROM school_year WHERE p_year IN (xp_key, main))
     AND gh.year = p_course
     AND (coalesce(p_faculty, 0) = 0 OR coalesce(nullif(g.idfaculty, 0), c.faculty) = p_faculty)
   ORDER BY g.gid, (gh.school_year = p_year) DESC;

  DROP TABLE IF EXISTS pg_temp.tmp_schedule_month;
  CREATE TEMPORARY TABLE tmp_schedule_month AS
  SELECT v.owner_gid AS gid, tg.name AS groupname, v.lesson_date, extract(isodow FROM v.lesson_date)::integer AS day_of_week,
         xp_weekdays(extract(isodow FROM v.lesson_date)::integer) AS day_name,
         v.period, p.name AS periodname, p.starttime,
         string_agg(concat_ws(', ', CASE WHEN p_short THEN coalesce(nullif(crs.alias, ''), crs.title) ELSE crs.title END,
                              et.alias, (SELECT string_agg(r.short_name, ',') FROM rooms r WHERE r.rid = ANY(v.rid))),
                    '$' ORDER BY v.sheid) AS cell
    FROM vw_schedule v
    JOIN pg_temp.tmp_groups tg ON tg.gid = v.owner_gid
    JOIN periods p ON p.lid = v.period
    LEFT JOIN courses crs ON crs.cid = v.cid
    LEFT JOIN eventtools et ON et.typeid = v.pair_type_id
   WHERE v.lesson_date BETWEEN p_from AND p_to
   GROUP BY v.owner_gid, tg.name, v.lesson_date, v.period, p.name, p.starttime;
  SELECT count(*) INTO n FROM pg_temp.tmp_schedule_month;
  RETURN n;
END
$$;

-- The tables of the report "Отчет о самообследовании" for one report:
-- tmp_self_examination its school year, specialty and verdict,
-- tmp_diagnostic_work the learners' results by group.
CREATE OR REPLACE FUNCTION xp_fill_self_examination_report(p_id integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS pg_temp.tmp_self_examination;
  CREATE TEMPORARY TABLE tmp_self_examination AS
  SELECT se.id, sy.name AS school_year, mp.shortname AS mp_shortname, mp.name AS mp_name,
         mp.specialization, CASE WHEN se.correct THEN 'Да' ELSE 'Нет' END AS correct
    FROM self_examination se
    LEFT JOIN school_year sy ON sy.xp_key = se.syid
    LEFT JOIN militaryprofession mp ON mp.mpid = se.mpid
   WHERE se.id = p_id;

  DROP TABLE IF EXISTS pg_temp.tmp_diagnostic_work;
  CREATE TEMPORARY TABLE tmp_diagnostic_work AS
  SELECT dw.id, coalesce(gh.name, g.name) AS groupname, xp_f_get_mid_fio(dw.mid, 1) AS fio, coalesce(dw.res, 0) AS res
    FROM diagnostic_work dw
    JOIN self_examination se ON se.id = dw.se_id
    LEFT JOIN groupname g ON g.gid = dw.gid
    LEFT JOIN group_history gh ON gh.gid = dw.gid AND gh.school_year = se.syid
   WHERE dw.se_id = p_id;
  SELECT count(*) INTO n FROM pg_temp.tmp_diagnostic_work;
  RETURN n;
END
$$;
