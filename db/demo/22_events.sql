-- Forms of events.
INSERT INTO acttype (name) VALUES
  ('Конференция'),
  ('Смотр-конкурс'),
  ('Спортивные соревнования');

-- Levels of events: the built-in one from 10001 on, the users' below it.
INSERT INTO xp_news_levels (news_level_id, news_level) VALUES (10001, 'Всероссийский');
INSERT INTO xp_news_levels (news_level) VALUES
  ('Внутривузовский'),
  ('Городской'),
  ('Региональный');

-- Directions of the educational work.
INSERT INTO educdirection (name) VALUES
  ('Военно-патриотическое воспитание'),
  ('Спортивно-массовая работа'),
  ('Культурно-досуговая работа'),
  ('Правовое воспитание');

-- Events of this month and the next at the four levels of the plan (0 the
-- institution, 1 a faculty, 2 a cathedra, 3 a structural division). show:
-- 1 shown, 2 sport, 4 daily, 8 weekly (with the weekdays from 32 on
-- Monday), 16 highlighted; neither daily nor weekly is a one-off.
INSERT INTO news2 (nid, title, author, message, "date", dend, show, ev_type_id, participants_type, news_level_id, edid,
                   acid, mid, lang)
SELECT v.nid, v.title, v.place, v.body, v.b::timestamp, v.e::timestamp, v.show, v.level, 0,
       (SELECT news_level_id FROM xp_news_levels WHERE news_level = v.news_level),
       (SELECT edid FROM educdirection WHERE name = v.direction),
       (SELECT acid FROM acttype WHERE name = v.kind), p.mid, ''
  FROM (VALUES
    (1, 'Военно-научная конференция «Связь в бою»', 'Актовый зал, корпус 1',
     'Пленарное заседание и работа секций по проблемам управления связью.', '2026-11-18 10:00', '2026-11-18 16:00', 1, 0,
     'Внутривузовский', 'Военно-патриотическое воспитание', 'Конференция', 'morozov'),
    (2, 'Смотр-конкурс учебных мест по тактике', 'Учебные классы кафедры тактики',
     'Оцениваются оснащённость, наглядные пособия и порядок в классах.', '2026-11-16 09:00', '2026-11-20 18:00', 17, 2,
     'Внутривузовский', NULL, 'Смотр-конкурс', 'morozov'),
    (3, 'Спартакиада института по военно-прикладным видам спорта', 'Спортивный комплекс',
     'Плавание, стрельба, преодоление полосы препятствий.', '2026-12-01 08:00', '2026-12-12 10:00', 7, 0,
     'Внутривузовский', 'Спортивно-массовая работа', 'Спортивные соревнования', 'morozov'),
    (4, 'Занятия кружка военно-технического творчества', 'Лаборатория 305',
     'По вторникам и четвергам после самоподготовки.', '2026-11-03 17:00', '2026-11-30 19:00', 329, 1,
     NULL, 'Военно-патриотическое воспитание', NULL, 'kuznetsov'),
    (5, 'Совещание руководящего состава факультета', 'Кабинет начальника факультета', NULL,
     '2026-11-25 15:00', '2026-11-25 16:30', 1, 1, NULL, NULL, NULL, 'morozov'),
    (6, 'Инструкторско-методическое занятие с преподавателями кафедры', 'Аудитория 214',
     'Тема: организация самостоятельной работы курсантов.', '2026-11-12 14:00', '2026-11-12 17:00', 1, 2,
     NULL, NULL, NULL, 'kuznetsov'),
    (7, 'Проверка ведения учебной документации', 'Учебно-методическое управление',
     'Журналы учёта занятий и экзаменационные ведомости.', '2026-11-27 09:00', '2026-11-27 13:00', 1, 3,
     NULL, 'Правовое воспитание', NULL, 'admin'),
    (8, 'Тестирование системы дистанционного обучения', 'Отдел информационных технологий, ауд. 112', NULL,
     '2026-12-07 10:00', '2026-12-11 12:00', 5, 3, NULL, NULL, NULL, 'admin'),
    (9, 'Торжественное собрание, посвящённое Дню Героев Отечества', 'Актовый зал, корпус 1', NULL,
     '2026-12-09 10:00', '2026-12-09 11:30', 17, 0, 'Городской', 'Военно-патриотическое воспитание', NULL, 'morozov'),
    (10, 'Новогодний концерт художественной самодеятельности', 'Клуб института', NULL,
     '2026-12-25 18:00', '2026-12-25 20:00', 1, 0, NULL, 'Культурно-досуговая работа', NULL, 'ershova')
  ) v(nid, title, place, body, b, e, show, level, news_level, direction, kind, login)
  JOIN people p ON p.mid = (SELECT min(mid) FROM people WHERE login = v.login);
SELECT setval('news2_nid_seq', 10);

-- The groups and units whose people take part: study groups | 805306368,
-- cathedras | 536870912, structural divisions | 268435456, faculties as they
-- are; the kind is the key shifted right by 28.
INSERT INTO newsclass (nid, gid, gtype)
SELECT v.nid, v.gid, v.gid >> 28
  FROM (VALUES (1, 1 | 805306368), (1, 2 | 805306368), (2, 3 | 805306368), (3, 1 | 805306368), (3, 2 | 805306368),
               (4, 1), (6, 1 | 536870912), (7, 1 | 268435456)) v(nid, gid);

-- Responsible persons of each kind: employees, positions, units.
INSERT INTO newsteachers (nid, mid)
SELECT v.nid, p.mid FROM (VALUES (1, 'kuznetsov'), (1, 'ivanova'), (3, 'titov'), (3, 'kuznetsov'), (9, 'morozov'),
                                (10, 'ershova')) v(nid, login)
  JOIN people p ON p.mid = (SELECT min(mid) FROM people WHERE login = v.login);
INSERT INTO newspositions (nid, positionid) VALUES (2, 3), (5, 1), (8, 3);
INSERT INTO newsdivisions (nid, divisionid) VALUES (4, 1 | 536870912), (6, 1 | 536870912), (7, 1 | 268435456);

-- Who took part: planned (1) and took part (1); the winner and the
-- prize-winner carry -1 beside their fact.
INSERT INTO newsmembers (nid, mid, IsPlan, IsFact, IsWinner, IsPrizer, comment)
SELECT v.nid, p.mid, v.plan, v.fact, v.winner, v.prizer, v.comment
  FROM (VALUES (1, 'belov', 1, 1, 0, -1, 'Доклад «Помехозащищённость полевых радиосетей», диплом II степени'),
               (1, 'orlova', 1, 0, 0, 0, NULL),
               (2, 'belov', 1, 1, 0, 0, NULL),
               (3, 'belov', 1, 1, 0, -1, '2 место в плавании на 100 м'),
               (3, 'orlova', 1, 1, -1, 0, '1 место в беге на 3 км'),
               (4, 'belov', 1, 0, 0, 0, NULL),
               (6, 'kuznetsov', 1, 1, 0, 0, NULL),
               (6, 'ivanova', 1, 0, 0, 0, NULL)) v(nid, login, plan, fact, winner, prizer, comment)
  JOIN people p ON p.mid = (SELECT min(mid) FROM people WHERE login = v.login);

-- Publications: two announcements of Морозов (a service one sent to two
-- teachers, a public one), a public draft of Кузнецов, a news item and a
-- task. The pictures lie in the file store under posts/<postid>/.
INSERT INTO posts3 (postid, cid, posted, mid, name, section, "text", main_page_header, announcment_type, sended,
                    public_date_from, public_date_to)
SELECT v.postid, v.cid, v.posted::timestamp, p.mid, v.name, v.section, v.body, v.header, v.kind,
       CASE WHEN v.sent THEN p.mid ELSE 0 END, v.pfrom::date, v.pto::date
  FROM (VALUES
    (1, 0, '2026-11-09 09:00', 'morozov', 'Совещание преподавателей кафедры', 'Кафедра',
     'Совещание преподавателей кафедры тактики состоится 12 ноября в 15:00 в аудитории 214.', 'Текст объявления', 0, true,
     NULL, NULL),
    (2, 0, '2026-11-10 08:30', 'morozov', 'Смотр-конкурс учебных мест', 'Учебная работа',
     'С 16 по 20 ноября проводится смотр-конкурс учебных мест по тактике.', 'Текст объявления', 1, true,
     '2026-11-10', '2026-11-20'),
    (3, 0, '2026-11-11 10:15', 'kuznetsov', 'Открытое занятие по огневой подготовке', 'Учебная работа',
     'Открытое занятие проводится для преподавателей и курсантов второго курса.', 'Текст объявления', 1, false,
     '2026-11-11', '2026-11-25'),
    (4, -30, '2026-11-05 12:00', 'morozov', 'Курсанты института — призёры спартакиады', NULL,
     'Команда института заняла второе место в спартакиаде по военно-прикладным видам спорта.', 'Текст новости', 1, false,
     NULL, NULL),
    (5, -50, '2026-11-02 09:00', 'kuznetsov', 'Подготовка к полевому выходу', NULL,
     'Подготовить учебное оружие и средства связи к полевому выходу 24 ноября.', 'Текст задачи', 1, false,
     NULL, NULL)
  ) v(postid, cid, posted, login, name, section, body, header, kind, sent, pfrom, pto)
  JOIN people p ON p.login = v.login;

-- The administrator's announcements: a service one of Морозов still unread,
-- one of Кузнецов read, his own draft and his own sent public notice.
INSERT INTO posts3 (postid, cid, posted, mid, name, section, "text", main_page_header, announcment_type, sended,
                    public_date_from, public_date_to)
SELECT v.postid, 0, v.posted::timestamp, p.mid, v.name, v.section, v.body, 'Текст объявления', v.kind,
       CASE WHEN v.sent THEN p.mid ELSE 0 END, v.pfrom::date, v.pto::date
  FROM (VALUES
    (6, '2026-11-10 14:00', 'morozov', 'Сдача отчётов о текущей успеваемости', 'Учебная работа',
     'Отчёты о текущей успеваемости курсантов за октябрь представить в учебный отдел до 13 ноября.', 0, true, NULL, NULL),
    (7, '2026-10-28 09:30', 'kuznetsov', 'График дежурства по кафедре', 'Кафедра',
     'График дежурства преподавателей по кафедре на ноябрь размещён в преподавательской.', 0, true, NULL, NULL),
    (8, '2026-11-11 08:45', 'admin', 'Обновление учётных записей', 'Администрирование',
     'Просьба до 20 ноября сменить пароли учётных записей информационной системы.', 0, false, NULL, NULL),
    (9, '2026-11-03 10:00', 'admin', 'Плановые работы на сервере', 'Администрирование',
     'В субботу 14 ноября с 10:00 до 14:00 информационная система будет недоступна.', 1, true, '2026-11-03', '2026-11-14')
  ) v(postid, posted, login, name, section, body, kind, sent, pfrom, pto)
  JOIN people p ON p.login = v.login;

-- The honour board: two teachers and two learners, placed by the
-- administrator; Орлова's entry is archived. Their photos, awards and
-- backgrounds lie in the file store under posts/<postid>/. The name is the
-- text of the person box: the rank title and the full name.
INSERT INTO posts3 (postid, cid, posted, mid, mid_about, is_student, status, name, "text", announcment_type, sended)
SELECT v.postid, -100, v.posted::timestamp, a.mid, p.mid, v.student, v.status,
       concat_ws(' ', mr.title, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0)), v.body, 0, 0
  FROM (VALUES
    (10, '2026-11-06 10:00', 'morozov', false, 0,
     'За высокие результаты в учебной и методической работе, подготовку победителей олимпиады по тактике.'),
    (11, '2026-11-06 10:05', 'kuznetsov', false, 0,
     'За образцовую организацию полевых занятий и безаварийную эксплуатацию учебного вооружения.'),
    (12, '2026-11-09 09:00', 'belov', true, 0,
     'Отличник учёбы, призёр спартакиады института по военно-прикладным видам спорта.'),
    (13, '2026-05-15 09:00', 'orlova', true, 1,
     'За первое место в беге на 3 км на спартакиаде института.')
  ) v(postid, posted, login, student, status, body)
  -- a staff login may also name a learner: the first person of the login
  JOIN people p ON p.mid = (SELECT min(mid) FROM people WHERE login = v.login)
  JOIN people a ON a.mid = (SELECT min(mid) FROM people WHERE login = 'admin')
  LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
  LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank";
SELECT setval('posts3_postid_seq', 13);

INSERT INTO post_parts (id, post, header, content, sorting) VALUES
  (1, 1, 'Повестка дня', '1. Итоги текущего контроля. 2. Подготовка к экзаменационной сессии.', 1),
  (2, 1, 'Докладчики', 'Кузнецов О.С., Иванова М.П.', 2),
  (3, 3, 'Место проведения', 'Стрелковый тир, корпус 3.', 1);
SELECT setval('post_parts_id_seq', 3);

-- The recipients of the sent service announcement; Кузнецов has read it.
INSERT INTO announcement_recipients (announcement, mid, sended, readed)
SELECT 1, r.mid, a.mid, v.readed
  FROM (VALUES ('kuznetsov', 1), ('ivanova', 0)) v(login, readed)
  JOIN people r ON r.login = v.login
  JOIN people a ON a.login = 'morozov';

-- The administrator's mail: Морозов's unread, Кузнецов's read; the
-- administrator's draft to Морозов and Кузнецов.
INSERT INTO announcement_recipients (announcement, mid, sended, readed)
SELECT v.post, r.mid, CASE WHEN v.sent THEN a.mid ELSE 0 END, v.readed
  FROM (VALUES (6, 'admin', 'morozov', true, 0), (7, 'admin', 'kuznetsov', true, 1),
               (8, 'morozov', 'admin', false, 0), (8, 'kuznetsov', 'admin', false, 0)) v(post, login, author, sent, readed)
  JOIN people r ON r.login = v.login
  JOIN people a ON a.login = v.author;

-- The messenger: three dialogs of the administrator, with Кузнецов and
-- Иванова of the staff and the learner Белов. The answer of Иванова from
-- this morning is still unread for the administrator.
INSERT INTO messages_chats (id, "from", "to", title, type, created, updated, from_last_viewed, to_last_viewed)
SELECT v.id, f.mid, t.mid, v.title, 0, v.created::timestamp, v.updated::timestamp, v.from_seen, v.to_seen
  FROM (VALUES
    (1, 'admin', 'kuznetsov', 'Расписание занятий на следующую неделю', '2026-11-09 09:10', '2026-11-09 11:40', 3, 2),
    (2, 'ivanova', 'admin', 'Доступ к журналу группы ВС-21', '2026-11-10 14:00', '2026-11-11 08:45', 6, 5),
    (3, 'admin', 'belov', 'Пропуск на территорию института', '2026-11-06 10:00', '2026-11-06 16:20', 8, 8)
  ) v(id, login_from, login_to, title, created, updated, from_seen, to_seen)
  JOIN people f ON f.mid = (SELECT min(mid) FROM people WHERE login = v.login_from)
  JOIN people t ON t.mid = (SELECT min(mid) FROM people WHERE login = v.login_to);
SELECT setval('messages_chats_id_seq', 3);

INSERT INTO messages_messages (id, chat, "from", message, created, parent)
SELECT v.id, v.chat, p.mid, v.message, v.created::timestamp, v.parent
  FROM (VALUES
    (1, 1, 'admin', 'Олег Сергеевич, прошу до среды прислать изменения в расписании занятий второго курса.',
     '2026-11-09 09:10', 0),
    (2, 1, 'kuznetsov', 'Андрей Викторович, изменения подготовлю к вторнику. В четверг аудитория 214 занята на весь день.',
     '2026-11-09 11:25', 0),
    (3, 1, 'admin', 'Хорошо, перенесите четверговые занятия в аудиторию 305.', '2026-11-09 11:40', 2),
    (4, 2, 'ivanova', 'Андрей Викторович, добрый день! Не могу открыть журнал группы ВС-21 за ноябрь.',
     '2026-11-10 14:00', 0),
    (5, 2, 'admin', 'Мария Петровна, права на журнал выданы, проверьте, пожалуйста.', '2026-11-10 14:30', 4),
    (6, 2, 'ivanova', 'Спасибо, всё открылось. Подскажите ещё, где распечатать ведомость текущей успеваемости?',
     '2026-11-11 08:45', 0),
    (7, 3, 'admin', 'Дмитрий Александрович, ваш пропуск готов, получите его в бюро пропусков.', '2026-11-06 10:00', 0),
    (8, 3, 'belov', 'Спасибо, получу сегодня после занятий.', '2026-11-06 16:20', 7)
  ) v(id, chat, login, message, created, parent)
  JOIN people p ON p.mid = (SELECT min(mid) FROM people WHERE login = v.login);
SELECT setval('messages_messages_id_seq', 8);

-- The kinds of staff groups of the recipients picker: the staff of each
-- cathedra, faculty and structural division.
INSERT INTO announcement_groups (agid, sorting, group_title, query_group, query_people) VALUES
  (1, 1, 'Кафедры', 'SELECT c.idcathedra AS id, c.cathedra AS title FROM cathedras c ORDER BY c.cathedra',
   'SELECT DISTINCT cp.mid FROM cathedra_personnel cp WHERE cp.cid = %d AND cp.mid > 0'),
  (2, 1, 'Факультеты', 'SELECT f.idfaculty AS id, f.faculty AS title FROM faculty f ORDER BY f.faculty',
   'SELECT DISTINCT fp.mid FROM faculty_personnel fp WHERE fp.facultyid = %d AND fp.mid > 0'),
  (3, 1, 'Подразделения', 'SELECT d.sdid AS id, d.divisionname AS title FROM struct_divisions d ORDER BY d.divisionname',
   'SELECT DISTINCT dp.mid FROM division_personnel dp WHERE dp.sdid = %d AND dp.mid > 0');

-- The calendar entry of the methodical plan's open lesson, keyed by the
-- event (mid = minus its key), for the tactics cathedra.
INSERT INTO news2 ("date", dend, title, author, message, lang, show, ev_type_id, mid)
SELECT make_date(e.from_year, e.from_month, e.from_day), make_date(e.to_year, e.to_month, e.to_day), e.title, '', NULL, '', 1,
       e.event_level - 1, 0 - e.mpeid
  FROM method_plan_events e WHERE e.mpid = 4 AND e.tocalendar = 1;
INSERT INTO newsdivisions (nid, divisionid)
SELECT n.nid, 1 | 536870912 FROM news2 n JOIN method_plan_events e ON n.mid = 0 - e.mpeid WHERE e.mpid = 4;

-- The dictionary of event types and the goals of the plan's months.
INSERT INTO xp_evenntypes (ev_type_id, ev_type) VALUES
  (1, 'Совещание'), (2, 'Учебно-методическое мероприятие'), (3, 'Спортивно-массовое мероприятие');
SELECT setval('xp_evenntypes_ev_type_id_seq', 3);
INSERT INTO event_goal (year, month, goal_desc, goal_desc2) VALUES
  (2026, 10, 'Организованное начало учебного года, подготовка к осенней спартакиаде.',
   'Проверка готовности учебно-материальной базы кафедр.'),
  (2026, 11, 'Повышение качества проведения практических занятий, подготовка к экзаменационной сессии.',
   'Открытые и показные занятия кафедр, смотр-конкурс учебных мест, спартакиада по военно-прикладным видам спорта.');
