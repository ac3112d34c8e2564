-- The grade book of a learner: one school year and two terms around today,
-- groups 711 (learners Белов and Орлова, teacher Смирнов) and 712 (learner
-- Зуев, teacher Котов, who heads its department), the curriculum of 711,
-- lessons of the last two weeks with grades (two graded lessons of
-- Тактика on one Monday), final grades and a homework.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (7001, 'Текущий учебный год', current_date - 120, current_date + 200);
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id, term_grade_types) VALUES
  (7011, 'Первый семестр', 7001, to_char(current_date - 90, 'DD.MM.YYYY'), to_char(current_date + 30, 'DD.MM.YYYY'), 1, '79'),
  (7012, 'Второй семестр', 7001, to_char(current_date + 31, 'DD.MM.YYYY'), to_char(current_date + 180, 'DD.MM.YYYY'), 1, '5789');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (7031, 'Белов', 'Иван', 'Петрович'), (7032, 'Орлова', 'Анна', 'Сергеевна'), (7033, 'Зуев', 'Павел', 'Андреевич'),
  (7034, 'Смирнов', 'Олег', 'Ильич'), (7035, 'Котов', 'Николай', 'Викторович');
INSERT INTO students (mid) VALUES (7031), (7032), (7033);
INSERT INTO groupname (gid, name, year, cid, owner_gid, class_teacher, f_militaryprofession) VALUES
  (7021, '711', 1, -1, 0, 7034, 7121), (7022, '712', 1, -1, 0, 7035, NULL);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (7021, 7001, '711', 1, 1), (7022, 7001, '712', 1, 1);
INSERT INTO groupuser (mid, gid, cid) VALUES (7031, 7021, -1), (7032, 7021, -1), (7033, 7022, -1);
INSERT INTO departments (did, name, mid) VALUES (7091, 'Отделение 712', 7035);
INSERT INTO departments_groups (did, gid) VALUES (7091, 7022);
INSERT INTO courses (cid, title, course_index) VALUES (7041, 'Тактика', 'Б1.01'), (7042, 'История', 'Б1.02');
INSERT INTO educationyears (eyid, name, "number") VALUES (7101, '1 курс', 1);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES (7111, 7101, '1 семестр', 1, '1'), (7112, 7101, '2 семестр', 2, '2');
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (7131, 7121, 'Управление подразделениями');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id) VALUES (7141, 'Учебный план 711', 7131);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES (7151, 7141, 7041), (7152, 7141, 7042);
INSERT INTO study_by_terms (id_curr_detail, tlid, eyid) VALUES (7151, 7111, 7101), (7152, 7111, 7101);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (7051, 'Осень', 7001);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (7061, '1 неделя', date_trunc('week', current_date)::date - 14, date_trunc('week', current_date)::date - 8, 7051),
  (7062, '2 неделя', date_trunc('week', current_date)::date - 7, date_trunc('week', current_date)::date - 1, 7051);
INSERT INTO term_weeks (week_id, trmid) VALUES (7061, 7011), (7062, 7011);
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES
  (7071, '1 пара', 7001, 540, 630), (7072, '2 пара', 7001, 640, 730);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id, title) VALUES
  (7081, 7051, 1, 7071, 7021, 7041, '{7034}', 1, 'Виды боя'),
  (7082, 7051, 1, 7072, 7021, 7041, '{7034}', 1, 'Оборона'),
  (7083, 7051, 3, 7071, 7021, 7042, '{7034}', 1, 'Древняя Русь'),
  (7084, 7051, 2, 7071, 7022, 7041, '{7035}', 1, 'Наступление');
INSERT INTO qdm_homework (sheid, week_id, gid, text) VALUES (7083, 7061, 7021, 'Прочитать главу 3');
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade_type, grade, teacher_mid, gradecomment) VALUES
  (7031, 7083, 7061, 0, '2', 7034, 'Исправлена'),
  (7031, 7081, 7061, 0, '5', 7034, 'Отлично'),
  (7031, 7082, 7061, 0, '4', 7034, 'Опоздал'),
  (7031, 7083, 7061, 0, '3', 7034, NULL),
  (7031, 7081, 7062, 0, '4', 7034, NULL),
  (7032, 7081, 7062, 0, '5', 7034, NULL),
  (7033, 7084, 7062, 0, '5', 7035, NULL);
INSERT INTO term_grades (mid, cid, trmid, trmtid, grade, mid_teacher) VALUES
  (7031, 7041, 7011, 7, '5', 7034), (7031, 7041, 7011, 9, '4', 7034), (7031, 7041, 7011, 8, '5', 7034);
INSERT INTO qdm_year_grades (mid, mid_teacher, cid, grade, school_year) VALUES (7031, 7034, 7041, '5', 7001);
