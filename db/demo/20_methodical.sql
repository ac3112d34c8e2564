-- Levels of methodical associations.
INSERT INTO method_assoc_levels (levelname) VALUES
  ('Кафедральный'),
  ('Факультетский'),
  ('Вузовский');

-- Load norms of the cathedras (kinds 11 staff, 12 exams, 13 reviewing,
-- 14 load, 15 hourly load) with their defaults, and a few figures the
-- tactics cathedra set for the current school year.
INSERT INTO c_loadnames (c_loadnames, name, loadkind, sorting, shift, valcount) VALUES
  (1, 'Штатный состав преподавателей', 11, 1, -1, 7),
  (2, 'Профессора', 11, 2, 1, 7),
  (3, 'Доценты', 11, 3, 1, 7),
  (4, 'Время на прием экзамена на одного обучаемого, ч', 12, 1, 0, 0),
  (5, 'Принимать экзамены комиссией', 12, 2, 0, 0),
  (6, 'Рецензирование контрольной работы, ч', 13, 1, 0, 0),
  (7, 'Годовая учебная нагрузка на преподавателя, ч', 14, 1, 0, 7),
  (8, 'Норма часов на руководство курсовой работой', 15, 1, 0, 0);
SELECT setval('c_loadnames_c_loadnames_seq', 8);
INSERT INTO c_loaddefaults (c_loadnames, valnum, step, default_load, minload, maxload) VALUES
  (2, 1, 1, 1, 0, 10), (2, 2, 1, 3, 0, 10),
  (3, 1, 1, 2, 0, 20), (3, 2, 1, 6, 0, 20),
  (4, 1, 0.5, 0.5, 0, 2),
  (5, 1, 0, 0, 0, 0),
  (6, 1, 0.5, 1, 0, 3),
  (7, 1, 10, 600, 400, 900), (7, 2, 10, 800, 400, 900),
  (8, 1, 1, 3, 1, 10);
INSERT INTO f_loadvalues (c_loadnames, ownerid, school_year, valnum, load)
SELECT v.n, 1, y.xp_key, v.slot, v.load
  FROM (VALUES (2, 1, 2), (2, 2, 4), (4, 1, 1), (7, 1, 650), (7, 2, 850)) v(n, slot, load)
  -- the current school year of the demo calendar
  JOIN school_year y ON y.xp_key = 3;

-- Curriculum-side dictionaries: kinds of work of the five modes with their units.
INSERT INTO methodical_work_units (name, mode) VALUES
  ('Количество', 0), ('Печатные листы', 1), ('Мероприятия', 2), ('Часы', 3), ('Занятия', 4);
INSERT INTO methodical_work_kinds (kind_name, unit, mode, razdel, bycourses, normal_value, value_type, col_index, status, sorting)
SELECT v.name, u.id, v.mode, v.razdel, v.bycourses, v.norm, v.vtype, v.col, v.status, v.sort
  FROM (VALUES ('Разработка учебного пособия', 0, 'Учебно-методическая работа', true, 40.0, 1, 1, 0, 1),
               ('Рецензирование методических материалов', 0, 'Учебно-методическая работа', false, 4.0, 1, 2, 0, 2),
               ('Подготовка научной статьи', 1, 'Научная работа', false, 20.0, 1, 1, 0, 1),
               ('Участие в конференции', 1, 'Научная работа', false, 8.0, 0, 2, 0, 2),
               ('Проведение воспитательного мероприятия', 2, 'Воспитательная работа', false, 2.0, 1, 1, 0, 1),
               ('Чтение лекций', 3, 'Аудиторная нагрузка', true, 1.0, 1, 1, 0, 1),
               ('Прием экзаменов', 3, 'Контроль', true, 0.5, 1, 2, 0, 2),
               ('Руководство курсовыми работами (прежний порядок)', 3, 'Контроль', true, 3.0, 1, 3, 1, 3),
               ('Командирская подготовка', 4, 'Служебная подготовка', false, 2.0, 0, 1, 0, 1)) v(name, mode, razdel, bycourses, norm, vtype, col, status, sort)
  JOIN methodical_work_units u ON u.mode = v.mode;

-- A small part of the EK-001 classifier: two groups and their classes.
INSERT INTO ek_001 (ekid, ek_group, ek_class, ek_title, ek_include, ek_exclude) VALUES
  (1, 1, NULL, 'Вооружение и военная техника', 'Образцы, макеты и тренажёры вооружения', 'Спортивный инвентарь'),
  (2, 2, NULL, 'Вычислительная техника и оргтехника', 'Средства вычислительной техники', 'Средства связи'),
  (3, 2, 21, 'Персональные компьютеры', 'Ноутбуки, моноблоки, рабочие станции', 'Серверы'),
  (4, 2, 22, 'Средства отображения информации', 'Проекторы, интерактивные панели', 'Телевизоры бытовые'),
  (5, 1, 11, 'Стрелковое оружие', 'Учебное и массо-габаритное стрелковое оружие', 'Боеприпасы'),
  (6, 1, 12, 'Бронетанковая техника', 'Учебные образцы бронетехники', 'Автомобили общего назначения');
SELECT setval('ek_001_ekid_seq', 6);

-- The electronic methodical room of the tactics cathedra (structure id
-- 1 | 536870912) and of the management faculty (1): folders and files with
-- the marks of who may see them. Entry 1 is the file the demo methodical
-- resource of the tactics meta-course names.
INSERT INTO methodical_room (mrid, mr_name, mid, idfaculty, mr_parent, mr_isfile, access_students, access_teachers) VALUES
  (1, 'Методические указания по тактике.pdf', (SELECT mid FROM people WHERE login = 'admin'), 536870913, 2, 1, 1, 1),
  (2, 'Методические материалы кафедры', (SELECT mid FROM people WHERE login = 'admin'), 536870913, 0, 0, 1, 1),
  (3, 'Учебные пособия', (SELECT mid FROM people WHERE login = 'admin'), 536870913, 2, 0, 1, 1),
  (4, 'Тактика. Сборник задач.pdf', (SELECT mid FROM people WHERE login = 'admin'), 536870913, 3, 1, 1, 1),
  (5, 'План-конспект группового занятия.docx', (SELECT mid FROM people WHERE login = 'admin'), 536870913, 0, 1, 0, 1),
  (6, 'Положение о курсовых работах.pdf', (SELECT mid FROM people WHERE login = 'admin'), 1, 0, 1, 1, 1);
SELECT setval('methodical_room_mrid_seq', 6);

-- The control schedule of lesson monitoring: the head of the education
-- office inspects the tactics lesson of group 121 on Thursday of the current
-- week (3); the weekly editor then keeps that lesson from being deleted.
INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, "date", f_people_ctrl, f_groupname, f_courses)
SELECT s.sheid, s.teacher_mid[1], date_trunc('week', w.wstart_date)::date + s.day_of_week - 1, 2, s.gid, s.cid
  FROM qdm_schedule s
  JOIN qdm_weeks w ON w.week_id = 3
 WHERE s.sh_var_id = 1 AND s.gid = 7 AND s.day_of_week = 4;
