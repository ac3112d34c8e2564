-- The reports on permanent tables: a small institution, keys 56xxx.
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES
  (56001, 'Факультет связи', 'ФС', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (56011, 'Кафедра радиосвязи', 'КРС', 56001, 'Действующая');
INSERT INTO struct_divisions (sdid, divisionname, shortname, status, f_owner) VALUES
  (56021, 'Учебный отдел', 'УО', 0, 0);
INSERT INTO military_rank (id_mil_rank, name, title, sorting) VALUES
  (56031, 'полковник', 'полковник', 56031), (56032, 'майор', 'майор', 56032);
INSERT INTO positions (pid, name, shortname, is_teacher) VALUES
  (56041, 'Начальник учебного отдела', 'НУО', false), (56042, 'Преподаватель', 'П', true);
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate) VALUES
  (56101, 'Громов', 'Пётр', 'Ильич', '1975-03-14'),
  (56102, 'Белова', 'Анна', 'Сергеевна', '1984-10-02');
INSERT INTO xp_personal_file (mid, "MilitaryRank", "Position", workstatus, perstype, birthday, "EducationLevel", "All exp",
                              "Ped exp") VALUES
  (56101, 56031, 56041, 'Работает', 'Военнослужащие', '1975-03-14', 'высшее военное', 28, 12),
  (56102, 56032, 56042, 'Работает', 'Военнослужащие', '1984-10-02', 'высшее', 18, 9);
INSERT INTO teachers (pid, mid) VALUES (56051, 56101), (56052, 56102);
INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate) VALUES (56201, 56021, 56041, 56101, 100);
INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate) VALUES (56211, 56011, 56042, 56102, 100);
-- Two study groups of the faculty, their learners (one a foreign citizen), the
-- grades and families of their personal files.
INSERT INTO groupname (gid, cid, name, year, idfaculty, idcathedra, owner_gid) VALUES
  (56301, -1, '111', 1, 56001, 56011, 0), (56302, -1, '112', 1, 56001, 56011, 0);
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate, socialstatus, address) VALUES
  (56111, 'Орлов', 'Иван', 'Петрович', '2006-04-12', 'из семьи военнослужащего', 'г. Тверь'),
  (56112, 'Соколова', 'Мария', 'Андреевна', '2007-01-30', 'из семьи служащих', 'г. Клин'),
  (56113, 'Дюбуа', 'Жан', NULL, '2005-06-01', NULL, NULL),
  (56121, 'Тарасов', 'Олег', 'Викторович', '2001-02-02', NULL, NULL),
  (56122, 'Лебедев', 'Илья', 'Романович', '2001-08-19', NULL, NULL),
  (56123, 'Ветров', 'Денис', 'Алексеевич', '2006-11-23', NULL, NULL);
INSERT INTO groupuser (mid, gid, cid) VALUES (56111, 56301, -1), (56112, 56301, -1), (56113, 56302, -1);
INSERT INTO cmilitaryregion (cmilitaryregion, name) VALUES (56501, 'Западный военный округ');
INSERT INTO xp_personal_file (mid, perstype, birthday, birthplace, familystatus, registrationaddress, foreigncitizen,
                              dist_militaryregion) VALUES
  (56111, 'Военный', '2006-04-12', 'г. Ржев', 'холост', 'г. Тверь, ул. Советская, д. 5', 0, NULL),
  (56112, 'Военный', '2007-01-30', 'г. Клин', 'не замужем', NULL, 0, NULL),
  (56113, 'Военный', '2005-06-01', 'г. Лион', 'холост', NULL, 1, NULL),
  (56121, 'Военный', '2001-02-02', 'г. Бежецк', 'женат', NULL, 0, 56501),
  (56122, 'Военный', '2001-08-19', 'г. Кашин', 'холост', NULL, 0, NULL),
  (56123, 'Военный', '2006-11-23', 'г. Торжок', 'холост', NULL, 0, NULL);
INSERT INTO xp_personal_file_grades (mid, grade, course_name, semestr) VALUES
  (56111, '5', 'Высшая математика', 1), (56111, '4', 'Физика', 1), (56111, '5', 'История', 1),
  (56112, '3', 'Высшая математика', 1), (56112, 'зачтено', 'Физическая подготовка', 1);
INSERT INTO xp_personal_file_family (mid, relationship, lastname, firstname, patronymic, birthday) VALUES
  (56111, 'отец', 'Орлов', 'Пётр', 'Иванович', '1975-05-20');
-- Movements: enrolments, a dismissal and two graduations (statuses of the seed).
INSERT INTO groupuser_transfer (mid, xp_status, xp_date, group_from, group_to) VALUES
  (56111, 7, '2026-09-01', 0, 56301), (56112, 7, '2026-09-01', 0, 56301), (56113, 7, '2026-09-01', 0, 56302),
  (56123, 5, '2026-10-15', 56301, 0), (56121, 4, '2025-06-28', 56302, 0), (56122, 4, '2025-06-28', 56302, 0);
-- A review from the troops of one graduate.
INSERT INTO xp_troop_formation (id, name) VALUES (56511, '20-я гвардейская общевойсковая армия');
INSERT INTO qdm_review (mid, militaryunit, reviewdate, troop_formation_id, taktika, military, generalmilitary, drill, fire,
                        class, conformity) VALUES
  (56121, 'в/ч 71718', '2026-03-10', 56511, '5', '4', '3', '4', '5', 'Не имеет класса', 'Соответствует');
-- The material base: two kinds of objects, one object broken, two rooms.
INSERT INTO training_facilites_object_types (tfotid, title) VALUES (56401, 'Учебные корпуса'), (56402, 'Тренажёры');
INSERT INTO training_facilites_objects (tfoid, short_title, typeid, isactive, operable, broken, canceled) VALUES
  (56411, 'Учебный корпус № 1', 56401, 1, 1, 0, 0), (56412, 'Тренажёр радиостанции', 56402, 1, 1, 1, 0);
INSERT INTO rooms (rid, name, volume, area, tfoid) VALUES
  (56421, 'Аудитория 101', 30, 60.50, 56411), (56422, 'Аудитория 102', 25, 48.00, 56411);
-- Candidates: refused by state, refused by a cause of the code list, and one still in the running.
INSERT INTO svo_codes (id, razdel_code, code, name) VALUES (56701, '790034', '02', 'Негоден по состоянию здоровья');
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, child_birth, faculty, state,
                          causefailureid, causefailure) VALUES
  (56601, 'Кузнецов', 'Артём', 'Олегович', '2008-05-05', 56001, 3, 0, 'Не прошёл профессиональный отбор'),
  (56602, 'Морозов', 'Глеб', 'Ильич', '2008-07-07', 56001, 0, 0, NULL),
  (56603, 'Егоров', 'Максим', 'Сергеевич', '2008-02-14', 56001, 0, 56701, NULL);
-- The organisation tree of these units, as the structure's rebuild makes it.
SELECT xp_fill_departments(true, true);
-- The stored signing of the service indicators: approved by the head of the
-- training department, signed by a teacher.
INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder)
SELECT xp_rpt_id, 56041, 56101, true, true FROM xp_report WHERE name = 'Сведения по  показателям служебной деятельности';
INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signrole, signtype, signreadonly, signpost_text)
SELECT xp_rpt_id, 56042, 56102, 1, NULL, 'Подписал', false, 'Преподаватель кафедры радиосвязи'
  FROM xp_report WHERE name = 'Сведения по  показателям служебной деятельности';
