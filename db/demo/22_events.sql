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

-- Two events of the current school year with their teachers and groups.
INSERT INTO news2 (nid, title, "date", mid, acid)
SELECT v.nid, v.title, sy.begdate + v.days, p.mid, (SELECT acid FROM acttype WHERE name = v.kind)
  FROM (VALUES (1, 'Военно-научная конференция «Связь в бою»', 45, 'Конференция'),
               (2, 'Смотр-конкурс учебных мест по тактике', 170, 'Смотр-конкурс')) v(nid, title, days, kind)
  JOIN school_year sy ON sy.xp_key = 3
  JOIN people p ON p.login = 'morozov';
SELECT setval('news2_nid_seq', 2);
INSERT INTO newsteachers (nid, mid)
SELECT v.nid, p.mid FROM (VALUES (1, 'kuznetsov'), (1, 'ivanova'), (2, 'kuznetsov')) v(nid, login)
  JOIN people p ON p.login = v.login;
INSERT INTO newsclass (nid, gid, gtype) VALUES (1, 1, 0), (1, 2, 0), (2, 3, 0);

-- A third event of the school year, and the three Белов took part in: the
-- contest without a comment; the planned participation in the spring
-- review is not yet a fact.
INSERT INTO news2 (nid, title, "date", mid, acid)
SELECT 3, 'Спартакиада института по военно-прикладным видам спорта', sy.begdate + 150, p.mid,
       (SELECT acid FROM acttype WHERE name = 'Спортивные соревнования')
  FROM school_year sy, people p WHERE sy.xp_key = 3 AND p.login = 'morozov';
SELECT setval('news2_nid_seq', 3);
INSERT INTO newsmembers (nid, mid, comment, isfact)
SELECT v.nid, p.mid, v.comment, v.isfact
  FROM (VALUES (1, 'Доклад «Помехозащищённость полевых радиосетей», диплом II степени', -1),
               (2, NULL, -1),
               (3, '2 место в плавании на 100 м', -1)) v(nid, comment, isfact)
  JOIN people p ON p.login = 'belov';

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
SELECT setval('posts3_postid_seq', 5);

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
  JOIN people f ON f.login = v.login_from
  JOIN people t ON t.login = v.login_to;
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
  JOIN people p ON p.login = v.login;
SELECT setval('messages_messages_id_seq', 8);
