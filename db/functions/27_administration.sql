-- Administration: the institution-wide options.

-- An option read as an integer; unset or not a whole number gives the default.
CREATE OR REPLACE FUNCTION options_get_int_value(option_name text, default_value integer)
RETURNS integer LANGUAGE plpgsql STABLE AS
$$
DECLARE
  t text;
BEGIN
  SELECT trim(convert_from(o.value, 'UTF8')) INTO t FROM options o WHERE o.name = option_name LIMIT 1;
  IF t IS NULL OR t !~ '^-?[0-9]{1,9}$' THEN
    RETURN default_value;
  END IF;
  RETURN t::integer;
END
$$;

-- An option read as text; unset gives the default.
CREATE OR REPLACE FUNCTION options_get_string_value(option_name text, default_value text DEFAULT '')
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT convert_from(o.value, 'UTF8') FROM options o WHERE o.name = option_name LIMIT 1),
                  default_value)
$$;

-- An option's text (stored as UTF-8 bytes); null when the option is not set.
CREATE OR REPLACE FUNCTION read_option(option_name text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT convert_from(o.value, 'UTF8') FROM options o WHERE o.name = option_name LIMIT 1
$$;

-- The user registry: the rights of every person of the roles (one role, or
-- all for 0) on the objects of one top access section, one row per person,
-- role and object, in the connection's table tmp_data.
CREATE OR REPLACE FUNCTION xp_get_users_registry(role_id integer, section_id integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_data;
  CREATE TEMPORARY TABLE tmp_data AS
  SELECT p.mid, p.login AS "Логин", xp_f_get_mid_fio(p.mid, 0) AS "Фамилия Имя Отчество", g.name AS "Роль",
         r.name AS "Объект доступа", coalesce(a.value, 'Нет') AS "Уровень доступа"
    FROM permission2mid m
    JOIN people p ON p.mid = m.mid
    JOIN permission_groups g ON g.pmid = m.pmid
    JOIN xp_access_rasdel r ON r.parent = section_id
    LEFT JOIN xp_access a ON a.role = g.pmid AND a.rasdel = r.xp_key AND a.report_id IS NULL
                         AND coalesce(a.syid, 0) = 0 AND coalesce(a.org_id, 0) = 0
   WHERE (coalesce(role_id, 0) = 0 OR g.pmid = role_id);
END
$$;

-- The same per role: the level of each object of the section and the number
-- of the role's members (the role's key in mid).
CREATE OR REPLACE FUNCTION xp_get_role_registry(role_id integer, section_id integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_data;
  CREATE TEMPORARY TABLE tmp_data AS
  SELECT g.pmid AS mid, g.name AS "Роль", r.name AS "Объект доступа", coalesce(a.value, 'Нет') AS "Уровень доступа",
         (SELECT count(*) FROM permission2mid m WHERE m.pmid = g.pmid)::integer AS "Пользователей"
    FROM permission_groups g
    JOIN xp_access_rasdel r ON r.parent = section_id
    LEFT JOIN xp_access a ON a.role = g.pmid AND a.rasdel = r.xp_key AND a.report_id IS NULL
                         AND coalesce(a.syid, 0) = 0 AND coalesce(a.org_id, 0) = 0
   WHERE (coalesce(role_id, 0) = 0 OR g.pmid = role_id);
END
$$;

-- Brings the data dictionary in line with the live tables of schema public:
-- a dataset for every table without one, a field for every column without
-- one, the type, position and key flag of the known fields brought up to
-- date. Translations and descriptions are never touched. Each change is one
-- row of tmp_sync_log of the connection ('i' added, 'u' changed); the caller
-- reads and drops it.
CREATE OR REPLACE FUNCTION qdm_synchronize_db_struct()
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  c record;
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_sync_log (
    id serial, TName character varying(100), FName character varying(100), Sync_action character varying(1));

  FOR c IN
    SELECT t.table_name::text AS tname
      FROM information_schema.tables t
     WHERE t.table_schema = 'public' AND t.table_catalog = current_database() AND t.table_type = 'BASE TABLE'
       AND t.table_name NOT IN ('qdm_datasets', 'qdm_fields', 'xp_log', 'xp_log_fields', 'xp_log_settings')
       AND NOT EXISTS (SELECT 1 FROM qdm_datasets d WHERE lower(d.dsname) = lower(t.table_name::text))
     ORDER BY 1
  LOOP
    INSERT INTO qdm_datasets (dsname, dstype) VALUES (c.tname, 't');
    INSERT INTO tmp_sync_log (TName, FName, Sync_action) VALUES (c.tname, NULL, 'i');
  END LOOP;

  -- The live columns of the described tables.
  DROP TABLE IF EXISTS tmp_sync_columns;
  CREATE TEMPORARY TABLE tmp_sync_columns AS
  SELECT d.dataset_id, d.dsname, att.attname::text AS fname, att.attnum::integer AS fnum,
         format_type(att.atttypid, NULL) AS ftype, pg_get_expr(def.adbin, def.adrelid) AS fdefault,
         CASE WHEN att.attnotnull THEN 0 ELSE -1 END AS fisnull,
         CASE WHEN EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = rel.oid AND i.indisprimary
                                                     AND att.attnum = ANY (i.indkey)) THEN -1 ELSE 0 END AS fkey,
         CASE WHEN att.attidentity <> '' OR coalesce(pg_get_expr(def.adbin, def.adrelid), '') LIKE 'nextval(%' THEN -1 ELSE 0 END
           AS fidentity,
         -- Dictionary rows may differ in case from a column unless another
         -- column of the table has the same name in lower case.
         NOT EXISTS (SELECT 1 FROM pg_attribute a2 WHERE a2.attrelid = rel.oid AND a2.attnum > 0 AND NOT a2.attisdropped
                        AND a2.attnum <> att.attnum AND lower(a2.attname) = lower(att.attname)) AS caseless
    FROM qdm_datasets d
    JOIN pg_class rel ON lower(rel.relname) = lower(d.dsname) AND rel.relkind IN ('r', 'p')
    JOIN pg_namespace n ON n.oid = rel.relnamespace AND n.nspname = 'public'
    JOIN pg_attribute att ON att.attrelid = rel.oid AND att.attnum > 0 AND NOT att.attisdropped
    LEFT JOIN pg_attrdef def ON def.adrelid = rel.oid AND def.adnum = att.attnum
   WHERE d.dstype = 't'
     AND lower(d.dsname) NOT IN ('qdm_datasets', 'qdm_fields', 'xp_log', 'xp_log_fields', 'xp_log_settings');

  INSERT INTO tmp_sync_log (TName, FName, Sync_action)
  SELECT c2.dsname, c2.fname, 'u'
    FROM tmp_sync_columns c2
    JOIN qdm_fields f ON f.dataset_id = c2.dataset_id AND (f.fname = c2.fname OR (c2.caseless AND lower(f.fname) = lower(c2.fname)))
   WHERE f.ftype IS DISTINCT FROM c2.ftype OR f.fnum IS DISTINCT FROM c2.fnum
      OR (coalesce(f.finprimarykey, 0) <> 0) <> (c2.fkey <> 0)
   ORDER BY c2.dsname, c2.fnum;
  -- A key flag is rewritten only when the field's keyness changed, so the
  -- non-zero marks other writers store stay as they are.
  UPDATE qdm_fields f
     SET ftype = c2.ftype, fnum = c2.fnum,
         finprimarykey = CASE WHEN (coalesce(f.finprimarykey, 0) <> 0) = (c2.fkey <> 0) THEN f.finprimarykey ELSE c2.fkey END
    FROM tmp_sync_columns c2
   WHERE f.dataset_id = c2.dataset_id AND (f.fname = c2.fname OR (c2.caseless AND lower(f.fname) = lower(c2.fname)))
     AND (f.ftype IS DISTINCT FROM c2.ftype OR f.fnum IS DISTINCT FROM c2.fnum
          OR (coalesce(f.finprimarykey, 0) <> 0) <> (c2.fkey <> 0));

  INSERT INTO tmp_sync_log (TName, FName, Sync_action)
  SELECT c2.dsname, c2.fname, 'i'
    FROM tmp_sync_columns c2
   WHERE NOT EXISTS (SELECT 1 FROM qdm_fields f WHERE f.dataset_id = c2.dataset_id AND (f.fname = c2.fname OR (c2.caseless AND lower(f.fname) = lower(c2.fname))))
   ORDER BY c2.dsname, c2.fnum;
  INSERT INTO qdm_fields (dataset_id, fnum, fname, ftype, fdefault, fisnull, finprimarykey, fisidentity)
  SELECT c2.dataset_id, c2.fnum, c2.fname, c2.ftype, c2.fdefault, c2.fisnull, c2.fkey, c2.fidentity
    FROM tmp_sync_columns c2
   WHERE NOT EXISTS (SELECT 1 FROM qdm_fields f WHERE f.dataset_id = c2.dataset_id AND (f.fname = c2.fname OR (c2.caseless AND lower(f.fname) = lower(c2.fname))));

  DROP TABLE tmp_sync_columns;
END
$$;
