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
INSERT INTO curr_event_assign (idcurriculum, typeid, arrayid) VALUES (1, 1, 1), (1, 2, 2), (1, 3, 4);
-- The teaching kit of general tactics.
INSERT INTO umk (id, idcurriculum, cid, desc_plan) VALUES
  (1, 1, 1, 'Дисциплина изучается во 2 семестре и завершается экзаменом.');
SELECT setval('umk_id_seq', 1);

-- Teaching resources, cathedras of the meta-courses, forms of attestation.
UPDATE meta_course SET education_profile = NULL, InEntranceExamUse = CASE WHEN id = 2 THEN 1 ELSE 0 END;
INSERT INTO l_mcourse_cathedra (meta_course, idcathedra) VALUES (1, 1), (2, 2), (3, 1);
INSERT INTO resources (resid, res_type, url, title) VALUES (1, 0, 'https://lib.mil.local/tactics/ustav', 'Боевой устав');
INSERT INTO resources (resid, res_type, data_text) VALUES (2, 3, '');
INSERT INTO resources (resid, res_type, file_name, url) VALUES (3, 2, 'Методические указания по тактике.pdf', '1');
SELECT setval('resources_resid_seq', 3);
INSERT INTO meta_course_resources (mcrid, resid, title, descript, code, mcid, res_section, subsection, status, shared) VALUES
  (1, 1, 'https://lib.mil.local/tactics/ustav', 'Боевой устав сухопутных войск. Ч. 2', NULL, 1, 1, 'Нормативные документы', 2, 1),
  (2, 2, NULL, 'Тактика: учебник / под ред. В. И. Смирнова. М.: Воениздат, 2019. 412 с.', 'ISBN 978-5-203-02155-1', 1, 2, 'Основная литература', 2, 0),
  (3, 3, 'Методические указания по тактике.pdf', 'Методические указания по тактике.pdf', NULL, 1, 3, NULL, 2, 0);
SELECT setval('meta_course_resources_mcrid_seq', 3);
UPDATE resources r SET ref_count = (SELECT count(*) FROM meta_course_resources m WHERE m.resid = r.resid);
INSERT INTO meta_course_resource_links (mcrlid, mcrid, owner_type, owner_id, descript) VALUES (1, 2, 1, 1, NULL);
SELECT setval('meta_course_resource_links_mcrlid_seq', 1);
INSERT INTO umk_links (umk, umk_subtype, link, description, link_type, razdel, code, mcrlid, resid) VALUES
  (1, 2, NULL, 'Тактика: учебник / под ред. В. И. Смирнова. М.: Воениздат, 2019. 412 с.', 3, 'Основная литература',
   'ISBN 978-5-203-02155-1', 1, 2),
  (1, 1, 'https://lib.mil.local/tactics/ustav', 'Боевой устав сухопутных войск. Ч. 2', 1, 'Нормативные документы', NULL, -1, 1);
INSERT INTO attestation_forms (id, name) VALUES (1, 'Экзамен'), (2, 'Зачёт'), (3, 'Зачёт с оценкой'), (4, 'Курсовая работа');
SELECT setval('attestation_forms_id_seq', 4);
