-- Learners' personal files: two courses of the higher level and one group of
-- the secondary level, full and partial files, two commissariats (one without
-- a name), a personal number with separators; keys 52xxx.
INSERT INTO options (name, value) VALUES ('GOU_Name1', convert_to('Военного института связи', 'UTF8'));
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES
  (52001, 'Факультет связи', 'ФС', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (52011, 'Кафедра радиосвязи', 'КРС', 52001, 'Действующая');
INSERT INTO educationyears (eyid, name, number) VALUES (52021, '1 курс', 1), (52022, '2 курс', 2);
INSERT INTO preparation_structure (ps_id, education_level, shortname, name, period_year) VALUES
  (52031, 1, 'Спец.', 'Специалитет', '5'), (52032, 2, 'СПО', 'Подготовка специалистов среднего звена', '3');
-- As the standards' form stores them: the level in program_level only.
INSERT INTO edu_direction (edu_direct_id, program_level, name) VALUES
  (52041, 52031, 'Инфокоммуникационные технологии и системы специальной связи'),
  (52042, 52032, 'Сети связи и системы коммутации');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (52051, 'ППС', 'Применение подразделений связи', 52041), (52052, 'ТС', 'Техник связи', 52042);
INSERT INTO groupname (gid, cid, name, year, idfaculty, idcathedra, f_militaryprofession, ideducationlevel) VALUES
  (52061, -1, '111', 1, 52001, 52011, 52051, 1), (52062, -1, '211', 2, 52001, 52011, 52051, 1),
  (52063, -1, '121', 1, 52001, 52011, 52052, 2);
INSERT INTO militarydistrict (mdid, name) VALUES (52071, 'Западный военный округ'), (52072, 'Южный военный округ');
INSERT INTO militarycommissariat (mcid, name) VALUES (52081, 'Военный комиссариат Тверской области'), (52082, '');
INSERT INTO xp_clients (idclient, name, is_commisariat, mdid) VALUES
  (52091, 'отдел г. Твери', true, 52071), (52092, 'Военный комиссариат г. Ростова-на-Дону', true, 52072);
INSERT INTO military_rank (id_mil_rank, name, title, sorting) VALUES
  (52101, 'рядовой', 'рядовой', 52101), (52102, 'младший сержант', 'младший сержант', 52102),
  (52103, 'полковник', 'полковник', 52103);
INSERT INTO positions (pid, name, shortname) VALUES (52111, 'Начальник учебно-методического отдела', 'Нач УМО');
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (52121, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (52201, 'Андреев', 'Илья', 'Петрович'), (52202, 'Волков', 'Семён', 'Олегович'),
  (52203, 'Гусев', 'Артём', 'Игоревич'), (52204, 'Дёмин', 'Павел', 'Андреевич'),
  (52205, 'Егоров', 'Кирилл', 'Денисович'), (52206, 'Жуков', 'Роман', 'Ильич'), (52301, 'Кузнецов', 'Олег', 'Викторович');
INSERT INTO students (mid) VALUES (52201), (52202), (52203), (52204), (52205), (52206);
INSERT INTO groupuser (mid, gid, cid) VALUES (52201, 52061, -1), (52202, 52061, -1), (52203, 52062, -1), (52204, 52063, -1);
INSERT INTO xp_personal_file (mid, "MilitaryRank", birthday, birthplace, number, "EducationLevel", familystatus,
                              f_commissariat, f_milstruct, "Phone cell", residingaddress, "Position") VALUES
  (52201, 52101, '2008-04-12', 'г. Тверь', 'Т-123 456', 'среднее общее', 'холост', 52081, 52091, '+7 900 111-22-33',
   'г. Тверь, ул. Советская, д. 5', NULL),
  (52202, 52101, '2008-07-30', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (52203, 52102, '2007-01-05', 'г. Псков', '7712', 'среднее общее', 'женат', 52081, 52091, NULL, NULL, NULL),
  (52204, 52101, '2009-02-20', 'г. Ростов-на-Дону', NULL, 'основное общее', 'холост', 52082, 52092, NULL, NULL, NULL),
  (52205, 52101, '2008-11-11', 'г. Курск', NULL, 'среднее общее', 'холост', NULL, NULL, NULL, NULL, NULL),
  (52301, 52103, '1972-05-17', NULL, NULL, 'высшее военное', 'женат', NULL, NULL, NULL, NULL, 52111);
INSERT INTO xp_personal_file_family (mid, lastname, firstname, patronymic, relationship) VALUES
  (52201, 'Андреев', 'Пётр', 'Ильич', 'Отец'), (52201, 'Андреева', 'Мария', 'Сергеевна', 'Мать');
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, group_from_text, prikaz) VALUES
  (52401, 52201, -1, 7, '2025-08-01', 0, 52061, '111', NULL, '№ 150 от 01.08.2025'),
  (52402, 52205, -1, 7, '2025-08-01', 0, 52061, '111', NULL, '№ 150 от 01.08.2025'),
  (52403, 52205, -1, 5, '2026-10-15', 52061, 0, NULL, '111', '№ 210 от 15.10.2026'),
  (52404, 52206, -1, 6, '2026-06-20', 52062, 0, NULL, '211', '№ 98 от 20.06.2026'),
  (52405, 52203, -1, 7, '2024-08-01', 0, 52062, '211', NULL, '№ 140 от 01.08.2024');
INSERT INTO group_history (ghid, gid, school_year, name, year) VALUES
  (52131, 52061, 52121, '111', 1), (52132, 52062, 52121, '211', 2), (52133, 52063, 52121, '121', 1);
INSERT INTO courses (cid, title) VALUES (52141, 'Основы построения систем связи');
INSERT INTO terms (trmid, title, term_begin, term_end, year) VALUES (52151, '1 семестр', '01.09.2026', '31.01.2027', 52121);
INSERT INTO term_grades (mid, cid, trmid, grade, grade_date) VALUES
  (52204, 52141, 52151, '3', '2026-10-20'), (52204, 52141, 52151, '4', '2026-11-02');
-- Admissions to the institution (the extracts' status), an arrival district with its code.
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, group_from_text, prikaz) VALUES
  (52406, 52204, -1, 11, '2026-08-01', 0, 52063, '121', NULL, '№ 160 от 01.08.2026'),
  (52407, 52203, -1, 11, '2024-07-30', 0, 52062, '211', NULL, '№ 138 от 30.07.2024');
UPDATE militarydistrict SET SVOCode = 'ЮВО' WHERE mdid = 52072;
UPDATE xp_personal_file SET f_militarydistrictarrival = 52072 WHERE mid = 52204;
-- Candidates of two intakes: this school year's (two admission groups) and
-- the year before's, whose candidate must not be listed.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES (52122, '2025/2026', '2025-09-01', '2026-08-31');
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (52161, '2027', 'Набор 2027', 52121), (52162, '2026', 'Набор 2026', 52122);
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, child_birth, studyyear, faculty, group_nr,
                          birthplace, child_edu, post_addr, tel_mobile, commissariat, f_milstruct,
                          father_lastname, father_firstname, father_midname, mother_lastname, mother_firstname, mother_midname) VALUES
  (52501, 'Иванов', 'Олег', 'Сергеевич', '2009-03-01', 52161, 52001, 1, 'г. Тверь', 'среднее общее', 'г. Тверь', '+7 900 000-00-01',
   52081, 52091, 'Иванов', 'Сергей', 'Олегович', NULL, NULL, NULL),
  (52502, 'Кравцов', 'Максим', 'Юрьевич', '2008-12-10', 52161, 52001, 2, 'г. Курск', 'среднее общее', NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, 'Кравцова', 'Анна', 'Петровна'),
  (52503, 'Лосев', 'Артур', 'Павлович', '2008-05-05', 52162, 52001, 1, 'г. Орёл', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL);
-- A group of the 2025 intake, "131" in its first course and "231" now,
-- graduated on 30.10.2026 through the movement forms (its learners' rows
-- left it, so its membership is empty), and a learner of it expelled in its
-- first course; keys 526xx.
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (52163, '2025', 'Набор 2025', 52122);
INSERT INTO groupname (gid, cid, name, year, idfaculty, idcathedra, f_militaryprofession, ideducationlevel, syid, yeargraduation) VALUES
  (52064, -1, '231', 2, 52001, 52011, 52052, 2, 52163, 52121);
INSERT INTO group_history (ghid, gid, school_year, name, year) VALUES
  (52134, 52064, 52122, '131', 1), (52135, 52064, 52121, '231', 2);
INSERT INTO people (mid, lastname, firstname, patronymic) VALUES
  (52207, 'Зуев', 'Денис', 'Олегович'), (52208, 'Ильин', 'Глеб', 'Романович');
INSERT INTO students (mid) VALUES (52207), (52208);
INSERT INTO xp_personal_file (mid, "MilitaryRank", birthday, birthplace, familystatus) VALUES
  (52207, 52102, '2006-09-14', 'г. Калуга', 'холост'), (52208, 52101, '2007-03-03', 'г. Тула', 'холост');
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_from_text, group_to, group_to_text, prikaz,
                                who, "when", order_id, transfer_year) VALUES
  (52601, 52207, -1, 7, '2025-08-01', 0, NULL, 52064, '131', '№ 150 от 01.08.2025', -1, '2025-08-01 09:00', 0, 52122),
  (52602, 52208, -1, 7, '2025-08-01', 0, NULL, 52064, '131', '№ 150 от 01.08.2025', -1, '2025-08-01 09:00', 0, 52122),
  (52603, 52208, -1, 6, '2026-05-20', 52064, '131', 0, NULL, '№ 77 от 20.05.2026', -1, '2026-05-20 09:00', 0, 52122),
  (52604, 52207, -1, 4, '2026-10-30', 52064, '231', 0, NULL, '№ 230 от 30.10.2026', -1, '2026-10-30 09:00', 0, 52121);
