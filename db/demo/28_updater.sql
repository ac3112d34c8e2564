-- The update program's own access section, with full rights for the demo
-- administration group: the demo administrator passes its user check.
INSERT INTO xp_access_rasdel (name, parent)
SELECT 'Синхронизация БД', xp_key FROM xp_access_rasdel WHERE name = 'Настройка' AND parent = 0;
INSERT INTO xp_access (role, rasdel, value)
SELECT g.pmid, r.xp_key, 'Полный'
  FROM permission_groups g, xp_access_rasdel r
 WHERE g.name = 'Группа администрирования' AND r.name = 'Синхронизация БД';
