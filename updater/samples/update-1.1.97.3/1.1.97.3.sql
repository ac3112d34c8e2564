-- Пример обновления: отмечает в журнале опубликованных компонентов, что
-- пример пакета был применён.
INSERT INTO update_file_log (file_name, version, size)
SELECT 'samples/update-1.1.97.3', '1.1.97.3', 0
 WHERE NOT EXISTS (SELECT 1 FROM update_file_log WHERE file_name = 'samples/update-1.1.97.3');
