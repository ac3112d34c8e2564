-- The qualification demands (working curricula) of the specialities.
INSERT INTO qualif_demands (mpid, name, d_num) VALUES
  (1, 'Рабочий учебный план 09.05.01 (2023)', 'РУП-23/01'),
  (1, 'Рабочий учебный план 09.05.01 (2024)', 'РУП-24/01'),
  (3, 'Рабочий учебный план 56.05.01 (2024)', 'РУП-24/07');
