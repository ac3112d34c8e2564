-- Admission: the next admission year with its school year, the plan sets of
-- the current and the next intake (military specialities of the specialist
-- level, the adjunct programme on its own), two campaign plans with their
-- entrance disciplines, and the pass grades of the plans.
INSERT INTO school_year (xp_key, name, main, begdate, enddate, stream_size, group_size, small_size, zet1)
SELECT 5, (c.y + 1) || '-' || (c.y + 2), NULL, make_date(c.y + 1, 9, 1), make_date(c.y + 2, 7, 31), 75, 25, 12, 36
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c;
SELECT setval('school_year_xp_key_seq', (SELECT max(xp_key) FROM school_year));
INSERT INTO StudyYears (syid, number, name, school_year)
SELECT 4, (c.y + 1)::text, 'Набор ' || (c.y + 1) || ' года', 5 FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c;
SELECT setval('studyyears_syid_seq', (SELECT max(syid) FROM studyyears));

-- Entrance disciplines.
INSERT INTO meta_course (id, name, code, shortname, status, InEntranceExamUse, sort_order) VALUES
  (11, 'Профессиональный психологический отбор', 'ППО', 'Проф. отбор', 0, 1, 11),
  (12, 'Тактическая подготовка', 'ТП', 'Тактика', 0, 1, 12),
  (13, 'Общевоинские уставы', 'ОВУ', 'Уставы', 0, 1, 13),
  (14, 'Огневая подготовка', 'ОП', 'Огневая', 0, 1, 14);
SELECT setval('meta_course_id_seq', (SELECT max(id) FROM meta_course));

-- Plan sets: the specialities of the specialist level in July, the adjunct
-- programme in the second half of August.
INSERT INTO receiveplan (planid, yearid, date_start, date_finish, militaryprofession, edudirection, amount,
                         amount_female, amount_foreign, amount_quota, edu_funde_id, idfaculty)
SELECT v.id, v.yr, make_date(c.y + v.dy, v.m1, v.d1), make_date(c.y + v.dy, v.m2, v.d2), v.mp, v.ed, v.amount,
       v.female, v.foreign_, v.quota, v.funde, 0
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c,
       (VALUES (1, 3, 0, 7, 1, 7, 31, 1, 1, 25, 3, 2, 0, NULL::integer),
               (2, 3, 0, 7, 1, 7, 31, 2, 2, 20, 2, 1, 0, NULL),
               (3, 3, 0, 7, 1, 7, 31, 3, 3, 15, 4, 0, 0, NULL),
               (4, 3, 0, 8, 15, 8, 31, NULL, 4, 6, 1, 1, 0, NULL),
               (5, 4, 1, 7, 1, 7, 31, 1, 1, 30, 4, 2, 0, NULL),
               (6, 4, 1, 7, 1, 7, 31, 2, 2, 20, 2, 2, 0, NULL),
               (7, 4, 1, 7, 1, 7, 31, 3, 3, 15, 3, 0, 0, NULL),
               (8, 4, 1, 8, 15, 8, 31, NULL, 4, 5, 1, 0, 0, NULL),
               -- campaign plans: funding, quota, entrance disciplines
               (9, 4, 1, 6, 1, 6, 30, 2, 2, 12, 0, 0, 2, 790),
               (10, 4, 1, 9, 1, 9, 20, NULL, 4, 4, 0, 0, 1, 790))
         v(id, yr, dy, m1, d1, m2, d2, mp, ed, amount, female, foreign_, quota, funde);
SELECT setval('receiveplan_planid_seq', (SELECT max(planid) FROM receiveplan));

-- Entrance disciplines of the campaign plans: the specialist level (a complex
-- tactical task) takes blocks 102 and 103, the adjunct programme 100 and 101.
INSERT INTO receive_pass_grade_hs (planid, taghs, disc_type, val_min, val_max, is_specialized) VALUES
  (9, 102, 12, 60, 0, true), (9, 102, 13, 50, 0, false), (9, 103, 14, 55, 0, true),
  (10, 100, -1, 40, 0, false), (10, 100, -2, 39, 0, true), (10, 100, -4, 44, 0, false),
  (10, 101, 11, 50, 0, false);

-- Pass grades of every plan but the last adjunct set.
INSERT INTO receive_pass_grade (planid, russ_pass, math_pass, phys_pass, geog_pass, info_pass, hist_pass, lang_pass,
                                social_pass, chemistry_pass, biology_pass, pass_course1, pass_course2, pass_course3,
                                pass_course4, pass1, pass2, pass3, pass4, dvi1, dvi2, dvi3, dvi4, prof_course1,
                                prof_course2)
SELECT r.planid, 40, 39, CASE WHEN r.edudirection = 3 THEN 0 ELSE 39 END, 0,
       CASE WHEN r.edudirection = 1 THEN 44 ELSE 0 END, 35, 0, 0, 0, 0,
       11, 3, 0, 0, 50, 60, 0, 0, '1', '1', '0', '0', 1, -2
  FROM receiveplan r
 WHERE r.planid <> 8;
-- The complex tactical task of the specialist plans: totals, disciplines,
-- profile disciplines.
INSERT INTO receive_pass_grade_hs (planid, taghs, disc_type, val_min, val_max)
SELECT r.planid, v.tag, v.disc, v.lo, v.hi
  FROM receiveplan r
  CROSS JOIN (VALUES (0, 0, 60, 100), (1, 12, 30, 50), (2, 13, 30, 50), (10, 0, 50, 100), (11, 14, 50, 100),
                     (21, 1, 0, 0), (22, 0, 0, 0)) v(tag, disc, lo, hi)
 WHERE r.edudirection IN (1, 2, 3) AND r.planid <> 9;

-- Rights to admission without competition and advantages (one archived);
-- the institution's own advantages.
INSERT INTO right_to_enter (id_right, name_right) VALUES
  (1, 'Дети военнослужащих, погибших при исполнении обязанностей военной службы'),
  (2, 'Дети-сироты и дети, оставшиеся без попечения родителей'),
  (3, 'Инвалиды I и II групп, которым не противопоказано обучение');
SELECT setval('right_to_enter_id_right_seq', 3);
INSERT INTO advantage_to_enter (id_advantage, name_advantage, archive) VALUES
  (1, 'Граждане, уволенные с военной службы', 0),
  (2, 'Дети военнослужащих, проходящих военную службу по контракту', 0),
  (3, 'Выпускники общеобразовательных школ-интернатов с первоначальной лётной подготовкой', 1);
SELECT setval('advantage_to_enter_id_advantage_seq', 3);
INSERT INTO applicant_advantage (id_advantage, name_advantage, archive) VALUES
  (1, 'Выпускники суворовских военных училищ', 0),
  (2, 'Победители всероссийской олимпиады школьников', 0);
SELECT setval('applicant_advantage_id_advantage_seq', 2);
INSERT INTO xp_applicant_prof_competence_result (id, long_value) VALUES
  (1, 'Рекомендован в первую очередь'), (2, 'Рекомендован'), (3, 'Рекомендован условно'), (4, 'Не рекомендован');
SELECT setval('xp_applicant_prof_competence_result_id_seq', 4);

-- Applicants of the next intake (year 4) for the specialist plans, in two
-- entrance groups: a foreign citizen, one with a right to admission without
-- competition, one with an advantage, one enrolled earlier.
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, sex, child_birth, studyyear, date,
                          category_aplicant, category, idcountry, nationality, basis_of_learning, child_class,
                          mil_reserve, education_level, faculty, training_direct, "MilitaryProfession", edu_program,
                          pers_file_nr, group_nr, in_group_nr, right_to_enter, advantage_to_enter, isstudent, state,
                          child_mark_russ, child_mark_math, child_mark_phys)
SELECT v.id, v.ln, v.fn, v.mn, v.sex, v.birth::date, 4, make_timestamp(c.y + 1, 5, v.day, 10, 0, 0),
       CASE v.cat WHEN 0 THEN 'граждане РФ, не проходившие военную службу, - в возрасте от 16 до 22 лет'
                  WHEN 1 THEN 'граждане РФ, прошедшие военную службу, и военнослужащие, проходящие военную службу по призыву, - до достижения ими возраста 24 лет'
                  ELSE 'кандидаты из числа иностранных граждан' END,
       'Полные семьи', v.country, CASE WHEN v.country = 1 THEN 8 END, 790, 1, false, 2562,
       (SELECT c2.faculty FROM l_cath_milprof l JOIN cathedras c2 ON c2.idcathedra = l.f_cathedras
         WHERE l.f_militaryprofession = v.mp ORDER BY c2.idcathedra LIMIT 1),
       v.mp, v.mp, 1, v.nr, v.grp, v.ingrp, v.rte, v.ate, v.stud, v.st, v.russ, v.math, v.phys
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c,
       (VALUES (1, 'Иванов', 'Алексей', 'Сергеевич', 'мужской', '2007-03-14', 3, 0, 1, 1, '09001', 1, 1, 0, 0, 0, 1, 78, 72, 70),
               (2, 'Петрова', 'Мария', 'Андреевна', 'женский', '2006-11-02', 4, 0, 1, 1, '15001', 1, 2, 0, 0, 0, 1, 85, 80, 74),
               (3, 'Козлов', 'Дмитрий', 'Игоревич', 'мужской', '2004-05-20', 5, 1, 1, 2, '10001', 2, 1, 1, 0, 0, 2, 66, 70, 68),
               (4, 'Сулейманов', 'Азамат', 'Рустамович', 'мужской', '2006-08-09', 6, 2, 2, 2, '17001', 2, 2, 0, 0, 0, 1, 70, 65, 71),
               (5, 'Смирнов', 'Артём', 'Викторович', 'мужской', '2007-01-27', 7, 0, 1, 3, '17002', 2, 3, 0, 1, 0, 0, 74, 69, 60),
               (6, 'Николаева', 'Ольга', 'Павловна', 'женский', '2006-04-18', 8, 0, 1, 1, '13001', 1, 3, 0, 0, 1, 2, 90, 88, 81))
         v(id, ln, fn, mn, sex, birth, day, cat, country, mp, nr, grp, ingrp, rte, ate, stud, st, russ, math, phys);
SELECT setval('xp_applicant_xp_key_seq', (SELECT max(xp_key) FROM xp_applicant));

-- The applicant enrolled earlier has her learner's personal file.
INSERT INTO people (lastname, firstname, patronymic, birthdate, information, address)
VALUES ('Николаева', 'Ольга', 'Павловна', '2006-04-18', '', '');
INSERT INTO xp_personal_file (mid, workstatus, perstype, sex, birthday, applicantid)
SELECT p.mid, 'Обучается', 'Курсанты', 'женский', p.birthdate, 6
  FROM people p WHERE p.lastname = 'Николаева' AND p.firstname = 'Ольга' AND p.birthdate = '2006-04-18';

-- Entrance results: the plans' pass-grade courses in the first two slots, the
-- officers' selection of the first applicant (theoretical rows 1 and 2, the
-- practical row 11 of plan 5), two privileges, languages, and the archived
-- advantage still held by one applicant.
UPDATE xp_applicant SET f_courses_child_mark_01 = 11, f_courses_child_mark_02 = 3,
       child_mark_disc_01 = 60 + xp_key, child_mark_disc_02 = 55 + xp_key, child_mark_info = 62, child_mark_hist = 58;
UPDATE xp_applicant SET theoretical_part = 80, practical_part = 75 WHERE xp_key = 1;
INSERT INTO xp_applicant_HS_grades (xp_key, tag, grade) VALUES (1, -1, 42), (1, -2, 38), (1, -11, 75);
INSERT INTO xp_applicant_file_privilege (mid, PrivilegeCode, PrivilegeName, Privilege_family, Additional) VALUES
  (3, '03', 'Ветераны боевых действий', 'Кандидат', 'Удостоверение серии РМ № 123456'),
  (2, '01', 'Дети военнослужащих, погибших при исполнении обязанностей военной службы', 'Мать', NULL);
INSERT INTO xp_applicant_file_lang (mid, course_name) VALUES
  (1, 'Английский язык'), (2, 'Немецкий язык'), (3, 'Английский язык'), (4, 'Английский язык');
UPDATE xp_applicant SET advantage_to_enter = 3 WHERE xp_key = 5;

-- Passports of the applicants (Козлов with his previous one), the documents
-- still owed, anthropometric values, suitability conclusions and a refusal.
UPDATE xp_applicant a SET DocumentType = 0, DocumentSeria = v.ser, DocumentNumber = v.nr,
       DocumentWhenGive = v.dt::date, DocumentWhoGive = v.who, PassportIssuerEntityCode = v.code
  FROM (VALUES (1, '4521', '118734', '2021-03-30', 'ГУ МВД России по г. Москве', '770-045'),
               (2, '4520', '604211', '2020-11-20', 'ГУ МВД России по г. Москве', '770-012'),
               (3, '6524', '330918', '2024-06-05', 'ГУ МВД России по Свердловской обл.', '660-003'),
               (5, '4021', '905562', '2021-02-11', 'ГУ МВД России по г. Санкт-Петербургу', '780-021')) v(id, ser, nr, dt, who, code)
 WHERE a.xp_key = v.id;
UPDATE xp_applicant SET olddocumenttype = 0, olddocumentseria = '6518', olddocumentnumber = '221407',
       olddocumentwhengive = '2018-06-01', olddocumentwhogive = 'ОУФМС России по Свердловской обл.',
       olddocumentcodeofunit = '660-003'
 WHERE xp_key = 3;
UPDATE xp_applicant SET state = 3, CauseFailureID = 801 WHERE xp_key = 4;
INSERT INTO xp_applicant_need_docs (idApplicant, DocType, DocName, Description) VALUES
  (1, 0, 'Аттестат о среднем общем образовании', 'подлинник до 25 июля'),
  (5, 0, 'Характеристика с места учёбы', NULL),
  (1, 1, 'Результаты флюорографии', 'не старше 6 месяцев'),
  (2, 1, 'Справка из психоневрологического диспансера', NULL);
INSERT INTO xp_applicant_antro (idApplicant, idAntro, value) VALUES
  (1, 1, '181'), (1, 2, '74'), (1, 3, '57'), (1, 4, '96'), (1, 5, '50-4'), (1, 6, '43'),
  (2, 1, '166'), (2, 2, '55'), (2, 6, '37'),
  (3, 1, '178'), (3, 2, '80');
INSERT INTO xp_applicant_prof_competence (applicant, "date", prof_competence_result_id, category) VALUES
  (1, make_date((SELECT extract(year FROM begdate)::integer + 1 FROM school_year WHERE xp_key = 3), 6, 18), 2, 1),
  (2, make_date((SELECT extract(year FROM begdate)::integer + 1 FROM school_year WHERE xp_key = 3), 6, 18), 2, 2),
  (4, make_date((SELECT extract(year FROM begdate)::integer + 1 FROM school_year WHERE xp_key = 3), 6, 19), 4, 4);
-- The social profile, medical notes and handed-in documents; the scans of
-- the first applicant lie in the store folder xp_applicant/1/.
UPDATE xp_applicant a SET i_school_level = v.sl, i_family_ext = v.fe, i_familystatus = v.fs, i_did_before = v.db,
       i_asocial = v.aso, i_believer = v.bel, i_religion = v.rel, i_wanttoserve = v.ws, i_medicalinfo = v.med,
       haschildren = v.ch, ischecked = v.chk
  FROM (VALUES (1, 2, 1, 1, 1, 1, 1, 3, 1, 0, 0, 1),
               (2, 2, 2, 1, 1, 1, 2, 0, 1, 4, 0, 1),
               (3, 4, 1, 2, 2, 1, 1, 11, 2, 5, 1, 0),
               (4, 2, 3, 1, 3, 2, 3, 0, 3, 96, 0, 1),
               (5, 2, 1, 1, 1, 1, 2, 0, 1, 0, 0, 0)) v(id, sl, fe, fs, db, aso, bel, rel, ws, med, ch, chk)
 WHERE a.xp_key = v.id;
UPDATE xp_applicant SET doc_passport = '1', doc_certificate = '1', doc_medical = '1', doc_privbuss = '1',
       valuePrivBuss = 0, doc_kppo = '0', doc_ssgt = '1', valueSSGT = 1, doc_mvd = '1', doc_criminal = '0'
 WHERE xp_key IN (1, 2, 3);
UPDATE xp_applicant SET doc_passport = '1', doc_certificate = '0', doc_medical = '0', doc_privbuss = '0',
       doc_kppo = '0', doc_ssgt = '0', doc_mvd = '0', doc_criminal = '0'
 WHERE xp_key IN (4, 5);
UPDATE xp_applicant SET allowed_to_surrender = 1, included_in_competition_list = 1 WHERE xp_key IN (1, 2, 3, 5);
UPDATE xp_applicant SET allowed_to_surrender = 0, reason_for_refusal = 801 WHERE xp_key = 4;

-- The competitive list of the next intake: the medical board's verdicts (one
-- unfit candidate), suitability groups I to IV, equal grades of the first two
-- so that the name decides, the refused candidate and the enrolled one stay
-- in the list.
UPDATE xp_applicant a SET vvk = v.vvk, gpp = v.gpp, phis_pod = v.pp
  FROM (VALUES (1, 'Годен', 1, 30), (2, 'Годен', 2, 30), (3, 'Годен', 3, 25), (4, 'Годен', 2, 20),
               (5, 'Не годен', 4, 15), (6, 'Годен', 1, 35)) v(id, vvk, gpp, pp)
 WHERE a.xp_key = v.id;
UPDATE xp_applicant SET child_mark_russ = 78, child_mark_math = 72, child_mark_phys = 70, child_mark_disc_01 = 61,
       child_mark_disc_02 = 56
 WHERE xp_key IN (1, 2);
UPDATE xp_applicant SET causefailure = 'Не годен по состоянию здоровья' WHERE xp_key = 4;

-- The list of applicants: incoming numbers, two applicants of the current
-- intake (year 3) registered three weeks ago, an officer candidate and a
-- contract serviceman, in the same entrance groups; the first one with a
-- former passport as well, for the state-exam request.
UPDATE xp_applicant SET number_in = 'вх-' || lpad(xp_key::text, 3, '0'), Child_Is_Docs_Sent = 1 WHERE xp_key <= 6;
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, sex, child_birth, studyyear, date,
                          category_aplicant, category, idcountry, basis_of_learning, education_level, faculty,
                          training_direct, "MilitaryProfession", edu_program, pers_file_nr, number_in, group_nr,
                          in_group_nr, state, DocumentType, DocumentSeria, DocumentNumber, olddocumenttype,
                          olddocumentseria, olddocumentnumber, child_mark_russ, child_mark_math, phis_pod, vvk)
SELECT v.id, v.ln, v.fn, v.mn, 'мужской', v.birth::date, 3, date_trunc('day', now()) - interval '21 days' + v.h * interval '1 hour',
       v.cat, 'Полные семьи', 1, 790, 2562,
       (SELECT c2.faculty FROM l_cath_milprof l JOIN cathedras c2 ON c2.idcathedra = l.f_cathedras
         WHERE l.f_militaryprofession = v.mp ORDER BY c2.idcathedra LIMIT 1),
       v.mp, v.mp, 1, v.nr, v.nin, v.grp, 1, 1, 0, v.ser, v.num, 0, v.oser, v.onum, v.russ, v.math, NULL, 'Годен'
  FROM (VALUES (7, 'Фёдоров', 'Николай', 'Олегович', '1996-02-11', 10,
                'кандидаты из числа офицеров', 2, '09002', 'вх-007', 1, '5016', '448120', '5011', '107733', 64, 59),
               (8, 'Захаров', 'Егор', 'Ильич', '2001-09-30', 11,
                'военнослужащие, проходящие военную службу по контракту (кроме офицеров), - по истечении половины срока военной службы, указанного в первом контракте, для получения высшего образования,-до достижения ими возраста 27 лет',
                3, '10002', 'вх-008', 2, '4619', '552301', NULL, NULL, 71, 66))
         v(id, ln, fn, mn, birth, h, cat, mp, nr, nin, grp, ser, num, oser, onum, russ, math);
SELECT setval('xp_applicant_xp_key_seq', (SELECT max(xp_key) FROM xp_applicant));

-- Two candidates of the current intake (year 3) for the adjunct programme
-- (speciality 2.3.5) in the entrance groups 1 and 2, for the grade entry of
-- its first mode: one with the medical board and the physical test still to
-- enter. Their scanned grade sheets are in the demo store
-- (db/demo/store/xp_applicant/9 and 10).
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, sex, child_birth, studyyear, date,
                          category_aplicant, category, idcountry, basis_of_learning, education_level, faculty,
                          training_direct, "MilitaryProfession", edu_program, pers_file_nr, number_in, group_nr,
                          in_group_nr, state, vvk, phis_pod, gpp, child_mark_russ, child_mark_math, child_mark_info,
                          f_courses_child_mark_01, f_courses_child_mark_02, child_mark_disc_01, child_mark_disc_02)
SELECT v.id, v.ln, v.fn, v.mn, 'мужской', v.birth::date, 3,
       date_trunc('day', now()) - interval '20 days' + v.h * interval '1 hour',
       'кандидаты из числа офицеров', 'Полные семьи', 1, 790, 2562,
       (SELECT c2.faculty FROM l_cath_milprof l JOIN cathedras c2 ON c2.idcathedra = l.f_cathedras
         WHERE l.f_militaryprofession = 1 ORDER BY c2.idcathedra LIMIT 1),
       4, 4, 4, v.nr, v.nin, v.grp, 2, 1, v.vvk, v.fp, v.gpp, v.russ, v.math, v.info, 11, 3, v.d1, v.d2
  FROM (VALUES (9, 'Григорьев', 'Максим', 'Андреевич', '1993-07-21', 10, '23001', 'вх-009', 1, 'Годен', 72, 1, 68, 74, 70, 81, 77),
               (10, 'Орлов', 'Виталий', 'Сергеевич', '1994-12-05', 11, '23002', 'вх-010', 2, NULL, NULL, 2, 61, 66, 59, 70, NULL))
         v(id, ln, fn, mn, birth, h, nr, nin, grp, vvk, fp, gpp, russ, math, info, d1, d2);
SELECT setval('xp_applicant_xp_key_seq', (SELECT max(xp_key) FROM xp_applicant));

-- Белов was admitted from the applicant record 1: its programme, entrance
-- disciplines and the advantage he holds, archived since.
UPDATE xp_personal_file pf SET applicantid = 1, advantage_to_enter = 3
  FROM people p WHERE p.login = 'belov' AND pf.mid = p.mid;
UPDATE xp_personal_files_ege_grades g
   SET f_courses_mark_01 = 11, mark_disc_01 = 82, f_courses_mark_02 = 12, mark_disc_02 = 76,
       theoretical_part = 80, practical_part = 75
  FROM xp_personal_file pf JOIN people p ON p.mid = pf.mid
 WHERE p.login = 'belov' AND g.xp_pf_id = pf.xp_pf_id;
