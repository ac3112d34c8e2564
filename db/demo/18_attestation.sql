-- A certification sheet, still without grades, of the seminar of group 111
-- on Monday: the lesson edit form locks its kind and discipline.
INSERT INTO journalcertification (closed, f_qdm_weeks, f_qdm_schedule, whocreate)
SELECT 0, 3, s.sheid, 3
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 4;

-- Term grades of the journal (no sheet) in general tactics for the learners
-- of group 111, in the term that holds today, and the closed exam sheet of the
-- group's tactics lesson of the demo week: its admissions cannot be taken back.
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid)
SELECT 0, p.mid, g.grade, 3, t.trmid, 1, g.kind
  FROM people p
  JOIN (VALUES ('belov', 7, '5'), ('orlova', 7, '4'), ('belov', 11, 'True'), ('orlova', 11, 'True')) g(login, kind, grade)
    ON g.login = p.login
  JOIN terms t ON t.year = 3 AND current_date BETWEEN to_date(t.term_begin, 'DD.MM.YYYY') AND to_date(t.term_end, 'DD.MM.YYYY');
INSERT INTO journalcertification (jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid)
SELECT 'Э-1', 1, 3, s.sheid, 3, s.cid
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 2 AND s.cid = 1;

-- A small question bank of general tactics with two tests, given as the
-- homework test of the demo lecture: Белов has started the common test,
-- Орлова has not.
INSERT INTO enroll_questions (id, cid, oid, eyid, tlid, q_num, q_name, question_text, question_type, score, worktime, status) VALUES
  (1, 1, 2, 0, 0, 1, 'Виды боя', 'Назовите основные виды общевойскового боя.', 2, 2, 3, 0),
  (2, 1, 2, 0, 0, 2, 'Цель обороны', 'Какова цель обороны?', 1, 1, 2, 0),
  (3, 1, 2, 0, 0, 3, 'Встречный бой', 'Что характерно для встречного боя?', 3, 3, 5, 0);
SELECT setval('enroll_questions_id_seq', 3);
INSERT INTO enroll_answers (id, question, answer_text, correct, answer_group) VALUES
  (1, 1, 'Оборона', true, 1), (2, 1, 'Наступление', true, 2), (3, 1, 'Марш', false, 3),
  (4, 2, 'Отразить наступление противника и удержать занимаемый район', true, 1),
  (5, 2, 'Разгромить противника в глубине', false, 2),
  (6, 3, 'Стремление сторон выполнить задачу наступлением', true, 1);
SELECT setval('enroll_answers_id_seq', 6);
INSERT INTO questionset (id, cid, name, oid, eyid, tlid, private, author, description, ball5, ball4, ball3, trying) VALUES
  (1, 1, 'Тест: виды боя', 2, 0, 0, false, 3, 'Проверка знаний по теме «Виды боя и их характеристика»', 6, 5, 3, 1),
  (2, 1, 'Тест: встречный бой', 2, 0, 0, false, 3, 'Индивидуальный тест по встречному бою', 3, 2, 1, 1);
SELECT setval('questionset_id_seq', 2);
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (1, 1, 1), (1, 2, 2), (1, 3, 3), (2, 3, 1);
INSERT INTO question_answers (question, questionset, mid, answer_id, answer_text, archive, received)
SELECT v.question, 1, p.mid, v.answer_id, v.answer_text, 1, timestamp '2026-09-15 19:40' + v.q * interval '1 minute'
  FROM people p,
       (VALUES (1, 1, 1, NULL), (2, 1, 2, NULL), (3, 2, 4, NULL),
               (4, 3, NULL, 'Стремление сторон выполнить задачу наступлением')) v(q, question, answer_id, answer_text)
 WHERE p.login = 'belov';
