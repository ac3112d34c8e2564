-- A thematic plan of general tactics whose lessons follow the programme's
-- themes and lesson types, and the literature of its first lesson.
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, ver, name) VALUES
  (3, 1, 1, 0, 2, 'Тематический план по общей тактике (2026 г.)');
SELECT setval('course_tema_plan_id_seq', 3);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, title, eventtool, hours) VALUES
  (5, 3, 4, 9001, 'Современный общевойсковой бой', 1, 10),
  (6, 3, 4, 9001, 'Характер и способы ведения боя', 1, 10),
  (7, 3, 4, 9001, 'Оценка обстановки командиром', 3, 30),
  (8, 3, 5, 9002, 'Оборона взвода', 1, 20),
  (9, 3, 5, 9002, 'Взвод в обороне на местности', 5, 20);
SELECT setval('course_tema_detail_id_seq', 9);
INSERT INTO ppz_literature (id, id_course_tema_detail, title, note) VALUES
  (1, 5, 'Боевой устав по подготовке и ведению общевойскового боя. Часть 2', 'Главы 1–3, к семинару');
SELECT setval('ppz_literature_id_seq', 1);

-- A complex thematic plan of the group ВИ-11 in the autumn term 2026/2027,
-- with its lectures and practical lessons; a group restriction fixes its times.
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_termslist, id_term) VALUES
  (1, 'КТП ВИ-11: Общая тактика', 1, 1, NULL, 5);
SELECT setval('complex_thematic_planning_id_ctp_seq', 1);
INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, gid, hours, "order") VALUES
  (1, 1, 1, 1, 2, 1),
  (2, 1, 3, 1, 2, 2);
SELECT setval('complex_thematic_planning_items_id_ctpi_seq', 2);

-- The complex thematic plans of the current autumn term (5) for every study
-- group of the year, for the timetable planner: lectures, seminars and
-- practical lessons with their teachers and rooms, and an exam or a credit
-- test at the end of a discipline. The history lectures of the first and
-- second course are read to two streams; the groups' seminars follow them.
UPDATE complex_thematic_planning SET id_school_year = 3 WHERE id_ctp = 1;
UPDATE complex_thematic_planning_items SET mid = ARRAY[3], rid = ARRAY[3], oid = 1, hours_per_lesson = 2 WHERE id_ctpi = 1;
UPDATE complex_thematic_planning_items SET mid = ARRAY[3], rid = ARRAY[4], oid = 3, hours_per_lesson = 2 WHERE id_ctpi = 2;
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year, start_from_week) VALUES
  (41, 'КТП ВИ-11: История России', 1, 2, 5, 3, 0),
  (42, 'КТП ВИ-11: Физическая подготовка', 1, 41, 5, 3, 0),
  (43, 'КТП ВИ-21: Тактика подразделений связи', 2, 6, 5, 3, 0),
  (44, 'КТП ВИ-31: Общая тактика', 3, 44, 5, 3, 0),
  (45, 'КТП ВИ-31: Философия', 3, 45, 5, 3, 2),
  (46, 'КТП 111: История России', 4, 2, 5, 3, 0),
  (47, 'КТП 111: Физическая подготовка', 4, 41, 5, 3, 0),
  (48, 'КТП 112: История России', 5, 2, 5, 3, 0),
  (49, 'КТП 112: Физическая подготовка', 5, 41, 5, 3, 0),
  (50, 'КТП 121: История России', 7, 42, 5, 3, 0),
  (51, 'КТП 121: Философия', 7, 43, 5, 3, 1),
  (52, 'КТП 122: История России', 9, 42, 5, 3, 0),
  (53, 'КТП 122: Философия', 9, 43, 5, 3, 1);
SELECT setval('complex_thematic_planning_id_ctp_seq', (SELECT max(id_ctp) FROM complex_thematic_planning));

INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_term, status, id_event_type, start_from_week, step_in_weeks) VALUES
  (41, 'Поток 1 курса: История России', 5, 1, ARRAY[1], 0, 1),
  (42, 'Поток 2 курса: История России', 5, 1, ARRAY[1], 0, 1);
SELECT setval('complex_thematic_planning_stream_id_ctps_seq', (SELECT max(id_ctps) FROM complex_thematic_planning_stream));
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, is_main) VALUES
  (41, 4, 2, 1), (41, 5, 2, 0), (42, 7, 42, 1), (42, 9, 42, 0);
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, ctpso_group, oid) VALUES
  (41, 2, 1, 8), (41, 2, 2, 9), (41, 2, 3, 11), (42, 42, 1, 8), (42, 42, 2, 9), (42, 42, 3, 11);
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, ctpso_group, hours, hours_per_lesson, "order") VALUES
  (411, 41, 1, 1, 4, 2, 1), (412, 41, 1, 2, 4, 2, 2), (413, 41, 1, 3, 4, 2, 3),
  (421, 42, 1, 1, 4, 2, 1), (422, 42, 1, 2, 4, 2, 2), (423, 42, 1, 3, 4, 2, 3);
SELECT setval('complex_thematic_planning_stream_items_id_ctpsi_seq', (SELECT max(id_ctpsi) FROM complex_thematic_planning_stream_items));
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsig, id_ctpsi, gid, mid, rid) VALUES
  (4111, 411, ARRAY[4, 5], ARRAY[7], ARRAY[3]), (4112, 412, ARRAY[4, 5], ARRAY[7], ARRAY[3]),
  (4113, 413, ARRAY[4, 5], ARRAY[7], ARRAY[3]),
  (4121, 421, ARRAY[7, 9], ARRAY[7], ARRAY[21]), (4122, 422, ARRAY[7, 9], ARRAY[7], ARRAY[21]),
  (4123, 423, ARRAY[7, 9], ARRAY[7], ARRAY[21]);
SELECT setval('complex_thematic_planning_stream_items_groups_id_ctpsig_seq',
              (SELECT max(id_ctpsig) FROM complex_thematic_planning_stream_items_groups));

-- Lesson kinds: 1 lecture, 2 seminar, 3 practical lesson, 5 group exercise,
-- 6 exam, 7 graded credit test.
INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, gid, mid, rid, oid, hours, hours_per_lesson, after_id_ctpsi, "order") VALUES
  (4101, 41, 1, 1, ARRAY[7], ARRAY[21], 8, 4, 2, NULL, 1),
  (4102, 41, 2, 1, ARRAY[7], ARRAY[4], 9, 4, 2, NULL, 2),
  (4103, 41, 1, 1, ARRAY[7], ARRAY[21], 11, 4, 2, NULL, 3),
  (4104, 41, 6, 1, ARRAY[7], ARRAY[4], NULL, 2, 2, NULL, 4),
  (4201, 42, 3, 1, ARRAY[6], ARRAY[22], 9043, 8, 2, NULL, 1),
  (4202, 42, 7, 1, ARRAY[6], ARRAY[22], NULL, 2, 2, NULL, 2),
  (4301, 43, 1, 2, ARRAY[3], ARRAY[3], 9004, 4, 2, NULL, 1),
  (4302, 43, 5, 2, ARRAY[3], ARRAY[4], 9005, 6, 2, NULL, 2),
  (4303, 43, 1, 2, ARRAY[3], ARRAY[3], 9006, 4, 2, NULL, 3),
  (4304, 43, 5, 2, ARRAY[3], ARRAY[4], 9006, 4, 2, NULL, 4),
  (4401, 44, 1, 3, ARRAY[3], ARRAY[21], 1, 4, 2, NULL, 1),
  (4402, 44, 3, 3, ARRAY[3], ARRAY[22], 3, 4, 2, NULL, 2),
  (4403, 44, 3, 3, ARRAY[3], ARRAY[22], 4, 4, 2, NULL, 3),
  (4404, 44, 6, 3, ARRAY[3], ARRAY[22], NULL, 2, 2, NULL, 4),
  (4501, 45, 1, 3, ARRAY[8], ARRAY[21], 9041, 4, 2, NULL, 1),
  (4502, 45, 2, 3, ARRAY[8], ARRAY[22], 9042, 4, 2, NULL, 2),
  (4503, 45, 7, 3, ARRAY[8], ARRAY[22], NULL, 2, 2, NULL, 3),
  (4601, 46, 2, 4, ARRAY[7], ARRAY[4], 8, 4, 2, 411, 1),
  (4602, 46, 2, 4, ARRAY[7], ARRAY[4], 9, 4, 2, 412, 2),
  (4603, 46, 2, 4, ARRAY[7], ARRAY[4], 11, 4, 2, 413, 3),
  (4604, 46, 6, 4, ARRAY[7], ARRAY[4], NULL, 2, 2, 413, 4),
  (4701, 47, 3, 4, ARRAY[6], ARRAY[22], 9043, 8, 2, NULL, 1),
  (4702, 47, 3, 4, ARRAY[6], ARRAY[22], 9044, 8, 2, NULL, 2),
  (4703, 47, 7, 4, ARRAY[6], ARRAY[22], NULL, 2, 2, NULL, 3),
  (4801, 48, 2, 5, ARRAY[7], ARRAY[22], 8, 4, 2, 411, 1),
  (4802, 48, 2, 5, ARRAY[7], ARRAY[22], 9, 4, 2, 412, 2),
  (4803, 48, 2, 5, ARRAY[7], ARRAY[22], 11, 4, 2, 413, 3),
  (4804, 48, 6, 5, ARRAY[7], ARRAY[22], NULL, 2, 2, 413, 4),
  (4901, 49, 3, 5, ARRAY[6], ARRAY[4], 9043, 8, 2, NULL, 1),
  (4902, 49, 3, 5, ARRAY[6], ARRAY[4], 9044, 8, 2, NULL, 2),
  (4903, 49, 7, 5, ARRAY[6], ARRAY[4], NULL, 2, 2, NULL, 3),
  (5001, 50, 2, 7, ARRAY[7], ARRAY[4], 8, 4, 2, 421, 1),
  (5002, 50, 2, 7, ARRAY[7], ARRAY[4], 9, 4, 2, 422, 2),
  (5003, 50, 2, 7, ARRAY[7], ARRAY[4], 11, 4, 2, 423, 3),
  (5101, 51, 1, 7, ARRAY[8], ARRAY[21], 9041, 4, 2, NULL, 1),
  (5102, 51, 2, 7, ARRAY[8], ARRAY[4], 9041, 4, 2, NULL, 2),
  (5103, 51, 1, 7, ARRAY[8], ARRAY[21], 9042, 4, 2, NULL, 3),
  (5104, 51, 2, 7, ARRAY[8], ARRAY[4], 9042, 4, 2, NULL, 4),
  (5105, 51, 7, 7, ARRAY[8], ARRAY[4], NULL, 2, 2, NULL, 5),
  (5201, 52, 2, 9, ARRAY[7], ARRAY[22], 8, 4, 2, 421, 1),
  (5202, 52, 2, 9, ARRAY[7], ARRAY[22], 9, 4, 2, 422, 2),
  (5203, 52, 2, 9, ARRAY[7], ARRAY[22], 11, 4, 2, 423, 3),
  (5301, 53, 1, 9, ARRAY[8], ARRAY[21], 9041, 4, 2, NULL, 1),
  (5302, 53, 2, 9, ARRAY[8], ARRAY[22], 9041, 4, 2, NULL, 2),
  (5303, 53, 1, 9, ARRAY[8], ARRAY[21], 9042, 4, 2, NULL, 3),
  (5304, 53, 2, 9, ARRAY[8], ARRAY[22], 9042, 4, 2, NULL, 4),
  (5305, 53, 7, 9, ARRAY[8], ARRAY[22], NULL, 2, 2, NULL, 5);
SELECT setval('complex_thematic_planning_items_id_ctpi_seq', (SELECT max(id_ctpi) FROM complex_thematic_planning_items));

-- A lesson-by-lesson thematic plan of general tactics on the programme's
-- spring themes: each lesson with its number, topic and hours.
WITH p AS (
  INSERT INTO course_tema_plan (id_curriculum_course, cid, status, ver, name)
  VALUES (1, 1, 0, 2, 'Поурочный тематический план по общей тактике') RETURNING id)
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, oid, title, tema_num, tema, eventtool, hours)
SELECT p.id, v.detail, v.oid, v.topic, v.num, v.topic, v.kind, v.hours
  FROM p, (VALUES
    (4, 9001, 'Современный общевойсковой бой', '1', 1, 2),
    (4, 9001, 'Характер и способы ведения боя', '2', 1, 2),
    (4, 9001, 'Оценка обстановки командиром', '3', 3, 4),
    (5, 9002, 'Оборона взвода', '1', 1, 2),
    (5, 9002, 'Взвод в обороне на местности', '2', 5, 4)
  ) v(detail, oid, topic, num, kind, hours);

-- The parts tables of three plan lessons: three parts with their study
-- questions; the part times are the sums of their questions.
INSERT INTO lesson_parts (course_tema_detail, part, num, name, content, questions, part_time) VALUES
  (5, 0, 0, '', 'Проверка наличия личного состава, объявление темы и целей занятия', NULL, 5),
  (5, 0, 1, 'Проверка готовности к занятию', NULL, NULL, 5),
  (5, 1, 1, 'Сущность современного общевойскового боя', 'Рассказ с демонстрацией слайдов', 'Определение боя, его цели', 30),
  (5, 1, 2, 'Виды боя и их характеристика', 'Рассказ, работа со схемами', 'Оборона и наступление', 25),
  (5, 1, 3, 'Требования к ведению боя', NULL, 'Активность, решительность, непрерывность', 20),
  (5, 2, 1, 'Подведение итогов, задание на самоподготовку', NULL, NULL, 5),
  (6, 0, 1, 'Проверка готовности к занятию', NULL, NULL, 5),
  (6, 1, 1, 'Способы ведения боя', 'Рассказ с демонстрацией схем', NULL, 40),
  (6, 1, 2, 'Маневр в бою', 'Разбор примеров из боевого опыта', 'Виды маневра', 35),
  (6, 2, 1, 'Подведение итогов', NULL, NULL, 10),
  (7, 0, 1, 'Постановка учебной задачи', 'Доведение тактической обстановки', NULL, 10),
  (7, 0, 2, 'Проверка знаний по предыдущей теме', NULL, 'Опрос 3-4 курсантов', 5),
  (7, 1, 1, 'Уяснение задачи и оценка обстановки', 'Работа с картой', 'Порядок оценки противника', 30),
  (7, 1, 2, 'Принятие решения командиром взвода', 'Работа с картой', 'Замысел боя', 25),
  (7, 1, 3, 'Доклад решения', NULL, NULL, 10),
  (7, 2, 1, 'Разбор занятия, выставление оценок', NULL, NULL, 10);

-- The self-study task of the first plan lesson, the default of its
-- occurrences' homework.
UPDATE course_tema_detail SET homework = 'Изучить конспект лекции и учебник, гл. 1', hw_hours = 1.5 WHERE id = 5;

-- The plan of ВИ-31 for the training camp (term 7): group exercises with
-- teacher Кузнецов (3) and practical lessons with teacher 6.
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year, start_from_week) VALUES
  (54, 'КТП ВИ-31: Общая тактика на сборах', 3, 44, 7, 3, 0);
SELECT setval('complex_thematic_planning_id_ctp_seq', (SELECT max(id_ctp) FROM complex_thematic_planning));
INSERT INTO complex_thematic_planning_items (id_ctpi, id_ctp, event_tools_id, gid, mid, rid, oid, hours, hours_per_lesson, after_id_ctpsi, "order") VALUES
  (5401, 54, 5, 3, ARRAY[3], ARRAY[22], NULL, 24, 2, NULL, 1),
  (5402, 54, 3, 3, ARRAY[6], ARRAY[22], NULL, 8, 2, NULL, 2);
SELECT setval('complex_thematic_planning_items_id_ctpi_seq', (SELECT max(id_ctpi) FROM complex_thematic_planning_items));

-- The lessons of the 2026 plan of general tactics with their numbers, goals,
-- questions, literature and self-study, as the lesson topic editor takes
-- them over; group 111 keeps to that plan.
UPDATE course_tema_detail d SET num = v.num, tema_num = v.tema_num, tema = v.tema, content = v.content,
       questions = v.questions, methodical = v.methodical, books = v.books, equipment = v.equipment,
       homework = v.homework, hw_hours = v.hw_hours, control = v.control
  FROM (VALUES
    (5, 1, '1', 'Современный общевойсковой бой', 'Изучить сущность и характерные черты современного боя',
     E'1. Сущность общевойскового боя\n2. Виды боя', 'Воспитывать ответственность за выполнение боевой задачи',
     'Боевой устав по подготовке и ведению общевойскового боя. Часть 2', 'Мультимедийный проектор, схемы',
     'Законспектировать главу 1 боевого устава', 2.0, 0),
    (6, 2, '2', 'Характер и способы ведения боя', 'Изучить способы ведения наступления и обороны',
     E'1. Способы ведения боя\n2. Огневое поражение противника', 'Воспитывать инициативность',
     'Боевой устав по подготовке и ведению общевойскового боя. Часть 2', 'Схемы боевых порядков',
     'Подготовить схему боевого порядка взвода', 1.5, 0),
    (7, 3, '3', 'Оценка обстановки командиром', 'Научить оценивать обстановку и принимать решение',
     E'1. Оценка противника\n2. Оценка местности', 'Воспитывать решительность',
     'Тактика. Учебник для курсантов', 'Топографические карты 1:50000, командирские линейки',
     'Отработать решение на карте', 2.0, 1),
    (8, 4, '1', 'Оборона взвода', 'Изучить основы обороны взвода', E'1. Боевой порядок взвода в обороне',
     'Воспитывать стойкость', 'Боевой устав. Часть 3', 'Схемы опорного пункта', 'Выучить элементы опорного пункта',
     1.0, 0),
    (9, 5, '2', 'Взвод в обороне на местности', 'Отработать занятие опорного пункта',
     E'1. Занятие обороны\n2. Система огня', 'Воспитывать выносливость', 'Боевой устав. Часть 3',
     'Учебное поле, имитационные средства', NULL, NULL, 0)
  ) v(id, num, tema_num, tema, content, questions, methodical, books, equipment, homework, hw_hours, control)
 WHERE d.id = v.id;
UPDATE groupname SET course_tema_plan = 3 WHERE gid = 4;

-- The plans of general tactics as their editor keeps them: status, the
-- methodical instructions, the literature texts and the last change; the
-- programme's teaching aids and books for the plan's literature page.
UPDATE course_tema_plan SET
  methodical = 'Занятия проводятся на тактическом поле и в специализированных классах кафедры. '
               'Перед практическими занятиями обучаемые изучают соответствующие разделы боевого устава.',
  literature = 'Боевой устав сухопутных войск. Ч. 2. М.: Воениздат, 2014.',
  extra_literature = 'Тактика: учебник / под ред. В. И. Смирнова. М.: Воениздат, 2019.',
  official_edition = 'Приказ о порядке организации учебного процесса в военных образовательных организациях.',
  is_single_number = false,
  whochange_mid = (SELECT min(mid) FROM people),
  whenchange = '2026-02-16 09:30:00'
WHERE id_curriculum_course = 1;
INSERT INTO curriculum_course_equipment (id_curriculum_course, name) VALUES
  (1, 'Карта района обороны мотострелкового взвода'), (1, 'Макет местности с элементами инженерного оборудования'),
  (1, 'Плакаты «Боевой порядок взвода в обороне»');
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num)
SELECT 1, ul.id, CASE WHEN ul.razdel = 'Нормативные документы' THEN 1 ELSE 2 END, row_number() OVER (ORDER BY ul.id)
  FROM umk_links ul WHERE ul.umk = 1 AND ul.link_type IN (1, 3);

-- The lesson plans of the first two lectures: the programme's main and
-- additional books (the first with the teacher's note), the review by the
-- cathedra and the approval, and the kit's description of the plan.
UPDATE ppz_literature l SET id_umk_links = b.bookid, title = ul.description, literature_type_id = 1, display_order = 1
  FROM curriculum_course_books b JOIN umk_links ul ON ul.id = b.bookid
 WHERE l.id = 1 AND b.id_curriculum_course = 1 AND b.part = 1 AND b.num = (SELECT min(num) FROM curriculum_course_books
                                                                          WHERE id_curriculum_course = 1 AND part = 1);
INSERT INTO ppz_literature (id_course_tema_detail, id_umk_links, title, note, display_order, literature_type_id, is_deleted)
SELECT d.lesson, b.bookid, ul.description, '', row_number() OVER (PARTITION BY d.lesson, b.part ORDER BY b.num) + d.shift,
       b.part, 0
  FROM curriculum_course_books b JOIN umk_links ul ON ul.id = b.bookid
 CROSS JOIN (VALUES (5), (6)) d0(lesson)
 CROSS JOIN LATERAL (SELECT d0.lesson, CASE WHEN d0.lesson = 5 AND b.part = 1 THEN 1 ELSE 0 END AS shift) d
 WHERE b.id_curriculum_course = 1 AND b.part IN (1, 2)
   AND NOT EXISTS (SELECT 1 FROM ppz_literature x WHERE x.id_course_tema_detail = d.lesson AND x.id_umk_links = b.bookid);
UPDATE course_tema_detail SET cid = 1, template_text = 0, template_plan = 0 WHERE course_tema_plan = 3;
UPDATE course_tema_detail d SET tema = d.title, protokol = '7', protokol_type = 1, protokol_date = '2026-01-28',
       status = 1, confirm_date = '2026-02-02', sign_mid = c."Chief",
       author = (SELECT cp.mid FROM cathedra_personnel cp JOIN xp_personal_file pf ON pf.mid = cp.mid
                  AND pf."Position" = cp.positionid WHERE cp.cid = 1 ORDER BY cp.mid = c."Chief", cp.mid LIMIT 1),
       equipment = 'Плакаты «Виды общевойскового боя», мультимедийный проектор',
       whochange_mid = c."Chief", whenchange = '2026-02-02 14:20:00'
  FROM cathedras c WHERE c.idcathedra = 1 AND d.id = 5;
UPDATE umk SET desc_tema = 'Тематический план по общей тактике утверждён на заседании кафедры тактики и входит в ЭУМК.'
 WHERE id = 1;

-- The list of plans shows every status: a closed plan of the tactical
-- training, a project of an earlier data version (opening it asks for the
-- upgrade), and the plan of the group plan of ВИ-11, which cannot be deleted.
INSERT INTO course_tema_plan (id_curriculum_course, cid, status, ver, name, whochange_mid, whenchange) VALUES
  (5, 5, 1, 2, 'Тематический план по тактической подготовке (2024 г.)', (SELECT min(mid) FROM people), '2024-08-30 12:00:00'),
  (1, 1, 2, 1, 'Тематический план по общей тактике (проект 2023 г.)', (SELECT min(mid) FROM people), '2023-06-15 16:45:00');
UPDATE complex_thematic_planning SET course_tema_plan = 3 WHERE id_ctp = 1;
UPDATE course_tema_detail SET status = 1 WHERE course_tema_plan = 3 AND id IN (5, 6);

-- The stream plans as their editor keeps them: the school year and the
-- semester, ВИ-21 of the 09.05.01 curriculum in the second course's history
-- stream on its own programme, a proposal of the lecturer and a file of the
-- cathedra (db/demo/store/ctps/41).
UPDATE complex_thematic_planning_stream SET id_school_year = 3, id_termslist = 1 WHERE id_ctps = 41;
UPDATE complex_thematic_planning_stream SET id_school_year = 3, id_termslist = 3 WHERE id_ctps = 42;
UPDATE complex_thematic_planning_stream_groups SET is_main = 1 WHERE id_ctps = 41;
UPDATE complex_thematic_planning_stream_groups SET is_main = 1 WHERE id_ctps = 42;
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, course_tema_plan, is_main) VALUES
  (42, 2, 2, NULL, 0);
UPDATE complex_thematic_planning_stream_items_groups SET gid = gid || 2 WHERE id_ctpsi IN (421, 422, 423);
INSERT INTO complex_thematic_planning_stream_notes (id_ctps, mid, note, "date") VALUES
  (41, 7, 'Лекции потока ставить в первую половину дня, до семинаров в группах', '2026-09-02 10:15:00'),
  (42, 7, 'Группу ВИ-21 включить в поток по согласованию с кафедрой', '2026-09-03 09:40:00');

-- The study scheme of the first course's history stream on its programme:
-- a thematic plan of Russian history with the lectures of its two themes,
-- the stream's lectures on them (the third read to 111 and 112 apart), the
-- links of the second course's stream for the programme of ВИ-21, and the
-- stream of the history circle with the same lectures, which the
-- unification can fold into the first.
INSERT INTO course_tema_plan (id_curriculum_course, cid, status, ver, name)
VALUES (2, 4, 0, 2, 'Тематический план по истории России (2026 г.)');
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, oid, title, tema, eventtool, hours, num)
SELECT p.id, v.detail, v.oid, v.topic, v.topic, 1, v.hours, v.num
  FROM course_tema_plan p, (VALUES
    (102, 10, 'Крещение Руси и его историческое значение', 4, 1),
    (102, 10, 'Русь в XI–XII веках', 4, 3),
    (103, 12, 'Становление Московского государства', 4, 1)) v(detail, oid, topic, hours, num)
 WHERE p.name = 'Тематический план по истории России (2026 г.)';
UPDATE complex_thematic_planning_stream_groups SET course_tema_plan =
  (SELECT id FROM course_tema_plan WHERE name = 'Тематический план по истории России (2026 г.)') WHERE id_ctps = 41;
UPDATE complex_thematic_planning_stream_organizations o SET oid = v.oid, course_tema_detail = d.id
  FROM (VALUES (1, 10, 'Крещение Руси и его историческое значение'), (2, 10, 'Русь в XI–XII веках'),
               (3, 12, 'Становление Московского государства')) v(grp, oid, topic)
  JOIN course_tema_detail d ON d.tema = v.topic
 WHERE o.id_ctps = 41 AND o.ctpso_group = v.grp;
UPDATE complex_thematic_planning_stream_items_groups SET gid = ARRAY[4] WHERE id_ctpsig = 4113;
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid, rid) VALUES (413, ARRAY[5], ARRAY[7], ARRAY[4]);
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, ctpso_group, oid, course_tema_detail)
SELECT 42, 2, v.grp, v.oid, d.id
  FROM (VALUES (1, 10, 'Крещение Руси и его историческое значение'), (2, 10, 'Русь в XI–XII веках'),
               (3, 12, 'Становление Московского государства')) v(grp, oid, topic)
  JOIN course_tema_detail d ON d.tema = v.topic;
INSERT INTO curriculum_course (title, id_curr_detail, status, version) VALUES ('История России (кружок военной истории)', 2, 2, 2);
INSERT INTO complex_thematic_planning_stream (id_ctps, title, id_school_year, id_term, id_termslist, status, id_event_type,
                                              start_from_week, step_in_weeks) VALUES
  (43, 'Кружок военной истории: История России', 3, 5, 1, 0, ARRAY[1], 0, 1);
SELECT setval('complex_thematic_planning_stream_id_ctps_seq', (SELECT max(id_ctps) FROM complex_thematic_planning_stream));
INSERT INTO complex_thematic_planning_stream_groups (id_ctps, gid, id_curriculum_course, is_main)
SELECT 43, 14, id_curriculum_course, 1 FROM curriculum_course WHERE title = 'История России (кружок военной истории)';
INSERT INTO complex_thematic_planning_stream_organizations (id_ctps, id_curriculum_course, ctpso_group, oid)
SELECT 43, c.id_curriculum_course, v.grp, v.oid
  FROM curriculum_course c, (VALUES (1, 10), (2, 10), (3, 12)) v(grp, oid)
 WHERE c.title = 'История России (кружок военной истории)';
INSERT INTO complex_thematic_planning_stream_items (id_ctpsi, id_ctps, event_tools_id, ctpso_group, hours, hours_per_lesson, "order") VALUES
  (431, 43, 1, 1, 4, 2, 1), (432, 43, 1, 2, 4, 2, 2), (433, 43, 1, 3, 4, 2, 3);
SELECT setval('complex_thematic_planning_stream_items_id_ctpsi_seq', (SELECT max(id_ctpsi) FROM complex_thematic_planning_stream_items));
INSERT INTO complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid, rid) VALUES
  (431, ARRAY[14], ARRAY[7], ARRAY[3]), (432, ARRAY[14], ARRAY[7], ARRAY[3]), (433, ARRAY[14], ARRAY[7], ARRAY[3]);
SELECT setval('complex_thematic_planning_stream_items_groups_id_ctpsig_seq',
              (SELECT max(id_ctpsig) FROM complex_thematic_planning_stream_items_groups));

-- The group plans as their editor keeps them: the semester of each plan, the
-- approved status, the history plans of 111 and 112 on the thematic plan of
-- Russian history, the practical lessons of 111's physical training given to
-- its subgroups, the hours to schedule of 111's history (a practical lesson
-- added to the programme's lectures and seminars), two proposals and a file
-- (db/demo/store/ctp/46).
UPDATE complex_thematic_planning p SET id_termslist = v.tlid
  FROM (VALUES (41, 1), (42, 1), (46, 1), (47, 1), (48, 1), (49, 1), (43, 3), (50, 3), (51, 3), (52, 3), (53, 3), (44, 5), (45, 5))
       v(id, tlid)
 WHERE p.id_ctp = v.id AND p.id_termslist IS NULL;
UPDATE complex_thematic_planning SET status = 1 WHERE id_ctp BETWEEN 41 AND 53;
UPDATE complex_thematic_planning SET status = 0 WHERE id_ctp IN (1, 54);
UPDATE complex_thematic_planning SET course_tema_plan =
  (SELECT id FROM course_tema_plan WHERE name = 'Тематический план по истории России (2026 г.)') WHERE id_ctp IN (46, 48);
UPDATE complex_thematic_planning SET start_from_week = 0 WHERE start_from_week IS NULL;
INSERT INTO complex_thematic_planning_grouping (id_ctp, id_event_type, grouping_type) VALUES (47, 3, 2);
INSERT INTO complex_thematic_planning_sheduled (id_ctp, id_event_type, scheduled_hours) VALUES
  (46, 1, 12), (46, 2, 12), (46, 3, 4), (48, 1, 12), (48, 2, 12);
INSERT INTO complex_thematic_planning_notes (id_ctp, mid, note, date) VALUES
  (46, 7, 'Семинары по истории ставить не раньше чем через два дня после лекции', '2026-09-03 10:30:00'),
  (46, 8, 'Практическое занятие провести в музее института', '2026-09-04 14:00:00');

-- 111's own practical lesson on "Русь в XI–XII веках" of the history plan,
-- in the institute's museum after the stream's second lecture and its
-- seminar; the seminar and the exam after the third lecture move one place on.
UPDATE complex_thematic_planning_items SET "order" = "order" + 1 WHERE id_ctp = 46 AND "order" >= 3;
INSERT INTO complex_thematic_planning_items (id_ctp, event_tools_id, gid, mid, rid, oid, hours, hours_per_lesson, after_id_ctpsi,
                                             "order", course_tema_detail)
SELECT 46, 3, 4, ARRAY[7], ARRAY[4], d.oid, 4, 2, 412, 3, d.id
  FROM course_tema_detail d JOIN course_tema_plan p ON p.id = d.course_tema_plan
 WHERE p.name = 'Тематический план по истории России (2026 г.)' AND d.tema = 'Русь в XI–XII веках';
