-- Levels of the programmes the institution trains for.
INSERT INTO preparation_structure (ps_id, education_level, shortname, category, name, listener_category) VALUES
  (1, 1, 'Специалитет', 'Высшее образование', 'Высшее образование — специалитет', 1),
  (2, 2, 'Магистратура', 'Высшее образование', 'Высшее образование — магистратура', 1),
  (3, 3, 'СПО', 'Среднее профессиональное образование', 'Среднее профессиональное образование', 2);
SELECT setval('preparation_structure_ps_id_seq', 3);
