-- The homework editors' lessons: group 8251 "221" (learners 8291, 8292,
-- 8293) on course year 8261 (1st), the spring term of 2023-2024 after an
-- autumn term, so its term-list entry is the even one (8272). Lesson 8201
-- (Tue 05.03.2024, discipline 8281, topic 8341) has the plan lesson 8301
-- with a task, 2.5 hours and learner material; 8202 has none; 8203 is a
-- held lesson for fact mode. Question sets: 8321 (on the lesson's topic,
-- started by 8291), 8322 (another topic), 8323 private of another author,
-- 8324 without questions, 8325 of another course year.
INSERT INTO school_year (xp_key, name) VALUES (8231, '2023-2024 (домашние задания)');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (8241, 'Осенний семестр', 8231, '01.09.2023', '31.01.2024', 1),
  (8242, 'Весенний семестр', 8231, '01.02.2024', '30.06.2024', 1);
INSERT INTO groupname (gid, name, year) VALUES (8251, '221', 1);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (8251, 8231, '221', 1, 1);
INSERT INTO educationyears (eyid, name, number) VALUES (8261, '1 курс (ДЗ)', 1);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (8271, 8261, '1 семестр', 1, '1'), (8272, 8261, '2 семестр', 2, '2');
INSERT INTO courses (cid, title, course_index) VALUES (8281, 'Военная топография', 'Б1.О.07');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (8291, 'Ершов', 'Денис', 'Олегович'), (8292, 'Жукова', 'Мария', 'Ивановна'), (8293, 'Зайцев', 'Артём', 'Петрович');
INSERT INTO organizations (oid, cid, title) VALUES (8341, 8281, 'Ориентирование на местности'), (8342, 8281, 'Топографические карты');
INSERT INTO course_tema_detail (id, title, homework, hw_hours) VALUES (8301, 'Занятие 3', 'Прочитать главу 3', 2.5);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (8221, 'Весна (ДЗ)', 8231);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (8211, '10 неделя', '2024-03-04', '2024-03-10', 8221);
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, f_organizations, course_tema_detail_id, title) VALUES
  (8201, 8221, 2, 1, 8251, 8281, 8342, 8301, 'Занятие 3'),
  (8202, 8221, 3, 1, 8251, 8281, 8342, NULL, 'Занятие 4'),
  (8203, 8221, 4, 1, 8251, 8281, 8342, NULL, 'Занятие 5');
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id) VALUES (8201, 8211, 8341);
INSERT INTO enroll_questions (id, cid, eyid, tlid, q_name, question_text, score, worktime, question_type) VALUES
  (8311, 8281, 0, 0, 'Азимут', 'Что такое азимут?', 2, 3, 1),
  (8312, 8281, 8261, 8272, 'Масштаб', 'Масштаб карты 1:50000 — это?', 3, 5, 1);
INSERT INTO questionset (id, cid, name, oid, eyid, tlid, private, author) VALUES
  (8321, 8281, 'Тест по ориентированию', 8341, 8261, 8272, false, 8291),
  (8322, 8281, 'Тест по картам', 8342, 0, 0, NULL, 8291),
  (8323, 8281, 'Черновик преподавателя', 8342, 0, 0, true, 8299),
  (8324, 8281, 'Пустой тест', 8342, 0, 0, false, 8291),
  (8325, 8281, 'Тест второго курса', 8342, 8262, 0, false, 8291);
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES
  (8321, 8311, 1), (8321, 8312, 2), (8322, 8311, 1), (8323, 8311, 1), (8325, 8311, 1);
INSERT INTO question_answers (question, questionset, mid, answer_text, archive) VALUES
  (8311, 8321, 8291, 'Угол от севера', 1);
