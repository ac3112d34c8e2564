-- Demo learners with their personal files.
INSERT INTO xp_personal_file (mid, sex, birthday)
SELECT p.mid, t.sex, p.birthdate
  FROM people p
  JOIN (VALUES ('belov', 'мужской'), ('orlova', 'женский')) t(login, sex) ON t.login = p.login;

-- Their personal electronic cards, as the card reader gives the identifiers.
UPDATE xp_personal_file pf SET rfidid = v.card
  FROM people p, (VALUES ('belov', '04A1B2C3D4E5F601'), ('orlova', '04A1B2C3D4E5F602')) v(login, card)
 WHERE p.login = v.login AND pf.mid = p.mid;

INSERT INTO students (mid) SELECT mid FROM people WHERE login IN ('belov', 'orlova');

-- Portfolios of Титов, who studies at the institute too: the current school
-- year's and the previous one's.
INSERT INTO xp_portfolio (mid, year) SELECT p.mid, v.year FROM people p, (VALUES (2), (3)) v(year) WHERE p.login = 'titov';
UPDATE xp_portfolio f
   SET teachers = 'Подготовить к изданию учебное пособие по тактике подразделений связи.',
       kd_edu = 'Проходит обучение на курсах повышения квалификации ПК-24, успевает на «отлично».',
       kd_social = 'Руководил военно-патриотическим кружком курсантов второго курса.'
  FROM people p WHERE p.login = 'titov' AND f.mid = p.mid AND f.year = 3;

-- A reward of Белов by Морозов and a penalty by Кузнецов, both entered by the
-- administrator.
INSERT INTO xp_personal_file_penalty (mid, ispenalty, penremove, datepenatly, reason_vid, reason, officerset,
                                      officersettext, officerremove, officerremovetext, whocreate, whencreate, midcreate)
SELECT l.mid, v.penalty, '0', v.dated::timestamp, v.kind, v.reason, o.mid,
       xp_format_fio(o.lastname, o.firstname, o.patronymic, 0), 0, '', 'Соколов А.В.', v.dated::timestamp, a.mid
  FROM (VALUES ('0', '2025-10-14 10:30', 'объявление благодарности', 'За отличную стрельбу на контрольном занятии', 'morozov'),
               ('1', '2025-11-20 18:05', 'выговор', 'Опоздание из увольнения на 40 минут', 'kuznetsov'))
       v(penalty, dated, kind, reason, officer)
  JOIN people l ON l.login = 'belov'
  JOIN people o ON o.login = v.officer
  JOIN people a ON a.login = 'admin';

-- The psychologist's note on Орлова for the current term.
INSERT INTO personal_info (mid, section, content, content2, author, modified, trmid)
SELECT l.mid, 'm321103', 'Адаптация к условиям обучения прошла успешно, в коллективе курса пользуется уважением.',
       'Принять участие в конференции курсантов по военной психологии.', a.mid, now(),
       coalesce((SELECT min(trmid) FROM terms
                  WHERE current_date BETWEEN to_date(term_begin, 'dd.mm.yyyy') AND to_date(term_end, 'dd.mm.yyyy')), 5)
  FROM people l, people a WHERE l.login = 'orlova' AND a.login = 'ivanova';

-- Study groups of the three intakes in the current school year (key 3); the
-- graduating one follows the shortened autumn term (term_limits 1).
INSERT INTO groupname (gid, name, year, syid, yeargraduation) VALUES
  (1, 'ВИ-11', 1, 3, 0),
  (2, 'ВИ-21', 2, 2, 0),
  (3, 'ВИ-31', 3, 1, 0);
SELECT setval('groupname_gid_seq', 3);
INSERT INTO group_history (gid, school_year, name, year, term_type_id, trimid) VALUES
  (1, 3, 'ВИ-11', 1, 1, NULL),
  (2, 3, 'ВИ-21', 2, 1, NULL),
  (3, 3, 'ВИ-31', 3, 1, 1);

-- Study groups of the specialities (year: the course), one graduated, the
-- others current.
INSERT INTO groupname (name, year, idcathedra, f_militaryprofession, idfaculty, yeargraduation)
SELECT v.name, v.year, v.cath, v.mp, v.fac,
       CASE WHEN v.old THEN 2 ELSE 0 END
  FROM (VALUES ('111', 1, 1, 1, 1, false), ('112', 1, 1, 1, 1, false), ('101', 5, 1, 1, 1, true),
               ('121', 2, 1, 3, 1, false), ('211', 1, 4, 2, 2, false)) v(name, year, cath, mp, fac, old);

-- The letters and education level of the groups, for the department form's group lists.
UPDATE groupname SET liter = right(name, 1), ideducationlevel = 1 WHERE cid = -1;
-- Training facilities: the study groups housed in the second building.
UPDATE groupname SET tfoid = 2 WHERE name IN ('111', '112');

-- The groups of the faculty of management in the current school year, for
-- the weekly timetable: two of the first course, two of the second, and the
-- two subgroups of 111 for the practical lessons.
INSERT INTO groupname (gid, name, year, idcathedra, f_militaryprofession, idfaculty, yeargraduation, liter,
                       ideducationlevel) VALUES
  (9, '122', 2, 1, 3, 1, 0, '2', 1);
INSERT INTO groupname (gid, name, year, owner_gid, idcathedra, idfaculty, yeargraduation) VALUES
  (10, '111/1', 1, 4, 1, 1, 0),
  (11, '111/2', 1, 4, 1, 1, 0);
SELECT setval('groupname_gid_seq', 11);
-- The subgroups of 111 are made for fire training, each with its own teacher and room.
UPDATE groupname SET cid = 8, teachers = ARRAY[6], rooms = ARRAY[4] WHERE gid = 10;
UPDATE groupname SET cid = 8, teachers = ARRAY[3], rooms = ARRAY[5] WHERE gid = 11;
-- The first platoon's own class for independent work, as company timetables name it.
UPDATE groupname SET independent_work_rid = 4 WHERE gid = 10;
INSERT INTO group_history (gid, school_year, name, year, term_type_id, trimid) VALUES
  (4, 3, '111', 1, 1, NULL),
  (5, 3, '112', 1, 1, NULL),
  (7, 3, '121', 2, 1, NULL),
  (9, 3, '122', 2, 1, NULL),
  (10, 3, '111/1', 1, 1, NULL),
  (11, 3, '111/2', 1, 1, NULL);

-- The history of the older groups from their intake on: the name follows the
-- course from year to year. Every year's row names its autumn and spring
-- terms (terms 2k-1 and 2k of school year k).
INSERT INTO group_history (gid, school_year, name, year, liter, term_type_id, trimid) VALUES
  (2, 2, 'ВИ-11', 1, NULL, 1, NULL),
  (3, 1, 'ВИ-11', 1, NULL, 1, NULL),
  (3, 2, 'ВИ-21', 2, NULL, 1, NULL),
  (7, 2, '111', 1, '1', 1, NULL),
  (9, 2, '112', 1, '2', 1, NULL);
UPDATE group_history h SET trmid = 2 * h.school_year - 1, trmid2 = 2 * h.school_year
 WHERE h.school_year BETWEEN 1 AND 3 AND h.gid IN (SELECT gid FROM groupname WHERE cid = -1);
UPDATE group_history h SET liter = g.liter FROM groupname g WHERE g.gid = h.gid AND h.liter IS NULL AND g.liter IS NOT NULL;
-- The mentors and curators of the current study groups, among the working staff.
UPDATE groupname g SET class_teacher = m.mid, class_teacher2 = c.mid
  FROM (VALUES (1, 'morozov', 'ershova'), (2, 'titov', 'ivanova'), (4, 'kuznetsov', 'ershova')) v(gid, mentor, curator)
  JOIN people m ON m.login = v.mentor
  JOIN people c ON c.login = v.curator
 WHERE g.gid = v.gid;

-- A grade of a learner for the first tactics lesson of the main timetable in
-- the current week: the variant then refuses to be overwritten by a copy.
INSERT INTO qdm_sh_grades (sheid, student_mid, grade, teacher_mid, week_id)
SELECT s.sheid, p.mid, '5', s.teacher_mid[1], 3
  FROM qdm_schedule s, people p
 WHERE p.login = 'belov' AND s.sh_var_id = 1 AND s.cid = 1
 ORDER BY s.day_of_week, s.period
 LIMIT 1;
-- The first-course groups of 09.05.01 entered with the current intake (3):
-- their study calendar is found by it.
UPDATE groupname SET syid = 3 WHERE name IN ('111', '112') AND cid = -1 AND syid IS NULL;

-- The two learners study in group 111, so its class journal lists them; the
-- database derives their membership. Орлова was admitted to the institution
-- and enrolled into the group at the start of the current school year.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, transfer_year,
                                who, "when")
SELECT p.mid, -1, v.status, y.begdate + v.shift, 0, v.gid, v.gtext, v.year, a.mid, y.begdate + v.shift
  FROM people p, people a, school_year y,
       (VALUES (11, -31, 0, NULL, 0), (7, 0, 4, '111 (1 курс)', 3)) v(status, shift, gid, gtext, year)
 WHERE p.login = 'orlova' AND a.login = 'admin' AND y.xp_key = 3;
-- Белов was admitted a year earlier into the first course's 111 of then (now
-- 121), moved on with it to the second course and, on the second day of the
-- current year, transferred to the new 111 to study the first course again
-- (so that he sits the demo week's exams even when that week is the first).
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT p.mid, -1, v.status, y.begdate + v.shift, v.gfrom, v.gto, v.tfrom, v.tto, v.year, a.mid, y.begdate + v.shift
  FROM people p, people a, school_year y,
       (VALUES (2, 11, -31, 0, 0, NULL, NULL, 0), (2, 7, 0, 0, 7, NULL, '111 (1 курс)', 2),
               (3, 1, 0, 7, 7, '111 (1 курс)', '121 (2 курс)', 3), (3, 2, 1, 7, 4, '121 (2 курс)', '111 (1 курс)', 3))
         v(year_key, status, shift, gfrom, gto, tfrom, tto, year)
 WHERE p.login = 'belov' AND a.login = 'admin' AND y.xp_key = v.year_key;
-- Their marks in the class journal: the lecture of the week before, with a
-- teacher's comment, an absence at the demo week's lecture and the grades of
-- the control exercise.
INSERT INTO qdm_sh_grades (sheid, student_mid, grade, teacher_mid, week_id, grade_type, gradecomment)
SELECT s.sheid, p.mid, v.grade, s.teacher_mid[1], v.week, v.kind, v.note
  FROM (VALUES ('belov', 1, 2, '4', 0, 'Конспект неполный'), ('orlova', 1, 2, '5', 0, NULL),
               ('orlova', 1, 3, 'Н', 0, NULL),
               ('belov', 2, 3, '5', 1, NULL), ('orlova', 2, 3, '3', 1, NULL)) v(login, day, week, grade, kind, note)
  JOIN people p ON p.login = v.login
  JOIN qdm_weeks w ON w.week_id = v.week
  JOIN qdm_schedule s ON s.sh_var_id = w.sh_var_id AND s.gid = 4 AND s.cid = 1 AND s.day_of_week = v.day;
-- The virtual trainer's test at the tactics exercise of the demo week: the
-- teacher's request and the two learners' results.
INSERT INTO etest_request (id, test_type, sheid, week_id, create_mid, createtime)
SELECT 1, NULL, s.sheid, 3, s.teacher_mid[1], now() - interval '2 days'
  FROM qdm_schedule s WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.cid = 1 AND s.day_of_week = 2;
SELECT setval('etest_request_id_seq', 1);
INSERT INTO etest_result (request, student_mid, grade, comment)
SELECT 1, p.mid, v.grade, v.note
  FROM (VALUES ('belov', '8.7', 'Оценка обстановки без ошибок'),
               ('orlova', '9.2', 'Решение принято быстро и обоснованно')) v(login, grade, note)
  JOIN people p ON p.login = v.login;
-- A learner's values for a rating indicator: the olympiad prizes of the
-- faculty's schema, so that its rows show green and its delete is refused.
INSERT INTO personnel_rating_values (mid, indicator, periodend, value)
SELECT p.mid, 4, make_date(extract(year FROM current_date)::integer, 1, 31), 2
  FROM people p WHERE p.login = 'belov';
-- The second-course groups of 56.05.01 (intake 2): their curriculum has no
-- "Тактика подразделений связи" nor "Физическая подготовка", which the
-- timetable gives them, so the weekly editor's discipline check offers
-- replacements and a pasted lesson of those asks for a discipline.
UPDATE groupname SET syid = 2 WHERE name IN ('121', '122') AND cid = -1 AND syid IS NULL;
-- The administrator shows 112 before 111 in the weekly timetable.
INSERT INTO sh_group_display_order (mid, school_year, gid, sort_pos)
SELECT p.mid, 3, v.gid, v.pos FROM people p, (VALUES (5, 0), (4, 1)) v(gid, pos) WHERE p.login = 'admin';
-- The specialty groups of the institute study by the 09.05.01 curricula
-- (ВИ-31 by the 210602 curriculum of its intake), so that their qualification
-- demands and curricula are found.
UPDATE groupname SET f_militaryprofession = 1 WHERE gid IN (1, 2);
UPDATE groupname SET f_militaryprofession = 5 WHERE gid = 3;

-- Cadets of groups 112, 121 and 122, so that the timetable views count the
-- learners of both course years. Their memberships follow their movements:
-- admitted a month before their first school year, enrolled into the group
-- at its start, the second course moved on to it at the start of this one.
WITH cadets(lastname, firstname, patronymic, birthdate, gid, first_year) AS (
  VALUES ('Громов', 'Илья', 'Андреевич', DATE '2006-03-14', 5, 3), ('Зайцева', 'Анна', 'Олеговна', DATE '2006-07-02', 5, 3),
         ('Лебедев', 'Максим', 'Игоревич', DATE '2006-11-21', 5, 3), ('Никитин', 'Артём', 'Сергеевич', DATE '2005-02-09', 7, 2),
         ('Фролова', 'Дарья', 'Викторовна', DATE '2005-05-30', 7, 2), ('Егоров', 'Кирилл', 'Павлович', DATE '2005-09-17', 9, 2),
         ('Михайлов', 'Денис', 'Романович', DATE '2005-12-05', 9, 2), ('Сорокина', 'Полина', 'Дмитриевна', DATE '2005-04-26', 9, 2)),
added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, information, address)
  SELECT lastname, firstname, patronymic, birthdate, '', '' FROM cadets
  RETURNING mid, lastname, firstname)
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT a.mid, -1, v.status, y.begdate + v.shift, CASE WHEN v.status = 1 THEN c.gid ELSE 0 END,
       CASE WHEN v.status = 11 THEN 0 ELSE c.gid END,
       CASE WHEN v.status = 1 THEN g.name || ' (1 курс)' END,
       CASE WHEN v.status = 11 THEN NULL WHEN v.status = 1 THEN g.name || ' (2 курс)' ELSE g.name || ' (1 курс)' END,
       CASE WHEN v.status = 11 THEN 0 ELSE y.xp_key END, adm.mid, y.begdate + v.shift
  FROM added a
  JOIN cadets c ON c.lastname = a.lastname AND c.firstname = a.firstname
  JOIN groupname g ON g.gid = c.gid
  CROSS JOIN (VALUES (11, 0, -31), (7, 0, 0), (1, 1, 0)) v(status, year_step, shift)
  JOIN school_year y ON y.xp_key = c.first_year + v.year_step
  CROSS JOIN people adm
 WHERE adm.login = 'admin' AND c.first_year + v.year_step <= 3;
-- Фролова moved from group 121 to 122 forty days into this school year.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT p.mid, -1, 2, y.begdate + 40, 7, 9, '121 (2 курс)', '122 (2 курс)', 3, a.mid, y.begdate + 40
  FROM people p, people a, school_year y
 WHERE p.lastname = 'Фролова' AND p.firstname = 'Дарья' AND a.login = 'admin' AND y.xp_key = 3;

-- Marks of the demo week in the class journals of 112 and 121, so that a
-- learner's rating in the personal file compares him across his course and
-- his faculty: Громов answered twice at the tactics lecture, Никитин at the
-- first lesson of his group.
INSERT INTO qdm_sh_grades (sheid, student_mid, grade, teacher_mid, week_id, grade_type)
SELECT s.sheid, p.mid, v.grade, s.teacher_mid[1], 3, 0
  FROM (VALUES ('Громов', 'Илья', 5, 1, 1, '5'), ('Громов', 'Илья', 5, 1, 1, '5'), ('Никитин', 'Артём', 7, 1, 2, '5'))
         v(lastname, firstname, gid, day, cid, grade)
  JOIN people p ON p.lastname = v.lastname AND p.firstname = v.firstname
  JOIN qdm_schedule s ON s.sh_var_id = 1 AND s.gid = v.gid AND s.day_of_week = v.day AND s.cid = v.cid;

-- The learners' own homework tasks of the demo lecture (an individual test for
-- Белов) and their fact tasks of the lecture of the week before.
INSERT INTO qdm_homework_student (hwid, type, student_mid, text, questionset)
SELECT h.hwid, 2, p.mid,
       CASE p.login WHEN 'belov' THEN 'Подготовить доклад о встречном бое' ELSE 'Составить схему обороны взвода' END,
       CASE p.login WHEN 'belov' THEN 2 ELSE 0 END
  FROM qdm_homework h JOIN qdm_schedule s ON s.sheid = h.sheid, people p
 WHERE h.week_id = 3 AND s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 1
   AND p.login IN ('belov', 'orlova');
INSERT INTO qdm_homework_student (hwid, type, student_mid, text, questionset)
SELECT f.hwid, 4, p.mid,
       CASE p.login WHEN 'belov' THEN 'Разобрать ошибки письменного опроса' ELSE '' END, NULL
  FROM qdm_homework_fact f, people p
 WHERE f.week_id = 2 AND f.gid = 4 AND p.login IN ('belov', 'orlova');

-- Full personal files of the demo learners: category (1 'Курсант' of the
-- standards' categories), birth place, phones, СНИЛС and ИНН, previous
-- education, and who made and changed the file.
UPDATE xp_personal_file pf
   SET category = 1, birthplace = v.place, "Phone home" = v.home, "Phone cell" = v.cell, "INILA" = v.snils,
       inn = v.inn, residenceregphone = v.home, contracttype = 'Нет', "MilPersIdentityType" = 2,
       officialcapacity = v.post, "EducationLevel" = 'Среднее общее образование',
       "EducationalInstitutionName" = v.school, entrancedate = DATE '2024-08-01',
       whocreate_mid = a.mid, whencreate = TIMESTAMP '2024-08-01 09:30:00',
       whochange_mid = a.mid, whenchange = CURRENT_DATE - 12 + TIME '14:20:00'
  FROM people p, people a,
       (VALUES ('belov', 'г. Тверь', '+7 (482) 255-17-40', '+7 (915) 731-22-08', '157-392-648 27', '690412385517',
                'Командир отделения', 'Средняя общеобразовательная школа № 12 г. Твери'),
               ('orlova', 'г. Кострома', '+7 (494) 231-04-56', '+7 (920) 648-15-93', '163-548-217 40', '440128573094',
                NULL, 'Лицей № 17 г. Костромы')) v(login, place, home, cell, snils, inn, post, school)
 WHERE p.login = v.login AND pf.mid = p.mid AND a.login = 'admin';

-- Белов came through admission: his applicant's person row is the earlier
-- record of the same man.
WITH earlier AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, information, address)
  VALUES ('Белов', 'Дмитрий', 'Александрович', DATE '2005-06-18', '', '')
  RETURNING mid)
UPDATE people p SET old_mid = e.mid FROM earlier e WHERE p.login = 'belov';

-- A third learner, expelled from group 111 in his first year.
WITH added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, login, information, address)
  VALUES ('Ковалёв', 'Никита', 'Сергеевич', DATE '2005-10-03', 'kovalev', '', '')
  RETURNING mid),
file AS (
  INSERT INTO xp_personal_file (mid, sex, birthday, category, birthplace, "Phone cell", "INILA", inn, contracttype,
                                "EducationLevel", "EducationalInstitutionName", entrancedate,
                                whocreate_mid, whencreate, whochange_mid, whenchange)
  SELECT d.mid, 'мужской', DATE '2005-10-03', 1, 'г. Вологда', '+7 (921) 530-47-61', '148-205-739 62', '352507814396',
         'Нет', 'Среднее общее образование', 'Средняя общеобразовательная школа № 5 г. Вологды', DATE '2024-08-01',
         a.mid, TIMESTAMP '2024-08-01 09:45:00', a.mid, CURRENT_DATE - 30 + TIME '11:05:00'
    FROM added d, people a WHERE a.login = 'admin'
  RETURNING mid),
learner AS (INSERT INTO students (mid) SELECT mid FROM file RETURNING mid),
moves AS (
  INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                  transfer_year, who, "when")
  SELECT l.mid, -1, v.status, y.begdate + v.shift, v.gfrom, v.gto, v.tfrom, v.tto, v.year, a.mid, y.begdate + v.shift
    FROM learner l, people a, school_year y,
         (VALUES (11, -31, 0, 0, NULL, NULL, 0), (7, 0, 0, 4, NULL, '111 (1 курс)', 3), (5, 75, 4, 0, '111 (1 курс)', NULL, 3))
           v(status, shift, gfrom, gto, tfrom, tto, year)
   WHERE a.login = 'admin' AND y.xp_key = 3
  RETURNING mid)
INSERT INTO dismissed_people (mid, name, gid)
SELECT DISTINCT mid, 'Невыполнение обязанностей по учебному плану', 4 FROM moves;

-- Military topography in the subgroups of 111: Белов started in 111/1 and was
-- moved to 111/2 a month later, Орлова studies in 111/1.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                who, "when")
SELECT p.mid, 8, 0, y.begdate + v.shift, v.gfrom, v.gto, v.tfrom, v.tto, a.mid, y.begdate + v.shift
  FROM people p, people a, school_year y,
       (VALUES ('belov', 7, 0, 10, NULL, '111/1'), ('belov', 30, 10, 11, '111/1', '111/2'),
               ('orlova', 7, 0, 10, NULL, '111/1')) v(login, shift, gfrom, gto, tfrom, tto)
 WHERE p.login = v.login AND a.login = 'admin' AND y.xp_key = 3;

-- A graduate of group 101: admitted three years before the first demo school
-- year, moved on every year, graduated at the end of the last one.
WITH added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, login, information, address)
  VALUES ('Тарасов', 'Георгий', 'Николаевич', DATE '2000-01-22', 'tarasov', '', '')
  RETURNING mid),
file AS (
  INSERT INTO xp_personal_file (mid, sex, birthday, category, birthplace, contracttype, "EducationLevel", entrancedate,
                                whocreate_mid, whencreate)
  SELECT d.mid, 'мужской', DATE '2000-01-22', 1, 'г. Ярославль', 'Нет', 'Среднее общее образование',
         make_date(extract(year FROM y.begdate)::integer - 3, 8, 1), a.mid, make_date(extract(year FROM y.begdate)::integer - 3, 8, 1)
    FROM added d, people a, school_year y WHERE a.login = 'admin' AND y.xp_key = 1
  RETURNING mid),
learner AS (INSERT INTO students (mid) SELECT mid FROM file RETURNING mid)
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT l.mid, -1, v.status, v.day, v.gfrom, v.gto, v.tfrom, v.tto, v.year, a.mid, v.day
  FROM learner l, people a,
       (SELECT 11 AS status, make_date(y - 3, 8, 1) AS day, 0 AS gfrom, 0 AS gto, NULL AS tfrom, NULL AS tto, 0 AS year
          FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 1) b
        UNION ALL
        SELECT 7, make_date(y - 3, 9, 1), 0, 6, NULL, '101 (1 курс)', 0
          FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 1) b
        UNION ALL
        SELECT 1, begdate, 6, 6, '101 (' || (xp_key + 2) || ' курс)', '101 (' || (xp_key + 3) || ' курс)', xp_key
          FROM school_year WHERE xp_key IN (1, 2)
        UNION ALL
        SELECT 4, enddate, 6, 0, '101 (5 курс)', NULL, xp_key FROM school_year WHERE xp_key = 2) v(status, day, gfrom, gto, tfrom, tto, year)
 WHERE a.login = 'admin';

-- Subgroups of 112 for general tactics, the first with its own thematic
-- plan, and an elective circle of Russian history open to every group.
INSERT INTO groupname (gid, cid, name, year, owner_gid, idcathedra, idfaculty, yeargraduation, liter, course_tema_plan,
                       IsElective) VALUES
  (12, 1, '112/1', 1, 5, 1, 1, 0, '1', 1, 0),
  (13, 1, '112/2', 1, 5, 1, 1, 0, '2', NULL, 0),
  (14, 4, 'Кружок военной истории', 1, 4, 1, 1, 0, 'К', NULL, -1);
SELECT setval('groupname_gid_seq', 14);
INSERT INTO group_history (gid, school_year, name, year, term_type_id, trimid) VALUES
  (12, 3, '112/1', 1, 1, NULL),
  (13, 3, '112/2', 1, 1, NULL),
  (14, 3, 'Кружок военной истории', 1, 1, NULL);
-- The cadets of 112 join them two weeks into the year; Орлова attends the circle.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, who, "when")
SELECT p.mid, v.cid, 0, y.begdate + 14, 0, v.gid, v.gtext, a.mid, y.begdate + 14
  FROM people p, people a, school_year y,
       (VALUES ('Громов', 1, 12, '112/1'), ('Зайцева', 1, 12, '112/1'), ('Лебедев', 1, 13, '112/2'),
               ('Орлова', 4, 14, 'Кружок военной истории')) v(lastname, cid, gid, gtext)
 WHERE p.lastname = v.lastname AND (p.login IS NULL OR p.login = 'orlova') AND a.login = 'admin' AND y.xp_key = 3
   AND p.mid IN (SELECT mid FROM groupuser WHERE cid = -1);

-- Тарасов was sent to the Western military district, to the ground forces,
-- and his unit's review came back this autumn.
INSERT INTO xp_troop_formation (name) VALUES
  ('1-я гвардейская танковая армия'), ('20-я гвардейская общевойсковая армия'), ('6-я общевойсковая армия');
UPDATE xp_personal_file pf
   SET dist_militaryregion = (SELECT cmilitaryregion FROM cmilitaryregion WHERE name = 'Западный военный округ'),
       dist_militarybranch = (SELECT cmilitarybranches FROM cmilitarybranches WHERE name = 'Сухопутные войска'),
       "Assignment" = 'Командир взвода связи', familystatus = 'холост'
  FROM people p WHERE p.login = 'tarasov' AND pf.mid = p.mid;
INSERT INTO qdm_review (mid, militaryunit, reviewdate, troop_formation_id, taktika, military, generalmilitary, drill, fire,
                        independence, organizational, class, conformity, penalty, is_fired, is_not_distributed_by_spec,
                        is_processed, ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8, ch9, ch10, ch11, ch12, ch13, ch14, ch15, ch16,
                        ch17, ch18, ch19, ch20, ch21, ch22, ch23, ch24, ch26, ch27, ch28, ch29, ch30, ch31, ch32, ch33, ch34,
                        ch35, resume, comment)
SELECT p.mid, 'в/ч 71718', y.enddate + 90, f.id, '5', '4', '5', '4', '5', '5', '4', 'Не имеет класса', 'Соответствует', '0',
       0, 0, 1, 'высокая', 'развитые', 'развитые', 'средние', 'достаточная', 'высокое', '5', '4', '4', '5', '4', '4', '4',
       '4', '4', '5', '4', '4', '4', '4', '5', '4', '5', '5', '4', '4', '5', '4', '3', '5', 'нет', 'нет', '9 месяцев',
       'занимаемой должности соответствует',
       'Подготовлен хорошо, рекомендуется к выдвижению на должность заместителя командира роты.',
       'Больше занятий по эксплуатации современных средств связи.'
  FROM people p, school_year y, xp_troop_formation f
 WHERE p.login = 'tarasov' AND y.xp_key = 2 AND f.name = '20-я гвардейская общевойсковая армия';

-- The adjuncts' group of the current year: Фёдоров of the staff studies in it,
-- so he is among the teachers being certified.
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title)
VALUES (4, 'Подготовка научно-педагогических кадров в адъюнктуре', 'Адъюнктура', 'Адъюнктура')
ON CONFLICT (ideducationlevel) DO NOTHING;
INSERT INTO groupname (name, year, idfaculty, yeargraduation, ideducationlevel, active)
VALUES ('А-31', 1, 1, 0, 4, true);
INSERT INTO groupuser (mid, gid, cid)
SELECT p.mid, g.gid, -1 FROM people p, groupname g WHERE p.login = 'fedorov' AND g.name = 'А-31';
-- The languages of Белов, for his card.
INSERT INTO xp_personal_file_lang (mid, language, course_name)
SELECT p.mid, v.lang, v.course
  FROM people p,
       (VALUES ('Английский', 'Английский (читает и переводит со словарём)'),
               ('Немецкий', 'Немецкий (начальный уровень)')) v(lang, course)
 WHERE p.login = 'belov';
-- The documents, sport ranks and languages of the demo learners' files (Белов's
-- languages are above).
-- Белов may log in (the administrator's demo password) and sees his own file
-- from the main window; Ковалёв, expelled, is the former learner a new file
-- can take its data from.
UPDATE xp_personal_file pf
   SET documentwhengive = v.passport, sport = v.sport, sport_rank = v.rank, sport_rank_year = v.rank_year,
       registry_date = v.registry
  FROM people p,
       (VALUES ('belov', DATE '2019-07-02', 'Лёгкая атлетика', '2-й спортивный разряд', '2021', DATE '2022-03-15'),
               ('orlova', DATE '2020-03-11', 'Плавание', '1-й спортивный разряд', '2022', DATE '2023-02-20'),
               ('kovalev', DATE '2019-11-05', 'Лыжные гонки', '3-й спортивный разряд', '2020', DATE '2022-04-01'))
         v(login, passport, sport, rank, rank_year, registry)
 WHERE p.login = v.login AND pf.mid = p.mid;
UPDATE people SET password = (SELECT password FROM people WHERE login = 'admin') WHERE login = 'belov';
INSERT INTO xp_personal_file_lang (mid, course_name)
SELECT p.mid, v.lang
  FROM people p,
       (VALUES ('orlova', 'Английский'), ('orlova', 'Немецкий'), ('kovalev', 'Французский'))
         v(login, lang)
 WHERE p.login = v.login;

-- The groups of the lists by education level. The cathedras train their
-- linked specialties now; an additional-education course of two teachers
-- with its plan number, group code, study dates and leader (it runs now: it
-- began a fortnight before the demo week and lasts a month); a certification
-- group of two teachers; a foreign group of Belarus and Kazakhstan; course
-- chiefs and officers of the first-course groups.
UPDATE l_cath_milprof SET status = 2 WHERE status IS NULL;
INSERT INTO groupname (name, year, idfaculty, yeargraduation, ideducationlevel, dpo_plan_number, dpo_group_code,
                       dpo_begin, dpo_end)
SELECT 'ПК-24', 1, 1, 0, 3, 17, 2401, w.wstart_date - 14, w.wstart_date + 16 FROM qdm_weeks w WHERE w.week_id = 3;
INSERT INTO groupname (name, year, idfaculty, yeargraduation, ideducationlevel)
VALUES ('АТ-1', 1, 1, 0, 4);
INSERT INTO groupname (name, year, idfaculty, yeargraduation, ideducationlevel, foreigngroup, array_country)
VALUES ('И-11', 1, 2, 0, 1, 1, '{2,3}');
INSERT INTO group_history (gid, school_year, name, year)
SELECT g.gid, 3, g.name, 1 FROM groupname g WHERE g.name IN ('ПК-24', 'АТ-1', 'И-11') AND g.cid = -1;
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, transfer_year, who, "when")
SELECT t.mid, -1, 7, coalesce(g.dpo_begin, y.begdate + 45), 0, g.gid, g.name, 3, a.mid, coalesce(g.dpo_begin, y.begdate + 45)
  FROM (SELECT mid, row_number() OVER (ORDER BY mid) AS n FROM teachers WHERE mid NOT IN (SELECT mid FROM groupuser)) t
  JOIN groupname g ON g.name = CASE WHEN t.n <= 2 THEN 'ПК-24' ELSE 'АТ-1' END AND g.cid = -1
  CROSS JOIN school_year y CROSS JOIN people a
 WHERE t.n <= 4 AND y.xp_key = 3 AND a.login = 'admin';
UPDATE groupname g SET dpo_group_leader = (SELECT min(gu.mid) FROM groupuser gu WHERE gu.gid = g.gid AND gu.cid = -1)
 WHERE g.name = 'ПК-24' AND g.cid = -1;
-- Титов of the staff joins the course ПК-24 too, after its leader was chosen
-- (the same day and order as the others); of its two subgroups in tactics of
-- signal units he is moved from the first to the second a fortnight later,
-- on Monday of the demo week.
INSERT INTO groupname (cid, name, year, owner_gid, idfaculty, yeargraduation, liter)
SELECT 2, v.name, 1, g.gid, 1, 0, v.liter
  FROM groupname g, (VALUES ('ПК-24/1', '1'), ('ПК-24/2', '2')) v(name, liter)
 WHERE g.name = 'ПК-24' AND g.cid = -1;
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT t.mid, v.cid, v.status, d.d, coalesce(gf.gid, 0), gt.gid, v.gfrom, v.gto,
       CASE WHEN v.cid = -1 THEN 3 END, a.mid, d.d
  FROM (VALUES (-1, 7, false, NULL, 'ПК-24'), (2, 0, false, NULL, 'ПК-24/1'),
               (2, 0, true, 'ПК-24/1', 'ПК-24/2')) v(cid, status, moved, gfrom, gto)
  JOIN groupname gt ON gt.name = v.gto
  LEFT JOIN groupname gf ON gf.name = v.gfrom
  CROSS JOIN people t CROSS JOIN people a
  CROSS JOIN (SELECT g.dpo_begin FROM groupname g WHERE g.name = 'ПК-24' AND g.cid = -1) c
  CROSS JOIN LATERAL (SELECT c.dpo_begin + CASE WHEN v.moved THEN 14 ELSE 0 END AS d) d
 WHERE t.login = 'titov' AND a.login = 'admin';
-- The subgroup ПК-24/2 has its tactics class on Saturdays with Лебедев of the
-- tactics cathedra; Титов got a five at the demo week's class.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, xp_part, pair_type_id,
                          idcathedra, lesson_num)
SELECT 1, 6, (SELECT lid FROM periods WHERE s_year_id = 3 AND status = 1 ORDER BY starttime LIMIT 1), g.gid, 2,
       ARRAY[l.mid], ARRAY[1], 2, 0, 3, 1, 1
  FROM groupname g, people l WHERE g.name = 'ПК-24/2' AND l.login = 'lebedev';
INSERT INTO qdm_sh_grades (sheid, week_id, student_mid, grade, teacher_mid, grade_type)
SELECT s.sheid, 3, t.mid, '5', s.teacher_mid[1], 1
  FROM qdm_schedule s JOIN groupname g ON g.gid = s.gid AND g.name = 'ПК-24/2', people t
 WHERE t.login = 'titov';
UPDATE groupname SET class_teacher2 = (SELECT class_teacher2 FROM groupname WHERE gid = 4)
 WHERE name IN ('112', 'И-11') AND cid = -1 AND coalesce(class_teacher2, 0) = 0;
-- The identity documents of the demo learners: Белов's passport with the one
-- he had before, his serviceman's identity card and driving licence; three
-- more learners: a foreign citizen, a civilian DPO listener and a doctoral
-- candidate with his doctoral studies; the distribution of Орлова.
UPDATE xp_personal_file pf
   SET documenttype = 'Паспорт гражданина РФ', documentseria = '2819', documentnumber = '604517',
       documentwhengive = DATE '2025-07-10', documentwhogive = 'УМВД России по Тверской области',
       "PassportIssuerEntityCode" = '690-002',
       olddocumenttype = 'Паспорт гражданина РФ', olddocumentseria = '2819', olddocumentnumber = '118244',
       olddocumentwhengive = DATE '2019-07-02', olddocumentwhogive = 'ОВД Заволжского района г. Твери',
       olddocumentcodeofunit = '690-004',
       "MilPersIdentityType" = 3, "MilPersIdentitySeries" = 'АВ', "MilPersIdentityNumber" = '4417825',
       "MilPersIdentityIssueDate" = DATE '2024-09-01', "MilPersIdentityExpireDate" = DATE '2029-08-31',
       "DrivingLicenseNumber" = '6912', drivinglicensetype = 'B', "DrivingLicenseIssueDate" = DATE '2024-03-15',
       "DrivingLicenseExpireDate" = DATE '2034-03-15', perstype = 'Военный'
  FROM people p WHERE p.login = 'belov' AND pf.mid = p.mid;
UPDATE xp_personal_file pf
   SET dist_militaryregion = (SELECT cmilitaryregion FROM cmilitaryregion WHERE name = 'Южный военный округ'),
       dist_militarybranch = (SELECT cmilitarybranches FROM cmilitarybranches WHERE name = 'Воздушно-космические силы')
  FROM people p WHERE p.login = 'orlova' AND pf.mid = p.mid;
WITH added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, login, information, address) VALUES
    ('Азизов', 'Рустам', 'Каримович', DATE '2004-04-22', 'azizov', '', ''),
    ('Сафонов', 'Евгений', 'Петрович', DATE '1988-12-01', 'safonov', '', ''),
    ('Воронцов', 'Алексей', 'Игоревич', DATE '1986-02-17', 'vorontsov', '', '')
  RETURNING mid, login, birthdate),
file AS (
  INSERT INTO xp_personal_file (mid, sex, birthday, category, foreigncitizen, perstype, birthplace, contracttype,
                                doctoral_studies, doctoral_studies_type_st, doctoral_studies_sid,
                                whocreate_mid, whencreate)
  SELECT d.mid, 'мужской', d.birthdate,
         CASE d.login WHEN 'azizov' THEN 2 WHEN 'safonov' THEN 5 ELSE 4 END,
         CASE d.login WHEN 'azizov' THEN 1 ELSE 0 END,
         CASE d.login WHEN 'safonov' THEN 'Гражданский' ELSE 'Военный' END,
         CASE d.login WHEN 'azizov' THEN 'г. Душанбе' WHEN 'safonov' THEN 'г. Ярославль' ELSE 'г. Санкт-Петербург' END,
         'Нет',
         CASE d.login WHEN 'vorontsov' THEN 'Военная докторантура ВВУЗа (НИО)' END,
         CASE d.login WHEN 'vorontsov' THEN 'основной штат' END,
         CASE d.login WHEN 'vorontsov' THEN (SELECT min(sid) FROM science_specialization) END,
         a.mid, TIMESTAMP '2025-09-01 10:00:00'
    FROM added d, people a WHERE a.login = 'admin'
  RETURNING mid)
INSERT INTO students (mid) SELECT mid FROM file;
-- Белов's and Орлова's entrance grades.
INSERT INTO xp_personal_files_ege_grades (xp_pf_id, mark_russ, mark_math, mark_phys, mark_lang, mark_social,
                                          f_courses_mark_01, f_courses_mark_02, f_courses_mark_03, f_courses_mark_04)
SELECT pf.xp_pf_id, v.russ, v.math, v.phys, v.lang, v.social, 0, 0, 0, 0
  FROM xp_personal_file pf JOIN people p ON p.mid = pf.mid,
       (VALUES ('belov', 78, 72, 68, NULL, 70), ('orlova', 88, 64, NULL, 81, 76)) v(login, russ, math, phys, lang, social)
 WHERE p.login = v.login;

-- The course's rating of the current school year, as the learner's file shows
-- it: a total over the average of the studies and the best achievement, a
-- contest diploma with its file and a publication counted for the grant;
-- Белов's and Орлова's values for October, November and the autumn term,
-- with their schema totals under the negated schema key.
INSERT INTO rating_schema (id, title, description, status, stipend, school_year) VALUES
  (3, 'Рейтинг курсантов 1 курса', 'Учёба и достижения курсантов первого курса', 0, true, ARRAY[3]);
SELECT setval('rating_schema_id_seq', (SELECT max(id) FROM rating_schema));
INSERT INTO personnel_indicators (id, schema, id_group, title, alias, weight, calculated, sorting, value_type,
    description, forgrant) VALUES
  (10, 3, 0, 'Итоговый рейтинг', 'ИР', 1, 0, 1, 1, 'Сумма баллов по всем разделам', false),
  (11, 3, 10, 'Успеваемость', 'УС', 0.5, 1, 1, 1, 'Средний балл текущего контроля и сессии', false),
  (12, 3, 10, 'Достижения', 'ДС', 1, 2, 2, 1, 'Лучшее из достижений за период', false),
  (13, 3, 11, 'Средний балл сессии', 'СС', 1, 0, 1, 1, NULL, false),
  (14, 3, 11, 'Контрольные работы', 'КР', 1, 0, 2, 1, NULL, false),
  (15, 3, 12, 'Дипломы конкурсов', 'ДК', 2, 0, 1, 1, 'Дипломы призёров конкурсов и олимпиад', false),
  (16, 3, 12, 'Научные публикации', 'НП', 3, 0, 2, 2, 'Статьи в научных сборниках', true);
SELECT setval('personnel_indicators_id_seq', (SELECT max(id) FROM personnel_indicators));
INSERT INTO personnel_rating_values (mid, indicator, period_type, periodend, value, points, title, document_number,
    document_date, achievement_result, info, classification_mark, link_type, link)
SELECT p.mid, v.indicator, v.kind,
       CASE WHEN v.kind = 2 THEN (SELECT t.term_end FROM vw_terms t WHERE t.trmid = 5)
            ELSE (y.begdate + make_interval(months => v.shift))::date END,
       v.value, v.points, v.title, v.number,
       CASE WHEN v.title IS NULL THEN NULL ELSE (y.begdate + interval '1 month 14 days')::date END,
       v.result, v.info, CASE WHEN v.title IS NULL THEN NULL ELSE 'Несекретно' END, v.link_type, v.link
  FROM school_year y,
       (VALUES ('belov', 13, 1, 1, 4.5, 4.5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', 14, 1, 1, 4, 4, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', 15, 1, 1, 1, 2, 'Диплом III степени', 'К-112', '3 место',
                'Конкурс «Лучший по специальности»', 1, 'diplom_k112.pdf'),
               ('belov', 16, 1, 1, 2, 6, NULL, NULL, NULL, 'Две статьи в сборнике курсантских работ', 2,
                'https://vi.example.ru/sbornik/2'),
               ('belov', -3, 1, 1, 8.125, 8.125, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 13, 1, 1, 5, 5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 14, 1, 1, 4.5, 4.5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 15, 1, 1, 1, 2, 'Диплом участника', 'К-118', 'Участие',
                'Олимпиада по математике', 1, 'diplom_k118.pdf'),
               ('orlova', -3, 1, 1, 4.375, 4.375, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', 13, 1, 2, 4, 4, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', 14, 1, 2, 5, 5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', -3, 1, 2, 2.25, 2.25, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 13, 1, 2, 5, 5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 14, 1, 2, 5, 5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', -3, 1, 2, 2.5, 2.5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', 13, 2, 0, 4.5, 4.5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', 14, 2, 0, 4.5, 4.5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('belov', -3, 2, 0, 2.25, 2.25, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 13, 2, 0, 5, 5, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', 14, 2, 0, 4, 4, NULL, NULL, NULL, NULL, NULL, NULL),
               ('orlova', -3, 2, 0, 2.25, 2.25, NULL, NULL, NULL, NULL, NULL, NULL))
         v(login, indicator, kind, shift, value, points, title, number, result, info, link_type, link)
  JOIN people p ON p.login = v.login
 WHERE y.xp_key = 3;

-- Белов's kit: a field bag in date and a flask past its period issued to him,
-- a sleeping bag not issued yet; the compass came to his earlier person row
-- at admission and shows in his file too.
INSERT INTO mater_group (mgid, name) VALUES
  (2, 'Имущество курсантов группы 111'), (3, 'Имущество кандидатов на поступление');
SELECT setval('mater_group_mgid_seq', (SELECT max(mgid) FROM mater_group));
INSERT INTO material_values (mvid, name, nr, period_using, norm, condition, date_given)
SELECT v.mvid, v.name, v.nr, v.years, v.norm, v.cond, current_date - v.ago
  FROM (VALUES (3, 'Сумка полевая курсантская', 'ИН-000311', 3, '1 на курсанта', 'Под роспись', 200),
               (4, 'Фляга алюминиевая', 'ИН-000312', 1, '1 на курсанта', 'Под роспись', 500),
               (5, 'Спальный мешок', 'ИН-000313', 2, '1 на курсанта', 'Выдаётся перед полевым выходом', NULL),
               (6, 'Компас Адрианова', 'ИН-000287', NULL, '1 на кандидата', 'Возврат по окончании сборов', 420))
       v(mvid, name, nr, years, norm, cond, ago);
SELECT setval('material_values_mvid_seq', (SELECT max(mvid) FROM material_values));
INSERT INTO mater_group2material_values (mgid, mvid) VALUES (2, 3), (2, 4), (2, 5), (3, 6);
INSERT INTO mater_group2people (mgid, mid) SELECT 2, mid FROM people WHERE login = 'belov';
INSERT INTO mater_group2people (mgid, mid) SELECT 3, old_mid FROM people WHERE login = 'belov';

-- Белов's file: the specialist notes of the autumn and spring terms of the
-- current school year, by the medic, the psychologist and the methodist.
INSERT INTO personal_info (mid, section, content, content2, author, modified, trmid)
SELECT l.mid, v.section, v.content, v.content2, a.mid, to_date(t.term_begin, 'DD.MM.YYYY') + v.days + time '10:30', t.trmid
  FROM (VALUES ('m321102', 5, 20, 'ivanova', 'Годен к обучению без ограничений, хронических заболеваний не выявлено.',
                'Продолжить занятия плаванием в секции.'),
               ('m321103', 5, 45, 'ivanova', 'Адаптирован к условиям обучения, в коллективе взвода пользуется авторитетом.',
                NULL),
               ('m321101', 6, 15, 'ershova', 'Курсовую работу по тактике выполняет по графику, конспекты ведёт аккуратно.',
                'Подготовить доклад на научно-практическую конференцию курсантов.'))
       v(section, trmid, days, author, content, content2)
  JOIN people l ON l.login = 'belov'
  JOIN people a ON a.login = v.author
  JOIN terms t ON t.trmid = v.trmid;

-- A second penalty of Белов, entered by the administrator.
INSERT INTO xp_personal_file_penalty (mid, ispenalty, penremove, datepenatly, reason_vid, reason, officerset,
                                      officersettext, officerremove, officerremovetext, whocreate, whencreate, midcreate)
SELECT l.mid, '1', '0', timestamp '2026-02-12 09:15', 'замечание', 'Неопрятный внешний вид на утреннем осмотре', o.mid,
       xp_format_fio(o.lastname, o.firstname, o.patronymic, 0), 0, '', 'Соколов А.В.', timestamp '2026-02-12 09:15', a.mid
  FROM people l, people o, people a
 WHERE l.login = 'belov' AND o.login = 'morozov' AND a.login = 'admin';

-- Белов's science work: a phase of a research work, a dissertation in
-- preparation, the cadets' military science society (member) and the tactics
-- circle he leads, an article in a collection of papers.
WITH nir AS (
  INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, title)
  VALUES ('O', '57/НИР', DATE '2025-09-20', 'Совершенствование методики огневой подготовки курсантов',
          'О выполнении научно-исследовательской работы')
  RETURNING idorder),
phase_type AS (
  INSERT INTO order_okr_phase_types (title) VALUES ('Исполнитель этапа') RETURNING id)
INSERT INTO order_okr_phases (id_order, title, mids, id_phase_type, begin_date, end_date)
SELECT nir.idorder, 'Этап 2. Экспериментальная проверка', ARRAY[l.mid], phase_type.id, DATE '2025-10-01', DATE '2026-05-31'
  FROM nir, phase_type, people l WHERE l.login = 'belov';
INSERT INTO dissertations (mid, title, topic, type, dissertationstate, begdate, enddate)
SELECT l.mid, 'Тактика действий мотострелкового взвода в городе', 'Тактика действий мотострелкового взвода в городе',
       'кандидатская', 'Подготовка первой главы', DATE '2025-11-01', DATE '2028-06-30'
  FROM people l WHERE l.login = 'belov';
WITH society AS (
  INSERT INTO science_assoc (name, assocname) VALUES ('ВНОК', 'Военно-научное общество курсантов') RETURNING said)
INSERT INTO science_assoc_mids (said, mid, state)
SELECT society.said, l.mid, 'Член общества' FROM society, people l WHERE l.login = 'belov';
INSERT INTO science_assoc (name, assocname, chief)
SELECT 'Кружок тактики', 'Кружок тактики 1 курса', l.mid FROM people l WHERE l.login = 'belov';
WITH work_type AS (
  SELECT min(id) AS id FROM publication_work_types WHERE name = 'Статья'),
pub_type AS (
  SELECT min(id) AS id FROM publication_pub_types WHERE name = 'Сборник научных трудов'),
paper AS (
  INSERT INTO publications (work_type, pub_type, pub_date, name)
  SELECT work_type.id, pub_type.id, DATE '2026-03-16', 'Опыт применения тренажёров в огневой подготовке'
    FROM work_type, pub_type
  RETURNING id)
INSERT INTO publication_mids (publication, mid) SELECT paper.id, l.mid FROM paper, people l WHERE l.login = 'belov';

-- Белов's portfolios: the current school year's, and the one of the first
-- demo year of his earlier (applicant's) person row, who left the preparatory
-- course that year.
INSERT INTO xp_portfolio (mid, year)
SELECT p.mid, 3 FROM people p WHERE p.login = 'belov'
UNION
SELECT p.old_mid, 1 FROM people p WHERE p.login = 'belov' AND p.old_mid > 0;
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT p.old_mid, -1, s.xp_key, y.begdate + v.shift, 0, 0, v.from_text, v.to_text, 1, a.mid, y.begdate + v.shift
  FROM (SELECT DISTINCT old_mid FROM people WHERE login = 'belov' AND old_mid > 0) p, people a, school_year y,
       (VALUES ('Поступление', 0, NULL, 'ПК-1'), ('Отчисление', 240, 'ПК-1', NULL)) v(kind, shift, from_text, to_text)
  JOIN LATERAL (SELECT st.xp_key FROM xp_status st WHERE st."Type" = v.kind ORDER BY st.xp_key LIMIT 1) s ON true
 WHERE a.login = 'admin' AND y.xp_key = 1;

-- Grades Белов brought from the preparatory course before his admission:
-- history and philosophy of the first semester, history into the diploma.
INSERT INTO xp_personal_file_grades (mid, cid, grade, course_name, klass, semestr, typeid, cert_date, cert_number,
                                     teacher_mid, to_diplom)
SELECT l.mid, v.cid, v.grade, c.title, 1, 1, v.typeid, DATE '2025-01-24', v.sheet, t.mid, v.diplom
  FROM (VALUES (4, '5', 54, 'ПК-7', 1), (5, 'Зач.', 49, 'ПК-8', 0)) v(cid, grade, typeid, sheet, diplom)
  JOIN courses c ON c.cid = v.cid
  JOIN people l ON l.login = 'belov'
  JOIN people t ON t.login = 'ershova';

-- The list of learners: a learner of every category in the current groups,
-- the adjuncts' group with its current year, a learner expelled and one
-- archived in the last school year, the distribution of the graduate
-- Тарасов, and two new files not yet in a group.
INSERT INTO group_history (gid, school_year, name, year)
SELECT g.gid, 3, g.name, 1 FROM groupname g WHERE g.name = 'А-31' AND g.cid = -1;
WITH added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, login, information, address) VALUES
    ('Никитин', 'Андрей', 'Сергеевич', DATE '1994-06-14', 'nikitin', '', ''),
    ('Соколов', 'Денис', 'Андреевич', DATE '2004-02-09', 'sokolov', '', ''),
    ('Лебедев', 'Артём', 'Викторович', DATE '2003-11-27', 'lebedev', '', ''),
    ('Морозова', 'Анна', 'Павловна', DATE '2007-03-05', 'morozova', '', ''),
    ('Зуев', 'Кирилл', 'Олегович', DATE '2007-08-19', 'zuev', '', '')
  RETURNING mid, login, birthdate),
file AS (
  INSERT INTO xp_personal_file (mid, sex, birthday, category, foreigncitizen, perstype, birthplace, whocreate_mid, whencreate)
  SELECT d.mid, CASE d.login WHEN 'morozova' THEN 'женский' ELSE 'мужской' END, d.birthdate,
         CASE d.login WHEN 'nikitin' THEN 3 ELSE 1 END, 0, 'Военный',
         CASE d.login WHEN 'nikitin' THEN 'г. Омск' WHEN 'sokolov' THEN 'г. Томск' WHEN 'lebedev' THEN 'г. Барнаул'
                      WHEN 'morozova' THEN 'г. Бердск' ELSE 'г. Искитим' END,
         -- Зуев's file was entered by Титов, who shares a role with the administrator.
         CASE d.login WHEN 'zuev' THEN (SELECT mid FROM people WHERE login = 'titov') ELSE a.mid END,
         TIMESTAMP '2025-09-01 10:00:00'
    FROM added d, people a WHERE a.login = 'admin'
  RETURNING mid)
INSERT INTO students (mid) SELECT mid FROM file;

-- Никитин's file is complete: residence, documents, education and family
-- data, with his privileges, the district he came from and his parents'
-- service branches.
UPDATE xp_personal_file pf
   SET number = 'Ж-418233', residingcountry = 1, residingsubject = 3, residingindex = '630108',
       residingaddress = 'ул. Станционная, д. 12, кв. 4', residingtown = 'Новосибирск', nationality = 8,
       familystatus = 'Женат', registrationaddress = 'г. Новосибирск, ул. Станционная, д. 12, кв. 4',
       "MilitaryRank" = (SELECT id_mil_rank FROM military_rank WHERE name = 'рядовой'),
       svorank = (SELECT min(id) FROM c_svo_category_personal),
       "EducationLevel" = 'Высшее образование - специалитет', "GraduationDate" = DATE '2016-06-30',
       "EducationalInstitutionName" = 'Новосибирское высшее военное командное училище',
       "GraduationCertificateNumber" = '105424 0123456', "SocialSostav" = 'Военнослужащие', "SocialStatusID" = 1,
       documentwhogive = 'ГУ МВД России по Новосибирской области', documentwhengive = DATE '2014-07-02',
       documenttype = 'Паспорт гражданина РФ', documentnumber = '512874', documentseria = '5014',
       "PassportIssuerEntityCode" = '540-003', f_militarydistrictarrival = 2
  FROM people p WHERE p.login = 'nikitin' AND pf.mid = p.mid;
-- Сафонов's file is filled by half: his document only.
UPDATE xp_personal_file pf
   SET documenttype = 'Паспорт гражданина РФ', documentseria = '7809', documentnumber = '334512'
  FROM people p WHERE p.login = 'safonov' AND pf.mid = p.mid;
INSERT INTO xp_personal_file_privilege (mid, privilegecode, privilegename)
SELECT p.mid, v.code, v.name
  FROM people p, (VALUES ('СВО', 'Участник специальной военной операции'), ('МС', 'Из многодетной семьи')) v(code, name)
 WHERE p.login = 'nikitin';
INSERT INTO xp_personal_file_family (mid, lastname, firstname, patronymic, relationship, militarybranch)
SELECT p.mid, v.last, v.first, v.middle, v.rel, v.branch
  FROM people p, (VALUES ('Никитин', 'Сергей', 'Иванович', 'Отец', 'Воздушно-десантные войска'),
                         ('Никитина', 'Елена', 'Петровна', 'Мать', 'Военно-морской флот')) v(last, first, middle, rel, branch)
 WHERE p.login = 'nikitin';

-- Admitted and enrolled at the start of the current year: Азизов into ВИ-21,
-- Сафонов into ВИ-31, Никитин and Воронцов into the adjuncts' group.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_to_text, transfer_year,
                                who, "when")
SELECT p.mid, -1, v.status, y.begdate + v.shift, 0, CASE WHEN v.status = 7 THEN g.gid ELSE 0 END,
       CASE WHEN v.status = 7 THEN g.name END, CASE WHEN v.status = 7 THEN 3 ELSE 0 END, a.mid, y.begdate + v.shift
  FROM (VALUES ('azizov', 'ВИ-21'), ('safonov', 'ВИ-31'), ('nikitin', 'А-31'), ('vorontsov', 'А-31')) l(login, grp)
  JOIN people p ON p.login = l.login
  JOIN groupname g ON g.name = l.grp AND g.cid = -1 AND g.owner_gid = 0,
       people a, school_year y, (VALUES (11, -31), (7, 0)) v(status, shift)
 WHERE a.login = 'admin' AND y.xp_key = 3;
-- Соколов studied in 121 last year and left at his own wish in February;
-- Лебедев's file was moved to the archive last autumn.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, group_from_text, group_to_text,
                                transfer_year, who, "when")
SELECT p.mid, -1, v.status, y.begdate + v.shift, CASE WHEN v.status = 6 THEN g.gid ELSE 0 END,
       CASE WHEN v.status = 7 THEN g.gid ELSE 0 END, CASE WHEN v.status = 6 THEN g.name END,
       CASE WHEN v.status = 7 THEN g.name END, 2, a.mid, y.begdate + v.shift
  FROM (VALUES ('sokolov', 11, -31), ('sokolov', 7, 0), ('sokolov', 6, 160), ('lebedev', 11, -396),
               ('lebedev', 14, 40)) v(login, status, shift)
  JOIN people p ON p.login = v.login
  JOIN groupname g ON g.name = '121' AND g.cid = -1 AND g.owner_gid = 0,
       people a, school_year y
 WHERE a.login = 'admin' AND y.xp_key = 2;
-- Зуев is admitted to the institution but in no group yet.
INSERT INTO groupuser_transfer (mid, cid, xp_status, xp_date, group_from, group_to, transfer_year, who, "when")
SELECT p.mid, -1, 11, y.begdate - 5, 0, 0, 3, a.mid, y.begdate - 5
  FROM people p, people a, school_year y WHERE p.login = 'zuev' AND a.login = 'admin' AND y.xp_key = 3;
-- Тарасов went to the ground forces of the Western military district.
UPDATE xp_personal_file pf
   SET dist_militaryregion = (SELECT cmilitaryregion FROM cmilitaryregion WHERE name = 'Западный военный округ'),
       dist_militarybranch = (SELECT cmilitarybranches FROM cmilitarybranches WHERE name = 'Сухопутные войска')
  FROM people p WHERE p.login = 'tarasov' AND pf.mid = p.mid;

-- The passes of the two cadets of 111, the numbers the quick entry goes on
-- from; and a personal file left without a working or learner status and
-- without a category, which the search offers to archive.
UPDATE xp_personal_file pf SET certificatenumber = v.num, certificatenumberdate = y.begdate
  FROM people p, school_year y, (VALUES ('belov', '1047'), ('orlova', '1048')) v(login, num)
 WHERE p.login = v.login AND pf.mid = p.mid AND y.xp_key = 3;
WITH added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, login, information, address)
  VALUES ('Горелов', 'Виктор', 'Андреевич', DATE '1979-05-30', NULL, '', '')
  RETURNING mid, birthdate)
INSERT INTO xp_personal_file (mid, sex, birthday, whocreate_mid, whencreate)
SELECT d.mid, 'мужской', d.birthdate, a.mid, TIMESTAMP '2024-03-11 15:20:00' FROM added d, people a WHERE a.login = 'admin';

-- Белов's dossier: previous education, scientific, sport and social activities.
INSERT INTO portfolio_preveducation (mid, periods, instutution, major)
SELECT p.mid, v.periods, v.inst, v.major
  FROM (VALUES ('2011-2018', 'МБОУ «Средняя общеобразовательная школа № 12», г. Тверь', NULL),
               ('2018-2020', 'МБОУ «Лицей № 2», г. Тверь', 'физико-математический класс')) v(periods, inst, major)
  JOIN people p ON p.login = 'belov';
INSERT INTO portfolio_scientific (mid, name, participation, results)
SELECT p.mid, v.name, v.part, v.res
  FROM (VALUES ('Региональная олимпиада школьников по физике, 2019', 'индивидуальное', 'призёр'),
               ('Военно-научная конференция курсантов «Связь в бою»', 'индивидуальное', 'диплом II степени')) v(name, part, res)
  JOIN people p ON p.login = 'belov';
INSERT INTO portfolio_sport (mid, name, participation, results)
SELECT p.mid, v.name, v.part, v.res
  FROM (VALUES ('Первенство области по плаванию, 2019', 'индивидуальное', '3 место'),
               ('Спартакиада института', 'командное', '2 место')) v(name, part, res)
  JOIN people p ON p.login = 'belov';
INSERT INTO portfolio_sociallife (mid, name, participation, results)
SELECT p.mid, 'Волонтёрский отряд «Память»', 'индивидуальное', 'благодарственное письмо'
  FROM people p WHERE p.login = 'belov';

-- Белов's portfolio texts: the current year's with a page of the
-- administration filled; the earlier one with the course officer's wishes only.
UPDATE xp_portfolio pf
   SET teachers = 'Уделить больше внимания огневой подготовке.',
       kd_edu = 'Учится на «хорошо» и «отлично», пропусков занятий без уважительной причины нет.',
       kd_social = 'Активный участник волонтёрского отряда.',
       iwantyear = 'Подготовить доклад на конференцию и сдать сессию без троек.'
  FROM people p WHERE p.login = 'belov' AND pf.mid = p.mid AND pf.year = 3;
UPDATE xp_portfolio pf
   SET teachers = 'Определиться с выбором специальности до конца подготовительного курса.'
  FROM people p WHERE p.login = 'belov' AND pf.mid = p.old_mid AND pf.year = 1;
-- The communications groups of courses 1 to 4 of the four-year programme
-- (two groups of the first course) and an additional-education group
-- finished the last school year (key 2) and have not been moved to the
-- current one yet: the new school year's window lists four for the transfer
-- and two for the graduation. Own keys (9xx)
-- keep the serial keys of the other demo rows where they were.
INSERT INTO groupname (gid, name, year, idcathedra, f_militaryprofession, idfaculty, yeargraduation, liter,
                       ideducationlevel, syid) VALUES
  (901, '5211', 1, 3, 30, 2, 0, '1', 1, 2),
  (902, '5212', 2, 3, 30, 2, 0, '1', 1, 1),
  (903, '5213', 3, 3, 30, 2, 0, '1', 1, NULL),
  (904, '5214', 4, 3, 30, 2, 0, '1', 1, NULL),
  (906, '5221', 1, 3, 30, 2, 0, '2', 1, 2);
INSERT INTO groupname (gid, name, year, idfaculty, f_militaryprofession, yeargraduation, ideducationlevel, dpo_plan_number,
                       dpo_group_code, dpo_begin, dpo_end)
SELECT 905, 'ПК-25', 1, 3, 6, 0, 3, 12, 2501, y.begdate + 60, y.begdate + 102 FROM school_year y WHERE y.xp_key = 2;
-- Their history: the last year and, for the older ones, the year before,
-- the name following the course.
INSERT INTO group_history (gid, school_year, name, year, liter, term_type_id, trmid, trmid2)
SELECT g.gid, y.k, left(g.name, 3) || (g.year - 2 + y.k), g.year - 2 + y.k, g.liter, 1, 2 * y.k - 1, 2 * y.k
  FROM groupname g, (VALUES (1), (2)) y(k)
 WHERE g.gid IN (901, 902, 903, 904, 906) AND g.year - 2 + y.k >= 1;
INSERT INTO group_history (gid, school_year, name, year, term_type_id, trmid) VALUES (905, 2, 'ПК-25', 1, 1, 3);

-- Two learners a group, admitted a month before their intake's first year
-- and enrolled into the group at its start (no school year recorded on the
-- movements, so the date alone places them).
WITH learners(mid, lastname, firstname, patronymic, birthdate, gid) AS (
  VALUES (901, 'Карпов', 'Егор', 'Денисович', DATE '2007-02-11', 901),
         (902, 'Белякова', 'Ксения', 'Андреевна', DATE '2007-06-23', 901),
         (903, 'Кудрявцев', 'Тимофей', 'Олегович', DATE '2006-04-08', 902),
         (904, 'Макаров', 'Глеб', 'Ильич', DATE '2006-09-15', 902),
         (905, 'Осипов', 'Арсений', 'Витальевич', DATE '2005-01-27', 903),
         (906, 'Тарасова', 'Вероника', 'Сергеевна', DATE '2005-08-04', 903),
         (907, 'Шубин', 'Роман', 'Евгеньевич', DATE '2004-03-19', 904),
         (908, 'Медведев', 'Никита', 'Алексеевич', DATE '2004-11-02', 904),
         (909, 'Ковалёв', 'Сергей', 'Петрович', DATE '1988-05-12', 905),
         (910, 'Рябов', 'Алексей', 'Николаевич', DATE '1990-10-30', 905),
         (911, 'Воронин', 'Матвей', 'Игоревич', DATE '2007-01-19', 906),
         (912, 'Лаврентьева', 'Дарья', 'Максимовна', DATE '2006-12-05', 906)),
added AS (
  INSERT INTO people (mid, lastname, firstname, patronymic, birthdate, information, address)
  SELECT mid, lastname, firstname, patronymic, birthdate, '', '' FROM learners RETURNING mid)
INSERT INTO groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_from, group_to, group_to_text,
                                transfer_year, who, "when")
SELECT 900 + 2 * (l.mid - 900) - 1 + v.n, l.mid, -1, v.status,
       CASE WHEN g.ideducationlevel = 3 THEN g.dpo_begin ELSE make_date(extract(year FROM y.begdate)::integer - g.year + 1, 9, 1) END
         + v.shift,
       0, CASE WHEN v.status = 11 THEN 0 ELSE g.gid END,
       CASE WHEN v.status = 11 THEN NULL WHEN g.ideducationlevel = 3 THEN g.name
            ELSE left(g.name, 3) || '1 (1 курс)' END, 0, a.mid,
       CASE WHEN g.ideducationlevel = 3 THEN g.dpo_begin ELSE make_date(extract(year FROM y.begdate)::integer - g.year + 1, 9, 1) END
         + v.shift
  FROM learners l
  JOIN groupname g ON g.gid = l.gid
  CROSS JOIN (VALUES (0, 11, -31), (1, 7, 0)) v(n, status, shift)
  CROSS JOIN school_year y
  CROSS JOIN people a
 WHERE y.xp_key = 2 AND a.login = 'admin';
