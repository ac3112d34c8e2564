-- A small staff of the personnel tests: two faculties with cathedras and a
-- department, eight staff persons in several statuses and a learner with a
-- personal file. Keys 9700-9999; loading again starts from scratch.
DELETE FROM cathedra_personnel WHERE cid BETWEEN 9700 AND 9799;
DELETE FROM faculty_personnel WHERE facultyid BETWEEN 9700 AND 9799;
DELETE FROM division_personnel WHERE sdid BETWEEN 9700 AND 9799;
DELETE FROM permission2mid WHERE mid BETWEEN 9800 AND 9899 OR pmid BETWEEN 9900 AND 9909;
DELETE FROM permission_groups WHERE pmid BETWEEN 9900 AND 9909;
DELETE FROM teachers WHERE mid BETWEEN 9800 AND 9899;
DELETE FROM xp_personal_file WHERE mid BETWEEN 9800 AND 9899;
DELETE FROM people WHERE mid BETWEEN 9800 AND 9899;
DELETE FROM cathedras WHERE idcathedra BETWEEN 9700 AND 9799;
DELETE FROM faculty WHERE idfaculty BETWEEN 9700 AND 9799;
DELETE FROM struct_divisions WHERE sdid BETWEEN 9700 AND 9799;
DELETE FROM positions WHERE pid BETWEEN 9750 AND 9759;
DELETE FROM military_rank WHERE id_mil_rank BETWEEN 9760 AND 9769;
DELETE FROM okin WHERE idokin BETWEEN 9770 AND 9779;

-- Faculty 9701 holds no slot itself; its cathedras 9711 and 9712 do (and
-- sort first, right after "Все").
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES
  (9701, 'Факультет автоматизированных систем связи', 'АСС', 'Действующий', 0),
  (9702, 'Факультет радиоэлектронной борьбы', 'ФРЭБ', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (9711, 'Кафедра радиосвязи', 'КРС', 9701, 'Действующая'),
  (9712, 'Кафедра тактики связи', 'КТС', 9701, 'Действующая'),
  (9721, 'Кафедра средств РЭБ', 'КСРЭБ', 9702, 'Действующая');
INSERT INTO struct_divisions (sdid, divisionname, shortname, status, f_owner) VALUES
  (9731, 'Отдел кадров', 'ОК', 0, 0);
INSERT INTO positions (pid, name) VALUES
  (9751, 'Преподаватель'), (9752, 'Начальник кафедры'), (9753, 'Специалист по кадрам');
INSERT INTO military_rank (id_mil_rank, name, title) VALUES (9761, 'подполковник', 'Подполковник');
INSERT INTO okin (idokin, code, name, idrazdel) VALUES (9771, '01', 'русский', 3);

INSERT INTO people (mid, lastname, firstname, patronymic, login, blocked) VALUES
  (9801, 'Андреев', 'Павел', 'Сергеевич', 'andreev', 0),
  (9802, 'Борисов', 'Игорь', 'Петрович', 'borisov', 0),
  (9803, 'Волков', 'Денис', 'Андреевич', 'volkov', 0),
  (9804, 'Григорьева', 'Анна', 'Викторовна', 'grigorieva', 0),
  (9805, 'Дмитриев', 'Олег', 'Ильич', 'dmitriev', 0),
  (9806, 'Егоров', 'Семён', 'Маркович', 'egorov', 0),
  (9807, 'Жуков', 'Роман', 'Олегович', 'zhukov', 1),
  (9808, 'Зайцев', 'Кирилл', 'Юрьевич', 'zaitsev', 0),
  (9809, 'Иванов', 'Иван', 'Иванович', 'ivanov', 0),
  (9810, 'Ковалёв', 'Артём', 'Денисович', 'kovalev', 0);
INSERT INTO teachers (mid, cid) VALUES
  (9801, -1), (9802, -1), (9803, -1), (9804, -1), (9805, -1), (9806, -1), (9807, -1), (9808, -1), (9809, -1);

-- 9801 (civilian) and 9802 (military, with rank) have every item filled;
-- 9803 is military without a rank.
INSERT INTO xp_personal_file (xp_pf_id, mid, workstatus, "Position", sex, birthday, persstate, perstype, svorank,
  "EducationalInstitutionName", "GraduationDate", "GraduationCertificateNumber", "EducationLevel",
  documentwhogive, documentwhengive, documenttype, documentnumber, documentseria, "PassportIssuerEntityCode",
  "MilitaryRank", nationality, registrationaddress, photo, "PEKBlock") VALUES
  (9901, 9801, 'Работает', 9751, 'мужской', '1980-04-12', 'Состоит', 'Гражданский персонал', 1,
   'МГТУ им. Н.Э. Баумана', '2003-06-30', 'ДВС 123456', 'Высшее', 'ОВД Тверского района', '2005-03-02',
   'Паспорт гражданина РФ', '123456', '4510', '770-001', NULL, 9771, 'г. Москва, ул. Садовая, д. 1', NULL, 0),
  (9902, 9802, 'Работает', 9752, 'мужской', '1975-01-20', 'Состоит', 'Военнослужащие', 2,
   'Военная академия связи', '1997-06-25', 'АВС 654321', 'Высшее', 'УФМС по г. Санкт-Петербургу', '2010-05-05',
   'Паспорт гражданина РФ', '654321', '4011', '780-002', 9761, 9771, 'г. Санкт-Петербург, пр. Невский, д. 10',
   '\x89504e47'::bytea, 0),
  (9903, 9803, 'Работает', 9751, 'мужской', '1988-09-09', 'Состоит', 'Военнослужащие', 1,
   'Военная академия связи', '2010-06-25', 'КВ 112233', 'Высшее', 'ОВД Кировского района', '2012-02-02',
   'Паспорт гражданина РФ', '112233', '4012', '780-003', NULL, NULL, NULL, NULL, 0),
  (9904, 9804, 'Работает', 9753, 'женский', '1990-03-03', NULL, 'Гражданский персонал', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (9905, 9805, 'Работает', NULL, 'мужской', '1970-07-07', NULL, 'Гражданский персонал', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (9906, 9806, 'Уволен', NULL, 'мужской', '1965-05-05', NULL, 'Гражданский персонал', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (9907, 9807, 'Архивная запись', 0, 'мужской', '1960-06-06', NULL, 'Военнослужащие', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (9908, 9808, 'Работает', 9751, 'мужской', '1985-08-08', NULL, 'Гражданский персонал', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (9909, 9809, 'Работает', 9753, 'мужской', '1972-02-02', NULL, 'Гражданский персонал', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0),
  (9910, 9810, NULL, NULL, 'мужской', '2004-01-01', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0);

-- Slots: 9801 on 9711 (and part time on the faculty 9702), 9802 and 9809 on
-- 9712, 9803 on 9721, 9804 in the department, 9808 on the faculty 9702; a
-- vacant slot on 9721. 9807's old slot on 9721 is a combined one kept.
INSERT INTO cathedra_personnel (cid, positionid, mid, rate) VALUES
  (9711, 9751, 9801, 100), (9712, 9752, 9802, 100), (9712, 9753, 9809, 100), (9721, 9751, 9803, 100),
  (9721, 9751, NULL, 100), (9721, 9751, 9807, 25);
INSERT INTO faculty_personnel (facultyid, positionid, mid, rate) VALUES (9702, 9751, 9808, 100), (9702, 9751, 9801, 50);
INSERT INTO division_personnel (sdid, positionid, mid, rate) VALUES (9731, 9753, 9804, 100);

-- The user 9809's role grants the cathedra 9712; 9808 is a security
-- administrator; 9801 holds the role too.
INSERT INTO permission_groups (pmid, name, is_sec_admin, sdid) VALUES
  (9900, 'Кадровик кафедры', 0, ARRAY[9712 | 536870912]),
  (9901, 'Администратор безопасности информации', 1, NULL);
INSERT INTO permission2mid (pmid, mid) VALUES (9900, 9809), (9900, 9801), (9901, 9808);
