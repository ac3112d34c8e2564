-- The qualification demands (working curricula) of the specialities.
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES
  (1, 1, 'Рабочий учебный план 09.05.01 (2023)', 'РУП-23/01'),
  (2, 1, 'Рабочий учебный план 09.05.01 (2024)', 'РУП-24/01'),
  (3, 3, 'Рабочий учебный план 56.05.01 (2024)', 'РУП-24/07');

-- The volumes the 2024 demands set for their disciplines and practices.
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (2, 1, 216, 6), (2, 2, 144, 4), (2, 4, 108, 3), (2, 5, 144, 4), (2, 6, 72, 2),
  (3, 4, 108, 3), (3, 5, 108, 3);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (2, 7, 2, 108);

-- The curriculum list: the dates of the working curricula, the demand of the
-- 2019 intake (second-generation standard, archived) with its disciplines
-- and practice; the date of the adjunct demand.
UPDATE qualif_demands SET d_date = v.d, state = v.st
  FROM (VALUES (1, DATE '2023-06-15', 3), (2, DATE '2024-06-14', 1), (3, DATE '2024-06-14', 1)) v(id, d, st)
 WHERE q_demand_id = v.id;
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, d_date, state) VALUES
  (5, 5, 'Рабочий учебный план 210602 (2019)', 'РУП-19/04', '2019-06-18', 2);
SELECT setval('qualif_demands_q_demand_id_seq', 5);
UPDATE qualif_demands SET d_date = DATE '2024-06-28', state = 1 WHERE q_demand_id = 4;
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (5, 1, 180, 5), (5, 4, 108, 3), (5, 5, 108, 3), (5, 6, 72, 2);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (5, 7, 2, 108);
