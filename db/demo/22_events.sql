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
