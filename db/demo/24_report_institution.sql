-- The institution-wide reports: the change history of the room stock, of a
-- training-facility object and of equipment (the change log of their
-- datasets), so that the material-base reports print it when asked.
INSERT INTO qdm_datasets (dataset_id, dsname, dstranslate) VALUES
  (55001, 'training_facilites_objects', 'Объекты учебно-материальной базы');
INSERT INTO qdm_fields (field_id, dataset_id, fname, ftranslate, ftype) VALUES
  (55002, 55001, 'area_total', 'Общая площадь', 'numeric'),
  (55003, (SELECT dataset_id FROM qdm_datasets WHERE dsname = 'equipment'), 'status', 'Состояние', 'character varying');
INSERT INTO fill_log (field_id, record_id, who, changed) VALUES
  ((SELECT f.field_id FROM qdm_fields f JOIN qdm_datasets d ON d.dataset_id = f.dataset_id
     WHERE d.dsname = 'rooms' AND f.fname = 'volume'), 1, 2, '2026-09-14 10:20:00'),
  ((SELECT f.field_id FROM qdm_fields f JOIN qdm_datasets d ON d.dataset_id = f.dataset_id
     WHERE d.dsname = 'rooms' AND f.fname = 'volume'), 3, 2, '2026-10-02 15:05:00'),
  (55002, 1, 2, '2026-09-30 09:00:00'),
  (55003, 1, 2, '2026-10-19 11:40:00'),
  (55003, 2, 2, '2026-11-03 16:10:00');
