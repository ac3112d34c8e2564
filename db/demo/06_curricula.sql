-- Cycles of disciplines the practices and final attestations belong to.
INSERT INTO discipline_cycles (dis_cycle_index, dis_cycle) VALUES
  ('Б1', 'Гуманитарный, социальный и экономический цикл'),
  ('Б2', 'Математический и естественнонаучный цикл'),
  ('Б3', 'Профессиональный цикл'),
  ('Б4', 'Практики и научно-исследовательская работа'),
  ('Б5', 'Государственная итоговая аттестация');

INSERT INTO qdm_NIR (index, Name, cycle, eventtools_id) VALUES
  ('Б4.У.1', 'Учебная практика', 4, 3),
  ('Б4.П.1', 'Войсковая стажировка', 4, 5),
  ('Б4.Н.1', 'Научно-исследовательская работа', 4, 4);

INSERT INTO qdm_FinalCert (index, Name, cycle) VALUES
  ('Б5.Г.1', 'Государственный экзамен', 5),
  ('Б5.Д.1', 'Защита выпускной квалификационной работы', 5);
