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
