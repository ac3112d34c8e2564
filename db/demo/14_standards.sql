-- Levels of the programmes the institution trains for.
INSERT INTO preparation_structure (ps_id, education_level, shortname, category, name, listener_category) VALUES
  (1, 1, 'Специалитет', 'Высшее образование', 'Высшее образование — специалитет', 1),
  (2, 2, 'Магистратура', 'Высшее образование', 'Высшее образование — магистратура', 1),
  (3, 3, 'СПО', 'Среднее профессиональное образование', 'Среднее профессиональное образование', 2);
SELECT setval('preparation_structure_ps_id_seq', 3);

-- Training directions and the standards of the military specialities.
INSERT INTO training_directions (training_direct_id, index, name, gen_gos, training_direct) VALUES
  (1, '09.05.01', 'Применение и эксплуатация автоматизированных систем специального назначения', '3++',
   'Применение и эксплуатация автоматизированных систем специального назначения'),
  (2, '11.05.02', 'Специальные радиотехнические системы', '3++', 'Специальные радиотехнические системы'),
  (3, '56.05.01', 'Тыловое обеспечение', '3+', 'Тыловое обеспечение');
SELECT setval('training_directions_training_direct_id_seq', 3);
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, dir_reg_num, "Gen_GOS") VALUES
  (1, 'ФГОС ВО 09.05.01', 1, '1132', '3++'),
  (2, 'ФГОС ВО 11.05.02', 2, '1456', '3++'),
  (3, 'ФГОС ВО 56.05.01', 3, '0874', '3+');
SELECT setval('edu_direction_edu_direct_id_seq', 3);
UPDATE militaryprofession SET edu_direct_id = mpid WHERE mpid IN (1, 2, 3);

-- The education levels the group lists show by title.
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES
  (1, 'Высшее образование', 'ВО', 'ВО'),
  (2, 'Среднее профессиональное образование', 'СПО', 'СПО'),
  (3, 'Дополнительное профессиональное образование', 'ДПО', 'ДПО')
ON CONFLICT (ideducationlevel) DO UPDATE SET title = EXCLUDED.title;
SELECT setval('education_levels_ideducationlevel_seq', (SELECT max(ideducationlevel) FROM education_levels));
