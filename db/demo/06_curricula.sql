-- Cycles of disciplines the practices and final attestations belong to.
INSERT INTO discipline_cycles (dis_cycle_index, dis_cycle) VALUES
  ('Б1', 'Гуманитарный, социальный и экономический цикл'),
  ('Б2', 'Математический и естественнонаучный цикл'),
  ('Б3', 'Профессиональный цикл'),
  ('Б4', 'Практики и научно-исследовательская работа'),
  ('Б5', 'Государственная итоговая аттестация');

INSERT INTO qdm_NIR (index, Name, cycle, eventtools_id) VALUES
  ('Б4.У.1', 'Учебная практика', 4, 3),
  ('Б4.П.1', 'Войсковая стажировка', 4, 5),
  ('Б4.Н.1', 'Научно-исследовательская работа', 4, 4);

INSERT INTO qdm_FinalCert (index, Name, cycle) VALUES
  ('Б5.Г.1', 'Государственный экзамен', 5),
  ('Б5.Д.1', 'Защита выпускной квалификационной работы', 5);

-- Disciplines of the working programmes bound to the cathedras; the old
-- tactics course is closed.
INSERT INTO meta_course (id, name, code, shortname, status, sort_order) VALUES
  (1, 'Тактика', 'ТАК', 'Тактика', 0, 1), (2, 'История', 'ИСТ', 'История', 0, 2),
  (3, 'Физическая подготовка', 'ФП', 'Физподготовка', NULL, 3), (4, 'Философия', 'ФИЛ', 'Философия', 1, 4);
SELECT setval('meta_course_id_seq', 4);
INSERT INTO courses (cid, title, alias, course_index, status, c_edcycle, meta_course) VALUES
  (1, 'Общая тактика', 'ОТ', 'Б1.О.12', 0, 3, 1),
  (2, 'Тактика подразделений связи', 'ТПС', 'Б1.В.03', 0, 3, 1),
  (3, 'Тактика (прежний учебный план)', 'Т', 'Б1.Б.10', 1, 4, 1),
  (4, 'История России', 'ИР', 'Б1.О.01', 0, 1, 2),
  (5, 'Философия', 'Ф', 'Б1.О.02', 0, 1, 4),
  (6, 'Физическая подготовка', 'ФП', 'Б1.О.20', 0, NULL, 3);
SELECT setval('courses_cid_seq', 6);
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (1, 1, 1), (3, 1, 1), (4, 2, 1), (5, 2, 1), (6, 4, 1);
INSERT INTO l_crs_cath_cycle (cid, cathedraid, c_edcycle) VALUES (1, 1, 3), (4, 2, 1), (5, 2, 1);

-- Curriculum-side dictionaries: the cycles in their blocks, groups of
-- disciplines (history in two groups), an approved curriculum that uses the
-- first military speciality's demand.
UPDATE discipline_cycles c SET block = v.block, cycle_classifier_id = v.cls, dis_cycle_sort = v.sort, status = 1,
       discipline_type = NULL, is_prof = v.prof, hide = false
  FROM (VALUES (1, 1, 1, 1, false), (2, 1, 2, 2, false), (3, 1, 3, 3, true), (4, 2, 4, 4, false),
               (5, 3, 4, 5, false)) v(id, block, cls, sort, prof)
 WHERE c.dis_cycle_id = v.id;
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, discipline_group_plan_alias,
                               sorting, create_program_rpd, exam, hide_exam_in_plan, part, hide, status) VALUES
  (1, 'Б1.О', 'Обязательная часть гуманитарного цикла', 1, 'Обязательная часть', 1, 0, 0, 0, 0, false, 1),
  (2, 'Б1.В', 'История военного искусства', 1, 'Модуль "История"', 2, 1, 1, 0, 1, false, 1),
  (3, 'Б3.О', 'Тактическая подготовка', 3, 'Тактическая подготовка', 1, 1, 1, 1, 2, false, 1);
SELECT setval('discipline_groups_dis_group_id_seq', 3);
UPDATE courses SET dis_group_id = 3, dis_group_ids = ARRAY[3] WHERE cid IN (1, 2);
UPDATE courses SET dis_group_id = 1, dis_group_ids = ARRAY[1, 2] WHERE cid = 4;
UPDATE courses SET dis_group_id = 1 WHERE cid = 5;

INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, open_date, close_date, status) VALUES
  (1, 'Учебный план 09.05.01 (набор 2024 г.)', 2, '2024-06-20', '2024-09-01', NULL, 1);
SELECT setval('curriculum_idcurriculum_seq', 1);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (1, 1, 1), (2, 1, 4);
SELECT setval('curriculum_detail_id_curr_detail_seq', 2);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES
  (1, 'Общая тактика', 1, 2), (2, 'История России', 2, 1);
SELECT setval('curriculum_course_id_curriculum_course_seq', 2);

-- The plan of the educational process of two curricula: the 09.05.01
-- curriculum of the "3++" standard (hours by lesson classes, the tactics
-- module with its own exam, a practice) and a "3+" curriculum of 56.05.01
-- in the old classification of lesson kinds.
INSERT INTO courses (cid, title, alias, course_index, status, c_edcycle, meta_course, dis_group_id, dis_group_ids) VALUES
  (7, 'Учебная практика (ознакомительная)', 'УП', 'Б2.О.01(У)', 0, NULL, NULL, 4, ARRAY[4]);
SELECT setval('courses_cid_seq', 7);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, discipline_group_plan_alias,
                               sorting, create_program_rpd, exam, hide_exam_in_plan, part, hide, status) VALUES
  (4, 'Б2.О', 'Обязательная часть практик', 4, 'Обязательная часть', 1, 0, 0, 0, 0, false, 1);
SELECT setval('discipline_groups_dis_group_id_seq', 4);
UPDATE courses SET dis_group_id = 1, dis_group_ids = ARRAY[1] WHERE cid = 6;
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (2, 1, 1), (7, 1, 1), (6, 1, 0);
UPDATE curriculum SET intensity_unit_hrs = 36, lazarus_version = 2 WHERE idcurriculum = 1;
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, open_date, status, intensity_unit_hrs,
                        lazarus_version) VALUES
  (2, 'Учебный план 56.05.01 (набор 2024 г.)', 3, NULL, '2024-09-01', 0, NULL, NULL);
SELECT setval('curriculum_idcurriculum_seq', 2);
UPDATE curriculum_detail SET with_lecturer = 120, test = 36, interm_test = 4, c_edcycle = 3,
       fin_exam = ARRAY[2] WHERE id_curr_detail = 1;
UPDATE curriculum_detail SET with_lecturer = 64, test = 0, interm_test = 2, fin_test = ARRAY[1] WHERE id_curr_detail = 2;
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle,
                               fin_exam, fin_test, fin_test_with_grade) VALUES
  (3, 1, 2, 80, 27, 2, 3, ARRAY[3], NULL, NULL),
  (4, 1, 5, 72, 36, 2, 0, ARRAY[2], NULL, NULL),
  (5, 1, 6, 60, 0, 0, 0, NULL, ARRAY[1, 2], NULL),
  (6, 1, 7, 0, 0, 0, 0, NULL, NULL, ARRAY[2]);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, lecturing, seminar, practical_training,
                               test, interm_test, fin_exam, fin_test) VALUES
  (7, 2, 4, 54.5, 30, 24.5, 0, 0, 2, NULL, ARRAY[1]),
  (8, 2, 5, 60, 28, 16, 16, 36, 2, ARRAY[2], NULL);
SELECT setval('curriculum_detail_id_curr_detail_seq', 8);
INSERT INTO module_test (id, idcurriculum, name, c_edcycle, test, interm_test, fin_exam) VALUES
  (1, 1, 'Экзамен по профессиональному модулю', 3, 9, 0, ARRAY[3]);
SELECT setval('module_test_id_seq', 1);
-- Lectures, seminars, practical lessons and exercises of the specialist
-- programme; the master's programme has no exercises.
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES
  (1, 1, true, 1), (1, 2, true, 2), (1, 3, true, 3), (1, 5, true, 4), (1, 4, false, 5),
  (2, 1, true, 1), (2, 2, true, 2), (2, 4, true, 3),
  (3, 1, true, 1), (3, 3, true, 2);
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units, cathedra) VALUES
  (1, 1, 1, 40, NULL), (1, 1, 3, 50, NULL), (1, 1, 5, 30, NULL),
  (2, 1, 1, 30, NULL), (2, 1, 3, 50, NULL),
  (4, 1, 1, 32, NULL), (4, 1, 2, 32, NULL),
  (5, 1, 1, 36, NULL), (5, 1, 2, 36, NULL),
  (6, 1, 3, 60, NULL), (6, 1, 3, 60, 4);
-- Terms 1 to 3 of the first two course years: hours with the teacher ("t")
-- and self-study ("s"); the practice in weeks; the session of the module.
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (1, 2, 1, 120, 't', NULL, NULL), (1, 2, 1, 60, 's', NULL, NULL), (1, 2, 1, 36, 'e', NULL, NULL),
  (3, 3, 2, 80, 't', NULL, NULL), (3, 3, 2, 37, 's', NULL, NULL),
  (2, 1, 1, 64, 't', NULL, NULL), (2, 1, 1, 44, 's', NULL, NULL),
  (4, 2, 1, 72, 't', NULL, NULL), (4, 2, 1, 36, 's', NULL, NULL),
  (5, 1, 1, 30, 't', NULL, NULL), (5, 2, 1, 30, 't', NULL, NULL), (5, 2, 1, 12, 's', NULL, NULL),
  (6, 2, 1, 2.5, 't', NULL, NULL),
  (NULL, 3, 2, 9, 'e', NULL, 1),
  (7, 1, 1, 54.5, 'i', NULL, NULL), (7, 1, 1, 53.5, 's', NULL, NULL),
  (8, 2, 1, 60, 'i', NULL, NULL), (8, 2, 1, 12, 's', NULL, NULL);
-- The stored mapping of the old lesson types (by their index from 0) to the classes.
INSERT INTO curr_event_assign (idcurriculum, typeid, arrayid) VALUES (1, 1, 0), (1, 2, 1), (1, 3, 3);
-- The teaching kit of general tactics.
INSERT INTO umk (id, idcurriculum, cid, desc_plan) VALUES
  (1, 1, 1, 'Дисциплина изучается во 2 семестре и завершается экзаменом.');
SELECT setval('umk_id_seq', 1);

-- Editing the plan: the 09.05.01 plan shows each consistency colour (history
-- distributed exactly, philosophy over-distributed by lesson kinds, the
-- tactics of signal units short in its term, physical training read by two
-- cathedras), philosophy's exam session in term 2; and an adjunct curriculum.
UPDATE curriculum_detail SET with_lecturer = 70 WHERE id_curr_detail = 2;
UPDATE curr_detail_assign SET units = 35 WHERE idcurriculum = 1 AND cid = 4 AND cathedra IS NULL;
UPDATE study_by_terms SET trim_time = 72 WHERE id_curr_detail = 2 AND tlid = 1 AND tt_type = 't';
UPDATE curr_detail_assign SET units = 40 WHERE idcurriculum = 1 AND cid = 5 AND lesson_class = 2;
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (4, 2, 1, 1, 'e', NULL, NULL);
-- (the adjunct level "Адъюнктура" and its FGT programme 2.3.5 are rows of the standards' demo)
INSERT INTO training_directions (training_direct_id, training_index, training_direct, parentGroupName, qualification,
                                 okso, "Gen_GOS") VALUES
  (4, '2.3.5', 'Математическое и программное обеспечение вычислительных систем', '2.3. Информационные технологии',
   'Исследователь. Преподаватель-исследователь', NULL, 'ФГТ');
SELECT setval('training_directions_training_direct_id_seq', 4);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES
  (4, '2.3.5', 'Математическое и программное обеспечение вычислительных систем', 4, 2);
SELECT setval('militaryprofession_mpid_seq', 4);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (4, 4, 'Учебный план адъюнктуры 2.3.5 (2024)', 'РУП-24/А1');
SELECT setval('qualif_demands_q_demand_id_seq', 4);
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (4, 5, 144, 4), (4, 4, 72, 2);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, open_date, status, intensity_unit_hrs,
                        lazarus_version) VALUES
  (3, 'Учебный план адъюнктуры 2.3.5 (набор 2024 г.)', 4, NULL, '2024-09-01', 0, 36, 2);
SELECT setval('curriculum_idcurriculum_seq', 3);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, certificate_test,
                               fin_exam, fin_test) VALUES
  (9, 3, 5, 48, 1, 0, 4, ARRAY[2], NULL), (10, 3, 4, 24, 0, 2, 0, NULL, ARRAY[1]);
SELECT setval('curriculum_detail_id_curr_detail_seq', 10);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (9, 1, 1, 24, 't', NULL, NULL), (9, 2, 1, 24, 't', NULL, NULL), (9, 2, 1, 1, 'e', NULL, NULL),
  (9, 2, 1, 90, 's', NULL, NULL), (10, 1, 1, 24, 't', NULL, NULL), (10, 1, 1, 2, 'o', NULL, NULL),
  (10, 1, 1, 46, 's', NULL, NULL);
-- The discipline structure: general tactics in two modules, Russian history
-- without modules (sections with themes two levels deep, one archived theme).
INSERT INTO courses_modules (id, cid, name) VALUES
  (1, 1, 'Модуль 1. Основы общевойсковой тактики'), (2, 1, 'Модуль 2. Тактика подразделений');
SELECT setval('courses_modules_id_seq', 2);
INSERT INTO organizations (oid, cid, module, level, prev_ref, position, title, title_index, description, archive,
                           termlist_id) VALUES
  (1, 1, 1, 0, -1, 0, 'Основы общевойскового боя', '1', 'Сущность и характерные черты современного боя', 0, 0),
  (2, 1, 1, 1, 1, 0, 'Виды боя и их характеристика', '1.1', NULL, 0, 0),
  (3, 1, 1, 2, 2, 0, 'Оборона: цели и способы', '1.1.1', NULL, 0, 0),
  (4, 1, 1, 1, 3, 1, 'Наступление: цели и способы', '1.2', NULL, 0, 0),
  (5, 1, 2, 0, -1, 0, 'Мотострелковый взвод в бою', '2', NULL, 0, 0),
  (6, 1, 2, 1, 5, 0, 'Взвод в обороне', '2.1', 'Занятие в поле', 0, 0),
  (7, 1, 2, 1, 6, 1, 'Взвод в разведке (прежняя редакция)', '2.2', NULL, 1, 0),
  (8, 4, 0, 0, -1, 0, 'Древняя Русь', '1', NULL, 0, 0),
  (9, 4, 0, 1, 8, 0, 'Образование Древнерусского государства', '1.1', NULL, 0, 0),
  (10, 4, 0, 2, 9, 0, 'Крещение Руси', '1.1.1', NULL, 0, 0),
  (11, 4, 0, 0, -1, 1, 'Московское государство', '2', NULL, 0, 0),
  (12, 4, 0, 1, 11, 0, 'Объединение русских земель', '2.1', NULL, 0, 0);
SELECT setval('organizations_oid_seq', 12);

-- The tactics module of the 09.05.01 curriculum: three disciplines (an
-- approved, an archived and a draft programme) and a practice, its
-- programme record with prerequisites, the themes of the approved
-- programme, and the grade criteria of the programme levels.
INSERT INTO courses (cid, title, alias, course_index, status, c_edcycle, meta_course, dis_group_id, dis_group_ids) VALUES
  (8, 'Военная топография', 'ВТ', 'Б1.О.13', 0, 3, 1, 3, ARRAY[3]),
  (9, 'Войсковая стажировка', 'ВС', 'Б2.О.02(П)', 0, 3, NULL, 4, ARRAY[4]);
SELECT setval('courses_cid_seq', 9);
-- The disciplines of the timetable settings: status 2 the ones whose
-- difficulty is kept per group (the two parts of fire training share one
-- name), status 1 those bound to teachers by cycle; xp_sort orders them.
INSERT INTO courses (cid, title, alias, course_index, status, xp_sort) VALUES
  (10, 'Огневая подготовка 1', 'ОП1', 'Б1.О.21', 2, 10),
  (11, 'Огневая подготовка 2', 'ОП2', 'Б1.О.22', 2, 20),
  (12, 'Строевая подготовка', 'СП', 'Б1.О.23', 2, 30),
  (13, 'Радиосвязь', 'РС', 'Б1.В.05', 1, 40);
SELECT setval('courses_cid_seq', 13);
UPDATE courses SET xp_sort = cid * 10 WHERE cid < 10;
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES (2, 8, 108, 3), (2, 9, 216, 6);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle, fin_test_with_grade) VALUES
  (11, 1, 8, 60, 0, 2, 3, ARRAY[3]), (12, 1, 9, 0, 0, 0, 3, ARRAY[4]);
SELECT setval('curriculum_detail_id_curr_detail_seq', 12);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES
  (3, 'Тактика подразделений связи (редакция 2022 г.)', 3, 3), (4, 'Военная топография', 11, 1);
SELECT setval('curriculum_course_id_curriculum_course_seq', 4);
INSERT INTO curriculum_practice (id_curriculum_practice, title, id_curr_detail, status, idcurriculum, cid) VALUES
  (1, 'Программа войсковой стажировки', 12, 2, 1, 9);
SELECT setval('curriculum_practice_id_curriculum_practice_seq', 1);
INSERT INTO curriculum_module (id, title, idcurriculum, c_edcycle, status, idcathedra, protocol, protocol_date, finexam, finterm,
                               goal, necessity) VALUES
  (1, 'Рабочая программа модуля «Тактическая подготовка»', 1, 3, 1, 1, '7', '2024-08-28', -3, 2,
   'формирование у обучающихся знаний и навыков управления подразделением в бою',
   'требованиями квалификационной характеристики выпускника');
SELECT setval('curriculum_module_id_seq', 1);
INSERT INTO organization_requirements (mode, idcurriculum, module, req_cid, req_module) VALUES (2, 1, 3, 4, NULL), (2, 1, 3, NULL, 1);
-- The approved programme's themes are those of the discipline structure above.
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (13, 9, '1', 'Стажировка в должности командира взвода', 0, -1);
SELECT setval('organizations_oid_seq', 13);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, oid, "order", interm_test) VALUES
  (1, 1, 2, 2, 1, 2), (2, 1, 2, 4, 2, 0), (3, 1, 2, -3, 3, 0);
SELECT setval('curriculum_course_details_id_curriculum_course_details_seq', 3);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (1, 1, 4), (1, 3, 6), (2, 1, 2), (2, 3, 8);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, hours, lesson_type) VALUES (1, 2, 2, 9);
INSERT INTO curriculum_practice_details (id_curriculum_practice, tlid, oid, hours, "order") VALUES (1, 2, 13, 216, 1);
INSERT INTO grade_requirements (psid, valid, req_current, req_term, req_final)
SELECT ps.ps_id, v.valid, 'Уверенно отвечает на вопросы по теме занятия', 'Полно и правильно отвечает на вопросы билета',
       'Глубоко знает программный материал и применяет его на практике'
  FROM (VALUES (1), (2), (3)) ps(ps_id), schedule_grades_values v WHERE v.value = '5';
INSERT INTO grade_requirements (psid, valid, req_current, req_term, req_final)
SELECT ps.ps_id, v.valid, 'Отвечает с отдельными неточностями', 'Отвечает на вопросы билета с несущественными ошибками', NULL
  FROM (VALUES (1), (2), (3)) ps(ps_id), schedule_grades_values v WHERE v.value = '4';
-- The course map and the checks against programmes, thematic plans and the file store.
INSERT INTO studyyears2curriculum (idcurriculum, syid)
SELECT 1, 3 WHERE NOT EXISTS (SELECT 1 FROM studyyears2curriculum WHERE idcurriculum = 1);
INSERT INTO organizations (oid, cid, title_index, title) VALUES
  (9001, 1, '1', 'Раздел 1. Основы общевойскового боя'), (9002, 1, '2', 'Раздел 2. Оборона'),
  (9003, 5, '1', 'Раздел 1. Тактическая подготовка подразделений');
SELECT setval('organizations_oid_seq', (SELECT max(oid) FROM organizations));
-- Tactics: the programme matches the curriculum in total and in its split;
-- the second discipline's programme has the right total but a wrong split.
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES
  (5, 'Тактическая подготовка', 4, 2);
SELECT setval('curriculum_course_id_curriculum_course_seq', 5);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, title, interm_test, test, files) VALUES
  (4, 1, 2, 1, 9001, 'Основы общевойскового боя', 0, 18, true),
  (5, 1, 2, 1, 9002, 'Оборона', 0, 18, false),
  (6, 5, 2, 1, 9003, 'Тактическая подготовка подразделений', 0, 36, true);
SELECT setval('curriculum_course_details_id_curriculum_course_details_seq', 6);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (4, 1, 20), (4, 3, 30), (4, 5, 10), (5, 1, 20), (5, 3, 20), (5, 5, 20),
  (6, 1, 50), (6, 2, 22);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, ver, name) VALUES
  (1, 1, 1, 0, 2, 'Тематический план по общей тактике'), (2, 5, 5, 0, 2, 'Тематический план по тактической подготовке');
SELECT setval('course_tema_plan_id_seq', 2);
INSERT INTO course_tema_detail (id, course_tema_plan, oid, title, hours, in_session) VALUES
  (1, 1, 9001, 'Основы общевойскового боя', 60, 0), (2, 1, 9002, 'Оборона', 60, 0), (3, 1, 9002, 'Экзамен', 36, 1),
  (4, 2, 9003, 'Тактическая подготовка подразделений', 60, 0);
SELECT setval('course_tema_detail_id_seq', 4);
INSERT INTO files (file_path, file_name, student_access, plan_table, teacher_access) VALUES
  ('lesson_detail\1\', 'Конспект лекции.docx', 0, 0, 1),
  ('lesson_detail\1\plantable\', 'План занятия.xlsx', 0, 1, 0),
  ('lesson_detail\2\students\', 'Задание на самоподготовку.pdf', 1, 0, 0);

-- Teaching resources, cathedras of the meta-courses, forms of attestation.
UPDATE meta_course SET education_profile = NULL, InEntranceExamUse = CASE WHEN id = 2 THEN 1 ELSE 0 END;
INSERT INTO l_mcourse_cathedra (meta_course, idcathedra) VALUES (1, 1), (2, 2), (3, 1);
INSERT INTO resources (resid, res_type, url, title) VALUES (1, 0, 'https://lib.mil.local/tactics/ustav', 'Боевой устав');
INSERT INTO resources (resid, res_type, data_text) VALUES (2, 3, '');
INSERT INTO resources (resid, res_type, file_name, url) VALUES (3, 2, 'Методические указания по тактике.pdf', '1');
-- A stored file: the store keeps it under resourse_files\<first two of the UUID>\<UUID>.
INSERT INTO resources (resid, res_type, file_hash, file_name, file_uuid) VALUES
  (4, 1, '65a45f887dc48ef9d625bc3b1ad7a5f8', 'Схема организации обороны.pdf', '5c1e7a52-8d3b-4f0e-9a61-2b7d4e90c3a8');
SELECT setval('resources_resid_seq', 4);
INSERT INTO meta_course_resources (mcrid, resid, title, descript, code, mcid, res_section, subsection, status, shared) VALUES
  (1, 1, 'https://lib.mil.local/tactics/ustav', 'Боевой устав сухопутных войск. Ч. 2', NULL, 1, 1, 'Нормативные документы', 2, 1),
  (2, 2, NULL, 'Тактика: учебник / под ред. В. И. Смирнова. М.: Воениздат, 2019. 412 с.', 'ISBN 978-5-203-02155-1', 1, 2, 'Основная литература', 2, 0),
  (3, 3, 'Методические указания по тактике.pdf', 'Методические указания по тактике.pdf', NULL, 1, 3, NULL, 2, 0),
  (4, 4, 'Схема организации обороны.pdf', 'Схема организации обороны мотострелкового батальона', NULL, 1, 3, 'Схемы', 2, 0);
SELECT setval('meta_course_resources_mcrid_seq', 4);
UPDATE resources r SET ref_count = (SELECT count(*) FROM meta_course_resources m WHERE m.resid = r.resid);
INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id, descript) VALUES (1, 2, 1, 1, NULL),
  (2, 4, 1, 1, 'Схема к теме «Оборона»');
SELECT setval('meta_course_resource_links_mcrlid_seq', 2);
INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, resid) VALUES
  (1, 2, NULL, 'Тактика: учебник / под ред. В. И. Смирнова. М.: Воениздат, 2019. 412 с.', 3, 'Основная литература',
   'ISBN 978-5-203-02155-1', 1, 2),
  (1, 1, 'https://lib.mil.local/tactics/ustav', 'Боевой устав сухопутных войск. Ч. 2', 1, 'Нормативные документы', NULL, -1, 1),
  (1, 3, 'Схема организации обороны.pdf', 'Схема к теме «Оборона»', 0, 'Схемы', NULL, 2, 4);
INSERT INTO attestation_forms (id, name) VALUES (1, 'Экзамен'), (2, 'Зачёт'), (3, 'Зачёт с оценкой'), (4, 'Курсовая работа');
SELECT setval('attestation_forms_id_seq', 4);

-- The curriculum list: a curriculum of the second-generation standard (the
-- 2019 intake, closed) with its plan; the intake years of the curricula; a
-- practice programme to clone; the lesson classes of the adjunct level.
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES
  (5, '210602', 'Специальные радиотехнические системы (ГОС 2-го поколения)', 5, 2);
SELECT setval('militaryprofession_mpid_seq', 5);
INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (4, 5), (1, 4);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, open_date, close_date, status, intensity_unit_hrs,
                        lazarus_version) VALUES
  (4, 'Учебный план 210602 (набор 2019 г.)', 5, '2019-06-25', '2019-09-01', '2024-07-31', 1, 36, 2);
SELECT setval('curriculum_idcurriculum_seq', 4);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, with_lecturer, test, interm_test, c_edcycle, fin_exam,
                               fin_test, fin_test_with_grade) VALUES
  (13, 4, 1, 100, 36, 4, 0, ARRAY[4], NULL, NULL),
  (14, 4, 4, 64, 0, 2, 0, NULL, ARRAY[1], NULL),
  (15, 4, 5, 72, 36, 2, 0, ARRAY[3], NULL, NULL),
  (16, 4, 6, 60, 0, 0, 0, NULL, ARRAY[1, 2], NULL),
  (17, 4, 7, 0, 0, 0, 0, NULL, NULL, ARRAY[2]);
SELECT setval('curriculum_detail_id_curr_detail_seq', 17);
INSERT INTO program_lesson_classes (ps_id, lesson_class, active, sorting) VALUES (4, 1, true, 1), (4, 2, true, 2), (4, 3, true, 3);
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units, cathedra) VALUES
  (1, 4, 1, 40, NULL), (1, 4, 3, 40, NULL), (1, 4, 5, 20, NULL),
  (4, 4, 1, 32, NULL), (4, 4, 2, 32, NULL),
  (5, 4, 1, 36, NULL), (5, 4, 2, 36, NULL),
  (6, 4, 3, 60, NULL);
-- The adjunct plan's hours by lesson class.
INSERT INTO curr_detail_assign (cid, idcurriculum, lesson_class, units, cathedra) VALUES
  (5, 3, 1, 24, NULL), (5, 3, 2, 24, NULL),
  (4, 3, 1, 12, NULL), (4, 3, 2, 12, NULL);
-- The second generation counts the hours with the teacher as "i".
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid, trim_time, tt_type, cathedra, module_test) VALUES
  (13, 3, 2, 50, 'i', NULL, NULL), (13, 4, 2, 50, 'i', NULL, NULL), (13, 4, 2, 44, 's', NULL, NULL),
  (14, 1, 1, 64, 'i', NULL, NULL), (14, 1, 1, 44, 's', NULL, NULL),
  (15, 3, 2, 72, 'i', NULL, NULL), (15, 3, 2, 36, 's', NULL, NULL),
  (16, 1, 1, 30, 'i', NULL, NULL), (16, 2, 1, 30, 'i', NULL, NULL), (16, 2, 1, 12, 's', NULL, NULL),
  (17, 2, 1, 2, 'i', NULL, NULL);
INSERT INTO studyyears2curriculum (syid, idcurriculum) VALUES (1, 4), (2, 1), (3, 2), (3, 3);
-- The second-course intake of 56.05.01 studies by the same curriculum.
INSERT INTO studyyears2curriculum (syid, idcurriculum) VALUES (2, 2);
INSERT INTO curriculum_practice (title, id_curr_detail, status, idcurriculum, cid) VALUES
  ('Рабочая программа учебной практики (ознакомительной)', 6, 2, 1, 7);

-- The approval block and the print options of the printed 09.05.01 curriculum.
UPDATE curriculum SET confirm_post_text = 'Начальник военного института', confirm_rank = 'генерал-майор',
       confirm_fio = 'А.П. Морозов', agree_post = 'Заместитель начальника института по учебной работе',
       agree_rank = 'полковник', agree_fio = 'И.С. Белов', agree_date = '2024-06-18', approve_place = 'Учёный совет института',
       approve_num = '10', approve_date = '2024-06-19', sign_post = 'Начальник учебного отдела', sign_rank = 'полковник',
       sign_fio = 'Е.В. Орлова', sign_date = '2024-06-17', print_view = 1, print_page_cert = 1, print_page_tsu = 1,
       print_page_mil = 0, detailed_gia = 1
 WHERE idcurriculum = 1;
-- Classification version 2 for the programmes of general tactics; the
-- signal-units tactics (the same head discipline) gets its own programme
-- with the themes of general tactics under the same titles, fewer hours of
-- practice in the first and a third theme of its own.
UPDATE curriculum_course SET version = 2 WHERE id_curriculum_course IN (1, 2, 4, 5);
INSERT INTO organizations (oid, cid, title_index, title) VALUES
  (9004, 2, '1', 'Раздел 1. Основы общевойскового боя'), (9005, 2, '2', 'Раздел 2. Оборона'),
  (9006, 2, '3', 'Раздел 3. Связь в бою');
SELECT setval('organizations_oid_seq', (SELECT max(oid) FROM organizations));
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status, version) VALUES
  (6, 'Тактика подразделений связи', 3, 1, 2);
SELECT setval('curriculum_course_id_curriculum_course_seq', 6);
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, title, "order") VALUES
  (7, 6, 2, 1, 9004, 'Основы общевойскового боя', 1), (8, 6, 2, 1, 9005, 'Оборона', 2), (9, 6, 2, 1, 9006, 'Связь в бою', 3);
SELECT setval('curriculum_course_details_id_curriculum_course_details_seq', 9);
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (7, 1, 20), (7, 3, 20), (8, 1, 20), (8, 5, 20), (9, 1, 10), (9, 3, 10);

-- The all-arms training plan of the 09.05.01 plan: physical training (72
-- hours by the demand) with 60 hours with a teacher, mostly practical lessons.
INSERT INTO curriculum_detail_ovp (id, cid, idcurriculum, with_lecturer) VALUES (1, 6, 1, 60);
SELECT setval('curriculum_detail_ovp_id_seq', 1);
INSERT INTO curr_detail_assign_ovp (id, cid, idcurriculum, typeid, units) VALUES (1, 6, 1, 1, 10), (2, 6, 1, 3, 50);
SELECT setval('curr_detail_assign_ovp_id_seq', 2);

-- Work programmes of the disciplines the study groups of the current
-- autumn term learn (for their complex thematic plans), the topics of
-- philosophy and physical training, and the days kept free before the
-- history exam and the philosophy credit test.
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, status) VALUES
  (41, 'Физическая подготовка', 5, 2), (42, 'История России', 7, 2), (43, 'Философия', 8, 2),
  (44, 'Общая тактика', 13, 2), (45, 'Философия', 15, 2);
SELECT setval('curriculum_course_id_curriculum_course_seq', (SELECT max(id_curriculum_course) FROM curriculum_course));
INSERT INTO organizations (oid, cid, title_index, title) VALUES
  (9041, 5, '1', 'Предмет философии и её место в культуре'), (9042, 5, '2', 'Философия Нового времени'),
  (9043, 6, '1', 'Общая физическая подготовка'), (9044, 6, '2', 'Преодоление препятствий');
SELECT setval('organizations_oid_seq', (SELECT max(oid) FROM organizations));
UPDATE courses SET before_exam_space = 3 WHERE cid = 4;
UPDATE courses SET before_test_space = 1 WHERE cid = 5;

-- The tactics programme's literature in its four lists, its rooms and
-- equipment, and the kit's description of the programme.
UPDATE umk SET desc_program = 'Рабочая программа дисциплины «Общая тактика» утверждена и входит в ЭУМК.' WHERE id = 1;
INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel) VALUES
  (1, 4, NULL, 'Методические рекомендации по самостоятельной работе по общей тактике', 2, 'Самостоятельная работа'),
  (1, 5, 'https://tactics.mil.local', 'Портал тактической подготовки', 0, 'Интернет-ресурсы');
UPDATE umk_links SET sorting = CASE umk_subtype WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 4 THEN 3 WHEN 5 THEN 4 END WHERE umk = 1;
-- (The thematic-planning demo adds the first two lists.)
INSERT INTO curriculum_course_books (id_curriculum_course, bookid, part, num)
SELECT 1, l.id, CASE l.umk_subtype WHEN 4 THEN 3 ELSE 4 END, 1 FROM umk_links l WHERE l.umk = 1 AND l.umk_subtype IN (4, 5);
INSERT INTO curriculum_course_rooms (id_curriculum_course, rid, rtid, name) VALUES
  (1, 1, NULL, NULL), (1, NULL, (SELECT min(rtid) FROM roomtypes WHERE name = 'Лекционная аудитория'), NULL),
  (1, NULL, NULL, 'Тактическое поле учебного центра');
INSERT INTO curriculum_course_equipment (id_curriculum_course, reid, name)
SELECT 1, re.reid, e.equipname FROM rooms_equipment re JOIN equipment e ON e.idequipment = re.idequipment
 WHERE re.rid = 1 ORDER BY re.reid LIMIT 1;
INSERT INTO curriculum_course_equipment (id_curriculum_course, reid, name) VALUES (1, NULL, 'Макет местности с условной обстановкой');

-- The discipline records: names in the curricula, a second cathedra of
-- Russian history and of general tactics, the subgroup of the tactics module.
UPDATE courses SET title_curriculum = 'История (история России, всеобщая история)', description =
       'Курс истории России с древнейших времён до наших дней', xp_paired = 0, isindividual = 0, isparallelcourse = 0,
       inentranceexamuse = 0, xp_split = 'title' WHERE cid = 4;
UPDATE courses SET title_curriculum = 'Общая тактика', m_group = 'Тактическая подготовка, 1-я подгруппа', xp_split = 'title'
 WHERE cid = 1;
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (4, 1, 0), (1, 4, 0);

-- The curriculum of the four-year communications programme, for the intakes
-- of the last two years.
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES
  (30, 30, 'Рабочий учебный план 11.03.02 (2024)', 'РУП-24/С4');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES
  (30, 'Учебный план 11.03.02 (набор 2024–2025 гг.)', 30);
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (30, 1), (30, 2);

-- The main cathedras of the planned disciplines (the cathedras' teaching load).
UPDATE courses SET _idcathedra = 1 WHERE cid IN (1, 2);
UPDATE courses SET _idcathedra = 2 WHERE cid IN (4, 5);
UPDATE courses SET _idcathedra = 4 WHERE cid = 6;
