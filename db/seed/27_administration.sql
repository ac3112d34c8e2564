-- The protected roles: the two security administrators' roles and the
-- administration group.
INSERT INTO permission_groups (name, enablelogon, is_sec_admin, is_admin, type) VALUES
  ('Администратор безопасности информации', 1, 1, 0, 'adminb'),
  ('Администраторы безопасности информации', 1, 1, 0, 'adminb'),
  ('Группа администрирования', 1, 0, 1, NULL);

-- A personal electronic card only names its holder, who then types the
-- password: without this row a card identifier alone would log in.
INSERT INTO options (name, value) VALUES ('Need_password_PEK', convert_to('1', 'UTF8'));
