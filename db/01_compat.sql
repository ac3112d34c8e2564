-- MySQL-style helpers that the client's SQL texts call. Arguments are
-- anycompatible so that domain-typed and mixed arguments resolve.

-- if(condition, a, b): a when the condition holds, else b (NULL counts as false).
CREATE OR REPLACE FUNCTION "if"(cond boolean, a anycompatible, b anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN cond THEN a ELSE b END $$;

-- A numeric condition counts as true when it is not zero.
CREATE OR REPLACE FUNCTION "if"(cond bigint, a anycompatible, b anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT CASE WHEN cond <> 0 THEN a ELSE b END $$;

-- ifnull(a, b): a unless it is NULL, else b.
CREATE OR REPLACE FUNCTION ifnull(a anycompatible, b anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(a, b) $$;

-- find_in_set(needle, 'a,b,c'): 1-based position of needle in the
-- comma-separated list, 0 when absent, NULL when either argument is NULL.
-- A needle that holds a comma is never found.
CREATE OR REPLACE FUNCTION find_in_set(needle anycompatible, list text)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$
  SELECT CASE
    WHEN needle IS NULL OR list IS NULL THEN NULL
    WHEN position(',' IN needle::text) > 0 THEN 0
    ELSE COALESCE((SELECT min(t.n)::integer
                     FROM unnest(string_to_array(list, ',')) WITH ORDINALITY AS t(item, n)
                    WHERE t.item = needle::text), 0)
  END
$$;

-- Translates a MySQL date format ('%d.%m.%Y %H:%i:%s') into a to_timestamp()
-- pattern. Other characters are kept literally.
CREATE OR REPLACE FUNCTION xp_compat_date_format(fmt text)
RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS
$$
DECLARE
  result text := '';
  i integer := 1;
  c text;
  n integer := length(fmt);
BEGIN
  WHILE i <= n LOOP
    c := substr(fmt, i, 1);
    IF c = '%' AND i < n THEN
      i := i + 1;
      c := substr(fmt, i, 1);
      result := result || CASE c
        WHEN 'd' THEN 'DD'   WHEN 'e' THEN 'FMDD'
        WHEN 'm' THEN 'MM'   WHEN 'c' THEN 'FMMM'
        WHEN 'Y' THEN 'YYYY' WHEN 'y' THEN 'YY'
        WHEN 'H' THEN 'HH24' WHEN 'k' THEN 'HH24'
        WHEN 'h' THEN 'HH12' WHEN 'I' THEN 'HH12' WHEN 'l' THEN 'HH12'
        WHEN 'i' THEN 'MI'
        WHEN 's' THEN 'SS'   WHEN 'S' THEN 'SS'
        WHEN 'f' THEN 'US'
        WHEN 'p' THEN 'AM'
        WHEN 'M' THEN 'FMMonth' WHEN 'b' THEN 'Mon'
        WHEN 'T' THEN 'HH24:MI:SS'
        WHEN 'j' THEN 'DDD'
        ELSE '"' || c || '"'
      END;
    ELSIF c = '"' THEN
      result := result || '\"';
    ELSIF c ~ '[A-Za-z]' THEN
      result := result || '"' || c || '"';
    ELSE
      result := result || c;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN result;
END
$$;

-- str_to_date(text, format): the date the text spells in the MySQL format
-- ('%d.%m.%Y'), or in a PostgreSQL pattern ('dd.mm.yyyy') when the format has
-- no '%'; NULL when the text does not fit or names no valid date, as MySQL
-- answers. Callers compare the result with dates, so it is a date.
CREATE OR REPLACE FUNCTION str_to_date(value text, fmt text)
RETURNS date LANGUAGE plpgsql STABLE PARALLEL SAFE AS
$$
BEGIN
  -- to_timestamp reads an empty text as 0001-01-01 BC.
  IF value IS NULL OR fmt IS NULL OR btrim(value) = '' THEN
    RETURN NULL;
  END IF;
  IF position('%' IN fmt) = 0 THEN
    RETURN to_timestamp(value, fmt)::date;
  END IF;
  RETURN to_timestamp(value, xp_compat_date_format(fmt))::date;
EXCEPTION WHEN others THEN
  RETURN NULL;
END
$$;

-- month(date): the month number 1-12, as MySQL answers; NULL for NULL.
CREATE OR REPLACE FUNCTION month(value date)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT EXTRACT(MONTH FROM value)::integer $$;

-- DATE_FORMAT(moment, format): the moment as text in the MySQL format
-- ('%d.%m.%Y'); NULL for a NULL moment or format.
CREATE OR REPLACE FUNCTION date_format(moment timestamp without time zone, fmt text)
RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$ SELECT to_char(moment, xp_compat_date_format(fmt)) $$;

-- weekday(d): 0 for Monday ... 6 for Sunday.
CREATE OR REPLACE FUNCTION weekday(d timestamp without time zone)
RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT extract(isodow FROM d)::integer - 1 $$;

-- ADDDAYS(d, n): the day n days after d (before it for a negative n).
CREATE OR REPLACE FUNCTION adddays(d date, n integer)
RETURNS date LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT d + n $$;

-- date_add(t, interval): t moved by the interval.
CREATE OR REPLACE FUNCTION date_add(t timestamp without time zone, step interval)
RETURNS timestamp without time zone LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT t + step $$;

-- StrToInt(text): the integer of a decimal text; NULL for anything else.
CREATE OR REPLACE FUNCTION strtoint(value text)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS
$$
BEGIN
  RETURN trim(value)::integer;
EXCEPTION WHEN others THEN
  RETURN NULL;
END
$$;


-- database(): the name the catalogue queries compare TABLE_SCHEMA with; the
-- tables live in the current schema.
CREATE OR REPLACE FUNCTION database()
RETURNS text LANGUAGE sql STABLE AS
$$ SELECT current_schema()::text $$;
