-- The main timetable variant of the current school year and the weeks of its
-- two terms that use it: the current week and the weeks around it in the
-- autumn term (5), the first weeks of the spring term (6).
INSERT INTO qdm_schedule_variants_master (f_qdm_schedule_variants_master, f_terms, gen_timestamp) VALUES
  (1, 6, date_trunc('day', now()) - interval '3 days' + interval '10 hours 15 minutes');
SELECT setval('qdm_schedule_variants_master_f_qdm_schedule_variants_master_seq', 1);

INSERT INTO qdm_schedule_variants (sh_var_id, name, sh_var_name, s_year_id, sh_var_comments, f_qdm_schedule_variants_master) VALUES
  (1, 'Основное расписание', 'Основное расписание', 3, 'Расписание учебных занятий на учебный год', NULL),
  (2, 'Расписание сессии', 'Расписание сессии', 3, 'Экзаменационная сессия', NULL),
  (3, 'Весна: автоматический план', 'Весна: автоматический план', 3, 'Составлено планировщиком на весенний семестр', 1);
SELECT setval('qdm_schedule_variants_sh_var_id_seq', 3);

INSERT INTO qdm_do_schedule_variants (sh_var_id, sh_var_name, s_year_id, sh_var_comments) VALUES
  (1, 'Кружки и секции', 3, 'Дополнительное образование');
SELECT setval('qdm_do_schedule_variants_sh_var_id_seq', 1);

CREATE TEMP TABLE demo_week_monday AS
SELECT date_trunc('week', current_date)::date AS d;

INSERT INTO qdm_weeks (week_id, week_name, calendar_name, wstart_date, wend_date, day_start, day_end, sh_var_id)
SELECT k + 3, (k + 3) || ' неделя', 'Календарь ' || y.name, m.d + 7 * k, m.d + 7 * k + 6, 1, 6, 1
  FROM demo_week_monday m, school_year y, generate_series(-2, 2) k
 WHERE y.xp_key = 3;
-- The examination week after the autumn term runs on the session's variant
-- (bound through the term); the winter holidays after it have no variant.
INSERT INTO qdm_weeks (week_id, week_name, calendar_name, wstart_date, wend_date, day_start, day_end, sh_var_id, week_comment)
SELECT 6, 'Сессия', 'Календарь ' || y.name, d, d + 6, 0, 5, NULL::integer, 'Экзаменационная неделя'
  FROM school_year y, (SELECT date_trunc('week', to_date(t.term_end, 'dd.mm.yyyy'))::date - 7 AS d FROM terms t
                        WHERE t.trmid = 5) x
 WHERE y.xp_key = 3
UNION ALL
SELECT 7, 'Каникулы', 'Календарь ' || y.name, d + 7, d + 13, 0, 6, NULL, 'Зимние каникулы'
  FROM school_year y, (SELECT date_trunc('week', to_date(t.term_end, 'dd.mm.yyyy'))::date - 7 AS d FROM terms t
                        WHERE t.trmid = 5) x
 WHERE y.xp_key = 3;
SELECT setval('qdm_weeks_week_id_seq', 7);

-- Each week belongs to the term its Monday falls into.
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num)
SELECT w.week_id, t.trmid, CASE w.week_id WHEN 6 THEN 2 WHEN 7 THEN NULL ELSE 1 END, w.week_name, w.week_id
  FROM qdm_weeks w
  JOIN terms t ON t.year = 3 AND w.wstart_date BETWEEN to_date(t.term_begin, 'dd.mm.yyyy')
                                                  AND to_date(t.term_end, 'dd.mm.yyyy')
UNION ALL
SELECT w.week_id, 5, 1, w.week_name, w.week_id
  FROM qdm_weeks w
 WHERE NOT EXISTS (SELECT 1 FROM terms t WHERE t.year = 3 AND w.wstart_date BETWEEN to_date(t.term_begin, 'dd.mm.yyyy')
                                                                            AND to_date(t.term_end, 'dd.mm.yyyy'));

-- Every week has its own variant, as the group term editor requires: the
-- current week (3) keeps the main one, the weeks around it get copies of its
-- lessons (their records follow in the journal files by the week's variant).
INSERT INTO qdm_schedule_variants (sh_var_id, name, sh_var_name, s_year_id, sh_var_comments)
SELECT 10 + w.week_id, 'Основное расписание, ' || w.week_name, 'Основное расписание, ' || w.week_name, 3,
       'Расписание учебных занятий недели'
  FROM qdm_weeks w WHERE w.week_id IN (1, 2, 4, 5);
SELECT setval('qdm_schedule_variants_sh_var_id_seq', (SELECT max(sh_var_id) FROM qdm_schedule_variants));
CREATE TEMP TABLE demo_week_lessons AS
SELECT s.*, w.week_id AS demo_week FROM qdm_schedule s, qdm_weeks w WHERE s.sh_var_id = 1 AND w.week_id IN (1, 2, 4, 5);
UPDATE demo_week_lessons SET sh_var_id = 10 + demo_week, sheid = nextval('qdm_schedule_sheid_seq');
ALTER TABLE demo_week_lessons DROP COLUMN demo_week;
INSERT INTO qdm_schedule SELECT * FROM demo_week_lessons;
DROP TABLE demo_week_lessons;
UPDATE qdm_weeks SET sh_var_id = 10 + week_id WHERE week_id IN (1, 2, 4, 5);
UPDATE term_weeks SET sh_var_id = 10 + week_id WHERE week_id IN (1, 2, 4, 5);

-- Restrictions of the autumn term 2026/2027 (term 5): teacher Соколов is away
-- on Saturdays, room 214 is kept for ВИ-11 and "Общая тактика" (reason 13)
-- on Monday and Wednesday mornings, no group has lessons on Saturday's last
-- pair, and the lectures of the plan of ВИ-11 go to Tuesday's first pair.
INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, end_date, reason_id, mid) VALUES
  (1, 5, '{6}', '{1,2,4,5}', '2026-09-01', '2026-12-31', 2, 1);
SELECT setval('schedule_teachers_id_st_seq', 1);
INSERT INTO schedule_rooms (id_sr, term_id, day_of_week, period_id, begin_date, end_date, reason_id, rid, gid, cid) VALUES
  (1, 5, '{1,3}', '{1,2}', '2026-09-01', '2027-01-31', 13, 1, 1, 1);
SELECT setval('schedule_rooms_id_sr_seq', 1);
INSERT INTO schedule_groups (id_sg, term_id, day_of_week, period_id, begin_date, end_date, reason_id, "type", gid, id_ctp, event_tools_id) VALUES
  (1, 5, '{6}', '{5}', '2026-09-01', '2027-01-31', 3, 0, -1, NULL, NULL),
  (2, 5, '{2}', '{1}', '2026-09-01', '2027-01-31', NULL, 2, NULL, 1, 1);
SELECT setval('schedule_groups_id_sg_seq', 2);
-- Teacher Кузнецов (3) is on leave on Tuesdays and Thursdays in December,
-- room 2 is under repair on all days for two weeks, and group ВИ-21 is on
-- duty on the last two pairs of 18 December.
INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, end_date, reason_id, mid)
SELECT 2, 5, '{2,4}', '{1,2,4,5}', '2026-12-01', '2026-12-31', r.clrid, 3
  FROM cancellessonreasons r WHERE r.name = 'Отпуск преподавателя';
SELECT setval('schedule_teachers_id_st_seq', 2);
INSERT INTO schedule_rooms (id_sr, term_id, day_of_week, period_id, begin_date, end_date, reason_id, rid, gid, cid)
SELECT 2, 5, '{1,2,3,4,5,6}', '{1,2,4,5}', '2026-12-14', '2026-12-27', r.clrid, 2, NULL, NULL
  FROM cancellessonreasons r WHERE r.name = 'Ремонт аудитории';
SELECT setval('schedule_rooms_id_sr_seq', 2);
INSERT INTO schedule_groups (id_sg, term_id, day_of_week, period_id, begin_date, end_date, reason_id, "type", gid, id_ctp, event_tools_id)
SELECT 3, 5, '{5}', '{4,5}', '2026-12-18', '2026-12-18', r.clrid, 0, 2, NULL, NULL
  FROM cancellessonreasons r WHERE r.name = 'Привлечение личного состава к нарядам';
SELECT setval('schedule_groups_id_sg_seq', 3);

-- The examination week shows its own variant, the one its study period binds.
UPDATE qdm_weeks SET sh_var_id = 2 WHERE week_id = 6 AND sh_var_id IS NULL;

-- The processes after the two fixed ones of the seed.
SELECT setval('processes_pid_seq', (SELECT max(pid) FROM processes));

-- The calendar of the teaching process of the current autumn term (5),
-- approved: the study groups of the year study until the session of the
-- last three weeks; Sundays and holidays are days off. Ordinary study days
-- (process 2) are not stored: the calendar shows them as "нет". The two
-- streams of the first course's calendar group have their practice and
-- session.
INSERT INTO schedule_calendar (id_si, title, term_id, status, create_date, sign_date, archive_date, sign_mid,
                               approve_mid, in_schedule)
SELECT 1, '№ 1 График учебного процесса на ' || t.title, 5, 1, str_to_date(t.term_begin, 'dd.mm.yyyy') - 20,
       str_to_date(t.term_begin, 'dd.mm.yyyy') - 10, NULL, 2, 1, 1
  FROM terms t WHERE t.trmid = 5;
SELECT setval('schedule_calendar_id_si_seq', 1);

CREATE TEMP TABLE demo_calendar_days AS
SELECT g.gid, d::date AS day,
       CASE WHEN EXISTS (SELECT 1 FROM holidays h WHERE COALESCE(h.fromdate, h.date) = d::date) THEN 9
            WHEN extract(dow FROM d) = 0 THEN 24
            WHEN d::date > str_to_date(t.term_end, 'dd.mm.yyyy') - 21
              THEN (SELECT pid FROM processes WHERE name = 'Экзаменационная сессия')
            END AS process_id
  FROM terms t,
       generate_series(str_to_date(t.term_begin, 'dd.mm.yyyy'), str_to_date(t.term_end, 'dd.mm.yyyy'), interval '1 day') d,
       (VALUES (1), (2), (3)) g(gid)
 WHERE t.trmid = 5;
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term)
SELECT 1, r.gid, r.process_id, min(r.day), max(r.day), 0
  FROM (SELECT gid, day, process_id, day - (row_number() OVER (PARTITION BY gid, process_id ORDER BY day))::integer AS run
          FROM demo_calendar_days WHERE process_id IS NOT NULL) r
 GROUP BY r.gid, r.process_id, r.run;
DROP TABLE demo_calendar_days;

-- The streams of the first course (assignments of the current year).
INSERT INTO calendar_group_dates (id_si, cg_assign, process_id, date_from, date_to, transfer_term)
SELECT 1, a.id, p.pid, str_to_date(t.term_end, 'dd.mm.yyyy') - CASE WHEN g.sorting = 1 THEN 34 ELSE 20 END,
       str_to_date(t.term_end, 'dd.mm.yyyy') - CASE WHEN g.sorting = 1 THEN 21 ELSE 7 END, 0
  FROM cg_assign a
  JOIN calendar_groups g ON g.id = a.calendar_group AND g.owner_group = 1
  JOIN terms t ON t.trmid = 5 AND t.year = a.school_year
  JOIN processes p ON p.name = CASE WHEN g.sorting = 1 THEN 'Самостоятельная работа' ELSE 'Экзаменационная сессия' END;

-- The weeks of the graduating group's shortened autumn term (its limit period).
INSERT INTO ind_term_weeks (week_id, trimid)
SELECT DISTINCT w.week_id, l.id
  FROM qdm_weeks w
  JOIN term_weeks tw ON tw.week_id = w.week_id
  JOIN term_limits l ON l.trmid = tw.trmid AND periodoverlaps(l.period_start, l.period_finish, w.wstart_date, w.wend_date);
SELECT setval('ind_term_weeks_id_seq', greatest((SELECT max(id) FROM ind_term_weeks), 1));
-- The groups 111, 112, 121 and 122 follow the same calendar; their rows
-- hold only the session (study days, Sundays and holidays are gaps).
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term)
SELECT d.id_si, g.gid, d.process_id, d.date_from, d.date_to, 0
  FROM schedule_calendar_dates d, (VALUES (4), (5), (7), (9)) g(gid)
 WHERE d.id_si = 1 AND d.gid = 1
   AND d.process_id IN (SELECT pid FROM processes WHERE name = 'Экзаменационная сессия');


-- The first two weeks of the spring term (6), each on its own variant, with the
-- general-tactics lessons of group 111 (4) that the lesson-by-lesson
-- thematic plan of db/demo/17_thematic_planning.sql lists: the lectures and
-- the exercise on their plan items, a group exercise shorter than planned,
-- a seminar the work programme does not plan, and one exercise of both
-- subgroups in one cell.
INSERT INTO qdm_schedule_variants (name, sh_var_name, s_year_id, sh_var_comments) VALUES
  ('Весна: основное расписание', 'Весна: основное расписание', 3, 'Расписание учебных занятий весеннего семестра'),
  ('Весна: основное расписание, 2 неделя', 'Весна: основное расписание, 2 неделя', 3,
   'Расписание учебных занятий весеннего семестра');
INSERT INTO qdm_weeks (week_name, calendar_name, wstart_date, wend_date, day_start, day_end, sh_var_id)
SELECT k || ' неделя (весна)', 'Календарь ' || y.name, d + 7 * (k - 1), d + 7 * (k - 1) + 6, 1, 6, v.sh_var_id
  FROM school_year y, qdm_schedule_variants v, generate_series(1, 2) k,
       (SELECT date_trunc('week', to_date(t.term_begin, 'dd.mm.yyyy'))::date AS d FROM terms t WHERE t.trmid = 6) x
 WHERE y.xp_key = 3 AND v.sh_var_name = CASE k WHEN 1 THEN 'Весна: основное расписание'
                                            ELSE 'Весна: основное расписание, 2 неделя' END;
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num)
SELECT w.week_id, 6, w.sh_var_id, w.week_name, row_number() OVER (ORDER BY w.wstart_date)
  FROM qdm_weeks w JOIN qdm_schedule_variants v ON v.sh_var_id = w.sh_var_id
 WHERE v.sh_var_name LIKE 'Весна: основное расписание%';
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, extra_periods, gid, cid, teacher_mid, rid, hours, xp_part,
                          pair_type_id, idcathedra, f_organizations, lesson_num)
SELECT v.sh_var_id, l.day, p.lid, CASE WHEN l.hours > 2 THEN ARRAY[p2.lid] END, l.gid, 1, ARRAY[l.mid], ARRAY[l.rid],
       l.hours, 0, l.kind, 1, l.theme, l.num
  FROM (VALUES
    -- group, day, period number, teacher, room, kind, hours, theme, lesson number
    (4, 1, 1, 3, 3, 1, 2, 9001, 1), (4, 3, 1, 3, 3, 1, 2, 9001, 2), (4, 4, 1, 3, 4, 3, 4, 9001, 3),
    (4, 5, 1, 3, 3, 1, 2, 9002, 1), (4, 5, 3, 3, 4, 5, 2, 9002, 2), (4, 2, 3, 3, 3, 2, 2, NULL, NULL),
    (10, 2, 1, 3, 4, 3, 2, 9001, 3), (11, 2, 1, 6, 3, 3, 2, 9001, 3)
  ) l(gid, day, pn, mid, rid, kind, hours, theme, num)
  JOIN (SELECT row_number() OVER (ORDER BY starttime) AS n, lid FROM periods WHERE s_year_id = 3 AND status = 1) p ON p.n = l.pn
  LEFT JOIN (SELECT row_number() OVER (ORDER BY starttime) AS n, lid FROM periods WHERE s_year_id = 3 AND status = 1) p2
    ON p2.n = l.pn + 1
  JOIN qdm_schedule_variants v ON v.sh_var_name LIKE 'Весна: основное расписание%';

-- The head-of-cathedra cabinet of the tactics cathedra (1): a self-study
-- kind; in the main variant a lab work and a test of its teachers, a
-- self-study of group 121 and a cancelled lecture in its rooms; the
-- replaced Thursday lessons of group 112 stand in for ershova (7).
INSERT INTO eventtools (typeid, alias, typename, name, lessontype, processtypeid, alias_shedule)
SELECT 110, 'СР', 'Самостоятельная работа', 'Самостоятельная работа', 2, p.pid, 'ср'
  FROM processes p WHERE p.summary_group = 4;
SELECT setval('eventtools_typeid_seq', (SELECT max(typeid) FROM eventtools));
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          st_state_id, st_cancel_id, idcathedra, lesson_num)
SELECT 1, l.day, p.lid, l.gid, l.cid, ARRAY[l.mid], ARRAY[l.rid], 2, 0, l.kind, l.state,
       CASE WHEN l.state = 2 THEN (SELECT min(clrid) FROM CancelLessonReasons WHERE Number = '1') END, 1, l.num
  FROM (VALUES
    -- group, day, period number, discipline, teacher, room, kind, state, lesson number
    (4, 3, 4, 2, 2, 4, 4, NULL::integer, 3),
    (5, 5, 3, 2, 7, 3, 104, NULL, 2),
    (7, 5, 4, 2, 6, 5, 110, NULL, NULL),
    (4, 2, 3, 2, 2, 3, 1, 2, 4)
  ) l(gid, day, pn, cid, mid, rid, kind, state, num)
  JOIN (SELECT row_number() OVER (ORDER BY starttime) AS n, lid FROM periods WHERE s_year_id = 3 AND status = 1) p
    ON p.n = l.pn;
UPDATE qdm_schedule SET teacher_mid_before_replace = ARRAY[7]
 WHERE sh_var_id = 1 AND st_state_id = 1 AND gid = 5 AND day_of_week = 4;

-- The training camp (term 7), approved: ВИ-31 works on its own the whole
-- term, so its lessons of theoretical training may take every day. Teacher
-- Кузнецов (3), who leads its group exercises, is free only on Mondays'
-- first two pairs: fewer pairs than his exercises need, which the planner
-- reports before its run.
INSERT INTO schedule_calendar (id_si, title, term_id, status, create_date, sign_date, archive_date, sign_mid,
                               approve_mid, in_schedule)
SELECT 2, '№ 2 График ' || t.title, 7, 1, str_to_date(t.term_begin, 'dd.mm.yyyy') - 20,
       str_to_date(t.term_begin, 'dd.mm.yyyy') - 10, NULL, 2, 1, 1
  FROM terms t WHERE t.trmid = 7;
SELECT setval('schedule_calendar_id_si_seq', 2);
INSERT INTO schedule_calendar_dates (id_si, gid, process_id, date_from, date_to, transfer_term)
SELECT 2, 3, p.pid, str_to_date(t.term_begin, 'dd.mm.yyyy'), str_to_date(t.term_end, 'dd.mm.yyyy'), 0
  FROM terms t, processes p WHERE t.trmid = 7 AND p.name = 'Самостоятельная работа';
INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, end_date, reason_id, mid)
SELECT 3 + k, 7, CASE WHEN k = 0 THEN '{2,3,4,5,6,7}'::integer[] ELSE '{1}'::integer[] END,
       (SELECT array_agg(lid ORDER BY starttime) FROM periods
         WHERE s_year_id = 3 AND status = 1 AND (k = 0 OR starttime > 700)),
       str_to_date(t.term_begin, 'dd.mm.yyyy'), str_to_date(t.term_end, 'dd.mm.yyyy'), NULL, 3
  FROM terms t, generate_series(0, 1) k WHERE t.trmid = 7;
SELECT setval('schedule_teachers_id_st_seq', 4);
