-- The demo administrator is in the administration group; the institution's
-- names and the upload limit.
INSERT INTO permission2mid (pmid, mid)
SELECT g.pmid, p.mid
  FROM permission_groups g, people p
 WHERE g.name = 'Группа администрирования' AND p.login = 'admin';

INSERT INTO options (name, value) VALUES
  ('GOU_Name', convert_to('Военный институт связи и управления', 'UTF8')),
  ('GOU_Short', convert_to('ВИСУ', 'UTF8')),
  ('ResidingTown', convert_to('Новосибирск', 'UTF8')),
  ('MaxFileSize', convert_to('20', 'UTF8'));

-- The first administrator changes the demo password at the first login.
UPDATE people SET need_change_password = 1 WHERE login = 'admin';
