-- Two faculties with a group each (the first with a subgroup), their
-- learners' term grades, licences with and without end dates, a building
-- with a room and its equipment and change-log rows, a physical-training
-- statement, two rating schemas with a value for the autumn term, a
-- learner's scientific achievement and one educational standard.
INSERT INTO schedule_grades_values (valid, value, text, isgrade) VALUES
  (55101, '5', 'отлично', -1), (55102, '4', 'хорошо', -1), (55103, '3', 'удовлетворительно', -1),
  (55104, '2', 'неудовлетворительно', -1), (55105, 'н', 'отсутствовал', 0);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (55001, 'Факультет связи', 'ФС', 'Действующий'),
  (55002, 'Факультет радиотехники', 'ФРТ', 'Действующий');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (55010, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES
  (55011, '1 семестр', '01.09.2026', '31.01.2027', 55010),
  (55012, '2 семестр', '01.02.2027', '30.06.2027', 55010);
INSERT INTO preparation_structure (ps_id, name, shortname, education_level) VALUES
  (55091, 'Высшее образование - специалитет', 'ВО', 1);
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (55092, '11.05.02', 'Специальные радиотехнические системы');
INSERT INTO edu_direction (edu_direct_id, name, program_level, training_direct_id, dir_reg_num, code, p_mastering_y,
                           p_mastering_m, p_mastering_w, labour_intensity) VALUES
  (55093, 'Специальные радиотехнические системы', 55091, 55092, '1234', '11.05.02', 5, 0, 24, 300);
INSERT INTO militaryprofession (mpid, name, shortname, edu_direct_id) VALUES
  (55094, 'Применение радиотехнических систем', 'ПРС', 55093),
  (55095, 'Эксплуатация радиотехнических систем', 'ЭРС', 55093);
INSERT INTO groupname (gid, name, year, owner_gid, idfaculty, f_militaryprofession, ideducationlevel) VALUES
  (55021, '111', 1, 0, 55001, 55094, 1),
  (55022, '211', 2, NULL, 55002, 55094, 1),
  (55023, '111-1', 1, 55021, 55001, 55094, 1);
INSERT INTO group_history (gid, school_year, name, year, trmid, trmid2) VALUES
  (55021, 55010, '111', 1, 55011, 55012), (55022, 55010, '211', 2, 55011, 55012);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (55031, 'Алексеев', 'Артём', 'Игоревич', 'alekseev55'),
  (55032, 'Белов', 'Борис', 'Павлович', 'belov55'),
  (55033, 'Волков', 'Виктор', 'Андреевич', 'volkov55'),
  (55034, 'Горин', 'Глеб', 'Сергеевич', 'gorin55'),
  (55035, 'Дмитриев', 'Денис', 'Олегович', 'dmitriev55');
INSERT INTO students (mid) VALUES (55031), (55032), (55033), (55034);
INSERT INTO groupuser (id, mid, gid) VALUES
  (55041, 55031, 55021), (55042, 55032, 55021), (55043, 55033, 55022), (55044, 55034, 55022), (55045, 55031, 55023);
INSERT INTO term_grades (id_term_grades, mid, grade, trmid, cid, trmtid) VALUES
  (55051, 55031, '5', 55011, 0, 9), (55052, 55032, '4', 55011, 0, 9),
  (55053, 55033, '3', 55011, 0, 9), (55054, 55034, '2', 55011, 0, 9),
  (55055, 55031, '3', 55012, 0, 9);
INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date, name_org, date_end, stat) VALUES
  (55061, 'Лицензия на осуществление образовательной деятельности', 4, '2701', '2016-05-10', 'Рособрнадзор', NULL, 1),
  (55062, 'Свидетельство о государственной аккредитации', 2, '3105', '2019-06-20', 'Рособрнадзор', '2030-06-20', 1),
  (55063, 'Свидетельство о государственной аккредитации', 2, '1120', '2013-03-01', 'Рособрнадзор', '2019-03-01', 1);
INSERT INTO training_facilites_objects (tfoid, short_title, full_title, faculty, isactive, area_total, capacity_groups) VALUES
  (55071, 'Корпус 1', 'Учебный корпус № 1', 55001, 1, 2500.50, 12),
  (55072, 'Корпус 2', 'Учебный корпус № 2', 55002, 2, 800, 4);
INSERT INTO RoomTypes (rtid, Number, Name) VALUES (55073, '1', 'Лекционная аудитория');
INSERT INTO rooms (rid, "name", "type", volume, mid, div_id, floor, tfoid, area) VALUES
  (55074, '101', 55073, 60, 55035, 55001, 1, 55071, 72.5),
  (55075, '205', 55073, 30, NULL, 55002, 2, 55072, 40);
INSERT INTO equip_group (IdEquipGroup, GroupNum, GroupName) VALUES (55076, '01', 'Средства связи');
INSERT INTO equipment (idequipment, inventnumber, equipname, status, edizm, idequipgroup, rid, mid, incomdate) VALUES
  (55077, 'ИН-0101', 'Радиостанция Р-168', 'Исправно', 'шт.', 55076, 55074, 55035, '2024-02-15'),
  (55078, 'ИН-0205', 'Проектор', 'Исправно', 'шт.', 55076, 55075, NULL, '2023-09-01');
INSERT INTO qdm_datasets (dataset_id, dsname) VALUES (55081, 'rooms'), (55082, 'training_facilites_objects'), (55083, 'equipment');
INSERT INTO qdm_fields (field_id, dataset_id, fname, ftranslate) VALUES
  (55084, 55081, 'volume', 'Мест'), (55085, 55082, 'area_total', 'Площадь'), (55086, 55083, 'status', 'Состояние');
INSERT INTO fill_log (field_id, record_id, who, changed) VALUES
  (55084, 55074, 55035, '2026-10-05 09:30:00'), (55084, 55075, 55035, '2026-10-06 11:00:00'),
  (55085, 55071, 55035, '2026-10-07 12:00:00'), (55086, 55077, 55035, '2026-10-08 14:15:00');
INSERT INTO sport_groups (id, name, test_date, cert_mid) VALUES (55111, '7', '2026-10-20', 55035);
INSERT INTO sport_results (id, mid, sport_group, test_date, res1, res2, res3, total, grade, qualify) VALUES
  (55112, 55031, 55111, '2026-10-20', '13,2', '12', '3.40', 180, 5, '1 уровень'),
  (55113, 55032, 55111, '2026-10-20', '14,1', '9', '3.55', 150, 4, NULL),
  (55114, 55033, 0, '2026-10-21', '15,0', '7', '3.70', 120, 3, NULL);
INSERT INTO rating_schema (id, title, school_year, stipend) VALUES
  (55121, 'Рейтинг курсантов', '{55010}', true), (55122, 'Рейтинг спортсменов', '{55010}', false);
INSERT INTO personnel_indicators (id, schema, title) VALUES (55123, 55121, 'Успеваемость'), (55124, 55122, 'Нормативы');
INSERT INTO personnel_rating_values (id, mid, indicator, period_type, periodend, value) VALUES
  (55125, 55031, 55123, 2, '2027-01-31', 4.5),
  (55126, 55032, 55124, 2, '2027-01-31', 3);
INSERT INTO xp_portfolio (xp_key, mid, year) VALUES (55131, 55031, 55010);
INSERT INTO portfolio_scientific (id, mid, title, name, participation, results) VALUES
  (55132, 55031, 'Конференция', 'Научная конференция курсантов', 'докладчик', 'диплом I степени');
-- The library: two books issued to learners of both faculties and to a
-- teacher of the first faculty's cathedra, one of them returned.
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (55141, 'Кафедра радиосвязи', 'КРС', 55001, 'Действующая');
INSERT INTO cathedra_personnel (cpid, cid, mid, rate) VALUES (55142, 55141, 55035, 100);
INSERT INTO library_book (id, title, year) VALUES (55143, 'Основы радиосвязи', '2019'), (55144, 'Тактика связи', '2021');
INSERT INTO library_book_issue (id, bookId, mid, issued, returned) VALUES
  (55145, 55143, 55031, '2026-09-10', '2026-10-01'),
  (55146, 55144, 55033, '2026-10-05', NULL),
  (55147, 55144, 55035, '2026-10-12', NULL),
  (55148, 55143, 55032, '2026-06-01', '2026-06-20');
-- A curriculum of the standard: 108 hours of the first year (a lecture
-- course and independent work) and 216 of the second.
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES (55151, 55094, 'Квалификационные требования ПРС', 'КТ-5');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (55152, 'Учебный план ПРС (набор 2026 г.)', 55151);
INSERT INTO courses (cid, title) VALUES (55153, 'Теория радиосвязи'), (55154, 'Радиотехнические системы');
INSERT INTO educationyears (eyid, name, number) VALUES (55155, '1 курс', 1), (55156, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (55157, 55155, '1 семестр', 1, '1'), (55158, 55156, '3 семестр', 3, '3');
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (55159, 55152, 55153), (55160, 55152, 55154);
INSERT INTO study_by_terms (id, id_curr_detail, tlid, eyid, trim_time, tt_type) VALUES
  (55161, 55159, 55157, 55155, 72, 's'), (55162, 55159, 55157, 55155, 36, 'i'),
  (55163, 55160, 55158, 55156, 216, 's');
