-- The timetable checks. Each function leaves its result in a temporary table
-- of the calling connection, dropped and made again on every call.

-- Clashes of a timetable: two lessons in one week day and period of one
-- variant that share a teacher, a room or the main group. Every lesson of
-- such a pair gives one row (keyword "Преподаватель", "Аудитория" or
-- "Группа"). Which variants are looked at:
--   mode 0 (one week) and 1 (whole term): the variant p_var;
--   mode 2 (one group over a term): the variants of the weeks of term p_term,
--   only the clashes in which group p_gid has a lesson.
CREATE OR REPLACE FUNCTION xp_fill_schedule_check_01(p_mode integer, p_var integer, p_gid integer, p_term integer)
RETURNS void AS $$
BEGIN
  DROP TABLE IF EXISTS tmp_schedule_check_01;
  CREATE TEMP TABLE tmp_schedule_check_01 (
    sh_var_name character varying(255),
    keyword character varying(50),
    target character varying(500),
    day_name character varying(50),
    pair_name character varying(255),
    groups character varying(500),
    rooms character varying(500),
    courses character varying(500),
    vid_zanyat character varying(255),
    sheid integer
  );

  INSERT INTO tmp_schedule_check_01 (sh_var_name, keyword, target, day_name, pair_name, groups, rooms, courses,
                                     vid_zanyat, sheid)
  WITH vars AS (
    SELECT p_var AS sh_var_id WHERE p_mode IN (0, 1)
    UNION
    SELECT coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) FROM term_weeks tw JOIN qdm_weeks w ON w.week_id = tw.week_id
     WHERE p_mode = 2 AND tw.trmid = p_term AND coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) IS NOT NULL
  ), les AS (
    SELECT s.* FROM qdm_schedule s JOIN vars v ON v.sh_var_id = s.sh_var_id
  ), clash AS (
    SELECT a.sheid, 'Преподаватель'::text AS keyword,
           'Преподаватель ' || coalesce(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1), t::text)
             || ' занят в двух занятиях' AS target, b.gid AS other_gid
      FROM les a JOIN les b ON b.sh_var_id = a.sh_var_id AND b.day_of_week = a.day_of_week
                           AND b.period = a.period AND b.sheid <> a.sheid
      CROSS JOIN LATERAL unnest(a.teacher_mid) t
      LEFT JOIN people p ON p.mid = t
     WHERE t = ANY (b.teacher_mid)
    UNION ALL
    SELECT a.sheid, 'Аудитория', 'Аудитория ' || coalesce(r.short_name, r.name, x::text) || ' занята двумя занятиями',
           b.gid
      FROM les a JOIN les b ON b.sh_var_id = a.sh_var_id AND b.day_of_week = a.day_of_week
                           AND b.period = a.period AND b.sheid <> a.sheid
      CROSS JOIN LATERAL unnest(a.rid) x
      LEFT JOIN rooms r ON r.rid = x
     WHERE x = ANY (b.rid)
    UNION ALL
    SELECT a.sheid, 'Группа', 'Группа ' || coalesce(g.name, a.gid::text) || ' в двух занятиях', b.gid
      FROM les a JOIN les b ON b.sh_var_id = a.sh_var_id AND b.day_of_week = a.day_of_week
                           AND b.period = a.period AND b.sheid <> a.sheid AND b.gid = a.gid
      LEFT JOIN groupname g ON g.gid = a.gid
  ), picked AS (
    SELECT DISTINCT c.sheid, c.keyword, c.target FROM clash c JOIN les a ON a.sheid = c.sheid
     WHERE p_mode <> 2 OR a.gid = p_gid OR c.other_gid = p_gid
  )
  SELECT v.sh_var_name, c.keyword, c.target,
         (ARRAY['Понедельник', 'Вторник', 'Среда', 'Четверг', 'Пятница', 'Суббота', 'Воскресенье'])[a.day_of_week],
         pr.name, g.name,
         (SELECT string_agg(coalesce(r.short_name, r.name), ', ' ORDER BY r.short_name) FROM rooms r
           WHERE r.rid = ANY (a.rid)),
         cr.title, e.typename, a.sheid
    FROM picked c
    JOIN les a ON a.sheid = c.sheid
    LEFT JOIN qdm_schedule_variants v ON v.sh_var_id = a.sh_var_id
    LEFT JOIN periods pr ON pr.lid = a.period
    LEFT JOIN groupname g ON g.gid = a.gid
    LEFT JOIN courses cr ON cr.cid = a.cid
    LEFT JOIN eventtools e ON e.typeid = a.pair_type_id;
END;
$$ LANGUAGE plpgsql;

-- Planned against scheduled pairs of a term, per group and discipline, only
-- where they differ. Planned pairs: the hours of the teachers' loads of the
-- term (xp_teacher_group_course) halved, rounded up. Scheduled pairs: the
-- lessons of the variant of every week of the term, a week counted once per
-- lesson; the variant the term week names wins over the week's own, as in
-- the journal. The term: p_term, or (p_term = -1) the term of the variant's
-- generation record, else the term of a week that uses the variant. With no
-- term the comparison means nothing: the single note row.
CREATE OR REPLACE FUNCTION xp_fill_schedule_check_02(p_var integer, p_gid integer, p_term integer)
RETURNS void AS $$
DECLARE
  term_id integer := p_term;
BEGIN
  DROP TABLE IF EXISTS tmp_schedule_check_02;
  CREATE TEMP TABLE tmp_schedule_check_02 (
    pairs_delta integer,
    pairs_must integer,
    pairs_have integer,
    name_group character varying(500),
    name_course character varying(500),
    name_topic character varying(500),
    name_event character varying(500)
  );

  IF term_id IS NULL OR term_id < 0 THEN
    SELECT m.f_terms INTO term_id FROM qdm_schedule_variants v
      JOIN qdm_schedule_variants_master m ON m.f_qdm_schedule_variants_master = v.f_qdm_schedule_variants_master
     WHERE v.sh_var_id = p_var;
    IF term_id IS NULL THEN
      SELECT min(tw.trmid) INTO term_id FROM term_weeks tw JOIN qdm_weeks w ON w.week_id = tw.week_id
       WHERE coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) = p_var;
    END IF;
  END IF;
  IF term_id IS NULL THEN
    INSERT INTO tmp_schedule_check_02 (name_course) VALUES ('(!) Значение только для полного расписания');
    RETURN;
  END IF;

  INSERT INTO tmp_schedule_check_02 (pairs_delta, pairs_must, pairs_have, name_group, name_course)
  WITH must AS (
    SELECT tg.gid, tg.cid, ceil(sum(coalesce(tg.hours, 0)) / 2.0)::integer AS pairs
      FROM xp_teacher_group_course tg
     WHERE tg.trmid = term_id AND (p_gid < 0 OR tg.gid = p_gid)
     GROUP BY tg.gid, tg.cid
  ), have AS (
    SELECT s.gid, s.cid, count(*)::integer AS pairs
      FROM term_weeks tw
      JOIN qdm_weeks w ON w.week_id = tw.week_id
      JOIN qdm_schedule s ON s.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id)
     WHERE tw.trmid = term_id AND (p_gid < 0 OR s.gid = p_gid)
       AND (p_var < 0 OR s.sh_var_id = p_var OR p_gid >= 0)
     GROUP BY s.gid, s.cid
  )
  SELECT coalesce(h.pairs, 0) - coalesce(m.pairs, 0), coalesce(m.pairs, 0), coalesce(h.pairs, 0), g.name, c.title
    FROM must m FULL JOIN have h ON h.gid = m.gid AND h.cid = m.cid
    LEFT JOIN groupname g ON g.gid = coalesce(m.gid, h.gid)
    LEFT JOIN courses c ON c.cid = coalesce(m.cid, h.cid)
   WHERE coalesce(h.pairs, 0) <> coalesce(m.pairs, 0)
   ORDER BY g.name, c.title;
END;
$$ LANGUAGE plpgsql;

-- Two integer arrays compared as the lesson edit form asks: ignore_order
-- compares them as sorted lists, ignore_duplicates as sets, null_is_empty
-- reads a null array as an empty one.
CREATE OR REPLACE FUNCTION anyarray_similar(a integer[], b integer[], ignore_order boolean,
                                            ignore_duplicates boolean, null_is_empty boolean)
RETURNS boolean LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  x integer[] := a;
  y integer[] := b;
BEGIN
  IF null_is_empty THEN
    x := coalesce(x, '{}'::integer[]);
    y := coalesce(y, '{}'::integer[]);
  END IF;
  IF x IS NULL OR y IS NULL THEN
    RETURN x IS NULL AND y IS NULL;
  END IF;
  IF ignore_duplicates THEN
    x := array(SELECT DISTINCT v FROM unnest(x) v ORDER BY 1);
    y := array(SELECT DISTINCT v FROM unnest(y) v ORDER BY 1);
  ELSIF ignore_order THEN
    x := array(SELECT v FROM unnest(x) v ORDER BY 1);
    y := array(SELECT v FROM unnest(y) v ORDER BY 1);
  END IF;
  RETURN x = y;
END
$$;

-- Decimal ids joined by commas (blanks and empty parts ignored) as an array.
CREATE OR REPLACE FUNCTION xp_id_list(ids text)
RETURNS integer[] LANGUAGE sql IMMUTABLE AS
$$
  SELECT coalesce(array(SELECT btrim(v)::integer FROM unnest(string_to_array(coalesce(ids, ''), ',')) v
                         WHERE btrim(v) <> ''), '{}'::integer[])
$$;

-- The busy question over the saved lessons given (qdm_schedule keys): the
-- teachers of teachers and the rooms of rooms that one of these lessons
-- already uses. A lesson of the same kind, discipline and theme (all above
-- 0) is a joint lesson of a stream: the teachers of teachers2 and the rooms
-- of rooms2 may be shared with it and do not count. Null when nothing is
-- busy, else the whole question.
CREATE OR REPLACE FUNCTION xp_busy_question(lessons integer[], teachers integer[], rooms integer[],
                                            teachers2 integer[], rooms2 integer[], p_kind integer,
                                            p_cid integer, p_theme integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  -- plpgsql: the name function of the personnel file is created after this one.
  RETURN (
  WITH l AS (
    SELECT s.*, (coalesce(p_kind, 0) > 0 AND coalesce(p_cid, 0) <> 0 AND coalesce(p_theme, 0) > 0
                 AND s.pair_type_id = p_kind AND abs(s.cid) = abs(p_cid) AND s.f_organizations = p_theme) AS joint
      FROM qdm_schedule s
     WHERE s.sheid = ANY(lessons) AND coalesce(s.cid, 0) <> 0
  ), busy AS (
    SELECT 1 AS kind, t.mid AS id, l.gid, l.cid
      FROM l, unnest(l.teacher_mid) t(mid)
     WHERE t.mid = ANY(teachers) AND NOT (l.joint AND t.mid = ANY(teachers2))
    UNION
    SELECT 2, r.rid, l.gid, l.cid
      FROM l, unnest(l.rid) r(rid)
     WHERE r.rid = ANY(rooms) AND NOT (l.joint AND r.rid = ANY(rooms2))
  ), lines AS (
    SELECT b.kind, CASE b.kind
             WHEN 1 THEN 'Преподаватель ' || coalesce(xp_f_get_mid_fio(b.id, 6), b.id::text) || ' занят'
             ELSE 'Аудитория ' || coalesce(nullif(r.short_name, ''), r.name, b.id::text) || ' занята' END
           || ': ' || coalesce(g.name, '') || coalesce(', ' || nullif(coalesce(nullif(c.alias, ''), c.title), ''), '')
           AS line
      FROM busy b
      LEFT JOIN rooms r ON b.kind = 2 AND r.rid = b.id
      LEFT JOIN groupname g ON g.gid = b.gid
      LEFT JOIN courses c ON c.cid = abs(b.cid)
  )
  SELECT 'В это время уже заняты:' || E'\r\n' || string_agg(line, E'\r\n' ORDER BY kind, line)
         || E'\r\n' || 'Продолжить сохранение?'
    FROM lines
  HAVING count(*) > 0);
END
$$;

-- Teachers and rooms busy on a date: the saved lessons held that day
-- (vw_schedule) in the same period (also as an extra period of a longer
-- lesson), other than the lesson itself and other than the lessons of the
-- group and of its subgroups (their own clashes are the editor's checks).
-- Teacher and room ids are decimal texts joined by commas. Null when
-- nothing is busy, else the question the form puts to the user.
CREATE OR REPLACE FUNCTION check_teachers_rooms_busy_by_date(p_date date, p_gid integer, p_period integer,
                                                             p_teachers text, p_rooms text, p_teachers2 text,
                                                             p_rooms2 text, p_kind integer, p_cid integer,
                                                             p_theme integer, p_sheid integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  -- plpgsql: the views are created after the functions.
  RETURN xp_busy_question(
           array(SELECT DISTINCT v.sheid
                   FROM vw_schedule v
                   JOIN groupname g ON g.gid = v.main_gid
                  WHERE v.lesson_date = p_date
                    AND (v.period = p_period OR p_period = ANY(coalesce(v.extra_periods, '{}')))
                    AND v.sheid <> coalesce(p_sheid, 0)
                    AND v.main_gid <> p_gid AND coalesce(g.owner_gid, 0) <> p_gid),
           xp_id_list(p_teachers), xp_id_list(p_rooms), xp_id_list(p_teachers2), xp_id_list(p_rooms2),
           p_kind, p_cid, p_theme);
END
$$;

-- The same for a lesson of a timetable variant without a date: the saved
-- lessons of the variant on that day of the week and period, other than
-- the lesson the work-table row p_tid of this connection stands for.
CREATE OR REPLACE FUNCTION check_teachers_rooms_busy_by_variant(p_var integer, p_day integer, p_gid integer,
                                                                p_period integer, p_teachers text, p_rooms text,
                                                                p_teachers2 text, p_rooms2 text, p_kind integer,
                                                                p_cid integer, p_theme integer, p_tid integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
  own integer := 0;
BEGIN
  IF to_regclass('pg_temp.schedulingt') IS NOT NULL THEN
    EXECUTE 'SELECT coalesce(max(sheid), 0) FROM pg_temp.schedulingt WHERE tid = $1' INTO own USING p_tid;
  END IF;
  RETURN xp_busy_question(
           array(SELECT s.sheid
                   FROM qdm_schedule s
                   JOIN groupname g ON g.gid = s.gid
                  WHERE s.sh_var_id = p_var AND s.day_of_week = p_day
                    AND (s.period = p_period OR p_period = ANY(coalesce(s.extra_periods, '{}')))
                    AND s.sheid <> own
                    AND s.gid <> p_gid AND coalesce(g.owner_gid, 0) <> p_gid),
           xp_id_list(p_teachers), xp_id_list(p_rooms), xp_id_list(p_teachers2), xp_id_list(p_rooms2),
           p_kind, p_cid, p_theme);
END
$$;

-- The weeks of the study calendar.

-- Two date ranges share at least one day.
CREATE OR REPLACE FUNCTION periodoverlaps(start1 date, finish1 date, start2 date, finish2 date)
RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT start1 <= finish2 AND start2 <= finish1 $$;

-- The Monday-to-Sunday weeks of a school year and its sub-years. A week
-- whose Monday already starts a week is skipped; a new one is linked to the
-- study periods it overlaps (term_weeks, numbered within the period) and,
-- when asked, gets a timetable variant of its own named after it.
CREATE OR REPLACE FUNCTION generate_weeks(p_year integer, p_variants boolean)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  year_start date;
  year_finish date;
  monday date;
  n integer;
  new_week integer;
  new_variant integer;
  week_title text;
  t record;
BEGIN
  SELECT min(y.begdate), max(y.enddate) INTO year_start, year_finish
    FROM school_year y WHERE p_year IN (y.xp_key, y.main);
  IF year_start IS NULL OR year_finish IS NULL THEN
    RETURN;
  END IF;
  monday := date_trunc('week', year_start)::date;
  n := 0;
  WHILE monday <= year_finish LOOP
    n := n + 1;
    IF NOT EXISTS (SELECT 1 FROM qdm_weeks w WHERE w.wstart_date = monday) THEN
      week_title := n || ' неделя';
      INSERT INTO qdm_weeks (week_name, calendar_name, wstart_date, wend_date, day_start, day_end)
      VALUES (week_title, to_char(monday, 'DD.MM.YYYY') || ' - ' || to_char(monday + 6, 'DD.MM.YYYY'),
              monday, monday + 6, 0, 6)
      RETURNING week_id INTO new_week;
      IF p_variants THEN
        INSERT INTO qdm_schedule_variants (sh_var_name, s_year_id, sh_var_comments)
        VALUES (week_title || ' (' || to_char(monday, 'DD.MM.YYYY') || ')', p_year, 'Создан при формировании недель')
        RETURNING sh_var_id INTO new_variant;
        UPDATE qdm_weeks SET sh_var_id = new_variant WHERE week_id = new_week;
      END IF;
      FOR t IN
        SELECT tr.trmid
          FROM terms tr
          JOIN school_year y ON y.xp_key = tr.year
          LEFT JOIN term_limits l ON l.trmid = tr.trmid
         WHERE p_year IN (y.xp_key, y.main) AND tr.main IS NULL
         GROUP BY tr.trmid
        HAVING periodoverlaps(least(min(l.period_start), min(str_to_date(tr.term_begin, 'dd.mm.yyyy'))),
                              greatest(max(l.period_finish), max(str_to_date(tr.term_end, 'dd.mm.yyyy'))),
                              monday, monday + 6)
      LOOP
        INSERT INTO term_weeks (week_id, trmid, weekname, num)
        SELECT new_week, t.trmid, week_title, coalesce(max(x.num), 0) + 1 FROM term_weeks x WHERE x.trmid = t.trmid;
      END LOOP;
    END IF;
    monday := monday + 7;
  END LOOP;
END
$$;

-- What of the main timetable still refers to the week: grades, homework and
-- lesson topics of its lessons, exam sheets of the week. Empty when nothing.
CREATE OR REPLACE FUNCTION xp_fis_week_constrained(p_week integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(concat_ws('; ',
           (SELECT 'оценки: ' || count(*) FROM qdm_sh_grades g WHERE g.week_id = p_week HAVING count(*) > 0),
           (SELECT 'домашние задания: ' || count(*) FROM qdm_homework h WHERE h.week_id = p_week HAVING count(*) > 0),
           (SELECT 'темы занятий: ' || count(*) FROM qdm_schedule_modules m WHERE m.week_id = p_week
             HAVING count(*) > 0),
           (SELECT 'ведомости: ' || count(*) FROM journalcertification j WHERE j.f_qdm_weeks = p_week
             HAVING count(*) > 0)), '')
$$;

-- The same for the individual timetable of learners: its grades of the week.
CREATE OR REPLACE FUNCTION xp_fis_ind_week_constrained(p_week integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT 'оценки индивидуального расписания: ' || count(*)
                     FROM qdm_ind_sh_grades g WHERE g.week_id = p_week HAVING count(*) > 0), '')
$$;

-- What the three upshift functions share. p_pairs selects, over the lessons
-- of the old variant ($2), the lesson, its twin in the new variant ($1) for
-- the grades, its twin for the other records and the lesson's title. A grade
-- of p_grades whose lesson has no twin gives a line in ErrMsg, and then
-- nothing is moved; the rows of p_others move where their lesson has a twin.
CREATE OR REPLACE FUNCTION xp_upshift_week_records(p_week integer, p_old integer, p_new integer, p_pairs text,
                                                   p_grades text, p_others text[])
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_table text;
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text);
  DELETE FROM pg_temp.ErrMsg;
  IF coalesce(p_old, 0) = 0 OR p_old = coalesce(p_new, 0) THEN
    RETURN;
  END IF;

  DROP TABLE IF EXISTS pg_temp.upshift_pairs;
  CREATE TEMPORARY TABLE upshift_pairs (old_sheid integer, grade_sheid integer, hw_sheid integer, title text);
  EXECUTE 'INSERT INTO pg_temp.upshift_pairs (old_sheid, grade_sheid, hw_sheid, title) ' || p_pairs
    USING p_new, p_old;

  EXECUTE format('INSERT INTO pg_temp.ErrMsg (ErrMessage)
    SELECT DISTINCT %L || p.title
      FROM %I g JOIN pg_temp.upshift_pairs p ON p.old_sheid = g.sheid
     WHERE g.week_id = $1 AND p.grade_sheid IS NULL
     ORDER BY 1', 'Нет занятия в новом варианте для оценки: ', p_grades)
    USING p_week;
  IF EXISTS (SELECT 1 FROM pg_temp.ErrMsg) THEN
    DROP TABLE pg_temp.upshift_pairs;
    RETURN;
  END IF;

  EXECUTE format('UPDATE %I g SET sheid = p.grade_sheid FROM pg_temp.upshift_pairs p
     WHERE g.week_id = $1 AND g.sheid = p.old_sheid', p_grades)
    USING p_week;
  FOREACH v_table IN ARRAY p_others LOOP
    EXECUTE format('UPDATE %I h SET sheid = p.hw_sheid FROM pg_temp.upshift_pairs p
       WHERE h.week_id = $1 AND h.sheid = p.old_sheid AND p.hw_sheid IS NOT NULL', v_table)
      USING p_week;
  END LOOP;
  DROP TABLE pg_temp.upshift_pairs;
END
$$;

-- Carries the week's grades, homework and lesson topics from the lessons of
-- the old variant to the matching lessons of the new one (same day, period,
-- group, discipline and half of the pair). A grade whose lesson has no twin
-- gives a line in the connection's ErrMsg, and then nothing is moved, so the
-- week's records stay with the variant it keeps. Homework and topics whose
-- lesson has no twin stay on the old lesson: the user agreed to that before
-- the call. ErrMsg is emptied first and left in place for the caller's
-- read-back.
CREATE OR REPLACE FUNCTION xp_upshift_week_schedule(p_week integer, p_old integer, p_new integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_upshift_week_records(p_week, p_old, p_new,
    $q$SELECT x.old_sheid, x.new_sheid, x.new_sheid, x.title FROM (
       SELECT s1.sheid AS old_sheid,
              (SELECT min(s2.sheid) FROM qdm_schedule s2
                WHERE s2.sh_var_id = $1 AND s2.day_of_week = s1.day_of_week AND s2.period = s1.period
                  AND s2.gid = s1.gid AND s2.cid = s1.cid AND coalesce(s2.xp_part, 0) = coalesce(s1.xp_part, 0)) AS new_sheid,
              concat(c.title, ', ', n.name, ', ', xp_weekdays(s1.day_of_week)) AS title
         FROM qdm_schedule s1
         LEFT JOIN courses c ON c.cid = s1.cid
         LEFT JOIN groupname n ON n.gid = s1.gid
        WHERE s1.sh_var_id = $2) x$q$,
    'qdm_sh_grades', ARRAY['qdm_homework', 'qdm_schedule_modules']);
END
$$;

-- What of the additional-education timetable still refers to the week.
CREATE OR REPLACE FUNCTION xp_fis_do_week_constrained(p_week integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(concat_ws('; ',
           (SELECT 'оценки доп. образования: ' || count(*) FROM qdm_do_sh_grades g WHERE g.week_id = p_week
             HAVING count(*) > 0),
           (SELECT 'домашние задания доп. образования: ' || count(*) FROM qdm_do_homework h WHERE h.week_id = p_week
             HAVING count(*) > 0),
           (SELECT 'темы занятий доп. образования: ' || count(*) FROM qdm_do_schedule_modules m
             WHERE m.week_id = p_week HAVING count(*) > 0)), '')
$$;

-- The day a lesson of the week falls on (day 1 = Monday).
CREATE OR REPLACE FUNCTION xp_week_lesson_date(p_week integer, p_day integer)
RETURNS date LANGUAGE sql STABLE AS
$$
  SELECT w.wstart_date + (p_day - 1 - coalesce(w.day_start, weekday(w.wstart_date)))
    FROM qdm_weeks w WHERE w.week_id = p_week
$$;

-- Records of the week on lessons whose day would fall outside the dates
-- p_start .. p_end: the week cannot be moved to those dates. Empty when none.
CREATE OR REPLACE FUNCTION xp_fis_week_constrained_date(p_week integer, p_start date, p_end date)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT 'записи журнала на ' || count(*) || ' занятиях вне новых дат недели'
    FROM (SELECT g.sheid FROM qdm_sh_grades g WHERE g.week_id = p_week
          UNION SELECT h.sheid FROM qdm_homework h WHERE h.week_id = p_week
          UNION SELECT m.sheid FROM qdm_schedule_modules m WHERE m.week_id = p_week) x
    JOIN qdm_schedule s ON s.sheid = x.sheid
   WHERE xp_week_lesson_date(p_week, s.day_of_week) NOT BETWEEN p_start AND p_end
  HAVING count(*) > 0), '')
$$;

CREATE OR REPLACE FUNCTION xp_fis_ind_week_constrained_date(p_week integer, p_start date, p_end date)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT 'записи журнала на ' || count(*) || ' индивидуальных занятиях вне новых дат недели'
    FROM (SELECT g.sheid FROM qdm_ind_sh_grades g WHERE g.week_id = p_week
          UNION SELECT h.sheid FROM qdm_ind_homework h WHERE h.week_id = p_week) x
    JOIN qdm_schedule_students s ON s.sheid = x.sheid
   WHERE xp_week_lesson_date(p_week, s.day_of_week) NOT BETWEEN p_start AND p_end
  HAVING count(*) > 0), '')
$$;

CREATE OR REPLACE FUNCTION xp_fis_do_week_constrained_date(p_week integer, p_start date, p_end date)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT 'записи журнала на ' || count(*) || ' занятиях доп. образования вне новых дат недели'
    FROM (SELECT g.sheid FROM qdm_do_sh_grades g WHERE g.week_id = p_week
          UNION SELECT h.sheid FROM qdm_do_homework h WHERE h.week_id = p_week
          UNION SELECT m.sheid FROM qdm_do_schedule_modules m WHERE m.week_id = p_week) x
    JOIN qdm_do_schedule s ON s.sheid = x.sheid
   WHERE xp_week_lesson_date(p_week, s.day_of_week) NOT BETWEEN p_start AND p_end
  HAVING count(*) > 0), '')
$$;

-- The additional-education twin of xp_upshift_week_schedule: lessons match
-- on day, period, group and discipline (the half of the pair is not kept).
CREATE OR REPLACE FUNCTION xp_upshift_do_week_schedule(p_week integer, p_old integer, p_new integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_upshift_week_records(p_week, p_old, p_new,
    $q$SELECT x.old_sheid, x.new_sheid, x.new_sheid, x.title FROM (
       SELECT s1.sheid AS old_sheid,
              (SELECT min(s2.sheid) FROM qdm_do_schedule s2
                WHERE s2.sh_var_id = $1 AND s2.day_of_week = s1.day_of_week AND s2.period = s1.period
                  AND s2.gid = s1.gid AND s2.cid = s1.cid) AS new_sheid,
              concat(c.name, ', ', n.name, ', ', xp_weekdays(s1.day_of_week)) AS title
         FROM qdm_do_schedule s1
         LEFT JOIN xp_courses c ON c.xp_key = s1.cid
         LEFT JOIN xp_group n ON n.xp_key = s1.gid
        WHERE s1.sh_var_id = $2) x$q$,
    'qdm_do_sh_grades', ARRAY['qdm_do_homework', 'qdm_do_schedule_modules']);
END
$$;

-- The individual twin: grades follow the lesson of the same day, period,
-- learner, teacher, half and discipline; homework the same without the
-- teacher, and stays on the old lesson without one.
CREATE OR REPLACE FUNCTION xp_upshift_ind_week_schedule(p_week integer, p_old integer, p_new integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_upshift_week_records(p_week, p_old, p_new,
    $q$SELECT s1.sheid,
              (SELECT min(s2.sheid) FROM qdm_schedule_students s2
                WHERE s2.sh_var_id = $1 AND s2.day_of_week = s1.day_of_week AND s2.period = s1.period
                  AND s2.student_mid = s1.student_mid AND s2.teacher1_mid IS NOT DISTINCT FROM s1.teacher1_mid
                  AND coalesce(s2.xp_part, 0) = coalesce(s1.xp_part, 0) AND s2.cid = s1.cid),
              (SELECT min(s2.sheid) FROM qdm_schedule_students s2
                WHERE s2.sh_var_id = $1 AND s2.day_of_week = s1.day_of_week AND s2.period = s1.period
                  AND s2.student_mid = s1.student_mid
                  AND coalesce(s2.xp_part, 0) = coalesce(s1.xp_part, 0) AND s2.cid = s1.cid),
              concat(c.title, ', ', xp_f_get_mid_fio(s1.student_mid, 0), ', ', xp_weekdays(s1.day_of_week))
         FROM qdm_schedule_students s1
         LEFT JOIN courses c ON c.cid = s1.cid
        WHERE s1.sh_var_id = $2$q$,
    'qdm_ind_sh_grades', ARRAY['qdm_ind_homework']);
END
$$;

-- The lessons of the teachers of cathedra p_cathedra on date p_date, for the
-- cathedra's day view. tmp_schedule_periods: the pairs of the date's school
-- year by start time (with p_sampo also the self-study periods, dopstatus 1).
-- tmp_schedule_info: one row per lesson, teacher and pair it occupies, the
-- discipline named by p_mode (0 short name, 1 index, 2 code).
CREATE OR REPLACE FUNCTION xp_fill_cathedra_teachers_schedule(p_date date, p_cathedra integer, p_mode integer,
                                                              p_sampo boolean)
RETURNS void AS $$
DECLARE
  v_year integer;
BEGIN
  DROP TABLE IF EXISTS tmp_schedule_periods;
  CREATE TEMP TABLE tmp_schedule_periods (
    name character varying(255),
    period_id integer
  );
  DROP TABLE IF EXISTS tmp_schedule_info;
  CREATE TEMP TABLE tmp_schedule_info (
    mid integer,
    fio character varying(255),
    period integer,
    starttime integer,
    course_name character varying(255),
    typename character varying(255),
    rooms character varying(500),
    groupname character varying(255),
    course_tema_detail_num character varying(100),
    study_state character varying(100),
    f_stdyctrlgraph integer
  );

  SELECT max(y.xp_key) INTO v_year FROM school_year y
   WHERE y.main IS NULL AND p_date BETWEEN y.begdate AND y.enddate;

  INSERT INTO tmp_schedule_periods (name, period_id)
  SELECT p.name, p.lid FROM periods p
   WHERE p.s_year_id = v_year AND (p.status = 1 OR (p_sampo AND coalesce(p.dopstatus, 0) = 1))
   ORDER BY p.starttime, p.stoptime, p.lid;

  INSERT INTO tmp_schedule_info (mid, fio, period, starttime, course_name, typename, rooms, groupname,
                                 course_tema_detail_num, study_state, f_stdyctrlgraph)
  SELECT tm.mid, xp_f_get_mid_fio(tm.mid, 0), pp.lid, p.starttime,
         CASE p_mode
           WHEN 1 THEN coalesce(nullif(c.course_index, ''), c.title)
           WHEN 2 THEN coalesce(nullif(mc.code, ''), c.title)
           ELSE coalesce(nullif(c.alias, ''), nullif(mc.shortname, ''), c.title)
         END,
         coalesce(et.alias, et.typename, ''),
         (SELECT string_agg(coalesce(nullif(r.short_name, ''), r.name), ', ' ORDER BY r.rid) FROM rooms r
           WHERE r.rid = ANY (s.rid)),
         v.groupname,
         concat_ws('/', nullif(o.title_index, ''), nullif(coalesce(s.lesson_num, 0), 0)::text),
         ss.study_state,
         (SELECT min(g.f_stdyctrlgraph) FROM f_stdyctrlgraph g WHERE g.sheid = s.sheid AND (g."date" IS NULL OR g."date" = p_date))
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    CROSS JOIN LATERAL unnest(s.teacher_mid) AS tm(mid)
    CROSS JOIN LATERAL unnest(array[s.period] || coalesce(s.extra_periods, '{}'::integer[])) AS pp(lid)
    JOIN periods p ON p.lid = pp.lid
    LEFT JOIN courses c ON c.cid = s.cid
    LEFT JOIN meta_course mc ON mc.id = c.meta_course
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
    LEFT JOIN organizations o ON o.oid = s.f_organizations
    LEFT JOIN study_states ss ON ss.st_state_id = s.st_state_id
   WHERE v.lesson_date = p_date
     AND tm.mid IN (SELECT cp.mid FROM cathedra_personnel cp WHERE cp.cid = p_cathedra);
END;
$$ LANGUAGE plpgsql;

-- The lessons of teacher p_teacher in the weeks of term p_term, for the
-- cathedra's teacher view: one row per lesson, group and pair it occupies,
-- in the connection's own table schedulingt_cathedra (not the editors' work
-- table, which may hold unsaved edits of the same connection).
CREATE OR REPLACE FUNCTION qdm_fill_schedule_cathedra_teacher(p_term integer, p_teacher integer)
RETURNS void AS $$
BEGIN
  DROP TABLE IF EXISTS schedulingt_cathedra;
  CREATE TEMP TABLE schedulingt_cathedra (
    date date,
    period_id integer,
    day_of_week integer,
    coursename character varying(255),
    pair_type character varying(50),
    groupname character varying(255),
    sheid integer
  );
  INSERT INTO schedulingt_cathedra (date, period_id, day_of_week, coursename, pair_type, groupname, sheid)
  SELECT v.lesson_date, pp.lid, extract(isodow FROM v.lesson_date)::integer,
         coalesce(nullif(c.alias, ''), c.title), et.alias, v.groupname, s.sheid
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    JOIN term_weeks tw ON tw.week_id = v.week_id AND tw.trmid = p_term
    CROSS JOIN LATERAL unnest(array[s.period] || coalesce(s.extra_periods, '{}'::integer[])) AS pp(lid)
    LEFT JOIN courses c ON c.cid = s.cid
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
   WHERE p_teacher = ANY (s.teacher_mid);
END;
$$ LANGUAGE plpgsql;

-- The timetable variant of a week: its study period's (the first one when
-- the week is in two), else the week's own.
CREATE OR REPLACE FUNCTION qdm_week_variant(p_week integer)
RETURNS integer
LANGUAGE sql STABLE AS
$$
  SELECT coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id)
    FROM qdm_weeks w
    LEFT JOIN LATERAL (SELECT t.sh_var_id FROM term_weeks t WHERE t.week_id = w.week_id
                        ORDER BY t.trmid LIMIT 1) tw ON true
   WHERE w.week_id = p_week
$$;
