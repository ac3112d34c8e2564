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
INSERT INTO xp_personal_file (mid, "MilitaryRank", perstype, birthday, "EducationLevel", "All exp", "Ped exp") VALUES
  (56101, 56031, 'Военнослужащие', '1975-03-14', 'высшее военное', 28, 12),
  (56102, 56032, 'Военнослужащие', '1984-10-02', 'высшее', 18, 9);
INSERT INTO division_personnel (dpid, sdid, positionid, mid, rate) VALUES (56201, 56021, 56041, 56101, 100);
INSERT INTO cathedra_personnel (cpid, cid, positionid, mid, rate) VALUES (56211, 56011, 56042, 56102, 100);
