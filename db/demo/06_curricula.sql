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
