-- Report frames and signatures: the demo administrator's signature lines of
-- the institution's methodical work plan, so that its signing dialog opens
-- filled: the head of the directorate approves, his deputy and the head of
-- the department sign, dated at the start of the current school year.
SELECT insert_into_xp_report_signature(r.xp_rpt_id, v.block, v.title, v.value, a.mid)
  FROM xp_report r
  CROSS JOIN people a
  CROSS JOIN (
    SELECT 'BossFirst' AS block, 'Check' AS title, '1' AS value
    UNION ALL SELECT 'BossFirst', 'FIO_int', (SELECT mid::text FROM people WHERE login = 'morozov')
    UNION ALL SELECT 'BossFirst', 'Position_int', (SELECT pf."Position"::text FROM xp_personal_file pf
                                                    JOIN people p ON p.mid = pf.mid WHERE p.login = 'morozov')
    UNION ALL SELECT 'BossFirst', 'Position', ''
    UNION ALL SELECT 'BossFirst', 'Date', to_char((SELECT begdate FROM school_year WHERE xp_key = 3), 'DD.MM.YYYY')
    UNION ALL SELECT 'Footer', 'Check', '1'
    UNION ALL SELECT 'Footer', 'FIO_int', '0'
    UNION ALL SELECT 'Footer', 'Position_int', '0'
    UNION ALL SELECT 'Footer', 'Position', ''
    UNION ALL SELECT 'Footer', 'Date', to_char((SELECT begdate FROM school_year WHERE xp_key = 3) + 1, 'DD.MM.YYYY')
    UNION ALL
    SELECT 'Body', s.title || s.n, s.value
      FROM (SELECT row_number() OVER (ORDER BY x.ord) - 1 AS n, x.*
              FROM (VALUES (1, 'kuznetsov'), (2, 'ivanova')) x(ord, login)) l
      JOIN people p ON p.login = l.login
      JOIN xp_personal_file pf ON pf.mid = p.mid
      JOIN positions pos ON pos.pid = pf."Position"
      CROSS JOIN LATERAL (VALUES ('FIO_int', p.mid::text, l.n), ('FIO', xp_f_get_mid_fio(p.mid, 0), l.n),
                                 ('Position_int', pos.pid::text, l.n), ('Position', pos.name, l.n),
                                 ('ReadOnly', '0', l.n)) s(title, value, n)
  ) v
 WHERE r.name = 'План методической работы вуза новый' AND a.login = 'admin';

-- The signing settings of the admission commission's two lists, shared by
-- all users: the head of the directorate approves, the commission number 1
-- stands in the first signer's role, his deputy and the head of the
-- department sign.
INSERT INTO xp_report_sign_settings (report, acceptpost, acceptmid, isaccepted, hidebuilder)
SELECT r.xp_rpt_id, pf."Position", p.mid, true, false
  FROM xp_report r
  CROSS JOIN people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
 WHERE p.login = 'morozov'
   AND r.name IN ('КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)',
                  'СПИСОК кандидатов, которым отказано в приеме');
INSERT INTO xp_report_signatures (report, signpost, signmid, sorting, signrole, signtype, signreadonly, signpost_text)
SELECT r.xp_rpt_id, pf."Position", p.mid, v.sorting, v.role, v.kind, false, pos.name
  FROM xp_report r
  CROSS JOIN (VALUES (1, 'kuznetsov', '1', 'Председатель приемной комиссии'),
                     (2, 'ivanova', NULL, 'Ответственный секретарь')) v(sorting, login, role, kind)
  JOIN people p ON p.login = v.login
  JOIN xp_personal_file pf ON pf.mid = p.mid
  JOIN positions pos ON pos.pid = pf."Position"
 WHERE r.name IN ('КОНКУРСНЫЙ СПИСОК (полная военно-специальная подготовка)',
                  'СПИСОК кандидатов, которым отказано в приеме');

-- The orders of the demo's expulsions and graduations, for the learner page
-- of the report centre (its "Приказ" column).
UPDATE groupuser_transfer t
   SET prikaz = 'Приказ начальника института № ' || (100 + o.n) || ' от ' || to_char(t.xp_date, 'DD.MM.YYYY')
  FROM (SELECT t2.xp_key, row_number() OVER (ORDER BY t2.xp_date, t2.xp_key) AS n
          FROM groupuser_transfer t2 JOIN xp_status s ON s.xp_key = t2.xp_status
         WHERE s."Type" IN ('Отчисление', 'Выпуск') AND coalesce(t2.prikaz, '') = '') o
 WHERE t.xp_key = o.xp_key;

-- The rules of keeping a class journal (report kind 1), printed with it.
INSERT INTO report_rules (report_type, num, rule, long_rule) VALUES
  (1, 1, 'Журнал заполняется преподавателем в день проведения занятия.',
   'Записи делаются шариковой ручкой синего цвета, аккуратно и разборчиво.'),
  (1, 2, 'Тема занятия записывается в соответствии с тематическим планом.', NULL),
  (1, 3, 'Отсутствующие на занятии отмечаются буквой «н».',
   'Причина отсутствия указывается на основании документов строевой части.'),
  (1, 4, 'Исправления оценок заверяются подписью начальника кафедры.', NULL);

-- The on-screen progress reports of the current autumn term (term 5): group
-- 211 of the faculty of operations studies this school year with two cadets
-- and has two lessons of its own in the weeks before the demo week and in it;
-- the cadets of 211, 112, 121 and 122 have lesson grades there and the
-- results of the term's exams and graded tests, so that both faculties show
-- rows. Here rather than with the journal and attestation rows: the groups
-- and cadets are made after those.
INSERT INTO group_history (gid, school_year, name, year, liter, term_type_id, trmid, trmid2)
VALUES (8, 3, '211', 1, '1', 1, 5, 6);
WITH cadets(lastname, firstname, patronymic, birthdate) AS (
  VALUES ('Воробьёв', 'Степан', 'Ильич', DATE '2006-04-18'), ('Крылова', 'Вера', 'Андреевна', DATE '2006-08-23')),
added AS (
  INSERT INTO people (lastname, firstname, patronymic, birthdate, information, address)
  SELECT lastname, firstname, patronymic, birthdate, '', '' FROM cadets
  RETURNING mid)
INSERT INTO groupuser (mid, gid, cid) SELECT mid, 8, -1 FROM added;
INSERT INTO students (mid)
SELECT gu.mid FROM groupuser gu WHERE gu.gid = 8 AND NOT EXISTS (SELECT 1 FROM students s WHERE s.mid = gu.mid);

-- Physical training and radio communication of 211 on Friday and Saturday,
-- third pair, in the variants of the two weeks before the demo week and in
-- the demo week's own.
INSERT INTO qdm_schedule (sh_var_id, day_of_week, period, gid, cid, teacher_mid, hours, xp_part, pair_type_id)
SELECT v.sh_var_id, l.day, 3, 8, l.cid, ARRAY[l.teacher], 2, 0, l.pair
  FROM (VALUES (11), (12), (1)) v(sh_var_id)
  CROSS JOIN (VALUES (5, 6, 8, 3), (6, 13, 7, 2)) l(day, cid, teacher, pair);

-- Lesson grades of 211 and of the cadets of 112, 121 and 122 in those weeks.
INSERT INTO qdm_sh_grades (sheid, week_id, student_mid, grade, teacher_mid, grade_type)
SELECT s.sheid, w.week_id, gu.mid,
       (ARRAY['5', '4', '4', '3', '5', '2', '4', '5'])[1 + (gu.mid + s.sheid + w.week_id) % 8],
       s.teacher_mid[1], 0
  FROM qdm_schedule s
  JOIN qdm_weeks w ON w.sh_var_id = s.sh_var_id AND w.week_id IN (1, 2, 3)
  JOIN groupuser gu ON gu.gid = s.gid AND coalesce(gu.cid, -1) = -1
 WHERE (s.gid = 8 AND s.sh_var_id IN (1, 11, 12))
    OR (s.gid IN (5, 7, 9) AND s.sh_var_id = 1 AND s.day_of_week <= 3);

-- Exam and graded-test results of the term.
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT 0, gu.mid, (ARRAY['5', '4', '3', '4', '5', '2', '4'])[1 + (gu.mid * 3 + d.cid) % 7], d.teacher, 5, d.cid,
       d.kind, DATE '2026-11-10', 0
  FROM groupuser gu
  JOIN (VALUES (8, 6, 8, 7), (8, 13, 7, 9), (8, 4, 7, 7), (5, 1, 3, 9), (5, 4, 7, 7), (7, 2, 3, 9), (7, 5, 2, 7),
               (9, 2, 3, 9), (9, 5, 2, 7)) d(gid, cid, teacher, kind) ON d.gid = gu.gid
 WHERE coalesce(gu.cid, -1) = -1;

-- A thematic plan of 211 for military topography in the autumn term that has
-- no lessons planned yet, for the control of the term's plans.
INSERT INTO complex_thematic_planning (title, gid, id_curriculum_course, id_termslist, id_term, id_school_year, status)
VALUES ('КТП 211: Военная топография', 8, 4, 1, 5, 3, 1);

-- The familiarisation practice of the first course's autumn term in the
-- curriculum of 111 and 112, with the results of 111.
INSERT INTO q_demand_practice (q_demand_id, practice_type, cid, tlid, weeks_duration, study_place, laborcontent, hours)
VALUES (2, 1, 7, 1, 2, 'Учебный центр', 3, 108);
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT 0, gu.mid, CASE WHEN p.login = 'belov' THEN '5' ELSE '4' END, 3, 5, 7, 7, DATE '2026-10-24', 0
  FROM groupuser gu JOIN people p ON p.mid = gu.mid WHERE gu.gid = 4 AND coalesce(gu.cid, -1) = -1;

-- Signing dialogs filled for the administrator: the calendar plan approved
-- by the head and agreed by his deputy and the head of a department, the
-- exam certificate's protocol (a number with an apostrophe) and the ticked
-- percentage option of the journal of exam sheets.
INSERT INTO xp_report_signatures_new (report_id, sign_name, sign_title, sign_value, user_mid)
SELECT r.xp_rpt_id, v.block, v.title,
       CASE v.value WHEN '@pid' THEN pf."Position"::text WHEN '@mid' THEN p.mid::text ELSE v.value END, u.mid
  FROM xp_report r
  JOIN (VALUES ('План-календарь', 'BossFirst', 'morozov', 'Position_int', '@pid'),
               ('План-календарь', 'BossFirst', 'morozov', 'FIO_int', '@mid'),
               ('План-календарь', 'BossFirst', 'morozov', 'Check', '1'),
               ('План-календарь', 'BossFirst', 'morozov', 'Date', '01.11.2026'),
               ('План-календарь', 'BossSecond', 'kuznetsov', 'Position_int', '@pid'),
               ('План-календарь', 'BossSecond', 'kuznetsov', 'FIO_int', '@mid'),
               ('План-календарь', 'BossSecond', 'kuznetsov', 'Check', '1'),
               ('План-календарь', 'BossSecond', 'kuznetsov', 'Date', '30.10.2026'),
               ('План-календарь', 'BossThird', 'ershova', 'Position_int', '@pid'),
               ('План-календарь', 'BossThird', 'ershova', 'FIO_int', '@mid'),
               ('План-календарь', 'BossThird', 'ershova', 'Check', '1'),
               ('План-календарь', 'BossThird', 'ershova', 'Date', '30.10.2026'),
               ('План-календарь', 'Attachment', 'admin', 'Check', '1'),
               ('План-календарь', 'Attachment', 'admin', 'Text', 'к приказу начальника института № 215'),
               ('Экзаменационый лист', 'AddFooter', 'admin', 'ProtNum', 'О''Б-12'),
               ('Экзаменационый лист', 'AddFooter', 'admin', 'Commision', 'Присвоить квалификацию «техник»'),
               ('Экзаменационый лист', 'AddFooter', 'admin', 'Date', '06.11.2026'),
               ('Экзаменационый лист', 'AddFooter', 'admin', 'Check', '1'),
               ('Журанал экзаменационных ведомостей', 'UCheked', 'admin', 'UniversalOneIsChecked', '1'),
               ('Журанал экзаменационных ведомостей', 'UCheked', 'admin', 'UniversalTwoIsChecked', '0'))
       v(report, block, login, title, value) ON v.report = r.name
  JOIN people p ON p.login = v.login
  LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
  JOIN people u ON u.login = 'admin';

-- Numbered and described teaching files of the first lesson of the
-- thematic plan (their files lie in the demo store).
INSERT INTO files (file_path, file_name, file_number, file_description, student_access, plan_table, teacher_access) VALUES
  ('lesson_detail\1\', 'Порядок проведения занятия.txt', 1, 'Порядок проведения занятия на местности', 0, 0, 1),
  ('lesson_detail\1\', 'Схема учебного поля.txt', 2, 'Схема учебного поля с ориентирами', 0, 0, 1);

-- The study results reports: closed exam and credit sheets of the autumn term
-- of 2026-2027 (the month before today, so the frame's default period holds
-- them too) for 112, 121, 122 and 211, with grades 2 to 5, one learner of 112
-- ill on his credit day (an absence for a good reason) and the 2 of 122
-- retaken with a 3 on a closed retake sheet.
INSERT INTO journalcertification (jnumber, closed, whocreate, cid, certdate, gid, idcathedra, retake)
SELECT v.jnumber, 1, 3, v.cid, v.certdate, g.gid, c2c.cathedraid, 0
  FROM (VALUES ('Э-14', '112', 1, date '2026-10-27'), ('З-14', '112', 4, date '2026-10-30'),
               ('Э-15', '122', 2, date '2026-11-02'), ('Э-16', '211', 1, date '2026-11-03'),
               ('Э-17', '121', 2, date '2026-11-05')) v(jnumber, grp, cid, certdate)
  JOIN groupname g ON g.name = v.grp AND g.cid = -1
  LEFT JOIN course2cathedra c2c ON c2c.cid = v.cid AND c2c.is_main = 1;
INSERT INTO journalcertification (jnumber, closed, whocreate, cid, certdate, gid, idcathedra, root_jcid, retake)
SELECT 'Э-15/1', 1, 3, m.cid, date '2026-11-06', m.gid, m.idcathedra, m.jcid, 1
  FROM journalcertification m WHERE m.jnumber = 'Э-15';
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake)
SELECT jc.jcid, p.mid, v.grade, 3, 5, jc.cid, CASE WHEN jc.jnumber LIKE 'З%' THEN 7 ELSE 9 END, jc.certdate,
       CASE WHEN jc.root_jcid IS NULL THEN 0 ELSE 1 END
  FROM (VALUES ('Э-14', 'Громов', '5'), ('Э-14', 'Зайцева', '4'), ('Э-14', 'Лебедев', '3'),
               ('З-14', 'Громов', '4'), ('З-14', 'Зайцева', '5'), ('З-14', 'Лебедев', 'б'),
               ('Э-15', 'Фролова', '5'), ('Э-15', 'Егоров', '4'), ('Э-15', 'Михайлов', '2'), ('Э-15', 'Сорокина', '5'),
               ('Э-15/1', 'Михайлов', '3'),
               ('Э-16', 'Воробьёв', '3'), ('Э-16', 'Крылова', '4'),
               ('Э-17', 'Никитин', '5')) v(jnumber, lastname, grade)
  JOIN journalcertification jc ON jc.jnumber = v.jnumber
  JOIN groupuser gu ON gu.gid = jc.gid AND coalesce(gu.cid, -1) = -1
  JOIN people p ON p.mid = gu.mid AND p.lastname = v.lastname;

-- The staffing report of the programmes counts degrees and titles from the
-- personal files: the head of the cathedra is a doctor and professor, his
-- deputy a candidate of military sciences and docent.
UPDATE xp_personal_file pf
   SET "AcademicDegree" = (SELECT agid FROM AcademicDegree WHERE name = v.degree),
       "AcademicTitle" = (SELECT atid FROM AcademicTitle WHERE name = v.title)
  FROM people p
  JOIN (VALUES ('morozov', 'Доктор технических наук', 'Профессор'),
               ('kuznetsov', 'Кандидат военных наук', 'Доцент')) v(login, degree, title) ON v.login = p.login
 WHERE pf.mid = p.mid;
