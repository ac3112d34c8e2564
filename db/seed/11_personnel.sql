-- Sections of the OKIN classifier that the personnel forms read by key or
-- by code.
INSERT INTO okin_razdel (idrazdel, code) VALUES
  (1, '34'),  -- post-graduate education
  (2, '35'),  -- degrees and titles
  (3, '03'),  -- nationalities
  (4, '04'),  -- languages
  (5, '05'),  -- levels of knowing a language
  (6, '02'),  -- citizenship
  (7, '10'),  -- marital status
  (8, '30'),  -- levels of education
  (9, '33'),  -- forms of study
  (10, '17'), -- military ranks
  (11, '55'), -- state awards
  (12, '66'), -- departmental awards
  (13, '67'); -- other awards
SELECT setval('okin_razdel_idrazdel_seq', 13);

-- Categories of the personnel of the special military operation, by code.
INSERT INTO c_svo_category_personal (code) VALUES
  ('644562'), ('644563'), ('644564'), ('644567'), ('644568'),
  ('644581'), ('644623'), ('644624'), ('644625');

-- The officer training level of civilian positions ("Без военной
-- подготовки"), which the position form sets by its code.
INSERT INTO c_officer_level (name, shortname, code) VALUES ('Без военной подготовки', 'нет', '644429');
