-- The study calendar of the current intake by the 09.05.01 curriculum, in
-- force, with the process intervals of its first two terms (the current
-- school year), and a draft of the next calendar.
INSERT INTO studyplans (id, title, idcurriculum, syid, status) VALUES
  (1, 'Календарный учебный график 09.05.01 (набор ' || (SELECT number FROM StudyYears WHERE syid = 3) || ' г.)', 1, 3, 1),
  (2, 'Проект календарного учебного графика 09.05.01', 1, 3, 0);
SELECT setval('studyplans_id_seq', 2);

INSERT INTO studyplan_dates (studyplan, tlid, process_id, date_from, date_to)
SELECT 1, v.tlid, p.pid, make_date(y.y + v.fy, v.fm, v.fd), make_date(y.y + v.ty, v.tm, v.td)
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) y,
       (VALUES (1, 'Теоретическое обучение', 0, 9, 1, 0, 12, 24),
               (1, 'Экзаменационная сессия', 0, 12, 25, 1, 1, 20),
               (1, 'Каникулы', 1, 1, 21, 1, 1, 31),
               (2, 'Теоретическое обучение', 1, 2, 1, 1, 5, 31),
               (2, 'Учебная практика', 1, 6, 1, 1, 6, 14),
               (2, 'Экзаменационная сессия', 1, 6, 15, 1, 6, 30),
               (2, 'Каникулы', 1, 7, 1, 1, 8, 31)) v(tlid, process, fy, fm, fd, ty, tm, td)
  JOIN processes p ON p.name = v.process;
INSERT INTO studyplan_dates (studyplan, tlid, process_id, date_from, date_to)
SELECT 2, 1, p.pid, make_date(extract(year FROM begdate)::integer, 9, 1), make_date(extract(year FROM begdate)::integer, 12, 31)
  FROM school_year, processes p WHERE xp_key = 3 AND p.name = 'Теоретическое обучение';
