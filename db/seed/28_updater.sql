-- The database version the client compares its own version with.
INSERT INTO xp_version (relise, description, xml) VALUES
  (0, 'Установленная версия',
   convert_to('<?xml version="1.0" encoding="windows-1251"?><Version Number="1.1.97.2"/>', 'WIN1251'));
