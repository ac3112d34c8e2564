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

-- Library books of two organisations for the catalogue cards: three books of
-- the military unit (one without authors), one of the research institute.
INSERT INTO library_eerokso (id, name) VALUES (1, '11.00.00 Электроника, радиотехника и системы связи'),
  (2, '09.00.00 Информатика и вычислительная техника');
INSERT INTO library_eerinfotype (id, name) VALUES (1, 'Учебное издание: Учебное пособие'),
  (2, 'Справочное издание: Справочник');
INSERT INTO library_eertechcommunic (id, name) VALUES (1, 'Интерактивное');
INSERT INTO library_eertechperiod (id, name) VALUES (1, 'Непериодическое');
INSERT INTO library_eertechstruct (id, name) VALUES (1, 'Однотомное');
INSERT INTO library_eeroutcarrier (id, name) VALUES (1, 'Оптический диск'), (2, 'Сетевой ресурс');
INSERT INTO library_eeroutstatus (id, name) VALUES (1, 'Утверждено учёным советом');
INSERT INTO library_eeroutsecrecy (id, name) VALUES (1, 'Рекомендовано УМО');
SELECT setval('library_eerokso_id_seq', 2), setval('library_eerinfotype_id_seq', 2),
       setval('library_eertechcommunic_id_seq', 1), setval('library_eertechperiod_id_seq', 1),
       setval('library_eertechstruct_id_seq', 1), setval('library_eeroutcarrier_id_seq', 2),
       setval('library_eeroutstatus_id_seq', 1), setval('library_eeroutsecrecy_id_seq', 1);

INSERT INTO library_book (id, title, addition, series, seriesReleaseNum, memo, annotation, keywords, eerCathedra,
  publicationPlace, year, pubNum, rm_200h_partKindAndNum_list, rm_200i_partName_list, statImageCount,
  statTableCount, statFormulaCount, statTestCount, statAnimationsCount, statAnimationTestCount, eerMedia,
  eerAppendix, eerOksoId, eerClass, eerInfoTypeId, eerTechCommunicId, eerTechPeriodId, eerTechStructId,
  eerOutCarrierId, eerOutStatusId, eerOutSecrecyId, eerReqComputer, eerReqVideo, eerReqAudio, eerReqOS,
  eerReqAdditSoftware, eerOutKit, eerOutStatusWho, eerOutStatusWhen, eerOutGovernmentRegNum) VALUES
  (1, 'Основы военной связи', 'учебное пособие', 'Библиотека связиста', '3', 'Введение; Радиосвязь; Проводная связь',
   'Пособие излагает основы организации военной связи.', 'связь; радиосвязь', 'Кафедра тактики связи',
   'Москва', '2025', '2-е изд.', 'Часть 1', 'Радиосвязь', 42, 7, 0, 15, 3, 0, 'видео', 'сборник задач', 1, '2',
   1, 1, 1, 1, 1, 1, 1, 'Процессор 2 ГГц, 4 Гб ОЗУ', 'видеокарта 1 Гб', NULL, 'Astra Linux 1.7',
   'Программа просмотра PDF', 'Диск, руководство пользователя', 'Учёный совет', '15.06.2025', '0322501234'),
  (2, 'Тактика подразделений связи', 'курс лекций', NULL, NULL, NULL, 'Лекции по тактике подразделений связи.',
   'тактика', 'Кафедра тактики связи', 'Москва', '2024', '1-е изд.', NULL, NULL, 0, 0, 0, 0, 0, 0, NULL, NULL,
   1, '3', 1, 1, 1, 1, 2, NULL, NULL, 'Процессор 1 ГГц', NULL, 'звуковая карта', 'Astra Linux 1.7', NULL, NULL,
   NULL, NULL, NULL),
  (3, 'Справочник по радиостанциям', NULL, NULL, NULL, NULL, 'Характеристики войсковых радиостанций.', NULL,
   'Кафедра радиосвязи', 'Москва', '2023', NULL, NULL, NULL, 120, 35, 0, 0, 0, 0, NULL, NULL, 1, '1', 2,
   NULL, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 'Программное обеспечение систем связи', 'монография', NULL, NULL, NULL,
   'Архитектура программного обеспечения узлов связи.', 'программы; узлы связи', 'Отдел программных средств',
   'Новосибирск', '2026', NULL, NULL, NULL, 12, 4, 30, 0, 0, 0, NULL, NULL, 2, NULL, 1, 1, 1, 1, 2, NULL, NULL,
   NULL, NULL, NULL, 'Astra Linux 1.7', NULL, NULL, NULL, NULL, NULL);
SELECT setval('library_book_id_seq', 4);

INSERT INTO library_book2client (bookId, clientId)
SELECT v.book, c.idclient FROM (VALUES (1, 'в/ч 11111'), (2, 'в/ч 11111'), (3, 'в/ч 11111'),
  (4, 'АО "НИИ Связь"')) AS v(book, client) JOIN xp_clients c ON c.shortname = v.client;
INSERT INTO library_book2udk (bookId, code) VALUES (1, '623.61'), (1, '355.4'), (4, '004.4');
INSERT INTO library_book2bbk (bookId, code) VALUES (1, '68.516');
INSERT INTO library_book2isbn (bookId, code) VALUES (1, '978-5-00000-001-2'), (4, '978-5-00000-004-3');

INSERT INTO library_author (id, name) VALUES (1, 'Смирнов А. В.'), (2, 'Кузнецов И. П.'), (3, 'Орлова Е. Н.'),
  (4, 'Белов Д. С.');
SELECT setval('library_author_id_seq', 4);
INSERT INTO library_book2author (bookId, authorId) VALUES (1, 1), (1, 2), (1, 3), (2, 1), (4, 4);
INSERT INTO library_eerpurpedulvl (id, name) VALUES (1, 'Высшее образование: Специалитет'),
  (2, 'Дополнительное образование: Повышение квалификации');
INSERT INTO library_book2eerpurpedulvl (bookId, eerPurposeEducationLevelId) VALUES (1, 1), (1, 2), (2, 1), (4, 2);
INSERT INTO library_eerpurpeduform (id, name) VALUES (1, 'Форма: Очная'), (2, 'Форма: Заочная');
INSERT INTO library_book2eerpurpeduform (bookId, eerPurposeEducationFormId) VALUES (1, 1), (1, 2), (2, 1);
INSERT INTO library_book2trainingDirection (bookId, directionId)
SELECT 1, training_direct_id FROM training_directions WHERE training_direct_id = 4;
INSERT INTO library_eerpurpedudetails (id, name) VALUES (1, 'Дисциплины базовой части');
INSERT INTO library_book2eerpurpedudetails (bookId, eerPurposeEducationDetailsId) VALUES (1, 1);
INSERT INTO library_eerpurpreader (id, name) VALUES (1, 'Курсанты'), (2, 'Преподаватели');
INSERT INTO library_book2eerpurpreader (bookId, eerPurposeReaderId) VALUES (1, 1), (1, 2), (2, 1), (4, 2);
INSERT INTO library_book2course (bookId, courseId) SELECT v.book, c.cid FROM (VALUES (1, 1), (1, 2), (2, 2)) AS v(book, cid)
  JOIN courses c ON c.cid = v.cid;
INSERT INTO library_eerpurpose (id, name) VALUES (1, 'Учебное'), (2, 'Научное');
INSERT INTO library_book2eerpurpose (bookId, eerPurposeId) VALUES (1, 1), (2, 1), (3, 1), (4, 2);
INSERT INTO library_eerpurplitgroup (id, name) VALUES (1, 'Основная'), (2, 'Дополнительная');
INSERT INTO library_book2eerpurplitgroup (bookId, eerPurposeLiteratureGroupId) VALUES (1, 1), (3, 2);
INSERT INTO library_eertechdistrib (id, name) VALUES (1, 'Локальное'), (2, 'Сетевое');
INSERT INTO library_book2eertechdistrib (bookId, eerTechDistributionId) VALUES (1, 1), (1, 2), (4, 2);
SELECT setval('library_eerpurpedulvl_id_seq', 2), setval('library_eerpurpeduform_id_seq', 2),
       setval('library_eerpurpedudetails_id_seq', 1), setval('library_eerpurpreader_id_seq', 2),
       setval('library_eerpurpose_id_seq', 2), setval('library_eerpurplitgroup_id_seq', 2),
       setval('library_eertechdistrib_id_seq', 2);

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
