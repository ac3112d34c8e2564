-- The homework results journal: one school year and term around today, a
-- faculty with two cathedras, groups 761 (learners Акимов and Быкова; Тактика
-- by Гусев, Связь by Дронов) and 762 (learner Воронов, Связь by Дронов), and
-- homework of the last three weeks with deadlines, hand-in dates and grades.
-- Two homework of Тактика fall on one date.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (7601, 'Текущий учебный год', current_date - 120, current_date + 200);
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (7611, 'Первый семестр', 7601, to_char(current_date - 90, 'DD.MM.YYYY'), to_char(current_date + 30, 'DD.MM.YYYY'), 1),
  (7612, 'Второй семестр', 7601, to_char(current_date + 31, 'DD.MM.YYYY'), to_char(current_date + 180, 'DD.MM.YYYY'), 1);
INSERT INTO faculty (idfaculty, faculty) VALUES (7621, 'Факультет управления');
INSERT INTO cathedras (idcathedra, cathedra, faculty, cathtype) VALUES
  (7622, 'Кафедра тактики', 7621, 0), (7623, 'Кафедра связи', 7621, 0);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (7641, 'Акимов', 'Илья', 'Олегович'), (7642, 'Быкова', 'Мария', 'Андреевна'), (7643, 'Воронов', 'Пётр', 'Ильич'),
  (7644, 'Гусев', 'Антон', 'Петрович'), (7645, 'Дронов', 'Сергей', 'Васильевич');
INSERT INTO students (mid) VALUES (7641), (7642), (7643);
INSERT INTO groupname (gid, name, year, cid, owner_gid, idcathedra, ideducationlevel) VALUES
  (7631, '761', 1, -1, 0, 7622, 1), (7632, '762', 1, -1, 0, 7623, 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (7631, 7601, '761', 1, 1), (7632, 7601, '762', 1, 1);
INSERT INTO groupuser (mid, gid, cid) VALUES (7641, 7631, -1), (7642, 7631, -1), (7643, 7632, -1);
INSERT INTO courses (cid, title, course_index) VALUES (7651, 'Тактика', 'Б1.01'), (7652, 'Связь', 'Б1.03');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (7661, 'Осень', 7601);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (7671, '1 неделя', date_trunc('week', current_date)::date - 14, date_trunc('week', current_date)::date - 8, 7661),
  (7672, '2 неделя', date_trunc('week', current_date)::date - 7, date_trunc('week', current_date)::date - 1, 7661);
-- The first week as the weeks editor binds a year left without a variant
-- (0): the week's own variant; the second without one (NULL): the same.
INSERT INTO term_weeks (week_id, trmid, sh_var_id) VALUES (7671, 7611, 0), (7672, 7611, NULL);
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES
  (7601, '1 пара', 7601, 540, 630), (7602, '2 пара', 7601, 640, 730);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id, title) VALUES
  (7681, 7661, 1, 7601, 7631, 7651, '{7644}', 1, 'Виды боя'),
  (7682, 7661, 3, 7601, 7631, 7651, '{7644}', 1, 'Оборона'),
  (7685, 7661, 3, 7602, 7631, 7651, '{7644}', 1, 'Наступление'),
  (7683, 7661, 2, 7601, 7631, 7652, '{7645}', 1, 'Радиостанции'),
  (7684, 7661, 2, 7602, 7632, 7652, '{7645}', 1, 'Радиостанции');
INSERT INTO qdm_homework (hwid, sheid, week_id, gid, teacher_mid, text, task, deadline) VALUES
  (7691, 7681, 7671, 7631, 7644, 'Виды боя', 'Выучить виды боя', current_date - 10),
  (7692, 7682, 7672, 7631, 7644, 'Оборона', 'Схема обороны взвода', current_date + 3),
  (7694, 7685, 7672, 7631, 7644, 'Наступление', 'Порядок наступления', current_date - 2),
  (7695, 7683, 7672, 7631, 7645, 'Радиостанции', 'Позывные', current_date - 1),
  (7696, 7684, 7672, 7632, 7645, 'Радиостанции', 'Позывные', current_date - 1);
INSERT INTO qdm_homework_student (hwid, type, student_mid, text) VALUES
  (7691, 2, 7641, 'Индивидуально: виды обороны');
INSERT INTO qdm_homework_result (hwid, mid, done) VALUES
  (7691, 7641, current_date - 9), (7692, 7642, current_date - 1);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade_type, grade, teacher_mid) VALUES
  (7641, 7681, 7671, 32, '4', 7644), (7641, 7681, 7671, 32, '5', 7644), (7641, 7681, 7671, 0, '3', 7644);
