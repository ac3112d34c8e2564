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
UPDATE military_rank SET title = name, short_title = shortname, middle_short_title = signname, level = sorting;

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
  ('4', 'Карантин'),
  ('5', 'Отпуск преподавателя'),
  ('6', 'Ремонт аудитории');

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

-- The OKIN classifier, sections 34 and 35 (seeded): education, degrees and titles.
INSERT INTO okin (idokin, code, name, idrazdel) VALUES
  (1, '01', 'Доктор наук', 2),
  (2, '02', 'Кандидат наук', 2),
  (3, '03', 'Профессор', 2),
  (4, '04', 'Доцент', 2),
  (5, '01', 'Высшее образование - бакалавриат', 1),
  -- citizenship, nationalities, languages and their levels, marital status
  (6, '643', 'Российская Федерация', 6),
  (7, '112', 'Республика Беларусь', 6),
  (9, '002', 'Татары', 3),
  (10, '003', 'Украинцы', 3),
  (11, '01', 'Английский', 4),
  (12, '02', 'Немецкий', 4),
  (13, '03', 'Французский', 4),
  (14, '1', 'Читает и переводит со словарём', 5),
  (15, '2', 'Читает и может объясняться', 5),
  (16, '3', 'Владеет свободно', 5),
  (17, '1', 'Никогда не состоял(а) в браке', 7),
  (18, '2', 'Состоит в зарегистрированном браке', 7),
  -- levels and forms of education
  (19, '03', 'Среднее профессиональное образование', 8),
  (20, '05', 'Высшее образование - специалитет, магистратура', 8),
  (21, '06', 'Подготовка кадров высшей квалификации', 8),
  (22, '1', 'Очная', 9),
  (23, '2', 'Заочная', 9);
SELECT setval('okin_idokin_seq', 23);
-- Military ranks of the classifier ("ОКИН 17", section 10) for the officers'
-- ranks of the rank book.
INSERT INTO okin (code, name, idrazdel) VALUES
  ('21', 'Лейтенант', 10), ('22', 'Старший лейтенант', 10), ('23', 'Капитан', 10), ('31', 'Майор', 10),
  ('32', 'Подполковник', 10), ('33', 'Полковник', 10);
UPDATE military_rank r SET idokin = o.idokin
  FROM okin o
 WHERE o.idrazdel = 10 AND lower(o.name) = r.name;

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

-- The calendar: the current school year (begun on 1 September) and the two
-- before it, with their terms as 'dd.mm.yyyy' texts.
CREATE TEMP TABLE demo_calendar_year AS
SELECT (extract(year FROM current_date)::integer
        - CASE WHEN current_date < make_date(extract(year FROM current_date)::integer, 9, 1) THEN 1 ELSE 0 END) AS y;

INSERT INTO school_year (xp_key, name, main, begdate, enddate, stream_size, group_size, small_size, zet1)
SELECT k, (c.y - 3 + k) || '-' || (c.y - 2 + k), NULL, make_date(c.y - 3 + k, 9, 1), make_date(c.y - 2 + k, 7, 31),
       75, 25, 12, 36
  FROM demo_calendar_year c, generate_series(1, 3) k;
-- The graduating course's sub-year of the current year: it ends with the
-- autumn term's early close.
INSERT INTO school_year (xp_key, name, main, begdate, enddate, stream_size, group_size, small_size, zet1)
SELECT 4, c.y || '-' || (c.y + 1) || ' (выпускной курс)', 3, make_date(c.y, 9, 1), make_date(c.y, 12, 27), 75, 25, 12, 36
  FROM demo_calendar_year c;
SELECT setval('school_year_xp_key_seq', 4);

INSERT INTO terms (trmid, title, year, term_begin, term_end, main, short_name, term_type_id)
SELECT 2 * k - 1, 'Осенний семестр ' || (c.y - 3 + k) || '/' || (c.y - 2 + k), k,
       to_char(make_date(c.y - 3 + k, 9, 1), 'DD.MM.YYYY'), to_char(make_date(c.y - 2 + k, 1, 31), 'DD.MM.YYYY'),
       NULL::integer, '1с', 1
  FROM demo_calendar_year c, generate_series(1, 3) k
UNION ALL
SELECT 2 * k, 'Весенний семестр ' || (c.y - 3 + k) || '/' || (c.y - 2 + k), k,
       to_char(make_date(c.y - 2 + k, 2, 1), 'DD.MM.YYYY'), to_char(make_date(c.y - 2 + k, 6, 30), 'DD.MM.YYYY'),
       NULL, '2с', 1
  FROM demo_calendar_year c, generate_series(1, 3) k;
SELECT setval('terms_trmid_seq', 6);

-- The graduating course ends its autumn term early for the practice.
INSERT INTO term_limits (id, trmid, period_start, period_finish)
SELECT 1, 5, make_date(c.y, 9, 1), make_date(c.y, 12, 27) FROM demo_calendar_year c;
SELECT setval('term_limits_id_seq', 1);

-- The daily routine of the current year; times are minutes after midnight.
INSERT INTO periods (name, short_name, s_year_id, starttime, stoptime, status, count_hours, dopstatus) VALUES
  ('1 пара', '1', 3, 540, 630, 1, 2, 0),
  ('2 пара', '2', 3, 640, 730, 1, 2, 0),
  ('Обед', 'О', 3, 730, 780, 0, 0, 0),
  ('3 пара', '3', 3, 780, 870, 1, 2, 0),
  ('4 пара', '4', 3, 880, 970, 1, 2, 0),
  ('Самоподготовка', 'СП', 3, 1020, 1200, 0, 0, 0);

-- Kinds of the educational process, one of each kind; colours $00BBGGRR.
-- Key 2 is ordinary study: the calendars treat it by its key.
INSERT INTO processes (pid, name, shortname, summary_group, out_schedule, on_calendar, color, is_exam, on_sessions,
                       is_independent) VALUES
  (1, 'Учебная практика', 'У', 1, false, true, 10079487, false, false, false),
  (2, 'Теоретическое обучение', 'Т', 0, false, true, 13561798, false, true, false),
  (3, 'Экзаменационная сессия', 'Э', 2, false, true, 13421823, true, false, false),
  (4, 'Государственная итоговая аттестация', 'Г', 3, false, true, 16764057, true, false, false),
  (5, 'Самостоятельная работа', 'СР', 4, false, true, 15132390, false, false, true),
  (6, 'Каникулы', 'К', 5, true, true, 16777215, false, false, false),
  (7, 'Контрольные мероприятия', 'КМ', 6, false, false, 10092543, false, false, false);

-- A calendar group of the first course with its two streams, assigned to
-- the last two years.
INSERT INTO calendar_groups (id, name, fullname, school_year, is_group, owner_group, sorting) VALUES
  (1, '1 курс', '1 курс, специалитет', 3, true, NULL, NULL),
  (2, '1 поток', '1 курс, 1 поток', 3, false, 1, 1),
  (3, '2 поток', '1 курс, 2 поток', 3, false, 1, 2);
SELECT setval('calendar_groups_id_seq', 3);
INSERT INTO cg_assign (calendar_group, school_year)
SELECT g, y FROM generate_series(1, 3) g, generate_series(2, 3) y;

INSERT INTO xp_countries (idcountry, name, code) VALUES (2, 'Беларусь', 112), (3, 'Казахстан', 398);
SELECT setval('xp_countries_idcountry_seq', 3);

-- Holidays of the current calendar year, one of them with its transfer date.
INSERT INTO holidays (name, date, fromdate, text, idcountry)
SELECT h.name, make_date(extract(year FROM current_date)::integer, h.m, h.d),
       CASE WHEN h.moved THEN make_date(extract(year FROM current_date)::integer, h.m, h.d) + 2 END, h.note, h.country
  FROM (VALUES ('Новый год', 1, 1, false, 'Новогодние каникулы', NULL::integer),
               ('Рождество Христово', 1, 7, false, NULL, 1),
               ('День защитника Отечества', 2, 23, true, 'Перенос выходного дня', 1),
               ('Международный женский день', 3, 8, false, NULL, NULL),
               ('Праздник Весны и Труда', 5, 1, false, NULL, 1),
               ('День Победы', 5, 9, false, NULL, NULL),
               ('День России', 6, 12, false, NULL, 1),
               ('День Независимости Республики Беларусь', 7, 3, false, NULL, 2),
               ('День народного единства', 11, 4, false, NULL, 1)) h(name, m, d, moved, note, country);

INSERT INTO xp_vocabulary (term, interpretation) VALUES
  ('Студент', 'Курсант'),
  ('Студенты', 'Курсанты'),
  ('Учебная группа', 'Учебный взвод');

INSERT INTO sport_tests (num, name) VALUES
  (1, 'Бег на 100 м'),
  (2, 'Бег на 3 км'),
  (3, 'Подтягивание на перекладине'),
  (4, 'Плавание на 100 м вольным стилем'),
  (5, 'Комплексное силовое упражнение');

-- Course years 1 to 5 with two semesters each.
INSERT INTO educationyears (eyid, name, number, archive)
SELECT n, n || ' курс', n, false FROM generate_series(1, 5) n;
SELECT setval('educationyears_eyid_seq', 5);
INSERT INTO termslist (tlid, eyid, name, sorting, "number")
SELECT s, (s + 1) / 2, s || ' семестр', s, s::text FROM generate_series(1, 10) s;
SELECT setval('termslist_tlid_seq', 10);

-- Intakes of the three years with the candidates per group by programme
-- level (the levels are the standards' rows 1 to 3).
INSERT INTO StudyYears (syid, number, name, school_year)
SELECT k, (c.y - 3 + k)::text, 'Набор ' || (c.y - 3 + k) || ' года', k FROM demo_calendar_year c, generate_series(1, 3) k;
SELECT setval('studyyears_syid_seq', 3);
INSERT INTO studyyears2ps (syid, ps_id, maxcol) VALUES
  (1, 1, 25), (1, 2, 12),
  (2, 1, 25), (2, 2, 12), (2, 3, 30),
  (3, 1, 28), (3, 2, 15), (3, 3, 30);

DROP TABLE demo_calendar_year;

-- Faculties and cathedras. The communications faculty lies below the
-- education office (1 | 268435456); the retraining centre is closed. By
-- name and by short name the faculty of control comes first, the one whose
-- groups have the lessons. The humanities cathedra serves the whole institution
-- and sits below the education office too; the radio cathedra is closed;
-- physical training is a "Цикл".
INSERT INTO faculty (idfaculty, faculty, prefix_code, "ShortName", state, subdivision_code, f_owner,
                     subdivision_code_orgstaff, tfoid, parental, allow_umk, allow_plans) VALUES
  (1, 'Факультет управления', 'ФУ', 'ФУ', 'Действующий', '0400', 0, NULL, 1, 'Факультета управления', true, true),
  (2, 'Факультет эксплуатации средств связи и автоматизированных систем управления', 'ФС', 'ФЭС', 'Действующий', '0500',
   268435457, '0100', 1, 'Факультета эксплуатации средств связи и автоматизированных систем управления', true, true),
  (3, 'Центр переподготовки и повышения квалификации', 'ЦПК', 'ЦПиПК', 'Закрыт', '0600', 0, NULL, NULL,
   'Центра переподготовки и повышения квалификации', false, false);
SELECT setval('faculty_idfaculty_seq', 3);

INSERT INTO cathedras (idcathedra, cathedra, "Type", "ShortName", faculty, cathtype, state, subdivision_code,
                       subdivision_code_orgstaff, tfoid, parental, fictive, allow_plans, allow_umk) VALUES
  (1, 'Кафедра тактики и общевойсковой подготовки', 'Кафедра', 'КТиОП', 1, 0, 'Действующая', '0401', '0400', 1,
   'Кафедры тактики и общевойсковой подготовки', false, true, true),
  (2, 'Кафедра гуманитарных и социально-экономических дисциплин', 'Кафедра', 'КГСЭД', 268435457, 1, 'Действующая',
   '0110', '0100', 1, 'Кафедры гуманитарных и социально-экономических дисциплин', false, true, true),
  (3, 'Кафедра радиосвязи', 'Кафедра', 'КРС', 2, 0, 'Закрыта', '0501', '0500', NULL, 'Кафедры радиосвязи',
   false, false, false),
  (4, 'Цикл физической подготовки', 'Цикл', 'ЦФП', 2, 0, 'Действующая', '0502', '0500', 1,
   'Цикла физической подготовки', false, true, true);
SELECT setval('cathedras_idcathedra_seq', 4);

-- The positions of the faculties and cathedras, and the classifier of each
-- position: 1 workers and employees, 2 officers, 3 soldiers and warrant
-- officers, NULL the institution's own double positions.
INSERT INTO positions (pid, name, shortname, civil_or_military) VALUES
  (7, 'Начальник факультета', 'Нач. ф-та', 1),
  (8, 'Заместитель начальника факультета', 'Зам. нач. ф-та', 1),
  (9, 'Начальник кафедры', 'Нач. каф.', 1),
  (10, 'Преподаватель', 'Преп.', 1),
  (11, 'Старший лаборант', 'Ст. лаборант', 0),
  (12, 'Старшина курса', 'Старшина', 1),
  (13, 'Преподаватель (по совместительству)', 'Преп. совм.', 0);
SELECT setval('positions_pid_seq', 13);
UPDATE positions p SET razdel = v.razdel, main_position_code = v.main, part_time_position_code = v.part,
                       multiposition = v.multi
  FROM (VALUES (1, 2, '24010', NULL, 0), (2, 2, '24011', NULL, 0), (3, 2, '24030', NULL, 0),
               (4, 1, '22854', NULL, 0), (5, 1, '22824', NULL, 1), (6, 1, '21299', NULL, 0),
               (7, 2, '24110', NULL, 0), (8, 2, '24111', NULL, 0), (9, 2, '24120', NULL, 0),
               (10, 2, '24140', NULL, 1), (11, 1, '12890', NULL, 0), (12, 3, '31420', NULL, 0),
               (13, NULL, '24140', '01', 1)) v(pid, razdel, main, part, multi)
 WHERE p.pid = v.pid;

-- Military specialities of the cathedras (status 2: in use).
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES
  (1, '09.05.01', 'Применение и эксплуатация автоматизированных систем специального назначения', NULL, 2),
  (2, '11.05.02', 'Специальные радиотехнические системы', NULL, 2),
  (3, '56.05.01', 'Тыловое обеспечение', NULL, 2);
SELECT setval('militaryprofession_mpid_seq', 3);
INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (1, 1), (1, 3), (4, 2), (3, 2);

-- Curriculum-side dictionaries: blocks and the cycle classifier, grade
-- values, what the kinds of lessons add, the registers of the customers.
INSERT INTO discipline_blocks (id, index, name, block_type, sorting, hide, status) VALUES
  (1, 'Б1', 'Дисциплины (модули)', 0, 1, false, 1),
  (2, 'Б2', 'Практики', 1, 2, false, 1),
  (3, 'Б3', 'Государственная итоговая аттестация', 2, 3, false, 1),
  (4, 'ФТД', 'Факультативы (прежний план)', 0, 4, true, 2);
SELECT setval('discipline_blocks_id_seq', 4);
INSERT INTO discipline_cycle_classifier (id, title, sort, archive) VALUES
  (1, 'Гуманитарный, социальный и экономический', 1, false),
  (2, 'Математический и естественнонаучный', 2, false),
  (3, 'Профессиональный', 3, false),
  (4, 'Практики, НИР', 4, false),
  (5, 'Общепрофессиональный (ГОС-2)', 5, true);
SELECT setval('discipline_cycle_classifier_id_seq', 5);

-- Entry 1 of the seed stays last in the order.
INSERT INTO absent_type (atid, title, sort) VALUES
  (2, 'Болезнь', 1), (3, 'Наряд', 2), (4, 'Командировка', 3)
ON CONFLICT (atid) DO NOTHING;
UPDATE absent_type SET sort = 4 WHERE atid = 1;
SELECT setval('absent_type_atid_seq', 4);
INSERT INTO schedule_grades_values (value, text, isgrade, positive_grade, absent_sign, good_reason, atid) VALUES
  ('5', 'Отлично', -1, true, 0, 0, NULL),
  ('5-', 'Отлично с минусом', -1, true, 0, 0, NULL),
  ('4', 'Хорошо', -1, true, 0, 0, NULL),
  ('3', 'Удовлетворительно', -1, true, 0, 0, NULL),
  ('2', 'Неудовлетворительно', -1, false, 0, 0, NULL),
  ('Н', 'Отсутствовал без уважительной причины', 0, false, -1, 0, 1),
  ('б', 'Болен', 0, false, -1, 1, 2),
  ('нр', 'В наряде', 0, false, -1, 1, 3),
  ('зач', 'Зачтено', 0, false, 0, 0, NULL);

INSERT INTO eventtools_system_type (id, name, sort) VALUES
  (1, 'Лекционное занятие', 1), (2, 'Практическое занятие', 2), (3, 'Контроль', 3);
SELECT setval('eventtools_system_type_id_seq', 3);
UPDATE eventtools e SET lessontype = v.lt, processtypeid = p.pid, system_typeid = v.st, alias_plan = v.plan,
       alias_shedule = v.imp, icon = 'Field not used', schedule_check = 0, schedule_step_in_days = 0
  FROM (VALUES (1, 1, 1, 'Лекции', 'лек'), (2, 2, 2, 'Семинары', 'сем'), (3, 3, 2, 'Практические занятия', 'пз'),
               (4, 4, 2, 'Лабораторные работы', 'лаб'), (5, 2, 2, 'Групповые упражнения', 'гу')) v(id, lt, st, plan, imp)
  JOIN processes p ON p.summary_group = 0
 WHERE e.typeid = v.id;
-- A small logo of the lecture: a 1x1 PNG.
UPDATE eventtools SET icon = 'Л.png',
       bmp = decode('89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082', 'hex')
 WHERE typeid = 1;
INSERT INTO eventtools (typeid, alias, typename, name, lessontype, processtypeid, trmtid, system_typeid, alias_plan,
                        alias_shedule, icon, finalcert_id, schedule_check, schedule_step_in_days)
SELECT v.id, v.alias, v.tname, v.tname, 2, p.pid, v.trmtid, 3, v.plan, v.imp, 'Field not used', v.fc, v.chk, v.days
  FROM (VALUES (6, 'Экз', 'Экзамен', 2, 9, 'Экзамены', 'экз', NULL::integer, 1, 3),
               (7, 'ДЗ', 'Дифференцированный зачет', 2, 7, 'Зачеты с оценкой', 'дз', NULL, 1, 1),
               (8, 'ГЭ', 'Государственный экзамен', 3, 9, 'Государственный экзамен', 'гэ', 1, 1, 5)) v(id, alias, tname, grp, trmtid, plan, imp, fc, chk, days)
  JOIN processes p ON p.summary_group = v.grp;
SELECT setval('eventtools_typeid_seq', 8);
-- A kind that takes the whole day: no discipline, group, teachers or rooms.
INSERT INTO eventtools (typeid, alias, typename, name, lessontype, full_day) VALUES
  (9, 'НАР', 'Суточный наряд', 'Суточный наряд', 2, true);
-- Lesson type 89 is the consultation the exam timetable lists beside the
-- forms of attestation (the lesson types with trmtid above 0).
INSERT INTO eventtools (typeid, alias, typename, name, trmtid) VALUES (89, 'Конс', 'Консультация', 'Консультация', 0);
SELECT setval('eventtools_typeid_seq', (SELECT max(typeid) FROM eventtools));

INSERT INTO svo_codes (id, razdel_code, code, shortname, name) VALUES
  (1, '300100', '01', 'СВ', 'Сухопутные войска'),
  (2, '300100', '02', 'ВКС', 'Воздушно-космические силы'),
  (3, '300100', '03', 'ВМФ', 'Военно-морской флот'),
  (4, '300110', '01', 'РВСН', 'Ракетные войска стратегического назначения'),
  (5, '300110', '02', 'ВДВ', 'Воздушно-десантные войска'),
  (6, '300110', '03', 'ВС', 'Войска связи');
SELECT setval('svo_codes_id_seq', (SELECT max(id) FROM svo_codes));
INSERT INTO xp_subjects (idsubject, subject, archive) VALUES
  (1, 'Москва', 0), (2, 'Санкт-Петербург', 0), (3, 'Новосибирская область', 0), (4, 'Читинская область', 1);
SELECT setval('xp_subjects_idsubject_seq', 4);
INSERT INTO militarydistrict (mdid, name, SVOCode, archive) VALUES
  (1, 'Западный военный округ', '01', false), (2, 'Центральный военный округ', '02', false),
  (3, 'Северный флот', '05', false), (4, 'Сибирский военный округ', NULL, true);
SELECT setval('militarydistrict_mdid_seq', 4);
INSERT INTO militarycommissariat (mcid, name, address, phone, region) VALUES
  (1, 'Военный комиссариат города Москвы', 'г. Москва, ул. Азовская, д. 13', '8 (495) 318-00-01', 1),
  (2, 'Военный комиссариат города Санкт-Петербурга', 'г. Санкт-Петербург, ул. Комсомола, д. 8', '8 (812) 542-00-02', 2),
  (3, 'Военный комиссариат Новосибирской области', 'г. Новосибирск, ул. Ленина, д. 6', '8 (383) 222-00-03', 3);
SELECT setval('militarycommissariat_mcid_seq', 3);
INSERT INTO c_military_office (id, name, shortname, okpo) VALUES
  (1, 'Войсковая часть 11111', 'в/ч 11111', '07712345'),
  (2, 'Войсковая часть 22222', 'в/ч 22222', '08823456'),
  (3, 'Управление связи Западного военного округа', 'УС ЗВО', '09934567');
SELECT setval('c_military_office_id_seq', 3);

UPDATE militaryprofession m SET code = v.code, specialization = v.spec, purposegraduates = v.purpose, foreign_mp = 0
  FROM (VALUES (1, '0905011', 'Применение автоматизированных систем управления',
                'Командные и инженерные должности в подразделениях автоматизации управления'),
               (2, '1105021', 'Эксплуатация радиотехнических систем',
                'Инженерные должности в подразделениях радиотехнического обеспечения'),
               (3, '5605011', 'Продовольственное обеспечение', 'Должности в органах тылового обеспечения')) v(id, code, spec, purpose)
 WHERE m.mpid = v.id;

-- Training facilities: standard bases, the bases and objects with their distances, the rooms in them.
INSERT INTO militarydistrict (mdid, name, SVOCode, archive) VALUES (5, 'Каспийская флотилия', NULL, false);
SELECT setval('militarydistrict_mdid_seq', 5);
UPDATE militarydistrict SET shortname = v.shortname
  FROM (VALUES (1, 'ЗВО'), (2, 'ЦВО'), (3, 'СФ'), (4, 'СибВО'), (5, 'КФл')) v(mdid, shortname)
 WHERE militarydistrict.mdid = v.mdid;
INSERT INTO std_base_types (id, name, sorting) VALUES
  (1, 'Учебно-лабораторная база', 1),
  (2, 'Полевая учебная база', 2),
  (3, 'Спортивная база', 3);
SELECT setval('std_base_types_id_seq', 3);
INSERT INTO training_facilites_object_bases (tfobid, title, militarydistrict, standard_type) VALUES
  (1, 'Главный учебный городок', 2, 1),
  (2, 'Учебный центр «Шилово»', 2, 2);
SELECT setval('training_facilites_object_bases_tfobid_seq', 2);
UPDATE training_facilites_objects
   SET baseid = 1, typeid = NULL, faculty = 268435457, isactive = 1, operable = 1, address = 'ул. Кирова, 12',
       floors = 4, confirm_num = 'ОС-0012', confirm_date = '2011-08-25', lifetime = 50, broken = 20
 WHERE tfoid = 1;
INSERT INTO training_facilites_objects (tfoid, short_title, full_title, typeid, baseid, faculty, isactive, operable,
                                        address, floors, lifetime, broken) VALUES
  (2, 'Учебный корпус № 2', 'Учебный корпус № 2 (ул. Кирова, 14)', NULL, 1, 1, 1, 1, 'ул. Кирова, 14', 3, 50, 35),
  (3, 'Полигон «Шилово»', 'Учебный полигон «Шилово»', 2, 2, NULL, 1, 1, 'пос. Шилово', 1, 25, 10);
SELECT setval('training_facilites_objects_tfoid_seq', 3);
INSERT INTO training_facilites_objects_dist (tfoidfrom, tfoidto, dist) VALUES
  (1, 2, 150), (2, 1, 150), (1, 3, 32000), (3, 1, 32000), (2, 3, 32100);
UPDATE rooms SET tfoid = 1, floor = 2, status = 1, area = 64.5, volume_m3 = 206.4, volume_groups = 1,
                 capacity_range = 1, section = 'А'
 WHERE rid = 1;
UPDATE rooms SET tfoid = 1, floor = 1, status = 0, area = 18, volume_m3 = 54, capacity_range = 1 WHERE rid = 2;
INSERT INTO rooms (rid, "name", "type", volume, short_name, div_id, floor, tfoid, status, area, volume_m3,
                   volume_groups, capacity_range, construct_no, section, operable, canceled) VALUES
  (3, 'Лекционная аудитория', 1, 120, '301', 536870913, 3, 1, 1, 162, 518.4, 4, 3, 'С-301', 'Б', 1, 0),
  (4, 'Класс групповых занятий', 3, 25, '112', 536870913, 1, 2, 1, 48.2, 144.6, 1, 1, NULL, NULL, 1, 0),
  (5, 'Преподавательская', 4, 8, '210', 536870913, 2, 2, 1, 30, 90, 0, 1, NULL, NULL, 1, 0),
  (6, 'Научная лаборатория', 5, 12, '014', 268435459, -1, 2, 1, 56, 168, 1, 1, NULL, NULL, 1, 0);
SELECT setval('rooms_rid_seq', 6);

-- Equipment and the standard facility types: a third standard base and a non-standard one, the
-- standard object, room and equipment types under their bases (one standard equipment type
-- without a base), equipment groups and items with inventory numbers, classes of the EK-001
-- classifier, service lives, wear and two weapon categories for the material-base report.
INSERT INTO std_object_types (id, name, object_type) VALUES
  (6, 'Мультимедийный проектор', 3),
  (7, 'Спортивный тренажёр', 3),
  (8, 'Макет вооружения', 3),
  (9, 'Спортивный городок', 1);
SELECT setval('std_object_types_id_seq', 9);
INSERT INTO training_facilites_object_bases (tfobid, title, militarydistrict, standard_type) VALUES
  (3, 'Спортивный комплекс', 2, 3),
  (4, 'Автопарк', 2, NULL);
SELECT setval('training_facilites_object_bases_tfobid_seq', 4);
UPDATE training_facilites_object_types SET tfobid = 2 WHERE tfotid IN (1, 2);
UPDATE training_facilites_object_types SET tfobid = 3, standard_type = 9 WHERE tfotid = 3;
UPDATE training_facilites_object_types SET tfobid = 4 WHERE tfotid = 4;
UPDATE roomtypes SET tfobid = 1 WHERE rtid IN (1, 2);
INSERT INTO equip_type (id, name, std_amount, standard_type, tfobid) VALUES
  (1, 'Персональный компьютер', 30, 5, 1),
  (2, 'Мультимедийный проектор', 6, 6, 1),
  (3, 'Спортивный тренажёр', 10, 7, 3),
  (4, 'Макет вооружения', 4, 8, NULL),
  (5, 'Оргтехника', NULL, NULL, NULL);
SELECT setval('equip_type_id_seq', 5);
INSERT INTO equip_group (IdEquipGroup, GroupNum, GroupName, group_type, norm) VALUES
  (4, '4', 'Стрелковое оружие', 2, 12),
  (5, '5', 'Бронетанковая техника', 1, 2);
SELECT setval('equip_group_idequipgroup_seq', 5);
UPDATE equipment SET id_type = 1, equiptype = 'Персональный компьютер', lifetime = 1826, outcomdate = '2028-09-01',
                     broken = 25, ek001 = 3, samples = 'нет', manufacturer = 'Аквариус', serialnumber = 'AQ-2023-117'
 WHERE idequipment = 1;
UPDATE equipment SET id_type = 2, equiptype = 'Мультимедийный проектор', lifetime = 1095, outcomdate = '2027-02-14',
                     broken = 10, ek001 = 4, samples = 'нет', manufacturer = 'Эпсон', serialnumber = 'EB-X49-5512'
 WHERE idequipment = 2;
INSERT INTO equipment (idequipment, inventnumber, equipname, status, edizm, idequipgroup, id_type, equiptype, rid,
                       incomdate, incomnum, outcomdate, lifetime, quantity, cost, operable, broken, canceled, for_study,
                       samples, ek001, manufacturer, description) VALUES
  (3, 'ВТ-000140', 'Ноутбук преподавателя', 'Рабочее', 'шт.', 1, 1, 'Персональный компьютер', 5,
   '2022-03-01', 'П-9', '2025-02-28', 1095, 4, 71300, true, 60, 1, 1, 'нет', 3, 'Аквариус', NULL),
  (4, 'ВТ-000152', 'Проектор лекционный', 'Тех. обслуживание', 'шт.', 3, 2, 'Мультимедийный проектор', 3,
   '2021-09-01', 'П-21', '2026-08-31', 1825, 1, 96500, false, 70, 0, 1, 'нет', 4, 'Эпсон', 'Замена лампы'),
  (5, 'СП-000011', 'Тренажёр силовой многофункциональный', 'Рабочее', 'шт.', 3, 3, 'Спортивный тренажёр', 4,
   '2020-06-15', 'П-3', '2030-06-14', 3652, 3, 184000, true, 30, 0, 1, 'нет', NULL, 'Кардио-Спорт', NULL),
  (6, 'ВВТ-00021', 'Автомат АК-12 учебный', 'Рабочее', 'шт.', 4, 4, 'Макет вооружения', 4,
   '2023-01-20', 'В-2', NULL, NULL, 10, 15600, true, 15, 0, 1,
   'современные (новейшие) образцы вооружения и военной техники', 5, 'Концерн «Калашников»', NULL),
  (7, 'ВВТ-00022', 'Пистолет ПЯ учебный', 'Рабочее', 'шт.', 4, 4, 'Макет вооружения', 4,
   '2023-01-20', 'В-2', NULL, NULL, 6, 9200, true, 5, 0, 1,
   'современные (новейшие) образцы вооружения и военной техники', 5, NULL, NULL),
  (8, 'ВВТ-00023', 'Тактический планшет командира', 'На оформлении', 'шт.', NULL, NULL, NULL, 3,
   '2024-11-05', 'В-7', NULL, NULL, 2, 38000, true, 0, 0, 1,
   'современные (новейшие) образцы вооружения и военной техники', 4, NULL, NULL),
  (9, 'ВВТ-00009', 'Бронетранспортёр БТР-70 (учебный)', 'Рабочее', 'ед.', 5, NULL, NULL, NULL,
   '1994-05-12', 'В-1', NULL, NULL, 1, 250000, false, 85, 1, 1,
   'образцы вооружения и военной (специальной) техники, снятые с вооружения Кетлаки и используемые в процессе обучения',
   6, NULL, 'Стоит на хранении в автопарке'),
  (10, 'ВТ-000099', 'Принтер лазерный', 'Списано', 'шт.', 1, 5, 'Оргтехника', 2,
   '2015-04-01', 'П-1', '2020-03-31', 1826, 1, 12400, false, 100, 1, 0, 'нет', NULL, NULL, 'Списан актом № 4');
SELECT setval('equipment_idequipment_seq', 10);
INSERT INTO rooms_equipment (rid, idequipment) VALUES (5, 3), (3, 4), (4, 5), (4, 6), (4, 7), (3, 8), (2, 10);

-- Military specialities in all three statuses.
UPDATE militaryprofession SET status = 4 WHERE mpid = 2;
UPDATE militaryprofession SET status = 5 WHERE mpid = 3;

-- Forms of current control.
INSERT INTO control_forms (id, name) VALUES
  (1, 'Устный опрос'), (2, 'Контрольная работа'), (3, 'Тестирование'), (4, 'Письменная летучка'),
  (5, 'Практическое задание');
SELECT setval('control_forms_id_seq', 5);

-- The term-level and year grades kept in the current school year.
UPDATE terms SET term_grade_types = '7,9,8' WHERE year = 3;
UPDATE school_year SET year_grade_types = '1,2,3' WHERE xp_key = 3;

-- A day off moved into the third study week: the teachers' personal
-- timetables show its lessons in red.
INSERT INTO holidays (name, date, text, idcountry) VALUES
  ('Перенесённый выходной день', '2026-12-15', 'Перенос выходного дня с субботы 12 декабря', NULL);

-- A second lecture hall and a second class for group lessons, so that the
-- timetable planner has a room of the same type to move a lesson to.
INSERT INTO rooms (rid, "name", "type", volume, short_name, div_id, floor, tfoid, status, capacity_range, operable, canceled) VALUES
  (21, 'Лекционная аудитория', 1, 90, '305', 536870913, 3, 1, 1, 2, 1, 0),
  (22, 'Класс групповых занятий', 3, 25, '114', 536870913, 1, 2, 1, 1, 1, 0);
SELECT setval('rooms_rid_seq', (SELECT max(rid) FROM rooms));

-- The heads and the teaching positions (the control schedule takes their lessons).
UPDATE positions SET is_manager = pid IN (1, 3, 7, 9), is_teacher = pid IN (9, 10, 13);

-- Summer training camp of the current school year: a short second term for
-- the timetable planner, two weeks from 1 July.
INSERT INTO terms (trmid, title, year, term_begin, term_end, main, short_name, term_type_id)
SELECT 7, 'Летние учебные сборы ' || (y + 1), 3, to_char(make_date(y + 1, 7, 1), 'DD.MM.YYYY'),
       to_char(make_date(y + 1, 7, 12), 'DD.MM.YYYY'), NULL, 'сб', 1
  FROM (SELECT extract(year FROM current_date)::integer
               - CASE WHEN current_date < make_date(extract(year FROM current_date)::integer, 9, 1) THEN 1 ELSE 0 END AS y) c;
SELECT setval('terms_trmid_seq', 7);

-- The military districts and the branches of the armed forces graduates are
-- sent to.
INSERT INTO cmilitaryregion (name, shortname, branch_order, archived) VALUES
  ('Западный военный округ', 'ЗВО', 1, false), ('Южный военный округ', 'ЮВО', 2, false),
  ('Центральный военный округ', 'ЦВО', 3, false), ('Восточный военный округ', 'ВВО', 4, false);
INSERT INTO cmilitarybranches (name, shortname, branch_order, archived) VALUES
  ('Сухопутные войска', 'СВ', 1, false), ('Воздушно-космические силы', 'ВКС', 2, false),
  ('Военно-морской флот', 'ВМФ', 3, false), ('Ракетные войска стратегического назначения', 'РВСН', 4, false);

-- A four-year programme of the radio communications cathedra, studied by the
-- groups that finished the last school year and still await the new one.
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES
  (30, '11.03.02', 'Инфокоммуникационные технологии и системы связи', NULL, 2);
INSERT INTO l_cath_milprof (f_cathedras, f_militaryprofession) VALUES (3, 30);

-- Civil positions of the first section that the demonstration generator
-- gives its deans, chiefs, teachers and other employees (the generator finds
-- a position by its name among the civil positions of section 1).
INSERT INTO positions (pid, name, shortname, civil_or_military, razdel) VALUES
  (101, 'Начальник факультета', 'Нач. ф-та', 0, 1),
  (102, 'Заведующий кафедрой', 'Зав. каф.', 0, 1),
  (103, 'Преподаватель', 'Преп.', 0, 1),
  (104, 'Доцент', 'Доцент', 0, 1),
  (105, 'Профессор', 'Проф.', 0, 1),
  (106, 'Ассистент', 'Ассист.', 0, 1),
  (107, 'Лаборант', 'Лаборант', 0, 1),
  (108, 'Секретарь', 'Секр.', 0, 1),
  (109, 'Ученый секретарь', 'Уч. секр.', 0, 1),
  (110, 'Техник', 'Техник', 0, 1),
  (111, 'Научный сотрудник', 'Н. сотр.', 0, 1),
  (112, 'Заведующий кабинетом', 'Зав. каб.', 0, 1),
  (113, 'Заведующий делопроизводством', 'Зав. делопр.', 0, 1),
  (114, 'Начальник бюро', 'Нач. бюро', 0, 1),
  (115, 'Переводчик', 'Переводчик', 0, 1),
  (116, 'Инструктор', 'Инструктор', 0, 1),
  (117, 'Лаборант-исследователь', 'Лаб.-иссл.', 0, 1),
  (118, 'Инженер-программист', 'Инж.-прогр.', 0, 1);
