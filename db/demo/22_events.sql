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
