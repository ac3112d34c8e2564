-- Timetable settings: the disciplines the rooms serve.
INSERT INTO rooms2course (rid, cid) VALUES
  (1, 2), (3, 1), (3, 4), (3, 5), (4, 1), (4, 2), (4, 10), (4, 11), (6, 12);

-- The difficulty of disciplines for the groups 111, 112, 121 and 122.
INSERT INTO xp_groups2course (gid, coursename, value) VALUES
  (4, 'Огневая подготовка', 3), (5, 'Огневая подготовка', 3), (7, 'Огневая подготовка', 2),
  (4, 'Строевая подготовка', 1), (9, 'Строевая подготовка', 2);

-- Teachers' wishes for the pairs of the current year (db/demo/11_personnel.sql
-- gives the keys: 3 kuznetsov, 6 morozov, 8 titov): -2 never, -1 rather
-- not, 1 rather, 2 by all means.
INSERT INTO xp_teachers2time (mid, dayofweek, period, value)
SELECT v.mid, v.day, p.lid, v.value
  FROM (VALUES (3, 1, 1, 2), (3, 1, 4, -1), (3, 6, 3, -2), (6, 2, 1, 1), (6, 2, 2, 1), (8, 5, 4, -2))
       v(mid, day, n, value)
  JOIN (SELECT row_number() OVER (ORDER BY starttime) AS n, lid FROM periods WHERE s_year_id = 3 AND status = 1) p
    ON p.n = v.n;

-- Hours of kuznetsov (3) in the term of today and in the latest term (the
-- one the settings form offers first): tactics for 111 and 112, signals
-- tactics for 121, topography for the subgroup 111/2.
INSERT INTO xp_teacher_group_course (mid, cid, gid, hours, trmid)
SELECT 3, v.cid, v.gid, v.hours, t.trmid
  FROM (VALUES (1, 4, 36), (1, 5, 36), (2, 7, 24), (8, 11, 12)) v(cid, gid, hours)
  CROSS JOIN (SELECT trmid FROM terms WHERE year = 3 AND current_date
                BETWEEN to_date(term_begin, 'dd.mm.yyyy') AND to_date(term_end, 'dd.mm.yyyy')
              UNION
              SELECT trmid FROM (SELECT trmid FROM terms ORDER BY to_date(term_begin, 'dd.mm.yyyy') DESC LIMIT 1) l) t;

-- The main timetable of the faculty of management: a week of lessons of the
-- groups 111, 112 (first course) and 121, 122 (second course), among them a
-- 4-hour tactics exercise and the two subgroups of 111 in one cell.
CREATE TEMP TABLE demo_period AS
SELECT row_number() OVER (ORDER BY starttime) AS n, lid FROM periods WHERE s_year_id = 3 AND status = 1;
-- The teachers of db/demo/11_personnel.sql by the keys it gives them (that
-- file runs after this one).
CREATE TEMP TABLE demo_teacher (login, mid) AS
VALUES ('ivanova', 2), ('kuznetsov', 3), ('morozov', 6), ('ershova', 7), ('titov', 8);

INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, extra_periods, gid, cid, teacher_mid, rid, hours, xp_part,
                          pair_type_id, idcathedra, lesson_num)
SELECT 1, l.day, p.lid, CASE WHEN l.hours > 2 THEN ARRAY[p2.lid] END, l.gid, l.cid, ARRAY[t.mid], ARRAY[l.rid],
       l.hours, l.part, l.kind, 1, l.num
  FROM (VALUES
    -- group, day, period number, discipline, teacher, room, kind, hours, part, lesson number
    (4, 1, 1, 1, 'kuznetsov', 3, 1, 2, 0, 1), (4, 1, 2, 4, 'ershova', 4, 2, 2, 0, 1),
    (4, 2, 1, 1, 'kuznetsov', 4, 3, 4, 0, 2), (4, 3, 1, 6, 'titov', 6, 3, 2, 0, 1),
    (10, 3, 2, 8, 'morozov', 4, 3, 2, 0, 1), (11, 3, 2, 8, 'kuznetsov', 5, 3, 2, 0, 1),
    (4, 4, 3, 5, 'ivanova', 3, 1, 2, 0, 1), (4, 5, 1, 4, 'ershova', 3, 1, 2, 0, 2),
    (5, 1, 1, 1, 'kuznetsov', 3, 1, 2, 0, 1), (5, 1, 3, 6, 'titov', 6, 3, 2, 0, 1),
    (5, 2, 2, 4, 'ershova', 4, 2, 2, 0, 1), (5, 3, 1, 8, 'morozov', 4, 3, 2, 0, 1),
    (5, 4, 1, 5, 'ivanova', 3, 1, 2, 0, 1), (5, 5, 2, 1, 'kuznetsov', 4, 3, 2, 0, 2),
    (7, 1, 2, 2, 'morozov', 4, 1, 2, 0, 1), (7, 2, 1, 5, 'ivanova', 3, 2, 2, 0, 1),
    (7, 2, 3, 8, 'morozov', 4, 3, 2, 0, 2), (7, 3, 3, 6, 'titov', 6, 3, 2, 0, 1),
    (7, 4, 2, 2, 'kuznetsov', 4, 3, 2, 0, 2), (7, 5, 1, 4, 'ershova', 3, 1, 2, 0, 1),
    (9, 1, 3, 5, 'ivanova', 3, 1, 2, 0, 1), (9, 2, 2, 2, 'morozov', 4, 1, 2, 0, 1),
    (9, 3, 1, 4, 'ershova', 4, 2, 2, 0, 1), (9, 4, 4, 6, 'titov', 6, 3, 2, 0, 1),
    (9, 5, 3, 8, 'morozov', 4, 3, 2, 0, 1), (9, 5, 4, 2, 'kuznetsov', 4, 3, 2, 1, 2)
  ) l(gid, day, pn, cid, login, rid, kind, hours, part, num)
  JOIN demo_period p ON p.n = l.pn
  LEFT JOIN demo_period p2 ON p2.n = l.pn + 1
  JOIN demo_teacher t ON t.login = l.login;

-- The session's variant: consultations and exams of the first course.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          idcathedra)
SELECT 2, l.day, p.lid, l.gid, l.cid, ARRAY[t.mid], ARRAY[l.rid], 2, 0, 1, 1
  FROM (VALUES
    -- group, day, period number, discipline, teacher, room
    (4, 1, 1, 1, 'kuznetsov', 3), (5, 1, 2, 1, 'kuznetsov', 3),
    (4, 3, 1, 4, 'ershova', 4), (5, 3, 2, 4, 'ershova', 4), (4, 5, 1, 5, 'ivanova', 3)
  ) l(gid, day, pn, cid, login, rid)
  JOIN demo_period p ON p.n = l.pn
  JOIN demo_teacher t ON t.login = l.login;

-- The journal of the first lecture of group 111 in the demo week: its topic,
-- set as a lecture, on the first theme of tactics (week 3 is the current
-- week of db/demo/08_timetable_setup.sql, which runs after this file).
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type)
SELECT s.sheid, 3, 2, 1
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;

-- Three equal pairs of group 112 on Thursday (the weekly editor combines them
-- into one 6-hour lesson) and a fire-training lesson of group 111 on
-- Saturday with both teachers and both rooms of its two subgroups (split
-- into one lesson per subgroup).
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          st_state_id, idcathedra, lesson_num)
SELECT 1, 4, p.lid, 5, 8, ARRAY[6], ARRAY[5], 2, 0, 3, 1, 1, 3
  FROM demo_period p WHERE p.n IN (2, 3, 4);
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          st_state_id, idcathedra, lesson_num)
SELECT 1, 6, p.lid, 4, 8, ARRAY[6, 3], ARRAY[4, 5], 2, 0, 3, 1, 1, 3
  FROM demo_period p WHERE p.n = 1;

-- The examination week (variant 2 of week 6): a consultation of ВИ-11 on
-- Wednesday, its exam on Friday and a graded credit test of ВИ-21 after it.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id) VALUES
  (2, 3, 4, 1, 5, ARRAY[6], ARRAY[5], 2, 0, 89),
  (2, 5, 4, 1, 5, ARRAY[6], ARRAY[5], 2, 0, 6),
  (2, 5, 5, 2, 1, ARRAY[6], ARRAY[5], 2, 0, 7);
