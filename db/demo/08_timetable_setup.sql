-- The main timetable variant of the current school year and the weeks of its
-- two terms that use it: the current week and the weeks around it in the
-- autumn term (5), the first weeks of the spring term (6).
INSERT INTO qdm_schedule_variants (sh_var_id, name, sh_var_name, s_year_id) VALUES
  (1, 'Основное расписание', 'Основное расписание', 3),
  (2, 'Расписание сессии', 'Расписание сессии', 3);
SELECT setval('qdm_schedule_variants_sh_var_id_seq', 2);

CREATE TEMP TABLE demo_week_monday AS
SELECT date_trunc('week', current_date)::date AS d;

INSERT INTO qdm_weeks (week_id, week_name, calendar_name, wstart_date, wend_date, day_start, day_end, sh_var_id)
SELECT k + 3, (k + 3) || ' неделя', 'Календарь ' || y.name, m.d + 7 * k, m.d + 7 * k + 6, 1, 6, 1
  FROM demo_week_monday m, school_year y, generate_series(-2, 2) k
 WHERE y.xp_key = 3;
SELECT setval('qdm_weeks_week_id_seq', 5);

-- Each week belongs to the term its Monday falls into.
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num)
SELECT w.week_id, t.trmid, 1, w.week_name, w.week_id
  FROM qdm_weeks w
  JOIN terms t ON t.year = 3 AND w.wstart_date BETWEEN to_date(t.term_begin, 'dd.mm.yyyy')
                                                  AND to_date(t.term_end, 'dd.mm.yyyy')
UNION ALL
SELECT w.week_id, 5, 1, w.week_name, w.week_id
  FROM qdm_weeks w
 WHERE NOT EXISTS (SELECT 1 FROM terms t WHERE t.year = 3 AND w.wstart_date BETWEEN to_date(t.term_begin, 'dd.mm.yyyy')
                                                                            AND to_date(t.term_end, 'dd.mm.yyyy'));
