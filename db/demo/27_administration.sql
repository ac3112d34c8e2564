-- The demo administrator is in the administration group; the institution's
-- names and the upload limit.
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM permission_groups g, people p
 WHERE g.name = 'Группа администрирования' AND p.login = 'admin';

INSERT INTO options (name, value) VALUES
  ('GOU_Name', convert_to('Военный институт связи и управления', 'UTF8')),
  ('GOU_Short', convert_to('ВИСУ', 'UTF8')),
  ('ResidingTown', convert_to('Новосибирск', 'UTF8')),
  ('MaxFileSize', convert_to('20', 'UTF8'));

-- The first administrator changes the demo password at the first login.
UPDATE people SET need_change_password = 1 WHERE login = 'admin';

-- The tables the demo guards by their sections: a record form of such a
-- table reads its rights from the section.
UPDATE xp_access_rasdel r SET tablename = o.tablename
  FROM (VALUES
    ('Настройка', 'Видеокамеры', 'xp_video_config'),
    ('Режимы', 'Аудиторный фонд', 'rooms'),
    ('Режимы', 'График-календарь учебного процесса на год/семестр', 'schedule_calendar'),
    ('Режимы', 'Наименования разделов и тем по РПД', 'organizations'),
    ('Режимы', 'План методической деятельности вуза на учебный год', 'method_plan'),
    ('Режимы', 'Учебная нагрузка по кафедрам', 'cathedra_budget'),
    ('Режимы', 'Планирование приема', NULL),
    ('Режимы', 'Организация приема кандидатов', NULL),
    ('Режимы', 'Учебные календари', 'studyplans'),
    ('Справочники', 'Базы объектов УМБ', 'training_facilites_object_bases'),
    ('Справочники', 'Варианты оценок', 'schedule_grades_values'),
    ('Справочники', 'Ведомости физ. подготовки', 'sport_groups'),
    ('Справочники', 'Взаимодействие со сторонними системами', 'external_exchange_log'),
    ('Справочники', 'Виды воспитательной работы', 'methodical_work_kinds'),
    ('Справочники', 'Виды занятий', 'EventTools'),
    ('Справочники', 'Виды итоговой государственной аттестации', 'qdm_FinalCert'),
    ('Справочники', 'Виды методической работы', 'methodical_work_kinds'),
    ('Справочники', 'Виды научной деятельности', 'order_types'),
    ('Справочники', 'Виды научной работы', 'methodical_work_kinds'),
    ('Справочники', 'Виды проф-должн. подготовки', 'methodical_work_kinds'),
    ('Справочники', 'Виды спортивных упражнений', 'sport_tests'),
    ('Справочники', 'Виды учебной работы', 'methodical_work_kinds'),
    ('Справочники', 'Военно-учетные специальности', 'vus'),
    ('Справочники', 'Военные специальности', 'MilitaryProfession'),
    ('Справочники', 'Воинские звания', 'military_rank'),
    ('Справочники', 'Года набора', 'StudyYears'),
    ('Справочники', 'Группы средств', 'equip_group'),
    ('Справочники', 'Дисциплины. Группы дисциплин.', 'discipline_groups'),
    ('Справочники', 'Дисциплины. Дисциплины', 'meta_course'),
    ('Справочники', 'Дисциплины. Дисциплины РПД.', 'courses'),
    ('Справочники', 'Дисциплины. Модули (циклы)', 'c_edcycle'),
    ('Справочники', 'Договора по научной деятельности', 'xp_contracts'),
    ('Справочники', 'Документы об образовании. Виды документов об образовании', 'docs_kinds'),
    ('Справочники', 'Должности', 'positions'),
    ('Справочники', 'Дополнительные образовательные ресурсы', 'teaching_kits'),
    ('Справочники', 'Доска почёта', 'posts3'),
    ('Справочники', 'Журнал занятий. Обязанности должностных лиц', 'duties_officials'),
    ('Справочники', 'Задачи боевой подготовки', 'posts3'),
    ('Справочники', 'Заказчики (организации)', 'xp_clients'),
    ('Справочники', 'Источники данных для макетов КТ', 'xp_kt_query'),
    ('Справочники', 'Кандидаты', 'xp_applicant'),
    ('Справочники', 'Кафедры', 'cathedras'),
    ('Справочники', 'Компетенции', 'competence_codes'),
    ('Справочники', 'Курсы', 'EducationYears'),
    ('Справочники', 'Материально-технические средства', 'equipment'),
    ('Справочники', 'Методические объединения', 'method_assoc'),
    ('Справочники', 'Направления подготовки', 'training_directions'),
    ('Справочники', 'Научная документация (ОНТД)', 'order_okr_phases_docs'),
    ('Справочники', 'Научно-технический советы', 'order_okr_phases_councils'),
    ('Справочники', 'Научные объединения', 'Science_assoc'),
    ('Справочники', 'Научные специальности', 'science_specialization'),
    ('Справочники', 'Недели', 'qdm_weeks'),
    ('Справочники', 'Планы набора', 'receiveplan'),
    ('Справочники', 'Новости', 'posts3'),
    ('Справочники', 'Образовательные программы по уровням образования', 'preparation_structure'),
    ('Справочники', 'Объекты учебно-материальной базы', 'training_facilites_objects'),
    ('Справочники', 'Основные профессиональные образовательные программы (ОПОП)', 'preparation_structure'),
    ('Справочники', 'Перечень групп графика календаря', 'calendar_groups'),
    ('Справочники', 'Пользовательский словарь', 'xp_vocabulary'),
    ('Справочники', 'Рабочие программы дисциплин (модулей)', 'curriculum_course'),
    ('Справочники', 'Постоянный состав', 'xp_personal_file'),
    ('Справочники', 'Праздничные дни', 'holidays'),
    ('Справочники', 'Практики и научно-исследовательские работы', 'qdm_NIR'),
    ('Справочники', 'Причины отмены занятий', 'CancelLessonReasons'),
    ('Справочники', 'Проблематика научных работ', 'xp_workfields'),
    ('Справочники', 'Профили подготовки', 'education_profiles'),
    ('Справочники', 'Ресурсы главной страницы', 'ios_links'),
    ('Справочники', 'Системы рейтинговой оценки', 'rating_schema'),
    ('Справочники', 'Список разрешенных IP', 'ip_white_list'),
    ('Справочники', 'Список семестров', 'TermsList'),
    ('Справочники', 'Структурные подразделения', 'struct_divisions'),
    ('Справочники', 'Тестовые вопросы и задания', 'questionset'),
    ('Справочники', 'Типы дисциплин', 'discipline_type'),
    ('Справочники', 'Типы объектов УМБ', 'training_facilites_object_types'),
    ('Справочники', 'Типы помещений', 'RoomTypes'),
    ('Справочники', 'Типы средств', 'equip_type'),
    ('Справочники', 'Типы учебных процессов', 'processes'),
    ('Справочники', 'Уровни мероприятий', 'xp_news_levels'),
    ('Справочники', 'Уровни методических объединений', 'method_assoc_levels'),
    ('Справочники', 'Уровни научных объединений', 'science_assoc_levels'),
    ('Справочники', 'Уровни структурных подразделений', 'struct_divisions_levels'),
    ('Справочники', 'Учебная нагрузка (ВУЗ)', 'year_load'),
    ('Справочники', 'Учебные года', 'school_year'),
    ('Справочники', 'Учебные периоды', 'terms'),
    ('Справочники', 'Учебные планы', 'curriculum'),
    ('Справочники', 'Ученые звания', 'AcademicTitle'),
    ('Справочники', 'Ученые степени', 'AcademicDegree'),
    ('Справочники', 'Факультеты', 'faculty'),
    ('Справочники', 'Формы мероприятий', 'acttype'),
    ('Справочники', 'Формы текущего контроля', 'control_forms'),
    ('Справочники', 'Шаблоны отчетов', 'xp_report')
  ) AS o(section, name, tablename), xp_access_rasdel p
 WHERE p.name = o.section AND p.parent = 0 AND r.parent = p.xp_key AND r.name = o.name;

-- Full rights on every section of the catalogue (db/seed) for the demo
-- administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.parent <> 0;

-- The demo administration group may print and change every demo report.
INSERT INTO xp_access (role, rasdel, value, report_id)
SELECT g.pmid, 21, 'Полный', r.xp_rpt_id
  FROM permission_groups g, xp_report r
 WHERE g.name = 'Группа администрирования';

-- The organisation tree of the demo institution, built after the staff rows:
-- the head of the institution and his deputies for the staffing map, a few
-- set places among siblings, and one row left unchecked.
INSERT INTO options (name, value) VALUES
  ('position', convert_to('1', 'UTF8')),
  ('Zam1', convert_to('2', 'UTF8')),
  ('Zam2', convert_to('7', 'UTF8')),
  ('CloseEducationalStructure', convert_to('0', 'UTF8'))
ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value;
SELECT xp_fill_departments(true, true);
UPDATE departments SET sortorder = v.ord
  FROM (VALUES (268435457, 1), (268435459, 2), (1, 3)) v(did, ord)
 WHERE departments.did = v.did;
UPDATE departments SET unchecked = NULL WHERE is_position = 0 OR did <> 402653191;
-- The discipline structure editor: its two sections, full rights for the demo administrators.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Наименования разделов и тем по РПД', 'Наименования разделов и тем по РПД. Администратор')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The section of the list of programme levels (ОПОП) for the administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.name = 'Основные профессиональные образовательные программы (ОПОП)'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The course map and the checks of curricula for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Карта дисциплин', 'Карта дисциплин кафедры', 'Контроль создания РПД и ТП', 'Проверки. Файлы тем. плана')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- Sections of the curriculum directories, with full rights for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.parent <> 0
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The curriculum list: its rights section, full for the administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.name = 'Учебные планы' AND r.parent <> 0
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The work programmes of disciplines: the list and editor's section, its
-- administrator and the bulk creation, full for the administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.name LIKE 'Рабочие программы дисциплин (модулей)%' AND r.parent <> 0
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- A role of the cathedra teachers: its divisions are the cathedras of
-- tactics and of physical training (cathedra key with bit 29 set), so its
-- member sees those two in the cathedra lists of the course map.
INSERT INTO permission_groups (name, enablelogon, is_sec_admin, is_admin, type, sdid)
VALUES ('Преподаватели кафедр тактики и физической подготовки', 1, 0, 0, NULL,
        ARRAY[1 | 536870912, 4 | 536870912]);
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM permission_groups g, people p
 WHERE g.name = 'Преподаватели кафедр тактики и физической подготовки' AND p.login = 'ivanova';

-- The institution's name in the genitive for the title pages.
INSERT INTO options (name, value) VALUES ('GOU_Name1', convert_to('Военного института связи и управления', 'UTF8'))
ON CONFLICT (name) DO NOTHING;
-- Its address for the blanks of the reviews from the troops.
INSERT INTO options (name, value) VALUES ('address', convert_to('г. Санкт-Петербург, Тихорецкий пр., д. 3', 'UTF8'))
ON CONFLICT (name) DO NOTHING;

-- The timetable editors and the timetable import for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Составление расписания', 'Составление расписания (доп.)', 'Импорт расписания')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The class journal for the demo administration group, with the lesson facts
-- part shown and the period closed up to the Monday two weeks back.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Журнал учета учебных занятий', 'Журнал учета учебных занятий. Администратор',
                  'Журнал учета учебных занятий потоков', 'Журнал учета учебных занятий потоков. Администратор',
                  'Классный журнал.Администратор', 'Диагностические работы')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);
INSERT INTO options (name, value) VALUES
  ('class_journal_style', convert_to('Новый', 'UTF8')),
  ('educ_periodend', convert_to(to_char(date_trunc('week', current_date)::date - 14, 'DD.MM.YYYY'), 'UTF8'))
ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value;

-- The rating schemas: their list under the reference books and their print
-- under the reports, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Системы рейтинговой оценки', 'Рейтинговая схема') AND r.parent <> 0
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- In the class journal the administrator shows every term, exam, final and year column in the
-- journals of the current year's terms.
INSERT INTO xp_visible_itog (mid, trmid, grade_types)
SELECT p.mid, t.trmid, '0|7,0|9,0|8,1|7,1|9,1|8,9|1,9|2,9|3'
  FROM people p, terms t
 WHERE p.login = 'admin' AND t.year = 3;

-- The restriction lists, the exam timetable and the personal timetable,
-- with their statements, for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.parent <> 0
   AND r.name IN ('Выписки по преподавателям', 'Выписки по аудиториям', 'Выписки по дополнительным ограничениям',
                  'Расписание промежуточной аттестации', 'Личное расписание преподавателя',
                  'Выписка по преподавателю', 'Выписка по аудитории', 'Выписка по дополнительным ограничениям',
                  'Расписание экзаменов', 'Выписка по преподавателям')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The head-of-cathedra cabinet: its section under the modes, full for the
-- demo administration group; the administrator, on the staff of the
-- humanities cathedra, also heads the cabinet of the tactics cathedra
-- through a role whose division is that cathedra (key with bit 29 set).
INSERT INTO permission_groups (name, enablelogon, is_sec_admin, is_admin, type, sdid)
VALUES ('Начальник кафедры тактики и общевойсковой подготовки', 1, 0, 0, NULL, ARRAY[1 | 536870912]);
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM permission_groups g, people p
 WHERE g.name = 'Начальник кафедры тактики и общевойсковой подготовки' AND p.login = 'admin';
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name = 'Личный кабинет начальника кафедры'
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0
 WHERE g.name IN ('Группа администрирования', 'Начальник кафедры тактики и общевойсковой подготовки')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The achievement-index settings under "Настройка", full for the demo
-- administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name = 'Индекс успеваемости'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The stream journal joins a lesson with the same lesson in the next pairs.
INSERT INTO options (name, value) VALUES ('unite_lessons_in_journal', convert_to('1', 'UTF8'))
ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value;

-- The homework results journal under the modes, full for the demo
-- administration group (its grading follows "Классный журнал.Администратор").
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name = 'Результаты самоподготовки'
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The cathedra teachers read the reference books and the modes, and keep
-- their journals, lesson plans, individual plans and grades themselves.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key,
       CASE WHEN r.name IN ('Журнал учета учебных занятий', 'Журнал учета учебных занятий потоков',
                            'Результаты самоподготовки', 'Ввод и корректировка оценок', 'Тематическое планирование',
                            'План проведения занятий', 'Индивидуальные планы работы преподавателя',
                            'Личное расписание преподавателя')
            THEN 'Полный' ELSE 'Чтение' END
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.parent IN (SELECT xp_key FROM xp_access_rasdel WHERE parent = 0 AND name IN ('Справочники', 'Режимы'))
 WHERE g.name = 'Преподаватели кафедр тактики и физической подготовки'
   AND r.name NOT LIKE '%Администратор%' AND r.name NOT LIKE 'Постоянный состав.%'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The staff personal file and its tabs, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name LIKE 'Постоянный состав%'
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Справочники' AND top.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The staff personal file's own objects: changing passwords of staff and
-- one's own, binding cards, the portfolio tab and its print; full rights
-- for the demo administration group.
INSERT INTO xp_access_rasdel (name, parent)
SELECT o.name, p.xp_key
  FROM (VALUES ('Режимы', 'Изменение паролей преподавателей'), ('Режимы', 'Изменить пароль'),
               ('Настройка', 'Привязка RFID-меток'), ('Справочники', 'Переменный состав. Портфолио'),
               ('Отчётность', 'Портфолио')) AS o(section, name)
  JOIN xp_access_rasdel p ON p.name = o.section AND p.parent = 0
 WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel r WHERE r.parent = p.xp_key AND r.name = o.name);
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND (p.name, r.name) IN (('Режимы', 'Изменение паролей преподавателей'), ('Режимы', 'Изменить пароль'),
                            ('Настройка', 'Привязка RFID-меток'), ('Справочники', 'Переменный состав. Портфолио'),
                            ('Отчётность', 'Портфолио'))
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The institution's code by the classifier of enterprises, for the T-2 card.
INSERT INTO options (name, value) VALUES ('OKPO', convert_to('08123456', 'UTF8'))
ON CONFLICT (name) DO NOTHING;

-- The cathedra teachers' role reads the staff list of its own cathedras.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Чтение'
  FROM permission_groups g, xp_access_rasdel r, xp_access_rasdel top
 WHERE g.name = 'Преподаватели кафедр тактики и физической подготовки' AND r.name = 'Постоянный состав'
   AND top.xp_key = r.parent AND top.name = 'Справочники'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The learner personal file, its tabs and its own objects (changing
-- learners' passwords, the record book; cards and the portfolio come
-- above): full rights for the demo administration group, so that every tab
-- shows.
INSERT INTO xp_access_rasdel (name, parent)
SELECT o.name, p.xp_key
  FROM (VALUES ('Справочники', 'Переменный состав'),
               ('Справочники', 'Переменный состав. Главная'),
               ('Справочники', 'Переменный состав. Поступление'),
               ('Справочники', 'Переменный состав. Обучение'),
               ('Справочники', 'Переменный состав. Записи специалистов'),
               ('Справочники', 'Переменный состав. Промежуточная аттестация (старая)'),
               ('Справочники', 'Переменный состав. Промежуточная аттестация'),
               ('Справочники', 'Переменный состав. Поощрения и наказания'),
               ('Справочники', 'Переменный состав. Мероприятия'),
               ('Справочники', 'Переменный состав. Сканы документов'),
               ('Справочники', 'Переменный состав. Отпуск'),
               ('Справочники', 'Переменный состав. Семья и личные достижения'),
               ('Справочники', 'Переменный состав. Портфолио'),
               ('Справочники', 'Переменный состав. Документы'),
               ('Справочники', 'Переменный состав. Прочие сведения'),
               ('Справочники', 'Переменный состав. Карьерная траектория'),
               ('Справочники', 'Переменный состав. Физическая подготовка'),
               ('Справочники', 'Переменный состав. Научная работа'),
               ('Справочники', 'Переменный состав. Инвентарное имущество'),
               ('Справочники', 'Переменный состав. Рейтинговые показатели'),
               ('Справочники', 'Переменный состав. Подготовка научных кадров'),
               ('Режимы', 'Изменение паролей учащихся'),
               ('Режимы', 'Эл. зачетка')) AS o(section, name)
  JOIN xp_access_rasdel p ON p.name = o.section AND p.parent = 0
 WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel r WHERE r.parent = p.xp_key AND r.name = o.name);
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND ((p.name = 'Справочники' AND (r.name = 'Переменный состав' OR r.name LIKE 'Переменный состав. %')
         AND r.name <> 'Переменный состав. Администратор')
        OR (p.name, r.name) IN (('Режимы', 'Изменение паролей учащихся'), ('Режимы', 'Эл. зачетка'),
                                ('Настройка', 'Привязка RFID-меток'), ('Отчётность', 'Портфолио')))
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The attestation sheets of both modes and their administrator objects,
-- the sheets' editor with its cathedra and reopening rights and the list's
-- making and deleting of sheets, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name IN ('Промежуточная аттестация', 'Промежуточная аттестация.Администратор',
                                        'Итоговая аттестация', 'Итоговая аттестация. Администратор',
                                        'Экзамен./зачётные ведомости', 'Экзамен./зачётные ведомости. Администратор',
                                        'Экзамен./зачётные ведомости. Ответственный кафедры',
                                        'Экзамен./зачётные ведомости. Сформировать и Удалить',
                                        'Экзамен./зачетные ведомости. Право открыть')
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The thematic plans' list: the administration group makes plans for a
-- curriculum, and the rollback of a plan's data version is offered.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0 AND p.name = 'Режимы'
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Тематическое планирование. Сформировать', 'План проведения занятий', 'План проведения занятий. Администратор')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);
INSERT INTO options (name, value) VALUES ('ShowRollbackFunctions', convert_to('1', 'UTF8'))
  ON CONFLICT (name) DO NOTHING;

-- The rights editor of the roles: its own object for the administration
-- group, the school years and the organisations as top sections of their own,
-- a teachers' role that reads a few journals (so that editing both roles shows
-- "Разный"), and the typical role types the editor compares with.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.name = 'Настройка прав доступов'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);
INSERT INTO xp_access_rasdel (xp_key, name, parent)
SELECT v.k, v.n, 0 FROM (VALUES (337, 'Учебные годы (права по годам)'), (207, 'Организации (права по организациям)')) v(k, n)
 WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel r WHERE r.xp_key = v.k);
SELECT setval(pg_get_serial_sequence('xp_access_rasdel', 'xp_key'), (SELECT max(xp_key) FROM xp_access_rasdel));
INSERT INTO permission_groups (name, enablelogon, is_sec_admin, is_admin, type)
VALUES ('Преподаватели кафедры тактики', 1, 0, 0, NULL);
INSERT INTO xp_access (role, rasdel, value, syid)
SELECT g.pmid, r.xp_key, 'Чтение', 0
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Преподаватели кафедры тактики'
   AND r.name IN ('Журнал учета учебных занятий', 'Журнал контроля занятий', 'Карта дисциплин кафедры',
                  'Выписки по преподавателям');
INSERT INTO role_type (type_name, is_active, sorting) VALUES
  ('Преподаватель', true, 1), ('Начальник кафедры', true, 2), ('Сотрудник учебного отдела', false, 3);
INSERT INTO role_type_access (role_type_id, access_rasdel_id, access_value)
SELECT t.id, r.xp_key, v.level
  FROM (VALUES
    ('Преподаватель', 'Журнал учета учебных занятий', 'Полный'),
    ('Преподаватель', 'Ввод и корректировка оценок', 'Полный'),
    ('Преподаватель', 'Карта дисциплин кафедры', 'Чтение'),
    ('Преподаватель', 'Изменить пароль', 'Полный'),
    ('Начальник кафедры', 'Журнал учета учебных занятий', 'Полный'),
    ('Начальник кафедры', 'Журнал контроля занятий', 'Полный'),
    ('Начальник кафедры', 'Карта дисциплин кафедры', 'Полный'),
    ('Начальник кафедры', 'Выписки по преподавателям', 'Чтение'),
    ('Сотрудник учебного отдела', 'График календарь учебного процесса', 'Полный'),
    ('Сотрудник учебного отдела', 'Выписки по аудиториям', 'Чтение')
  ) AS v(type_name, section, level)
  JOIN role_type t ON t.type_name = v.type_name
  JOIN xp_access_rasdel r ON r.name = v.section AND r.parent <> 0;

-- Roles and their members: the demo administrator is also a security
-- administrator; the education office, the personnel office and the supply
-- service, whose division is closed now, have members among the staff (not
-- ivanova, whose role's two cathedras the staff list's demo shows); the
-- record form of a role has its own rights object.
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM permission_groups g, people p
 WHERE g.name = 'Администраторы безопасности информации' AND p.login = 'admin';
INSERT INTO permission_groups (name, enablelogon, is_sec_admin, is_admin, type, sdid) VALUES
  ('Учебно-методическое управление', 1, 0, 0, NULL, ARRAY[1 | 268435456, 2 | 268435456]),
  ('Отдел кадров', 1, 0, 0, NULL, NULL),
  ('Служба материально-технического обеспечения', 0, 0, 0, NULL, ARRAY[4 | 268435456]);
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM (VALUES ('Учебно-методическое управление', 'ershova'),
               ('Учебно-методическое управление', 'kuznetsov'), ('Отдел кадров', 'morozov'),
               ('Служба материально-технического обеспечения', 'titov'),
               ('Преподаватели кафедры тактики', 'kuznetsov'), ('Преподаватели кафедры тактики', 'titov')) v(role, login)
  JOIN permission_groups g ON g.name = v.role
  JOIN people p ON p.login = v.login;
INSERT INTO xp_access_rasdel (name, parent, tablename)
SELECT 'Роли пользователей', p.xp_key, 'permission_groups'
  FROM xp_access_rasdel p
 WHERE p.name = 'Справочники' AND p.parent = 0
   AND NOT EXISTS (SELECT 1 FROM xp_access_rasdel r WHERE r.parent = p.xp_key AND r.tablename = 'permission_groups');
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.tablename = 'permission_groups' AND r.parent = 2
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);
-- A lecturer taken on whose personal file is not made yet: the member list of
-- a role offers him and adds him to no role until it is. Added after every
-- other demo person, so that no demo key moves.
INSERT INTO people (lastname, firstname, patronymic, birthdate, login) VALUES
  ('Волков', 'Сергей', 'Иванович', '1991-03-15', 'volkov');
INSERT INTO teachers (mid, cid) SELECT mid, -1 FROM people WHERE login = 'volkov';

-- The global options of the demo institution: the name in the oblique cases,
-- the department and the command above, contacts, the kind of institution,
-- the password policy and the lock-out after wrong passwords, a protection
-- check's registry path (stored with grave accents, the check itself off),
-- the emblem, the deputies (the head-of-department position is held by two
-- persons), and the admission rules in the file store. The mail passwords
-- stay empty: the demo has no protection key.
INSERT INTO options (name, value) VALUES
  ('GOU_Name2', convert_to('Военному институту связи и управления', 'UTF8')),
  ('GOU_Name3', convert_to('Военный институт связи и управления', 'UTF8')),
  ('GOU_Name4', convert_to('Военным институтом связи и управления', 'UTF8')),
  ('GOU_Name5', convert_to('Военном институте связи и управления', 'UTF8')),
  ('Dep_Name', convert_to('Департамент военного образования', 'UTF8')),
  ('OVU_Name', convert_to('Командование войск связи', 'UTF8')),
  ('phones', convert_to('(383) 224-15-07, (383) 224-15-10', 'UTF8')),
  ('PostAddress', convert_to('630117, г. Новосибирск, ул. Кирова, 12', 'UTF8')),
  ('Email', convert_to('visu@example.mil.ru', 'UTF8')),
  ('SchoolType', convert_to('0', 'UTF8')),
  ('Language', convert_to('ru', 'UTF8')),
  ('password_length', convert_to('6', 'UTF8')),
  ('password_case', convert_to('0', 'UTF8')),
  ('password_min', convert_to('10', 'UTF8')),
  ('password_count', convert_to('5', 'UTF8')),
  ('HWSecurity', convert_to('0', 'UTF8')),
  ('HWSecurityPath', convert_to('HKEY_LOCAL_MACHINE`SOFTWARE`Informzaschita`SecretNet', 'UTF8')),
  ('HWSecurityMessage', convert_to('На рабочем месте не установлено средство защиты информации.', 'UTF8')),
  ('GOU_Logo', decode('89504e470d0a1a0a0000000d4948445200000020000000200802000000fc18eda3000000894944415478da63f84f63c0408c22399b0aac88520b90cd3ab140030d1169130391aec66f011e3b18880c108216e0b28681c8e026d2024c3b1888319d240bd0eca0a3057834906a01b21d0cc4984e8605703b8687050495926701c40ea80598fa2947a3168c340b689b4c478b0a622ca079713d2c6a347a54faf468b6d0a3e145a7a6233d1abf5401001a73c2bf6cbba9a40000000049454e44ae426082', 'hex')),
  ('Zam3', convert_to('3', 'UTF8')),
  ('Zam4', convert_to('6', 'UTF8')),
  ('Zam5', convert_to('11', 'UTF8')),
  ('Admission_Rules', convert_to('Правила приема 2026.pdf', 'UTF8'))
ON CONFLICT (name) DO NOTHING;

-- The qualification-requirement projects under the modes, full for the demo
-- administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name = 'Квалификационные требования'
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The stream plans: their record form reads the rights of the section of
-- its table; full rights on both sections for the demo administration group.
UPDATE xp_access_rasdel r SET tablename = 'complex_thematic_planning_stream'
  FROM xp_access_rasdel p
 WHERE p.name = 'Справочники' AND p.parent = 0 AND r.parent = p.xp_key AND r.name = 'Комплексный тем.план (КТП) потоков';
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Комплексный тем.план (КТП) потоков', 'Комплексный тем.план (КТП) потоков. Администратор')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The group plans: the record form reads the rights of the section of its
-- table; full rights on both sections for the demo administration group.
UPDATE xp_access_rasdel r SET tablename = 'complex_thematic_planning'
  FROM xp_access_rasdel p
 WHERE p.name = 'Справочники' AND p.parent = 0 AND r.parent = p.xp_key AND r.name = 'Комплексный тем.план (КТП) по дисциплинам';
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('Комплексный тем.план (КТП) по дисциплинам', 'Комплексный тем.план (КТП) по дисциплинам. Администратор')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);
-- Accounts: the client addresses the program may be used from (this
-- computer, the institution's network and the office of the security
-- administrator), two staff accounts with passwords ("Ivanova2026", to be
-- changed at the next login; "Kuznetsov2026", a confirmed account) and a
-- second security administrator.
INSERT INTO ip_white_list (ip1, ip2, ip3, ip4, comment, mid)
SELECT v.ip1, v.ip2, v.ip3, v.ip4, v.comment, p.mid
  FROM (VALUES (127, NULL::smallint, NULL::smallint, NULL::smallint, 'Локальный компьютер'),
               (10, 20, NULL, NULL, 'Сеть института'),
               (192, 168, 15, 24, 'Рабочее место администратора безопасности')) v(ip1, ip2, ip3, ip4, comment),
       people p
 WHERE p.login = 'admin';
UPDATE people SET password = '*9E5BC3146BCB2BA7237527C2AF3098B60D3F265A', need_change_password = 1 WHERE login = 'ivanova';
UPDATE people SET password = '*5E796823BFFDA9530F90B73C3DE1849DDB91EEDB', account_type = 'Подтвержденная'
 WHERE login = 'kuznetsov';
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM permission_groups g, people p
 WHERE g.name = 'Администраторы безопасности информации' AND p.login = 'titov';

-- The file-access log: today's and yesterday's uploads, views and a deletion
-- of the charter documents, from their record card.
INSERT INTO user_action_log (action_time, login, mid, action_source, version, action_type, action_info, description, hash,
                             address, macaddress)
SELECT now() - v.ago, p.login, p.mid, 'QOVA', '1.0.0.0', v.kind, v.file, v.card, v.hash, v.pc, '00:1A:2B:3C:4D:5E'
  FROM (VALUES ('admin', interval '20 hours', 1, 'Устав института.txt', 'HSDocuments/2', 'a3f1c2', 'ARM-214'),
               ('ivanova', interval '5 hours', 2, 'Устав института.txt', 'HSDocuments/2', 'a3f1c2', 'ARM-101'),
               ('admin', interval '3 hours', 1, 'Лицензия 2893.txt', 'HSDocuments/3', '9b7e04', 'ARM-214'),
               ('admin', interval '2 hours', 3, 'Приложение 1.txt', 'HSDocuments/3', '55d0aa', 'ARM-214'),
               ('kuznetsov', interval '40 minutes', 2, 'Лицензия 2893.txt', 'HSDocuments/3', '9b7e04', 'ARM-305'))
       v(login, ago, kind, file, card, hash, pc)
  JOIN people p ON p.login = v.login;
-- The objects of the journals, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name IN ('Журнал доступа к файлам', 'Реестр пользователей', 'Журнал входов') AND r.parent <> 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The security journals: two months of logins (own, a parent's on a
-- learner's account, web, the kiosk's), security events of every type and
-- two blocked accounts (one blocked after wrong passwords, one by the
-- administrator).
INSERT INTO xp_login_register (subsystem, login, mid, isparent, dateenter, isweb, computername, version, frommac)
SELECT 'ЭФЦ ВУЗ', p.login, p.mid, v.parent, date_trunc('day', now()) - v.days * interval '1 day' + v.at, v.web, v.pc, v.version, v.mac
  FROM (VALUES ('admin', 0, 1, time '08:40', 0, 'ARM-214', '1.0.0.0', '00:1A:2B:3C:4D:5E'),
               ('admin', 0, 9, time '09:05', 0, 'ARM-214', '1.0.0.0', '00:1A:2B:3C:4D:5E'),
               ('admin', 0, 33, time '14:20', 1, 'web', '1.0.0.0', NULL),
               ('ivanova', 0, 2, time '08:55', 0, 'ARM-101', '1.0.0.0', '00:1A:2B:3C:11:02'),
               ('ivanova', 0, 20, time '10:15', 0, 'ARM-101', '1.0.0.0', '00:1A:2B:3C:11:02'),
               ('kuznetsov', 0, 4, time '13:30', 1, 'web', '1.0.0.0', NULL),
               ('belov', 0, 3, time '19:10', 1, 'web', '1.0.0.0', NULL),
               ('belov', 1, 3, time '21:00', 1, 'web', '1.0.0.0', NULL),
               ('belov', 0, 5, time '07:50', 0, 'KIOSK-1', '1.0.0.0/kiosk', '00:1A:2B:3C:77:01'),
               ('orlova', 0, 12, time '18:45', 1, 'web', NULL, NULL)) v(login, parent, days, at, web, pc, version, mac)
  JOIN people p ON p.login = v.login;
INSERT INTO security_log (issue_time, fromip, mid, username, computername, subsystem, "version", issue_type, messagetype, message, frommac)
SELECT now() - v.ago, v.ip, p.mid, v.login, v.pc, 'ЭФЦ ВУЗ', '1.0.0.0', v.kind, v.short, v.long, v.mac
  FROM (VALUES (interval '30 days', '10.20.1.41', 'orlova', 'orlova@ARM-305', 1, 'Неверное имя пользователя или пароль',
                'Неверное имя пользователя или пароль', '00:1A:2B:3C:30:05'),
               (interval '30 days' - interval '2 minutes', '10.20.1.41', 'orlova', 'orlova@ARM-305', 6, 'Подбор пароля',
                'Пользователь заблокирован (подбор пароля)', '00:1A:2B:3C:30:05'),
               (interval '21 days', '172.16.4.9', 'kuznetsov', 'kuznetsov@HOME-PC', 3, 'Незарегистрированный IP',
                'Попытка доступа с неверного адреса', NULL),
               (interval '14 days', '10.20.1.17', 'titov', 'titov@ARM-117', 4, 'Нет аппаратных средств защиты',
                'Попытка входа с неустановленными средствами защиты информации', '00:1A:2B:3C:11:17'),
               (interval '10 days', '10.20.1.17', 'titov', 'titov@ARM-117', 4, 'Нет антивирусных средств защиты',
                'Попытка входа с неустановленными средствами антивирусной защиты', '00:1A:2B:3C:11:17'),
               (interval '7 days', '10.20.1.23', 'ershova', 'ershova@ARM-123', 4, 'Нет ключа реестра',
                'Попытка входа с отсутствующим ключом реестра', '00:1A:2B:3C:11:23'),
               (interval '3 days', '192.168.15.24', 'admin', 'Администратор@ARM-SEC', 5, 'Смена пароля Администратору безопасности',
                'Смена пароля Администратору безопасности', '00:1A:2B:3C:15:24')) v(ago, ip, login, pc, kind, short, long, mac)
  LEFT JOIN people p ON p.login = v.login;
UPDATE people SET blocked = 1, date_blocked = date_trunc('day', now()) - interval '30 days' + interval '10 hours', block_mid = mid
 WHERE login = 'orlova';
UPDATE people SET blocked = 1, date_blocked = date_trunc('day', now()) - interval '2 days' + interval '15 hours',
       block_mid = (SELECT mid FROM people WHERE login = 'admin')
 WHERE login = 'polyakova';

-- The data dictionary: a dozen described tables with their fields (one key
-- each; the groups' and cathedras' references point to tables with a
-- describing field), two tables not yet described and one that was dropped.
INSERT INTO qdm_datasets (dsname, dstype, dstranslate, dsdescript)
SELECT v.name, 't', v.tr, v.descr
  FROM (VALUES ('faculty', 'Факультеты', 'Факультеты и центры института'),
               ('cathedras', 'Кафедры', 'Кафедры и иные учебные подразделения факультетов'),
               ('rooms', 'Аудитории', 'Аудиторный фонд: учебные аудитории, классы и лаборатории'),
               ('people', 'Персоналии', 'Сотрудники, преподаватели и обучающиеся'),
               ('groupname', 'Учебные группы', 'Учебные группы и потоки обучающихся'),
               ('positions', 'Должности', 'Штатные должности сотрудников'),
               ('military_rank', 'Воинские звания', 'Воинские и специальные звания'),
               ('school_year', 'Учебные годы', 'Учебные годы с датами начала и окончания'),
               ('courses', 'Дисциплины', 'Учебные дисциплины кафедр'),
               ('equipment', 'Оборудование', 'Учебное и лабораторное оборудование аудиторий'),
               ('orders', 'Приказы', 'Приказы начальника института'),
               ('course2cathedra', 'Закрепление дисциплин за кафедрами', NULL),
               ('rooms2course', 'Аудитории дисциплин', ''),
               ('rooms_archive_2019', 'Архив аудиторного фонда (2019)', 'Таблица удалена при переходе на новый аудиторный фонд'))
       v(name, tr, descr);
INSERT INTO qdm_fields (dataset_id, fnum, fname, ftranslate, fdescript, ftype, fdefault, fisnull, finprimarykey, fisidentity,
                        linked_dataset_id, findescription)
SELECT d.dataset_id, v.num, v.fname, v.tr, v.descr, v.ftype, v.def, v.nullable, v.pk, v.ident,
       (SELECT l.dataset_id FROM qdm_datasets l WHERE l.dsname = v.link), v.describes
  FROM (VALUES
    ('faculty', 1, 'idfaculty', 'Код', 'Ключ факультета', 'integer', 'nextval(''faculty_idfaculty_seq''::regclass)', 0, -1, -1, NULL, false),
    ('faculty', 2, 'faculty', 'Наименование', 'Полное наименование факультета', 'character varying', NULL, -1, 0, 0, NULL, true),
    ('faculty', 3, 'prefix_code', 'Префикс', 'Префикс номеров групп', 'character varying', NULL, -1, 0, 0, NULL, false),
    ('faculty', 5, 'state', 'Состояние', NULL, 'character varying', NULL, -1, 0, 0, NULL, false),
    ('cathedras', 1, 'idcathedra', 'Код', 'Ключ кафедры', 'integer', 'nextval(''cathedras_idcathedra_seq''::regclass)', 0, -1, -1, NULL, false),
    ('cathedras', 2, 'cathedra', 'Наименование', 'Полное наименование кафедры', 'character varying', NULL, -1, 0, 0, NULL, true),
    ('cathedras', 5, 'faculty', '#фак Факультет', 'Факультет, в который входит кафедра', 'integer', NULL, -1, 0, 0, 'faculty', false),
    ('rooms', 1, 'rid', 'Код', 'Ключ аудитории', 'integer', 'nextval(''rooms_rid_seq''::regclass)', 0, -1, -1, NULL, false),
    ('rooms', 2, 'name', 'Наименование', 'Номер и назначение аудитории', 'character varying', NULL, -1, 0, 0, NULL, true),
    ('rooms', 4, 'volume', 'Вместимость', 'Число посадочных мест', 'integer', NULL, -1, 0, 0, NULL, false),
    ('rooms', 5, 'short_name', '#ном Номер', 'Краткий номер на табличке', 'character varying', NULL, -1, 0, 0, NULL, false),
    ('people', 1, 'mid', 'Код', 'Ключ персоны', 'integer', 'nextval(''people_mid_seq''::regclass)', 0, -1, -1, NULL, false),
    ('people', 2, 'lastname', 'Фамилия', NULL, 'character varying', NULL, -1, 0, 0, NULL, true),
    ('people', 3, 'firstname', 'Имя', NULL, 'character varying', NULL, -1, 0, 0, NULL, false),
    ('people', 4, 'patronymic', 'Отчество', NULL, 'character varying', NULL, -1, 0, 0, NULL, false),
    ('people', 7, 'login', 'Учётная запись', 'Имя для входа в систему', 'character varying', NULL, -1, 0, 0, NULL, false),
    ('groupname', 1, 'gid', 'Код', 'Ключ группы', 'integer', 'nextval(''groupname_gid_seq''::regclass)', 0, -1, -1, NULL, false),
    ('groupname', 3, 'name', 'Номер группы', NULL, 'character varying', NULL, -1, 0, 0, NULL, true),
    ('groupname', 4, 'year', 'Курс', NULL, 'integer', '0', -1, 0, 0, NULL, false),
    ('groupname', 8, 'f_militaryprofession', '#спец Военная специальность', 'Специальность, по которой обучается группа',
     'integer', NULL, -1, 0, 0, 'militaryprofession', false),
    ('positions', 1, 'pid', 'Код', NULL, 'integer', 'nextval(''positions_pid_seq''::regclass)', 0, -1, -1, NULL, false),
    ('positions', 2, 'name', 'Наименование должности', NULL, 'character varying', NULL, -1, 0, 0, NULL, true),
    ('military_rank', 1, 'id_mil_rank', 'Код', NULL, 'integer', NULL, 0, -1, -1, NULL, false),
    ('school_year', 1, 'xp_key', 'Код', NULL, 'integer', NULL, 0, -1, -1, NULL, false),
    ('courses', 1, 'cid', 'Код', 'Ключ дисциплины', 'integer', 'nextval(''courses_cid_seq''::regclass)', 0, -1, -1, NULL, false),
    ('courses', 2, 'title', 'Наименование дисциплины', NULL, 'character varying', NULL, -1, 0, 0, NULL, true),
    ('courses', 3, 'alias', 'Сокращение', NULL, 'character varying', NULL, -1, 0, 0, NULL, false),
    ('equipment', 1, 'idequipment', 'Код', NULL, 'integer', NULL, 0, -1, -1, NULL, false),
    ('orders', 1, 'idorder', 'Код', NULL, 'integer', NULL, 0, -1, -1, NULL, false),
    ('orders', 2, 'ordernum', 'Номер приказа', NULL, 'character varying', NULL, -1, 0, 0, NULL, true),
    ('course2cathedra', 1, 'cid', 'Дисциплина', NULL, 'integer', NULL, 0, -1, 0, 'courses', false),
    ('rooms2course', 1, 'rid', 'Аудитория', NULL, 'integer', NULL, 0, -1, 0, 'rooms', false),
    ('rooms_archive_2019', 1, 'rid', 'Код', NULL, 'integer', NULL, 0, -1, 0, NULL, false))
       v(ds, num, fname, tr, descr, ftype, def, nullable, pk, ident, link, describes)
  JOIN qdm_datasets d ON d.dsname = v.ds;

-- The change log as the logging triggers write it: rooms, groups and
-- divisions changed today and on the days before, by the administrator and
-- the methodist, one change through the web access.
CREATE TEMPORARY TABLE demo_log (n integer, op text, tname text, tkey text, login text, addr text, mac text, at timestamp,
                                 descr text);
-- Today's changes lie between midnight and now, the older ones at their hours.
INSERT INTO demo_log
SELECT v.n, v.op, v.tname, v.tkey, v.login, v.addr, v.mac,
       CASE WHEN v.days = 0 THEN greatest(date_trunc('day', now()), now() - v.ago)
            ELSE date_trunc('day', now()) - v.days * interval '1 day' + v.ago END,
       v.descr
  FROM (VALUES (1, 'insert', 'rooms', '2', 'admin', '10.20.1.14', '00:1A:2B:3C:4D:5E', 3, interval '9 hours 12 minutes',
                'Серверная;2;109'),
               (2, 'update', 'rooms', '1', 'admin', '10.20.1.14', '00:1A:2B:3C:4D:5E', 0, interval '3 hours 40 minutes',
                '214 Компьютерный класс;24;214'),
               (3, 'update', 'groupname', '1', 'ivanova', '10.20.1.101', '00:1A:2B:3C:11:02', 0, interval '2 hours 5 minutes',
                'ВИ-11;1;1'),
               (4, 'insert', 'faculty', '3', 'ivanova', '10.20.1.101', '00:1A:2B:3C:11:02', 1, interval '11 hours 40 minutes',
                'Центр переподготовки и повышения квалификации;ЦПК;Закрыт'),
               (5, 'delete', 'rooms', '3', 'admin', '10.20.1.14', '00:1A:2B:3C:4D:5E', 0, interval '1 hour 15 minutes', ''),
               (6, 'update', 'cathedras', '1', NULL, NULL, NULL, 0, interval '25 minutes',
                'Кафедра тактики и общевойсковой подготовки;1')) v(n, op, tname, tkey, login, addr, mac, days, ago, descr);
CREATE TEMPORARY TABLE demo_log_ids AS SELECT 0 AS n, 0 AS idlog WHERE false;
WITH ins AS (
  INSERT INTO xp_log (operation, tablename, tablekey, who, "When", description, "MacAddress")
  SELECT op, tname, tkey, CASE WHEN login IS NULL THEN 'Web' ELSE concat_ws(' @ ', login, addr) END, at, descr, mac
    FROM demo_log ORDER BY n
  RETURNING idlog, tablename, tablekey, "When")
INSERT INTO demo_log_ids SELECT l.n, i.idlog FROM ins i JOIN demo_log l ON l.tname = i.tablename AND l.tkey = i.tablekey AND l.at = i."When";
INSERT INTO xp_log_fields (idlog, fname, fold, fnew)
SELECT i.idlog, v.fname, NULL, v.fnew
  FROM (VALUES (1, 'name', 'Серверная'), (1, 'volume', '2'), (1, 'short_name', '109'),
               (2, 'volume', '24'),
               (3, 'f_militaryprofession', '1'),
               (4, 'faculty', 'Центр переподготовки и повышения квалификации'), (4, 'prefix_code', 'ЦПК'), (4, 'state', 'Закрыт'),
               (6, 'faculty', '1')) v(n, fname, fnew)
  JOIN demo_log_ids i ON i.n = v.n;
DROP TABLE demo_log_ids;
DROP TABLE demo_log;

-- The dictionary's and change logging's objects, full for the demo
-- administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name IN ('Описание таблиц', 'Настройка журнализации', 'Журнал изменения данных',
                                        'Описание таблиц: таблицы без описания') AND r.parent <> 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The cameras of the demo rooms (one switched off, one also streamed for
-- iOS and RTMP) and the start page's information resources, one with the
-- institution's emblem.
INSERT INTO xp_video_config (rid, stream, description, enabled, ios_url, rtmp_url) VALUES
  (1, 'rtsp://10.20.5.11:554/stream1', 'Компьютерный класс 214, обзор рабочих мест', 1, NULL, NULL),
  (3, 'rtsp://10.20.5.12:554/stream1', 'Лекционная аудитория 301, камера над кафедрой', 1,
   'https://video.academy.local/hls/301/index.m3u8', 'rtmp://video.academy.local/live/301'),
  (4, 'rtsp://10.20.5.13:554/stream1', 'Класс групповых занятий 112', 0, NULL, NULL),
  (6, 'rtsp://10.20.5.14:554/stream1', 'Научная лаборатория 014, стенд', 1, NULL, NULL);
INSERT INTO ios_links (title, link, icon) VALUES
  ('Электронная библиотека академии', 'https://library.academy.local', decode('89504e470d0a1a0a0000000d4948445200000010000000100802000000909168360000003d4944415478da6310b1e921093100f107a2c1006a3821a70144c46a80a8c6aa078b0664d5987ad03560aa46d343b106929d448ea7c909d6c1903448420093b1149ff1711f880000000049454e44ae426082', 'hex')),
  ('Расписание занятий', 'https://portal.academy.local/schedule', NULL),
  ('Электронный журнал', 'https://portal.academy.local/journal', NULL);
-- The service forms' objects, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name IN ('Резервное копирование', 'Подключенные пользователи', 'Локальные настройки')
                         AND r.parent <> 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The learners' list: its administrator object, the personal-file report and
-- the exchange with other systems, full for the demo administration group.
INSERT INTO xp_access_rasdel (name, parent)
SELECT o.name, p.xp_key
  FROM (VALUES ('Справочники', 'Переменный состав. Администратор'), ('Отчётность', 'Личное дело (шаблон)'),
               ('Режимы', 'Взаимодействие со сторонними информационными системами')) AS o(section, name)
  JOIN xp_access_rasdel p ON p.name = o.section AND p.parent = 0
 WHERE NOT EXISTS (SELECT 1 FROM xp_access_rasdel r WHERE r.parent = p.xp_key AND r.name = o.name);
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND (p.name, r.name) IN (('Справочники', 'Переменный состав. Администратор'), ('Отчётность', 'Личное дело (шаблон)'),
                            ('Режимы', 'Взаимодействие со сторонними информационными системами'))
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The orders and the download of their files, full for the demo
-- administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name IN ('Приказы', 'Приказы. Скачивание файлов')
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The science works list and the order and science prints, full for the
-- demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND (p.name, r.name) IN (('Режимы', 'Научные работы'),
                ('Отчётность', 'Отчет по научным работам'),
                ('Отчётность', 'План научной (научно-исследовательской) деятельности вуза'),
                ('Отчётность', 'Приказ'),
                ('Отчётность', 'Приказ о восстановлении'),
                ('Отчётность', 'Приказ о выпуске'),
                ('Отчётность', 'Приказ о переводе'),
                ('Отчётность', 'Приказ о переводе в группу'),
                ('Отчётность', 'Приказ о приеме'),
                ('Отчётность', 'Приказ об отчислении'),
                ('Отчётность', 'Приказ по персоналу'))
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The register of issued documents and the state attestation commissions,
-- full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.parent <> 0
   AND r.name IN ('Документы об образовании. Книга регистрации выданных документов об образовании', 'Комиссии ГИА')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The lesson inspection plan: both plans and the administrator's section
-- full for the demo administration group; the managers' list keeps only
-- managers.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g
  JOIN xp_access_rasdel r ON r.name IN ('План контроля учебных занятий', 'План контроля учебных занятий. Администратор',
                                        'План контроля учебных занятий руководящим составом')
  JOIN xp_access_rasdel top ON top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);
INSERT INTO options (name, value) VALUES ('control_plan_manager', convert_to('0', 'UTF8'))
ON CONFLICT (name) DO NOTHING;

-- The science plans of the institution and of the divisions with their
-- administrator sections, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0 AND p.name = 'Режимы'
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('План научной работы вуза на год и плановый период посл.двух лет',
                  'План научной работы вуза на год и плановый период посл.двух лет. Администратор',
                  'План научной работы подразделений вуза на год и плановый период посл.двух лет',
                  'План научной работы подразделений вуза на год и плановый период посл.двух лет. Администратор')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The science works and events, the science journal and its directory
-- section, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0
 WHERE g.name = 'Группа администрирования'
   AND (p.name, r.name) IN (('Справочники', 'Научные работы (мероприятия)'),
                ('Справочники', 'Научная работа'),
                ('Режимы', 'Журнал планирования, учета и контроля научной работы'))
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The plans of patent-licensing and inventive work and their thematic
-- plans, full for the demo administration group.
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
  JOIN xp_access_rasdel p ON p.xp_key = r.parent AND p.parent = 0 AND p.name = 'Режимы'
 WHERE g.name = 'Группа администрирования'
   AND r.name IN ('План ПЛР и ИРР', 'Тематический план ПЛР и ИРР')
   AND NOT EXISTS (SELECT 1 FROM xp_access a WHERE a.role = g.pmid AND a.rasdel = r.xp_key);

-- The report centre for the education office: a few reports to read, and
-- the password-attempt list refused by name.
INSERT INTO xp_access (role, rasdel, value, report_id)
SELECT g.pmid, 21, v.value, r.xp_rpt_id
  FROM permission_groups g,
       (VALUES ('Отчет по группе, текущая успеваемость', 'Чтение'),
               ('Текущая успеваемость по дисциплинам', 'Чтение'),
               ('Анализ посещаемости', 'Чтение'),
               ('Расчет учебной нагрузки', 'Чтение'),
               ('Сводная ведомость результатов по физической подготовке', 'Чтение'),
               ('Список попыток подбора пароля', 'Нет')) v(name, value),
       xp_report r
 WHERE g.name = 'Учебно-методическое управление' AND r.name = v.name;

-- The cathedra teachers keep the teaching kits of their disciplines.
UPDATE xp_access a SET value = 'Полный'
  FROM permission_groups g, xp_access_rasdel r, xp_access_rasdel top
 WHERE a.role = g.pmid AND a.rasdel = r.xp_key AND g.name = 'Преподаватели кафедр тактики и физической подготовки'
   AND r.name = 'ЭУМК' AND top.xp_key = r.parent AND top.name = 'Режимы' AND top.parent = 0;

-- Changes of the room stock in the change log, for the history of the room
-- report: the seats of two rooms and the name of one.
INSERT INTO fill_log (field_id, record_id, who, changed)
SELECT f.field_id, v.rid, 2, v.changed::timestamp
  FROM (VALUES ('volume', 1, '2026-09-14 10:20'), ('volume', 3, '2026-10-02 15:05'), ('name', 3, '2026-10-02 15:07'))
       v(fname, rid, changed)
  JOIN qdm_fields f ON f.fname = v.fname
  JOIN qdm_datasets d ON d.dataset_id = f.dataset_id AND d.dsname = 'rooms';
