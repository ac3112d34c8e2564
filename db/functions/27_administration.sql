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
