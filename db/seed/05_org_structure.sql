-- The type of term every new term gets, and the kinds of term grades the
-- journals and the forms refer to by key.
INSERT INTO term_types (term_type_id, term_type_name) VALUES (1, 'Семестр');
SELECT setval('term_types_term_type_id_seq', 1);

INSERT INTO term_grade_types (trmtid, title, "order") VALUES
  (5, 'Итоговая оценка за период', 1),
  (7, 'Дифференцированный зачет', 2),
  (8, 'Зачет', 3),
  (9, 'Экзамен', 4),
  (11, 'Допуск', 5),
  (12, 'Курсовая работа', 6);
SELECT setval('term_grade_types_trmtid_seq', 12);

-- Curriculum-side dictionaries: the statuses of military specialities (the
-- third one the archive) and the kind of absence absence marks default to.
-- The staff lists use 1 (in preparation), 3 (approved) and 5 (cancelled).
INSERT INTO statuses (id, title, title_f, sort) VALUES
  (1, 'В разработке', 'В разработке', 0),
  (2, 'Действующий', 'Действующая', 1),
  (3, 'Утверждённый', 'Утверждённая', 1),
  (4, 'Вводимый', 'Вводимая', 2),
  (5, 'Архив', 'Архив', 3);
SELECT setval('statuses_id_seq', 5);
INSERT INTO absent_type (atid, title, sort) VALUES (1, 'Без уважительной причины', 1);
SELECT setval('absent_type_atid_seq', 1);

-- Reason 13 reserves a room for one group and discipline: the room
-- restrictions and the planner test that key.
INSERT INTO CancelLessonReasons (clrid, Number, Name) VALUES (13, '13', 'Закрепление аудитории за группой и дисциплиной');
SELECT setval('cancellessonreasons_clrid_seq', 13);

-- The processes the calendar of the teaching process puts in by key: 9 on
-- holidays, 24 on Sundays. The sequence is set by whoever adds the others.
INSERT INTO processes (pid, name, shortname, summary_group, out_schedule, on_calendar, color) VALUES
  (9, 'Праздничный день', 'П', 5, true, true, 8421631),
  (24, 'Выходной день', 'В', 5, true, true, 12632319);

-- The forms of intermediate attestation a curriculum term sets (examination,
-- test, graded test, test work): the comparison of the timetable with the
-- work programmes lists them by these keys.
INSERT INTO eventtools (typeid, alias, typename, name) VALUES
  (54, 'Э', 'Экзамен', 'Экзамен'),
  (49, 'З', 'Зачет', 'Зачет'),
  (74, 'ЗО', 'Зачет с оценкой', 'Зачет с оценкой'),
  (104, 'КР', 'Контрольная работа', 'Контрольная работа');

-- The home country every new applicant starts with (key 1), and the
-- nationality "русский" the applicant record seeds (okin section 3, joined
-- to the nationalities by code).
INSERT INTO xp_countries (idcountry, name, code) VALUES (1, 'Россия', 643);
SELECT setval('xp_countries_idcountry_seq', 1);
INSERT INTO okin (idokin, code, name, idrazdel) VALUES (8, '001', 'Русские', 3);
INSERT INTO nationality (id, code, name_male, name_female) VALUES (1, '001', 'русский', 'русская');
SELECT setval('nationality_id_seq', 1);
-- The seven education levels of the applicant record, by their code; the
-- names are those the programme levels (preparation_structure.okin_level) use.
INSERT INTO okin (idokin, code, name, idrazdel) VALUES
  (1675, '02', 'Среднее общее образование', 8),
  (1676, '03', 'Среднее профессиональное образование', 8),
  (1677, '04', 'Бакалавриат', 8),
  (2562, '05', 'Специалитет', 8),
  (1678, '06', 'Магистратура', 8),
  (1681, '07', 'Подготовка кадров высшей квалификации', 8),
  (2566, '08', 'Дополнительное профессиональное образование', 8);
SELECT setval('okin_idokin_seq', 8);
