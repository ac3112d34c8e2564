-- The study groups that may have lessons in a week: the groups with a history
-- row in the school year (or in a year whose main year it is) of a term the
-- week is linked to, with the group's name of that year, that term and the
-- week's timetable variant in that term (the term week's own, else the
-- week's).
CREATE OR REPLACE VIEW vw_week_group_variant AS
  SELECT DISTINCT gh.gid, tw.week_id, coalesce(y.main, y.xp_key) AS school_year, gh.name AS group_name, tw.trmid,
         coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) AS sh_var_id
    FROM term_weeks tw
    JOIN terms t ON t.trmid = tw.trmid
    JOIN school_year y ON y.xp_key = t.year
    JOIN group_history gh ON gh.school_year = y.xp_key
    LEFT JOIN qdm_weeks w ON w.week_id = tw.week_id;
