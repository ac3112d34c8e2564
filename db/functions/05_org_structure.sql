-- The natural sort key of a name: a leading number padded with zeros to
-- four digits, then the name, so that "2 кафедра" sorts before "10 кафедра".
CREATE OR REPLACE FUNCTION for_sorted_with_numder4(value text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
  SELECT CASE
    WHEN value IS NULL THEN NULL
    WHEN value ~ '^\s*[0-9]+' THEN
      lpad(substring(value FROM '^\s*([0-9]+)'), 4, '0') || substring(value FROM '^\s*[0-9]+(.*)$')
    ELSE value
  END
$$;

-- The main school year of a moment: the one whose dates hold it, else the
-- latest one begun before it; NULL when there is none.
CREATE OR REPLACE FUNCTION xp_fget_cur_school_year(moment timestamp with time zone)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce(
    (SELECT xp_key FROM school_year
      WHERE main IS NULL AND moment::date BETWEEN begdate AND enddate
      ORDER BY begdate DESC LIMIT 1),
    (SELECT xp_key FROM school_year
      WHERE main IS NULL AND begdate <= moment::date
      ORDER BY begdate DESC LIMIT 1))
$$;

-- The units directly below a unit: key is the table key of the unit and
-- kind its class (0 faculty, 1 structural division, 2 cathedra; 0 with key
-- 0 is the institution). Each with its structure id, name, head (last name
-- with initials; null without a head), short name and code.
CREATE OR REPLACE FUNCTION xp_get_departments(unit_key integer, unit_class integer)
RETURNS TABLE (unitid integer, unitname character varying, chief character varying,
               shortname character varying, code character varying)
LANGUAGE plpgsql STABLE AS
$$
#variable_conflict use_column
DECLARE
  parent_id integer := CASE unit_class
                         WHEN 1 THEN coalesce(unit_key, 0) | 268435456
                         WHEN 2 THEN coalesce(unit_key, 0) | 536870912
                         ELSE coalesce(unit_key, 0)
                       END;
BEGIN
  RETURN QUERY
  SELECT d.id, d.name::character varying,
         CASE WHEN h.mid > 0 THEN xp_f_get_mid_fio(h.mid, 1) END::character varying,
         d.shortname::character varying, d.code::character varying
    FROM vw_divisions d
    CROSS JOIN LATERAL (
      SELECT CASE d.kind
               WHEN 0 THEN (SELECT s.f_director_mid FROM struct_divisions s WHERE s.sdid = d.id & 268435455)
               WHEN 1 THEN (SELECT c."Chief" FROM cathedras c WHERE c.idcathedra = d.id & 268435455)
               ELSE (SELECT f.dean FROM faculty f WHERE f.idfaculty = d.id)
             END AS mid) h
   WHERE d.owner_dep = parent_id AND d.id <> parent_id;
END
$$;

-- The qualification plans of units for a calendar year, into the temporary
-- table tmptable92 (one row): qualify_plan lists the staff of the units (the
-- structure ids in tmp_struct.did) with a qualification-improvement course
-- (xp_teacher_edu.inctraining) that begins or ends in the year,
-- retraining_plan those with a professional-retraining course
-- (profretraining); names as "Фамилия И.О." joined by ", ", null when there
-- is none. No unit but 0, or no tmp_struct, gives a row of nulls.
CREATE OR REPLACE FUNCTION xp_fill_report_92(plan_year integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  units integer[] := '{}';
BEGIN
  IF to_regclass('pg_temp.tmp_struct') IS NOT NULL THEN
    EXECUTE 'SELECT coalesce(array_agg(did) FILTER (WHERE did <> 0), ''{}'') FROM tmp_struct' INTO units;
  END IF;
  DROP TABLE IF EXISTS tmptable92;
  CREATE TEMPORARY TABLE tmptable92 (qualify_plan text, retraining_plan text);
  EXECUTE
    'WITH staff AS (SELECT DISTINCT s.mid FROM vw_staff s WHERE s.depid = ANY ($1)), '
    '     courses AS (SELECT e.mid, e.inctraining, e.profretraining FROM xp_teacher_edu e '
    '                  WHERE e.mid IN (SELECT mid FROM staff) '
    '                    AND $2 IN (extract(year FROM e.dateedubegin), extract(year FROM e.dateedu))) '
    'INSERT INTO tmptable92 (qualify_plan, retraining_plan) '
    'SELECT (SELECT string_agg(n.fio, '', '' ORDER BY n.fio) FROM (SELECT DISTINCT xp_f_get_mid_fio(c.mid, 1) AS fio '
    '          FROM courses c WHERE coalesce(c.inctraining, 0) <> 0) n), '
    '       (SELECT string_agg(n.fio, '', '' ORDER BY n.fio) FROM (SELECT DISTINCT xp_f_get_mid_fio(c.mid, 1) AS fio '
    '          FROM courses c WHERE coalesce(c.profretraining, 0) <> 0) n)'
    USING units, plan_year;
  RETURN 1;
END
$$;

-- Whether two periods given as 'dd.mm.yyyy' texts (as terms keep them) share
-- a day: 1 when they do, else 0; a missing or unreadable date shares none.
CREATE OR REPLACE FUNCTION PeriodDateOk(begin1 text, end1 text, begin2 text, end2 text)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  b1 date; e1 date; b2 date; e2 date;
BEGIN
  IF coalesce(trim(begin1), '') = '' OR coalesce(trim(end1), '') = ''
     OR coalesce(trim(begin2), '') = '' OR coalesce(trim(end2), '') = '' THEN
    RETURN 0;
  END IF;
  BEGIN
    b1 := to_date(begin1, 'DD.MM.YYYY');
    e1 := to_date(end1, 'DD.MM.YYYY');
    b2 := to_date(begin2, 'DD.MM.YYYY');
    e2 := to_date(end2, 'DD.MM.YYYY');
  EXCEPTION WHEN others THEN
    RETURN 0;
  END;
  IF b1 <= e2 AND b2 <= e1 THEN
    RETURN 1;
  END IF;
  RETURN 0;
END
$$;

-- The sort key of a name that may begin with a number: the number padded
-- to six digits and the rest after it, at most 8 characters.
-- The time of day of a period's start or stop, kept as minutes from midnight.
CREATE OR REPLACE FUNCTION period_time(minutes integer)
RETURNS time LANGUAGE sql IMMUTABLE AS
$$ SELECT time '00:00' + make_interval(mins => coalesce(minutes, 0)) $$;

CREATE OR REPLACE FUNCTION for_sorted_with_numder6(value text)
RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
  SELECT left(CASE
    WHEN value IS NULL THEN NULL
    WHEN value ~ '^\s*[0-9]+' THEN
      lpad(substring(value FROM '^\s*([0-9]+)'), 6, '0') || substring(value FROM '^\s*[0-9]+(.*)$')
    ELSE value
  END, 8)
$$;

-- The organisation tree: rebuilds departments from the units (fictive
-- cathedras stay out) and, with with_positions, one row per staff slot
-- under its unit. Rows that stay keep sortorder, info and unchecked; new
-- rows come marked unchecked '1'; rows gone lose their links. With
-- with_links a new position row whose holder teaches disciplines
-- (teachers.cid > 0) gets them as its discipline links. The number of
-- rows of the tree.
CREATE OR REPLACE FUNCTION xp_fill_departments(with_positions boolean, with_links boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_fill_departments;
  CREATE TEMPORARY TABLE tmp_fill_departments (
    did integer PRIMARY KEY, owner_did integer, name character varying(255), only_name character varying(255),
    code character varying(40), mid integer, rate numeric, is_position integer, kind integer, pid integer);

  INSERT INTO tmp_fill_departments
  SELECT f.idfaculty, coalesce(f.f_owner, 0), f.faculty, f.faculty, f.subdivision_code,
         nullif(f.dean, 0), NULL, 0, 2, 0
    FROM faculty f;
  INSERT INTO tmp_fill_departments
  SELECT sd.sdid | 268435456, coalesce(sd.f_owner, 0), sd.divisionname, sd.divisionname, sd.code,
         nullif(sd.f_director_mid, 0), NULL, 0, 0, 0
    FROM struct_divisions sd;
  INSERT INTO tmp_fill_departments
  SELECT c.idcathedra | 536870912, coalesce(c.faculty, 0), c.cathedra, c.cathedra, c.subdivision_code,
         nullif(c."Chief", 0), NULL, 0, 1, 0
    FROM cathedras c
   WHERE NOT coalesce(c.fictive, false);

  IF with_positions THEN
    INSERT INTO tmp_fill_departments
    SELECT fp.fpid | 134217728, u.did, pos.name, pos.name, u.code, nullif(fp.mid, 0), fp.rate, 1, 2,
           coalesce(fp.positionid, 0)
      FROM faculty_personnel fp
      JOIN tmp_fill_departments u ON u.did = fp.facultyid AND u.kind = 2
      LEFT JOIN positions pos ON pos.pid = fp.positionid;
    INSERT INTO tmp_fill_departments
    SELECT dp.dpid | 402653184, u.did, pos.name, pos.name, u.code, nullif(dp.mid, 0), dp.rate, 1, 0,
           coalesce(dp.positionid, 0)
      FROM division_personnel dp
      JOIN tmp_fill_departments u ON u.did = (dp.sdid | 268435456)
      LEFT JOIN positions pos ON pos.pid = dp.positionid;
    INSERT INTO tmp_fill_departments
    SELECT cp.cpid | 671088640, u.did, pos.name, pos.name, u.code, nullif(cp.mid, 0), cp.rate, 1, 1,
           coalesce(cp.positionid, 0)
      FROM cathedra_personnel cp
      JOIN tmp_fill_departments u ON u.did = (cp.cid | 536870912)
      LEFT JOIN positions pos ON pos.pid = cp.positionid;
  END IF;

  DELETE FROM departments_courses l WHERE NOT EXISTS (SELECT 1 FROM tmp_fill_departments t WHERE t.did = l.did);
  DELETE FROM departments_groups l WHERE NOT EXISTS (SELECT 1 FROM tmp_fill_departments t WHERE t.did = l.did);
  DELETE FROM departments d WHERE NOT EXISTS (SELECT 1 FROM tmp_fill_departments t WHERE t.did = d.did);

  UPDATE departments d
     SET owner_did = t.owner_did, name = t.name, only_name = t.only_name, code = t.code, mid = t.mid,
         rate = t.rate, is_position = t.is_position, kind = t.kind, pid = t.pid
    FROM tmp_fill_departments t
   WHERE t.did = d.did;

  IF with_links THEN
    INSERT INTO departments_courses (did, cid)
    SELECT DISTINCT t.did, te.cid
      FROM tmp_fill_departments t
      JOIN teachers te ON te.mid = t.mid AND te.cid > 0
     WHERE t.is_position = 1
       AND NOT EXISTS (SELECT 1 FROM departments d WHERE d.did = t.did)
       AND EXISTS (SELECT 1 FROM courses c WHERE c.cid = te.cid);
  END IF;

  INSERT INTO departments (did, owner_did, name, only_name, code, mid, rate, is_position, kind, unchecked,
                           sortorder, role, pid, not_in)
  SELECT t.did, t.owner_did, t.name, t.only_name, t.code, t.mid, t.rate, t.is_position, t.kind, '1',
         0, 0, t.pid, 0
    FROM tmp_fill_departments t
   WHERE NOT EXISTS (SELECT 1 FROM departments d WHERE d.did = t.did);

  SELECT count(*) INTO n FROM departments;
  DROP TABLE tmp_fill_departments;
  RETURN n;
END
$$;

-- The material-base report: xp_fill_umb_struct lays out the standard bases
-- with their standard types (element rows, lvl 1) and the five weapon
-- categories (lvl 1, no base number) with the equipment groups in them
-- (lvl 10); xp_fill_umb_data adds the items (lvl 0, data_id > 0) under
-- their element or group. sort orders the rows (fixed-width parts, byte
-- order). An item row carries its own percentages: broken = its wear %,
-- operable = 100 or 0; canceled = its units to be written off. The form
-- weights the percentages by the units when it sums them.
CREATE OR REPLACE FUNCTION xp_umb_categories() RETURNS TABLE (k integer, title text)
LANGUAGE sql IMMUTABLE AS $$
  SELECT * FROM (VALUES
    (1, 'современные (новейшие) образцы вооружения и военной техники'),
    (2, 'перспективные образцы вооружения и военной (специальной) техники планируемые к принятию на вооружение Кетлаки'),
    (3, 'образцы вооружения и военной (специальной) техники, снятые с вооружения Кетлаки и используемые в процессе обучения'),
    (4, 'трофейные образцы вооружения и военной (специальной) техники, используемые в процессе обучения'),
    (5, 'иные (иностранные, кустарные и др.) образцы вооружения и военной (специальной) техники, используемые в процессе обучения')
  ) v(k, title)
$$;

CREATE OR REPLACE FUNCTION xp_fill_umb_struct() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_umb;
  CREATE TEMP TABLE tmp_umb (
    sort text COLLATE "C",
    base_id text,
    base_title text,
    title text,
    title2 text,
    item_type integer,
    item_type_id integer,
    item_ek001_id integer,
    data_id integer DEFAULT 0,
    lvl integer,
    req integer,
    total integer,
    broken integer,
    operable integer,
    canceled integer
  );

  -- The standard bases, numbered in the order of their standard types.
  WITH bases AS (
    SELECT b.tfobid, b.title,
           row_number() OVER (ORDER BY coalesce(s.sorting, 0), b.standard_type, b.tfobid) AS no
      FROM training_facilites_object_bases b
      LEFT JOIN std_base_types s ON s.id = b.standard_type
     WHERE b.standard_type IS NOT NULL
  ), elements AS (
    SELECT t.tfobid, 1 AS item_type, t.tfotid AS id, t.title::text AS title, coalesce(t.norm_qty, 0) AS req
      FROM training_facilites_object_types t WHERE t.standard_type IS NOT NULL
    UNION ALL
    SELECT r.tfobid, 2, r.rtid, r.name::text, coalesce(r.std_amount, 0)::integer
      FROM roomtypes r WHERE r.standard_type IS NOT NULL
    UNION ALL
    SELECT e.tfobid, 3, e.id, e.name::text, coalesce(e.std_amount, 0)::integer
      FROM equip_type e WHERE e.standard_type IS NOT NULL
  )
  INSERT INTO tmp_umb (sort, base_id, base_title, title, title2, item_type, item_type_id, item_ek001_id, data_id,
                       lvl, req)
  SELECT lpad(b.no::text, 4, '0') || '.' || el.item_type || '.' || lpad(el.id::text, 8, '0'),
         b.no::text, b.title, el.title, '', el.item_type, el.id, 0, 0, 1, el.req
    FROM elements el JOIN bases b ON b.tfobid = el.tfobid;

  -- The weapon categories and the equipment groups of their samples.
  INSERT INTO tmp_umb (sort, base_id, base_title, title, title2, item_type, item_type_id, item_ek001_id, data_id,
                       lvl, req)
  SELECT '9999.' || c.k, '', '', c.title, '', 3, 0, 0, 0, 1, 0
    FROM xp_umb_categories() c;
  INSERT INTO tmp_umb (sort, base_id, base_title, title, title2, item_type, item_type_id, item_ek001_id, data_id,
                       lvl, req)
  SELECT DISTINCT '9999.' || c.k || '.' || lpad(g.idequipgroup::text, 8, '0'), '', '', g.groupname::text, '',
         3, 0, 0, 0, 10, 0
    FROM equipment e
    JOIN xp_umb_categories() c ON c.title = e.samples
    JOIN equip_group g ON g.idequipgroup = e.idequipgroup
   WHERE coalesce(e.status, '') <> 'Списано';

  SELECT count(*) INTO n FROM tmp_umb;
  RETURN n;
END
$$;

CREATE OR REPLACE FUNCTION xp_fill_umb_data() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  n integer;
BEGIN
  -- Facility objects, rooms and equipment under the element of their type.
  INSERT INTO tmp_umb (sort, base_id, base_title, title, title2, item_type, item_type_id, item_ek001_id, data_id,
                       lvl, req, total, broken, operable, canceled)
  SELECT u.sort || '.' || lpad(i.id::text, 8, '0'), u.base_id, u.base_title, i.title, '', u.item_type,
         u.item_type_id, i.ek001, i.id, 0, NULL, i.units, coalesce(i.broken, 0),
         CASE WHEN i.operable THEN 100 ELSE 0 END, CASE WHEN i.canceled THEN i.units ELSE 0 END
    FROM tmp_umb u
    JOIN (SELECT 1 AS item_type, o.typeid AS type_id, o.tfoid AS id,
                 coalesce(nullif(o.short_title, ''), o.full_title)::text AS title, 1 AS units, o.broken,
                 coalesce(o.operable, 0) = 1 AS operable, coalesce(o.canceled, 0) = 1 AS canceled, 0 AS ek001
            FROM training_facilites_objects o WHERE coalesce(o.isactive, 1) = 1
          UNION ALL
          SELECT 2, r.type, r.rid,
                 (CASE strpos(r.name, r.short_name) WHEN 1 THEN r.name ELSE concat_ws(' ', r.short_name, r.name) END)::text,
                 1, r.broken, coalesce(r.operable, 0) = 1, coalesce(r.canceled, 0) = 1, 0
            FROM rooms r
          UNION ALL
          SELECT 3, e.id_type, e.idequipment, e.equipname::text, greatest(coalesce(e.quantity, 0), 0), e.broken,
                 coalesce(e.operable, false), coalesce(e.canceled, 0) = 1, coalesce(e.ek001, 0)
            FROM equipment e WHERE coalesce(e.status, '') <> 'Списано') i
      ON i.item_type = u.item_type AND i.type_id = u.item_type_id
   WHERE u.lvl = 1 AND u.base_id <> '' AND u.data_id = 0;

  -- The samples of the weapon categories: ungrouped ones right under the
  -- category, the others under their group.
  INSERT INTO tmp_umb (sort, base_id, base_title, title, title2, item_type, item_type_id, item_ek001_id, data_id,
                       lvl, req, total, broken, operable, canceled)
  SELECT '9999.' || c.k || '.' || lpad(coalesce(g.idequipgroup, 0)::text, 8, '0') || '.'
           || lpad(e.idequipment::text, 8, '0'),
         '', '', e.equipname::text, coalesce(e.inventnumber, '')::text, 3, coalesce(e.id_type, 0),
         coalesce(e.ek001, 0), e.idequipment, 0, NULL, greatest(coalesce(e.quantity, 0), 0), coalesce(e.broken, 0),
         CASE WHEN coalesce(e.operable, false) THEN 100 ELSE 0 END,
         CASE WHEN coalesce(e.canceled, 0) = 1 THEN greatest(coalesce(e.quantity, 0), 0) ELSE 0 END
    FROM equipment e
    JOIN xp_umb_categories() c ON c.title = e.samples
    LEFT JOIN equip_group g ON g.idequipgroup = e.idequipgroup
   WHERE coalesce(e.status, '') <> 'Списано';

  SELECT count(*) INTO n FROM tmp_umb;
  RETURN n;
END
$$;

-- The position of a term in its school year counted from 0, in the order of
-- its type and then its start; -1 for an unknown term.
CREATE OR REPLACE FUNCTION xp_fget_term_num(p_trmid integer)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT CASE WHEN t.trmid IS NULL THEN -1 ELSE (SELECT count(*)::integer
                     FROM terms o
                    WHERE o.year = t.year
                      AND (coalesce(o.term_type_id, 1), str_to_date(o.term_begin, '%d.%m.%Y'), o.trmid)
                        < (coalesce(t.term_type_id, 1), str_to_date(t.term_begin, '%d.%m.%Y'), t.trmid)
                      AND coalesce(o.term_type_id, 1) = coalesce(t.term_type_id, 1)) END
    FROM (SELECT p_trmid AS trmid) k
    LEFT JOIN terms t ON t.trmid = k.trmid
$$;

-- The main term (of type 1) of a moment: the one of the moment's school year
-- that holds it, else the latest one of that year begun before it; 0 when none.
CREATE OR REPLACE FUNCTION xp_fget_cur_trim(moment timestamp with time zone)
RETURNS integer LANGUAGE sql STABLE AS
$$
  SELECT coalesce(
    (SELECT t.trmid FROM terms t
      WHERE t.main IS NULL AND t.year = xp_fget_cur_school_year(moment) AND coalesce(t.term_type_id, 1) = 1
        AND moment::date BETWEEN str_to_date(t.term_begin, '%d.%m.%Y') AND str_to_date(t.term_end, '%d.%m.%Y')
      ORDER BY str_to_date(t.term_begin, '%d.%m.%Y') DESC, t.trmid DESC LIMIT 1),
    (SELECT t.trmid FROM terms t
      WHERE t.main IS NULL AND t.year = xp_fget_cur_school_year(moment) AND coalesce(t.term_type_id, 1) = 1
        AND str_to_date(t.term_begin, '%d.%m.%Y') <= moment::date
      ORDER BY str_to_date(t.term_begin, '%d.%m.%Y') DESC, t.trmid DESC LIMIT 1),
    0)
$$;
-- The last day (Sunday) of the calendar week of a date.
CREATE OR REPLACE FUNCTION xp_fget_week_end(d date)
RETURNS date LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT (date_trunc('week', d)::date + 6) $$;

-- The short names of several rooms (the name when a room has none) in the
-- order of the array, joined by the separator; unknown rooms are left out,
-- null for none.
CREATE OR REPLACE FUNCTION get_rooms_short_name(rooms integer[], separator text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT string_agg(coalesce(nullif(btrim(r.short_name), ''), r."name"), separator ORDER BY u.ord)
    FROM unnest(rooms) WITH ORDINALITY u(rid, ord)
    JOIN rooms r ON r.rid = u.rid
$$;
