-- The terms a group studies in each school year: its row of the year's
-- history (the course it is on) with the terms of that year and of the
-- group's term kind; the dates as dates.
CREATE OR REPLACE VIEW vw_group_terms AS
SELECT gh.gid, gh.name, gh.year AS kurs, gh.school_year, t.trmid,
       to_date(t.term_begin, 'dd.mm.yyyy') AS term_begin, to_date(t.term_end, 'dd.mm.yyyy') AS term_end
  FROM group_history gh
  JOIN terms t ON t.year = gh.school_year AND coalesce(t.term_type_id, 1) = coalesce(gh.term_type_id, 1)
 WHERE coalesce(t.term_begin, '') <> '' AND coalesce(t.term_end, '') <> '';
