-- The terms a group studies in each school year: its row of the year's
-- history (the course it is on) with the terms of that year and of the
-- group's term kind; the dates as dates.
CREATE OR REPLACE VIEW vw_group_terms AS
SELECT gh.gid, gh.name, gh.year AS kurs, gh.school_year, t.trmid,
       to_date(t.term_begin, 'dd.mm.yyyy') AS term_begin, to_date(t.term_end, 'dd.mm.yyyy') AS term_end,
       t.trmid AS std_trmid
  FROM group_history gh
  JOIN terms t ON t.year = gh.school_year AND coalesce(t.term_type_id, 1) = coalesce(gh.term_type_id, 1)
 WHERE coalesce(t.term_begin, '') <> '' AND coalesce(t.term_end, '') <> '';

-- The terms-list entry of a group's term: the n-th term of the group's
-- school year (by its begin date) is the n-th entry of the terms list of the
-- education year the group is in.
CREATE OR REPLACE VIEW vw_gid_tlid_trmid AS
SELECT g.gid, tl.tlid, g.trmid
  FROM (SELECT gt.gid, gt.trmid, gt.kurs,
               row_number() OVER (PARTITION BY gt.gid, gt.school_year ORDER BY gt.term_begin, gt.trmid) AS n
          FROM vw_group_terms gt) g
  JOIN educationyears ey ON ey.number = g.kurs
  JOIN (SELECT l.tlid, l.eyid, row_number() OVER (PARTITION BY l.eyid ORDER BY l.sorting, l.tlid) AS n
          FROM termslist l) tl ON tl.eyid = ey.eyid AND tl.n = g.n;
