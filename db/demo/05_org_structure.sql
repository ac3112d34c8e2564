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
UPDATE military_rank SET short_title = shortname;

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

-- Positions of the staff list: 0 civil, 1 military.
INSERT INTO positions (pid, name, shortname, civil_or_military) VALUES
  (1, 'Начальник управления', 'Нач. упр.', 1),
  (2, 'Заместитель начальника управления', 'Зам. нач. упр.', 1),
  (3, 'Начальник отдела', 'Нач. отд.', 1),
  (4, 'Старший инженер', 'Ст. инженер', 0),
  (5, 'Инженер', 'Инженер', 0),
  (6, 'Делопроизводитель', 'Делопр.', 0);
SELECT setval('positions_pid_seq', 6);

-- A training-facility object that houses the divisions.
INSERT INTO training_facilites_objects (tfoid, short_title, full_title, typeid) VALUES
  (1, 'Учебный корпус № 1', 'Учебный корпус № 1 (ул. Кирова, 12)', NULL);
SELECT setval('training_facilites_objects_tfoid_seq', 1);

-- Structural divisions (levels: 1 Управление, 2 Отдел, 3 Отделение,
-- 4 Служба): the planning department is under the education office, whose
-- structure id is 1 | 268435456; the supply service is closed (status 1).
-- The heads are set with the staff (personnel demo rows).
INSERT INTO struct_divisions (sdid, sdlid, divisionname, shortname, code, status, f_owner, org_code, tfoid, okpo,
                              parental, allow_plans, allow_umk) VALUES
  (1, 1, 'Учебно-методическое управление', 'УМУ', '0100', 0, 0, NULL, 1, '08123456',
   'Учебно-методического управления', true, true),
  (2, 2, 'Отдел планирования учебного процесса', 'ОПУП', '0101', 0, 268435457, '0100', 1, NULL,
   'Отдела планирования учебного процесса', true, true),
  (3, 2, 'Отдел информационных технологий', 'ОИТ', '0200', 0, 0, NULL, 1, NULL,
   'Отдела информационных технологий', false, true),
  (4, 4, 'Служба материально-технического обеспечения', 'СМТО', '0300', 1, 0, NULL, NULL, NULL,
   'Службы материально-технического обеспечения', false, false);
SELECT setval('struct_divisions_sdid_seq', 4);

-- Rooms of the IT department (structure id 3 | 268435456) and the equipment in one of them.
INSERT INTO rooms (rid, "name", "type", volume, short_name, div_id) VALUES
  (1, '214 Компьютерный класс', 2, 24, '214', 268435459),
  (2, 'Серверная', NULL, 2, '109', 268435459);
SELECT setval('rooms_rid_seq', 2);
INSERT INTO equipment (idequipment, inventnumber, equipname, status, edizm, idequipgroup, rid, incomdate, incomnum,
                       quantity, cost, operable, for_study, description) VALUES
  (1, 'ВТ-000125', 'Персональный компьютер «Аквариус»', 'Рабочее', 'шт.', 1, 1, '2023-09-01', 'П-17',
   12, 58400, true, 1, 'Рабочие места слушателей'),
  (2, 'ВТ-000131', 'Проектор мультимедийный', 'Рабочее', 'шт.', 3, 1, '2024-02-15', 'П-4',
   1, 41200, true, 1, NULL);
SELECT setval('equipment_idequipment_seq', 2);
INSERT INTO rooms_equipment (rid, idequipment) VALUES (1, 1), (1, 2);
