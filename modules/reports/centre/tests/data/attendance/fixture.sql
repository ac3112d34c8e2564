-- Attendance and the use of the system: a cathedra with two teachers, one
-- with a third teacher who gives neither grades nor tasks, a study department,
-- two groups, two weeks of November 2026 with three weekly lessons (one of a
-- block-2 discipline), logins and failed logins. Keys 48xxx.
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES
  (48001, 'Факультет связи', 'ФС', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (48011, 'Кафедра радиосвязи', 'КРС', 48001, 'Действующая'),
  (48012, 'Кафедра тактики', 'КТ', 48001, 'Действующая');
INSERT INTO struct_divisions (sdid, divisionname, shortname, status, f_owner) VALUES
  (48021, 'Учебный отдел', 'УО', 0, 0);
INSERT INTO positions (pid, name, shortname, is_teacher) VALUES
  (48041, 'Преподаватель', 'П', true), (48042, 'Начальник учебного отдела', 'НУО', false);
INSERT INTO people (mid, lastname, firstname, patronymic, login) VALUES
  (48101, 'Громов', 'Пётр', 'Ильич', 'gromov'),
  (48102, 'Белова', 'Анна', 'Сергеевна', 'belova'),
  (48103, 'Семёнов', 'Игорь', 'Павлович', 'semenov'),
  (48104, 'Орлова', 'Екатерина', 'Игоревна', 'orlova'),
  (48201, 'Андреев', 'Кирилл', 'Олегович', 'andreev'),
  (48202, 'Борисов', 'Денис', 'Юрьевич', 'borisov'),
  (48203, 'Волков', 'Илья', 'Андреевич', 'volkov');
INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate) VALUES
  (48111, 48011, 48041, 48101, 100), (48112, 48011, 48041, 48102, 100), (48113, 48012, 48041, 48103, 100);
INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate) VALUES (48121, 48021, 48042, 48104, 100);

INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (48401, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES
  (48411, '1 семестр', '01.09.2026', '31.01.2027', 48401),
  (48412, '2 семестр', '01.02.2027', '30.06.2027', 48401),
  -- entered with the dates of the next summer: no school year holds them
  (48413, 'Летний сбор', '01.08.2027', '20.08.2027', 48401);
INSERT INTO educationyears (eyid, name, number) VALUES (48431, '1 курс', 1), (48432, '2 курс', 2);
INSERT INTO militaryprofession (mpid, name, shortname) VALUES (48441, 'Применение средств связи', 'ПСС');

INSERT INTO groupname (gid, name, year, idcathedra, idfaculty, f_militaryprofession) VALUES
  (48301, '111', 0, 48011, 48001, 48441), (48302, '112', 0, 48012, 48001, 48441);
INSERT INTO group_history (gid, school_year, name, year) VALUES (48301, 48401, '111', 0), (48302, 48401, '112', 0);
INSERT INTO groupuser (mid, gid) VALUES (48201, 48301), (48202, 48301), (48203, 48302);

INSERT INTO discipline_blocks (id, index, name, block_type) VALUES (48511, 'Б1', 'Дисциплины (модули)', 0), (48512, 'Б2', 'Практика', 1);
INSERT INTO discipline_cycles (dis_cycle_id, dis_cycle_index, dis_cycle, block) VALUES (48513, 'Б1.О', 'Обязательная часть', 48511),
  (48514, 'Б2.О', 'Практики', 48512);
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id) VALUES
  (48515, 'Б1.О.01', 'Профессиональные дисциплины', 48513), (48516, 'Б2.О.01', 'Учебная практика', 48514);
INSERT INTO courses (cid, title, _idcathedra, dis_group_id) VALUES
  (48501, 'Радиосвязь', 48011, 48515), (48502, 'Учебная практика', 48011, 48516), (48503, 'Тактика', 48012, 48515);
INSERT INTO eventtools (typeid, typename, name) VALUES (48601, 'Лекция', 'Лекция'), (48602, 'Практическое занятие', 'Практическое занятие');
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign) VALUES (48611, 'н', 'Отсутствовал', 0, -1);

-- Weeks from Monday 2 and 9 November; each lesson takes place in both.
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (48701, 'Основное расписание', 48401);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (48711, '10 неделя', '2026-11-02', '2026-11-08', 48701), (48712, '11 неделя', '2026-11-09', '2026-11-15', 48701);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (48711, 48411, 48701), (48712, 48411, 48701);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id, idcathedra, hours) VALUES
  (48801, 48701, 1, 1, 48301, 48501, '{48101}', 48601, 48011, 2),
  (48802, 48701, 2, 2, 48301, 48502, '{48102}', 48602, 48011, 2),
  (48803, 48701, 3, 1, 48302, 48503, '{48103}', 48601, 48012, 2);
-- Radio: two grades in the first week (the 4 of Андреев changed to 5), one
-- in the second; practice: a 3 and an absence; tactics: none.
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, grade_date, teacher_mid) VALUES
  (48201, 48801, 48711, '4', '2026-11-02 10:00', 48101),
  (48201, 48801, 48711, '5', '2026-11-02 10:05', 48101),
  (48202, 48801, 48711, '4', '2026-11-02 10:06', 48101),
  (48201, 48801, 48712, '4', '2026-11-09 10:00', 48101),
  (48201, 48802, 48711, '3', '2026-11-03 12:00', 48102),
  (48202, 48802, 48712, 'н', '2026-11-10 12:00', 48102);
INSERT INTO qdm_homework (gid, sheid, week_id, teacher_mid, text) VALUES (48301, 48801, 48711, 48101, 'Изучить главу 3');
INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, module_type) VALUES (48801, 48711, 1, 'file');

INSERT INTO journalcertification (jcid, jnumber, closed, cid, retake, certdate, gid, idcathedra) VALUES
  (48951, '1', 1, 48501, 0, '2026-12-20', 48301, 48011),
  (48952, '2', 0, 48501, 1, '2027-01-15', 48301, 48011),
  (48953, '3', 0, 48503, 0, '2026-12-25', 48302, 48012),
  (48954, '4', 0, 48503, 0, '2027-03-01', 48302, 48012);

INSERT INTO xp_login_register (subsystem, login, mid, dateenter) VALUES
  ('QOVA', 'gromov', 48101, '2026-11-02 08:30'), ('QOVA', 'gromov', 48101, '2026-11-05 08:40'),
  ('QOVA', 'gromov', 48101, '2026-11-10 08:35'), ('QOVA', 'belova', 48102, '2026-10-15 09:00'),
  ('QOVA', 'orlova', 48104, '2026-11-09 08:05'),
  ('QOVA', 'andreev', 48201, '2026-11-03 18:00'), ('QOVA', 'andreev', 48201, '2026-11-04 18:10'),
  ('QOVA', 'volkov', 48203, '2026-11-06 19:00');
INSERT INTO security_log (issue_time, fromip, username, computername, issue_type, message) VALUES
  ('2026-11-09 08:00:10', '10.20.1.41', 'orlova', 'ARM-305', 1, 'Неверный пароль'),
  ('2026-11-09 08:01:15', '10.20.1.41', 'orlova', 'ARM-305', 1, 'Неверный пароль'),
  ('2026-11-09 08:02:20', '10.20.1.41', 'orlova', 'ARM-305', 6, 'Учётная запись заблокирована'),
  ('2026-11-09 08:03:00', '10.20.7.12', 'orlova', 'ARM-305', 3, 'Адрес не разрешён'),
  ('2026-10-01 07:00:00', '10.20.1.50', 'nobody', 'ARM-101', 1, 'Неверный пароль');

-- A school year without terms yet.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (48402, '2027-2028', '2027-09-01', '2028-07-31');
