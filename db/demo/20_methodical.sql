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
