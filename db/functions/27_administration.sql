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

