-- The education levels the lists filter by.
INSERT INTO education_levels (ideducationlevel, levelname, shortname) VALUES
  (1, 'Высшее образование', 'ВО'),
  (2, 'Среднее профессиональное образование', 'СПО'),
  (3, 'Дополнительное профессиональное образование', 'ДПО')
ON CONFLICT (ideducationlevel) DO NOTHING;
-- Level 4: the groups whose members are staff (the adjuncts' and the
-- certification groups); and the titles the group cards list the levels by.
INSERT INTO education_levels (ideducationlevel, levelname, shortname) VALUES
  (4, 'Подготовка научно-педагогических кадров в адъюнктуре', 'Адъюнктура')
ON CONFLICT (ideducationlevel) DO NOTHING;
UPDATE education_levels SET title = shortname WHERE title IS NULL;
SELECT setval('education_levels_ideducationlevel_seq', (SELECT max(ideducationlevel) FROM education_levels));

-- The kinds of competences (value group 1) the standard's competence lists
-- look up by these exact names.
INSERT INTO xp_list_values (xp_list_values, value_group, value, sorting) VALUES
  (1, 1, 'общая компетенция', 1),
  (2, 1, 'профессиональная компетенция', 2),
  (3, 1, 'универсальная компетенция', 3),
  (4, 1, 'общепрофессиональная компетенция', 4)
ON CONFLICT (xp_list_values) DO NOTHING;
SELECT setval('xp_list_values_xp_list_values_seq', (SELECT max(xp_list_values) FROM xp_list_values));

-- The preparation levels; 1 and 4 are the officers' levels, whose applicants
-- pass the complex tactical task instead of the state exams.
INSERT INTO preparation_level (idpreparationlevel, title, order_lvl) VALUES
  (1, 'Базовый', 1), (2, 'Углублённый', 2), (3, 'Повышенный', 3), (4, 'Оперативно-тактический', 4),
  (5, 'Дополнительный', 5);
SELECT setval('preparation_level_idpreparationlevel_seq', 5);

-- The learners' categories; 4, the doctoral candidates, shows the personal
-- file's tab of doctoral studies, and the DPO listeners get a person type.
INSERT INTO prep_struc_category (cid, name) VALUES
  (1, 'Курсант'), (2, 'Слушатель'), (3, 'Адъюнкт'), (4, 'Докторант'), (5, 'Слушатель ДПО');
SELECT setval('prep_struc_category_cid_seq', 5);

-- The kinds of the institution's documents: 1 is the licence; the print of
-- the provision with governing documents looks for five of these titles.
INSERT INTO f_doc_hs_types (id, title, sorting) VALUES
  (1, 'Лицензии', 1), (2, 'Уставы', 4), (3, 'Патенты', 2), (4, 'Свидетельства', 3), (5, 'Прочие документы', 5),
  (6, 'Инструкции', 6), (7, 'Руководства', 7), (8, 'Курсы стрельб', 8), (9, 'Курсы вождения', 9)
ON CONFLICT (id) DO NOTHING;
SELECT setval('f_doc_hs_types_id_seq', (SELECT max(id) FROM f_doc_hs_types));
