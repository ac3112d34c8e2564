-- The report centre's reports on the results of a school year and on the
-- graduates: each function drops and creates its report's temporary tables
-- from the graduations (transfers of status type 'Выпуск'), the assignments
-- of the personal files and the reviews received from the troops.

-- The graduates of a period: the graduation, the group it names (else the
-- group the graduate last entered before it), the group's cathedra and
-- programme, and where the graduate was assigned.
CREATE OR REPLACE FUNCTION xp_graduates_of_period(period_begin date, period_end date)
RETURNS TABLE (mid integer, gid integer, grad_date date, group_name text, cathedra_id integer, cathedra text,
               education_level integer, ps_id integer, level_name text, edu_direct_id integer, direction text,
               branch text, region text)
LANGUAGE sql STABLE AS
$$
  SELECT DISTINCT ON (u.mid) u.mid, g.gid, u.xp_date, g.name::text, c.idcathedra,
         coalesce(nullif(c."ShortName", ''), c.cathedra)::text, g.ideducationlevel, ps.ps_id, ps.name::text,
         ed.edu_direct_id, trim(coalesce(td.training_index || ' ', '') || coalesce(td.training_direct, ed.name, '')),
         b.name::text, mr.name::text
    FROM groupuser_transfer u
    LEFT JOIN LATERAL (SELECT t.group_to FROM groupuser_transfer t
                        WHERE t.mid = u.mid AND t.group_to > 0 AND t.cid = -1
                          AND (t.xp_date < u.xp_date OR (t.xp_date = u.xp_date AND t.xp_key < u.xp_key))
                        ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1) t2 ON true
    LEFT JOIN groupname g ON g.gid = CASE WHEN coalesce(u.group_from, 0) = 0 THEN t2.group_to ELSE u.group_from END
    LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
    LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id
    LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level
    LEFT JOIN xp_personal_file pf ON pf.mid = u.mid
    LEFT JOIN cmilitarybranches b ON b.cmilitarybranches = pf.dist_militarybranch
    LEFT JOIN cmilitaryregion mr ON mr.cmilitaryregion = pf.dist_militaryregion
   WHERE u.cid = -1 AND u.xp_date BETWEEN period_begin AND period_end
     AND u.xp_status IN (SELECT s.xp_key FROM xp_status s WHERE s."Type" = 'Выпуск')
   ORDER BY u.mid, u.xp_date, u.xp_key;
$$;

-- Whether a programme is among those a report asks for: a null or empty
-- list asks for every programme, and then for the learners of groups without
-- a speciality too; a list asks for just its programmes.
CREATE OR REPLACE FUNCTION xp_programme_asked(ps_id integer, programmes integer[])
RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$
  SELECT coalesce(cardinality(programmes), 0) = 0 OR ps_id = ANY (programmes);
$$;

-- A grade of a review ('2'..'5'); null for anything else.
CREATE OR REPLACE FUNCTION xp_review_grade(grade text)
RETURNS integer LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN grade IN ('2', '3', '4', '5') THEN grade::integer END;
$$;

-- The bounds of a school year.
CREATE OR REPLACE FUNCTION xp_school_year_bounds(school_year_key integer, OUT period_begin date, OUT period_end date)
LANGUAGE sql STABLE AS
$$
  SELECT sy.begdate, sy.enddate FROM school_year sy WHERE sy.xp_key = school_year_key;
$$;

-- A graduate's latest processed review received by the limit (any date when
-- the limit is null); no row when none has come.
CREATE OR REPLACE FUNCTION xp_latest_review(person integer, review_limit date)
RETURNS SETOF qdm_review LANGUAGE sql STABLE AS
$$
  SELECT * FROM qdm_review q
   WHERE q.mid = person AND coalesce(q.is_processed, 0) <> 0 AND (review_limit IS NULL OR q.reviewdate <= review_limit)
   ORDER BY q.reviewdate DESC NULLS LAST, q.id DESC LIMIT 1;
$$;

-- The graduates of a period of the programmes (all when null or empty) with their
-- latest review by the limit, counted per the dimensions asked for (the
-- others left null): the graduates, those assigned, the reviews received
-- and missing, conforming to the post or not, dismissed from the service,
-- not used by their speciality, with penalties, and the reviews' average
-- grade over the seven indicators.
CREATE OR REPLACE FUNCTION xp_graduate_review_totals(review_limit date, period_begin date, period_end date,
                                                     programmes integer[], by_level boolean, by_direction boolean,
                                                     by_cathedra boolean, by_branch boolean)
RETURNS TABLE (level_name text, direction text, cathedra text, branch text, graduates bigint, assigned bigint,
               reviews bigint, missing bigint, conform bigint, not_conform bigint, fired bigint, not_by_spec bigint,
               penalties bigint, avg_grade numeric)
LANGUAGE sql STABLE AS
$$
  SELECT CASE WHEN by_level THEN g.level_name END, CASE WHEN by_direction THEN g.direction END,
         CASE WHEN by_cathedra THEN g.cathedra END, CASE WHEN by_branch THEN g.branch END,
         count(*), count(g.branch), count(r.id), count(*) - count(r.id),
         count(r.id) FILTER (WHERE lower(coalesce(r.conformity, '')) LIKE 'соответств%'),
         count(r.id) FILTER (WHERE lower(coalesce(r.conformity, '')) NOT LIKE 'соответств%'),
         count(r.id) FILTER (WHERE coalesce(r.is_fired, 0) <> 0),
         count(r.id) FILTER (WHERE coalesce(r.is_not_distributed_by_spec, 0) <> 0),
         count(r.id) FILTER (WHERE coalesce(trim(r.penalty), '') NOT IN ('', '0', 'нет')),
         round(avg((SELECT avg(v) FROM unnest(ARRAY[xp_review_grade(r.taktika), xp_review_grade(r.military),
                                                   xp_review_grade(r.generalmilitary), xp_review_grade(r.drill),
                                                   xp_review_grade(r.fire), xp_review_grade(r.independence),
                                                   xp_review_grade(r.organizational)]) v)), 2)
    FROM xp_graduates_of_period(period_begin, period_end) g
    LEFT JOIN LATERAL xp_latest_review(g.mid, review_limit) r ON true
   WHERE xp_programme_asked(g.ps_id, programmes)
   GROUP BY 1, 2, 3, 4;
$$;

-- Part I of the distribution and the reviews: per programme and the branch
-- of the troops the graduates were sent to, the graduates and the reviews
-- received by the limit.
CREATE OR REPLACE FUNCTION xp_fill_report_37(review_limit date, year_begin date, year_end date, programmes integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_37;
  CREATE TEMPORARY TABLE tmp_report_37 AS
  SELECT t.level_name, t.direction, coalesce(t.branch, 'не распределены') AS branch, t.graduates, t.reviews, t.missing,
         t.conform, t.not_conform, t.avg_grade
    FROM xp_graduate_review_totals(review_limit, year_begin, year_end, programmes, true, true, false, true) t
   ORDER BY t.level_name, t.direction, t.branch NULLS LAST;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The same by the cathedras the graduates' groups belong to.
CREATE OR REPLACE FUNCTION xp_fill_report_104(review_limit date, year_begin date, year_end date, programmes integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_104;
  CREATE TEMPORARY TABLE tmp_report_104 AS
  SELECT coalesce(t.cathedra, 'без кафедры') AS cathedra, t.direction, t.graduates, t.assigned, t.reviews, t.missing,
         t.conform, t.not_conform, t.avg_grade
    FROM xp_graduate_review_totals(review_limit, year_begin, year_end, programmes, false, true, true, false) t
   ORDER BY t.cathedra NULLS LAST, t.direction;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Part II: the indicators of the service of the year's graduates, per
-- programme, from their processed reviews. An empty programme list narrows
-- nothing (the page sends it so when none is ticked).
CREATE OR REPLACE FUNCTION xp_fill_report_38(school_year_key integer, programmes integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_38;
  CREATE TEMPORARY TABLE tmp_report_38 AS
  SELECT g.level_name, g.direction, count(DISTINCT g.mid) AS graduates, count(r.id) AS reviews,
         round(avg(xp_review_grade(r.taktika)), 2) AS taktika,
         round(avg(xp_review_grade(r.military)), 2) AS military,
         round(avg(xp_review_grade(r.generalmilitary)), 2) AS generalmilitary,
         round(avg(xp_review_grade(r.drill)), 2) AS drill,
         round(avg(xp_review_grade(r.fire)), 2) AS fire,
         round(avg(xp_review_grade(r.independence)), 2) AS independence,
         round(avg(xp_review_grade(r.organizational)), 2) AS organizational
    FROM xp_school_year_bounds(school_year_key) sy
    CROSS JOIN LATERAL xp_graduates_of_period(sy.period_begin, sy.period_end) g
    LEFT JOIN LATERAL xp_latest_review(g.mid, NULL) r ON true
   WHERE xp_programme_asked(g.ps_id, programmes)
   GROUP BY g.level_name, g.direction
   ORDER BY g.level_name, g.direction;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Part III: the graduates' reviews by the kinds of training: how many were
-- rated 5, 4, 3 and 2 in each and the average.
CREATE OR REPLACE FUNCTION xp_fill_report_39(year_begin date, year_end date, programmes integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_39;
  CREATE TEMPORARY TABLE tmp_report_39 AS
  WITH grades AS (
    SELECT k.sorting, k.kind, xp_review_grade(k.grade) AS grade
      FROM xp_graduates_of_period(year_begin, year_end) g
      JOIN LATERAL xp_latest_review(g.mid, NULL) r ON true,
           LATERAL (VALUES (1, 'Тактическая подготовка', r.taktika), (2, 'Военно-специальная подготовка', r.military),
                           (3, 'Общевоенная подготовка', r.generalmilitary), (4, 'Строевая подготовка', r.drill),
                           (5, 'Огневая подготовка', r.fire), (6, 'Самостоятельность', r.independence),
                           (7, 'Организаторские способности', r.organizational)) k(sorting, kind, grade)
     WHERE xp_programme_asked(g.ps_id, programmes))
  SELECT sorting, kind, count(grade) AS rated, count(*) FILTER (WHERE grade = 5) AS five,
         count(*) FILTER (WHERE grade = 4) AS four, count(*) FILTER (WHERE grade = 3) AS three,
         count(*) FILTER (WHERE grade = 2) AS two, round(avg(grade), 2) AS avg_grade
    FROM grades GROUP BY sorting, kind ORDER BY sorting;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The year grades of the school year per learner of the programmes (all when null or empty),
-- with the programme of the main group the learner held in that year (graduates and
-- expelled learners included). A group without a speciality has no programme: its
-- learners count when every programme is asked for.
CREATE OR REPLACE FUNCTION xp_learner_year_results(school_year_key integer, programmes integer[])
RETURNS TABLE (mid integer, level_name text, direction text, grades integer, avg_grade numeric, min_grade integer,
               max_grade integer)
LANGUAGE sql STABLE AS
$$
  SELECT y.mid, ps.name::text,
         trim(coalesce(td.training_index || ' ', '') || coalesce(td.training_direct, ed.name, '')),
         count(*)::integer, avg(xp_review_grade(trim(y.grade))), min(xp_review_grade(trim(y.grade))),
         max(xp_review_grade(trim(y.grade)))
    FROM qdm_year_grades y
    -- the group each learner of the year held in it, looked up once per learner
    LEFT JOIN (SELECT m.mid, h.f_militaryprofession
                 FROM (SELECT DISTINCT g.mid FROM qdm_year_grades g WHERE g.school_year = school_year_key) m
                 LEFT JOIN school_year sy ON sy.xp_key = school_year_key
                 LEFT JOIN LATERAL xp_learner_group_held(m.mid, sy.begdate, coalesce(sy.enddate, current_date)) h ON true) g
      ON g.mid = y.mid
    LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level
    LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id
   WHERE y.school_year = school_year_key AND xp_review_grade(trim(y.grade)) IS NOT NULL
     AND xp_programme_asked(ps.ps_id, programmes)
   GROUP BY y.mid, ps.name, td.training_index, td.training_direct, ed.name;
$$;

-- The average year grades of the school year per programme; the learners
-- without one under their own row.
CREATE OR REPLACE FUNCTION xp_fill_report_total_avg_v2(school_year_key integer, programmes integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_total_avg;
  CREATE TEMPORARY TABLE tmp_report_total_avg AS
  SELECT coalesce(r.level_name, 'без программы') AS level_name, r.direction, count(*) AS learners, sum(r.grades) AS grades,
         round(sum(r.avg_grade * r.grades) / nullif(sum(r.grades), 0), 2) AS avg_grade
    FROM xp_learner_year_results(school_year_key, programmes) r
   GROUP BY r.level_name, r.direction
   ORDER BY r.level_name NULLS LAST, r.direction;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The results of the school year per programme: the learners graded, how
-- many finished it with only excellent, with good and excellent, with
-- satisfactory grades and with failing ones, the quality and the average;
-- the learners without a programme under their own row.
CREATE OR REPLACE FUNCTION xp_fill_report_95(school_year_key integer, programmes integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_95;
  CREATE TEMPORARY TABLE tmp_report_95 AS
  SELECT coalesce(r.level_name, 'без программы') AS level_name, r.direction, count(*) AS learners,
         count(*) FILTER (WHERE r.min_grade = 5) AS excellent,
         count(*) FILTER (WHERE r.min_grade = 4) AS good,
         count(*) FILTER (WHERE r.min_grade = 3) AS satisfactory,
         count(*) FILTER (WHERE r.min_grade = 2) AS failing,
         round(100.0 * count(*) FILTER (WHERE r.min_grade >= 4) / count(*), 1) AS quality,
         round(sum(r.avg_grade * r.grades) / sum(r.grades), 2) AS avg_grade
    FROM xp_learner_year_results(school_year_key, programmes) r
   GROUP BY r.level_name, r.direction
   ORDER BY r.level_name NULLS LAST, r.direction;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The distribution and the reviews of the year's graduates grouped by the
-- programme level (1), the direction (2) or the direction and the cathedra (3).
CREATE OR REPLACE FUNCTION xp_fill_report_98_2(school_year_key integer, grouping_mode integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_98;
  CREATE TEMPORARY TABLE tmp_report_98 AS
  SELECT coalesce(CASE WHEN grouping_mode = 1 THEN t.level_name ELSE nullif(t.direction, '') END, 'без программы')
           AS group_name,
         CASE WHEN grouping_mode = 3 THEN coalesce(t.cathedra, 'без кафедры') ELSE '' END AS cathedra,
         t.graduates, t.assigned, t.reviews, t.missing, t.conform, t.not_conform, t.avg_grade
    FROM xp_school_year_bounds(school_year_key) sy
    CROSS JOIN LATERAL xp_graduate_review_totals(NULL, sy.period_begin, sy.period_end, NULL, grouping_mode = 1,
                                                 grouping_mode <> 1, grouping_mode = 3, false) t
   ORDER BY 1, 2;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The generalised results of the reviews of the year's graduates per
-- programme, and the graduates withdrawn: dismissed from the service or not
-- used by their speciality.
CREATE OR REPLACE FUNCTION xp_fill_report_102_withdrawal_data(school_year_key integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_102;
  CREATE TEMPORARY TABLE tmp_report_102 AS
  SELECT t.level_name, t.direction, t.graduates, t.reviews, t.conform, t.not_conform, t.fired, t.not_by_spec,
         t.penalties, t.avg_grade
    FROM xp_school_year_bounds(school_year_key) sy
    CROSS JOIN LATERAL xp_graduate_review_totals(NULL, sy.period_begin, sy.period_end, NULL, true, true, false, false) t
   ORDER BY t.level_name, t.direction;
  GET DIAGNOSTICS n = ROW_COUNT;
  DROP TABLE IF EXISTS tmp_report_102_withdrawal;
  CREATE TEMPORARY TABLE tmp_report_102_withdrawal AS
  SELECT xp_f_get_mid_fio(g.mid, 0) AS fio, g.group_name, r.militaryunit,
         CASE WHEN coalesce(r.is_fired, 0) <> 0 THEN 'Уволен с военной службы'
              ELSE 'Используется не по специальности' END AS reason
    FROM xp_school_year_bounds(school_year_key) sy
    CROSS JOIN LATERAL xp_graduates_of_period(sy.period_begin, sy.period_end) g
    JOIN LATERAL xp_latest_review(g.mid, NULL) r ON true
   WHERE coalesce(r.is_fired, 0) <> 0 OR coalesce(r.is_not_distributed_by_spec, 0) <> 0
   ORDER BY 1;
  RETURN n;
END
$$;
