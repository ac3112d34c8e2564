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
