-- Two faculties with a group each; group 111 has grades 2 to 5 over two
-- terms (a corrected grade, a control grade, an absence mark) and Волков
-- only failing grades; group 211 has one learner. Lesson dates: the weeks
-- of 02.11 and 09.11.2026 (Monday the first day), 02.03.2026 last term.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (46000, '2025-2026', '2025-09-01', '2026-08-31'),
  (46001, '2026-2027', '2026-09-01', '2027-08-31');
INSERT INTO terms (trmid, title, year, term_begin, term_end, term_type_id) VALUES
  (46010, '2 семестр 2025-2026', 46000, '01.02.2026', '30.06.2026', 1),
  (46011, '1 семестр 2026-2027', 46001, '01.09.2026', '31.01.2027', 1);
INSERT INTO faculty (idfaculty, faculty, "ShortName", state) VALUES
  (46101, 'Факультет связи', 'ФС', 'Действующий'),
  (46102, 'Факультет радиоэлектроники', 'ФРЭ', 'Действующий');
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (46201, 'Кафедра связи', 'КС', 46101, 'Действующая'),
  (46202, 'Кафедра радиотехники', 'КРТ', 46102, 'Действующая');
INSERT INTO courses (cid, title, alias, _idcathedra) VALUES
  (46301, 'Теория электрической связи', 'ТЭС', 46201),
  (46302, 'Радиотехнические системы', 'РТС', 46202);
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (46901, 'Полковник', 'полковник');
INSERT INTO positions (pid, name) VALUES (46951, 'Заместитель начальника института по учебной работе');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (46401, 'Петров', 'Иван', 'Сергеевич'),
  (46411, 'Андреев', 'Алексей', 'Петрович'),
  (46412, 'Борисов', 'Борис', 'Олегович'),
  (46413, 'Волков', 'Виктор', 'Ильич'),
  (46421, 'Григорьев', 'Георгий', 'Денисович'),
  (46431, 'Смирнов', 'Олег', 'Николаевич');
INSERT INTO xp_personal_file (xp_pf_id, mid, "Position", "MilitaryRank") VALUES (46961, 46431, 46951, 46901);
INSERT INTO options (name, value) VALUES ('Zam2', convert_to('46951', 'UTF8'))
  ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value;
INSERT INTO groupname (gid, cid, name, year, idcathedra, idfaculty, class_teacher) VALUES
  (46501, -1, '111', 1, 46201, 46101, 46401),
  (46502, -1, '211', 2, 46202, 46102, 46401);
INSERT INTO groupuser (id, mid, gid, cid) VALUES
  (46511, 46411, 46501, -1), (46512, 46412, 46501, -1), (46513, 46413, 46501, -1), (46521, 46421, 46502, -1);
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES
  (46600, 'Весна 2026', 46000), (46601, 'Осень 2026', 46001);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, day_end, sh_var_id) VALUES
  (46700, '27 неделя', '2026-03-02', '2026-03-08', 0, 5, 46600),
  (46701, '10 неделя', '2026-11-02', '2026-11-08', 0, 5, 46601),
  (46702, '11 неделя', '2026-11-09', '2026-11-15', 0, 5, 46601);
INSERT INTO term_weeks (tw_id, week_id, trmid, sh_var_id, weekname, num) VALUES
  (46700, 46700, 46010, 46600, '27 неделя', 27),
  (46701, 46701, 46011, 46601, '10 неделя', 10),
  (46702, 46702, 46011, 46601, '11 неделя', 11);
INSERT INTO eventtools (typeid, alias, typename, name) VALUES (46990, 'пз', 'Практическое занятие', 'Практическое занятие');
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, pair_type_id) VALUES
  (46800, 46600, 1, 1, 46501, 46301, 46990),
  (46801, 46601, 1, 1, 46501, 46301, 46990),
  (46802, 46601, 2, 1, 46501, 46302, 46990),
  (46803, 46601, 3, 1, 46502, 46302, 46990);
INSERT INTO qdm_sh_grades (id_sh_grade, student_mid, sheid, week_id, grade_type, grade) VALUES
  (46001, 46411, 46801, 46701, 0, '5'), (46002, 46411, 46801, 46702, 0, '4'),
  (46003, 46411, 46802, 46701, 0, '5'), (46004, 46411, 46802, 46702, 1, '5'),
  (46005, 46411, 46802, 46702, 0, 'н'),
  (46006, 46412, 46801, 46701, 0, '3'), (46007, 46412, 46801, 46702, 0, '4'),
  (46008, 46412, 46802, 46701, 0, '2'), (46009, 46412, 46802, 46701, 0, '3'),
  (46010, 46413, 46801, 46701, 0, '2'), (46011, 46413, 46802, 46701, 0, '2'),
  (46012, 46413, 46802, 46702, 1, '2'),
  (46013, 46421, 46803, 46701, 0, '4'), (46014, 46421, 46803, 46702, 0, '5'),
  (46015, 46411, 46800, 46700, 0, '3'), (46016, 46412, 46800, 46700, 0, '5'),
  (46017, 46413, 46800, 46700, 0, '2');
INSERT INTO group_history (ghid, gid, school_year, name, year, trmid) VALUES
  (46530, 46501, 46000, '111', 1, 46010), (46531, 46501, 46001, '111', 1, 46011),
  (46532, 46502, 46000, '211', 2, 46010), (46533, 46502, 46001, '211', 2, 46011);
INSERT INTO educationyears (eyid, name, number) VALUES (46541, '1 курс', 1), (46542, '2 курс', 2);
-- The admissions into the groups (the learner lists follow them).
INSERT INTO groupuser_transfer (xp_key, mid, xp_date, group_from, group_to, group_to_text) VALUES
  (46551, 46411, '2025-09-01', 0, 46501, '111'), (46552, 46412, '2025-09-01', 0, 46501, '111'),
  (46553, 46413, '2025-09-01', 0, 46501, '111'), (46554, 46421, '2024-09-01', 0, 46502, '211');
