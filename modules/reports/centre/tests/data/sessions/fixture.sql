-- The reports on attestation and examination sessions: one faculty with a
-- group of four learners over two terms of sheets (an exam in the spring, a
-- graded credit test with an absence and a failed retake and a credit test
-- in the autumn, a practice graded in the journal, lesson grades of one
-- week), two groups of additional education (one without its dates), and a curriculum; keys 47xxx.
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES
  (47001, 'Факультет связи', 'ФС', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (47011, 'Кафедра радиосвязи', 'КРС', 47001, 'Действующая');
INSERT INTO struct_divisions (sdid, divisionname, shortname, status, f_owner) VALUES
  (47041, 'Учебно-методический отдел', 'УМО', 0, 0);
INSERT INTO preparation_structure (ps_id, education_level, name, period_year) VALUES
  (47061, 1, 'Специалитет', '1'), (47062, 3, 'Повышение квалификации', '2');
INSERT INTO edu_direction (edu_direct_id, ps_id, name, program_level, program_type) VALUES
  (47031, 47061, 'Инфокоммуникационные технологии и системы специальной связи', 47061, NULL),
  (47032, 47062, 'Эксплуатация цифровых систем связи', 47062, 1);
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (47021, 'МТС', 'Многоканальные телекоммуникационные системы', 47031),
  (47022, 'ЦСС', 'Эксплуатация цифровых систем связи', 47032);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (47100, '2025-2026', '2025-09-01', '2026-07-31'),
  (47101, '2026-2027', '2026-09-01', '2027-07-31'),
  -- a year whose dates are not set yet
  (47102, '2027-2028', NULL, NULL);
INSERT INTO terms (trmid, title, term_begin, term_end, year, term_type_id) VALUES
  (47110, 'Весенний семестр 2025/2026', '01.02.2026', '30.06.2026', 47100, 1),
  (47111, 'Осенний семестр 2026/2027', '01.09.2026', '31.01.2027', 47101, 1),
  (47112, 'Весенний семестр 2026/2027', '01.02.2027', '30.06.2027', 47101, 1),
  (47113, '1 триместр 2026/2027', '01.09.2026', '30.11.2026', 47101, 2);
INSERT INTO groupname (gid, cid, name, year, idcathedra, idfaculty, f_militaryprofession, ideducationlevel, dpo_begin, dpo_end) VALUES
  (47201, -1, '211', 2, 47011, 47001, 47021, 1, NULL, NULL),
  (47202, -1, 'ПК-1', 1, 47011, 47001, 47022, 3, '2026-10-05', '2026-11-27'),
  (47203, -1, 'ПК-2', 1, 47011, 47001, 47021, 3, NULL, NULL),
  -- a group on trimesters
  (47204, -1, '221', 2, 47011, 47001, 47021, 1, NULL, NULL);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (47201, 47100, '111', 1, 1), (47201, 47101, '211', 2, 1), (47202, 47101, 'ПК-1', 1, 1), (47203, 47101, 'ПК-2', 1, 1),
  (47201, 47102, '311', 3, 1), (47204, 47101, '221', 2, 2);
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate) VALUES
  (47301, 'Андреев', 'Павел', 'Сергеевич', '2005-04-12'),
  (47302, 'Борисова', 'Мария', 'Олеговна', '2005-09-30'),
  (47303, 'Власов', 'Игорь', 'Петрович', '2004-12-01'),
  (47304, 'Григорьев', 'Олег', 'Ильич', '2005-02-17'),
  (47311, 'Кузьмин', 'Сергей', 'Андреевич', '1988-06-05'),
  (47312, 'Лебедева', 'Ольга', 'Викторовна', '1990-01-23'),
  (47401, 'Морозов', 'Виктор', 'Николаевич', '1975-03-14');
INSERT INTO groupuser (mid, gid, cid) VALUES
  (47301, 47201, -1), (47302, 47201, -1), (47303, 47201, -1), (47304, 47201, -1),
  (47311, 47202, -1), (47312, 47202, -1);
INSERT INTO groupuser_transfer (mid, cid, xp_date, group_from, group_to) VALUES
  (47301, -1, '2025-09-01', 0, 47201), (47302, -1, '2025-09-01', 0, 47201), (47303, -1, '2025-09-01', 0, 47201),
  (47304, -1, '2025-09-01', 0, 47201);
-- The institution is an institute ("института" in the titles).
INSERT INTO options (name, value) VALUES ('OrganizationCategory', convert_to('1', 'UTF8'));
INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate) VALUES (47051, 47041, NULL, 47401, 100);
INSERT INTO courses (cid, title, alias, course_index) VALUES
  (47501, 'Теория электрической связи', 'ТЭС', 'Б1.О.10'),
  (47502, 'Электропитание средств связи', 'ЭСС', 'Б1.О.11'),
  (47503, 'Войсковая практика', 'ВП', 'Б2.П.01'),
  (47504, 'Физическая подготовка', 'ФП', 'Б1.О.20');
INSERT INTO curriculum_practice (id_curriculum_practice, title, cid, status) VALUES
  (47511, 'Войсковая практика', 47503, 2);
INSERT INTO schedule_grades_values (valid, value, text, isgrade, positive_grade, absent_sign) VALUES
  (47801, '5', 'Отлично', -1, true, 0), (47802, '4', 'Хорошо', -1, true, 0),
  (47803, '3', 'Удовлетворительно', -1, true, 0), (47804, '2', 'Неудовлетворительно', -1, false, 0),
  (47805, 'Н', 'Отсутствовал', 0, false, -1), (47806, 'зач', 'Зачтено', 0, false, 0);
-- The lessons the sheets belong to (the form of control and the retake by
-- their kind and number) and the lecture graded in the week of 02.11.2026.
INSERT INTO qdm_schedule (sheid, gid, cid, pair_type_id, retake, day_of_week, teacher_mid) VALUES
  (47701, 47201, 47501, 54, 0, 1, '{47401}'),
  (47702, 47201, 47502, 74, 0, 5, '{47401}'),
  (47703, 47201, 47502, 74, 1, 5, '{47401}'),
  (47704, 47201, 47504, 49, 0, 4, '{47401}'),
  (47705, 47201, 47501, NULL, 0, 2, '{47401}');
INSERT INTO qdm_schedule_variants (sh_var_id, name, s_year_id) VALUES (47961, 'Основное расписание 2026/2027', 47101);
UPDATE qdm_schedule SET sh_var_id = 47961 WHERE sheid = 47705;
INSERT INTO journalcertification (jcid, jnumber, closed, root_jcid, f_qdm_schedule, cid, retake, certdate, gid, to_diplom) VALUES
  (47601, 'Э-1', 1, NULL, 47701, 47501, 0, '2026-06-15', 47201, 1),
  (47602, 'ЗО-1', 1, NULL, 47702, 47502, 0, '2026-10-30', 47201, 0),
  (47603, 'ЗО-1/1', 1, 47602, 47703, 47502, 1, '2026-11-06', 47201, 0),
  (47604, 'З-1', 1, NULL, 47704, 47504, 0, '2026-11-09', 47201, 0);
INSERT INTO journalcertificationmembers (jcid, mid) VALUES (47601, 47401), (47602, 47401), (47604, 47401);
INSERT INTO term_grades (jcid, mid, grade, trmid, cid, trmtid, "date") VALUES
  (47601, 47301, '5', 47110, 47501, 9, '2026-06-15'), (47601, 47302, '5', 47110, 47501, 9, '2026-06-15'),
  (47601, 47303, '3', 47110, 47501, 9, '2026-06-15'),
  (47602, 47301, '5', 47111, 47502, 7, '2026-10-30'), (47602, 47302, '4', 47111, 47502, 7, '2026-10-30'),
  (47602, 47303, 'Н', 47111, 47502, 7, '2026-10-30'),
  (47603, 47303, '2', 47111, 47502, 7, '2026-11-06'),
  (47604, 47301, 'зач', 47111, 47504, 8, '2026-11-09'), (47604, 47302, 'зач', 47111, 47504, 8, '2026-11-09'),
  (47604, 47303, 'зач', 47111, 47504, 8, '2026-11-09'),
  (0, 47301, '5', 47111, 47503, 5, '2026-10-20'), (0, 47302, '4', 47111, 47503, 5, '2026-10-20');
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, sh_var_id) VALUES
  (47951, '10 неделя', '2026-11-02', '2026-11-08', 47961);
INSERT INTO term_weeks (week_id, trmid, num) VALUES (47951, 47111, 10);
INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade_type, grade, teacher_mid) VALUES
  (47301, 47705, 47951, 0, '5', 47401), (47301, 47705, 47951, 1, '4', 47401),
  (47302, 47705, 47951, 0, '4', 47401), (47303, 47705, 47951, 0, '3', 47401);
-- The curriculum of the group: its forms of control by term.
INSERT INTO educationyears (eyid, name, number) VALUES (47911, '1 курс', 1), (47912, '2 курс', 2);
INSERT INTO termslist (tlid, eyid, name, sorting, "number") VALUES
  (47921, 47911, '2 семестр', 2, '2'), (47922, 47912, '3 семестр', 1, '3');
INSERT INTO curriculum (idcurriculum, cname, status) VALUES (47901, 'Учебный план 11.05.02 (набор 2025 г.)', 2);
INSERT INTO curriculum_detail (idcurriculum, cid, fin_exam, fin_test, fin_test_with_grade) VALUES
  (47901, 47501, '{47921}', NULL, NULL),
  (47901, 47502, NULL, NULL, '{47922}'),
  (47901, 47504, NULL, '{47921,47922}', NULL);
