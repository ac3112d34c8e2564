-- One study group 941 "111" (learners 951, 952; 953 left on 01.03.2024 with
-- a cause) and its subgroup 942, the discipline 971 in the spring term 912
-- of the year 901, and the lessons of week 3 (Monday 04.03.2024):
--   1057 Mon on the period end (04.03), 1058 Tue ordinary with homework,
--   1059 Wed control lesson, 1060 Thu exam (process of summary group 2),
--   1061 Fri on a holiday carried to 11.03, 1062 Sat on a holiday not
--   carried (another teacher), 1063 Tue of the subgroup 942.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (901, '2023-2024', '2023-09-01', '2024-07-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (911, 'Осенний семестр', 901, '01.09.2023', '31.01.2024', 1),
  (912, 'Весенний семестр', 901, '01.02.2024', '30.06.2024', 1);
INSERT INTO processes (pid, name, summary_group) VALUES
  (921, 'Теоретическое обучение', 0), (922, 'Экзаменационная сессия', 2), (923, 'Практическое обучение', 1);
INSERT INTO eventtools (typeid, alias, typename, processtypeid) VALUES
  (931, 'Лекц', 'Лекция', 921), (932, 'Экз', 'Экзамен', 922), (933, 'ПЗ', 'Практическое занятие', 923);
INSERT INTO faculty (idfaculty, faculty, state) VALUES (981, 'Факультет управления', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, faculty, cathtype, state) VALUES
  (982, 'Кафедра тактики', 981, 0, 'Действующая');
INSERT INTO groupname (gid, name, year, cid, ideducationlevel, idfaculty, idcathedra, owner_gid, class_teacher) VALUES
  (941, '111', 1, -1, 1, 981, 982, 0, NULL),
  (942, '111/1', 1, -1, 1, 981, 982, 941, NULL);
UPDATE groupname SET shortname = '1 подгр.' WHERE gid = 942;
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (941, 901, '111', 1, 1), (942, 901, '111/1', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (951, 'Абрамов', 'Иван', 'Петрович'), (952, 'Борисова', 'Анна', 'Сергеевна'),
  (953, 'Васильев', 'Олег', 'Игоревич'), (954, 'Громов', 'Павел', 'Андреевич'),
  (955, 'Дёмина', 'Елена', 'Викторовна');
INSERT INTO xp_personal_file (mid, sex, rfidid) VALUES
  (951, 'мужской', 'A1B2'), (952, 'женский', NULL), (953, 'мужской', NULL);
INSERT INTO groupuser (mid, gid) VALUES (951, 941), (952, 941);
INSERT INTO xp_status (xp_key, name, "Type") VALUES (961, 'Отчислен по собственному желанию', 'Отчисление');
INSERT INTO groupuser_transfer (mid, group_to, xp_status, xp_date) VALUES (953, 941, 961, '2024-03-01');
INSERT INTO courses (cid, title, course_index) VALUES (971, 'Тактика', 'Б1.О.05'), (972, 'История', 'Б1.О.01');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (985, 'Весна', 901);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (3, '3 неделя', '2024-03-04', '2024-03-10', 985);
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES (991, '1 пара', 901, 540, 630),
  (992, '2 пара', 901, 640, 730);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id, title) VALUES
  (1057, 985, 1, 991, 941, 971, '{954}', 931, 'Тема 1. Основы'),
  (1058, 985, 2, 991, 941, 971, '{954}', 931, 'Тема 2. Наступление'),
  (1059, 985, 3, 991, 941, 971, '{954}', 933, 'Тема 3. Оборона'),
  (1060, 985, 4, 991, 941, 971, '{954}', 932, 'Экзамен'),
  (1061, 985, 5, 991, 941, 971, '{954}', 931, 'Тема 4. Марш'),
  (1062, 985, 6, 991, 941, 971, '{955}', 931, 'Тема 5. Разведка'),
  (1063, 985, 2, 992, 942, 971, '{954}', 933, 'Тема 2. Практика'),
  (1064, 985, 2, 992, 941, 972, '{955}', 931, 'История войн');
INSERT INTO holidays (hid, name, date, fromdate) VALUES
  (981, 'Международный женский день', '2024-03-08', '2024-03-11'), (982, 'День памяти', '2024-03-09', NULL);
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, iscontrol, issecret, isopen) VALUES
  (1057, 3, 0, 0, true, false), (1058, 3, 0, 0, true, true), (1059, 3, 0, 1, false, false),
  (1061, 3, 0, 0, true, false);
INSERT INTO qdm_sh_module_fact (sheid, week_id, module_id, isopen) VALUES (1061, 3, 0, true);
INSERT INTO qdm_homework (sheid, week_id, gid, text) VALUES (1058, 3, 941, 'Изучить главу 2');
INSERT INTO qdm_sh_absence_or_presence_confirmation (sheid, week_id, teacher_mid) VALUES (1058, 3, 954);
INSERT INTO schedule_grades_values (value, text, isgrade, absent_sign) VALUES
  ('5', 'отлично', 1, 0), ('4', 'хорошо', 1, 0), ('3', 'удовл.', 1, 0), ('2', 'неуд.', 1, 0), ('н', 'нет', 0, 1);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade_type, grade, teacher_mid, gradecomment, lessonactivity,
                           grade_date) VALUES
  (951, 1058, 3, 0, '3', 954, '', 0, '2024-03-05 10:00'),
  (951, 1058, 3, 0, '5', 954, 'Отличный ответ', 1, '2024-03-05 10:05'),
  (952, 1058, 3, 0, 'н', 954, '', 0, '2024-03-05 10:06'),
  (951, 1059, 3, 1, '4', 954, '', 0, '2024-03-06 10:00'),
  (952, 1061, 3, 0, '4', 954, 'Перенесено', 0, '2024-03-11 10:00');
INSERT INTO term_grades (mid, cid, trmid, trmtid, grade, mid_teacher) VALUES
  (951, 971, 912, 7, '5', 954), (951, 971, 912, 9, '4', 954), (951, 971, 912, 8, '5', 954),
  (951, 971, 912, 11, 'True', 954), (951, 971, 911, 7, '4', 954);
INSERT INTO options (name, value) VALUES ('educ_periodend', convert_to('04.03.2024', 'UTF8'))
  ON CONFLICT (name) DO UPDATE SET value = excluded.value;
INSERT INTO qdm_year_grades (mid, mid_teacher, cid, grade) VALUES (951, 954, 971, '5');
