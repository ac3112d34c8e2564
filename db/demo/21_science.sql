-- Kinds of science works (doc_type 'S') beside the kinds of orders.
INSERT INTO order_types (doc_type, order_type) VALUES
  ('S', 'Научно-исследовательская работа'),
  ('S', 'Опытно-конструкторская работа'),
  ('S', 'Научная статья'),
  ('O', 'Приказ по личному составу');

INSERT INTO xp_contracts (c_number, c_date, infocard, ic_date) VALUES
  ('14/2025', '2025-02-10', 'ИК-2025-0014', '2025-02-12'),
  ('3/2026', '2026-01-20', 'ИК-2026-0003', '2026-01-22');

INSERT INTO xp_workfields (name) VALUES
  ('Автоматизированные системы управления войсками'),
  ('Военная педагогика и психология'),
  ('Робототехнические комплексы военного назначения');

-- leveltype: 0 other, 1 science company, 2 dissertation council.
INSERT INTO science_assoc_levels (LevelName, leveltype) VALUES
  ('Кафедральный', 0),
  ('Научная рота', 1),
  ('Диссертационный совет', 2);
