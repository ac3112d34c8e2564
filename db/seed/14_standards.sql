-- The education levels the lists filter by.
INSERT INTO education_levels (ideducationlevel, levelname, shortname) VALUES
  (1, 'Высшее образование', 'ВО'),
  (2, 'Среднее профессиональное образование', 'СПО'),
  (3, 'Дополнительное профессиональное образование', 'ДПО')
ON CONFLICT (ideducationlevel) DO NOTHING;
SELECT setval('education_levels_ideducationlevel_seq', (SELECT max(ideducationlevel) FROM education_levels));
