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
