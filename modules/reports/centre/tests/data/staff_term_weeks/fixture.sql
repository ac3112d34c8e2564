-- A programme's group whose week of November 2026 stays on the plain
-- timetable while its term week, as the weeks editor sets it, runs another:
-- a candidate of sciences teaches on the plain one, two teachers without a
-- degree on the term week's. Keys 59xxx.
INSERT INTO AcademicDegree (agid, name, shortname) VALUES (59241, 'Кандидат технических наук', 'к.т.н.');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (59041, 'Андреев', 'Павел', 'Ильич'), (59042, 'Борисова', 'Анна', 'Юрьевна'), (59043, 'Васильев', 'Игорь', 'Олегович');
INSERT INTO xp_personal_file (mid, workstatus, perstype, "AcademicDegree") VALUES
  (59041, 'Работает', 'Военнослужащие', 59241), (59042, 'Работает', 'Военнослужащие', NULL),
  (59043, 'Работает', 'Гражданский персонал', NULL);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (59091, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (59092, '1 семестр', '01.09.2026', '31.01.2027', 59091);
INSERT INTO preparation_structure (ps_id, name, shortname) VALUES (59101, 'Высшее образование - специалитет', 'ВО');
INSERT INTO training_directions (training_direct_id, training_index, training_direct)
VALUES (59111, '11.05.02', 'Специальные радиотехнические системы');
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_level)
VALUES (59121, 'Специальные радиотехнические системы', 59111, 59101);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES (59131, 'СРС', 'Применение систем связи', 59121);
INSERT INTO groupname (gid, name, f_militaryprofession) VALUES (59141, '111', 59131);
INSERT INTO courses (cid, title) VALUES (59211, 'Тактика');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES
  (59201, 'Основное расписание', 59091), (59202, 'Полевой выход', 59091);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id)
VALUES (59221, '11 неделя', '2026-11-09', '2026-11-15', 59201);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (59221, 59092, 59202);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid) VALUES
  (59161, 59201, 1, 1, 59141, 59211, '{59041}'),
  (59162, 59202, 2, 1, 59141, 59211, '{59042,59043}');
