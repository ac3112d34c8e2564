-- Homework of the first lecture of group 111 in the demo week.
INSERT INTO qdm_homework (sheid, teacher_mid, task)
SELECT s.sheid, 3, 'Изучить виды боя по учебнику, гл. 1; подготовить конспект'
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1;
