-- Homework of the first lecture of group 111 in the demo week.
INSERT INTO qdm_homework (sheid, teacher_mid, week_id, task)
SELECT s.sheid, 3, 3, 'Изучить виды боя по учебнику, гл. 1; подготовить конспект'
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;

-- The tactics exercise of group 111 in the demo week is a control lesson,
-- the first lecture of the week before it is opened to the learners.
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type, iscontrol, lesson_number)
SELECT s.sheid, 3, 2, 3, 1, 2
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 2 AND s.cid = 1;
INSERT INTO qdm_schedule_modules (sheid, week_id, module_id, event_type, isopen, lesson_number)
SELECT s.sheid, 2, 2, 1, true, 1
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;
