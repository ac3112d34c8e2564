-- Educational standards and competences.

-- Above 0 when a temporary table of that name exists on this connection.
CREATE OR REPLACE FUNCTION xp_exists_tmptable(tablename text) RETURNS integer
LANGUAGE sql STABLE AS
$$
  SELECT count(*)::integer FROM pg_catalog.pg_class c
   WHERE c.relname = lower(tablename) AND c.relkind IN ('r', 'p')
     AND c.relnamespace = pg_catalog.pg_my_temp_schema();
$$;

-- The array without any occurrence of the element; null stays null.
CREATE OR REPLACE FUNCTION anyarray_remove(arr anyarray, element anyelement) RETURNS anyarray
LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN arr IS NULL THEN NULL
              ELSE array_remove(arr, element) END;
$$;
