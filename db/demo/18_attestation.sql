-- The sheets of the demo week are dated inside the term the week belongs to
-- (the sheet list finds a sheet's term by its date): a lesson of the week
-- before the term's first day or after its last gets the sheet of that day.
CREATE TEMP TABLE demo_cert_term AS
SELECT to_date(t.term_begin, 'DD.MM.YYYY') AS b, to_date(t.term_end, 'DD.MM.YYYY') AS e
  FROM term_weeks tw JOIN terms t ON t.trmid = tw.trmid WHERE tw.week_id = 3;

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

-- The editable kinds of the same bank, none answered by learners yet: a
-- single choice with two pictures of the store (its text marks the first),
-- a typed answer, an ordering question, and one made of two tasks with
-- their own answers.
INSERT INTO enroll_questions (id, cid, oid, eyid, tlid, q_num, q_name, question_text, question_type, score, worktime,
  status, shuffle_mode, q_pos, id_parent, req_solution) VALUES
  (4, 1, 2, 0, 0, 4, 'Тактический знак', 'Какое подразделение обозначено знаком [*Тактический знак.png*]?', 1, 1, 2, 0, 0,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405104}', NULL, false),
  (5, 1, 2, 0, 0, 5, 'Порядок действий командира', 'Расположите действия командира взвода при получении боевой задачи в правильном порядке.', 4, 2, 3, 0, 1,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405105}', NULL, false),
  (6, 1, 2, 0, 0, 6, 'Дальность прямого выстрела', 'Назовите дальность прямого выстрела из автомата по грудной фигуре, м.', 3, 1, 1, 0, 2,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405106}', NULL, true),
  (7, 1, 2, 0, 0, 7, 'Оборона взвода', 'Ответьте на вопросы об обороне мотострелкового взвода.', 5, 3, 5, 0, 0,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405107}', NULL, false),
  (8, NULL, NULL, 0, 0, 1, 'Ширина опорного пункта', NULL, NULL, 1, 0, 0, 0,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405108}', 7, false),
  (9, NULL, NULL, 0, 0, 2, 'Элементы опорного пункта', NULL, NULL, 1, 0, 0, 0,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405109}', 7, false);
SELECT setval('enroll_questions_id_seq', 9);
INSERT INTO enroll_answers (id, question, answer_text, correct, answer_group, answer_pos) VALUES
  (7, 4, 'Мотострелковый взвод', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0007}'),
  (8, 4, 'Танковый взвод', false, 2, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0008}'),
  (9, 4, 'Артиллерийская батарея', false, 3, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0009}'),
  (10, 5, 'Уяснить задачу', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0010}'),
  (11, 5, 'Рассчитать время', true, 2, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0011}'),
  (12, 5, 'Оценить обстановку', true, 3, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0012}'),
  (13, 5, 'Принять решение', true, 4, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0013}'),
  (14, 6, '350', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0014}'),
  (15, 8, 'До 400 м', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0015}'),
  (16, 8, 'До 1500 м', false, 2, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0016}'),
  (17, 9, 'Окопы и ходы сообщения', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0017}'),
  (18, 9, 'Минные поля', true, 2, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0018}'),
  (19, 9, 'Аэродром', false, 3, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0019}');
SELECT setval('enroll_answers_id_seq', 19);
-- Spread over course years and terms, with two questions of military
-- topography, so that the list's filters narrow it.
UPDATE enroll_questions SET eyid = 2, tlid = 3 WHERE id IN (4, 5, 6);
UPDATE enroll_questions SET eyid = 2, tlid = 4 WHERE id = 7;
INSERT INTO enroll_questions (id, cid, eyid, tlid, q_num, q_name, question_text, question_type, score, worktime, status,
  shuffle_mode, q_pos) VALUES
  (10, 8, 1, 1, 1, 'Масштаб карты', 'Какому расстоянию на местности соответствует 1 см карты масштаба 1:50 000?', 1, 1, 2, 0, 0,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405110}'),
  (11, 8, 1, 2, 2, 'Условные знаки', 'Какие из перечисленных объектов относятся к гидрографии?', 2, 2, 3, 0, 0,
   '{6F1C2A40-3B7D-4E21-9A0C-1D2E3F405111}');
SELECT setval('enroll_questions_id_seq', 11);
INSERT INTO enroll_answers (id, question, answer_text, correct, answer_group, answer_pos) VALUES
  (20, 10, '500 м', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0020}'),
  (21, 10, '50 м', false, 2, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0021}'),
  (22, 10, '5 км', false, 3, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0022}'),
  (23, 11, 'Реки', true, 1, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0023}'),
  (24, 11, 'Озёра', true, 2, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0024}'),
  (25, 11, 'Дороги', false, 3, '{7A2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B0025}');
SELECT setval('enroll_answers_id_seq', 25);
-- Two more tests: Иванова's private one of the editable questions and a
-- topography test of the first term.
INSERT INTO questionset (id, cid, name, oid, eyid, tlid, private, author, description, ball5, ball4, ball3, trying,
  shuffle_answers) VALUES
  (3, 1, 'Самоконтроль: действия командира', 2, 2, 3, true, 2, 'Личный тест преподавателя для подготовки к занятию', 5, 4, 3, 3, true),
  (4, 8, 'Тест: карта и условные знаки', 0, 1, 1, false, 3, 'Входной контроль по военной топографии', 3, 2, 1, 2, false);
SELECT setval('questionset_id_seq', 4);
INSERT INTO questionset_content (id_set, id_question, sortnum) VALUES (3, 4, 1), (3, 5, 2), (3, 6, 3), (4, 10, 1), (4, 11, 2);

-- A small question bank of curriculum 1: questions of the approved
-- programmes "Общая тактика" (1) and "Физическая подготовка" (41) with the
-- competences and indicators each one checks; one retired question.
INSERT INTO curriculum_course_competences (id, id_curriculum_course, compet_code_id) VALUES
  (201, 1, 1), (202, 1, 3), (203, 41, 2);
SELECT setval('curriculum_course_competences_id_seq', (SELECT max(id) FROM curriculum_course_competences));
INSERT INTO curriculum_course_indicators (id, id_curriculum_course, indic_code_id) VALUES (201, 1, 1), (202, 1, 3);
SELECT setval('curriculum_course_indicators_id_seq', (SELECT max(id) FROM curriculum_course_indicators));
INSERT INTO enroll_questions (id, q_name, question_text, score, status, id_parent) VALUES
  (201, 'Виды боя', 'Назовите основные виды общевойскового боя и их цели', 2, 0, NULL),
  (202, 'Боевой порядок роты', 'Из каких элементов состоит боевой порядок мотострелковой роты в обороне?', 3, 0, NULL),
  (203, 'Марш', 'Какие меры охранения применяются на марше?', 2, 0, NULL),
  (204, 'Ориентирование', 'Как определить стороны горизонта без компаса?', 1, 0, NULL),
  (205, 'Огневое поражение', 'Перечислите способы огневого поражения противника', 3, 0, NULL),
  (206, 'Нормативы бега', 'Каков норматив бега на 3 км для курсанта первого курса?', 1, 0, NULL),
  (207, 'Комплексное упражнение', 'Опишите порядок выполнения комплексного упражнения на полосе препятствий', 2, 0, NULL),
  (208, 'Устаревший вопрос', 'Вопрос прежней редакции программы', 1, 1, NULL),
  (209, 'Разведка', 'Какие задачи решает разведывательный дозор?', 2, 0, NULL);
SELECT setval('enroll_questions_id_seq', (SELECT max(id) FROM enroll_questions));
INSERT INTO curriculum_course_enroll_questions (id, id_question, id_curriculum_course) VALUES
  (201, 201, 1), (202, 202, 1), (203, 203, 1), (204, 204, 1), (205, 205, 1), (206, 206, 41), (207, 207, 41), (208, 208, 1), (209, 209, 1);
SELECT setval('curriculum_course_enroll_questions_id_seq', (SELECT max(id) FROM curriculum_course_enroll_questions));
INSERT INTO curriculum_course_question_results (id, id_cc_question, compet_code_id, indic_code_id) VALUES
  (201, 201, 201, 201), (202, 202, 202, 202), (203, 203, 201, NULL), (204, 204, 201, 201), (205, 205, 202, 202),
  (206, 206, 203, NULL), (207, 207, 203, NULL), (208, 208, 201, NULL), (209, 209, 202, 202);
SELECT setval('curriculum_course_question_results_id_seq', (SELECT max(id) FROM curriculum_course_question_results));

-- The two sheets of group 111 above get their dates, group, discipline,
-- numbers and cathedra, as the sheet list writes them.
UPDATE journalcertification jc
   SET certdate = greatest(c.b, least(c.e, v.lesson_date)), gid = v.main_gid, cid = v.cid, idcathedra = 1,
       jnumber = coalesce(jc.jnumber, 'С-1')
  FROM vw_schedule v, demo_cert_term c
 WHERE v.sheid = jc.f_qdm_schedule AND v.week_id = jc.f_qdm_weeks AND jc.certdate IS NULL;

-- The attestation of the demo week: group 111 sits the exam in general
-- tactics on Wednesday and the graded credit test in military topography on
-- Friday. One learner is not admitted to the credit test; the one who failed
-- the exam retakes it on Saturday.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          idcathedra)
SELECT 1, v.day, p.lid, 4, v.cid, ARRAY[3], ARRAY[3], 2, 0, v.kind, 1
  FROM (VALUES (3, 5, 1, 6), (5, 5, 4, 7)) v(day, n, cid, kind)
  JOIN (SELECT lid, row_number() OVER (ORDER BY starttime, lid) AS n FROM periods) p ON p.n = v.n;
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          idcathedra, retake)
SELECT 1, 6, p.lid, 4, 1, ARRAY[3], ARRAY[3], 2, 0, 6, 1, 1
  FROM (SELECT lid FROM periods ORDER BY starttime, lid OFFSET 1 LIMIT 1) p;
INSERT INTO journalcertification (jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid, certdate, gid,
                                  idcathedra, to_diplom)
SELECT CASE s.pair_type_id WHEN 6 THEN 'Э-2' ELSE 'З-1' END, 0, 3, s.sheid, 3, s.cid,
       greatest(c.b, least(c.e, v.lesson_date)), 4, 1, 1
  FROM qdm_schedule s
  JOIN vw_schedule v ON v.sheid = s.sheid AND v.week_id = 3
  CROSS JOIN demo_cert_term c
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.pair_type_id IN (6, 7) AND coalesce(s.retake, 0) = 0;
INSERT INTO journalcertification (jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid, certdate, gid,
                                  idcathedra, root_jcid, retake)
SELECT 'Э-2/1', 0, 3, s.sheid, 3, 1, greatest(c.b, least(c.e, v.lesson_date)), 4, 1, m.jcid, 0
  FROM qdm_schedule s
  JOIN vw_schedule v ON v.sheid = s.sheid AND v.week_id = 3
  JOIN journalcertification m ON m.jnumber = 'Э-2'
  CROSS JOIN demo_cert_term c
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.pair_type_id = 6 AND s.retake = 1;
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType")
SELECT jc.jcid, 3, NULL FROM journalcertification jc WHERE jc.jnumber IN ('Э-2', 'З-1', 'Э-2/1');
-- The head of the cathedra chairs the exam's and the credit test's commissions.
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType")
SELECT jc.jcid, p.mid, 'Председатель комиссии'
  FROM journalcertification jc, people p WHERE jc.jnumber IN ('Э-2', 'З-1') AND p.login = 'morozov';
-- A teacher of the neighbouring discipline sits on the exam's commission.
INSERT INTO journalcertificationmembers (jcid, mid, "teacherType")
SELECT jc.jcid, p.mid, 'Дополнительный'
  FROM journalcertification jc, people p WHERE jc.jnumber = 'Э-2' AND p.login = 'ershova';

-- Admissions and grades of the group's learners, in the term of the week.
DROP TABLE IF EXISTS demo_cert_learners;
CREATE TEMP TABLE demo_cert_learners AS
SELECT gu.mid, row_number() OVER (ORDER BY pe.lastname, gu.mid) AS n, count(*) OVER () AS total
  FROM groupuser gu JOIN people pe ON pe.mid = gu.mid
 WHERE gu.gid = 4 AND coalesce(gu.cid, -1) = -1;
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT 0, l.mid, CASE WHEN l.n = l.total AND c.cid = 4 THEN 'False' ELSE 'True' END, 3, v.trmid, c.cid, 11,
       v.lesson_date, 0
  FROM demo_cert_learners l
  CROSS JOIN (SELECT v.trmid, jc.certdate AS lesson_date FROM journalcertification jc
                JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule AND v.week_id = jc.f_qdm_weeks
               WHERE jc.jnumber = 'Э-2') v
  CROSS JOIN (VALUES (1), (4)) c(cid)
 WHERE NOT EXISTS (SELECT 1 FROM term_grades g WHERE g.mid = l.mid AND g.cid = c.cid AND g.trmid = v.trmid
                      AND g.trmtid = 11);
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT jc.jcid, l.mid,
       CASE WHEN jc.jnumber = 'Э-2' THEN (ARRAY['2', '5', '4', '3', '4'])[1 + (l.n - 1) % 5]
            ELSE (ARRAY['4', '5', '3', '4', '5'])[1 + (l.n - 1) % 5] END,
       3, v.trmid, jc.cid, e.trmtid, jc.certdate, 0
  FROM journalcertification jc
  JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule
  JOIN eventtools e ON e.typeid = s.pair_type_id
  JOIN vw_schedule v ON v.sheid = s.sheid AND v.week_id = jc.f_qdm_weeks
  JOIN demo_cert_learners l ON l.n < l.total OR jc.jnumber = 'Э-2'
 WHERE jc.jnumber IN ('Э-2', 'З-1');
-- The learner graded 2 retakes the exam and gets 4; the retake sheet is closed.
INSERT INTO jc_retake_students (jcid, mid)
SELECT r.jcid, g.mid
  FROM journalcertification r
  JOIN journalcertification m ON m.jcid = r.root_jcid
  JOIN term_grades g ON g.jcid = m.jcid AND g.grade = '2'
 WHERE r.jnumber = 'Э-2/1';
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT r.jcid, s.mid, '4', 3, v.trmid, 1, 9, r.certdate, 1
  FROM journalcertification r
  JOIN jc_retake_students s ON s.jcid = r.jcid
  JOIN vw_schedule v ON v.sheid = r.f_qdm_schedule AND v.week_id = r.f_qdm_weeks
 WHERE r.jnumber = 'Э-2/1';
UPDATE journalcertification SET closed = 1 WHERE jnumber = 'Э-2/1';
-- The second learner sat the exam early on a sheet of its own, now closed;
-- his grade is that sheet's, and the main sheet is not his.
INSERT INTO journalcertification (jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid, certdate, gid,
                                  idcathedra, root_jcid, retake)
SELECT 'Э-2д', 1, m.f_qdm_weeks, m.f_qdm_schedule, 3, m.cid, greatest(c.b, m.certdate - 2), m.gid, m.idcathedra, m.jcid, -1
  FROM journalcertification m, demo_cert_term c WHERE m.jnumber = 'Э-2';
INSERT INTO jc_retake_students (jcid, mid)
SELECT e.jcid, l.mid FROM journalcertification e, demo_cert_learners l WHERE e.jnumber = 'Э-2д' AND l.n = 2;
UPDATE term_grades g SET jcid = e.jcid, retake = -1, "date" = e.certdate
  FROM journalcertification e, journalcertification m, demo_cert_learners l
 WHERE e.jnumber = 'Э-2д' AND m.jnumber = 'Э-2' AND l.n = 2 AND g.jcid = m.jcid AND g.mid = l.mid;
DROP TABLE demo_cert_learners;

-- The learning results the general tactics programme promises for its two
-- competences and their indicators: the directory's texts, the result of
-- УК-1 reworded for the programme.
UPDATE curriculum_course_competences r
   SET study_result = CASE WHEN c.compet_code_id = 1 THEN 'Способен анализировать боевую обстановку и вырабатывать решение'
                           ELSE c.study_result END,
       know = c.know, be_able = c.be_able, have = c.have, experience = c.experience
  FROM competence_codes c
 WHERE c.compet_code_id = r.compet_code_id AND r.id_curriculum_course = 1;
UPDATE curriculum_course_indicators r
   SET study_result = i.name, know = coalesce(i.know, ''), be_able = coalesce(i.be_able, ''), have = coalesce(i.have, '')
  FROM competence_indicators i
 WHERE i.id = r.indic_code_id AND r.id_curriculum_course = 1;

-- The current-control questions of general tactics belong to its bank
-- (discipline 1), two more of them are not linked yet, and the results of
-- two linked questions name what they check: the competence's knowledge
-- and the skill.
UPDATE enroll_questions SET cid = 1 WHERE id IN (201, 202, 203, 204, 205, 209) AND cid IS NULL;
INSERT INTO enroll_questions (id, q_name, question_text, score, status, cid) VALUES
  (210, 'Охранение', 'Какие виды охранения организуются в обороне?', 2, 0, 1),
  (211, 'Инженерное оборудование', 'Каков порядок инженерного оборудования опорного пункта взвода?', 2, 0, 1);
SELECT setval('enroll_questions_id_seq', (SELECT max(id) FROM enroll_questions));
UPDATE curriculum_course_question_results SET result_type = 0 WHERE id = 201;
UPDATE curriculum_course_question_results SET result_type = 1 WHERE id = 202;

-- Белов missed the closed tactics exam sheet Э-1: with the failed exam on
-- Э-2 the absence is his academic debt in the personal file.
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT jc.jcid, p.mid, 'Н', 3, v.trmid, jc.cid, 9, jc.certdate, 0
  FROM journalcertification jc
  JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule AND v.week_id = jc.f_qdm_weeks
  JOIN people p ON p.login = 'belov'
 WHERE jc.jnumber = 'Э-1';

-- The session lessons that have no sheets yet, for the sheet list's
-- "Сформировать": on Saturdays group 5 sits the exam in general tactics and
-- group 7 the graded credit test in philosophy.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          idcathedra)
SELECT 1, 6, p.lid, l.gid, l.cid, ARRAY[t.mid], ARRAY[l.rid], 2, 0, l.kind, 1
  FROM (VALUES (5, 1, 1, 'kuznetsov', 3, 6), (7, 2, 5, 'ivanova', 4, 7)) l(gid, pn, cid, login, rid, kind)
  JOIN (SELECT lid, row_number() OVER (ORDER BY starttime, lid) AS n FROM periods) p ON p.n = l.pn
  JOIN people t ON t.login = l.login;
-- A sheet of group 5 whose lesson belongs to the session's variant, not to
-- the variant of its week: the list shows it silver.
INSERT INTO journalcertification (jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid, certdate, gid,
                                  idcathedra)
SELECT 'Э-3', 0, 3, s.sheid, 3, s.cid, greatest(c.b, least(c.e, w.wstart_date)), s.gid, 1
  FROM qdm_schedule s, qdm_weeks w, demo_cert_term c
 WHERE s.sh_var_id = 2 AND s.gid = 5 AND s.cid = 1 AND s.day_of_week = 1 AND w.week_id = 3;
DROP TABLE demo_cert_term;

-- The thesis defences of the faculty of management at the end of the second
-- demo year: group 101 (cathedra of tactics) and group 102 (cathedra of the
-- humanities) graduated, and the schedule gives each cathedra its day.
INSERT INTO groupname (name, year, idcathedra, f_militaryprofession, idfaculty, yeargraduation, liter, ideducationlevel)
VALUES ('102', 5, 2, 1, 1, 2, '2', 1);
WITH added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, login, information, address)
  VALUES ('Лебедева', 'Анна', 'Викторовна', DATE '2000-05-14', 'lebedeva', '', ''),
         ('Кравцов', 'Денис', 'Олегович', DATE '1999-11-03', 'kravtsov', '', '')
  RETURNING mid, login),
learner AS (INSERT INTO students (mid) SELECT mid FROM added RETURNING mid)
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, transfer_year, who,
                                "when")
SELECT d.mid, -1, 4, y.enddate, g.gid, 0, g.name || ' (5 курс)', 2, a.mid, y.enddate
  FROM added d
  JOIN groupname g ON g.name = CASE d.login WHEN 'lebedeva' THEN '101' ELSE '102' END AND g.yeargraduation = 2
  CROSS JOIN people a CROSS JOIN school_year y
 WHERE a.login = 'admin' AND y.xp_key = 2;
INSERT INTO vkr_protection (termid, idfaculty, begindate, enddate, graduatecount, protocolcount)
SELECT 4, 1, make_date(extract(year FROM enddate)::integer, 6, 20), make_date(extract(year FROM enddate)::integer, 6, 24), 6, 4
  FROM school_year WHERE xp_key = 2;
INSERT INTO vkr_people (vkr_protection_id, mid, avg_grade, protocol_num, protect_date)
SELECT v.id, p.mid, x.grade, x.protocol, v.begindate + x.shift
  FROM vkr_protection v
  JOIN (VALUES ('tarasov', 5, '1', 1), ('lebedeva', 4, '2', 1), ('kravtsov', 3, '3', 3)) x(login, grade, protocol, shift)
    ON true
  JOIN people p ON p.login = x.login;
INSERT INTO vkr_schedule (vkr_protection_id, idcathedra, sh_date)
SELECT v.id, x.cathedra, v.begindate + x.shift FROM vkr_protection v, (VALUES (1, 1), (2, 3)) x(cathedra, shift);
-- Their enrolment into the graduating groups, five years before.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, transfer_year, who, "when")
SELECT p.mid, -1, 7, make_date(extract(year FROM y.begdate)::integer - 3, 9, 1), 0, g.gid, g.name || ' (1 курс)', 0, a.mid,
       make_date(extract(year FROM y.begdate)::integer - 3, 9, 1)
  FROM people p
  JOIN groupname g ON g.name = CASE p.login WHEN 'lebedeva' THEN '101' ELSE '102' END AND g.yeargraduation = 2
  CROSS JOIN people a CROSS JOIN school_year y
 WHERE p.login IN ('lebedeva', 'kravtsov') AND a.login = 'admin' AND y.xp_key = 1;

-- The register of issued education documents: the graduates' diplomas (one
-- with its discipline list, one a duplicate) and an academic certificate.
-- The recipients are of the seeded categories (1 cadets). The manual entry
-- of disciplines takes the kinds with a lower-case "диплом" and the academic
-- certificate's short name; the register leaves out the record books and
-- the letters.
INSERT INTO docs_kinds (docname) VALUES ('Академическая справка'), ('диплом о среднем военно-специальном образовании'),
  ('акад. справка'), ('зачетка'), ('письмо');
-- The military secondary level lays the practices out as two groups.
INSERT INTO preparation_level (title) VALUES ('Средняя военно-специальная подготовка');
INSERT INTO preparation_structure (education_level, shortname, category, name, listener_category, preparation_level)
SELECT 3, 'СВСП', 'Среднее профессиональное образование', 'Среднее профессиональное образование (военно-специальная подготовка)',
       2, idpreparationlevel
  FROM preparation_level WHERE title = 'Средняя военно-специальная подготовка';
INSERT INTO options (name, value) VALUES
  ('Renaming_orge', convert_to('Военный институт связи и управления переименован в 2019 году', 'UTF8'))
ON CONFLICT (name) DO NOTHING;
INSERT INTO docs_journal (owner, owner_kind, doc_kind, registr_nr, series, nr, supplement_series, supplement_nr, date_issued,
                          "date_GAK", num_protocol, chief_gak, secretary, "bossFIO", "Comment", is_duplicate, is_perfect,
                          "trainingQualif", educationlevel, p_mastering_y, need_diplom_grades, mpid)
SELECT p.mid, k.oid, d.did, x.reg, x.ser, x.nr, x.ser, x.nr, y.enddate - 30, y.enddate - 35, x.prot, 'Морозов В.А.',
       'Ершова Т.Н.', 'Соколов И.П.', x.note, x.dup, x.perfect, 'офицер с высшим образованием', 'Специалитет', 5, x.grades,
       -- the speciality of the holder's last group
       (SELECT g.f_militaryprofession FROM groupuser_transfer t JOIN groupname g ON g.gid = coalesce(nullif(t.group_to, 0), t.group_from)
         WHERE t.mid = p.mid ORDER BY t.xp_date DESC, t.xp_key DESC LIMIT 1)
  FROM (VALUES ('tarasov', 1, 'Диплом специалиста', '0001', '107724', '5123456', '1', '', 0, 1, 1),
               ('lebedeva', 1, 'Диплом специалиста', '0002', '107724', '5123457', '1', 'Дубликат взамен утраченного', 1, 0, 1),
               ('kravtsov', 1, 'Академическая справка', '0003', '', '000145', '', '', 0, 0, 0))
       x(login, kind, doc, reg, ser, nr, prot, note, dup, perfect, grades)
  JOIN people p ON p.login = x.login
  JOIN docs_owner_kinds k ON k.oid = x.kind
  JOIN docs_kinds d ON d.docname = x.doc
  CROSS JOIN school_year y
 WHERE y.xp_key = 2;
INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, discipline_quantity, discipline_grade,
                                      discipline_name, discipline_grade_name, discipline_course, discipline_semestr)
SELECT j.djid, x.type, x.cid, x.credits, x.hours, x.grade, x.name, x.grade_name, x.course, x.term
  FROM docs_journal j JOIN people p ON p.mid = j.owner AND p.login = 'tarasov',
       (VALUES (1, 1, '8', '288', '5', 'Общая тактика', 'отлично', 5, 10), (1, 4, '3', '108', '4', 'История России', 'хорошо', 1, 2),
               (3, 1, '', '', '5', 'Курсовая работа по общей тактике', 'отлично', 4, 8),
               (21, 7, '3', '108', '1', 'Учебная практика (ознакомительная)', '5', 2, 4))
       x(type, cid, credits, hours, grade, name, grade_name, course, term);
-- The items of the practice lists, and a diploma of the military secondary
-- level entered by hand: its practices under the two practice groups, the
-- state exam and the programme's volume.
INSERT INTO meta_course (id, name) VALUES (7, 'Учебная практика (ознакомительная)'), (8, 'Войсковая стажировка'),
  (9, 'Государственный экзамен по специальности')
ON CONFLICT (id) DO NOTHING;
INSERT INTO docs_journal (owner, owner_kind, doc_kind, registr_nr, series, nr, date_issued, "date_GAK", num_protocol, chief_gak,
                          secretary, "bossFIO", educationlevel, p_mastering_y, p_mastering_m, need_diplom_grades)
SELECT p.mid, 1, d.did, '0004', '117724', '0012458', y.enddate - 30, y.enddate - 35, '2', 'Морозов В.А.', 'Ершова Т.Н.',
       'Соколов И.П.', 'Среднее профессиональное образование (военно-специальная подготовка)', 2, 10, 1
  FROM people p, docs_kinds d, school_year y
 WHERE p.mid = 904 AND d.docname = 'диплом о среднем военно-специальном образовании' AND y.xp_key = 2;
INSERT INTO docs_journal_disciplines (djid, type, discipline_id, discipline_credits, discipline_quantity, discipline_grade,
                                      discipline_name, discipline_grade_name, discipline_course, discipline_semestr,
                                      means_education, place_training)
SELECT j.djid, x.type, x.cid, x.credits, x.hours, x.grade, x.name, x.grade_name, -1, -1, x.means, x.place
  FROM docs_journal j,
       (VALUES (1, 1, '6', '216', '3', 'Тактика', '4', NULL, NULL),
               (21, -8, '3', '108', '-1', 'Учебная практика', '-1', NULL, NULL),
               (21, 7, '3', '108', '1', 'Учебная практика (ознакомительная)', '5', 'учебный центр связи, радиостанции Р-168',
                'учебный центр института'),
               (22, -9, '6', '216', '-1', 'Производственная практика', '-1', NULL, NULL),
               (22, 8, '6', '216', '3', 'Войсковая стажировка', '4', 'штатная техника связи части', 'войсковая часть 11111'),
               (23, -11, '3', '108', '-1', 'Государственная итоговая аттестация', '-1', NULL, NULL),
               (23, 9, '3', '108', '3', 'Государственный экзамен по специальности', '4', NULL, NULL),
               (24, -12, '120', '4320', '-1', 'Объем образовательной программы', '-1', NULL, NULL),
               (25, -13, '80', '2880', '-1', 'в том числе объем работы во взаимодействии с преподавателем', '-1', NULL, NULL))
       x(type, cid, credits, hours, grade, name, grade_name, means, place)
 WHERE j.registr_nr = '0004';

-- The spring exam in radio communications of group 5212 in the last school
-- year and its retake, both journals closed: Кудрявцев failed it twice (he
-- moves to the next course conditionally), Макаров passed the retake.
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, hours, xp_part, pair_type_id,
                          idcathedra, retake, title)
SELECT v.sheid, NULL, v.day, p.lid, 902, 13, ARRAY[3], 2, 0, 6, 3, v.retake, v.title
  FROM (VALUES (901, 2, 0, 'Экзамен'), (902, 4, 1, 'Пересдача экзамена')) v(sheid, day, retake, title)
  CROSS JOIN (SELECT lid FROM periods ORDER BY starttime, lid LIMIT 1) p;
INSERT INTO journalcertification (jcid, jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid, certdate, gid,
                                  idcathedra, root_jcid, retake)
SELECT v.jcid, v.num, 1, 3, v.sheid, 3, 13, y.enddate - v.before, 902, 3, v.root, v.retake
  FROM (VALUES (901, 'Э-5212', 901, 50, NULL::integer, 0), (902, 'Э-5212/1', 902, 38, 901, 1))
       v(jcid, num, sheid, before, root, retake)
  CROSS JOIN school_year y WHERE y.xp_key = 2;
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, retake)
SELECT v.jcid, v.mid, v.grade, 3, 4, 13, v.retake
  FROM (VALUES (901, 903, '2', 0), (901, 904, '2', 0), (902, 903, '2', 1), (902, 904, '4', 1)) v(jcid, mid, grade, retake);

-- The certification plan of group 111 in the autumn term: its curriculum
-- sets a course-work defence in tactics, credits in history and physical
-- training and an exam in philosophy in the first semester; the history
-- credit already has its main sheet, on a slot of the fifth week.
UPDATE curriculum_detail SET fin_test_work = ARRAY[1] WHERE id_curr_detail = 1;
UPDATE curriculum_detail SET fin_exam = ARRAY[1, 2] WHERE id_curr_detail = 4;
INSERT INTO qdm_schedule (title, cid, gid, xp_part, teacher_mid, rid, sh_var_id, period, day_of_week, pair_type_id, is_webinar)
VALUES ('', 4, 4, 1, ARRAY[7], ARRAY[4], 15, 5, 3, 49, 0);
INSERT INTO journalcertification (cid, certdate, gid, whocreate, whencreate, closed, f_qdm_schedule, f_qdm_weeks, jnumber,
                                  retake, template_zez)
SELECT 4, w.wstart_date + 2, 4, 3, w.wstart_date - 7, 0, s.sheid, w.week_id, 'З-12', 0, 1
  FROM qdm_schedule s JOIN qdm_weeks w ON w.week_id = 5
 WHERE s.sh_var_id = 15 AND s.gid = 4 AND s.day_of_week = 3 AND s.period = 5 AND s.pair_type_id = 49;
INSERT INTO journalcertificationmembers (jcid, mid)
SELECT jc.jcid, 7 FROM journalcertification jc WHERE jc.jnumber = 'З-12';

-- The state final attestation of ВИ-31: the state exam in tactics of the
-- attestation block of its curriculum, in the session week of the term.
INSERT INTO discipline_groups (dis_group_id, discipline_index, discipline_group, dis_cycle_id, sorting)
VALUES (5, 'Б5.1', 'Государственные экзамены', 5, 1);
SELECT setval('discipline_groups_dis_group_id_seq', 5);
INSERT INTO courses (cid, title, alias, dis_group_id, dis_group_ids) VALUES
  (14, 'Государственный экзамен по тактике', 'ГЭ', 5, ARRAY[5]);
SELECT setval('courses_cid_seq', 14);
INSERT INTO q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id) VALUES (5, 14, 5, 5);
INSERT INTO teachers (mid, cid) VALUES (3, 14), (6, 14);
INSERT INTO qdm_schedule (title, cid, gid, xp_part, teacher_mid, rid, sh_var_id, period, day_of_week, pair_type_id, is_webinar)
VALUES ('', 14, 3, 1, ARRAY[3, 6], ARRAY[1], 2, 2, 4, 54, 0);

-- The graded credit test of group 111 was moved a day later at the
-- cathedra's request: its history keeps the date before the move.
INSERT INTO journalcertification_history (jcid, mid, "date", reason)
SELECT jc.jcid, 3, jc.certdate - 1, 'Перенос по просьбе кафедры: преподаватель в командировке'
  FROM journalcertification jc WHERE jc.jnumber = 'З-1';

-- Two state attestation commissions of the current school year and one of
-- the last: staff members with a position of theirs and an outside chairman.
INSERT INTO gia_commissions (commission_number, school_year_id) VALUES ('1', 3), ('2', 3), ('1', 2);
INSERT INTO gia_commission_members (commission_id, mid, fio, position, whochange_mid, whenchange)
SELECT c.id, p.mid, CASE WHEN p.mid IS NULL THEN x.fio ELSE xp_f_get_mid_fio(p.mid, 0) END, coalesce(pos.name, x.pos), a.mid,
       now()
  FROM (VALUES ('1', 3, 1, NULL, 'Белов Сергей Петрович', 'Председатель, начальник кафедры связи в/ч 11111'),
               ('1', 3, 2, 'morozov', NULL, NULL), ('1', 3, 3, 'ivanova', NULL, NULL),
               ('2', 3, 1, 'titov', NULL, NULL), ('2', 3, 2, 'kuznetsov', NULL, NULL),
               ('1', 2, 1, 'morozov', NULL, NULL), ('1', 2, 2, 'ershova', NULL, NULL))
       x(num, year, ord, login, fio, pos)
  JOIN gia_commissions c ON c.commission_number = x.num AND c.school_year_id = x.year
  LEFT JOIN people p ON p.login = x.login
  LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
  LEFT JOIN positions pos ON pos.pid = pf."Position"
  CROSS JOIN people a
 WHERE a.login = 'admin'
 ORDER BY c.id, x.ord;

-- A district and a branch no longer offered to new graduates; a learner's
-- stored choice of them is still listed.
INSERT INTO cmilitaryregion (name, shortname, branch_order, archived) VALUES ('Северный флот', 'СФ', 5, true);
INSERT INTO cmilitarybranches (name, shortname, branch_order, archived) VALUES ('Береговые войска', 'БВ', 5, true);

-- Student projects: the learners of the current year's group with the most
-- learners get a work of every type, in the autumn term, in the group's
-- disciplines (any course when its demand lists none), with every status;
-- most given by the administrator, one by Кузнецов. Two reviews.
WITH grp AS (
  SELECT gu.gid FROM groupuser gu JOIN students s ON s.mid = gu.mid
    JOIN group_history gh ON gh.gid = gu.gid AND gh.school_year = 3
   GROUP BY gu.gid ORDER BY count(DISTINCT gu.mid) DESC, gu.gid LIMIT 1),
learner AS (
  SELECT gu.mid, row_number() OVER (ORDER BY gu.mid) AS n
    FROM (SELECT DISTINCT gu.mid FROM groupuser gu JOIN students s ON s.mid = gu.mid JOIN grp ON grp.gid = gu.gid) gu),
demand AS (
  SELECT qd.q_demand_id FROM grp JOIN groupname g ON g.gid = grp.gid
    JOIN qualif_demands qd ON qd.mpid = g.f_militaryprofession
    JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id
    JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid
   ORDER BY qd.q_demand_id LIMIT 1),
course AS (
  SELECT c.cid, row_number() OVER (ORDER BY c.title, c.cid) AS n FROM courses c
   WHERE c.cid IN (SELECT cid FROM q_demand_disciplines WHERE q_demand_id = (SELECT q_demand_id FROM demand))
      OR NOT EXISTS (SELECT 1 FROM q_demand_disciplines WHERE q_demand_id = (SELECT q_demand_id FROM demand))),
nc AS (SELECT count(*) AS k FROM course),
nl AS (SELECT count(*) AS k FROM learner)
INSERT INTO xp_student_project (title, type, cid, student, teacher, task, result, issuedate, duedate, status, grade)
SELECT v.title, v.type, c.cid, l.mid, t.mid, v.task, v.result, y.begdate + v.issue, y.begdate + v.due, v.status, v.grade
  FROM (VALUES
    (1, 1, 'Курсовая работа', '1', 'Разработать алгоритм расчёта параметров сети связи подразделения и оформить пояснительную записку.',
     'Пояснительная записка представлена, расчёты выполнены в полном объёме.', 5, 60, 4, '5', 'admin'),
    (2, 2, 'Лабораторная работа № 3', '2', 'Выполнить измерения характеристик линии связи и построить графики затухания.',
     'Отчёт с графиками приложен.', 10, 40, 3, NULL, 'admin'),
    (3, 3, 'Отчёт по учебной практике', '3', 'Составить письменный отчёт о выполнении программы учебной практики.',
     NULL, 15, 75, 1, NULL, 'admin'),
    (1, 4, 'Выпускная квалификационная работа', '4', 'Подготовить раздел выпускной работы: обоснование выбора средств связи.',
     NULL, 20, 110, 0, NULL, 'admin'),
    (2, 5, 'Расчётно-графическая работа', '2', 'Рассчитать зоны радиопокрытия и представить расчётно-графическую часть.',
     NULL, 25, 85, 2, NULL, 'kuznetsov')
  ) v(learner, course, title, type, task, result, issue, due, status, grade, login)
  JOIN people t ON t.login = v.login
  CROSS JOIN nc CROSS JOIN nl
  JOIN learner l ON l.n = (v.learner - 1) % greatest(nl.k, 1) + 1
  JOIN course c ON c.n = (v.course - 1) % greatest(nc.k, 1) + 1
  JOIN school_year y ON y.xp_key = 3;
INSERT INTO xp_student_project_review (project, mid, reviewdate, review)
SELECT sp.xp_key, p.mid, sp.issuedate + v.shift, v.review
  FROM xp_student_project sp
  JOIN (VALUES ('Курсовая работа', 'kuznetsov', 50, 'Работа выполнена самостоятельно, расчёты верны; замечания по оформлению списка литературы.'),
               ('Курсовая работа', 'admin', 52, 'Рекомендуется к защите с оценкой «отлично».'),
               ('Лабораторная работа № 3', 'kuznetsov', 28, 'Графики построены без подписей осей, требуется доработка.'))
       v(title, login, shift, review) ON v.title = sp.title
  JOIN people p ON p.login = v.login;
