-- Levels of methodical associations.
INSERT INTO method_assoc_levels (levelname) VALUES
  ('Кафедральный'),
  ('Факультетский'),
  ('Вузовский');
