-- The graduates of the school year 2025-2026 of two programmes, assigned to
-- two branches of the troops, with reviews received, received after the
-- limit, not processed and missing; a graduate of the year before; the
-- learners of the year with their year grades.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (53001, '2024-2025', '2024-09-01', '2025-07-31'),
  (53002, '2025-2026', '2025-09-01', '2026-07-31'),
  (53003, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO preparation_structure (ps_id, name, shortname, education_level) VALUES
  (53101, 'Высшее образование - специалитет', 'ВО', 1),
  (53102, 'Среднее профессиональное образование', 'СПО', 2);
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (53121, '11.05.02', 'Специальные радиотехнические системы'),
  (53122, '11.02.15', 'Инфокоммуникационные сети и системы связи');
INSERT INTO edu_direction (edu_direct_id, ps_id, name, training_direct_id, program_level) VALUES
  (53111, 53101, 'Специальные радиотехнические системы', 53121, 53101),
  (53112, 53102, 'Инфокоммуникационные сети и системы связи', 53122, 53102);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (53131, 'РТС', 'Применение радиотехнических систем', 53111),
  (53132, 'ИСС', 'Эксплуатация сетей связи', 53112);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES (53001, 'Факультет связи', 'ФС', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (53011, 'Кафедра радиосвязи', 'КРС', 53001, 'Действующая'),
  (53012, 'Кафедра сетей связи', 'КСС', 53001, 'Действующая');
INSERT INTO groupname (gid, name, idcathedra, idfaculty, f_militaryprofession, ideducationlevel) VALUES
  (53141, '511', 53011, 53001, 53131, 1),
  (53142, '521', 53012, 53001, 53132, 2),
  (53143, '411', 53011, 53001, 53131, 1),
  (53144, '421', 53012, 53001, 53132, 2);
INSERT INTO cmilitarybranches (cmilitarybranches, name, shortname) VALUES
  (53151, 'Сухопутные войска', 'СВ'),
  (53152, 'Военно-воздушные силы', 'ВВС');
INSERT INTO cmilitaryregion (cmilitaryregion, name, shortname) VALUES (53161, 'Западный военный округ', 'ЗВО');
INSERT INTO xp_troop_formation (id, name) VALUES (53171, '1-я армия');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (53201, 'Алексеев', 'Антон', 'Петрович'),
  (53202, 'Белов', 'Борис', 'Игоревич'),
  (53203, 'Волков', 'Виктор', 'Андреевич'),
  (53204, 'Григорьев', 'Глеб', 'Олегович'),
  (53205, 'Давыдов', 'Денис', 'Юрьевич'),
  (53211, 'Егоров', 'Евгений', 'Ильич'),
  (53212, 'Жуков', 'Захар', 'Романович'),
  (53213, 'Зайцев', 'Иван', 'Сергеевич');
INSERT INTO xp_personal_file (mid, workstatus, dist_militarybranch, dist_militaryregion) VALUES
  (53201, 'Выпущен', 53151, 53161),
  (53202, 'Выпущен', 53152, 53161),
  (53203, 'Выпущен', 53151, NULL),
  (53204, 'Выпущен', 53152, 53161),
  (53205, 'Выпущен', 53151, 53161);
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, prikaz) VALUES
  (53201, -1, 4, '2026-06-25', 53141, 0, '511', '№ 101 от 25.06.2026'),
  (53202, -1, 4, '2026-06-25', 53141, 0, '511', '№ 101 от 25.06.2026'),
  (53203, -1, 4, '2026-06-25', 53142, 0, '521', '№ 101 от 25.06.2026'),
  (53204, -1, 4, '2026-06-25', 53142, 0, '521', '№ 101 от 25.06.2026'),
  (53205, -1, 4, '2025-06-26', 53141, 0, '511', '№ 98 от 26.06.2025');
INSERT INTO qdm_review (id, mid, militaryunit, reviewdate, troop_formation_id, taktika, military, generalmilitary, drill,
                        fire, independence, organizational, conformity, penalty, is_fired, is_not_distributed_by_spec,
                        is_processed) VALUES
  (53301, 53201, 'в/ч 12345', '2026-10-15', 53171, '5', '5', '4', '5', '4', '5', '5',
   'Соответствует занимаемой должности', '', 0, 0, 1),
  (53302, 53202, 'в/ч 23456', '2026-11-20', 53171, '4', '4', '3', '4', '4', '4', '4',
   'Соответствует занимаемой должности', '', 0, 0, 1),
  (53303, 53203, 'в/ч 34567', '2026-10-01', NULL, '4', '4', '4', '4', '4', '4', '4',
   'Соответствует занимаемой должности', '', 0, 0, 0),
  (53304, 53204, 'в/ч 45678', '2026-09-30', 53171, '3', '3', '3', '2', '3', '3', '3',
   'Не соответствует занимаемой должности', 'выговор', 1, 0, 1),
  (53305, 53205, 'в/ч 12345', '2025-10-10', 53171, '5', '5', '5', '5', '5', '5', '5',
   'Соответствует занимаемой должности', '', 0, 1, 1);
INSERT INTO groupuser (mid, gid, cid) VALUES (53211, 53143, -1), (53212, 53143, -1), (53213, 53144, -1);
INSERT INTO qdm_year_grades (mid, cid, grade, school_year, kind) VALUES
  (53211, 1, '5', 53002, 1), (53211, 2, '5', 53002, 1),
  (53212, 1, '4', 53002, 1), (53212, 2, '3', 53002, 1),
  (53213, 1, '4', 53002, 1), (53213, 2, '5', 53002, 1),
  (53213, 3, 'зачтено', 53002, 1),
  -- graduates of the year: their groups are left, their grades count
  (53201, 1, '5', 53002, 1), (53201, 2, '4', 53002, 1), (53203, 1, '3', 53002, 1);
-- A group whose speciality is not set, so it has no programme, and its
-- learner of the year, admitted through the movement forms.
INSERT INTO groupname (gid, name, idcathedra, idfaculty, f_militaryprofession, ideducationlevel) VALUES
  (53145, '431', 53012, 53001, NULL, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (53214, 'Ершов', 'Кирилл', 'Ильич');
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, prikaz, who, "when",
                                order_id, transfer_year) VALUES
  (53214, -1, 7, '2025-08-01', 0, 53145, '431', '№ 150 от 01.08.2025', -1, '2025-08-01 09:00', 0, 53002);
INSERT INTO qdm_year_grades (mid, cid, grade, school_year, kind) VALUES
  (53214, 1, '4', 53002, 1), (53214, 2, '4', 53002, 1);
