-- The class journal's options at their defaults: no period closed, the
-- journal without the lesson facts part, grades never blocked by age.
INSERT INTO options (name, value) VALUES
  ('educ_periodend', convert_to('01.01.2000', 'UTF8')),
  ('class_journal_style', convert_to('0', 'UTF8')),
  ('JournalGradeBlockDays', convert_to('0', 'UTF8'))
ON CONFLICT (name) DO NOTHING;

-- The arguments and course bounds of the achievement index: the settings
-- form edits these rows and adds none.
INSERT INTO koef_achievement_argument (kaaid, name, val) VALUES
  (1, 'Средний балл', 400),
  (2, 'Доля отличных оценок', 250),
  (3, 'Доля отличных и хороших оценок', 200),
  (4, 'Неаттестации', 75),
  (5, 'Неудовлетворительные оценки', 75)
ON CONFLICT (kaaid) DO NOTHING;
SELECT setval('koef_achievement_argument_kaaid_seq', (SELECT max(kaaid) FROM koef_achievement_argument));
INSERT INTO koef_achievement_interval (kaiid, kurs, minval, maxval) VALUES
  (1, 1, 0, 1000), (2, 2, 0, 1000), (3, 3, 0, 1000), (4, 4, 0, 1000), (5, 5, 0, 1000)
ON CONFLICT (kaiid) DO NOTHING;
SELECT setval('koef_achievement_interval_kaiid_seq', (SELECT max(kaiid) FROM koef_achievement_interval));
