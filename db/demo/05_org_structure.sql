-- Military ranks of the demo institution, junior to senior.
INSERT INTO military_rank (name, shortname, signname, sorting) VALUES
  ('рядовой', 'ряд.', 'рядовой', 1),
  ('ефрейтор', 'ефр.', 'ефрейтор', 2),
  ('младший сержант', 'мл. с-т', 'младший сержант', 3),
  ('сержант', 'с-т', 'сержант', 4),
  ('старший сержант', 'ст. с-т', 'старший сержант', 5),
  ('старшина', 'ст-на', 'старшина', 6),
  ('прапорщик', 'пр-к', 'прапорщик', 7),
  ('старший прапорщик', 'ст. пр-к', 'старший прапорщик', 8),
  ('младший лейтенант', 'мл. л-т', 'младший лейтенант', 9),
  ('лейтенант', 'л-т', 'лейтенант', 10),
  ('старший лейтенант', 'ст. л-т', 'старший лейтенант', 11),
  ('капитан', 'к-н', 'капитан', 12),
  ('майор', 'м-р', 'майор', 13),
  ('подполковник', 'п/п-к', 'подполковник', 14),
  ('полковник', 'п-к', 'полковник', 15),
  ('генерал-майор', 'г-м', 'генерал-майор', 16);

-- Kinds of lessons.
INSERT INTO eventtools (typeid, alias, typename, name) VALUES
  (1, 'Л', 'Лекция', 'Лекция'),
  (2, 'С', 'Семинар', 'Семинар'),
  (3, 'ПЗ', 'Практическое занятие', 'Практическое занятие'),
  (4, 'ЛР', 'Лабораторная работа', 'Лабораторная работа'),
  (5, 'ГУ', 'Групповое упражнение', 'Групповое упражнение');
SELECT setval('eventtools_typeid_seq', 5);

-- Profiles of basic education; degrees and titles refer to them.
INSERT INTO education_profiles (pid, nr, name) VALUES
  (1, '1', 'Командный'),
  (2, '2', 'Инженерный'),
  (3, '3', 'Военно-гуманитарный'),
  (4, '4', 'Тыловой');
SELECT setval('education_profiles_pid_seq', 4);

INSERT INTO CancelLessonReasons (Number, Name) VALUES
  ('1', 'Болезнь преподавателя'),
  ('2', 'Командировка преподавателя'),
  ('3', 'Привлечение личного состава к нарядам'),
  ('4', 'Карантин');

INSERT INTO discipline_type (nomer, name) VALUES
  ('1', 'Общенаучные дисциплины'),
  ('2', 'Общепрофессиональные дисциплины'),
  ('3', 'Военно-специальные дисциплины');

INSERT INTO docs_kinds (docname) VALUES
  ('Аттестат о среднем общем образовании'),
  ('Диплом о среднем профессиональном образовании'),
  ('Диплом бакалавра'),
  ('Диплом специалиста');

INSERT INTO struct_divisions_levels (levelname, shortname, code) VALUES
  ('Управление', 'упр.', 'U01'),
  ('Отдел', 'отд.', 'O02'),
  ('Отделение', 'отдел.', 'O03'),
  ('Служба', 'сл.', 'S04');

-- Modules (cycles) of disciplines: status 1 in force, 2 archive.
INSERT INTO c_edcycle (number, name, sorting, exam, status) VALUES
  ('М.1', 'Гуманитарный, социальный и экономический модуль', 1, false, 1),
  ('М.2', 'Математический и естественнонаучный модуль', 2, true, 1),
  ('М.3', 'Профессиональный модуль', 3, true, 1),
  ('М.0', 'Модуль прежнего учебного плана', 9, false, 2);

-- The OKIN classifier, section 35: degrees and titles.
INSERT INTO okin_razdel (idrazdel, code) VALUES (1, '34'), (2, '35');
SELECT setval('okin_razdel_idrazdel_seq', 2);
INSERT INTO okin (idokin, code, name, idrazdel) VALUES
  (1, '01', 'Доктор наук', 2),
  (2, '02', 'Кандидат наук', 2),
  (3, '03', 'Профессор', 2),
  (4, '04', 'Доцент', 2),
  (5, '01', 'Высшее образование - бакалавриат', 1);
SELECT setval('okin_idokin_seq', 5);

INSERT INTO AcademicDegree (name, shortname, EducationProfile, idokin) VALUES
  ('Кандидат технических наук', 'к.т.н.', 2, 2),
  ('Доктор технических наук', 'д.т.н.', 2, 1),
  ('Кандидат военных наук', 'к.воен.н.', 1, 2),
  ('Кандидат педагогических наук', 'к.пед.н.', 3, 2);

INSERT INTO AcademicTitle (name, shortname, EducationProfile, idokin) VALUES
  ('Доцент', 'доц.', 2, 4),
  ('Профессор', 'проф.', 2, 3),
  ('Старший научный сотрудник', 'с.н.с.', 1, 4);

-- Groups of equipment: group_type 1 machines, 2 equipment, null computers.
INSERT INTO equip_group (GroupNum, GroupName, group_type, norm) VALUES
  ('1', 'Персональные ЭВМ', NULL, 20),
  ('2', 'Автомобильная техника', 1, 4),
  ('3', 'Учебно-тренировочное оборудование', 2, 10);

-- Standard types: 1 object types, 2 room types, 3 equipment types.
INSERT INTO std_object_types (id, name, object_type) VALUES
  (1, 'Стрелковый тир', 1),
  (2, 'Учебный полигон', 1),
  (3, 'Лекционная аудитория', 2),
  (4, 'Компьютерный класс', 2),
  (5, 'Персональный компьютер', 3);
SELECT setval('std_object_types_id_seq', 5);

INSERT INTO training_facilites_object_types (title, norm_qty, standard_type) VALUES
  ('Стрелковый тир', 1, 1),
  ('Учебный полигон', 1, 2),
  ('Спортивный городок', 2, NULL),
  ('Автодром', 1, NULL);

INSERT INTO RoomTypes (Number, Name, purpose, eventtypes, std_amount, standard_type) VALUES
  ('1', 'Лекционная аудитория', 'учебная', 'Лекция;Семинар', 2, 3),
  ('2', 'Компьютерный класс', 'учебная', 'Практическое занятие;Лабораторная работа', 3, 4),
  ('3', 'Класс групповых занятий', 'учебная', 'Семинар;Практическое занятие;Групповое упражнение', 10, NULL),
  ('4', 'Преподавательская', 'рабочая', NULL, 8, NULL),
  ('5', 'Научная лаборатория', 'научная', 'Лабораторная работа', 1, NULL);
