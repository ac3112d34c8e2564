-- The statements of the timetable: the restriction statements of a teacher,
-- a room and the groups of a term, the teacher's personal week and the
-- extract of the teacher's lessons over a period. Each fills temporary
-- tables of the connection that the report templates read.

-- The month of the date in Russian, lower case: 1 the nominative
-- ("сентябрь"), 2 the genitive ("сентября").
CREATE OR REPLACE FUNCTION xp_fget_rus_month_flex(d date, word_case integer)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN d IS NULL THEN NULL
              WHEN word_case = 2 THEN (ARRAY['января','февраля','марта','апреля','мая','июня','июля','августа',
                                             'сентября','октября','ноября','декабря'])[extract(month FROM d)::int]
              ELSE (ARRAY['январь','февраль','март','апрель','май','июнь','июль','август',
                          'сентябрь','октябрь','ноябрь','декабрь'])[extract(month FROM d)::int] END
$$;

-- The days of a restriction: "Все" for all six weekdays, else the names
-- joined by ",".
CREATE OR REPLACE FUNCTION xp_restriction_days_text(days integer[])
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN count(*) = 6 THEN 'Все' ELSE string_agg(w.name, ',' ORDER BY w.n) END
    FROM (VALUES (1, 'понедельник'), (2, 'вторник'), (3, 'среда'), (4, 'четверг'), (5, 'пятница'),
                 (6, 'суббота')) w(n, name)
   WHERE w.n = ANY(days)
$$;

-- The pairs of a restriction in a term: "Все" when it holds every active
-- period of the term's school year, else their short names joined by ",".
CREATE OR REPLACE FUNCTION xp_restriction_pairs_text(pairs integer[], term integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT CASE WHEN count(*) FILTER (WHERE p.lid = ANY(pairs)) = count(*) THEN 'Все'
              ELSE string_agg(p.short_name, ',' ORDER BY p.starttime, p.stoptime) FILTER (WHERE p.lid = ANY(pairs)) END
    FROM terms t
    JOIN periods p ON p.s_year_id = t.year AND (p.status = 1 OR p.dopstatus = 1)
   WHERE t.trmid = term
$$;

-- The restrictions of a teacher in a term: tmp_schedule_teacher.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_teacher(p_mid integer, p_trmid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_schedule_teacher;
  CREATE TEMPORARY TABLE tmp_schedule_teacher AS
    SELECT st.id_st, st.begin_date, st.end_date,
           coalesce(xp_restriction_days_text(st.day_of_week), '') AS days,
           coalesce(xp_restriction_pairs_text(st.period_id, st.term_id), 'Все') AS pairs,
           r.name AS reason, xp_f_get_mid_fio(st.mid, 2) AS teacher
      FROM schedule_teachers st
      LEFT JOIN cancellessonreasons r ON r.clrid = st.reason_id
     WHERE st.mid = p_mid AND st.term_id = p_trmid
     ORDER BY st.begin_date, st.end_date;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The restrictions of a room in a term: tmp_schedule_room.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_room(p_rid integer, p_trmid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_schedule_room;
  CREATE TEMPORARY TABLE tmp_schedule_room AS
    SELECT sr.id_sr, sr.begin_date, sr.end_date,
           coalesce(xp_restriction_days_text(sr.day_of_week), '') AS days,
           coalesce(xp_restriction_pairs_text(sr.period_id, sr.term_id), 'Все') AS pairs,
           r.name AS reason, rm.name AS room, g.name AS groupname, c.title AS course
      FROM schedule_rooms sr
      LEFT JOIN cancellessonreasons r ON r.clrid = sr.reason_id
      LEFT JOIN rooms rm ON rm.rid = sr.rid
      LEFT JOIN groupname g ON g.gid = sr.gid
      LEFT JOIN courses c ON c.cid = sr.cid
     WHERE sr.rid = p_rid AND sr.term_id = p_trmid
     ORDER BY sr.begin_date, sr.end_date;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The group restrictions of a term: tmp_schedule_groups.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_groups(p_trmid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_schedule_groups;
  CREATE TEMPORARY TABLE tmp_schedule_groups AS
    SELECT sg.id_sg, sg.begin_date, sg.end_date,
           coalesce(xp_restriction_days_text(sg.day_of_week), '') AS days,
           coalesce(xp_restriction_pairs_text(sg.period_id, sg.term_id), 'Все') AS pairs,
           CASE sg.type WHEN 0 THEN r.name
                        WHEN 1 THEN concat(cs.title, ' - ', e.typename)
                        WHEN 2 THEN concat(ctp.title, ' - ', e.typename) END AS reason,
           CASE WHEN sg.gid = -1 THEN 'Все' ELSE g.name END AS groupname
      FROM schedule_groups sg
      LEFT JOIN cancellessonreasons r ON r.clrid = sg.reason_id
      LEFT JOIN complex_thematic_planning_stream cs ON sg.type = 1 AND cs.id_ctps = sg.id_ctp
      LEFT JOIN complex_thematic_planning ctp ON sg.type = 2 AND ctp.id_ctp = sg.id_ctp
      LEFT JOIN eventtools e ON e.typeid = sg.event_tools_id
      LEFT JOIN groupname g ON g.gid = sg.gid
     WHERE sg.term_id = p_trmid
     ORDER BY sg.begin_date, sg.end_date, sg.gid = -1, g.name;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The lessons of a teacher in the timetable between two dates (one row per
-- lesson and date), for the personal week and the extract. A lesson in an
-- additional period (dopstatus 1) is self-study.
CREATE OR REPLACE FUNCTION xp_teacher_lessons(p_mid integer, d1 date, d2 date, p_week integer)
RETURNS TABLE (sheid integer, lesson_date date, day_of_week integer, gid integer, groupname text,
               period integer, periodname text, starttime integer, roomname text, holidayname text,
               st_state_id integer, state_color integer, pair_type_id integer, sh_cid integer,
               f_organizations integer, lesson_num integer, hours integer, is_not_indep_learning boolean,
               trmid integer)
LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN QUERY
  SELECT s.sheid, v.lesson_date, s.day_of_week, s.gid, g.name::text, s.period, p.name::text, p.starttime,
         (SELECT string_agg(r.short_name, ', ' ORDER BY r.short_name) FROM rooms r WHERE r.rid = ANY(s.rid)),
         (SELECT min(h.name) FROM holidays h WHERE h.date = v.lesson_date),
         s.st_state_id, ss.state_color, s.pair_type_id, s.cid, s.f_organizations, s.lesson_num,
         coalesce(s.hours, 2), coalesce(p.dopstatus, 0) <> 1, v.std_trmid
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN groupname g ON g.gid = s.gid
    LEFT JOIN periods p ON p.lid = s.period
    LEFT JOIN study_states ss ON ss.st_state_id = s.st_state_id
   WHERE p_mid = ANY(s.teacher_mid)
     AND (p_week IS NULL OR v.week_id = p_week)
     AND (d1 IS NULL OR v.lesson_date BETWEEN d1 AND d2);
END
$$;

-- The teacher's lessons of a study week: ScheduleTeachersT. With
-- p_indep the self-study periods come too. A function, not a procedure:
-- the data service sends a "call" as a select. Returns the lessons.
CREATE OR REPLACE FUNCTION qdm_fill_schedule_teachers(p_mid integer, p_week integer, p_indep boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS ScheduleTeachersT;
  CREATE TEMPORARY TABLE ScheduleTeachersT AS
    SELECT l.sheid, l.lesson_date, l.day_of_week, l.groupname, l.periodname, l.starttime, l.roomname,
           l.holidayname, l.st_state_id, l.state_color, l.pair_type_id, l.sh_cid, l.f_organizations,
           l.lesson_num, l.is_not_indep_learning
      FROM xp_teacher_lessons(p_mid, NULL, NULL, p_week) l
     WHERE coalesce(p_indep, false) OR l.is_not_indep_learning;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The extract of a teacher's lessons from d1 to d2 in study period p_trmid
-- (kind: -1 a week, 0 the study period, 1 to 12 a month): tmp_teacher_load
-- with one row per lesson (wd the weekday, 1 Monday ... 7 Sunday) and
-- tmp_vypiska_totals, one row when there is a lesson. Returns the lessons.
CREATE OR REPLACE FUNCTION xp_fill_report_vypiska(p_mid integer, p_trmid integer, kind integer, d1 date, d2 date,
                                                  p_indep boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_teacher_load;
  CREATE TEMPORARY TABLE tmp_teacher_load AS
    SELECT l.sheid, l.lesson_date, l.day_of_week AS wd, l.groupname, l.periodname, l.starttime, l.roomname,
           l.hours, c.cid, trim(concat_ws(' ', nullif(c.course_index, ''), c.title)) AS course, e.typename,
           kind AS kind
      FROM xp_teacher_lessons(p_mid, d1, d2, NULL) l
      LEFT JOIN courses c ON c.cid = l.sh_cid
      LEFT JOIN eventtools e ON e.typeid = l.pair_type_id
     WHERE (coalesce(p_indep, false) OR l.is_not_indep_learning)
       AND (p_trmid IS NULL OR p_trmid <= 0 OR l.trmid = p_trmid);
  GET DIAGNOSTICS n = ROW_COUNT;

  DROP TABLE IF EXISTS tmp_vypiska_totals;
  CREATE TEMPORARY TABLE tmp_vypiska_totals (total integer, hours integer, plans text, courses text, groups text);
  INSERT INTO tmp_vypiska_totals (total, hours, plans, courses, groups)
    SELECT count(*), sum(t.hours),
           (SELECT string_agg(DISTINCT ctp.title, ', ')
              FROM complex_thematic_planning ctp
              JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course
              JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail
             WHERE ctp.id_term = p_trmid AND cd.cid IN (SELECT cid FROM tmp_teacher_load)
               AND ctp.gid IN (SELECT s.gid FROM qdm_schedule s WHERE s.sheid IN (SELECT sheid FROM tmp_teacher_load))),
           string_agg(DISTINCT t.course, ', '), string_agg(DISTINCT t.groupname, ', ')
      FROM tmp_teacher_load t
    HAVING count(*) > 0;
  RETURN n;
END
$$;
