-- The staff of a faculty, its cathedra and a division: a teacher holding
-- posts in the faculty and the cathedra, a head of a division, a teacher with
-- a combined post, a vacant post, a position no unit uses and a working
-- person without a post; their courses, service records and the timetable of
-- one group.
INSERT INTO options (name, value) VALUES ('statperson', convert_to('25 чел.', 'UTF8')),
  ('position', convert_to('49032', 'UTF8'));
INSERT INTO AcademicDegree (agid, name, shortname) VALUES (49241, 'Кандидат технических наук', 'к.т.н.');
INSERT INTO military_rank (id_mil_rank, name, title, shortname) VALUES (49151, 'Полковник', 'полковник', 'п-к');
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES (49001, 'Факультет связи', 'ФС', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state)
VALUES (49011, 'Кафедра тактики', 'КТ', 49001, 'Действующая');
INSERT INTO struct_divisions (sdid, divisionname, shortname, status) VALUES (49021, 'Учебный отдел', 'УО', 0);
INSERT INTO positions (pid, name, shortname, civil_or_military, is_teacher) VALUES
  (49031, 'Преподаватель', 'Преп.', 1, true),
  (49032, 'Начальник учебного отдела', 'Нач. УО', 1, false),
  (49033, 'Методист', 'Метод.', 0, false),
  (49034, 'Заместитель начальника факультета', 'Зам. нач. ф-та', 1, false);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (49041, 'Андреев', 'Павел', 'Ильич', 'andreev49'),
  (49042, 'Борисова', 'Анна', 'Юрьевна', 'borisova49'),
  (49043, 'Васильев', 'Игорь', 'Олегович', 'vasiliev49'),
  (49044, 'Громов', 'Денис', 'Сергеевич', 'gromov49'),
  (49045, 'Дроздов', 'Кирилл', 'Антонович', 'drozdov49');
INSERT INTO xp_personal_file (mid, workstatus, perstype, number, "Position", "MilitaryRank", "AcademicDegree") VALUES
  (49041, 'Работает', 'Военнослужащие', 'Ж-490041', 49031, NULL, 49241),
  (49042, 'Работает', 'Военнослужащие', 'Ж-490042', 49032, 49151, NULL),
  (49043, 'Работает', 'Гражданский персонал', 'А-49043', NULL, NULL, NULL),
  (49044, 'Работает', 'Военнослужащие', 'Ж-490044', 49031, NULL, NULL),
  (49045, 'Уволен', 'Военнослужащие', 'Ж-490045', NULL, NULL, NULL);
INSERT INTO faculty_personnel (fpid, facultyid, positionid, mid, rate, pos_overlay, code, code2, code3)
VALUES (49051, 49001, 49034, 49041, 100, false, '010', '04', '1');
INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate, pos_overlay, code, code2, code3) VALUES
  (49061, 49011, 49031, 49041, 100, false, '020', '0401', '1'),
  (49062, 49011, 49031, 0, 100, false, '021', '0401', '1'),
  (49063, 49011, 49031, 49044, 50, true, '022', '0401', '1');
INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate, pos_overlay, code, code2, code3) VALUES
  (49071, 49021, 49032, 49042, 100, false, '010', '02', '1'),
  (49072, 49021, 49032, 49044, 100, false, '011', '02', '1');
INSERT INTO xp_teacher_edu (xp_key, mid, dateedubegin, dateedu, name, "Type", program, ou, inctraining, profretraining,
                            docname, docnum) VALUES
  (49081, 49041, '2026-03-02', '2026-03-20', 'Военная академия связи', 'Курсы', 'Методика преподавания тактики', -1, -1, 0,
   'Удостоверение', 'ПК-101'),
  (49082, 49042, '2025-09-01', '2025-12-19', 'Институт переподготовки', 'Переподготовка', 'Управление образованием', 0, 0,
   -1, 'Диплом', 'ПП-7'),
  (49083, 49044, '2026-09-21', '2026-10-02', 'Военная академия связи', 'Стажировка', 'Системы связи', 0, -1, 0,
   'Удостоверение', 'ПК-202');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (49091, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (49092, '1 семестр', '01.09.2026', '31.01.2027', 49091);
INSERT INTO preparation_structure (ps_id, name, shortname) VALUES (49101, 'Высшее образование - специалитет', 'ВО');
INSERT INTO training_directions (training_direct_id, training_index, training_direct)
VALUES (49111, '11.05.02', 'Специальные радиотехнические системы');
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_level)
VALUES (49121, 'Специальные радиотехнические системы', 49111, 49101);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (49131, 'СРС', 'Применение систем связи', 49121);
INSERT INTO groupname (gid, name, idfaculty, idcathedra, f_militaryprofession) VALUES (49141, '111', 49001, 49011, 49131);
INSERT INTO courses (cid, title) VALUES (49211, 'Тактика');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id)
VALUES (49221, '11 неделя', '2026-11-09', '2026-11-15', 1);
INSERT INTO term_weeks (tw_id, week_id, trmid, sh_var_id) VALUES (49231, 49221, 49092, 1);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES
  (49161, 1, 1, 1, 49141, 49211, '{49041}'),
  (49162, 1, 2, 1, 49141, 49211, '{49041,49044}');
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (49171, 'Ершов', 'Максим', 'Петрович', 'ershov49'),
  (49172, 'Жукова', 'Алина', 'Романовна', 'zhukova49');
INSERT INTO groupuser_transfer (xp_key, mid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text, prikaz)
VALUES (49181, 49171, 7, '2026-09-01', 0, 49141, NULL, '111', '№ 101 от 31.08.2026'),
       (49182, 49172, 6, '2026-10-15', 49141, 0, '111', NULL, '№ 140 от 14.10.2026'),
       (49183, 49172, 3, '2025-09-01', 0, 49141, NULL, '111', '№ 90 от 31.08.2025');
INSERT INTO c_fire_reason (id, code, shortname, name) VALUES (49191, '51', 'По выслуге лет', 'В связи с выслугой лет');
INSERT INTO xp_teacher_stag (xp_key, mid, name, post, structpodr, osnovanie, datebeginstag, dateendstag, fire_reason, sdid,
                             positionid)
VALUES (49201, 49044, 'Военный институт связи', 'Преподаватель', 'Кафедра тактики', 'Приказ № 12', '2026-09-01', NULL, 0,
        49011 | 536870912, 49031),
       (49202, 49045, 'Военный институт связи', 'Преподаватель', 'Кафедра тактики', 'Приказ № 15', '2019-09-01',
        '2026-10-20', 49191, 49011 | 536870912, 49031),
       (49203, 49042, 'Военный институт связи', 'Начальник учебного отдела', 'Учебный отдел', 'Приказ № 3', '2026-10-01',
        NULL, 0, 49021 | 268435456, 49032);
-- The signing settings of the out-of-staff files: approved by the head of
-- the education department, who also signs (the signing page finds the
-- holders of a post among the teachers).
INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder)
SELECT xp_rpt_id, 49032, 49042, true, false FROM xp_report
 WHERE name = 'Контроль создания личных дел постоянного состава (за штатом)';
INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signpost_text)
SELECT xp_rpt_id, 49032, 49042, 1, 'Начальник учебного отдела' FROM xp_report
 WHERE name = 'Контроль создания личных дел постоянного состава (за штатом)';
INSERT INTO teachers (mid, cid) VALUES (49042, 0);
