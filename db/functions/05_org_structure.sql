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
