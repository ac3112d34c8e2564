-- A week of November 2026 kept on the plain timetable while its term week,
-- as the weeks editor sets it, runs the field timetable: group 211 has its
-- Tuesday lesson on each, and the absence is marked on the field one.
-- Keys 58xxx.
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES (58001, 'Факультет связи', 'ФС', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (58011, 'Кафедра радиосвязи', 'КРС', 58001, 'Действующая');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (58201, 'Андреев', 'Кирилл', 'Олегович'), (58202, 'Борисов', 'Денис', 'Юрьевич');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (58401, '2026-2027', '2026-09-01', '2027-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (58411, '1 семестр', '01.09.2026', '31.01.2027', 58401);
INSERT INTO groupname (gid, name, year, idcathedra, idfaculty) VALUES (58301, '211', 2, 58011, 58001);
INSERT INTO group_history (gid, school_year, name, year) VALUES (58301, 58401, '211', 2);
INSERT INTO groupuser (mid, gid) VALUES (58201, 58301), (58202, 58301);
INSERT INTO periods (lid, name) VALUES (58601, '1 пара'), (58602, '3 пара');
INSERT INTO courses (cid, title) VALUES (58501, 'Радиосвязь'), (58502, 'Полевая связь');
INSERT INTO schedule_grades_values (valid, value, text, isgrade, absent_sign) VALUES (58611, 'н', 'Отсутствовал', 0, -1);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES
  (58701, 'Основное расписание', 58401), (58702, 'Полевой выход', 58401);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (58711, '11 неделя', '2026-11-09', '2026-11-15', 58701);
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (58711, 58411, 58702);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, hours) VALUES
  (58801, 58701, 2, 58601, 58301, 58501, 2), (58802, 58702, 2, 58602, 58301, 58502, 2);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade, grade_date) VALUES
  (58202, 58802, 58711, 'н', '2026-11-10 12:00');
