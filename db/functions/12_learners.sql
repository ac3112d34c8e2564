-- A group is a main group, not a subgroup, when it has no owner: an owner
-- of 0 or none at all.
CREATE OR REPLACE FUNCTION xp_is_main_group(p_owner_gid integer)
RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$
  SELECT coalesce(p_owner_gid, 0) = 0
$$;

-- The name of a group in a school year: the name its history gives for
-- that year (or for a subordinate year of it), else the register's name;
-- null for an unknown group.
CREATE OR REPLACE FUNCTION xp_fget_group_name(p_gid integer, p_year integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT gh.name
                     FROM group_history gh
                     LEFT JOIN school_year y ON y.xp_key = gh.school_year
                    WHERE gh.gid = g.gid AND coalesce(p_year, 0) <> 0
                      AND (gh.school_year = p_year OR y.main = p_year)
                    ORDER BY (gh.school_year = p_year) DESC, gh.ghid DESC
                    LIMIT 1), g.name)::text
    FROM groupname g
   WHERE g.gid = p_gid
$$;

-- The school year a group studies in on a date: the main year of its
-- history row whose year holds the date, else the year of the date.
CREATE OR REPLACE FUNCTION xp_fget_group_school_year(p_date date, p_gid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce(
    (SELECT coalesce(y.main, y.xp_key)
       FROM group_history gh
       JOIN school_year y ON y.xp_key = gh.school_year
      WHERE gh.gid = p_gid AND p_date BETWEEN y.begdate AND y.enddate
      ORDER BY y.begdate DESC, gh.ghid DESC LIMIT 1),
    xp_fget_cur_school_year(p_date))
$$;

-- The term a group studies in on a date: of the group's term type in that
-- school year, the one whose period (widened by the group's own term
-- limits) holds the date (the earliest begun of them), else the latest begun
-- before it; 0 when none.
CREATE OR REPLACE FUNCTION xp_fget_group_trim(p_date date, p_gid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  WITH y AS (SELECT xp_fget_group_school_year(p_date, p_gid) AS year),
  h AS (SELECT gh.term_type_id, gh.trimid, gh.trimid2
          FROM group_history gh, y
         WHERE gh.gid = p_gid AND gh.school_year = y.year
         ORDER BY gh.ghid DESC LIMIT 1),
  t AS (SELECT t.trmid, str_to_date(t.term_begin, '%d.%m.%Y') AS b, str_to_date(t.term_end, '%d.%m.%Y') AS e
          FROM terms t, y
         WHERE t.year = y.year
           AND coalesce(t.term_type_id, 1) = coalesce((SELECT term_type_id FROM h), 1)),
  w AS (SELECT t.trmid, least(t.b, min(tl.period_start)) AS b, greatest(t.e, max(tl.period_finish)) AS e
          FROM t
          LEFT JOIN term_limits tl ON tl.trmid = t.trmid
               AND tl.id IN (SELECT trimid FROM h UNION SELECT trimid2 FROM h)
         GROUP BY t.trmid, t.b, t.e)
  SELECT coalesce((SELECT trmid FROM w WHERE p_date BETWEEN b AND e ORDER BY b, trmid LIMIT 1),
                  (SELECT trmid FROM w WHERE b <= p_date ORDER BY b DESC, trmid DESC LIMIT 1), 0)
$$;

-- The full name of a group in a school year: its name for that year;
-- empty for an unknown group.
CREATE OR REPLACE FUNCTION xp_fget_group_fullname(p_gid integer, p_year integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(xp_fget_group_name(p_gid, p_year), '')
$$;

-- The course (year of study) of a group in a school year: that of its
-- history for the year (or a subordinate year of it), else the register's;
-- 0 for an unknown group.
CREATE OR REPLACE FUNCTION xp_fget_group_year(p_gid integer, p_year integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT coalesce((SELECT gh.year
                                      FROM group_history gh
                                      LEFT JOIN school_year y ON y.xp_key = gh.school_year
                                     WHERE gh.gid = g.gid AND coalesce(p_year, 0) <> 0 AND gh.year IS NOT NULL
                                       AND (gh.school_year = p_year OR y.main = p_year)
                                     ORDER BY (gh.school_year = p_year) DESC, gh.ghid DESC
                                     LIMIT 1), g.year)
                     FROM groupname g WHERE g.gid = p_gid), 0)
$$;

-- Fills the session's table groupuser_period (mid, gid, cid) with the
-- learners of a group over a period: the members of the group (cid -1 for
-- the whole group, a discipline for a subgroup) who were not enrolled into
-- it after the period ended. Made anew on each call; a dynamic statement,
-- as the table is temporary.
CREATE OR REPLACE FUNCTION xp_fill_groupuser_period(p_from date, p_to date, p_gid integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  EXECUTE 'CREATE TEMPORARY TABLE IF NOT EXISTS groupuser_period (mid integer, gid integer, cid integer)';
  EXECUTE 'DELETE FROM groupuser_period';
  EXECUTE 'INSERT INTO groupuser_period (mid, gid, cid)
           SELECT gu.mid, gu.gid, coalesce(gu.cid, -1)
             FROM groupuser gu
            WHERE gu.gid = $1
              AND NOT EXISTS (SELECT 1 FROM groupuser_transfer t
                               WHERE t.mid = gu.mid AND t.group_to = gu.gid
                                 AND t.xp_date > $2
                                 AND NOT EXISTS (SELECT 1 FROM groupuser_transfer e
                                                  WHERE e.mid = gu.mid AND e.group_to = gu.gid AND e.xp_date <= $2))'
    USING p_gid, coalesce(p_to, p_from);
END
$$;

-- The group a learner belongs to on a date: of his whole groups (not
-- subgroups), the one he was last enrolled into on or before the date, else
-- the latest of them; null when he is in none.
CREATE OR REPLACE FUNCTION xp_fget_student_group_date(p_mid integer, p_date date)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT gu.gid
    FROM groupuser gu
    JOIN groupname g ON g.gid = gu.gid
   WHERE gu.mid = p_mid AND coalesce(gu.cid, -1) = -1 AND xp_is_main_group(g.owner_gid)
   ORDER BY (SELECT max(t.xp_date) FROM groupuser_transfer t
              WHERE t.mid = gu.mid AND t.group_to = gu.gid AND t.xp_date <= p_date) DESC NULLS LAST,
            gu.gid DESC
   LIMIT 1
$$;

-- The kind of study period a group has in a school year: that of its
-- history for the year (or a subordinate year of it), else 1.
CREATE OR REPLACE FUNCTION xp_fget_group_term_type(p_gid integer, p_year integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT gh.term_type_id
                     FROM group_history gh
                     LEFT JOIN school_year y ON y.xp_key = gh.school_year
                    WHERE gh.gid = p_gid AND gh.term_type_id IS NOT NULL
                      AND (gh.school_year = p_year OR y.main = p_year)
                    ORDER BY (gh.school_year = p_year) DESC, gh.ghid DESC
                    LIMIT 1), 1)
$$;

-- The semester (termslist.tlid) a group studies in a term: of the semesters
-- of the group's course in the term's school year, the one at the place the
-- term has among the terms of its kind in that year; 0 when none.
CREATE OR REPLACE FUNCTION get_group_semester_number(p_gid integer, p_trmid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  WITH t AS (SELECT t.trmid, t.year, coalesce(t.term_type_id, 1) AS tt FROM terms t WHERE t.trmid = p_trmid),
  n AS (SELECT count(*) AS place
          FROM terms o, t
         WHERE o.year = t.year AND coalesce(o.term_type_id, 1) = t.tt
           AND (str_to_date(o.term_begin, '%d.%m.%Y'), o.trmid)
               <= (SELECT str_to_date(x.term_begin, '%d.%m.%Y'), x.trmid FROM terms x WHERE x.trmid = p_trmid)),
  s AS (SELECT tl.tlid, row_number() OVER (ORDER BY tl.sorting, tl.tlid) AS place
          FROM termslist tl
          JOIN educationyears ey ON ey.eyid = tl.eyid, t
         WHERE ey."number" = xp_fget_group_year(p_gid, t.year))
  SELECT coalesce((SELECT s.tlid FROM s, n WHERE s.place = n.place), 0)
$$;

-- A new login for a person: the prefix and the person key ('u' a learner,
-- 'r' the learner's parent, 'a' staff), with a running number behind it
-- when another person already holds that text.
CREATE OR REPLACE FUNCTION NewLogin(prefix text, person integer)
RETURNS text LANGUAGE plpgsql VOLATILE AS
$$
DECLARE
  base text := coalesce(prefix, '') || person::text;
  candidate text := base;
  n integer := 0;
BEGIN
  WHILE EXISTS (SELECT 1 FROM people p
                 WHERE lower(p.login) = lower(candidate) AND p.mid IS DISTINCT FROM person) LOOP
    n := n + 1;
    candidate := base || '_' || n::text;
  END LOOP;
  RETURN candidate;
END
$$;

-- One step of the walk over a learner's movements of whole groups: the
-- group after a movement, from the group before it and the movement's
-- groups and status "Type". A group entered becomes current, leaving a group
-- without entering one ends it, an expulsion, a graduation or an archiving
-- ends it; a movement that names no group keeps the group.
CREATE OR REPLACE FUNCTION xp_student_group_step(p_group integer, p_group_from integer, p_group_to integer,
                                                 p_kind text)
RETURNS integer LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE
           WHEN p_kind IN ('Отчисление', 'Выпуск', 'Архивная запись') THEN NULL
           WHEN coalesce(p_group_to, 0) > 0 THEN p_group_to
           WHEN coalesce(p_group_from, 0) > 0 THEN NULL
           ELSE p_group
         END
$$;

-- A learner's study group on a date, by the walk over his movements of
-- whole groups (cid -1) dated on or before it, in date and key order; null
-- when none.
CREATE OR REPLACE FUNCTION xp_fget_student_group_to_date(p_mid integer, p_date date)
RETURNS integer LANGUAGE plpgsql STABLE AS
$$
DECLARE
  r record;
  v_group integer;
BEGIN
  FOR r IN SELECT t.group_from, t.group_to, s."Type" AS kind
             FROM groupuser_transfer t
             LEFT JOIN xp_status s ON s.xp_key = t.xp_status
            WHERE t.mid = p_mid AND coalesce(t.cid, -1) = -1 AND t.xp_date <= p_date
            ORDER BY t.xp_date, t.xp_key LOOP
    v_group := xp_student_group_step(v_group, r.group_from, r.group_to, r.kind);
  END LOOP;
  RETURN v_group;
END
$$;

-- The "Type" of a learner's latest status (cid -1) on or before a date; ''
-- when he has none.
CREATE OR REPLACE FUNCTION xp_fget_student_statustype_to_date(p_mid integer, p_date date)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT coalesce(s."Type", '')
                     FROM groupuser_transfer t
                     LEFT JOIN xp_status s ON s.xp_key = t.xp_status
                    WHERE t.mid = p_mid AND coalesce(t.cid, -1) = -1 AND t.xp_date <= p_date
                    ORDER BY t.xp_date DESC, t.xp_key DESC
                    LIMIT 1), '')::text
$$;

-- The memberships follow the movements: the client writes movement rows,
-- never current memberships. For whole groups (cid -1) the walk of
-- xp_fget_student_group_to_date over all of the learner's rows gives one
-- group or none; for a discipline's subgroups (any other cid) the learner is
-- in each subgroup whose latest row naming it entered it.
CREATE OR REPLACE FUNCTION xp_sync_groupuser_pair(p_mid integer, p_cid integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
DECLARE
  v_group integer;
BEGIN
  IF p_mid IS NULL THEN
    RETURN;
  END IF;
  IF coalesce(p_cid, -1) = -1 THEN
    DELETE FROM groupuser WHERE mid = p_mid AND coalesce(cid, -1) = -1;
    v_group := xp_fget_student_group_to_date(p_mid, DATE '9999-12-31');
    IF v_group IS NOT NULL THEN
      INSERT INTO groupuser (mid, gid, cid) VALUES (p_mid, v_group, -1);
    END IF;
  ELSE
    DELETE FROM groupuser WHERE mid = p_mid AND cid = p_cid;
    INSERT INTO groupuser (mid, gid, cid)
    SELECT p_mid, n.g, p_cid
      FROM (SELECT DISTINCT ON (x.g) x.g, x.group_to
              FROM (SELECT t.group_from AS g, t.group_to, t.xp_date, t.xp_key
                      FROM groupuser_transfer t WHERE t.mid = p_mid AND t.cid = p_cid AND t.group_from > 0
                    UNION ALL
                    SELECT t.group_to, t.group_to, t.xp_date, t.xp_key
                      FROM groupuser_transfer t WHERE t.mid = p_mid AND t.cid = p_cid AND t.group_to > 0) x
             ORDER BY x.g, x.xp_date DESC, x.xp_key DESC) n
     WHERE n.group_to = n.g;
  END IF;
END
$$;

CREATE OR REPLACE FUNCTION xp_sync_groupuser()
RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
  IF TG_OP IN ('UPDATE', 'DELETE') THEN
    PERFORM xp_sync_groupuser_pair(OLD.mid, OLD.cid);
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') THEN
    IF TG_OP = 'INSERT' OR NEW.mid IS DISTINCT FROM OLD.mid OR NEW.cid IS DISTINCT FROM OLD.cid THEN
      PERFORM xp_sync_groupuser_pair(NEW.mid, NEW.cid);
    END IF;
  END IF;
  RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS xp_sync_groupuser ON groupuser_transfer;
CREATE TRIGGER xp_sync_groupuser AFTER INSERT OR UPDATE OR DELETE ON groupuser_transfer
  FOR EACH ROW EXECUTE FUNCTION xp_sync_groupuser();

-- The name of a learner's current study group in the current school year;
-- null when he is in none.
CREATE OR REPLACE FUNCTION xp_fget_student_groupname(p_mid integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT xp_fget_group_name(gu.gid, xp_fget_cur_school_year(now()))::text
    FROM groupuser gu
    JOIN groupname g ON g.gid = gu.gid
   WHERE gu.mid = p_mid AND coalesce(gu.cid, -1) = -1 AND xp_is_main_group(g.owner_gid)
   ORDER BY gu.gid
   LIMIT 1
$$;

-- The term type new group histories take: "Семестр", else the first one.
CREATE OR REPLACE FUNCTION xp_fget_default_term_type()
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT min(term_type_id) FROM term_types WHERE term_type_name = 'Семестр'),
                  (SELECT min(term_type_id) FROM term_types))
$$;

-- Fills the session's table groupuser_period (mid, gid, cid) with every
-- membership valid at some time of a period, by the rule the memberships
-- follow the movements: the study group and the subgroups held when the
-- period begins, and those entered during it. A learner without movements
-- for a discipline keeps his stored memberships of it. The same table as
-- xp_fill_groupuser_period, made anew on each call.
CREATE OR REPLACE FUNCTION xp_fill_groupuser_period_all(p_from date, p_to date)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  EXECUTE 'CREATE TEMPORARY TABLE IF NOT EXISTS groupuser_period (mid integer, gid integer, cid integer)';
  EXECUTE 'DELETE FROM groupuser_period';
  EXECUTE 'INSERT INTO groupuser_period (mid, gid, cid)
           SELECT DISTINCT a.mid, a.gid, a.cid FROM (
             SELECT m.mid, xp_fget_student_group_to_date(m.mid, $1) AS gid, -1 AS cid
               FROM (SELECT DISTINCT mid FROM groupuser_transfer
                      WHERE coalesce(cid, -1) = -1 AND mid IS NOT NULL) m
             UNION ALL
             SELECT t.mid, t.group_to, coalesce(t.cid, -1)
               FROM groupuser_transfer t
              WHERE t.mid IS NOT NULL AND t.group_to > 0 AND t.xp_date > $1 AND t.xp_date <= $2
             UNION ALL
             SELECT n.mid, n.g, n.cid
               FROM (SELECT DISTINCT ON (x.mid, x.cid, x.g) x.mid, x.cid, x.g, x.group_to
                       FROM (SELECT t.mid, t.cid, t.group_from AS g, t.group_to, t.xp_date, t.xp_key
                               FROM groupuser_transfer t
                              WHERE t.cid <> -1 AND t.group_from > 0 AND t.xp_date <= $1
                             UNION ALL
                             SELECT t.mid, t.cid, t.group_to, t.group_to, t.xp_date, t.xp_key
                               FROM groupuser_transfer t
                              WHERE t.cid <> -1 AND t.group_to > 0 AND t.xp_date <= $1) x
                      ORDER BY x.mid, x.cid, x.g, x.xp_date DESC, x.xp_key DESC) n
              WHERE n.group_to = n.g AND n.mid IS NOT NULL
             UNION ALL
             SELECT gu.mid, gu.gid, coalesce(gu.cid, -1)
               FROM groupuser gu
              WHERE NOT EXISTS (SELECT 1 FROM groupuser_transfer t
                                 WHERE t.mid = gu.mid AND coalesce(t.cid, -1) = coalesce(gu.cid, -1))) a
            WHERE a.gid IS NOT NULL'
    USING p_from, coalesce(p_to, p_from);
END
$$;

-- The status of a learner's newest study-group movement (latest date, then
-- the newest row); NULL when he has none. Subgroup rows carry status 0.
CREATE OR REPLACE FUNCTION xp_last_status(p_mid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT t.xp_status FROM groupuser_transfer t
   WHERE t.mid = p_mid AND coalesce(t.cid, -1) = -1
   ORDER BY t.xp_date DESC NULLS LAST, t.xp_key DESC
   LIMIT 1
$$;

-- 1 when the person is on the staff (a row of teachers), else 0: the
-- enrolment pickers tell the permanent staff from the learners by it.
CREATE OR REPLACE FUNCTION xp_fmid_is_teacher(p_mid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM teachers WHERE mid = p_mid) THEN 1 ELSE 0 END
$$;

-- The specialist notes of one person into the temporary table
-- xp_personal_info of the caller's connection, the author as his name.
-- The note's own columns are named apart from those of terms (title,
-- term_begin, term_end), which the notes list joins.
CREATE OR REPLACE FUNCTION xp_personal_info(p_mid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS xp_personal_info;
  CREATE TEMPORARY TABLE xp_personal_info (
    piid integer,
    section character varying(20),
    author text,
    modified timestamp without time zone,
    content text,
    content2 text,
    trmid integer
  );
  INSERT INTO xp_personal_info (piid, section, author, modified, content, content2, trmid)
  SELECT pi.piid, pi.section, xp_f_get_mid_fio(pi.author, 1), pi.modified, pi.content, pi.content2, pi.trmid
    FROM personal_info pi
   WHERE pi.mid = p_mid;
  RETURN 1;
END
$$;

-- The certification-sheet grades of one learner into the temporary table
-- tmp_mid_grades of the caller's connection: the discipline, its name (the
-- meta course's, else the course title), the sheet, the lesson's process
-- type and the grade's kind by the grade scale (1/0 flags). A negative key
-- names the same learner: the grade tab passes it so, the list is the same.
CREATE OR REPLACE FUNCTION xp_mid_grades_table(p_mid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_mid_grades;
  CREATE TEMPORARY TABLE tmp_mid_grades (
    id integer,
    cid integer,
    grade text,
    mc_name text,
    jcid integer,
    processtypeid integer,
    isgrade integer,
    positive_grade integer,
    absent_sign integer
  );
  INSERT INTO tmp_mid_grades (id, cid, grade, mc_name, jcid, processtypeid, isgrade, positive_grade, absent_sign)
  SELECT tg.id_term_grades, tg.cid, tg.grade, coalesce(mc.name, c.title)::text, tg.jcid, et.processtypeid,
         CASE WHEN coalesce(v.isgrade, 0) <> 0 THEN 1 ELSE 0 END,
         CASE WHEN coalesce(v.positive_grade, false) THEN 1 ELSE 0 END,
         CASE WHEN coalesce(v.absent_sign, 0) <> 0 THEN 1 ELSE 0 END
    FROM term_grades tg
    JOIN journalcertification jc ON jc.jcid = tg.jcid
    LEFT JOIN courses c ON c.cid = tg.cid
    LEFT JOIN meta_course mc ON mc.id = c.meta_course
    LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
    LEFT JOIN LATERAL (SELECT v2.isgrade, v2.positive_grade, v2.absent_sign
                         FROM schedule_grades_values v2
                        WHERE lower(v2.value) = lower(tg.grade)
                        ORDER BY v2.valid LIMIT 1) v ON true
   WHERE tg.mid = abs(p_mid) AND coalesce(tg.grade, '') <> '';
  RETURN 1;
END
$$;

-- The grade tab of the learner's file on the caller's connection: one row
-- per discipline of the journal grades (tmp_mid_grades) and of the working
-- copy of his other grades (tmp_pfg) in tmp_mid_grades2, with the copy's
-- grades per semester ("_1" .. "_12", several joined by ";", each with the
-- key of its first row in "_N_info"), the control form and the journal's
-- grades, and the diploma grade with its row's key; tmp_mid_grades2_titles
-- gives the grid's columns (caption, field) in order. Either source table
-- may be missing.
CREATE OR REPLACE FUNCTION xp_mid_grades_table_view(p_mid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  cols text := '';
  sels text := '';
  pfg text := 'SELECT NULL::integer AS xp_pf_g_id, NULL::integer AS cid, NULL::text AS grade, NULL::integer AS semestr, '
              'NULL::integer AS to_diplom, NULL::text AS course_name WHERE false';
  tmg text := 'SELECT NULL::integer AS cid, NULL::text AS grade, NULL::integer AS processtypeid WHERE false';
BEGIN
  IF to_regclass('pg_temp.tmp_pfg') IS NOT NULL THEN
    pfg := format('SELECT xp_pf_g_id, cid, grade, semestr, to_diplom, course_name::text FROM tmp_pfg WHERE mid = %s',
                  abs(p_mid));
  END IF;
  IF to_regclass('pg_temp.tmp_mid_grades') IS NOT NULL THEN
    tmg := 'SELECT cid, grade, processtypeid FROM tmp_mid_grades';
  END IF;
  FOR n IN 1..12 LOOP
    cols := cols || format('"_%1$s" text, "_%1$s_info" integer, ', n);
    sels := sels || format('(SELECT string_agg(p.grade, '';'' ORDER BY p.xp_pf_g_id) FROM pfg p WHERE p.cid = d.cid '
                           'AND p.semestr = %1$s), (SELECT min(p.xp_pf_g_id) FROM pfg p WHERE p.cid = d.cid AND '
                           'p.semestr = %1$s), ', n);
  END LOOP;
  DROP TABLE IF EXISTS tmp_mid_grades2;
  EXECUTE 'CREATE TEMPORARY TABLE tmp_mid_grades2 (cid integer, mc_name text, processtypeid integer, ' || cols
          || 'process_name text, journal text, diplom text, diplom_info integer)';
  EXECUTE 'WITH pfg AS (' || pfg || '), tmg AS (' || tmg || '), '
          'd AS (SELECT cid FROM tmg WHERE cid IS NOT NULL UNION SELECT cid FROM pfg WHERE cid IS NOT NULL) '
          'INSERT INTO tmp_mid_grades2 '
          'SELECT d.cid, coalesce(mc.name, c.title, (SELECT max(p.course_name) FROM pfg p WHERE p.cid = d.cid))::text, '
          '       (SELECT min(t.processtypeid) FROM tmg t WHERE t.cid = d.cid), ' || sels ||
          '       (SELECT pr.name FROM processes pr WHERE pr.pid = (SELECT min(t.processtypeid) FROM tmg t WHERE t.cid = d.cid)), '
          '       (SELECT string_agg(t.grade, '', '') FROM tmg t WHERE t.cid = d.cid), '
          '       dp.grade, dp.xp_pf_g_id '
          '  FROM d '
          '  LEFT JOIN courses c ON c.cid = d.cid '
          '  LEFT JOIN meta_course mc ON mc.id = c.meta_course '
          '  LEFT JOIN LATERAL (SELECT p.grade, p.xp_pf_g_id FROM pfg p WHERE p.cid = d.cid AND p.to_diplom = 1 '
          '                      ORDER BY p.xp_pf_g_id DESC LIMIT 1) dp ON true';
  DROP TABLE IF EXISTS tmp_mid_grades2_titles;
  CREATE TEMPORARY TABLE tmp_mid_grades2_titles (caption text, field text, ord integer);
  INSERT INTO tmp_mid_grades2_titles (caption, field, ord)
  SELECT 'Дисциплина', 'mc_name', 0
  UNION ALL SELECT n || ' семестр', '_' || n, n FROM generate_series(1, 12) n
  UNION ALL SELECT 'Форма контроля', 'process_name', 13
  UNION ALL SELECT 'Оценки по журналу', 'journal', 14
  UNION ALL SELECT 'Оценка в диплом', 'diplom', 15;
  RETURN 1;
END
$$;

-- The report table of the specialist notes of one learner in one term:
-- tmp_report_spec on the caller's connection, the section by its text,
-- the author's name, newest first within a section. The third argument
-- (the caller's "0") is kept for the report's callers and not used.
CREATE OR REPLACE FUNCTION xp_fill_report_spec(p_term integer, p_mid integer, p_kind text)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_spec;
  CREATE TEMPORARY TABLE tmp_report_spec AS
  SELECT pi.piid, xp_f_get_mid_fio(pi.mid, 0) AS learner, t.title AS term,
         CASE pi.section WHEN 'm321101' THEN 'Раздел методиста' WHEN 'm321102' THEN 'Раздел медика'
                         WHEN 'm321103' THEN 'Раздел психолога' WHEN 'm321104' THEN 'Раздел курсового офицера'
                         WHEN 'm321105' THEN 'Раздел научного руководителя' WHEN 'm321106' THEN 'Раздел тьютора'
                         ELSE pi.section END::text AS section,
         xp_f_get_mid_fio(pi.author, 1) AS author, pi.modified, pi.content, pi.content2
    FROM personal_info pi
    LEFT JOIN terms t ON t.trmid = pi.trmid
   WHERE pi.mid = p_mid AND pi.trmid = p_term
   ORDER BY pi.section, pi.modified DESC;
  RETURN 1;
END
$$;

-- The text pages of portfolios for the report "Портфолио" into
-- tmp_report_portfolio2 on the caller's connection: all portfolios of the
-- person of the personal file p_key (learner's or staff member's file).
-- The report "Портфолио" serves both files and reads the staff title rows
-- of these portfolios too: the title table is made (empty) when a learner's
-- print comes first on the connection.
CREATE OR REPLACE FUNCTION xp_fill_report_portfolio2(p_key integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_report_portfolio (
    xp_key integer, mid integer, fio text, year_name text, year_begin date, year_end date, position text, division text
  );
  DROP TABLE IF EXISTS tmp_report_portfolio2;
  CREATE TEMPORARY TABLE tmp_report_portfolio2 AS
  SELECT p.xp_key, p.mid, xp_f_get_mid_fio(p.mid, 0) AS fio, sy.name AS year_name, sy.begdate AS year_begin,
         p.teachers, p.incuryear, p.i_family, p.inpeople, p.ipride, p.likecourse, p.iwantyear, p.imast, p.mydo,
         p.ihopedo, p.dost1, p.vpechat1, p.dumayu1, p.dost2, p.vpechat2, p.dumayu2, p.dost3, p.vpechat3, p.dumayu3,
         p.dost4, p.vpechat4, p.dumayu4, p.kd_pansion, p.kd_edu, p.kd_sport, p.kd_social, p.kd_other, p.kd_i,
         p.mch_1, p.mch_2, p.mch_3, p.mch_4, p.mch_5, p.mch_6, p.mch_7, p.mch_8, p.parent1, p.parent2
    FROM xp_portfolio p
    LEFT JOIN school_year sy ON sy.xp_key = p.year
   WHERE p.mid = (SELECT f.mid FROM xp_personal_file f WHERE f.xp_pf_id = p_key)
   ORDER BY sy.begdate, p.xp_key;
END
$$;

-- What forbids deleting a learner outright, '' when nothing: he is the
-- curator or mentor of a study group (the groups named).
CREATE OR REPLACE FUNCTION xp_CheckStudent1(p_mid integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(string_agg(reason, E'\r\n' ORDER BY n), '')
    FROM (SELECT 1 AS n, 'Куратор или наставник учебной группы: ' || string_agg(g.name, ', ' ORDER BY g.name) AS reason
            FROM groupname g
           WHERE p_mid IN (g.class_teacher, g.class_teacher2)
          HAVING count(*) > 0) r
$$;

-- The sections of the personal file that still hold the learner's rows,
-- '' when none: distance learning, grades, penalties, privileges, exam
-- results, personal data, portfolio; separated by ", ".
CREATE OR REPLACE FUNCTION xp_CheckStudent2(p_mid integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce(string_agg(section, ', ' ORDER BY n), '')
    FROM (SELECT 1 AS n, 'Дистанционное обучение' AS section WHERE EXISTS (SELECT 1 FROM xp_personal_file_dl WHERE mid = p_mid)
          UNION ALL SELECT 2, 'Оценки' WHERE EXISTS (SELECT 1 FROM xp_personal_file_grades WHERE mid = p_mid)
          UNION ALL SELECT 3, 'Взыскания' WHERE EXISTS (SELECT 1 FROM xp_personal_file_penalty WHERE mid = p_mid)
          UNION ALL SELECT 4, 'Льготы' WHERE EXISTS (SELECT 1 FROM xp_personal_file_privilege WHERE mid = p_mid)
          UNION ALL SELECT 5, 'Результаты ЕГЭ' WHERE EXISTS (SELECT 1 FROM xp_personal_file_ege WHERE mid = p_mid)
          UNION ALL SELECT 6, 'Личные сведения' WHERE EXISTS (SELECT 1 FROM personal_info WHERE mid = p_mid)
          UNION ALL SELECT 7, 'Портфолио' WHERE EXISTS (SELECT 1 FROM xp_portfolio WHERE mid = p_mid)) s
$$;

-- The data of the personal-file report: one row per person of the list
-- "|id,id,...|" (person ids; anything but digits separates them) in
-- tmp_report_personal_files, in the order of the list.
CREATE OR REPLACE FUNCTION xp_fill_report_personal_files(p_mids text)
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_personal_files;
  CREATE TEMPORARY TABLE tmp_report_personal_files (n integer, mid integer, lastname text, firstname text,
    patronymic text, birthday date, sex text, military_rank text, category text, group_name text, login text,
    country text, subject text, address text, photo bytea);
  INSERT INTO tmp_report_personal_files
  SELECT ids.n, p.mid, p.lastname, p.firstname, p.patronymic, pf.birthday, pf.sex, mr.title, psc.name,
         (SELECT g.name FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid)
           WHERE gu.mid = p.mid ORDER BY g.gid LIMIT 1),
         p.login, co.name, sub.subject, pf.registrationaddress, pf.photo
    FROM (SELECT x::integer AS mid, min(o) AS n
            FROM regexp_split_to_table(coalesce(p_mids, ''), '[^0-9]+') WITH ORDINALITY AS t(x, o)
           WHERE x <> ''
           GROUP BY x) ids
    JOIN people p ON p.mid = ids.mid
    LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
    LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
    LEFT JOIN prep_struc_category psc ON psc.cid = pf.category
    LEFT JOIN xp_countries co ON co.idcountry = pf.residingcountry
    LEFT JOIN xp_subjects sub ON sub.idsubject = pf.residingsubject;
  RETURN (SELECT count(*) FROM tmp_report_personal_files);
END
$$;

-- The next pass number: one more than the largest all-digit pass number of
-- the personal files, '1' when there is none.
CREATE OR REPLACE FUNCTION xp_fget_new_certificate_number()
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT (coalesce(max(btrim(certificatenumber)::numeric), 0) + 1)::text
    FROM xp_personal_file
   WHERE btrim(certificatenumber) ~ '^[0-9]{1,18}$'
$$;

-- A person of the same three names (trimmed, letter case ignored): the
-- smallest key, NULL when there is none; kind 1 looks among the staff only,
-- any other kind among everybody.
CREATE OR REPLACE FUNCTION find_people_by_name(lname text, fname text, pname text, kind integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT find_people_by_name_ex(lname, fname, pname, kind, '{}'::integer[])
$$;

-- The learner's current main group: the latest membership (by its key) of a
-- permanent group that is not a subgroup; no row when there is none.
CREATE OR REPLACE FUNCTION xp_learner_main_group(p_mid integer)
RETURNS SETOF groupname LANGUAGE sql STABLE AS
$$
  SELECT gn.*
    FROM groupuser gu
    JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid)
   WHERE gu.mid = p_mid AND gu.cid = -1
   ORDER BY gu.id DESC
   LIMIT 1
$$;

-- The main group a learner held last within a period (p_from null: from the
-- start): by the walk of his movements of whole groups, the group he was in
-- at p_to, else the one he left last within the period (a graduate's or an
-- expelled learner's final group). A learner without movements has his
-- current main group; no row when he held none.
CREATE OR REPLACE FUNCTION xp_learner_group_held(p_mid integer, p_from date, p_to date)
RETURNS SETOF groupname LANGUAGE plpgsql STABLE AS
$$
DECLARE
  r record;
  v_group integer;
  v_before integer;
  v_held integer;
BEGIN
  FOR r IN SELECT t.xp_date, t.group_from, t.group_to, s."Type" AS kind
             FROM groupuser_transfer t
             LEFT JOIN xp_status s ON s.xp_key = t.xp_status
            WHERE t.mid = p_mid AND coalesce(t.cid, -1) = -1 AND t.xp_date <= p_to
            ORDER BY t.xp_date, t.xp_key LOOP
    v_before := v_group;
    v_group := xp_student_group_step(v_group, r.group_from, r.group_to, r.kind);
    IF v_group IS NULL AND (p_from IS NULL OR r.xp_date >= p_from) THEN
      v_held := coalesce(v_before, nullif(r.group_from, 0), v_held);
    END IF;
  END LOOP;
  IF NOT EXISTS (SELECT 1 FROM groupuser_transfer t WHERE t.mid = p_mid AND coalesce(t.cid, -1) = -1) THEN
    RETURN QUERY SELECT * FROM xp_learner_main_group(p_mid);
    RETURN;
  END IF;
  RETURN QUERY SELECT gn.* FROM groupname gn
                WHERE gn.gid = coalesce(v_group, v_held) AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid);
END
$$;
