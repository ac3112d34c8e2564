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
