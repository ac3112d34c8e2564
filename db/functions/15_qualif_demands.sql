-- Qualification demands.

-- The Russian form of a noun for the number: One for 1, 21, 31 ...; Few for
-- 2 to 4, 22 to 24 ...; Many for the rest, 11 to 14 among them.
CREATE OR REPLACE FUNCTION plural_form(n integer, one text, few text, many text) RETURNS text
LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE
           WHEN n IS NULL THEN NULL
           WHEN abs(n) % 100 BETWEEN 11 AND 14 THEN many
           WHEN abs(n) % 10 = 1 THEN one
           WHEN abs(n) % 10 BETWEEN 2 AND 4 THEN few
           ELSE many
         END;
$$;
