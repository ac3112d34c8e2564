-- The reports on the timetable, the teaching load and the rooms: the
-- self-study of the first-course group 112 and of the second-course groups
-- 121 and 122 in rooms of both buildings, in the evening period of the
-- school year's routine, in the weeks of the current term's variant 1; keys
-- 54xxx. Group 111 has none: a self-study hour has no discipline, and the
-- grade book printed on the demo is that of 111's first learner. The rest
-- (lessons in rooms of two buildings, teachers' wishes, a cancelled lesson,
-- curricula and thematic plans) comes with the timetable, curricula and
-- thematic-planning demo rows.
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, idcathedra) VALUES
  (54001, 1, 1, 6, 9, NULL, '{}', '{1}', 2, 1),
  (54002, 1, 3, 6, 9, NULL, '{}', '{1}', 2, 1),
  (54003, 1, 2, 6, 5, NULL, '{}', '{6}', 2, 1),
  (54004, 1, 4, 6, 7, NULL, '{}', '{2}', 2, 1);
