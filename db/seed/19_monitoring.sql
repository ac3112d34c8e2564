-- The kinds of control of the lesson inspection plan, by the code the plan
-- rows keep.
INSERT INTO xp_control_kind (name, code, is_active) VALUES
  ('Контроль учебного занятия', 0, true),
  ('Методический контроль', 1, true),
  ('Тематический контроль', 2, true);
