-- The reports on attendance and on the use of the system: a lesson of the
-- physical training cycle's second teacher (Фёдоров), who has given no grade
-- yet; absences of several reasons in group 112 in the study week of
-- 9 November 2026; failed logins and a block in November. Keys 48xxx.
-- Thursday 12 November, third pair, group 112.
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, pair_type_id, idcathedra, hours) VALUES
  (48001, 1, 4, 3, 5, 6, '{10}', 1, 4, 2);
INSERT INTO qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade, grade_date, teacher_mid, gradecomment) VALUES
  (48001, 17, 6, 3, 'нр', '2026-11-09 09:00', 3, 'Суточный наряд по роте'),
  (48002, 19, 6, 3, 'б', '2026-11-09 09:00', 3, 'Медицинский пункт'),
  (48003, 17, 5, 3, 'Н', '2026-11-11 09:00', 6, NULL),
  (48004, 18, 5, 3, 'нр', '2026-11-11 09:00', 6, 'Караул');
INSERT INTO xp_login_register (xp_key, subsystem, login, mid, dateenter, computername) VALUES
  (48001, 'QOVA', 'fedorov', 10, '2026-11-10 08:50', 'ARM-214'),
  (48002, 'QOVA', 'kovalev', 26, '2026-11-06 10:40', 'ARM-117');
INSERT INTO security_log (id, issue_time, fromip, mid, username, computername, subsystem, issue_type, message) VALUES
  (48001, '2026-11-06 10:15:05', '10.20.3.17', 26, 'kovalev', 'ARM-117', 'QOVA', 1, 'Неверный пароль'),
  (48002, '2026-11-06 10:15:40', '10.20.3.17', 26, 'kovalev', 'ARM-117', 'QOVA', 1, 'Неверный пароль'),
  (48003, '2026-11-06 10:16:12', '10.20.3.17', 26, 'kovalev', 'ARM-117', 'QOVA', 6, 'Учётная запись заблокирована после неудачных попыток'),
  (48004, '2026-11-10 07:55:30', '10.20.5.3', 8, 'titov', 'ARM-305', 'QOVA', 1, 'Неверный пароль');
