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
INSERT INTO ppz_literature (id, course_tema_detail, title, note) VALUES
  (1, 5, 'Боевой устав по подготовке и ведению общевойскового боя. Часть 2', 'Главы 1–3, к семинару');
SELECT setval('ppz_literature_id_seq', 1);

-- A complex thematic plan of the group ВИ-11 in the autumn term 2026/2027,
-- with its lectures and practical lessons; a group restriction fixes its times.
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_termslist, id_term) VALUES
  (1, 'КТП ВИ-11: Общая тактика', 1, 1, NULL, 5);
SELECT setval('complex_thematic_planning_id_ctp_seq', 1);
INSERT INTO complex_thematic_planning_items (id_ctpsi, id_ctp, event_tools_id, gid, hours, "order") VALUES
  (1, 1, 1, 1, 2, 1),
  (2, 1, 3, 1, 2, 2);
SELECT setval('complex_thematic_planning_items_id_ctpsi_seq', 2);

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
