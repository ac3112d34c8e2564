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
