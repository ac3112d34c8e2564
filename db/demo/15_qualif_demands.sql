-- The qualification demands (working curricula) of the specialities.
INSERT INTO qualif_demands (mpid, name, d_num) VALUES
  (1, 'Рабочий учебный план 09.05.01 (2023)', 'РУП-23/01'),
  (1, 'Рабочий учебный план 09.05.01 (2024)', 'РУП-24/01'),
  (3, 'Рабочий учебный план 56.05.01 (2024)', 'РУП-24/07');

-- The volumes the 2024 demands set for their disciplines and practices.
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (2, 1, 216, 6), (2, 2, 144, 4), (2, 4, 108, 3), (2, 5, 144, 4), (2, 6, 72, 2),
  (3, 4, 108, 3), (3, 5, 108, 3);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (2, 7, 2, 108);
