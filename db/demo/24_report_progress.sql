-- Current grades of the autumn term before "today" for the reports on
-- learners' progress: the two weeks before the current one of the main
-- timetable (weeks 1 and 2, dated from the day the demo is loaded), grades 2 to 5 (and one control grade) of group 111 of the
-- faculty of management and of group 211 of the communications faculty,
-- the class teacher of 211, and a holder of the post the option "Zam2"
-- names (the deputy who signs the journal sheet).

UPDATE groupname SET class_teacher = 8 WHERE gid = 8 AND class_teacher IS NULL;

INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (46901, 'Семёнов', 'Андрей', 'Викторович');
INSERT INTO xp_personal_file (xp_pf_id, mid, "Position", "MilitaryRank", perstype) VALUES
  (46901, 46901, 7, 15, 'Сотрудник');

-- Group 111: Белов (4) and Орлова (5); lessons 8 and 7 "Общая тактика",
-- 175 "Тактика подразделений связи", 24 "Философия", 4 "История России".
-- Group 211: Воробьёв (40) and Крылова (41); lessons 197 "Физическая
-- подготовка", 198 "Радиосвязь".
INSERT INTO qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade_type, grade, grade_date, teacher_mid) VALUES
  (46001, 4, 8, 1, 0, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '0 days 09:00', 8),
  (46002, 5, 8, 1, 0, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '0 days 09:00', 8),
  (46003, 4, 7, 1, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '1 days 09:00', 8),
  (46004, 5, 7, 1, 0, '2', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '1 days 09:00', 8),
  (46005, 4, 175, 1, 0, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '2 days 09:00', 8),
  (46006, 5, 175, 1, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '2 days 09:00', 8),
  (46007, 4, 24, 1, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '3 days 09:00', 9),
  (46008, 5, 24, 1, 0, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '3 days 09:00', 9),
  (46009, 4, 4, 1, 0, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '4 days 09:00', 9),
  (46010, 5, 4, 1, 0, '2', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '4 days 09:00', 9),
  (46011, 4, 8, 2, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '0 days 09:00', 8),
  (46012, 5, 8, 2, 0, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '0 days 09:00', 8),
  (46013, 4, 7, 2, 1, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '1 days 09:00', 8),
  (46014, 5, 7, 2, 1, '2', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '1 days 09:00', 8),
  (46015, 4, 175, 2, 0, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '2 days 09:00', 8),
  (46016, 5, 175, 2, 0, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '2 days 09:00', 8),
  (46017, 4, 4, 2, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '4 days 09:00', 9),
  (46018, 5, 4, 2, 0, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '4 days 09:00', 9),
  (46019, 40, 197, 1, 0, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '4 days 11:00', 9),
  (46020, 41, 197, 1, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '4 days 11:00', 9),
  (46021, 40, 198, 1, 0, '4', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '5 days 11:00', 8),
  (46022, 41, 198, 1, 0, '2', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 1) + interval '5 days 11:00', 8),
  (46023, 40, 197, 2, 0, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '4 days 11:00', 9),
  (46024, 41, 197, 2, 0, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '4 days 11:00', 9),
  (46025, 40, 198, 2, 1, '5', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '5 days 11:00', 8),
  (46026, 41, 198, 2, 1, '3', (SELECT wstart_date FROM qdm_weeks WHERE week_id = 2) + interval '5 days 11:00', 8);
