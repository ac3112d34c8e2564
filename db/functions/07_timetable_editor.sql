-- The teacher-group data of the connection: the groups, disciplines and terms
-- in which the person logged in on this connection has hours, in the
-- connection's temporary table teachergroup. The person is the one whose
-- login LocalInfo holds (letter case ignored, as the login does); a
-- connection without LocalInfo gets an empty table. Every call fills the
-- table anew, so a second call never leaves rows of the first.
CREATE OR REPLACE FUNCTION xp_fill_teachergroup()
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  user_login text;
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS teachergroup (
    mid integer,
    gid integer,
    cid integer,
    trmid integer,
    hours numeric
  );
  DELETE FROM pg_temp.teachergroup;
  -- Only the connection's own LocalInfo counts, never a table of that name
  -- elsewhere on the search path.
  IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN
    EXECUTE 'SELECT userlogin FROM pg_temp.localinfo LIMIT 1' INTO user_login;
  END IF;
  IF coalesce(user_login, '') = '' THEN
    RETURN;
  END IF;
  INSERT INTO pg_temp.teachergroup (mid, gid, cid, trmid, hours)
  SELECT c.mid, c.gid, c.cid, c.trmid, c.hours
    FROM xp_teacher_group_course c
    JOIN people p ON p.mid = c.mid
   WHERE upper(p.login) = upper(user_login);
END
$$;

-- The name of a day of the week, 1 Monday ... 7 Sunday; NULL for other numbers.
CREATE OR REPLACE FUNCTION xp_weekdays(d integer)
RETURNS character varying
LANGUAGE sql IMMUTABLE
AS $$
  SELECT (ARRAY['Понедельник','Вторник','Среда','Четверг','Пятница','Суббота','Воскресенье'])[d]::character varying
$$;

-- The elements two integer arrays have in common (NULL arrays share none).
CREATE OR REPLACE FUNCTION ARRAY_INTERSECT(a integer[], b integer[])
RETURNS integer[]
LANGUAGE sql IMMUTABLE
AS $$
  SELECT coalesce(a, '{}'::integer[]) & coalesce(b, '{}'::integer[])
$$;

-- The work table of a weekly timetable editor, made afresh for the
-- connection: the lessons of the variant for the groups of the selection
-- (faculty 0 any, course 0 any, groups {0} all of them) and one slot row
-- (sheid 0) for every empty group, day and period of the variant's school
-- year, Monday to Saturday. Every row is current (actualstate 1); the editor
-- adds its own baseline column afterwards. do_mode reads the timetable of
-- additional education into schedulingt_do.
CREATE OR REPLACE FUNCTION qdm_fill_scheduling_work(do_mode boolean, p_week integer, p_var integer, p_faculty integer,
                                                    p_kurs integer, p_groups integer[])
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  work_table text := CASE WHEN do_mode THEN 'schedulingt_do' ELSE 'schedulingt' END;
  source_table text := CASE WHEN do_mode THEN 'qdm_do_schedule' ELSE 'qdm_schedule' END;
  year_id integer;
  n integer;
BEGIN
  EXECUTE format('DROP TABLE IF EXISTS pg_temp.%I', work_table);
  EXECUTE format($t$CREATE TEMPORARY TABLE %I (
    tid serial PRIMARY KEY,
    actualstate integer DEFAULT 1,
    sh_var_id integer, week_id integer, day_of_week integer, period integer,
    starttime integer, stoptime integer, periodname text, periodfullname text,
    sheid integer DEFAULT 0, sh_cid integer, coursename text, kursid integer, kursname text,
    gid integer, groupname text, groupyear integer, groupliter text, owner_gid integer, owner_name text, g_cid integer,
    gid1 integer, name1 text, part integer DEFAULT 0, hours integer DEFAULT 2, extra_periods integer[],
    teacher text, teachermid integer[], retake integer DEFAULT 0, roomid integer[], roomname text,
    teacher_id_all integer[], roomid_all integer[], pair_type_id integer, pair_type text,
    st_state_id integer, state_color integer, st_cancel_id integer, study_state text,
    teacher_mid_before_replace integer[], title text, f_organizations integer, course_tema_detail_id integer,
    lesson_num integer, lesson_topic text, idcathedra integer, is_webinar integer DEFAULT 0,
    isedited integer DEFAULT 0)$t$, work_table);

  SELECT v.s_year_id INTO year_id FROM qdm_schedule_variants v WHERE v.sh_var_id = p_var;

  -- The groups of the selection with their course in the variant's year.
  CREATE TEMPORARY TABLE IF NOT EXISTS qdm_fill_groups (gid integer, name text, year integer, liter text, g_cid integer,
                                                        idcathedra integer);
  DELETE FROM pg_temp.qdm_fill_groups;
  INSERT INTO pg_temp.qdm_fill_groups
  SELECT DISTINCT ON (g.gid) g.gid, coalesce(gh.name, g.name), coalesce(gh.year, g.year), coalesce(gh.liter, g.liter),
         g.cid, g.idcathedra
    FROM groupname g
    JOIN group_history gh ON gh.gid = g.gid
    LEFT JOIN school_year y ON y.xp_key = gh.school_year
    LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
   WHERE g.cid = -1 AND xp_is_main_group(g.owner_gid)
     AND (gh.school_year = year_id OR y.main = year_id)
     AND (coalesce(p_faculty, 0) = 0 OR coalesce(g.idfaculty, c.faculty) = p_faculty)
     AND (coalesce(p_kurs, 0) = 0 OR gh.year + 1 = p_kurs)
     AND (p_groups IS NULL OR 0 = ANY(p_groups) OR g.gid = ANY(p_groups))
   ORDER BY g.gid, (gh.school_year = year_id) DESC;

  -- The lessons: a subgroup's lesson goes to the column of its group.
  EXECUTE format($i$INSERT INTO %I (sh_var_id, week_id, day_of_week, period, starttime, stoptime, periodname,
      periodfullname, sheid, sh_cid, coursename, kursid, kursname, gid, groupname, groupyear, groupliter, owner_gid,
      owner_name, g_cid, gid1, name1, part, hours, extra_periods, teacher, teachermid, retake, roomid, roomname,
      pair_type_id, pair_type, st_state_id, state_color, st_cancel_id, study_state, teacher_mid_before_replace, title,
      f_organizations, course_tema_detail_id, lesson_num, lesson_topic, idcathedra, is_webinar)
    SELECT s.sh_var_id, $1, s.day_of_week, s.period, p.starttime, p.stoptime, p.name, p.name,
           s.sheid, s.cid, coalesce(nullif(crs.alias, ''), mc.shortname, crs.title), fg.year + 1,
           coalesce(ey.name, (fg.year + 1) || ' курс'), fg.gid, fg.name, fg.year, fg.liter, fg.gid, fg.name, fg.g_cid,
           s.gid, lg.name, coalesce(s.xp_part, 0), coalesce(s.hours, 2), s.extra_periods,
           (SELECT string_agg(coalesce(nullif(pf."ShedulingName", ''), xp_format_fio(pp.lastname, pp.firstname,
                                       pp.patronymic, 1)), ',' ORDER BY u.ord)
              FROM unnest(s.teacher_mid) WITH ORDINALITY u(mid, ord)
              JOIN people pp ON pp.mid = u.mid
              LEFT JOIN xp_personal_file pf ON pf.mid = u.mid),
           s.teacher_mid, coalesce(s.retake, 0), s.rid,
           (SELECT string_agg(r.short_name, ',' ORDER BY u.ord)
              FROM unnest(s.rid) WITH ORDINALITY u(rid, ord) JOIN rooms r ON r.rid = u.rid),
           s.pair_type_id, et.alias, s.st_state_id, ss.state_color, s.st_cancel_id, ss.study_state,
           s.teacher_mid_before_replace, s.title, s.f_organizations, s.course_tema_detail_id, s.lesson_num, o.title,
           s.idcathedra, coalesce(s.is_webinar, 0)
      FROM %I s
      JOIN groupname lg ON lg.gid = s.gid
      JOIN pg_temp.qdm_fill_groups fg ON fg.gid = CASE WHEN coalesce(lg.owner_gid, 0) > 0 THEN lg.owner_gid ELSE lg.gid END
      LEFT JOIN periods p ON p.lid = s.period
      LEFT JOIN courses crs ON crs.cid = s.cid
      LEFT JOIN meta_course mc ON mc.id = crs.meta_course
      LEFT JOIN educationyears ey ON ey.number = fg.year
      LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
      LEFT JOIN study_states ss ON ss.st_state_id = s.st_state_id
      LEFT JOIN organizations o ON o.oid = s.f_organizations
     WHERE s.sh_var_id = $2$i$, work_table, source_table) USING p_week, p_var;

  -- Slot rows for the empty group-day-periods, so that every row and column shows.
  EXECUTE format($i$INSERT INTO %I (sh_var_id, week_id, day_of_week, period, starttime, stoptime, periodname,
      periodfullname, sheid, kursid, kursname, gid, groupname, groupyear, groupliter, owner_gid, owner_name, g_cid,
      gid1, name1, part, hours)
    SELECT $2, $1, d.d, p.lid, p.starttime, p.stoptime, p.name, p.name, 0, fg.year + 1,
           coalesce(ey.name, (fg.year + 1) || ' курс'), fg.gid, fg.name, fg.year, fg.liter, fg.gid, fg.name, fg.g_cid,
           fg.gid, fg.name, 0, 2
      FROM pg_temp.qdm_fill_groups fg
      CROSS JOIN generate_series(1, 6) d(d)
      JOIN periods p ON p.s_year_id = $3
      LEFT JOIN educationyears ey ON ey.number = fg.year
     WHERE NOT EXISTS (SELECT 1 FROM %I w WHERE w.owner_gid = fg.gid AND w.day_of_week = d.d AND w.period = p.lid)$i$,
    work_table, work_table) USING p_week, p_var, year_id;

  -- Every teacher and room of a group's slot, for the cells' busy checks.
  EXECUTE format($u$UPDATE %I w
       SET teacher_id_all = array(SELECT DISTINCT x FROM %I t, unnest(t.teachermid) x
                                   WHERE t.owner_gid = w.owner_gid AND t.day_of_week = w.day_of_week
                                     AND t.period = w.period ORDER BY 1),
           roomid_all = array(SELECT DISTINCT x FROM %I t, unnest(t.roomid) x
                               WHERE t.owner_gid = w.owner_gid AND t.day_of_week = w.day_of_week
                                 AND t.period = w.period ORDER BY 1)$u$,
    work_table, work_table, work_table);

  -- The teachers of additional-education lessons by work-table row, kept on
  -- the connection for the copies a drop makes.
  IF do_mode THEN
    CREATE TEMPORARY TABLE IF NOT EXISTS tmp_dopsheduleteachers (sheid integer, teacher integer);
    DELETE FROM pg_temp.tmp_dopsheduleteachers;
    EXECUTE format('INSERT INTO pg_temp.tmp_dopsheduleteachers (sheid, teacher) '
                   'SELECT w.tid, x FROM %I w, unnest(w.teachermid) x', work_table);
  END IF;

  EXECUTE format('SELECT count(*) FROM %I', work_table) INTO n;
  RETURN n;
END
$$;

-- The work table of the weekly editor for one week, or for the variant alone.
CREATE OR REPLACE FUNCTION qdm_fill_scheduling_1h(p_week integer, p_var integer, p_faculty integer, p_kurs integer,
                                                  p_groups integer[])
RETURNS integer
LANGUAGE sql AS
$$ SELECT qdm_fill_scheduling_work(false, p_week, p_var, p_faculty, p_kurs, p_groups) $$;
CREATE OR REPLACE FUNCTION qdm_fill_scheduling_1h(p_var integer, p_faculty integer, p_kurs integer, p_groups integer[])
RETURNS integer
LANGUAGE sql AS
$$ SELECT qdm_fill_scheduling_work(false, NULL, p_var, p_faculty, p_kurs, p_groups) $$;
CREATE OR REPLACE FUNCTION qdm_fill_do_scheduling(p_week integer, p_var integer, p_faculty integer, p_kurs integer,
                                                  p_groups integer[])
RETURNS integer
LANGUAGE sql AS
$$ SELECT qdm_fill_scheduling_work(true, p_week, p_var, p_faculty, p_kurs, p_groups) $$;
CREATE OR REPLACE FUNCTION qdm_fill_do_scheduling(p_var integer, p_faculty integer, p_kurs integer, p_groups integer[])
RETURNS integer
LANGUAGE sql AS
$$ SELECT qdm_fill_scheduling_work(true, NULL, p_var, p_faculty, p_kurs, p_groups) $$;

-- The timetable of a variant turned around by teachers, in the connection's
-- temporary table SchedulingTeachers: one row per lesson and teacher, id in
-- reading order (day, start time, period, teacher, discipline, group), kolvo
-- the lesson's hours. Lessons of a cancelled discipline (negative key) are
-- left out. Every call makes the table anew.
CREATE OR REPLACE FUNCTION qdm_make_SchedulingTeachers()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS pg_temp.SchedulingTeachers;
  CREATE TEMPORARY TABLE SchedulingTeachers (
    id serial PRIMARY KEY, dayofweek integer, period integer, periodname text, starttime integer,
    TeacherMid integer, FIO text, coursename text, groupname2 text, kolvo integer);
END
$$;

-- The main timetable; faculty 0 takes every group, another one the groups
-- of that faculty (a subgroup by its own group's).
CREATE OR REPLACE FUNCTION qdm_fill_SchedulingTeachers(p_var integer, p_faculty integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM qdm_make_SchedulingTeachers();
  INSERT INTO pg_temp.SchedulingTeachers (dayofweek, period, periodname, starttime, TeacherMid, FIO, coursename,
                                          groupname2, kolvo)
  SELECT s.day_of_week, s.period, p.name, p.starttime, t.mid,
         xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 1), c.title, g.name, coalesce(s.hours, 2)
    FROM qdm_schedule s
    CROSS JOIN LATERAL unnest(s.teacher_mid) AS t(mid)
    JOIN people pp ON pp.mid = t.mid
    LEFT JOIN periods p ON p.lid = s.period
    LEFT JOIN courses c ON c.cid = s.cid
    LEFT JOIN groupname g ON g.gid = s.gid
    LEFT JOIN groupname og ON og.gid = nullif(g.owner_gid, 0)
    LEFT JOIN cathedras k ON k.idcathedra = coalesce(og.idcathedra, g.idcathedra)
   WHERE s.sh_var_id = p_var AND s.cid > 0
     AND (coalesce(p_faculty, 0) = 0 OR coalesce(og.idfaculty, g.idfaculty, k.faculty) = p_faculty)
   ORDER BY s.day_of_week, p.starttime, p.name, 6, c.title, g.name, s.sheid;
END
$$;

-- The additional-education timetable of a variant, all groups.
CREATE OR REPLACE FUNCTION qdm_fill_do_SchedulingTeachers(p_var integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM qdm_make_SchedulingTeachers();
  INSERT INTO pg_temp.SchedulingTeachers (dayofweek, period, periodname, starttime, TeacherMid, FIO, coursename,
                                          groupname2, kolvo)
  SELECT s.day_of_week, s.period, p.name, p.starttime, t.mid,
         xp_format_fio(pp.lastname, pp.firstname, pp.patronymic, 1), c.name, g.name, coalesce(s.hours, 2)
    FROM qdm_do_schedule s
    CROSS JOIN LATERAL unnest(s.teacher_mid) AS t(mid)
    JOIN people pp ON pp.mid = t.mid
    LEFT JOIN periods p ON p.lid = s.period
    LEFT JOIN xp_courses c ON c.xp_key = s.cid
    LEFT JOIN xp_group g ON g.xp_key = s.gid
   WHERE s.sh_var_id = p_var AND s.cid > 0
   ORDER BY s.day_of_week, p.starttime, p.name, 6, c.name, g.name, s.sheid;
END
$$;

-- The work table of the group term editor: every date of every week of the
-- term with the week's variant (0 without one), one row per lesson of the
-- group or of one of its subgroups, one slot row per period without a lesson.
CREATE OR REPLACE FUNCTION qdm_fill_scheduling_group_1h(p_term integer, p_gid integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  v_begin date;
  v_end date;
  v_year integer;
  v_name text;
  v_gyear integer;
  v_gcid integer;
  n integer;
BEGIN
  DROP TABLE IF EXISTS pg_temp.schedulingt;
  CREATE TEMPORARY TABLE schedulingt (
    tid serial PRIMARY KEY, sheid integer DEFAULT 0, deleted integer,
    week_id integer, week_name text, week_start date, week_end date, term_begin date, term_end date,
    date date, sh_var_id integer, day_of_week integer, period_id integer, period integer,
    period_name text, period_short_name text, period_starttime integer, period_stoptime integer,
    period_start timestamp, period_stop timestamp, extra_periods integer[], periodfullname text, periodname text,
    actualstate integer DEFAULT 1, part integer DEFAULT 0, hours integer DEFAULT 2,
    gid integer, groupname text, groupyear integer, gid1 integer, g_cid integer, sh_cid integer, name1 text,
    coursename text, lesson_topic text, title text, teachermid integer[], teacher text,
    teacher_id_all integer[], teacherall text, roomid integer[], roomid_all integer[], roomid_all_stream integer[],
    roomname text, pair_type_id integer, pair_type text, st_state_id integer, st_cancel_id integer,
    teacher_mid_before_replace integer[], study_state text, state_color integer, f_organizations integer,
    idcathedra integer, is_webinar integer DEFAULT 0, organization_title_index text, organization_title text,
    retake integer DEFAULT 0, course_tema_detail_id integer, lesson_num integer);

  SELECT to_date(t.term_begin, 'dd.mm.yyyy'), to_date(t.term_end, 'dd.mm.yyyy'), t.year
    INTO v_begin, v_end, v_year FROM terms t WHERE t.trmid = p_term;
  IF v_begin IS NULL OR v_end IS NULL THEN
    RETURN 0;
  END IF;
  SELECT coalesce(nullif(gh.name, ''), g.name), coalesce(gh.year, g.year), g.cid
    INTO v_name, v_gyear, v_gcid
    FROM groupname g LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = v_year
   WHERE g.gid = p_gid;

  -- The dates of the term's weeks inside the term, with the week's variant.
  CREATE TEMPORARY TABLE IF NOT EXISTS qdm_fill_group_dates (week_id integer, week_name text, week_start date,
                                                             week_end date, d date, sh_var_id integer);
  DELETE FROM pg_temp.qdm_fill_group_dates;
  INSERT INTO pg_temp.qdm_fill_group_dates
  SELECT w.week_id, w.week_name, w.wstart_date, w.wend_date, d::date, coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id, 0)
    FROM term_weeks tw
    JOIN qdm_weeks w ON w.week_id = tw.week_id
    CROSS JOIN generate_series(greatest(w.wstart_date, v_begin), least(w.wend_date, v_end), interval '1 day') d
   WHERE tw.trmid = p_term;

  INSERT INTO pg_temp.schedulingt (sheid, week_id, week_name, week_start, week_end, term_begin, term_end, date,
      sh_var_id, day_of_week, period_id, period, period_name, period_short_name, period_starttime, period_stoptime,
      period_start, period_stop, extra_periods, periodfullname, periodname, part, hours, gid, groupname, groupyear,
      gid1, g_cid, sh_cid, name1, coursename, lesson_topic, title, teachermid, teacher, roomid, roomname,
      pair_type_id, pair_type, st_state_id, st_cancel_id, teacher_mid_before_replace, study_state, state_color,
      f_organizations, idcathedra, is_webinar, organization_title_index, organization_title, retake,
      course_tema_detail_id, lesson_num)
  SELECT s.sheid, x.week_id, x.week_name, x.week_start, x.week_end, v_begin, v_end, x.d, x.sh_var_id,
         s.day_of_week, p.lid, p.lid, p.name, p.short_name, p.starttime, p.stoptime,
         x.d + make_interval(mins => coalesce(p.starttime, 0)), x.d + make_interval(mins => coalesce(p.stoptime, 0)),
         s.extra_periods, p.name, p.name, coalesce(s.xp_part, 0), coalesce(s.hours, 2), p_gid, v_name, v_gyear,
         s.gid, v_gcid, s.cid, lg.name, coalesce(nullif(crs.alias, ''), mc.shortname, crs.title), o.title, s.title,
         s.teacher_mid,
         (SELECT string_agg(coalesce(nullif(pf."ShedulingName", ''), xp_format_fio(pp.lastname, pp.firstname,
                                     pp.patronymic, 1)), ',' ORDER BY u.ord)
            FROM unnest(s.teacher_mid) WITH ORDINALITY u(mid, ord)
            JOIN people pp ON pp.mid = u.mid
            LEFT JOIN xp_personal_file pf ON pf.mid = u.mid),
         s.rid,
         (SELECT string_agg(r.short_name, ',' ORDER BY u.ord)
            FROM unnest(s.rid) WITH ORDINALITY u(rid, ord) JOIN rooms r ON r.rid = u.rid),
         s.pair_type_id, et.alias, s.st_state_id, s.st_cancel_id, s.teacher_mid_before_replace, ss.study_state,
         ss.state_color, s.f_organizations, s.idcathedra, coalesce(s.is_webinar, 0), o.title_index, o.title,
         coalesce(s.retake, 0), s.course_tema_detail_id, s.lesson_num
    FROM pg_temp.qdm_fill_group_dates x
    JOIN qdm_schedule s ON s.sh_var_id = x.sh_var_id AND x.sh_var_id > 0
                        AND s.day_of_week = extract(isodow FROM x.d)::integer
    JOIN groupname lg ON lg.gid = s.gid AND (s.gid = p_gid OR lg.owner_gid = p_gid)
    JOIN periods p ON p.lid = s.period
    LEFT JOIN courses crs ON crs.cid = s.cid
    LEFT JOIN meta_course mc ON mc.id = crs.meta_course
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
    LEFT JOIN study_states ss ON ss.st_state_id = s.st_state_id
    LEFT JOIN organizations o ON o.oid = s.f_organizations
   ORDER BY x.d, p.starttime, s.sheid;

  -- Slot rows for the periods of a date without a lesson.
  INSERT INTO pg_temp.schedulingt (sheid, week_id, week_name, week_start, week_end, term_begin, term_end, date,
      sh_var_id, day_of_week, period_id, period, period_name, period_short_name, period_starttime, period_stoptime,
      period_start, period_stop, periodfullname, periodname, part, hours, gid, groupname, groupyear, gid1, g_cid,
      name1)
  SELECT 0, x.week_id, x.week_name, x.week_start, x.week_end, v_begin, v_end, x.d, x.sh_var_id,
         extract(isodow FROM x.d)::integer, p.lid, p.lid, p.name, p.short_name, p.starttime, p.stoptime,
         x.d + make_interval(mins => coalesce(p.starttime, 0)), x.d + make_interval(mins => coalesce(p.stoptime, 0)),
         p.name, p.name, 0, 2, p_gid, v_name, v_gyear, p_gid, v_gcid, v_name
    FROM pg_temp.qdm_fill_group_dates x
    JOIN periods p ON p.s_year_id = v_year
   WHERE NOT EXISTS (SELECT 1 FROM pg_temp.schedulingt t WHERE t.date = x.d AND t.period_id = p.lid)
   ORDER BY x.d, p.starttime;

  -- Every teacher and room of the slot, and the rooms other groups use in it.
  UPDATE pg_temp.schedulingt w
     SET teacher_id_all = array(SELECT DISTINCT y FROM pg_temp.schedulingt t, unnest(t.teachermid) y
                                 WHERE t.date = w.date AND t.period_id = w.period_id ORDER BY 1),
         roomid_all = array(SELECT DISTINCT y FROM pg_temp.schedulingt t, unnest(t.roomid) y
                             WHERE t.date = w.date AND t.period_id = w.period_id ORDER BY 1);
  UPDATE pg_temp.schedulingt w
     SET teacherall = (SELECT string_agg(DISTINCT t.teacher, ',') FROM pg_temp.schedulingt t
                        WHERE t.date = w.date AND t.period_id = w.period_id AND coalesce(t.teacher, '') <> ''),
         roomid_all_stream = array(SELECT DISTINCT y FROM qdm_schedule s, unnest(s.rid) y
                                    WHERE w.sh_var_id > 0 AND s.sh_var_id = w.sh_var_id
                                      AND s.day_of_week = w.day_of_week AND s.period = w.period_id
                                      AND s.gid <> w.gid1 AND y = ANY(w.roomid_all) ORDER BY 1);

  SELECT count(*) INTO n FROM pg_temp.schedulingt;
  RETURN n;
END
$$;

-- The print of the group term editor: one row per date and period of the
-- term with the group's lessons, "cell" as the entries of the printed cell
-- ("$" between lessons; discipline and kind, "#1 " room, "#2 " teacher) and
-- "lesson_desc" as the disciplines with their kinds.
CREATE OR REPLACE FUNCTION qdm_fill_group_schedule_1h(p_term integer, p_gid integer)
RETURNS integer
LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
  kept boolean;
BEGIN
  -- The editor's work table of the connection stays as it is, unsaved edits included.
  kept := to_regclass('pg_temp.schedulingt') IS NOT NULL;
  DROP TABLE IF EXISTS pg_temp.schedulingt_print_keep;
  IF kept THEN
    ALTER TABLE pg_temp.schedulingt RENAME TO schedulingt_print_keep;
  END IF;
  PERFORM qdm_fill_scheduling_group_1h(p_term, p_gid);
  DROP TABLE IF EXISTS pg_temp.tmpgrschedule;
  CREATE TEMPORARY TABLE tmpGrSchedule AS
  SELECT t.period_id AS lid, t.period_name, t.period_starttime, t.day_of_week, t.date, t.week_start, t.week_name,
         string_agg('#0 ' || coalesce(t.coursename, '') || E'\n' || coalesce(t.pair_type, '')
                    || CASE WHEN coalesce(t.roomname, '') <> '' THEN '$#1 ' || t.roomname ELSE '' END
                    || CASE WHEN coalesce(t.teacher, '') <> '' THEN '$#2 ' || t.teacher ELSE '' END,
                    '$' ORDER BY t.tid) FILTER (WHERE coalesce(t.sheid, 0) <> 0) AS cell,
         string_agg(coalesce(t.coursename, '') || ' ' || coalesce(t.pair_type, ''), '$' ORDER BY t.tid)
           FILTER (WHERE coalesce(t.sheid, 0) <> 0) AS lesson_desc
    FROM pg_temp.schedulingt t
   GROUP BY t.period_id, t.period_name, t.period_starttime, t.day_of_week, t.date, t.week_start, t.week_name;
  DROP TABLE pg_temp.schedulingt;
  IF kept THEN
    ALTER TABLE pg_temp.schedulingt_print_keep RENAME TO schedulingt;
  END IF;
  SELECT count(*) INTO n FROM pg_temp.tmpgrschedule;
  RETURN n;
END
$$;
