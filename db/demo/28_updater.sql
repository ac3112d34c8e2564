-- The update program's own access section, with full rights for the demo
-- administration group: the demo administrator passes its user check.
INSERT INTO xp_access_rasdel (name, parent)
SELECT 'Синхронизация БД', xp_key FROM xp_access_rasdel WHERE name = 'Настройка' AND parent = 0;
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.name = 'Синхронизация БД';
-- Two scripts of the installed version that an earlier update ran.
INSERT INTO updater_scripts_log (version_number, part_title, log_date) VALUES
  (2, NULL, '2026-09-01 18:42:10'),
  (2, 'справочники', '2026-09-01 18:43:27');
