-- Homework of the first lecture of group 111 in the demo week.
INSERT INTO qdm_homework (sheid, teacher_mid, week_id, task)
SELECT s.sheid, 3, 3, 'Изучить виды боя по учебнику, гл. 1; подготовить конспект'
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;

-- The tactics exercise of group 111 in the demo week is a control lesson,
-- the first lecture of the week before it is opened to the learners.
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type, iscontrol, lesson_number)
SELECT s.sheid, 3, 2, 3, 1, 2
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 2 AND s.cid = 1;
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type, isopen, lesson_number)
SELECT s.sheid, 2, 2, 1, true, 1
  FROM qdm_schedule s
 WHERE s.sh_var_id = (SELECT w.sh_var_id FROM qdm_weeks w WHERE w.week_id = 2) AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;

-- Rating schemas: the sources computed indicators read, a new schema of the
-- faculty with a small tree, and the approved schema of the stipends of the
-- current school year (the last demo year).
INSERT INTO rating_data_sources (id, name) VALUES
  (1, 'Средний балл по итогам сессии'),
  (2, 'Результаты физической подготовки'),
  (3, 'Дисциплинарная практика'),
  (4, 'Посещаемость занятий');
SELECT setval('rating_data_sources_id_seq', 4);
INSERT INTO rating_schema (id, title, description, status, stipend, school_year) VALUES
  (1, 'Рейтинг курсантов факультета', 'Оценка успеваемости и воинской дисциплины курсантов', 0, false,
   ARRAY[(SELECT max(xp_key) FROM school_year WHERE main IS NULL)]),
  (2, 'Рейтинг для назначения именных стипендий', 'Научные и творческие достижения курсантов', 2, true,
   ARRAY[(SELECT max(xp_key) FROM school_year WHERE main IS NULL)]);
UPDATE rating_schema SET status_update = now() - interval '30 days' WHERE id = 2;
SELECT setval('rating_schema_id_seq', 2);
INSERT INTO personnel_indicators (id, schema, id_group, title, alias, name_for_report, weight, calculated, sorting,
    value_type, range_min, range_max, description, hint, top_level, cumulative, forgrant, period_calculated,
    auto_copy_period) VALUES
  (1, 1, 0, 'Учебная деятельность', 'УД', 'Учёба', 0.6, 0, 1, 1, NULL, NULL, 'Результаты обучения', NULL, true, false, false, 0, 0),
  (2, 1, 0, 'Воинская дисциплина', 'ВД', NULL, 0.4, 1, 2, 1, NULL, NULL, NULL, NULL, true, false, false, 0, 0),
  (3, 1, 1, 'Средний балл успеваемости', 'СБ', NULL, 1, 1, 1, 1, NULL, NULL, NULL, NULL, false, false, false, 0, 0),
  (4, 1, 1, 'Участие в олимпиадах', 'ОЛ', 'Олимпиады', 2, 0, 2, 0, 0, 10, 'Призовые места в олимпиадах по дисциплинам',
   'Количество призовых мест за семестр', false, true, true, 0, 1),
  (5, 1, 2, 'Поощрения', 'ПО', NULL, 1, 0, 1, 0, 0, 20, NULL, 'Число поощрений командованием', false, false, false, 0, 0),
  (6, 1, 2, 'Взыскания', 'ВЗ', NULL, 1, 3, 2, 0, NULL, NULL, NULL, NULL, false, false, false, 0, 0),
  (7, 2, 0, 'Научная деятельность', 'НД', NULL, 1, 0, 1, 1, NULL, NULL, NULL, NULL, true, false, false, 0, 0),
  (8, 2, 7, 'Публикации в научных изданиях', 'ПБ', 'Публикации', 3, 0, 1, 0, 0, 50, NULL, NULL, false, true, true, 0, 2),
  (9, 2, 7, 'Патенты и свидетельства', 'ПТ', NULL, 5, 0, 2, 0, 0, 10, NULL, NULL, false, false, true, 0, 2);
SELECT setval('personnel_indicators_id_seq', 9);

-- The tactics exercise of the demo week is the plan lesson "Оценка обстановки
-- командиром" and has its own parts table; the lecture of the week before is
-- "Современный общевойсковой бой" without one, so its editor shows the plan
-- lesson's template.
UPDATE qdm_schedule_modules m SET course_tema_detail = 7, tema = 'Оценка обстановки командиром'
  FROM qdm_schedule s
 WHERE s.sheid = m.sheid AND m.week_id = 3 AND s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 2 AND s.cid = 1;
UPDATE qdm_schedule_modules m SET course_tema_detail = 5, tema = 'Современный общевойсковой бой'
  FROM qdm_schedule s
 WHERE s.sheid = m.sheid AND m.week_id = 2 AND s.sh_var_id = (SELECT w.sh_var_id FROM qdm_weeks w WHERE w.week_id = 2) AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;
INSERT INTO qdm_schedule_modules_parts (sh_mod_id, isfact, part, num, name, content, questions, part_time)
SELECT m.sh_mod_id, false, v.part, v.num, v.name, v.content, v.questions, v.part_time
  FROM (VALUES (0, 0, 'Вводная часть', 'Доведение тактической обстановки', NULL, 10),
               (0, 1, 'Постановка учебной задачи', NULL, NULL, 10),
               (1, 0, 'Основная часть', NULL, NULL, 70),
               (1, 1, 'Оценка обстановки по карте', 'Работа в группах по 4 человека', 'Противник, свои войска, местность', 40),
               (1, 2, 'Решение командира взвода', 'Доклад решения каждой группой', 'Замысел боя, задачи отделениям', 30),
               (2, 0, 'Заключительная часть', NULL, NULL, 10),
               (2, 1, 'Разбор занятия, выставление оценок', NULL, NULL, 10),
               (3, 0, 'ИТОГО', NULL, NULL, 90)) v(part, num, name, content, questions, part_time)
  JOIN qdm_schedule s ON s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 2 AND s.cid = 1
  JOIN qdm_schedule_modules m ON m.sheid = s.sheid AND m.week_id = 3;

-- The personnel count of the demo week's tactics lecture of group 111 is
-- signed by its teacher after the lesson (the absence mark of one learner
-- comes with the learners' marks).
INSERT INTO qdm_sh_absence_or_presence_confirmation (sheid, week_id, teacher_mid, confirmation_date)
SELECT s.sheid, 3, s.teacher_mid[1],
       (w.wstart_date - xp_weekday_number_from_date(w.wstart_date) + s.day_of_week) + time '10:45'
  FROM qdm_schedule s
  JOIN qdm_weeks w ON w.week_id = 3
 WHERE s.sh_var_id = w.sh_var_id AND s.gid = 4 AND s.cid = 1 AND s.day_of_week = 1;

-- The homework editors: the Monday lecture of group 111 in the demo week has
-- a common task with hours and the demo test; the lecture of the week
-- before, held already, has the homework given at it (the learners' own
-- tasks come with the learners).
UPDATE qdm_homework h
   SET gid = 4, text = 'Изучить виды боя по учебнику, гл. 1; подготовить конспект и пройти тест',
       work_hours = 2, questionset = 1, filescount = 0
  FROM qdm_schedule s
 WHERE s.sheid = h.sheid AND h.week_id = 3 AND s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;
INSERT INTO qdm_homework_fact (sheid, week_id, gid, teacher_mid, text, work_hours, questionset)
SELECT s.sheid, 2, 4, 3, 'Повторить характеристики видов боя, ответить на контрольные вопросы', 1, 0
  FROM qdm_schedule s
 WHERE s.sh_var_id = (SELECT w.sh_var_id FROM qdm_weeks w WHERE w.week_id = 2) AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;

-- Diagnostic tests of the current school year (3) on curriculum 1: the
-- entrance test with two variants of the bank's tactics questions, given to
-- the learners of groups 111 and 112 (one assignment closed past its end),
-- and a physical-training check without variants yet.
INSERT INTO diagnostic_tests (dtid, title, goal, school_year, level, idcurriculum) VALUES
  (1, 'Входная диагностика по общей тактике', 'Проверка остаточных знаний курсантов перед началом курса', 3, 1, 1),
  (2, 'Контрольный срез по физической подготовке', 'Оценка физической готовности курсантов в середине года', 3, 1, 1);
SELECT setval('diagnostic_tests_dtid_seq', (SELECT max(dtid) FROM diagnostic_tests));
INSERT INTO diagnostic_test_variants (dtvid, dtid, title, number) VALUES (1, 1, 'Вариант 1', 1), (2, 1, 'Вариант 2', 2);
SELECT setval('diagnostic_test_variants_dtvid_seq', (SELECT max(dtvid) FROM diagnostic_test_variants));
INSERT INTO diagnostic_test_questions (dtqid, dtvid, eqid, number) VALUES
  (1, 1, 201, 1), (2, 1, 202, 2), (3, 1, 204, 3),
  (4, 2, 203, 1), (5, 2, 205, 2), (6, 2, 209, 3);
SELECT setval('diagnostic_test_questions_dtqid_seq', (SELECT max(dtqid) FROM diagnostic_test_questions));
INSERT INTO diagnostic_test_assignments (id, dtid, student_mid, dtvid, start_time, end_time, attempts, time_limit,
    is_shuffled, status, assigned_at, assigned_by, updated_at, updated_by) VALUES
  (1, 1, 4, 1, now()::timestamp(0) - interval '2 days', now()::timestamp(0) + interval '12 days', 45, 1, true, 0,
   now() - interval '3 days', 3, now() - interval '3 days', 3),
  (2, 1, 5, 2, now()::timestamp(0) - interval '2 days', now()::timestamp(0) + interval '12 days', 45, 1, true, 0,
   now() - interval '3 days', 3, now() - interval '3 days', 3),
  (3, 1, 9, 1, now()::timestamp(0) - interval '2 days', now()::timestamp(0) + interval '12 days', 45, 1, true, 0,
   now() - interval '3 days', 3, now() - interval '3 days', 3),
  (4, 1, 10, 2, now()::timestamp(0) - interval '20 days', now()::timestamp(0) - interval '13 days', 45, 1, false, 3,
   now() - interval '21 days', 3, now() - interval '13 days', 3);
SELECT setval('diagnostic_test_assignments_id_seq', (SELECT max(id) FROM diagnostic_test_assignments));

-- The grade book of the learners Белов (4) and Орлова (5) of group 111 in
-- the autumn term: lesson grades of December with the teachers' comments,
-- and their final grades of the term (exam, term grade, total).
INSERT INTO qdm_sh_grades (sheid, week_id, student_mid, grade, teacher_mid, grade_type, gradecomment) VALUES
  (45, 1, 4, '5', 3, 0, 'Уверенно ответил на вопросы по видам боя'),
  (39, 1, 4, '4', 3, 0, NULL),
  (62, 1, 4, '5', 3, 0, NULL),
  (42, 1, 4, '4', 3, 0, 'Путает даты'),
  (68, 1, 4, '3', 3, 0, 'Не выполнил ориентирование по карте'),
  (80, 2, 4, '5', 3, 0, NULL),
  (75, 2, 4, '4', 3, 0, NULL),
  (92, 2, 4, '5', 3, 0, NULL),
  (8, 3, 4, '5', 3, 0, 'Хороший доклад'),
  (45, 1, 5, '4', 3, 0, NULL),
  (39, 1, 5, '5', 3, 0, NULL),
  (62, 1, 5, '4', 3, 0, 'Конспект без схем'),
  (76, 2, 5, '5', 3, 0, NULL),
  (69, 2, 5, '5', 3, 0, NULL),
  (98, 2, 5, '4', 3, 0, NULL),
  (7, 3, 5, '5', 3, 0, 'Отличная подготовка к занятию');
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid) VALUES
  (0, 4, '5', 3, 5, 1, 9),
  (0, 4, '4', 3, 5, 8, 7),
  (0, 5, '5', 3, 5, 1, 7),
  (0, 5, '5', 3, 5, 1, 9),
  (0, 5, '5', 3, 5, 1, 8);

-- Absences of group 111 in the week before the demo week, for the class
-- journal: Белов (4) missed the whole Friday, Орлова (5) was ill for the
-- Monday's lesson she has no grade of (a good reason).
INSERT INTO qdm_sh_grades (sheid, week_id, student_mid, grade, teacher_mid, grade_type, gradecomment)
SELECT v.sheid, v.week_id, x.mid, x.grade, 3, 0, x.note
  FROM (VALUES (4, 4, 'Н', 'Опоздал из увольнения'), (5, 0, 'б', 'Санчасть')) x(mid, day, grade, note)
  JOIN qdm_weeks w ON w.week_id = 2
  JOIN vw_schedule v ON v.main_gid = 4 AND v.week_id = w.week_id AND v.lesson_date = w.wstart_date + x.day
 WHERE NOT EXISTS (SELECT 1 FROM qdm_sh_grades g
                    WHERE g.sheid = v.sheid AND g.week_id = v.week_id AND g.student_mid = x.mid);

-- The lecture of the week before the demo week was conducted: its fact
-- follows the plan and carries the teacher's note (the demo week's lessons
-- are still to be ticked).
INSERT INTO qdm_sh_module_fact (sheid, week_id, event_type, module_type, module_id, work_count, iscontrol, issecret,
    lesson_number, isopen, isdiagnostic, course_tema_detail, tema, hw_text, teacher_comments)
SELECT m.sheid, m.week_id, m.event_type, 'module', m.module_id, coalesce(m.work_count, 1), m.iscontrol, m.issecret,
       m.lesson_number, m.isopen, m.isdiagnostic, m.course_tema_detail, m.tema,
       'Повторить характеристики видов боя, ответить на контрольные вопросы',
       'Занятие проведено в полном объёме, двое курсантов в наряде'
  FROM qdm_schedule_modules m
  JOIN qdm_schedule s ON s.sheid = m.sheid
 WHERE m.week_id = 2 AND s.sh_var_id = (SELECT w.sh_var_id FROM qdm_weeks w WHERE w.week_id = 2) AND s.gid = 4
   AND s.day_of_week = 1 AND s.cid = 1;

-- The lecture of group 111 on Monday of the demo week follows the plan lesson
-- "Характер и способы ведения боя": its plan record with kind, topic, numbers,
-- goals and literature, its timetable row and the fact record of the held
-- lesson; its homework row is above. (Its Tuesday exercise lies on the transferred day off,
-- so its editor opens read-only.)
UPDATE qdm_schedule_modules m SET module_id = 9001, event_type = 1, course_tema_detail = 6, lesson_number = 2,
       tema_num = '2', tema = 'Характер и способы ведения боя',
       goal = 'Изучить способы ведения наступления и обороны',
       questions = E'1. Способы ведения боя\n2. Огневое поражение противника',
       methodical = 'Воспитывать инициативность и ответственность',
       books = 'Боевой устав по подготовке и ведению общевойскового боя. Часть 2',
       additional_books = 'Тактика. Учебник для курсантов', equipment = 'Схемы боевых порядков, проектор',
       test_equipment = 'Тестовые задания по теме 1', work_count = NULL
  FROM qdm_schedule s
 WHERE s.sheid = m.sheid AND m.week_id = 3 AND s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;
UPDATE qdm_schedule s SET f_organizations = 9001, course_tema_detail_id = 6, lesson_num = 2
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;
INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, event_type, module_type, course_tema_detail, lesson_number,
    tema_num, tema, goal, questions)
SELECT s.sheid, 3, 9001, 1, 'module', 6, 2, '2', 'Характер и способы ведения боя',
       'Изучены способы ведения наступления', '1. Способы ведения боя'
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;

-- The stream journal: a double lecture of kuznetsov (3) on general tactics
-- for the groups 111, 112 and 121 together, on Saturday of the demo week in
-- the third and fourth pair in the lecture hall. The lecture of 111 in the
-- third pair was held (fact, parts and homework); the learners have a few
-- grades in both pairs. With the option unite_lessons_in_journal (db/demo/
-- 27_administration.sql) the journal of the fourth pair shows those of the third.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          idcathedra, f_organizations, lesson_num, title)
SELECT 1, 6, p.lid, g.gid, 1, ARRAY[3], ARRAY[3], 2, 0, 1, 1, 9001, 3, 'Поточная лекция: характер и способы ведения боя'
  FROM (SELECT lid FROM periods WHERE s_year_id = 3 AND name IN ('3 пара', '4 пара')) p,
       (VALUES (4), (5), (7)) g(gid)
 ORDER BY p.lid, g.gid;
CREATE TEMP TABLE demo_stream AS
SELECT s.sheid, s.gid, s.period, p.name AS pair
  FROM qdm_schedule s JOIN periods p ON p.lid = s.period
 WHERE s.sh_var_id = 1 AND s.day_of_week = 6 AND s.cid = 1 AND s.teacher_mid = ARRAY[3] AND p.name IN ('3 пара', '4 пара');
INSERT INTO qdm_homework (sheid, teacher_mid, week_id, gid, text, work_hours)
SELECT d.sheid, 3, 3, d.gid, 'Законспектировать гл. 2 боевого устава', 2
  FROM demo_stream d WHERE d.pair = '3 пара';
INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, event_type, module_type, work_count, lesson_number,
    tema_num, tema, goal, hw_text, teacher_comments)
SELECT d.sheid, 3, 9001, 1, 'module', 1, 3, '3', 'Характер и способы ведения боя (поточная лекция)',
       'Изучить характер современного общевойскового боя', 'Законспектировать гл. 2 боевого устава',
       'Лекция проведена, вопросы по теме разобраны'
  FROM demo_stream d WHERE d.pair = '3 пара' AND d.gid = 4;
INSERT INTO qdm_schedule_modules_parts (sh_mod_id, isfact, part, num, name, content, questions, part_time)
SELECT f.sh_mod_fact_id, true, v.part, v.num, v.name, v.content, NULL, v.minutes
  FROM qdm_sh_module_fact f
  JOIN demo_stream d ON d.sheid = f.sheid AND d.pair = '3 пара' AND d.gid = 4
  CROSS JOIN (VALUES (0, 0, 'Вводная часть', 'Объявление темы и целей занятия', 5),
                     (1, 0, 'Основная часть', 'Характер современного боя, способы его ведения', 75),
                     (2, 0, 'Заключительная часть', 'Подведение итогов, задание на самоподготовку', 10))
             v(part, num, name, content, minutes)
 WHERE f.week_id = 3;
INSERT INTO qdm_homework_fact (sheid, week_id, gid, teacher_mid, text, work_hours)
SELECT d.sheid, 3, 4, 3, 'Законспектировать гл. 2 боевого устава', 2
  FROM demo_stream d WHERE d.pair = '3 пара' AND d.gid = 4;
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade_type, grade, teacher_mid, gradecomment, lessonactivity,
                           grade_date)
SELECT v.mid, d.sheid, 3, 0, v.grade, 3, '', 0, (SELECT wstart_date FROM qdm_weeks WHERE week_id = 3) + 5
  FROM (VALUES (4, 4, '3 пара', '5'), (5, 4, '3 пара', '4'), (9, 5, '3 пара', '4'), (11, 5, '4 пара', '3'),
               (12, 7, '3 пара', '5'), (13, 7, '4 пара', 'Н')) v(mid, gid, pair, grade)
  JOIN demo_stream d ON d.gid = v.gid AND d.pair = v.pair;
DROP TABLE demo_stream;

-- The homework results journal of group 111 in "Общая тактика" (autumn term):
-- homework of the Tuesday exercises of the three demo weeks with deadlines
-- 11 and 4 days before the demo Friday and 3 days after it, an own task of
-- Орлова for the last one, the hand-in dates and the homework grades (type
-- 32) of the teacher Кузнецов. Their files are in db/demo/store.
INSERT INTO qdm_homework (hwid, gid, sheid, week_id, teacher_mid, text, task, deadline, work_hours, filescount)
SELECT v.hwid, 4, s.sheid, v.week_id, 3, v.text, v.text, v.deadline, v.hours, v.files
  FROM (VALUES (841, 1, 11, 'Составить схему боевого порядка взвода в обороне', DATE '2026-12-07', 2, 0),
               (842, 2, 12, 'Подготовить доклад о способах ведения наступления', DATE '2026-12-14', 2, 1),
               (843, 3, 1, 'Решить тактическую задачу № 3 по карте масштаба 1:50 000', DATE '2026-12-21', 1, 1))
       v(hwid, week_id, sh_var_id, text, deadline, hours, files)
  JOIN qdm_schedule s ON s.sh_var_id = v.sh_var_id AND s.gid = 4 AND s.cid = 1 AND s.day_of_week = 2;
SELECT setval('qdm_homework_hwid_seq', (SELECT max(hwid) FROM qdm_homework));
INSERT INTO qdm_homework_student (hwid, type, student_mid, text, deadline) VALUES
  (843, 2, 5, 'Решить тактическую задачу № 4 (наступление с ходу) по карте масштаба 1:50 000', DATE '2026-12-22');
INSERT INTO qdm_homework_result (hwid, mid, done) VALUES
  (841, 4, DATE '2026-12-05'), (841, 5, DATE '2026-12-07'),
  (842, 4, DATE '2026-12-13'), (842, 5, DATE '2026-12-14'),
  (843, 4, DATE '2026-12-17');
INSERT INTO qdm_sh_grades (sheid, week_id, student_mid, grade, teacher_mid, grade_type, grade_date)
SELECT h.sheid, h.week_id, v.mid, v.grade, 3, 32, v.graded
  FROM (VALUES (841, 4, '5', DATE '2026-12-08'), (841, 5, '4', DATE '2026-12-08'),
               (842, 4, '4', DATE '2026-12-15'), (842, 5, '5', DATE '2026-12-15')) v(hwid, mid, grade, graded)
  JOIN qdm_homework h ON h.hwid = v.hwid;
