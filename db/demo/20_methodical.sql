-- Levels of methodical associations.
INSERT INTO method_assoc_levels ("LevelName") VALUES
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

-- The institution's methodical work plans: the archived plan of the first
-- demo year (its author has left since), the approved plan of the past
-- year, a ready plan and a project of the current year. The approved and
-- archived plans keep their signed copies in "methodplans\<id>\".
INSERT INTO method_plan (id, school_year, status, resp_pid, resp_mid, shorts, description,
                         goal1_name, goal1_desc, goal2_name, goal2_desc, goal3_name, goal3_desc,
                         goal4_name, goal4_desc, goal5_name, goal5_desc, goal6_name, goal6_desc, ukaz, complement)
SELECT v.id, v.year, v.status, v.pid, p.mid,
       'ППС - профессорско-преподавательский состав; УМК - учебно-методический комплекс; ПМС - плановое методическое совещание',
       v.descr,
       'Методическую деятельность филиала в учебном году проводить', 'в соответствии с требованиями федеральных государственных образовательных стандартов и планом работы института на ' || y.name || ' учебный год.',
       'Основное внимание при организации и проведении методической деятельности обратить:', 'на повышение качества проведения практических занятий и внедрение активных методов обучения.',
       'Основные задачи методической деятельности в учебном году:', 'обновление учебно-методических комплексов дисциплин; подготовка учебных пособий по тактике.',
       'Основными формами методической деятельности в филиале считать:', 'методические совещания, показные и открытые занятия, контроль учебных занятий.',
       'Методическую деятельность ориентировать на:', 'совершенствование практической подготовки обучающихся.',
       'Добиться совершенствования методического мастерства преподавательского состава, командиров подразделений за счет:', 'проведения инструкторско-методических занятий и взаимных посещений занятий.',
       'Планы методической работы кафедр представить на утверждение до 15 сентября.', NULL
  FROM (VALUES (1, 1, 4, 10, 'grigoriev', 'План прошлых лет (архив)'),
               (2, 2, 3, 9, 'morozov', 'Утвержденный план'),
               (3, 3, 2, 9, 'morozov', 'План текущего учебного года'),
               (4, 3, 1, 10, 'lebedev', 'Проект изменений плана текущего года')) v(id, year, status, pid, login, descr)
  JOIN school_year y ON y.xp_key = v.year
  -- learners may share a staff login: the staff member is the teacher
  LEFT JOIN people p ON p.login = v.login AND p.mid IN (SELECT mid FROM teachers);
SELECT setval('method_plan_id_seq', 4);

INSERT INTO method_plan_event_changes (mp_id, change_number, punkt, before, after, doc) VALUES
  (2, 1, '1.2', 'Провести показное занятие в октябре', 'Провести показное занятие в ноябре', 'Решение ПМС № 3 от 12.10'),
  (2, 2, '2.1', 'Ответственный: начальник кафедры тактики', 'Ответственный: заместитель начальника кафедры тактики', 'Приказ начальника института № 115');

INSERT INTO method_plan_event_sections (id, title) VALUES
  (1, 'Организационно-методические мероприятия'),
  (2, 'Учебно-методическая работа'),
  (3, 'Контроль учебного процесса');
SELECT setval('method_plan_event_sections_id_seq', 3);
INSERT INTO method_plan_event_groups (id, title) VALUES
  (1, 'Методические совещания'),
  (2, 'Показные и открытые занятия'),
  (3, 'Разработка учебных пособий');
SELECT setval('method_plan_event_groups_id_seq', 3);

-- The events of the current plans (3 and 2): sections 1 and 2, events of a
-- section itself (group 0) and of its groups, numbered across the section.
INSERT INTO method_plan_events (mpid, event_type, event_level, event_section, event_group, code_section, code_group,
                                event_number, code, title, from_day, from_month, from_year, to_day, to_month, to_year,
                                from_date, to_date, is_done)
SELECT pl.id, v.etype, 0, v.sec, v.grp, v.csec, v.cgrp, v.num, v.csec || '.' || v.num, v.title,
       v.fd, v.fm, y0 + v.fy, v.td, v.tm, y0 + v.ty,
       CASE WHEN v.fd > 0 THEN lpad(v.fd::text, 2, '0') || '.' || lpad(v.fm::text, 2, '0') || '.' || (y0 + v.fy) END,
       CASE WHEN v.td > 0 THEN lpad(v.td::text, 2, '0') || '.' || lpad(v.tm::text, 2, '0') || '.' || (y0 + v.ty) END,
       v.done
  FROM (SELECT p.id, extract(year FROM y.begdate)::int AS y0
          FROM method_plan p JOIN school_year y ON y.xp_key = p.school_year WHERE p.id IN (2, 3)) pl,
       (VALUES (0, 1, 0, 1, 0, 1, 'Утверждение плана методической работы института', 1, 9, 0, 15, 9, 0, 1),
               (0, 1, 1, 1, 1, 2, 'Плановое методическое совещание по итогам сессии', 20, 1, 1, 31, 1, 1, 0),
               (0, 1, 1, 1, 1, 3, 'Методическое совещание по подготовке к итоговой аттестации', 10, 4, 1, 10, 4, 1, 0),
               (0, 2, 2, 2, 2, 1, 'Показное занятие по общей тактике', 14, 11, 0, 14, 11, 0, 1),
               (0, 2, 3, 2, 3, 2, 'Подготовка учебного пособия «Тактика подразделений связи»', 1, 10, 0, 30, 6, 1, 0),
               (1, 2, 0, 1, 0, 1, 'Внедрение тренажерного комплекса в учебный процесс', 1, 2, 1, 31, 5, 1, 0),
               (2, 1, 0, 1, 0, 1, 'Смотр-конкурс учебно-материальной базы кафедр', 15, 5, 1, 15, 5, 1, 0))
       v(etype, sec, grp, csec, cgrp, num, title, fd, fm, fy, td, tm, ty, done)
 ORDER BY pl.id, v.etype, v.csec, v.num;

INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title)
SELECT e.mpeid, 3, 0, 0, p.mid, xp_f_get_mid_fio(p.mid, 1)
  FROM method_plan_events e, people p
 WHERE p.login = 'morozov' AND p.mid IN (SELECT mid FROM teachers) AND e.code_section = 1;
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title)
SELECT e.mpeid, 1, e.from_year, e.from_month, 1 | 536870912, 'Кафедра тактики'
  FROM method_plan_events e WHERE e.code_section = 2 AND e.event_type = 0;
INSERT INTO method_plan_events_members (mpe_id, mem_type, mem_year, mem_month, mem_id, title)
SELECT e.mpeid, 4, 0, 0, 0, 'Преподаватели кафедр'
  FROM method_plan_events e WHERE e.event_type = 0;
INSERT INTO method_plan_events_members (mpe_id, mem_type, mem_year, mem_month, mem_id, title)
SELECT e.mpeid, 3, e.from_year, e.from_month, p.mid, xp_f_get_mid_fio(p.mid, 1)
  FROM method_plan_events e, people p
 WHERE p.login IN ('ivanova', 'lebedev') AND p.mid IN (SELECT mid FROM teachers) AND e.code_section = 2 AND e.event_type = 0;
INSERT INTO method_plan_events_tocalendar (mpeid, struct_id, struct_type)
SELECT e.mpeid, 1 | 536870912, 2 FROM method_plan_events e WHERE e.code = '2.1' AND e.event_type = 0;

-- The levels of those events: the institution's own and the cathedras'.
UPDATE method_plan_events SET event_level = CASE code_section WHEN 1 THEN 1 ELSE 3 END WHERE mpid IN (2, 3);

-- The current year's project (plan 4): a dozen events of the educational
-- and methodical work, numbered on through the groups of the section, with
-- responsibles by month (a cathedra, a position, a person, a free text) and
-- participants; the open lesson is sent to the calendar of main events
-- (its calendar entry is in the events' demo).
INSERT INTO method_plan_events (mpid, event_type, event_level, event_section, event_group, code_section, code_group,
                                event_number, code, title, from_day, from_month, from_year, to_day, to_month, to_year,
                                from_date, to_date, is_done, tocalendar)
SELECT 4, 0, v.lvl, v.sec, v.grp, v.csec, v.cgrp, v.num, v.csec || '.' || v.num, v.title,
       v.fd, v.fm, y0 + v.fy, v.td, v.tm, y0 + v.ty,
       CASE WHEN v.fd > 0 THEN lpad(v.fd::text, 2, '0') || '.' || lpad(v.fm::text, 2, '0') || '.' || (y0 + v.fy)
            ELSE (ARRAY['Январь','Февраль','Март','Апрель','Май','Июнь','Июль','Август','Сентябрь','Октябрь','Ноябрь','Декабрь'])[v.fm]
                 || ', ' || (y0 + v.fy) END,
       CASE WHEN v.td > 0 THEN lpad(v.td::text, 2, '0') || '.' || lpad(v.tm::text, 2, '0') || '.' || (y0 + v.ty)
            ELSE (ARRAY['Январь','Февраль','Март','Апрель','Май','Июнь','Июль','Август','Сентябрь','Октябрь','Ноябрь','Декабрь'])[v.tm]
                 || ', ' || (y0 + v.ty) END,
       v.done, v.cal
  FROM (SELECT extract(year FROM y.begdate)::int AS y0 FROM method_plan p JOIN school_year y ON y.xp_key = p.school_year
         WHERE p.id = 4) pl,
       (VALUES (1, 1, 1, 1, 1, 1, 'Утверждение плана методической деятельности на учебный год', 1, 9, 0, 10, 9, 0, 1, 0),
               (1, 1, 1, 1, 1, 2, 'Плановое методическое совещание «Итоги летней экзаменационной сессии»', 0, 9, 0, 0, 9, 0, 1, 0),
               (1, 1, 1, 1, 1, 3, 'Методическое совещание по организации самостоятельной работы обучающихся', 0, 11, 0, 0, 11, 0, 0, 0),
               (1, 1, 1, 1, 1, 4, 'Методическое совещание по подготовке к государственной итоговой аттестации', 0, 3, 1, 0, 3, 1, 0, 0),
               (1, 1, 1, 1, 1, 5, 'Подведение итогов методической деятельности за учебный год', 0, 6, 1, 0, 6, 1, 0, 0),
               (3, 2, 2, 2, 2, 1, 'Открытое занятие по общей тактике «Рота в обороне»', 18, 11, 0, 18, 11, 0, 1, 1),
               (3, 2, 2, 2, 2, 2, 'Показное занятие по тактике подразделений связи', 0, 12, 0, 0, 12, 0, 0, 0),
               (3, 2, 2, 2, 2, 3, 'Взаимное посещение занятий преподавателями кафедры тактики', 0, 10, 0, 0, 4, 1, 0, 0),
               (3, 2, 2, 2, 2, 4, 'Открытое занятие по военной истории', 0, 2, 1, 0, 2, 1, 0, 0),
               (3, 2, 3, 2, 3, 5, 'Разработка учебного пособия «Организация марша»', 0, 9, 0, 0, 5, 1, 0, 0),
               (3, 2, 3, 2, 3, 6, 'Обновление учебно-методических комплексов дисциплин кафедры', 0, 10, 0, 0, 1, 1, 0, 0),
               (3, 2, 3, 2, 3, 7, 'Подготовка сборника задач по тактике', 0, 1, 1, 0, 6, 1, 0, 0))
       v(lvl, sec, grp, csec, cgrp, num, title, fd, fm, fy, td, tm, ty, done, cal)
 ORDER BY v.csec, v.num;
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title)
SELECT e.mpeid, 1, e.from_year, e.from_month, 1 | 536870912, 'Кафедра тактики'
  FROM method_plan_events e WHERE e.mpid = 4 AND e.code_section = 2;
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title)
SELECT e.mpeid, 2, 0, 0, ps.pid, ps.name
  FROM method_plan_events e, positions ps WHERE e.mpid = 4 AND e.code_section = 1 AND ps.pid = 3;
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title)
SELECT e.mpeid, 3, e.to_year, e.to_month, p.mid, xp_f_get_mid_fio(p.mid, 1)
  FROM method_plan_events e, people p
 WHERE e.mpid = 4 AND e.code IN ('2.5', '2.7') AND p.login = 'ivanova' AND p.mid IN (SELECT mid FROM teachers);
INSERT INTO method_plan_events_responsibles (mpe_id, resp_type, resp_year, resp_month, resp_id, title)
SELECT e.mpeid, 4, 0, 0, 0, 'Учебно-методический отдел'
  FROM method_plan_events e WHERE e.mpid = 4 AND e.code_section = 1;
INSERT INTO method_plan_events_members (mpe_id, mem_type, mem_year, mem_month, mem_id, title)
SELECT e.mpeid, 4, 0, 0, 0, 'Профессорско-преподавательский состав'
  FROM method_plan_events e WHERE e.mpid = 4;
INSERT INTO method_plan_event_changes (mp_id, change_number, punkt, before, after, doc) VALUES
  (4, 1, '2.2', 'Показное занятие по тактике подразделений связи провести в декабре',
   'Показное занятие по тактике подразделений связи провести в январе', 'Решение ПМС № 2 от 20.11'),
  (4, 2, '1.3', 'Ответственный: начальник учебно-методического отдела',
   'Ответственный: заместитель начальника учебно-методического отдела', 'Приказ начальника института № 214');

-- The individual plans of three teachers of the tactics cathedra in the
-- current year (a new one, one approved by the head of the cathedra, one
-- performed and verified), and the accounting of the methodical work of
-- the first two in its autumn term.
INSERT INTO individual_plans (id, school_year, mid, cpid, depid, positionid, rate, status, discussed, protocol_number,
                              protocol_date, approved, performed, verified, approved_mid, verified_mid, sign_date)
SELECT v.id, 3, p.mid, cp.cpid, cp.cid | 536870912, cp.positionid, cp.rate, v.status, v.discussed, v.protocol,
       CASE WHEN v.discussed = 1 THEN make_date(extract(year FROM y.begdate)::int, 9, 12) END,
       v.appr, v.perf, v.ver,
       CASE WHEN v.appr = 1 THEN (SELECT mid FROM people WHERE login = 'morozov') ELSE 0 END,
       CASE WHEN v.ver = 1 THEN (SELECT mid FROM people WHERE login = 'morozov') ELSE 0 END,
       CASE WHEN v.appr = 1 THEN make_date(extract(year FROM y.begdate)::int, 9, 15) END
  FROM (VALUES (1, 'ivanova', 2, 'Новый', 0, NULL, 0, 0, 0),
               (2, 'lebedev', 9, 'Утвержден', 1, '5', 1, 0, 0),
               (3, 'ershova', 5, 'Проверен', 1, '5', 1, 1, 1)) v(id, login, cpid, status, discussed, protocol, appr, perf, ver)
  JOIN people p ON p.login = v.login AND p.mid IN (SELECT mid FROM teachers)
  JOIN cathedra_personnel cp ON cp.cpid = v.cpid
  JOIN school_year y ON y.xp_key = 3;
-- The first teacher's approved plan of the past year.
INSERT INTO individual_plans (id, school_year, mid, cpid, depid, positionid, rate, status, discussed, protocol_number,
                              protocol_date, approved, performed, verified, approved_mid, verified_mid, sign_date)
SELECT 4, 2, p.mid, 2, 1 | 536870912, 10, 100, 'Утвержден', 1, '4', make_date(extract(year FROM y.begdate)::int, 9, 10),
       1, 0, 0, (SELECT mid FROM people WHERE login = 'morozov'), 0, make_date(extract(year FROM y.begdate)::int, 9, 14)
  FROM people p JOIN school_year y ON y.xp_key = 2
 WHERE p.login = 'ivanova' AND p.mid IN (SELECT mid FROM teachers);
SELECT setval('individual_plans_id_seq', 4);
INSERT INTO individual_plan_tasks (ip_id, task, term, performed) VALUES
  (1, 'Разработать учебное пособие «Тактика мотострелкового взвода в обороне»', 'май ' || (SELECT extract(year FROM enddate)::int FROM school_year WHERE xp_key = 3), 0),
  (1, 'Подготовить и провести показное занятие по общей тактике', 'ноябрь ' || (SELECT extract(year FROM begdate)::int FROM school_year WHERE xp_key = 3), 1),
  (1, 'Повысить квалификацию по программе «Педагогика высшей школы»', NULL, 0),
  (2, 'Подготовить научную статью в сборник трудов института', 'март ' || (SELECT extract(year FROM enddate)::int FROM school_year WHERE xp_key = 3), 0),
  (3, 'Провести смотр спортивно-массовой работы курса', 'апрель ' || (SELECT extract(year FROM enddate)::int FROM school_year WHERE xp_key = 3), 1);
-- Their hours by kind of work: a discipline each for the kinds planned by
-- discipline (the kind's own row carries no hours), the others per kind.
INSERT INTO individual_plan_budget (ip_id, meth_id, cid, sorting, plan_1, fact_1, plan_2, fact_2, hiden, termdate)
SELECT v.ip, k.kid, v.cid, v.sorting, v.p1, v.f1, v.p2, v.f2, false, v.termdate
  FROM (VALUES (1, 'Чтение лекций', NULL, 0, NULL, NULL, NULL, NULL, NULL),
               (1, 'Чтение лекций', 5, 0, 180, 96, 220, NULL, NULL),
               (1, 'Прием экзаменов', NULL, 1, NULL, NULL, NULL, NULL, NULL),
               (1, 'Прием экзаменов', 5, 0, 20, 20, 30, NULL, 'январь, июнь'),
               (1, 'Разработка учебного пособия', NULL, 0, NULL, NULL, NULL, NULL, NULL),
               (1, 'Разработка учебного пособия', 5, 0, 120, 60, 100, NULL, 'до 1 июня'),
               (1, 'Рецензирование методических материалов', NULL, 1, 20, 10, 20, NULL, 'в течение года'),
               (1, 'Подготовка научной статьи', NULL, 0, 60, 30, 80, NULL, 'март'),
               (1, 'Проведение воспитательного мероприятия', NULL, 0, 40, 20, 40, NULL, 'ежемесячно'),
               (1, 'Командирская подготовка', NULL, 0, 100, 50, 110, NULL, 'по расписанию'),
               (2, 'Рецензирование методических материалов', NULL, 0, 40, 20, 40, NULL, NULL),
               (2, 'Подготовка научной статьи', NULL, 0, 100, 40, 120, NULL, NULL),
               (2, 'Участие в конференции', NULL, 1, 16, 8, 16, NULL, NULL),
               (2, 'Командирская подготовка', NULL, 0, 100, 48, 100, NULL, NULL),
               (3, 'Прием экзаменов', NULL, 0, NULL, NULL, NULL, NULL, NULL),
               (3, 'Прием экзаменов', 4, 0, 24, 24, 30, 30, NULL),
               (3, 'Проведение воспитательного мероприятия', NULL, 0, 60, 60, 60, 60, NULL),
               (3, 'Командирская подготовка', NULL, 0, 90, 90, 90, 90, NULL))
       v(ip, kind, cid, sorting, p1, f1, p2, f2, termdate)
  JOIN methodical_work_kinds k ON k.kind_name = v.kind;
-- The lectures of the first plan go to study groups of the year; the
-- course works of the withdrawn order keep their hours.
UPDATE individual_plan_budget b SET gids1 = ARRAY[4, 5], gids2 = ARRAY[4]
  FROM methodical_work_kinds k WHERE k.kid = b.meth_id AND k.kind_name = 'Чтение лекций' AND b.ip_id = 1 AND b.cid = 5;
INSERT INTO individual_plan_budget (ip_id, meth_id, cid, sorting, plan_1, fact_1, plan_2, fact_2, hiden)
SELECT 1, k.kid, v.cid, 2, v.p1, v.f1, NULL, NULL, false
  FROM (VALUES (NULL::integer, NULL::integer, NULL::integer), (5, 12, 12)) v(cid, p1, f1)
  JOIN methodical_work_kinds k ON k.kind_name = 'Руководство курсовыми работами (прежний порядок)';
-- The kinds in the order of their sorting within each section.
SELECT methodical_work_kinds_sort();
INSERT INTO methodical_work_accounting (mid, kind, cid, school_year, trmid, hours, plan, gids)
SELECT p.mid, k.kid, v.cid, 0, 5, v.fact, v.plan, v.gids
  FROM (VALUES ('ivanova', 'Разработка учебного пособия', 5, 10000, 20000, ARRAY[1, 2]),
               ('ivanova', 'Рецензирование методических материалов', 0, 15000, 20000, NULL::integer[]),
               ('lebedev', 'Рецензирование методических материалов', 0, 5000, 10000, NULL::integer[]),
               ('lebedev', 'Подготовка научной статьи', 0, 0, 10000, NULL::integer[]),
               ('lebedev', 'Участие в конференции', 0, 1, 1, NULL::integer[])) v(login, kind, cid, fact, plan, gids)
  JOIN people p ON p.login = v.login AND p.mid IN (SELECT mid FROM teachers)
  JOIN methodical_work_kinds k ON k.kind_name = v.kind;

-- The teaching load of the current year: the tactics cathedra's is built
-- and partly corrected, the humanities cathedra's is still to be built.
INSERT INTO cathedra_budget (id, status, school_year, idcathedra, ideducationlevel, staff_count, study_load)
VALUES (1, 0, 3, 1, 1, (SELECT count(*) FROM cathedra_personnel WHERE cid = 1 AND mid > 0), 900);
SELECT setval('cathedra_budget_id_seq', 1);
INSERT INTO cathedra_budget_detail (budget, eyid, tlid, cid, stream_count, group_count, group15_count, group8_count,
                                    group_l8_count, instream, ingroup, ingroup15, ingroup8, ingroup_l8)
SELECT 1, st.eyid, st.tlid, cd.cid, 1, 3, 0, 0, 2, 40, 20, 0, 0, 10
  FROM study_by_terms st JOIN curriculum_detail cd ON cd.id_curr_detail = st.id_curr_detail
 WHERE cd.cid = 1 AND st.tt_type = 't'
 GROUP BY st.eyid, st.tlid, cd.cid;

-- The control schedule of lesson monitoring: the head of the education
-- office inspects the tactics lesson of group 121 on Thursday of the current
-- week (3); the weekly editor then keeps that lesson from being deleted.
INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, "date", f_periods, f_people_ctrl, f_groupname, f_courses)
SELECT s.sheid, s.teacher_mid[1], date_trunc('week', w.wstart_date)::date + s.day_of_week - 1, s.period, 2, s.gid, s.cid
  FROM qdm_schedule s
  JOIN qdm_weeks w ON w.week_id = 3
 WHERE s.sh_var_id = 1 AND s.gid = 7 AND s.day_of_week = 4;

-- The autumn term's plan over the tactics and the physical training
-- cathedras in the current week: one done, one not yet marked done though
-- its journal row is there, one never marked, one cancelled and replaced by
-- a later inspection of the same group.
INSERT INTO type_sessions (id_type, title, sort) VALUES
  (1, 'Инструкторско-методическое занятие', 1),
  (2, 'Открытое занятие', 2),
  (3, 'Показное занятие', 3);
SELECT setval('type_sessions_id_type_seq', 3);
INSERT INTO f_stdyctrlgraph (f_stdyctrlgraph, sheid, "date", f_periods, f_groupname, f_courses, f_people_tchr,
                             f_people_ctrl, control_kind, event_kind, lesson_type, stat, canceled, cancel_reason,
                             new_control)
SELECT v.k, s.sheid, w.wstart_date + s.day_of_week - 1, s.period, s.gid, s.cid, s.teacher_mid[1], v.ctrl, v.ck, v.ek,
       v.lt, v.stat, v.canceled, v.reason, v.new_control
  FROM (VALUES (2, 14, 3, 0, 0, 1, 1, 0, NULL, NULL),
               (3, 9, 1, 1, 1, 0, 0, 0, NULL, NULL),
               (4, 19, 10, 0, 0, NULL, NULL, 0, NULL, NULL),
               (5, 25, 10, 2, 2, 2, 0, 1, 'Преподаватель убыл в командировку', 6),
               (6, 21, 3, 0, 0, NULL, 0, 0, NULL, NULL))
       v(k, sheid, ctrl, ck, ek, lt, stat, canceled, reason, new_control)
  JOIN qdm_schedule s ON s.sheid = v.sheid
  JOIN qdm_weeks w ON w.week_id = 3;
SELECT setval('f_stdyctrlgraph_f_stdyctrlgraph_seq', (SELECT max(f_stdyctrlgraph) FROM f_stdyctrlgraph));

-- The year load orders of the previous and the current year, and the
-- tactics cathedra's budgets of working time: last year's approved, this
-- year's still a project; the humanities cathedra's with a half-rate teacher.
INSERT INTO year_load (school_year, prikaz, orderdate, total, lesson, total_civil, lesson_civil)
SELECT v.y, v.prikaz, make_date(extract(year FROM sy.begdate)::integer, 8, v.day), v.total, v.lesson, 1440, 800
  FROM (VALUES (2, '215', 28, 1500, 850), (3, '112', 28, 1524, 700)) v(y, prikaz, day, total, lesson)
  JOIN school_year sy ON sy.xp_key = v.y;
INSERT INTO budget_cathedra (id, cathedra, school_year, status, confirm_date, confirm_mid)
SELECT 1, 1, 2, 1, make_date(extract(year FROM sy.begdate)::integer, 9, 15), p.mid
  FROM school_year sy, people p WHERE sy.xp_key = 2 AND p.login = 'kuznetsov';
INSERT INTO budget_cathedra (id, cathedra, school_year, status) VALUES (2, 1, 3, 0), (3, 2, 3, 0);
SELECT setval('budget_cathedra_id_seq', 3);
INSERT INTO teacher_budget (budget, mid, rate, pid, total, study)
SELECT b.id, cp.mid, cp.rate, cp.positionid,
       CASE pf.perstype WHEN 'Военнослужащие' THEN y.total ELSE y.total_civil END * coalesce(cp.rate, 100) / 100,
       CASE pf.perstype WHEN 'Военнослужащие' THEN y.lesson ELSE y.lesson_civil END * coalesce(cp.rate, 100) / 100
  FROM budget_cathedra b
  JOIN cathedra_personnel cp ON cp.cid = b.cathedra AND cp.mid > 0
  JOIN xp_personal_file pf ON pf.mid = cp.mid
  LEFT JOIN year_load y ON y.school_year = b.school_year;
-- Distributed: last year's rows balanced, this year's in part.
UPDATE teacher_budget SET lecture = study * 6 / 10, methodical = (total - study) / 3, science = (total - study) / 3,
                          tutor = (total - study) / 6
 WHERE budget = 1 OR (budget = 2 AND mid = (SELECT mid FROM people WHERE login = 'morozov'));
UPDATE teacher_budget SET other = total - study - methodical - science - tutor WHERE tutor IS NOT NULL;
-- This year's rows of two teachers distributed as their individual plans
-- state them.
UPDATE teacher_budget t SET total = v.total, study = v.study, lecture = v.lecture, methodical = v.methodical,
                            science = v.science, tutor = v.tutor, other = v.other
  FROM (VALUES ('ivanova', 1524, 700, 400, 300, 200, 100, 224),
               ('lebedev', 1524, 650, 380, 250, 300, 100, 224)) v(login, total, study, lecture, methodical, science, tutor, other)
  JOIN people p ON p.login = v.login
 WHERE t.budget = 2 AND t.mid = p.mid;

-- The tactics kit's teaching documentation: one link of each kind, the web
-- address, the file and the text registered as resources of the kit's
-- meta-course as the link record writes them.
WITH r AS (
  INSERT INTO resources (res_type, url) VALUES (0, 'https://library.mil.local/tactics/marsh') RETURNING resid),
mcr AS (
  INSERT INTO meta_course_resources (resid, title, descript, res_section, mcid, shared, status, subsection)
  SELECT resid, 'https://library.mil.local/tactics/marsh', 'Электронная библиотека: марш и встречный бой', 5, 1, 0, 2,
         'Материалы кафедры' FROM r RETURNING mcrid, resid),
k AS (
  INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) SELECT mcrid, 1, 1 FROM mcr RETURNING mcrlid)
INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, mcrlid, resid)
SELECT 1, 5, 5, 'https://library.mil.local/tactics/marsh', 'Электронная библиотека: марш и встречный бой', 0,
       'Материалы кафедры', k.mcrlid, mcr.resid FROM k, mcr;
WITH mcr AS (
  INSERT INTO meta_course_resources (resid, title, descript, res_section, mcid, shared, status, subsection)
  VALUES (4, 'Схема организации обороны.pdf', 'Схема организации обороны (плакат к занятиям)', 5, 1, 0, 2,
          'Материалы кафедры') RETURNING mcrid, resid),
k AS (
  INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) SELECT mcrid, 1, 1 FROM mcr RETURNING mcrlid)
INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, mcrlid, resid)
SELECT 1, 5, 6, 'Схема организации обороны.pdf', 'Схема организации обороны (плакат к занятиям)', 1,
       'Материалы кафедры', k.mcrlid, mcr.resid FROM k, mcr;
INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, mrid) VALUES
  (1, 5, 7, 'Тактика. Сборник задач.pdf', 'Тактика. Сборник задач.pdf', 2, 'Материалы кафедры', 4);
WITH r AS (
  INSERT INTO resources (res_type, data_text)
  VALUES (3, 'Перед занятием повторить требования боевого устава к организации марша.') RETURNING resid),
mcr AS (
  INSERT INTO meta_course_resources (resid, title, descript, res_section, mcid, shared, status, subsection)
  SELECT resid, 'Перед занятием повторить требования боевого устава к организации марша.',
         'Памятка к групповому занятию', 5, 1, 0, 2, 'Материалы кафедры' FROM r RETURNING mcrid, resid),
k AS (
  INSERT INTO meta_course_resource_links (mcrid, owner_type, owner_id) SELECT mcrid, 1, 1 FROM mcr RETURNING mcrlid)
INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel, mcrlid, resid)
SELECT 1, 5, 8, 'Перед занятием повторить требования боевого устава к организации марша.',
       'Памятка к групповому занятию', 3, 'Материалы кафедры', k.mcrlid, mcr.resid FROM k, mcr;
UPDATE resources r SET ref_count = (SELECT count(*) FROM meta_course_resources m WHERE m.resid = r.resid);

-- Inspections of the autumn term over three months, for the cathedra control
-- schedule's table and month matrix: the humanities cathedra's head
-- inspects Иванова in October and January, the tactics cathedra's teachers
-- inspect one another in October and November (one unplanned, with a
-- methodical and a thematic inspection beside the lesson ones); December
-- has none. Held inspections have their journal record, two a sheet.
INSERT INTO f_stdyctrlgraph (sheid, "date", f_periods, f_groupname, f_courses, f_people_tchr, f_people_ctrl,
                             control_kind, event_kind, lesson_type, canceled)
SELECT v.sheid, v.lesson_date, v.period, v.gid, v.cid, v.teacher_mid[1], c.ctrl, c.kind, 0, 0, 0
  FROM (VALUES (47, 1, 0), (52, 2, 0), (107, 6, 0), (110, 6, 0), (130, 2, 0), (137, 1, 1), (29, 1, 0), (36, 7, 2))
       c(sheid, ctrl, kind)
  JOIN vw_schedule v ON v.sheid = c.sheid;

INSERT INTO journal_monitoring (rec_date, lesson_date, checkdate, gid, checkcid, f_sheid, f_week, controlled_mid,
                                execmid, done, unplanned, checktext)
SELECT v.lesson_date, v.lesson_date, v.lesson_date, v.gid, v.cid, v.sheid, v.week_id, v.teacher_mid[1], c.f_people_ctrl,
       true, j.unplanned, j.remark
  FROM (VALUES (47, false, 'Занятие проведено на высоком методическом уровне.'),
               (52, false, 'Учебные вопросы отработаны в полном объеме.'),
               (107, true, 'Хорошо'),
               (110, false, 'Не выдержан регламент практической части.'),
               (130, false, 'Удовлетворительно'))
       j(sheid, unplanned, remark)
  JOIN f_stdyctrlgraph c ON c.sheid = j.sheid
  JOIN vw_schedule v ON v.sheid = j.sheid;

INSERT INTO evaluation_sheet (jmid, mid, checker_mid, event_type_id, eval_date, common_eval, positive_aspects,
                              disadvantages, recommendations)
SELECT jm.jmid, jm.controlled_mid, jm.execmid, s.pair_type_id, jm.checkdate + time '11:00', e.grade, e.positive,
       e.faults, e.advice
  FROM (VALUES (47, 3, 'Материал изложен доступно, с примерами.', 'Замечаний нет.', 'Обобщить опыт на заседании кафедры.'),
               (52, 2, 'Четкая организация занятия.', 'Мало времени на самостоятельную работу.',
                'Увеличить долю самостоятельной работы.'),
               (110, 1, 'Хорошая материальная обеспеченность.', 'Не выдержан регламент практической части.',
                'Пересмотреть расчет времени занятия.'))
       e(sheid, grade, positive, faults, advice)
  JOIN journal_monitoring jm ON jm.f_sheid = e.sheid
  JOIN qdm_schedule s ON s.sheid = e.sheid;

-- The methodical room in full: the folder order of the tactics cathedra,
-- the institution-wide space (division 0) with a file and a link, and a
-- folder of the management faculty. The store files lie in the demo store
-- under "MethodicalFiles\<mrid>\". Staff rights: ivanova reads the
-- cathedra's folder, kuznetsov controls its textbooks fully; the
-- institution-wide regulations are open to the learners of two specialties.
UPDATE methodical_room SET sort_order = v.sort_order
  FROM (VALUES (2, 1), (3, 1), (1, 1), (4, 1), (5, 2), (6, 1)) v(mrid, sort_order)
 WHERE methodical_room.mrid = v.mrid;
INSERT INTO methodical_room (mrid, mr_name, mid, idfaculty, mr_parent, mr_isfile, access_students, access_teachers, sort_order) VALUES
  (7, 'Контрольные задания', (SELECT mid FROM people WHERE login = 'admin'), 536870913, 0, 0, 0, 0, 2),
  (8, 'Нормативные документы', (SELECT mid FROM people WHERE login = 'admin'), 0, 0, 0, 1, 1, 1),
  (9, 'Положение о методической работе.txt', (SELECT mid FROM people WHERE login = 'admin'), 0, 8, 1, 1, 1, 1),
  (10, 'Портал методической поддержки', (SELECT mid FROM people WHERE login = 'admin'), 0, 8, 2, 1, 1, 2),
  (11, 'Планы семинаров', (SELECT mid FROM people WHERE login = 'admin'), 0, 0, 0, 0, 1, 2),
  (12, 'Организационные указания', (SELECT mid FROM people WHERE login = 'admin'), 1, 0, 0, 1, 1, 1),
  (13, 'Контрольная работа № 1.txt', (SELECT mid FROM people WHERE login = 'kuznetsov'), 536870913, 7, 1, 0, 0, 1);
-- The lesson plan is kept as text, so that it opens anywhere.
UPDATE methodical_room SET mr_name = 'План-конспект группового занятия.txt' WHERE mrid = 5;
SELECT setval('methodical_room_mrid_seq', 13);
INSERT INTO methodical_access (mrid, access_id, mid, mpid)
SELECT v.mrid, v.access_id, p.mid, NULL
  FROM (VALUES (2, 1, 'ivanova'), (3, 2, 'kuznetsov'), (7, 1, 'ivanova')) v(mrid, access_id, login)
  JOIN people p ON p.login = v.login;
INSERT INTO methodical_access (mrid, access_id, mid, mpid) VALUES
  (9, 1, NULL, 1),
  (9, 1, NULL, 2);

-- Two methodical associations with their heads and members; the tactics
-- cathedra's one keeps its work plan in "MethodAssoc\1\".
INSERT INTO method_assoc (maid, assocname, malid, f_owner, f_director_mid)
SELECT v.maid, v.name, l.malid, v.owner, p.mid
  FROM (VALUES (1, 'Методическое объединение преподавателей тактики', 'Кафедральный', 1 | 536870912, 'kuznetsov'),
               (2, 'Методический совет факультета управления', 'Факультетский', 1, 'admin')) v(maid, name, level, owner, login)
  JOIN method_assoc_levels l ON l."LevelName" = v.level
  JOIN people p ON p.login = v.login;
SELECT setval('method_assoc_maid_seq', 2);
INSERT INTO method_assoc_mids (maid, mid, "State")
SELECT v.maid, p.mid, v.state
  FROM (VALUES (1, 'kuznetsov', 'Руководитель'), (1, 'ivanova', 'Участник'), (1, 'morozov', 'Участник'),
               (2, 'admin', 'Руководитель'), (2, 'ershova', 'Участник')) v(maid, login, state)
  JOIN people p ON p.login = v.login;

-- Electronic teaching kits: general tactics and the military internship of
-- the 09.05.01 curriculum get their cathedra, approval and descriptions;
-- the tactics of signal units (the same head discipline, so the shared
-- resource of tactics is copied into it when a kit opens) and the history
-- of the 56.05.01 curriculum get kits of their own. General tactics keeps a
-- file of its own in the kit's store folder.
UPDATE umk SET idcathedra = 1, idfaculty = 1, protocol = '1', approved = '2026-08-28', idcurriculums = ARRAY[1],
       meta_course = 1,
       desc_fgos = 'Дисциплина формирует общепрофессиональные компетенции ОПК-3 и ОПК-5 стандарта по специальности 09.05.01.',
       desc_qualif = 'Выпускник должен уметь организовывать бой подразделения и управлять им в различных условиях обстановки.'
 WHERE id = 1;
UPDATE umk SET idcathedra = 1, idfaculty = 1, protocol = '1', approved = '2026-08-28', idcurriculums = ARRAY[1]
 WHERE idcurriculum = 1 AND cid = 9;
INSERT INTO umk (idcurriculum, cid, idcathedra, idfaculty, protocol, approved, idcurriculums, meta_course,
                 desc_fgos, desc_qualif, desc_plan, desc_program, desc_tema) VALUES
  (1, 2, 1, 1, '2', '2026-09-04', ARRAY[1], 1,
   'Дисциплина вариативной части, развивает компетенцию ПК-2 стандарта.',
   'Выпускник должен знать тактику подразделений связи в основных видах боя.',
   'Дисциплина изучается в 3 семестре и завершается зачётом с оценкой.', NULL, NULL),
  (2, 4, 2, 268435457, '3', '2026-08-31', ARRAY[2], 2,
   'Дисциплина обязательной части, формирует универсальную компетенцию УК-5.',
   'Выпускник должен знать основные этапы истории России и её вооружённых сил.',
   'Дисциплина изучается в 1 семестре и завершается экзаменом.',
   'Рабочая программа по истории России утверждена на заседании кафедры.', NULL);
INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel) VALUES
  (1, 4, 2, 'Памятка курсанту к экзамену по тактике.txt', 'Памятка курсанту к экзамену по общей тактике', 1, NULL);
INSERT INTO umk_links (umk, umk_subtype, sorting, link, description, link_type, razdel)
SELECT u.id, v.subtype, v.sorting, v.link, v.description, v.link_type, v.razdel
  FROM umk u,
       (VALUES (1, 1, NULL, 'История России: учебник / под ред. А. Н. Сахарова. М.: Проспект, 2022. 768 с.', 3,
                'Основная литература'),
               (1, 2, 'https://histrf.ru', 'Портал «История.РФ»', 0, 'Интернет-ресурсы'),
               (2, 1, NULL, 'Военная история России: учебное пособие. СПб.: ВАС, 2021. 344 с.', 3, NULL))
         v(subtype, sorting, link, description, link_type, razdel)
 WHERE u.idcurriculum = 2 AND u.cid = 4;

-- Teaching kits with their materials for two teachers of tactics.
INSERT INTO teaching_kits (kitname, mid, lid, start_date, end_date) VALUES
  ('Комплект к занятиям по тактике (осенний семестр)', 3, 1, '2026-09-01', '2027-01-31'),
  ('Комплект по истории военного искусства', 2, 2, '2026-09-01', '2027-06-30');
INSERT INTO teaching_kit_stuff (tkid, "StuffName", "Author")
SELECT k.tkid, v.stuff, v.author
  FROM teaching_kits k
  JOIN (VALUES ('Комплект к занятиям по тактике (осенний семестр)', 'Боевой устав сухопутных войск. Ч. 2', 'Минобороны России'),
               ('Комплект к занятиям по тактике (осенний семестр)', 'Тактика: учебник', 'Смирнов В. И.'),
               ('Комплект к занятиям по тактике (осенний семестр)', 'Сборник тактических задач', 'Кузнецов О. С.'),
               ('Комплект по истории военного искусства', 'История военного искусства: курс лекций', 'Иванова М. П.'),
               ('Комплект по истории военного искусства', 'Атлас сражений Великой Отечественной войны', 'Институт военной истории'))
         v(kit, stuff, author) ON v.kit = k.kitname;
