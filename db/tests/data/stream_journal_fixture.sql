-- A lecture stream of teacher 8361 on Monday 03.03.2025 (week 8381): general
-- tactics 8401 for the groups 8341 "311", 8342 "312" and 8343 "313" in the
-- second pair (84101..84103) and again in the third (84111..84113), the same
-- lesson in the same room. Around it: 84121 of 8341 in the fourth pair (another
-- discipline), 84131 and 84151 of 8344 in the first and third pair by teacher
-- 8362, 84141 an exam of 8343 in the first pair (process of summary group 2). Learner 8353 left 311
-- before the date; the held lesson 84101 has its fact and homework fact.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (8301, '2024-2025', '2024-09-01', '2025-07-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (8311, 'Весенний семестр', 8301, '01.02.2025', '30.06.2025', 1);
INSERT INTO processes (pid, name, summary_group) VALUES
  (8321, 'Теоретическое обучение', 0), (8322, 'Экзаменационная сессия', 2);
INSERT INTO eventtools (typeid, alias, typename, processtypeid, bmp) VALUES
  (8331, 'Лекц', 'Лекция', 8321,
   decode('89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082', 'hex')),
  (8332, 'ПЗ', 'Практическое занятие', 8321, NULL),
  (8333, 'Экз', 'Экзамен', 8322, NULL);
INSERT INTO groupname (gid, name, year, cid, ideducationlevel, owner_gid) VALUES
  (8341, '311', 3, -1, 1, 0), (8342, '312', 3, -1, 1, 0), (8343, '313', 3, -1, 1, 0), (8344, '314', 3, -1, 1, 0);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (8341, 8301, '311', 3, 1), (8342, 8301, '312', 3, 1), (8343, 8301, '313', 3, 1), (8344, 8301, '314', 3, 1);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (8351, 'Алексеев', 'Антон', 'Ильич'), (8352, 'Белова', 'Вера', 'Олеговна'), (8353, 'Васин', 'Глеб', 'Юрьевич'),
  (8354, 'Глебов', 'Денис', 'Петрович'), (8355, 'Данилова', 'Ева', 'Сергеевна'), (8356, 'Егоров', 'Жан', 'Ильич'),
  (8361, 'Жуков', 'Илья', 'Романович'), (8362, 'Зуева', 'Кира', 'Львовна');
-- Out of alphabetical order on purpose: the rows follow the names.
INSERT INTO groupuser (mid, gid) VALUES
  (8352, 8341), (8351, 8341), (8355, 8342), (8354, 8342), (8356, 8343);
INSERT INTO xp_status (xp_key, name, "Type") VALUES (8363, 'Отчислен по собственному желанию', 'Отчисление');
INSERT INTO groupuser_transfer (mid, group_to, xp_status, xp_date) VALUES (8353, 8341, 8363, '2025-02-20');
INSERT INTO meta_course (id, name) VALUES (8405, 'Тактика общевойсковая');
INSERT INTO courses (cid, title, course_index, meta_course) VALUES
  (8401, 'Общая тактика', 'Б1.О.07', 8405), (8402, 'Военная история', 'Б1.О.02', NULL);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (8371, 'Весна 2025', 8301);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (8381, '5 неделя', '2025-03-03', '2025-03-09', 8371);
-- As the weeks editor stores it: the term keeps the week's own variant (NULL).
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (8381, 8311, NULL, '5 неделя', 5);
-- The next week's own variant is "Весна 2025", but the term binds it to
-- another (the editor stores a variant other than the week's own): its one
-- lesson 84161 of 311 in the third pair, graded for 8351 on 10.03.2025.
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (8373, 'Весна 2025, полевой выход', 8301);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (8382, '6 неделя', '2025-03-10', '2025-03-16', 8371);
INSERT INTO term_weeks (week_id, trmid, sh_var_id, weekname, num) VALUES (8382, 8311, 8373, '6 неделя', 6);
INSERT INTO periods (lid, name, s_year_id, starttime, stoptime) VALUES
  (8391, '1 пара', 8301, 540, 630), (8392, '2 пара', 8301, 640, 730),
  (8393, '3 пара', 8301, 740, 830), (8394, '4 пара', 8301, 840, 930);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, pair_type_id,
                          f_organizations, lesson_num, title) VALUES
  (84101, 8371, 1, 8392, 8341, 8401, '{8361}', '{8301}', 8331, NULL, 1, 'Поточная лекция'),
  (84102, 8371, 1, 8392, 8342, 8401, '{8361}', '{8301}', 8331, NULL, 1, 'Поточная лекция'),
  (84103, 8371, 1, 8392, 8343, 8401, '{8361}', '{8301}', 8331, NULL, 1, 'Поточная лекция'),
  (84111, 8371, 1, 8393, 8341, 8401, '{8361}', '{8301,8302}', 8331, NULL, 1, 'Поточная лекция'),
  (84112, 8371, 1, 8393, 8342, 8401, '{8361}', '{8301}', 8331, NULL, 1, 'Поточная лекция'),
  (84113, 8371, 1, 8393, 8343, 8401, '{8361}', '{8301}', 8331, NULL, 1, 'Поточная лекция'),
  (84121, 8371, 1, 8394, 8341, 8402, '{8361}', '{8301}', 8331, NULL, 1, 'История войн'),
  (84131, 8371, 1, 8391, 8344, 8402, '{8362}', '{8303}', 8332, NULL, NULL, 'Семинар'),
  (84151, 8371, 1, 8393, 8344, 8402, '{8362}', '{8303}', 8332, NULL, NULL, 'Семинар'),
  (84141, 8371, 1, 8391, 8343, 8401, '{8361}', '{8301}', 8333, NULL, NULL, 'Экзамен'),
  (84161, 8373, 1, 8393, 8341, 8401, '{8361}', '{8301}', 8331, NULL, 1, 'Лекция в поле');
-- The planned kind of 312's lesson in the third pair is a practical lesson;
-- the plan homework of 311's.
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type) VALUES (84112, 8381, 0, 8332);
INSERT INTO qdm_homework (sheid, week_id, gid, teacher_mid, text) VALUES
  (84111, 8381, 8341, 8361, 'Прочитать гл. 3 боевого устава');
INSERT INTO qdm_sh_module_fact (sh_mod_fact_id, sheid, week_id, module_id, event_type, module_type, work_count, tema,
                                hw_text, teacher_comments) VALUES
  (84201, 84101, 8381, 0, 8331, 'module', 1, 'Тема 1. Наступление', 'Конспект гл. 1', 'Проведено по плану');
INSERT INTO qdm_homework_fact (hwid, sheid, week_id, gid, teacher_mid, text) VALUES
  (84211, 84101, 8381, 8341, 8361, 'Конспект гл. 1 и схема к нему');
INSERT INTO schedule_grades_values (value, text, isgrade, absent_sign) VALUES
  ('5', 'отлично', 1, 0), ('4', 'хорошо', 1, 0), ('3', 'удовл.', 1, 0), ('2', 'неуд.', 1, 0),
  ('зач', 'зачтено', 1, 0), ('н', 'нет', 0, 1);
INSERT INTO qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade_type, grade, teacher_mid) VALUES
  (84301, 8352, 84101, 8381, 0, '4', 8361),
  (84302, 8351, 84111, 8381, 0, '3', 8361),
  (84303, 8354, 84112, 8381, 0, '5', 8361),
  -- 312's learner graded on 311's lesson, the learner who left, a lesson of another teacher
  (84304, 8354, 84111, 8381, 0, '2', 8361),
  (84305, 8353, 84111, 8381, 0, '5', 8361),
  (84306, 8351, 84131, 8381, 0, '4', 8362),
  -- two grades of one learner: the later row stays
  (84307, 8355, 84112, 8381, 0, '3', 8361),
  (84308, 8355, 84112, 8381, 0, 'н', 8361),
  (84309, 8351, 84161, 8382, 0, '5', 8361);
INSERT INTO options (name, value) VALUES ('educ_periodend', convert_to('01.03.2025', 'UTF8'))
  ON CONFLICT (name) DO UPDATE SET value = excluded.value;
DELETE FROM options WHERE name IN ('unite_lessons_in_journal', 'JournalGradeBlockDays');
