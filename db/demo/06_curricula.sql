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
INSERT INTO meta_course (meta_course, name) VALUES
  (1, 'Тактика'), (2, 'История'), (3, 'Физическая подготовка'), (4, 'Философия');
SELECT setval('meta_course_meta_course_seq', 4);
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
