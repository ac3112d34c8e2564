-- Demo staff and learners. Only the administrator has a password; logins of
-- the others stay without one until an administrator sets it.
INSERT INTO people (lastname, firstname, patronymic, birthdate, login, password, information, address) VALUES
  ('Соколов', 'Андрей', 'Викторович', '1978-04-12', 'admin', '*4965B87B79D549753F194285638410259A2623BD', '', ''),
  ('Иванова', 'Мария', 'Петровна', '1985-09-03', 'ivanova', NULL, '', ''),
  ('Кузнецов', 'Олег', 'Сергеевич', '1971-01-27', 'kuznetsov', NULL, '', ''),
  ('Белов', 'Дмитрий', 'Александрович', '2005-06-18', 'belov', NULL, '', ''),
  ('Орлова', 'Екатерина', 'Игоревна', '2006-02-09', 'orlova', NULL, '', ''),
  ('Морозов', 'Виктор', 'Николаевич', '1969-11-30', 'morozov', NULL, '', ''),
  ('Ершова', 'Галина', 'Павловна', '1982-05-21', 'ershova', NULL, '', ''),
  ('Титов', 'Павел', 'Андреевич', '1980-08-14', 'titov', NULL, '', '');

-- Staff: a personal file in work and the staff row of the register of teachers.
INSERT INTO xp_personal_file (mid, workstatus, perstype, sex, birthday, number)
SELECT p.mid, 'Работает', t.perstype, t.sex, p.birthdate, t.number
  FROM people p
  JOIN (VALUES ('admin', 'Гражданский персонал', 'мужской', 'А-0001'),
               ('ivanova', 'Гражданский персонал', 'женский', 'А-0002'),
               ('kuznetsov', 'Военнослужащие', 'мужской', 'Ж-104512'),
               ('morozov', 'Военнослужащие', 'мужской', 'Ж-087331'),
               ('ershova', 'Гражданский персонал', 'женский', 'А-0003'),
               ('titov', 'Военнослужащие', 'мужской', 'Ж-112907')) t(login, perstype, sex, number)
    ON t.login = p.login;

INSERT INTO teachers (mid, cid)
SELECT mid, -1 FROM people WHERE login IN ('admin', 'ivanova', 'kuznetsov', 'morozov', 'ershova', 'titov');
-- The disciplines the teachers give; the days off they ask for besides Sunday.
INSERT INTO teachers (mid, cid)
SELECT p.mid, v.cid FROM (VALUES ('kuznetsov', 1), ('kuznetsov', 2), ('kuznetsov', 8), ('ivanova', 5), ('ershova', 4),
                                 ('titov', 6), ('morozov', 8), ('morozov', 10)) v(login, cid)
  JOIN people p ON p.login = v.login;
UPDATE people SET xp_DaysOffQuantity = 1 WHERE login = 'kuznetsov';
UPDATE people SET xp_DaysOffQuantity = 2 WHERE login = 'titov';

-- Kinds of officer training.
INSERT INTO c_officer_level (name, shortname, code) VALUES
  ('Высшее военно-специальное', 'ВВС', '644421'),
  ('Среднее военно-специальное', 'СВС', '644425');

-- Staff of the divisions (positions: 1 head of office, 2 his deputy, 3 head
-- of department, 4 senior engineer, 5 engineer, 6 clerk). Code 010 marks
-- the head's slot, 020 the deputy's; the planning department's engineer
-- slot is held at a full rate with a vacant half rate beneath it.
INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, rate, pos_overlay, pos_overlay_type,
                                code, code2, code3)
SELECT v.dpid, v.main_dpid, v.sdid, v.positionid, p.mid, v.date::date, v.rate, v.overlay, v.overlay_type,
       v.code, v.code2, v.code3
  FROM (VALUES
    (1, NULL, 1, 1, 'morozov', '2019-09-01', 100, false, NULL, '010', '01', '1'),
    (2, NULL, 1, 2, 'kuznetsov', '2020-03-16', 100, false, NULL, '020', '01', '1'),
    (3, NULL, 1, 6, NULL, NULL, 100, false, NULL, '030', '01', '1'),
    (4, NULL, 2, 3, 'ivanova', '2021-09-01', 100, false, NULL, '010', '02', '1'),
    (5, NULL, 2, 5, 'ershova', '2022-02-01', 100, false, NULL, '050', '02', '1'),
    (6, 5, 2, 5, NULL, NULL, 50, false, NULL, '050', '02', '1'),
    (7, NULL, 2, 4, 'admin', '2023-01-09', 50, true, 1, '040', '02', '1'),
    (8, NULL, 3, 3, 'titov', '2018-06-04', 100, false, NULL, '010', '03', '2'),
    (9, NULL, 3, 4, NULL, NULL, 100, false, NULL, '040', '03', '2')
  ) v(dpid, main_dpid, sdid, positionid, login, date, rate, overlay, overlay_type, code, code2, code3)
  LEFT JOIN people p ON p.login = v.login;
SELECT setval('division_personnel_dpid_seq', 9);

UPDATE xp_personal_file pf SET "Position" = v.pid
  FROM (VALUES ('morozov', 1), ('kuznetsov', 2), ('ivanova', 3), ('ershova', 5), ('titov', 3), ('admin', 4))
       v(login, pid), people p
 WHERE p.login = v.login AND pf.mid = p.mid;

-- The heads of the divisions and, for the planning department, the head above.
UPDATE struct_divisions d SET f_director_mid = p.mid
  FROM (VALUES (1, 'morozov'), (2, 'ivanova'), (3, 'titov')) v(sdid, login), people p
 WHERE d.sdid = v.sdid AND p.login = v.login;
UPDATE struct_divisions SET f_owner_mid = (SELECT mid FROM people WHERE login = 'morozov') WHERE sdid = 2;

-- The responsible person of the computers.
UPDATE equipment SET mid = (SELECT mid FROM people WHERE login = 'titov') WHERE idequipment = 1;

-- Qualification improvement of the planning department's staff.
INSERT INTO xp_teacher_edu (mid, name, dateedubegin, dateedu, inctraining, profretraining)
SELECT p.mid, v.school, v.b::date, v.e::date, v.inc, v.prof
  FROM (VALUES
    ('ivanova', 'Военная академия связи', '2025-10-06', '2025-10-24', -1, 0),
    ('ershova', 'Институт повышения квалификации', '2026-02-02', '2026-05-29', 0, -1)
  ) v(login, school, b, e, inc, prof)
  JOIN people p ON p.login = v.login;

-- Staff of the faculties and cathedras (positions 7 dean, 8 his deputy,
-- 9 head of cathedra, 10 teacher, 11 laboratory assistant, 13 part-time
-- teacher); the tactics cathedra has two vacant teacher rows.
INSERT INTO faculty_personnel (fpid, main_fpid, facultyid, positionid, mid, date, rate, code, code2, code3)
SELECT v.fpid, NULL, v.fid, v.pos, coalesce(p.mid, 0), v.date::date, v.rate, v.code, v.code2, '1'
  FROM (VALUES (1, 1, 7, 'kuznetsov', '2021-09-01', 100, '010', '04'),
               (2, 1, 8, NULL, NULL, 100, '020', '04'),
               (3, 2, 7, 'titov', '2022-09-01', 100, '010', '05'),
               (4, 2, 8, 'morozov', '2023-02-01', 100, '020', '05')) v(fpid, fid, pos, login, date, rate, code, code2)
  LEFT JOIN people p ON p.login = v.login;
SELECT setval('facility2position_f2pid_seq', 4);

INSERT INTO cathedra_personnel (cpid, main_cpid, cid, positionid, mid, date, rate, code, code2, code3)
SELECT v.cpid, NULL, v.cid, v.pos, coalesce(p.mid, 0), v.date::date, v.rate, v.code, v.code2, '1'
  FROM (VALUES (1, 1, 9, 'morozov', '2020-09-01', 100, '010', '0401'),
               (2, 1, 10, 'ivanova', '2021-09-01', 100, '030', '0401'),
               (3, 1, 10, NULL, NULL, 100, '031', '0401'),
               (4, 1, 10, NULL, NULL, 100, '032', '0401'),
               (5, 1, 11, 'ershova', '2022-01-10', 100, '050', '0401'),
               (6, 2, 9, 'admin', '2019-09-01', 100, '010', '0110'),
               (7, 2, 13, 'ivanova', '2023-09-01', 50, '040', '0110'),
               (8, 4, 10, 'titov', '2024-09-01', 50, '030', '0502')) v(cpid, cid, pos, login, date, rate, code, code2)
  LEFT JOIN people p ON p.login = v.login;
SELECT setval('cathedra_personnel_cpid_seq', 8);

UPDATE faculty f SET dean = p.mid FROM people p WHERE p.login = 'kuznetsov' AND f.idfaculty = 1;
UPDATE faculty f SET dean = t.mid, "AssistantDean" = m.mid FROM people t, people m
 WHERE t.login = 'titov' AND m.login = 'morozov' AND f.idfaculty = 2;
UPDATE cathedras c SET "Chief" = p.mid FROM people p WHERE p.login = 'morozov' AND c.idcathedra = 1;
UPDATE cathedras c SET "Chief" = p.mid FROM people p WHERE p.login = 'admin' AND c.idcathedra = 2;

-- Training facilities: the people responsible for objects and rooms, and the teachers' own rooms.
UPDATE training_facilites_objects o SET teacher_mid = p.mid FROM people p WHERE p.login = 'kuznetsov' AND o.tfoid IN (1, 3);
UPDATE training_facilites_objects o SET teacher_mid = p.mid FROM people p WHERE p.login = 'titov' AND o.tfoid = 2;
UPDATE rooms r SET mid = p.mid FROM people p WHERE p.login = 'morozov' AND r.rid IN (3, 4);
UPDATE rooms r SET mid = p.mid FROM people p WHERE p.login = 'ivanova' AND r.rid = 5;
INSERT INTO xp_teacher_room (teacher, room)
SELECT p.mid, v.room FROM (VALUES ('morozov', 4), ('ivanova', 5), ('ershova', 5)) v(login, room)
  JOIN people p ON p.login = v.login;

-- Equipment: the people responsible for the items.
UPDATE equipment e SET mid = p.mid FROM people p WHERE p.login = 'morozov' AND e.idequipment IN (4, 5, 6, 7);
UPDATE equipment e SET mid = p.mid FROM people p WHERE p.login = 'ivanova' AND e.idequipment IN (2, 3);

-- Kinds of education documents, fields of science and reasons of dismissal
-- the personal files choose from.
INSERT INTO docs_kinds_2 (title) VALUES ('Диплом о высшем образовании'), ('Диплом о среднем профессиональном образовании'),
  ('Диплом кандидата наук'), ('Удостоверение о повышении квалификации');
INSERT INTO xp_science_field (field) VALUES ('Военные науки'), ('Технические науки'), ('Педагогические науки'),
  ('Физико-математические науки');
INSERT INTO c_fire_reason (code, shortname) VALUES
  ('01', 'По собственному желанию'), ('02', 'По истечении срока контракта'), ('03', 'По достижении предельного возраста');

-- The personal files of the staff filled in: birth place, citizenship and
-- nationality, category, contacts, education, a rank for the servicemen,
-- and who made the file.
UPDATE xp_personal_file pf
   SET birthplace = v.birthplace, citizenokin = 6, nationality = v.nationality, category_stat = v.category,
       "Phone Work" = v.phone_work, "Phone cell" = v.phone_cell, "EMail" = v.email, familystatus = v.family,
       persstate = 'Постоянно', residingaddress = v.address, residingindex = v.idx, residingcountry = 1,
       "EducationLevel" = 'Высшее образование - специалитет, магистратура',
       "EducationalInstitutionName" = v.school, entrancedate = v.entered::date, "GraduationDate" = v.graduated::date,
       "GraduationCertificateNumber" = v.diploma, edu_country = 1,
       edu_doc_kind = (SELECT dkid FROM docs_kinds_2 WHERE title = 'Диплом о высшем образовании'),
       edu_military = v.rank IS NOT NULL, contracttype = 'Нет', external_worker = 0, stagdate = v.entered::date,
       "MilitaryRank" = (SELECT id_mil_rank FROM military_rank WHERE name = v.rank),
       whocreate_mid = (SELECT mid FROM people WHERE login = 'admin'), whencreate = '2024-08-26 10:15'
  FROM (VALUES
    ('admin', 'г. Тверь', 8, 'Руководящий состав', '+7 (4822) 32-10-01', '+7 (915) 700-10-01', 'sokolov@vuz.mil.ru',
     'Состоит в зарегистрированном браке', 'г. Тверь, ул. Советская, д. 12, кв. 4', '170100',
     'Тверской государственный университет', '1995-09-01', '2000-06-30', 'ДВС 0123456', NULL),
    ('ivanova', 'г. Смоленск', 8, 'Преподавательский состав', '+7 (4822) 32-10-14', '+7 (915) 700-10-14',
     'ivanova@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, пр. Чайковского, д. 5, кв. 31', '170034',
     'Смоленский государственный университет', '2002-09-01', '2007-06-29', 'ВСГ 1234567', NULL),
    ('kuznetsov', 'г. Рязань', 8, 'Преподавательский состав', '+7 (4822) 32-10-21', '+7 (910) 530-44-12',
     'kuznetsov@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, ул. Горького, д. 40, кв. 7', '170001',
     'Рязанское высшее воздушно-десантное командное училище', '1988-08-01', '1992-06-27', 'ТВ 345678', 'полковник'),
    ('morozov', 'г. Казань', 9, 'Руководящий состав', '+7 (4822) 32-10-02', '+7 (910) 530-10-02', 'morozov@vuz.mil.ru',
     'Состоит в зарегистрированном браке', 'г. Тверь, ул. Коминтерна, д. 18, кв. 2', '170006',
     'Казанское высшее танковое командное училище', '1986-08-01', '1990-06-30', 'ПВ 567890', 'генерал-майор'),
    ('ershova', 'г. Тверь', 8, 'Учебно-вспомогательный персонал', '+7 (4822) 32-10-35', '+7 (920) 155-35-35',
     'ershova@vuz.mil.ru', 'Никогда не состоял(а) в браке', 'г. Тверь, ул. Склизкова, д. 77, кв. 50', '170028',
     'Тверской государственный технический университет', '1999-09-01', '2004-06-30', 'ИВС 0456789', NULL),
    ('titov', 'г. Курск', 10, 'Командиры подразделений слушателей и курсантов', '+7 (4822) 32-10-40',
     '+7 (905) 640-40-40', 'titov@vuz.mil.ru', 'Состоит в зарегистрированном браке',
     'г. Тверь, ул. Левитана, д. 3, кв. 15', '170017', 'Военная академия связи', '1997-08-01', '2002-06-28',
     'ДВС 0987654', 'подполковник')
  ) v(login, birthplace, nationality, category, phone_work, phone_cell, email, family, address, idx, school, entered,
      graduated, diploma, rank), people p
 WHERE p.login = v.login AND pf.mid = p.mid;

-- The sport data of the staff files and the service categories: officers
-- for the servicemen, civilian staff for the others.
UPDATE xp_personal_file pf
   SET sport = v.sport, sport_rank = v.rank, sport_rank_year = v.year,
       svorank = (SELECT id FROM c_svo_category_personal WHERE code = v.category)
  FROM (VALUES ('admin', 'Плавание', '2-й спортивный разряд', '1996', '644581'),
               ('ivanova', 'Легкая атлетика', '1-й юношеский разряд', '2001', '644581'),
               ('kuznetsov', 'Рукопашный бой', 'Кандидат в мастера спорта России', '1991', '644623'),
               ('morozov', 'Пулевая стрельба', 'Мастер спорта России', '1989', '644623'),
               ('ershova', 'нет', 'нет', NULL, '644581'),
               ('titov', 'Лыжные гонки', '1-й спортивный разряд', '2000', '644623')) v(login, sport, rank, year, category),
       people p
 WHERE p.login = v.login AND pf.mid = p.mid;

-- Awards of the staff: classifier awards of sections 55, 66 and 67, the kinds
-- of award, and for each staff member one award typed by hand.
INSERT INTO okin (code, name, idrazdel) VALUES
  ('1010', 'Орден Мужества', 11),
  ('1030', 'Орден «За военные заслуги»', 11),
  ('1110', 'Медаль «За отличие в охране государственной границы»', 11),
  ('2010', 'Медаль «За отличие в военной службе» I степени', 12),
  ('2020', 'Медаль «За воинскую доблесть» II степени', 12),
  ('2030', 'Нагрудный знак «Почётный работник высшего профессионального образования»', 12),
  ('3010', 'Медаль «Ветеран труда»', 13),
  ('3020', 'Медаль «За безупречную службу» III степени', 13);
INSERT INTO awardkind (name) VALUES ('Орден'), ('Медаль'), ('Знак'), ('Грамота');
INSERT INTO xp_teacher_awards (mid, name, docname, docnum, docdate, idokin, codeokinhand, acting_mo, idawardkind,
                               reason)
SELECT p.mid, n.name, v.docname, v.docnum, v.docdate::date, coalesce(o.idokin, 0), n.handcode, v.acting,
       k.id, v.reason
  FROM (VALUES
    ('admin', '2030', NULL, 'Приказ Минобрнауки России', '112/н', '2015-10-05', true, 'Знак',
     'За заслуги в подготовке специалистов'),
    ('admin', NULL, 'Почётная грамота начальника института', 'Приказ начальника института', '48', '2019-12-20',
     false, 'Грамота', 'За добросовестный труд'),
    ('ivanova', '3010', NULL, 'Приказ Минтруда России', '57', '2017-03-01', false, 'Медаль',
     'За многолетний добросовестный труд'),
    ('ivanova', NULL, 'Благодарность начальника кафедры', 'Приказ начальника кафедры', '9', '2021-06-30', false,
     NULL, 'За организацию учебного процесса'),
    ('kuznetsov', '1030', NULL, 'Указ Президента Российской Федерации', '371', '2012-05-06', true, 'Орден',
     'За успехи в воинской службе'),
    ('kuznetsov', '2010', NULL, 'Приказ Министра обороны', '1405', '2008-02-22', true, 'Медаль',
     'За отличие в военной службе'),
    ('kuznetsov', NULL, 'Почётная грамота командующего округом', 'Приказ командующего', '212', '2010-11-11', false,
     'Грамота', 'За высокие показатели в боевой подготовке'),
    ('morozov', '1010', NULL, 'Указ Президента Российской Федерации', '1020', '2000-08-02', true, 'Орден',
     'За мужество при исполнении воинского долга'),
    ('morozov', '3020', NULL, 'Приказ Министра обороны СССР', '63', '1989-02-23', false, 'Медаль',
     'За безупречную службу'),
    ('morozov', NULL, 'Нагрудный знак ветерана части', 'Приказ командира части', '17', '1995-05-09', false, 'Знак',
     'В память о службе'),
    ('ershova', '2030', NULL, 'Приказ Минобрнауки России', '88/н', '2020-09-15', false, 'Знак',
     'За вклад в методическую работу'),
    ('ershova', NULL, 'Благодарность начальника института', 'Приказ начальника института', '301', '2022-12-27',
     false, NULL, 'За подготовку учебного пособия'),
    ('titov', '2020', NULL, 'Приказ Министра обороны', '777', '2016-04-12', true, 'Медаль',
     'За отличие при выполнении специальных задач'),
    ('titov', NULL, 'Почётная грамота начальника института', 'Приказ начальника института', '52', '2018-12-21',
     false, 'Грамота', 'За успехи в обучении курсантов')
  ) v(login, code, handname, docname, docnum, docdate, acting, kind, reason)
  CROSS JOIN LATERAL (SELECT coalesce(v.handname, (SELECT o2.name FROM okin o2 JOIN okin_razdel r ON r.idrazdel = o2.idrazdel
                                                    WHERE o2.code = v.code AND r.code IN ('55', '66', '67'))) AS name,
                             CASE WHEN v.code IS NULL THEN 'Р-' || lpad(v.docnum, 3, '0') END AS handcode) n
  JOIN people p ON p.login = v.login
  LEFT JOIN okin o ON o.code = v.code AND o.idrazdel IN (11, 12, 13)
  LEFT JOIN awardkind k ON k.name = v.kind;

-- Physical training: two statements of the current year with their tester,
-- three exercises and the participants' scores and grades; an individual
-- result of a lecturer.
INSERT INTO sport_groups (name, test_date, cert_mid, ex1, ex2, ex3, description)
SELECT v.name, v.test_date::date, p.mid, t1.id, t2.id, t3.id, v.description
  FROM (VALUES ('ФП-01', '2026-03-17', 'morozov', 1, 2, 3, 'Контрольная проверка за зимний период обучения'),
               ('ФП-02', '2026-10-06', 'titov', 1, 4, 5, 'Итоговая проверка за летний период обучения')
       ) v(name, test_date, tester, n1, n2, n3, description)
  JOIN people p ON p.login = v.tester
  JOIN sport_tests t1 ON t1.num = v.n1
  JOIN sport_tests t2 ON t2.num = v.n2
  JOIN sport_tests t3 ON t3.num = v.n3;
INSERT INTO sport_results (mid, sport_group, test_date, cert_num, cert_mid, ex1, ex2, ex3, res1, res2, res3,
                           ball1, ball2, ball3, grade, theory, method, qualify, total)
SELECT p.mid, g.id, g.test_date, g.name, g.cert_mid, g.ex1, g.ex2, g.ex3, v.res1, v.res2, v.res3, v.b1, v.b2, v.b3,
       v.grade, v.theory, v.method, v.qualify, v.total
  FROM (VALUES ('ФП-01', 'belov', '13,2', '12:05', '15', 62, 58, 60, 5, 5, 4, 'Первый', 5),
               ('ФП-01', 'orlova', '15,8', '14:40', '8', 55, 50, 52, 4, 5, 5, 'Второй', 4),
               ('ФП-01', 'kuznetsov', '14,6', '13:30', '12', 45, 44, 46, 4, 4, 4, 'Второй', 4),
               ('ФП-01', 'titov', '13,9', '12:50', '17', 54, 50, 63, 5, 4, 5, 'Первый', 5),
               ('ФП-01', 'ivanova', '17,1', '16:20', '4', 30, 28, 31, 3, 4, 4, 'Третий', 3),
               ('ФП-02', 'belov', '13,0', '1:45,3', '290', 64, 55, 61, 5, 5, 5, 'Первый', 5),
               ('ФП-02', 'orlova', '15,5', '2:05,8', '240', 57, 47, 50, 4, 4, 5, 'Второй', 4),
               ('ФП-02', 'kuznetsov', '14,4', '2:10,0', '255', 47, 41, 48, 4, 4, 4, 'Второй', 4),
               ('ФП-02', 'morozov', '15,2', '2:30,4', '210', 38, 33, 36, 3, 4, 4, 'Третий', 3)
       ) v(sheet, login, res1, res2, res3, b1, b2, b3, grade, theory, method, qualify, total)
  JOIN sport_groups g ON g.name = v.sheet
  JOIN people p ON p.login = v.login;
INSERT INTO sport_results (mid, sport_group, test_date, cert_num, cert_mid, ex1, ex2, ex3, res1, res2, res3,
                           ball1, ball2, ball3, grade, theory, method, qualify, total)
SELECT p.mid, 0, DATE '2026-05-19', 'И-7', t.mid, t1.id, t2.id, NULL, '16,4', '15:10', NULL, 40, 38, NULL, 4, 5, 4,
       'Третий', 4
  FROM people p, people t, sport_tests t1, sport_tests t2
 WHERE p.login = 'ershova' AND t.login = 'titov' AND t1.num = 1 AND t2.num = 2;

-- The learners' vacations, service before the institute and a military action.
INSERT INTO xp_personal_file_vacation (mid, datefrom, dateto, doc, description, place)
SELECT p.mid, v.datefrom::date, v.dateto::date, v.doc, v.description, v.place
  FROM (VALUES ('belov', '2026-07-27', '2026-08-23', 'Отпускной билет № 214', 'Летний каникулярный отпуск',
                'г. Тверь, ул. Советская, д. 12'),
               ('orlova', '2026-07-27', '2026-08-23', 'Отпускной билет № 215', 'Летний каникулярный отпуск',
                'г. Вологда, ул. Мира, д. 5')) v(login, datefrom, dateto, doc, description, place)
  JOIN people p ON p.login = v.login;
INSERT INTO f_career (f_people, c_milrank, enterdate, exitdate, military_district, military_unit, position_short,
                      notes)
SELECT p.mid, r.id_mil_rank, v.enterdate::date, v.exitdate::date, v.district, v.unit, v.position, v.notes
  FROM (VALUES ('belov', 'рядовой', '2023-07-03', '2024-01-14', 1, 'в/ч 11111', 'радиотелефонист',
                'Призван Тверским военкоматом'),
               ('belov', 'ефрейтор', '2024-01-15', '2024-07-31', 1, 'в/ч 11111', 'ст. радиотелефонист',
                'Направлен для поступления в институт')) v(login, rank, enterdate, exitdate, district, unit, position,
                                                            notes)
  JOIN people p ON p.login = v.login
  JOIN military_rank r ON r.name = v.rank;
INSERT INTO military_action (mid, begin_date, end_date, place)
SELECT mid, DATE '2024-03-01', DATE '2024-05-31', 'Белгородская область' FROM people WHERE login = 'belov';

-- Privilege categories of persons and applicants.
INSERT INTO c_privilege (code, name) VALUES
  ('01', 'Дети военнослужащих, погибших при исполнении обязанностей военной службы'),
  ('02', 'Дети-сироты и дети, оставшиеся без попечения родителей'),
  ('03', 'Ветераны боевых действий'),
  ('04', 'Инвалиды I и II групп'),
  ('05', 'Дети-инвалиды'),
  ('06', 'Члены семей военнослужащих, погибших при исполнении обязанностей военной службы'),
  ('07', 'Граждане, подвергшиеся воздействию радиации вследствие катастрофы на Чернобыльской АЭС'),
  ('08', 'Дети военнослужащих, проходящих военную службу по контракту'),
  ('09', 'Военнослужащие, проходящие военную службу по контракту не менее трёх лет'),
  ('10', 'Граждане, уволенные с военной службы'),
  ('11', 'Дети из многодетных семей'),
  ('12', 'Участники специальной военной операции');

-- A former name of Иванова: she was Смирнова before her marriage.
INSERT INTO name_change_history (mid, change_date, reason, lastname, firstname, patronymic, haspatronymic)
SELECT mid, DATE '2012-07-14', 'Свидетельство о заключении брака II-ИК № 512734', 'Смирнова', 'Мария', 'Петровна', true
  FROM people WHERE login = 'ivanova';

-- The officials' duties of the class journal.
INSERT INTO duties_officials (order_number, title, duty_text) VALUES
  (1, 'Начальник курса', 'Организует учебный процесс курса, контролирует посещаемость занятий и ведение журналов учебных групп.'),
  (2, 'Командир учебной группы', 'Ежедневно представляет журнал группы преподавателю перед началом занятия и докладывает об отсутствующих.'),
  (3, 'Старшина курса', 'Отвечает за внутренний порядок на курсе, выход на занятия в установленное время и сохранность журналов.'),
  (4, 'Дежурный по учебной группе', 'Получает и сдаёт журнал учебной группы, готовит аудиторию к занятию.'),
  (5, 'Преподаватель', 'Отмечает в журнале проведённое занятие, отсутствующих и выставленные оценки в день занятия.'),
  (6, 'Начальник учебного отдела', 'Не реже одного раза в месяц проверяет ведение журналов и докладывает о выявленных недостатках.');

-- Task plans of the current school year for the staff with a main
-- position: reviewed for Иванова, approved for Морозов, a draft for Кузнецов.
INSERT INTO personnel_plans (school_year, mid, review, approved, approve_mid, protocol, status)
SELECT 3, p.mid, v.review::date, v.approved::date, a.mid, v.protocol, v.status
  FROM (VALUES ('ivanova', '2025-09-12', NULL, 'Протокол заседания кафедры № 1 от 12.09.2025', 1),
               ('morozov', '2025-09-05', '2025-09-10', 'Протокол учёного совета № 2 от 10.09.2025', 2),
               ('kuznetsov', NULL, NULL, NULL, 0)) v(login, review, approved, protocol, status)
  JOIN people p ON p.login = v.login
  LEFT JOIN people a ON a.login = 'admin' AND v.approved IS NOT NULL;

-- Education records of the staff: the higher school of each personal file
-- with its diploma (section 30), a post-graduate course for Кузнецов
-- (section 34) with his degree; the nationalities said of a man and a woman.
INSERT INTO okin (code, name, idrazdel) VALUES ('02', 'Адъюнктура', 1);
INSERT INTO xp_teacher_edu_osn (mid, obrokin, aftervuzokin, name, docname, docseries, docnum, docissuedate, startdate,
                                enddate, specnum, specname, "AcademicDegree", "AcademicDegreeDate", military, honor,
                                tabel_average, idcountry, dkid)
SELECT p.mid, CASE WHEN v.section = '30' THEN o.idokin END, CASE WHEN v.section = '34' THEN o.idokin END, v.school,
       v.docname, v.series, v.num, v.issued::date, v.entered::date, v.graduated::date, v.specnum, v.specname,
       (SELECT agid FROM AcademicDegree WHERE name = v.degree), v.degreedate::date, v.military, v.honor, v.average, 1,
       (SELECT dkid FROM docs_kinds_2 WHERE title = v.dockind)
  FROM (VALUES
    ('admin', '30', 'Высшее образование - специалитет, магистратура', 'Тверской государственный университет',
     'Диплом специалиста', 'ДВС', '0123456', '2000-06-30', '1995-09-01', '2000-06-30', '010200',
     'Прикладная математика и информатика', NULL, NULL, false, true, 4.80, 'Диплом о высшем образовании'),
    ('ivanova', '30', 'Высшее образование - специалитет, магистратура', 'Смоленский государственный университет',
     'Диплом специалиста', 'ВСГ', '1234567', '2007-06-29', '2002-09-01', '2007-06-29', '050201',
     'Математика с дополнительной специальностью', NULL, NULL, false, false, 4.35, 'Диплом о высшем образовании'),
    ('kuznetsov', '30', 'Высшее образование - специалитет, магистратура',
     'Рязанское высшее воздушно-десантное командное училище', 'Диплом специалиста', 'ТВ', '345678', '1992-06-27',
     '1988-08-01', '1992-06-27', '030501', 'Командная тактическая воздушно-десантных войск', NULL, NULL, true, false,
     4.40, 'Диплом о высшем образовании'),
    ('kuznetsov', '34', 'Адъюнктура', 'Военная академия связи', 'Диплом кандидата наук', 'КТН',
     '004512', '2003-12-19', '1999-10-01', '2002-09-30', NULL, NULL, 'Кандидат военных наук', '2003-12-19', true, false,
     NULL, 'Диплом кандидата наук'),
    ('morozov', '30', 'Высшее образование - специалитет, магистратура', 'Казанское высшее танковое командное училище',
     'Диплом специалиста', 'ПВ', '567890', '1990-06-30', '1986-08-01', '1990-06-30', '030502',
     'Командная тактическая танковых войск', NULL, NULL, true, true, 4.90, 'Диплом о высшем образовании'),
    ('ershova', '30', 'Высшее образование - специалитет, магистратура',
     'Тверской государственный технический университет', 'Диплом специалиста', 'ИВС', '0456789', '2004-06-30',
     '1999-09-01', '2004-06-30', '230102', 'Автоматизированные системы обработки информации и управления', NULL,
     NULL, false, false, 4.10, 'Диплом о высшем образовании'),
    ('titov', '30', 'Высшее образование - специалитет, магистратура', 'Военная академия связи', 'Диплом специалиста',
     'ДВС', '0987654', '2002-06-28', '1997-08-01', '2002-06-28', '210402',
     'Средства связи с подвижными объектами', NULL, NULL, true, false, 4.55, 'Диплом о высшем образовании')
  ) v(login, section, kind, school, docname, series, num, issued, entered, graduated, specnum, specname, degree,
      degreedate, military, honor, average, dockind)
  JOIN people p ON p.login = v.login
  JOIN okin o ON o.name = v.kind AND o.idrazdel = (SELECT idrazdel FROM okin_razdel WHERE code = v.section);
UPDATE okin SET masculine = v.m, feminine = v.f
  FROM (VALUES ('Русские', 'Русский', 'Русская'), ('Татары', 'Татарин', 'Татарка'),
               ('Украинцы', 'Украинец', 'Украинка')) v(name, m, f)
 WHERE okin.idrazdel = 3 AND okin.name = v.name;

-- The family of Кузнецов.
INSERT INTO xp_personal_file_family (mid, lastname, firstname, patronymic, birthday, relationship, nationality,
                                     workplace, speciality, health, isdead, isperish, uvolen, militaryrank,
                                     militarybranch, cellular, subjectfederation)
SELECT p.mid, v.lastname, v.firstname, v.patronymic, v.birthday::date, v.relationship,
       (SELECT idokin FROM okin WHERE idrazdel = 3 AND name = 'Русские'), v.workplace, v.speciality, v.health,
       v.dead, 0, v.uvolen, v.rank, v.branch, v.phone, v.subject
  FROM (VALUES
    ('Кузнецова', 'Наталья', 'Владимировна', '1974-03-15', 'Жена', 'МБОУ СОШ № 12 г. Твери', 'Учитель',
     'здоров(а)', 0, 0, NULL, NULL, '+7 (910) 530-44-13', NULL),
    ('Кузнецов', 'Артём', 'Олегович', '1998-07-02', 'Сын', 'Войсковая часть 11111', 'Командир взвода',
     'здоров(а)', 0, 0, 'Старший лейтенант', 'ВОЗДУШНО-ДЕСАНТНЫЕ ВОЙСКА', '+7 (910) 530-44-14', 'Москва'),
    ('Кузнецов', 'Сергей', 'Иванович', '1946-10-11', 'Отец', NULL, NULL, NULL, 1, 1, 'Подполковник',
     'СУХОПУТНЫЕ ВОЙСКА', NULL, NULL)
  ) v(lastname, firstname, patronymic, birthday, relationship, workplace, speciality, health, dead, uvolen, rank,
      branch, phone, subject)
  JOIN people p ON p.login = 'kuznetsov';
UPDATE xp_personal_file_family SET burialplace = 'г. Рязань, Скорбященское кладбище' WHERE isdead = 1;
-- His son's privilege as a child of a serviceman under contract.
INSERT INTO xp_personal_file_privilege (mid, privilegecode, privilegename, privilege_xp_fm_id, additional)
SELECT p.mid, c.code, c.name, f.xp_fm_id, 'Справка войсковой части 11111 № 214 от 15.01.2025'
  FROM people p
  JOIN xp_personal_file_family f ON f.mid = p.mid AND f.relationship = 'Сын'
  JOIN c_privilege c ON c.code = '08'
 WHERE p.login = 'kuznetsov';

-- A vacation and a privilege of every staff member.
INSERT INTO xp_teacher_otpusk (mid, "Type", workbegdate, workenddate, dayscount, begdate, enddate, text)
SELECT p.mid, v.kind, v.wb::date, v.we::date, v.days, v.b::date, v.e::date, v.basis
  FROM (VALUES
    ('admin', 'Основной отпуск', '2023-09-01', '2024-08-31', 45, '2024-07-08', '2024-08-21', 'Приказ начальника института № 215'),
    ('ivanova', 'Ежегодный оплачиваемый отпуск', '2023-09-01', '2024-08-31', 56, '2024-07-01', '2024-08-25', 'Приказ начальника института № 210'),
    ('kuznetsov', 'Основной отпуск', '2023-01-01', '2023-12-31', 45, '2023-08-01', '2023-09-14', 'Приказ начальника института № 180'),
    ('morozov', 'Дополнительный отпуск за выслугу лет', '2023-01-01', '2023-12-31', 15, '2023-12-18', '2024-01-01', 'Приказ начальника института № 301'),
    ('ershova', 'Ежегодный оплачиваемый отпуск', '2023-09-01', '2024-08-31', 28, '2024-06-17', '2024-07-14', 'Приказ начальника института № 190'),
    ('titov', 'Основной отпуск', '2023-01-01', '2023-12-31', 30, '2023-06-05', '2023-07-04', 'Приказ начальника института № 142')
  ) v(login, kind, wb, we, days, b, e, basis)
  JOIN people p ON p.login = v.login;
INSERT INTO xp_teacher_privelege (mid, name, docnum, docdate, doctext)
SELECT p.mid, v.name, v.num, v.d::date, v.basis
  FROM (VALUES
    ('admin', 'Бесплатный проезд к месту проведения отпуска', '27-ФЗ', '1998-05-27', 'Федеральный закон «О статусе военнослужащих»'),
    ('ivanova', 'Ежемесячная компенсация на книгоиздательскую продукцию', '12', '2020-01-15', 'Приказ начальника института'),
    ('kuznetsov', 'Компенсация за наём жилого помещения', '245', '2019-03-11', 'Приказ командира части'),
    ('morozov', 'Санаторно-курортное лечение', '76-ФЗ', '1998-05-27', 'Федеральный закон «О статусе военнослужащих»'),
    ('ershova', 'Дополнительный день отдыха', '3', '2021-09-01', 'Коллективный договор'),
    ('titov', 'Бесплатный проезд к месту проведения отпуска', '27-ФЗ', '1998-05-27', 'Федеральный закон «О статусе военнослужащих»')
  ) v(login, name, num, d, basis)
  JOIN people p ON p.login = v.login;

-- Types of programme of the qualification courses, and the courses filled in.
INSERT INTO preparation_program_types (title, sort) VALUES
  ('Программа повышения квалификации', 1), ('Программа профессиональной переподготовки', 2),
  ('Программа стажировки', 3);
UPDATE xp_teacher_edu e
   SET "Type" = v.kind, program = v.program, ou = v.ou, form = v.form, docname = v.docname, docnum = v.docnum,
       docdate = e.dateedu, doctext = v.basis, program_type = v.ptype
  FROM (VALUES
    ('ivanova', 'Обучение на ФППК (курсах) вузов Министерства обороны РФ', 'Цифровые технологии в образовании', 0,
     'Очная', 'Удостоверение о повышении квалификации', 'ПК-2025-0412', 'Приказ начальника института № 301',
     'Программа повышения квалификации'),
    ('ershova', 'Обучение на ФППК (курсах, в центрах) др. федеральных органов исполнительной власти',
     'Управление образовательной организацией', 0, 'Очно-заочная', 'Диплом о профессиональной переподготовке',
     'ПП-2026-0077', 'Приказ начальника института № 18', 'Программа профессиональной переподготовки')
  ) v(login, kind, program, ou, form, docname, docnum, basis, ptype), people p
 WHERE p.login = v.login AND e.mid = p.mid;
INSERT INTO xp_teacher_edu (mid, dateedubegin, dateedu, name, "Type", program, ou, form, docname, docnum, docdate,
                            doctext, docspec, inctraining, profretraining, program_type)
SELECT p.mid, '2021-11-08', '2021-11-26', 'Институт (повышения квалификации), г. Тверь',
       'Стажировка в вузах Министерства обороны РФ', 'Методика преподавания тактики', -1, 'Очная',
       'Удостоверение о повышении квалификации', 'ПК-2021-1187', '2021-11-26', 'Приказ начальника института № 402',
       'Тактика', -1, 0, 'Программа стажировки'
  FROM people p WHERE p.login = 'kuznetsov';

-- The service records of the staff: an admission, transfers, the
-- appointment to the post the staff tables give them (a linked row with the
-- unit key and position), for Кузнецов a dismissal and a new admission 20
-- days later, for Соколов the combined post as a hidden row.
INSERT INTO xp_teacher_stag (name, osnovanie, isped, ismo, mid, datebeginstag, dateendstag, post, oklad, structpodr,
                             fire_reason, sdid, positionid, is_overlay, ispedscience, isscience)
SELECT v.name, v.basis, v.ped, v.mo, p.mid, v.b::date, v.e::date, v.post, v.oklad, v.unit,
       coalesce((SELECT id FROM c_fire_reason WHERE code = v.reason), 0),
       CASE WHEN v.sdid IS NOT NULL THEN v.sdid | 268435456 END, v.pos, v.overlay, v.pedsc, v.sc
  FROM (VALUES
    (1, 'admin', 'Прием', 'Приказ ректора ТвГУ № 312-к', -1, 0, '2000-09-01', NULL, 'Ассистент', 18000, 'Кафедра информатики', NULL, NULL, NULL, false, -1, 0),
    (2, 'admin', 'Перевод', 'Приказ начальника института № 45', -1, -1, '2011-02-01', NULL, 'Преподаватель', 32000, 'Кафедра автоматизированных систем управления', NULL, NULL, NULL, false, -1, 0),
    (3, 'admin', 'Назначение на должность', 'Приказ начальника института № 210', 0, -1, '2016-09-01', NULL, 'Начальник отдела', 56000, 'Управление', NULL, NULL, NULL, false, 0, 0),
    (4, 'admin', 'Назначение на должность', 'Приказ начальника института № 7', 0, -1, '2023-01-09', NULL, NULL, NULL, NULL, NULL, 2, 4, true, 0, 0),
    (1, 'ivanova', 'Прием', 'Приказ ректора СмолГУ № 201-к', -1, 0, '2007-09-01', NULL, 'Ассистент', 15000, 'Кафедра математики', NULL, NULL, NULL, false, 0, 0),
    (2, 'ivanova', 'Перевод', 'Приказ начальника института № 188', -1, -1, '2014-09-01', NULL, 'Преподаватель', 30000, 'Кафедра высшей математики', NULL, NULL, NULL, false, 0, 0),
    (3, 'ivanova', 'Назначение на должность', 'Приказ начальника института № 301', 0, -1, '2021-09-01', NULL, NULL, 48000, NULL, NULL, 2, 3, false, 0, 0),
    (1, 'kuznetsov', 'Прием', 'Приказ командующего ВДВ № 0412', 0, -1, '1992-08-01', NULL, 'Командир взвода', 12000, 'Войсковая часть 11111', NULL, NULL, NULL, false, 0, 0),
    (2, 'kuznetsov', 'Перевод', 'Приказ командующего ВДВ № 0977', 0, -1, '2008-07-01', NULL, 'Командир батальона', 35000, 'Войсковая часть 22222', NULL, NULL, NULL, false, 0, 0),
    (3, 'kuznetsov', 'Увольнение', 'Приказ командующего ВДВ № 1120', 0, -1, NULL, '2015-06-30', 'Командир батальона', NULL, 'Войсковая часть 22222', '02', NULL, NULL, false, 0, 0),
    (4, 'kuznetsov', 'Прием', 'Приказ начальника института № 233', -1, -1, '2015-07-20', NULL, 'Преподаватель', 42000, 'Кафедра тактики', NULL, NULL, NULL, false, 0, 0),
    (5, 'kuznetsov', 'Назначение на должность', 'Приказ начальника института № 64', -1, -1, '2020-03-16', NULL, NULL, 58000, NULL, NULL, 1, 2, false, 0, 0),
    (1, 'morozov', 'Прием', 'Приказ командующего округом № 315', 0, -1, '1990-08-01', NULL, 'Командир танкового взвода', 10000, 'Войсковая часть 33333', NULL, NULL, NULL, false, 0, 0),
    (2, 'morozov', 'Перевод', 'Приказ Министра обороны № 0144', -1, -1, '2005-09-01', NULL, 'Старший преподаватель', 40000, 'Кафедра тактики', NULL, NULL, NULL, false, 0, 0),
    (3, 'morozov', 'Назначение на должность', 'Приказ Министра обороны № 0590', 0, -1, '2019-09-01', NULL, NULL, 75000, NULL, NULL, 1, 1, false, 0, 0),
    (1, 'ershova', 'Прием', 'Приказ директора ООО «Тверьсофт» № 12', 0, 0, '2004-08-01', NULL, 'Программист', 14000, 'Отдел разработки', NULL, NULL, NULL, false, 0, 0),
    (2, 'ershova', 'Перевод', 'Приказ начальника института № 90', 0, -1, '2012-03-01', NULL, 'Инженер', 26000, 'Отдел информатизации', NULL, NULL, NULL, false, 0, -1),
    (3, 'ershova', 'Назначение на должность', 'Приказ начальника института № 17', 0, -1, '2022-02-01', NULL, NULL, 36000, NULL, NULL, 2, 5, false, 0, -1),
    (1, 'titov', 'Прием', 'Приказ начальника академии № 540', 0, -1, '2002-08-01', NULL, 'Начальник радиостанции', 13000, 'Войсковая часть 44444', NULL, NULL, NULL, false, 0, 0),
    (2, 'titov', 'Перевод', 'Приказ командующего № 0802', 0, -1, '2010-09-01', NULL, 'Командир роты', 30000, 'Войсковая часть 55555', NULL, NULL, NULL, false, 0, 0),
    (3, 'titov', 'Назначение на должность', 'Приказ начальника института № 122', 0, -1, '2018-06-04', NULL, NULL, 52000, NULL, NULL, 3, 3, false, 0, 0)
  ) v(n, login, name, basis, ped, mo, b, e, post, oklad, unit, reason, sdid, pos, overlay, pedsc, sc)
  JOIN people p ON p.login = v.login
 ORDER BY v.login, v.n;

-- Biographies of two staff members, as typed (Markdown) and as shown.
INSERT INTO personal_files (mid, document_type, doc_num, file_type, source, html, who_change, when_change)
SELECT p.mid, 0, 0, 1, v.source, v.html, a.mid, now()
  FROM (VALUES ('kuznetsov', E'## Служба\n\n- 1993 — окончил Новосибирское высшее военное командное училище\n- 2008 — преподаватель кафедры тактики',
                '<h2>Служба</h2><ul><li>1993 — окончил Новосибирское высшее военное командное училище</li><li>2008 — преподаватель кафедры тактики</li></ul>'),
               ('ivanova', E'Кандидат педагогических наук.\n\n**Научные интересы:** методика преподавания информатики.',
                '<p>Кандидат педагогических наук.</p><p><strong>Научные интересы:</strong> методика преподавания информатики.</p>')
       ) v(login, source, html)
  JOIN people p ON p.login = v.login
  JOIN people a ON a.login = 'admin';

-- Six more members of staff for the staff list: two officers and two
-- civilians at work (with photos for two of them), an officer dismissed
-- last year and an archived record of a former engineer.
INSERT INTO people (lastname, firstname, patronymic, birthdate, login, password, information, address, blocked) VALUES
  ('Лебедев', 'Сергей', 'Иванович', '1983-03-17', 'lebedev', NULL, '', '', 0),
  ('Фёдоров', 'Алексей', 'Михайлович', '1987-10-05', 'fedorov', NULL, '', '', 0),
  ('Никитина', 'Ольга', 'Сергеевна', '1991-07-22', 'nikitina', NULL, '', '', 0),
  ('Савельева', 'Ирина', 'Олеговна', '1979-12-01', 'saveleva', NULL, '', '', 0),
  ('Григорьев', 'Николай', 'Петрович', '1966-04-30', 'grigoriev', NULL, '', '', 0),
  ('Полякова', 'Татьяна', 'Андреевна', '1975-02-14', 'polyakova', NULL, '', '', 1);

INSERT INTO xp_personal_file (mid, workstatus, perstype, sex, birthday, number)
SELECT p.mid, t.status, t.perstype, t.sex, p.birthdate, t.number
  FROM people p
  JOIN (VALUES ('lebedev', 'Работает', 'Военнослужащие', 'мужской', 'Ж-120455'),
               ('fedorov', 'Работает', 'Военнослужащие', 'мужской', 'Ж-131870'),
               ('nikitina', 'Работает', 'Гражданский персонал', 'женский', 'А-0004'),
               ('saveleva', 'Работает', 'Гражданский персонал', 'женский', 'А-0005'),
               ('grigoriev', 'Уволен', 'Военнослужащие', 'мужской', 'Ж-064219'),
               ('polyakova', 'Архивная запись', 'Гражданский персонал', 'женский', 'А-0006'))
       t(login, status, perstype, sex, number)
    ON t.login = p.login;
INSERT INTO teachers (mid, cid)
SELECT mid, -1 FROM people WHERE login IN ('lebedev', 'fedorov', 'nikitina', 'saveleva', 'grigoriev', 'polyakova');

-- Their slots: teachers of the tactics cathedra and of the physical training
-- cycle, an engineer of the IT department and a senior engineer at half rate
-- in the planning department.
INSERT INTO cathedra_personnel (cpid, main_cpid, cid, positionid, mid, date, rate, code, code2, code3)
SELECT v.cpid, NULL, v.cid, 10, p.mid, v.date::date, 100, v.code, v.code2, '1'
  FROM (VALUES (9, 1, 'lebedev', '2022-09-01', '033', '0401'),
               (10, 4, 'fedorov', '2024-01-15', '031', '0502')) v(cpid, cid, login, date, code, code2)
  JOIN people p ON p.login = v.login;
SELECT setval('cathedra_personnel_cpid_seq', 10);
INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, rate, pos_overlay, pos_overlay_type,
                                code, code2, code3)
SELECT v.dpid, NULL, v.sdid, v.pos, p.mid, v.date::date, v.rate, false, NULL, v.code, v.code2, v.code3
  FROM (VALUES (10, 3, 5, 'nikitina', '2023-04-03', 100, '050', '03', '2'),
               (11, 2, 4, 'saveleva', '2020-10-12', 50, '041', '02', '1')) v(dpid, sdid, pos, login, date, rate, code,
                                                                          code2, code3)
  JOIN people p ON p.login = v.login;
SELECT setval('division_personnel_dpid_seq', 11);
-- Fedorov's file does not name his position yet (a finding of the staff checks).
UPDATE xp_personal_file pf SET "Position" = v.pid
  FROM (VALUES ('lebedev', 10), ('nikitina', 5), ('saveleva', 4), ('polyakova', 0)) v(login, pid), people p
 WHERE p.login = v.login AND pf.mid = p.mid;

UPDATE xp_personal_file pf
   SET birthplace = v.birthplace, citizenokin = 6, nationality = v.nationality, category_stat = v.category,
       "Phone Work" = v.phone_work, "Phone cell" = v.phone_cell, "EMail" = v.email, familystatus = v.family,
       persstate = 'Постоянно', residingaddress = v.address, residingindex = v.idx, residingcountry = 1,
       "EducationLevel" = 'Высшее образование - специалитет, магистратура',
       "EducationalInstitutionName" = v.school, entrancedate = v.entered::date, "GraduationDate" = v.graduated::date,
       "GraduationCertificateNumber" = v.diploma, edu_country = 1,
       edu_doc_kind = (SELECT dkid FROM docs_kinds_2 WHERE title = 'Диплом о высшем образовании'),
       edu_military = v.rank IS NOT NULL, contracttype = 'Нет', external_worker = 0, stagdate = v.entered::date,
       "MilitaryRank" = (SELECT id_mil_rank FROM military_rank WHERE name = v.rank),
       dateincludingpansion = v.hired::date,
       whocreate_mid = (SELECT mid FROM people WHERE login = 'admin'), whencreate = '2024-08-26 10:15'
  FROM (VALUES
    ('lebedev', 'г. Омск', 8, 'Преподавательский состав', '+7 (4822) 32-10-44', '+7 (913) 610-44-44',
     'lebedev@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, ул. Трёхсвятская, д. 9, кв. 12', '170100',
     'Новосибирское высшее военное командное училище', '2000-08-01', '2005-06-25', 'ВСВ 0234567', 'майор', '2022-09-01'),
    ('fedorov', 'г. Вологда', 8, 'Преподавательский состав', '+7 (4822) 32-10-47', '+7 (921) 830-47-47',
     'fedorov@vuz.mil.ru', 'Никогда не состоял(а) в браке', 'г. Тверь, ул. Вагжанова, д. 14, кв. 3', '170100',
     'Военная академия связи', '2004-08-01', '2009-06-27', 'ВСА 0345678', 'капитан', '2024-01-15'),
    ('nikitina', 'г. Тверь', 8, 'Учебно-вспомогательный персонал', '+7 (4822) 32-10-51', '+7 (920) 190-51-51',
     'nikitina@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, ул. Паши Савельевой, д. 30, кв. 88',
     '170039', 'Тверской государственный технический университет', '2008-09-01', '2013-06-28', 'ИВС 0567890', NULL,
     '2023-04-03'),
    ('saveleva', 'г. Ярославль', 8, 'Учебно-вспомогательный персонал', '+7 (4822) 32-10-53', '+7 (915) 720-53-53',
     'saveleva@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, Смоленский пер., д. 6, кв. 21',
     '170100', 'Ярославский государственный университет', '1996-09-01', '2001-06-29', 'ДВС 0678901', NULL,
     '2020-10-12'),
    ('grigoriev', 'г. Брянск', 8, 'Преподавательский состав', '+7 (4822) 32-10-60', '+7 (910) 440-60-60',
     'grigoriev@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, ул. Брагина, д. 2, кв. 9', '170100',
     'Ленинградское высшее военное училище связи', '1983-08-01', '1988-06-25', 'ПВ 0789012', 'подполковник',
     '2005-09-01'),
    ('polyakova', 'г. Тверь', 8, 'Учебно-вспомогательный персонал', '+7 (4822) 32-10-62', '+7 (920) 150-62-62',
     'polyakova@vuz.mil.ru', 'Состоит в зарегистрированном браке', 'г. Тверь, ул. Орджоникидзе, д. 45, кв. 17',
     '170100', 'Тверской государственный университет', '1992-09-01', '1997-06-30', 'ЦВ 0890123', NULL, '2001-03-01')
  ) v(login, birthplace, nationality, category, phone_work, phone_cell, email, family, address, idx, school, entered,
      graduated, diploma, rank, hired), people p
 WHERE p.login = v.login AND pf.mid = p.mid;

-- Photos of two members of staff (small portraits).
UPDATE xp_personal_file pf SET photo = decode('89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001149444154789c6338b1aa078e1888e3000040e11fe1907ab7270000000049454e44ae426082', 'hex')
  FROM people p WHERE p.mid = pf.mid AND p.login IN ('lebedev', 'saveleva');

INSERT INTO xp_teacher_awards (mid, name, docname, docnum, docdate, idokin, codeokinhand, acting_mo, idawardkind,
                               reason)
SELECT p.mid, n.name, v.docname, v.docnum, v.docdate::date, coalesce(o.idokin, 0), n.handcode, v.acting,
       k.id, v.reason
  FROM (VALUES
    ('lebedev', '2020', NULL, 'Приказ Министра обороны', '915', '2019-02-21', true, 'Медаль',
     'За отличие при выполнении учебно-боевых задач'),
    ('lebedev', NULL, 'Благодарность начальника кафедры', 'Приказ начальника кафедры', '14', '2023-06-30', false,
     NULL, 'За подготовку курсантов к полевому выходу'),
    ('fedorov', '2010', NULL, 'Приказ Министра обороны', '1120', '2018-05-07', true, 'Медаль',
     'За отличие в военной службе'),
    ('fedorov', NULL, 'Почётная грамота начальника института', 'Приказ начальника института', '61', '2024-12-20',
     false, 'Грамота', 'За успехи в спортивной работе'),
    ('nikitina', '2030', NULL, 'Приказ Минобрнауки России', '102/н', '2024-09-16', false, 'Знак',
     'За внедрение информационных технологий в учебный процесс'),
    ('nikitina', NULL, 'Благодарность начальника института', 'Приказ начальника института', '288', '2023-12-26',
     false, NULL, 'За сопровождение электронного журнала'),
    ('saveleva', '3010', NULL, 'Приказ Минтруда России', '64', '2021-03-01', false, 'Медаль',
     'За многолетний добросовестный труд'),
    ('saveleva', NULL, 'Почётная грамота начальника института', 'Приказ начальника института', '70', '2022-12-23',
     false, 'Грамота', 'За планирование учебного процесса')
  ) v(login, code, handname, docname, docnum, docdate, acting, kind, reason)
  CROSS JOIN LATERAL (SELECT coalesce(v.handname, (SELECT o2.name FROM okin o2 JOIN okin_razdel r ON r.idrazdel = o2.idrazdel
                                                    WHERE o2.code = v.code AND r.code IN ('55', '66', '67'))) AS name,
                             CASE WHEN v.code IS NULL THEN 'Р-' || lpad(v.docnum, 3, '0') END AS handcode) n
  JOIN people p ON p.login = v.login
  LEFT JOIN okin o ON o.code = v.code AND o.idrazdel IN (11, 12, 13)
  LEFT JOIN awardkind k ON k.name = v.kind;

-- Checks of the staff data: working staff whose file names no position
-- although they hold a main slot (repaired from the slot), and former staff
-- whose account is still open.
INSERT INTO checkers (title, description, sql_check, can_resolve, sql_resolve, q_symbols, no_view_field_prefix) VALUES
  ('Должность в личном деле не указана',
   'Работающие сотрудники, которые занимают основную должность в штате подразделения, а в личном деле должность не указана. Исправление берёт должность из штата.',
   'SELECT pf.xp_pf_id AS srv_pf_id, xp_f_get_mid_fio(pf.mid, 0) AS "Сотрудник", pos.name AS "Должность по штату", d.name AS "Подразделение" FROM xp_personal_file pf JOIN vw_staff s ON s.mid = pf.mid AND s.is_main JOIN positions pos ON pos.pid = s.positionid JOIN vw_divisions d ON d.id = s.depid WHERE pf.workstatus = ''Работает'' AND COALESCE(pf."Position", 0) = 0 AND pf.mid IN (SELECT mid FROM teachers WHERE cid = -1) ORDER BY 2',
   1,
   'UPDATE xp_personal_file SET "Position" = (SELECT s.positionid FROM vw_staff s JOIN xp_personal_file f ON f.mid = s.mid WHERE f.xp_pf_id = #srv_pf_id# AND s.is_main ORDER BY s.id LIMIT 1) WHERE xp_pf_id = #srv_pf_id#',
   '#', 'srv_'),
  ('Открытые учётные записи бывших сотрудников',
   'Уволенные и переведённые сотрудники, чья учётная запись не заблокирована. Блокировку выполняет администратор безопасности.',
   'SELECT p.mid AS srv_mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS "Сотрудник", p.login AS "Логин", pf.workstatus AS "Статус" FROM xp_personal_file pf JOIN people p ON p.mid = pf.mid WHERE pf.workstatus IN (''Уволен'', ''Переведен к новому месту службы'') AND COALESCE(p.blocked, 0) = 0 ORDER BY 2',
   0, NULL, NULL, 'srv_');

-- Military registration specialties of the officers and the sergeants.
INSERT INTO vus (code, name) VALUES
  ('021100', 'Общевойсковая тактика и управление мотострелковыми подразделениями'),
  ('021200', 'Управление танковыми подразделениями'),
  ('042200', 'Эксплуатация и ремонт средств связи'),
  ('042300', 'Организация и эксплуатация систем радиосвязи'),
  ('042400', 'Эксплуатация автоматизированных систем управления'),
  ('080100', 'Управление подразделениями радиоэлектронной борьбы'),
  ('101000', 'Эксплуатация и ремонт автомобильной техники'),
  ('390200', 'Военно-политическая работа'),
  ('420100', 'Физическая подготовка войск'),
  ('461.1', 'Начальник радиостанции'),
  ('837.2', 'Механик-водитель'),
  ('100.5', 'Водитель автомобиля');

-- Maintenance criteria of the positions (places from 0, without gaps).
INSERT INTO positions_sustenance (pcid, title) VALUES
  (0, 'Штатная должность, содержащаяся за счёт средств федерального бюджета'),
  (1, 'Должность по классификатору'),
  (2, 'Должность, содержащаяся за счёт приносящей доход деятельности'),
  (3, 'Должность внутреннего совместительства'),
  (4, 'Временная должность на период выполнения работ');

-- The new staff members' education, service records, a vacation and a
-- privilege each (the former staff keep only their files).
INSERT INTO xp_teacher_edu_osn (mid, obrokin, name, docname, docseries, docnum, docissuedate, startdate, enddate,
                                specnum, specname, military, honor, tabel_average, idcountry, dkid)
SELECT p.mid, o.idokin, v.school, 'Диплом специалиста', v.series, v.num, v.graduated::date, v.entered::date,
       v.graduated::date, v.specnum, v.specname, v.military, false, v.average, 1,
       (SELECT dkid FROM docs_kinds_2 WHERE title = 'Диплом о высшем образовании')
  FROM (VALUES
    ('lebedev', 'Новосибирское высшее военное командное училище', 'ВСВ', '0234567', '2000-08-01', '2005-06-25',
     '030501', 'Командная тактическая мотострелковых войск', true, 4.45),
    ('fedorov', 'Военная академия связи', 'ВСА', '0345678', '2004-08-01', '2009-06-27', '210402',
     'Средства связи с подвижными объектами', true, 4.60),
    ('nikitina', 'Тверской государственный технический университет', 'ИВС', '0567890', '2008-09-01', '2013-06-28',
     '230101', 'Вычислительные машины, комплексы, системы и сети', false, 4.25),
    ('saveleva', 'Ярославский государственный университет', 'ДВС', '0678901', '1996-09-01', '2001-06-29', '080801',
     'Прикладная информатика в экономике', false, 4.70)
  ) v(login, school, series, num, entered, graduated, specnum, specname, military, average)
  JOIN people p ON p.login = v.login
  JOIN okin o ON o.name = 'Высшее образование - специалитет, магистратура'
             AND o.idrazdel = (SELECT idrazdel FROM okin_razdel WHERE code = '30');

INSERT INTO xp_teacher_stag (name, osnovanie, isped, ismo, mid, datebeginstag, dateendstag, post, oklad, structpodr,
                             fire_reason, sdid, positionid, is_overlay, ispedscience, isscience)
SELECT v.name, v.basis, v.ped, v.mo, p.mid, v.b::date, NULL, v.post, v.oklad, v.unit, 0,
       CASE WHEN v.sdid IS NOT NULL THEN v.sdid | 268435456 END, v.pos, false, 0, 0
  FROM (VALUES
    (1, 'lebedev', 'Прием', 'Приказ командующего округом № 0611', 0, -1, '2005-08-01', 'Командир взвода', 14000, 'Войсковая часть 66666', NULL, NULL),
    (2, 'lebedev', 'Перевод', 'Приказ командующего округом № 0833', 0, -1, '2012-09-01', 'Командир роты', 32000, 'Войсковая часть 77777', NULL, NULL),
    (3, 'lebedev', 'Перевод', 'Приказ начальника института № 198', -1, -1, '2022-09-01', 'Преподаватель', 46000, 'Кафедра тактики и общевойсковой подготовки', NULL, NULL),
    (1, 'fedorov', 'Прием', 'Приказ начальника академии № 612', 0, -1, '2009-08-01', 'Начальник радиостанции', 15000, 'Войсковая часть 44444', NULL, NULL),
    (2, 'fedorov', 'Перевод', 'Приказ командующего № 0415', 0, -1, '2016-03-01', 'Командир роты связи', 31000, 'Войсковая часть 55555', NULL, NULL),
    (3, 'fedorov', 'Перевод', 'Приказ начальника института № 9', -1, -1, '2024-01-15', 'Преподаватель', 47000, 'Цикл физической подготовки', NULL, NULL),
    (1, 'nikitina', 'Прием', 'Приказ директора ООО «Тверьсофт» № 40', 0, 0, '2013-08-01', 'Программист', 18000, 'Отдел разработки', NULL, NULL),
    (2, 'nikitina', 'Перевод', 'Приказ начальника института № 77', 0, -1, '2018-02-01', 'Техник', 24000, 'Отдел информатизации', NULL, NULL),
    (3, 'nikitina', 'Назначение на должность', 'Приказ начальника института № 63', 0, -1, '2023-04-03', NULL, 38000, NULL, 3, 5),
    (1, 'saveleva', 'Прием', 'Приказ ректора ЯрГУ № 118-к', 0, 0, '2001-09-01', 'Экономист', 12000, 'Планово-финансовый отдел', NULL, NULL),
    (2, 'saveleva', 'Перевод', 'Приказ начальника института № 55', 0, -1, '2009-04-01', 'Специалист', 22000, 'Учебный отдел', NULL, NULL),
    (3, 'saveleva', 'Назначение на должность', 'Приказ начальника института № 240', 0, -1, '2020-10-12', NULL, 40000, NULL, 2, 4)
  ) v(n, login, name, basis, ped, mo, b, post, oklad, unit, sdid, pos)
  JOIN people p ON p.login = v.login
 ORDER BY v.login, v.n;

INSERT INTO xp_teacher_otpusk (mid, "Type", workbegdate, workenddate, dayscount, begdate, enddate, text)
SELECT p.mid, v.kind, v.wb::date, v.we::date, v.days, v.b::date, v.e::date, v.basis
  FROM (VALUES
    ('lebedev', 'Основной отпуск', '2023-01-01', '2023-12-31', 40, '2023-07-10', '2023-08-18', 'Приказ начальника института № 160'),
    ('fedorov', 'Основной отпуск', '2024-01-01', '2024-12-31', 30, '2024-08-05', '2024-09-03', 'Приказ начальника института № 171'),
    ('nikitina', 'Ежегодный оплачиваемый отпуск', '2023-04-03', '2024-04-02', 28, '2024-06-03', '2024-06-30', 'Приказ начальника института № 150'),
    ('saveleva', 'Ежегодный оплачиваемый отпуск', '2023-10-12', '2024-10-11', 28, '2024-08-12', '2024-09-08', 'Приказ начальника института № 205')
  ) v(login, kind, wb, we, days, b, e, basis)
  JOIN people p ON p.login = v.login;
INSERT INTO xp_teacher_privelege (mid, name, docnum, docdate, doctext)
SELECT p.mid, v.name, v.num, v.d::date, v.basis
  FROM (VALUES
    ('lebedev', 'Компенсация за наём жилого помещения', '311', '2022-10-03', 'Приказ начальника института'),
    ('fedorov', 'Бесплатный проезд к месту проведения отпуска', '27-ФЗ', '1998-05-27', 'Федеральный закон «О статусе военнослужащих»'),
    ('nikitina', 'Дополнительный день отдыха', '3', '2021-09-01', 'Коллективный договор'),
    ('saveleva', 'Ежемесячная компенсация на книгоиздательскую продукцию', '12', '2020-01-15', 'Приказ начальника института')
  ) v(login, name, num, d, basis)
  JOIN people p ON p.login = v.login;

-- Positions: a second institution's double position linked to a classifier
-- code, the criteria of all positions (classifier ones 1) and their rates.
INSERT INTO positions (pid, name, shortname, main_position_code, part_time_position_code, civil_or_military, razdel,
                       multiposition)
VALUES (14, 'Инженер (по совместительству)', 'Инж. совм.', '22824', '02', 0, 0, 1);
SELECT setval('positions_pid_seq', 14);
UPDATE positions SET sustenance = CASE WHEN coalesce(razdel, 0) > 0 THEN 1 ELSE 0 END, rate = 100, rate2 = 0;
UPDATE positions SET c_officer_level = (SELECT id FROM c_officer_level WHERE code = '644429')
 WHERE civil_or_military = 0;

-- The classes of the military ranks: soldiers and sergeants, warrant
-- officers, officers, generals.
UPDATE military_rank SET rank_class = CASE WHEN sorting <= 6 THEN 1 WHEN sorting <= 8 THEN 2
                                           WHEN sorting <= 15 THEN 3 ELSE 4 END;
-- Identity documents of the staff: the passport and the serviceman's identity
-- card in the personal file, and the same in the document register.
UPDATE xp_personal_file pf
   SET documenttype = 'Паспорт гражданина Российской Федерации', documentseria = v.seria, documentnumber = v.num,
       documentwhengive = v.issued::date, documentwhogive = v.issuer, "PassportIssuerEntityCode" = v.code,
       "MilPersIdentityType" = CASE WHEN v.idnum IS NULL THEN NULL ELSE 3 END,
       "MilPersIdentitySeries" = v.idseria, "MilPersIdentityNumber" = v.idnum,
       "MilPersIdentityIssueDate" = v.idissued::date,
       "MilPersIdentityIssuerEntityName" = CASE WHEN v.idnum IS NULL THEN NULL ELSE 'Министерство обороны Российской Федерации' END
  FROM (VALUES
    ('kuznetsov', '4516', '334455', '2016-02-10', 'ОВД района Хорошево-Мневники г. Москвы', '770-094', 'АБ', '1234567', '2014-06-01'),
    ('morozov', '4514', '112233', '2014-12-05', 'ОУФМС России по г. Москве по району Щукино', '770-075', 'АВ', '7654321', '2012-03-15'),
    ('ivanova', '4610', '556677', '2005-10-12', 'ОВД г. Одинцово Московской обл.', '502-031', NULL, NULL, NULL)
  ) v(login, seria, num, issued, issuer, code, idseria, idnum, idissued), people p
 WHERE p.login = v.login AND pf.mid = p.mid;
INSERT INTO xp_documents (mid, doc_type, doc_num, directory, seria, "number", "issueDate", issuer, "issuerCode")
SELECT pf.mid, 1, 1, 0, pf.documentseria, pf.documentnumber, pf.documentwhengive, pf.documentwhogive,
       pf."PassportIssuerEntityCode"
  FROM xp_personal_file pf WHERE pf.documentnumber IS NOT NULL;
INSERT INTO xp_documents (mid, doc_type, doc_num, directory, seria, "number", "issueDate", issuer)
SELECT pf.mid, 4, 1, 0, pf."MilPersIdentitySeries", pf."MilPersIdentityNumber", pf."MilPersIdentityIssueDate",
       pf."MilPersIdentityIssuerEntityName"
  FROM xp_personal_file pf WHERE pf."MilPersIdentityNumber" IS NOT NULL;

-- Inventory issued to the staff: a binocular past its use period and a
-- field bag in date.
INSERT INTO mater_group (mgid, name) VALUES (1, 'Имущество преподавателей кафедры тактики');
SELECT setval('mater_group_mgid_seq', 1);
INSERT INTO material_values (mvid, name, responsible, nr, period_using, norm, condition, date_given)
SELECT v.mvid, v.name, p.mid, v.nr, v.years, v.norm, v.cond, current_date - v.ago
  FROM (VALUES (1, 'Бинокль Б-8', 'ИН-000117', 1, '1 на преподавателя', 'Под роспись, возврат при убытии', 730),
               (2, 'Сумка полевая командирская', 'ИН-000245', 3, '1 на преподавателя', 'Под роспись', 120))
       v(mvid, name, nr, years, norm, cond, ago)
  JOIN people p ON p.login = 'morozov';
SELECT setval('material_values_mvid_seq', 2);
INSERT INTO mater_group2material_values (mgid, mvid) VALUES (1, 1), (1, 2);
INSERT INTO mater_group2people (mgid, mid) SELECT 1, mid FROM people WHERE login = 'kuznetsov';

-- What the staff slots require and the lesson-control journals: the
-- military heads and lecturers with a rank, a training level and a VUS,
-- the heads in the managers' journal, the cathedras' staff in theirs; the
-- combined lecturer slot of cathedra 1 keeps a vacant half-rate part.
UPDATE division_personnel SET military_rank = (SELECT id_mil_rank FROM military_rank WHERE name = 'полковник'),
                              c_officer_level = (SELECT min(id) FROM c_officer_level WHERE code <> '644429'),
                              vus = '021100', tariff = '18', is_manager = true, is_teacher = false
 WHERE dpid IN (1, 2);
UPDATE division_personnel SET military_rank = (SELECT id_mil_rank FROM military_rank WHERE name = 'подполковник'),
                              c_officer_level = (SELECT min(id) FROM c_officer_level WHERE code <> '644429'),
                              vus = '042200', tariff = '16', is_manager = true, is_teacher = false
 WHERE dpid IN (4, 8);
UPDATE cathedra_personnel SET military_rank = (SELECT id_mil_rank FROM military_rank WHERE name = 'майор'),
                              c_officer_level = (SELECT min(id) FROM c_officer_level WHERE code <> '644429'),
                              vus = '021200', is_manager = false, is_teacher = true
 WHERE cpid IN (2, 3, 4, 9);
UPDATE cathedra_personnel SET is_manager = true, is_teacher = false WHERE cpid IN (1, 6);
UPDATE cathedra_personnel SET pos_overlay = true, pos_overlay_type = 1 WHERE cpid = 7;
INSERT INTO cathedra_personnel (cpid, main_cpid, cid, positionid, mid, rate, pos_overlay, pos_overlay_type, code, code2,
                                code3, is_manager, is_teacher)
SELECT 11, 7, cid, positionid, 0, 50, true, 1, code, code2, code3, false, true FROM cathedra_personnel WHERE cpid = 7;
SELECT setval('cathedra_personnel_cpid_seq', 11);

-- More staff of the units: a vacant half-rate engineer in the IT department
-- beside its full-rate one (1.5 rates of one position), and in the faculty of
-- control a vacant course sergeant-major (military) and a vacant senior
-- laboratory assistant (civil) at full rates.
INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, pos_overlay, code, code2, code3)
VALUES (12, NULL, 3, 5, 0, 50, false, '051', '03', '2');
SELECT setval('division_personnel_dpid_seq', 12);
INSERT INTO faculty_personnel (fpid, main_fpid, facultyid, positionid, mid, rate, pos_overlay, code, code2, code3)
VALUES (5, NULL, 1, 12, 0, 100, false, '060', '04', '1'),
       (6, NULL, 1, 11, 0, 100, false, '070', '04', '1');
SELECT setval('facility2position_f2pid_seq', 6);

-- Substitutions under appointment orders of the personnel orders: the
-- planning department's engineer Ершова is replaced by Савельева now (her
-- lessons stay hers), the tactics cathedra's head will be replaced by
-- Иванова next month.
INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, title, order_type_id, order_sub_type)
SELECT 'O', v.num, current_date + v.shift, 'Начальника института', v.title, 29, st.order_sub_type
  FROM (VALUES ('112-к', -5, 'О временном исполнении обязанностей инженера отдела планирования учебного процесса'),
               ('131-к', 20, 'О временном исполнении обязанностей начальника кафедры тактики и общевойсковой подготовки'))
       v(num, shift, title)
  JOIN order_sub_type st ON st.order_type_id = 29 AND st.code = '21';
UPDATE division_personnel d SET deputy_type = 'ВРИО', deputy_mid = p.mid, deputy_date_start = current_date - 3,
                                deputy_date_end = current_date + 11, deputy_orderid = o.idorder
  FROM people p, orders o
 WHERE d.dpid = 5 AND p.login = 'saveleva' AND o.ordernum = '112-к';
UPDATE cathedra_personnel c SET deputy_type = 'ВРИД', deputy_mid = p.mid, deputy_date_start = current_date + 30,
                                deputy_date_end = current_date + 44, deputy_orderid = o.idorder
  FROM people p, orders o
 WHERE c.cpid = 1 AND p.login = 'ivanova' AND o.ordernum = '131-к';
INSERT INTO deputy_history (id_position, dep_type, deputy_type, mid, orderid, date_start, date_end, sheids)
SELECT 5, 0, deputy_type, deputy_mid, deputy_orderid, deputy_date_start, deputy_date_end, ARRAY[]::int[]
  FROM division_personnel WHERE dpid = 5
UNION ALL
SELECT 1, 2, deputy_type, deputy_mid, deputy_orderid, deputy_date_start, deputy_date_end, ARRAY[]::int[]
  FROM cathedra_personnel WHERE cpid = 1;

-- Movement orders of the personnel orders, one or two of each sub-kind,
-- and the head of the office linked to the part-time post of a head of
-- department, with a vacant combined half rate of it in his office.
INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, title, order_type_id, order_sub_type)
SELECT 'O', v.num, current_date + v.shift, 'Начальника института', v.title, 29, st.order_sub_type
  FROM (VALUES ('21', '98-к', -40, 'О назначении на должность'),
               ('22', '101-к', -30, 'О переводе на должность'),
               ('24', '104-к', -20, 'Об увольнении'),
               ('24', '109-к', -10, 'Об увольнении'),
               ('25', '115-к', -3, 'О переводе к новому месту службы'))
       v(code, num, shift, title)
  JOIN order_sub_type st ON st.order_type_id = 29 AND st.code = v.code;
UPDATE positions SET part_time_position_code = '24030' WHERE pid = 1;
INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, pos_overlay, pos_overlay_type, code, code2,
                                code3)
VALUES (13, NULL, 1, 3, 0, 50, true, 0, '031', '01', '1');
SELECT setval('division_personnel_dpid_seq', 13);

-- Service histories the corrective actions of the staff frame find: Крылова
-- was appointed office clerk two days ago (the appointment can be undone),
-- Зайцев came to the office by a transfer from the planning department three
-- days ago (the transfer can be undone; a vacant senior-engineer row waits
-- there), and the dismissed teacher Григорьев of the tactics cathedra can be
-- restored to one of its vacant teacher rows.
INSERT INTO people (lastname, firstname, patronymic, birthdate, login, password, information, address, blocked) VALUES
  ('Крылова', 'Светлана', 'Игоревна', '1990-06-11', 'krylova', NULL, '', '', 0),
  ('Зайцев', 'Илья', 'Олегович', '1984-11-23', 'zaitsev', NULL, '', '', 0);
INSERT INTO xp_personal_file (mid, workstatus, perstype, sex, birthday, number, "Position")
SELECT p.mid, 'Работает', 'Гражданский персонал', t.sex, p.birthdate, t.number, t.pos
  FROM people p
  JOIN (VALUES ('krylova', 'женский', 'А-0007', 6), ('zaitsev', 'мужской', 'А-0008', 5)) t(login, sex, number, pos)
    ON t.login = p.login;
INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, date, orderid, rate, pos_overlay, code, code2,
                                code3)
SELECT v.dpid, NULL, v.sdid, v.pos, p.mid, current_date - v.ago, o.idorder, 100, false, v.code, '01', '1'
  FROM (VALUES (14, 1, 6, 'krylova', 2, '98-к', '032'), (15, 1, 5, 'zaitsev', 3, '101-к', '050'))
       v(dpid, sdid, pos, login, ago, num, code)
  JOIN people p ON p.login = v.login
  JOIN orders o ON o.ordernum = v.num;
INSERT INTO division_personnel (dpid, main_dpid, sdid, positionid, mid, rate, pos_overlay, code, code2, code3)
VALUES (16, NULL, 2, 4, 0, 100, false, '042', '02', '1');
SELECT setval('division_personnel_dpid_seq', 16);
INSERT INTO xp_teacher_stag (name, osnovanie, isped, ismo, mid, datebeginstag, dateendstag, post, structpodr, fire_reason,
                             sdid, positionid, idorder, is_overlay, ispedscience, isscience)
SELECT v.name, coalesce('№ ' || o.ordernum || ' от ' || to_char(o.orderdate, 'DD.MM.YYYY'), v.basis), 0, -1, p.mid,
       v.b, v.e, pos.name, v.unit, coalesce((SELECT id FROM c_fire_reason WHERE code = v.reason), 0), v.code, v.pos,
       o.idorder, false, 0, 0
  FROM (VALUES
    (1, 'krylova', 'Назначение на должность', '98-к', NULL, current_date - 2, NULL::date, 'Учебно-методическое управление', NULL, 1 | 268435456, 6),
    (1, 'zaitsev', 'Назначение на должность', NULL, 'Приказ начальника института № 52', '2019-04-01'::date, NULL, 'Отдел планирования учебного процесса', NULL, 2 | 268435456, 4),
    (2, 'zaitsev', 'Перевод', '101-к', NULL, current_date - 3, NULL, 'Учебно-методическое управление', NULL, 1 | 268435456, 5),
    (1, 'grigoriev', 'Назначение на должность', NULL, 'Приказ начальника института № 214', '2012-09-01'::date, NULL, 'Кафедра тактики и общевойсковой подготовки', NULL, 1 | 536870912, 10),
    (2, 'grigoriev', 'Увольнение с должности', '104-к', NULL, NULL, current_date - 20, 'Кафедра тактики и общевойсковой подготовки', '02', 1 | 536870912, 10)
  ) v(n, login, name, num, basis, b, e, unit, reason, code, pos)
  JOIN people p ON p.login = v.login
  JOIN positions pos ON pos.pid = v.pos
  LEFT JOIN orders o ON o.ordernum = v.num
 ORDER BY v.login, v.n;

-- Staff lists: the approved one in force since last September, the next one
-- in preparation (a copy of it) and the cancelled one it replaced. The
-- approved list holds the active units in hierarchy order with their posts.
INSERT INTO staff (id, staffname, oldstaffname, ordername, datecreate, datestart, dateclose, status) VALUES
  (1, '12/2025', '11/2022', 'Приказ начальника института № 205 от 25.08.2025', '2025-08-01', '2025-09-01', NULL, 3),
  (2, '13/2027', '12/2025', NULL, '2026-12-01', NULL, NULL, 1),
  (3, '11/2022', NULL, 'Приказ начальника института № 180 от 29.08.2022', '2022-08-01', '2022-09-01', '2025-09-01', 5);
SELECT setval('staff_id_seq', 3);
INSERT INTO staff_divisions (staffid, depid, sort)
SELECT s.staffid, v.depid, v.sort
  FROM (VALUES (268435457, 0), (268435458, 1), (2, 2), (536870916, 3), (536870914, 4), (268435459, 5), (1, 6),
               (536870913, 7)) v(depid, sort),
       (VALUES (1), (2)) s(staffid)
UNION ALL
SELECT 3, v.depid, v.sort FROM (VALUES (268435457, 0), (268435458, 1), (268435459, 2), (1, 3), (536870913, 4)) v(depid, sort);
INSERT INTO staff_positions (staffid, depid, posid, quantity, code3, code3_1, code2, code, rankid, vus, comment,
                             comment_code, sort)
SELECT s.staffid, v.depid, v.pos, v.qty, v.code3, NULL, v.code2, v.code,
       (SELECT id_mil_rank FROM military_rank WHERE name = v.rank), v.vus, v.note, v.note_code, v.sort
  FROM (VALUES
    (268435457, 1, 1, '24010', '01', '010', 'полковник', '021100', 'т. 45', '1', 0),
    (268435457, 2, 1, NULL, '01', '020', 'подполковник', '021100', 'т. 40', '1', 1),
    (268435457, 6, 2, NULL, '01', '030', NULL, NULL, NULL, NULL, 2),
    (268435458, 3, 1, '24030', '02', '010', 'подполковник', '042400', 'т. 35', '1', 0),
    (268435458, 4, 1, NULL, '02', '040', NULL, NULL, NULL, NULL, 1),
    (268435458, 5, 2, NULL, '02', '050', NULL, NULL, NULL, NULL, 2),
    (268435459, 3, 1, '24030', '03', '010', 'подполковник', '042400', 'т. 35', '1', 0),
    (268435459, 4, 1, NULL, '03', '040', NULL, NULL, NULL, NULL, 1),
    (268435459, 5, 2, NULL, '03', '050', NULL, NULL, NULL, NULL, 2),
    (1, 7, 1, NULL, '04', '010', 'полковник', '021100', 'т. 50', '1', 0),
    (1, 8, 1, NULL, '04', '020', 'подполковник', '021100', 'т. 45', '1', 1),
    (1, 12, 2, NULL, '04', '060', NULL, NULL, NULL, NULL, 2),
    (536870913, 9, 1, NULL, '0401', '010', 'полковник', '021100', 'т. 45', '1', 0),
    (536870913, 10, 4, NULL, '0401', '030', 'майор', '021200', 'т. 38', '2', 1),
    (536870913, 11, 1, NULL, '0401', '050', NULL, NULL, NULL, NULL, 2),
    (536870914, 9, 1, NULL, '0110', '010', 'полковник', '042300', 'т. 45', '1', 0),
    (536870914, 13, 2, NULL, '0110', '040', NULL, NULL, NULL, NULL, 1),
    (536870916, 10, 2, NULL, '0502', '030', 'майор', '042200', 'т. 38', '2', 0)
  ) v(depid, pos, qty, code3, code2, code, rank, vus, note, note_code, sort),
       (VALUES (1), (2)) s(staffid)
UNION ALL
SELECT 3, v.depid, v.pos, v.qty, NULL, NULL, v.code2, v.code, NULL, NULL, NULL, NULL, v.sort
  FROM (VALUES (268435457, 1, 1, '01', '010', 0), (268435458, 3, 1, '02', '010', 0), (268435459, 5, 1, '03', '050', 0),
               (1, 7, 1, '04', '010', 0), (536870913, 10, 3, '0401', '030', 0)) v(depid, pos, qty, code2, code, sort);

-- Certifications of teachers: Лебедев and Савельева in the current school
-- year, Кузнецов two years before.
INSERT INTO xp_teacher_certification (mid, date)
SELECT p.mid, y.begdate + v.days
  FROM (VALUES ('lebedev', 3, 45), ('saveleva', 3, 80), ('kuznetsov', 1, 120)) v(login, year, days)
  JOIN people p ON p.login = v.login
  JOIN school_year y ON y.xp_key = v.year;
