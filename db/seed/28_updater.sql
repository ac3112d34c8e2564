-- The database version the client compares its own version with. The client
-- reads the attribute of the first Version element, the update program the
-- Number element inside the Version under the root: the row carries both.
INSERT INTO xp_version (relise, description, xml) VALUES
  (0, 'Установленная версия',
   convert_to('<?xml version="1.0" encoding="windows-1251"?><Updater><Version Number="1.1.97.2"><Number>1.1.97.2</Number></Version></Updater>', 'WIN1251'));
