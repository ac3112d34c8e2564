-- The lessons of the timetable on their dates: a lesson of a variant takes
-- place in every week that uses the variant (the variant the week's study
-- period binds it to, else, when that is null or 0, the week's own), on the
-- week's start date plus its day of the week (1 Monday ... 7 Sunday),
-- counted from the Monday of the week (a week may start on another day). trmid is the term the week is
-- bound to, else the term of type 1 of the variant's school year that holds
-- the date (0 when none); gid the
-- lesson's group and owner_gid the group it belongs to (itself for a group);
-- std_trmid is the study period the week belongs to; std_year the school
-- year of the lesson's study period (that of trmid, null when none).
CREATE OR REPLACE VIEW vw_schedule AS
  SELECT y.*, (SELECT t.year FROM terms t WHERE t.trmid = y.trmid) AS std_year
    FROM (SELECT x.*,
         coalesce(x.std_trmid, (SELECT max(t.trmid) FROM terms t
                    WHERE t.year = x.school_year AND coalesce(t.term_type_id, 1) = 1
                      AND x.lesson_date BETWEEN str_to_date(t.term_begin, '%d.%m.%Y')
                                            AND str_to_date(t.term_end, '%d.%m.%Y')), 0) AS trmid
    FROM (SELECT s.sheid, w.week_id, s.sh_var_id, (date_trunc('week', w.wstart_date)::date + s.day_of_week - 1) AS lesson_date, s.period, s.extra_periods,
                 s.gid AS main_gid, g.name AS groupname, s.cid, s.teacher_mid, s.rid, v.s_year_id AS school_year,
                 s.gid, CASE WHEN coalesce(g.owner_gid, 0) <> 0 THEN g.owner_gid ELSE s.gid END AS owner_gid,
                 tw.trmid AS std_trmid, s.pair_type_id
            FROM qdm_weeks w
            -- the study period of the week (the first one when the week is in two)
            LEFT JOIN LATERAL (SELECT t.trmid, t.sh_var_id FROM term_weeks t WHERE t.week_id = w.week_id
                                ORDER BY t.trmid LIMIT 1) tw ON true
            JOIN qdm_schedule s ON s.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id)
            LEFT JOIN qdm_schedule_variants v ON v.sh_var_id = s.sh_var_id
            LEFT JOIN groupname g ON g.gid = s.gid) x) y;
