-- The consolidation exchange describes the people table: three of its columns
-- take part, with the conversions the receiving side applies.
INSERT INTO xp_export_tables (exptablename) VALUES ('people');

INSERT INTO xp_export_fields (idexptable, expfieldname, expfieldtype, expfield_isnull, expfielddefault,
                              expconvertclausei, expconvertclauseu)
SELECT t.idexptable, v.fname, v.ftype, v.nullable, v.fdefault, v.ins, v.upd
  FROM xp_export_tables t,
       (VALUES ('lastname', 'character varying', 1, NULL,
                'Фамилия переносится как есть', 'Фамилия обновляется, если изменилась'),
               ('firstname', 'character varying', 1, NULL,
                'Имя переносится как есть', 'Имя обновляется, если изменилось'),
               ('haspatronymic', 'integer', 1, '1',
                'Признак отчества: 1, если не указан', 'Не обновляется')) AS v(fname, ftype, nullable, fdefault, ins, upd)
 WHERE t.exptablename = 'people';

-- Two earlier exports to the outside system by the demo administrator: one
-- saved with the check value of its file, one that stopped before saving.
INSERT INTO external_exchange_log (who_made, when_made, direction, external_system, hash, parameters, result, completed)
SELECT p.mid, v.made::timestamp, 'E', 'svo', v.hash, NULL, NULL, v.completed
  FROM people p,
       (VALUES ('2026-10-05 10:12:00', '3F8A0C5D9B1E47A26C0D8E3F51B7A9C4D2E6F018', true),
               ('2026-11-02 15:40:00', NULL, false)) AS v(made, hash, completed)
 WHERE p.login = 'admin';

-- The institution's registration data the accreditation title section reads.
INSERT INTO options (name, value)
SELECT v.name, convert_to(v.value, 'UTF8')
  FROM (VALUES ('AccreditationYear', '2026'),
               ('GOU_Name_En', 'Military Academy of Communications'),
               ('OrgLegalForm', 'Федеральное государственное казённое военное образовательное учреждение'),
               ('OKPO', '08123456'), ('OKATO', '40263564000'), ('OKVED', '85.22'),
               ('INN', '7802012345'), ('OGRN', '1027801234567')) AS v(name, value)
 WHERE NOT EXISTS (SELECT 1 FROM options o WHERE o.name = v.name);

-- The 83т645 directories of degrees, titles and ranks with the codes of the
-- demo's entries (titles carry a second code).
INSERT INTO exchange_directory (system, directory_code, directory, external_key, external_key2) VALUES
  ('83т645', 'TK_UCHST', 'Ученые степени', 'UCHST_CODE', NULL),
  ('83т645', 'TK_UCHZV', 'Ученые звания', 'UCHZV_CODE', 'UCHZV_CODE1'),
  ('83т645', 'TK_VZVVSL', 'Воинские звания', 'VZV_CODE', NULL);
INSERT INTO ex_dir_content (directory, internal_id, code, code2)
SELECT d.id, a.agid, lpad(a.agid::text, 4, '0'), NULL
  FROM exchange_directory d, academicdegree a WHERE d.directory_code = 'TK_UCHST'
UNION ALL
SELECT d.id, t.atid, lpad(t.atid::text, 3, '0'), 'З' || t.atid
  FROM exchange_directory d, academictitle t WHERE d.directory_code = 'TK_UCHZV'
UNION ALL
SELECT d.id, r.id_mil_rank, lpad(r.id_mil_rank::text, 3, '0'), NULL
  FROM exchange_directory d, military_rank r WHERE d.directory_code = 'TK_VZVVSL';
