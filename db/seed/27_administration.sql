-- The protected roles: the two security administrators' roles and the
-- administration group.
INSERT INTO permission_groups (name, enablelogon, is_sec_admin, is_admin, type) VALUES
  ('Администратор безопасности информации', 1, 1, 0, 'adminb'),
  ('Администраторы безопасности информации', 1, 1, 0, 'adminb'),
  ('Группа администрирования', 1, 0, 1, NULL);
