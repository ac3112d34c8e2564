-- The study calendar of the current intake by the 09.05.01 curriculum, in
-- force, with the process intervals of its first two terms (the current
-- school year), and a draft of the next calendar. Days of no interval are
-- ordinary study (process 2), which owns no interval.
INSERT INTO studyplans (id, title, idcurriculum, syid, status) VALUES
  (1, 'Календарный учебный график 09.05.01 (набор ' || (SELECT number FROM StudyYears WHERE syid = 3) || ' г.)', 1, 3, 1),
  (2, 'Проект календарного учебного графика 09.05.01', 1, 3, 0);
SELECT setval('studyplans_id_seq', 2);

INSERT INTO studyplan_dates (studyplan, tlid, process_id, date_from, date_to)
SELECT 1, v.tlid, p.pid, make_date(y.y + v.fy, v.fm, v.fd), make_date(y.y + v.ty, v.tm, v.td)
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) y,
       (VALUES (1, 'Экзаменационная сессия', 0, 12, 25, 1, 1, 20),
               (1, 'Каникулы', 1, 1, 21, 1, 1, 31),
               (2, 'Учебная практика', 1, 6, 1, 1, 6, 14),
               (2, 'Экзаменационная сессия', 1, 6, 15, 1, 6, 30),
               (2, 'Каникулы', 1, 7, 1, 1, 8, 31)) v(tlid, process, fy, fm, fd, ty, tm, td)
  JOIN processes p ON p.name = v.process;
INSERT INTO studyplan_dates (studyplan, tlid, process_id, date_from, date_to)
SELECT 2, 1, p.pid, make_date(extract(year FROM begdate)::integer, 12, 22), make_date(extract(year FROM begdate)::integer, 12, 31)
  FROM school_year, processes p WHERE xp_key = 3 AND p.name = 'Экзаменационная сессия';
-- Both calendars' first course: the autumn and spring terms of the current
-- school year. The draft's spring term starts a week late, a limit period
-- of its own. The intervals name their course year, and the practice and
-- sessions their hours and credit units.
INSERT INTO term_limits (trmid, period_start, period_finish)
SELECT 6, str_to_date(term_begin, 'dd.mm.yyyy') + 7, str_to_date(term_end, 'dd.mm.yyyy') FROM terms WHERE trmid = 6;
INSERT INTO studyplan_terms (studyplan, tlid, period_start, period_finish, trimid)
SELECT sp.id, tl.tlid, coalesce(l.period_start, str_to_date(t.term_begin, 'dd.mm.yyyy')), str_to_date(t.term_end, 'dd.mm.yyyy'), l.id
  FROM studyplans sp
  JOIN termslist tl ON tl.tlid IN (1, 2)
  JOIN terms t ON t.trmid = tl.tlid + 4
  LEFT JOIN term_limits l ON sp.id = 2 AND l.trmid = t.trmid AND l.period_start > str_to_date(t.term_begin, 'dd.mm.yyyy')
 WHERE sp.id IN (1, 2);
UPDATE studyplan_dates d SET eyid = tl.eyid, hours = 0, units = 0 FROM termslist tl WHERE tl.tlid = d.tlid AND d.studyplan IN (1, 2);
UPDATE studyplan_dates d SET hours = v.hours, units = v.units
  FROM processes p, (VALUES ('Учебная практика', 108, 3.0), ('Экзаменационная сессия', 54, 1.5)) v(name, hours, units)
 WHERE d.studyplan IN (1, 2) AND p.pid = d.process_id AND p.name = v.name;

-- The work programmes of the 09.05.01 plan with their authors, approval and
-- texts, so that the editor opens on a filled main page: general tactics
-- approved, the old edition of signal-units tactics archived, the others
-- projects; the history programme is shared with the 56.05.01 plan.
UPDATE curriculum_course cc
   SET author = (SELECT mid FROM people WHERE login = v.author),
       editor = (SELECT mid FROM people WHERE login = v.editor),
       confirm_mid = (SELECT mid FROM people WHERE login = 'morozov'),
       sign_mid = (SELECT mid FROM people WHERE login = 'admin'),
       cathedra = v.cathedra, protocol = v.protocol, protocol_date = v.protocol_date::date,
       confirm_date = CASE WHEN cc.status = 2 THEN '2024-08-30'::date END,
       goal = v.goal, necessity = v.necessity,
       know = 'основы теории и практики предмета дисциплины',
       can = 'применять полученные знания при решении служебных задач',
       posses = 'навыками самостоятельной работы с учебной и нормативной литературой',
       intro = 'Дисциплина изучается в первом и втором семестрах и опирается на знания, полученные в средней школе.',
       conclusion = 'Освоение дисциплины завершается промежуточной аттестацией в форме, установленной учебным планом.',
       teacher_guide = 'Занятия проводить с опорой на опыт войск; на практических занятиях отрабатывать действия обучающихся в составе подразделения.',
       student_guide = 'Самостоятельную работу планировать по темам дисциплины, используя рекомендованную литературу.',
       it_support = 'Электронная информационно-образовательная среда института, справочно-правовая система.',
       current_control_desc = 'Текущий контроль проводится в форме опросов, контрольных работ и проверки выполнения заданий.',
       cert_desc = 'Промежуточная аттестация проводится по билетам, включающим теоретические вопросы и практическое задание.',
       material_desc = 'Аудиторная и самостоятельная работа обучающихся обеспечивается учебными помещениями, техническими и электронными средствами обучения, в состав которых входят:',
       version = 2,
       whochange_mid = (SELECT mid FROM people WHERE login = v.author),
       whenchange = v.whenchange::timestamp
  FROM (VALUES
    (1, 'kuznetsov', 'morozov', 1, '1', '2024-08-28', '2024-08-30 10:15:00',
     'формирование у обучающихся знаний основ общевойскового боя и умений управлять подразделением',
     'требованиями квалификационной характеристики выпускника'),
    (2, 'ershova', 'ivanova', 2, '1', '2024-08-27', '2024-09-02 14:40:12',
     'формирование у обучающихся целостного представления об истории России',
     'необходимостью воспитания гражданственности и патриотизма'),
    (3, 'kuznetsov', 'morozov', 1, '9', '2022-08-29', '2022-09-01 09:00:00',
     'подготовка обучающихся к управлению подразделением связи в бою',
     'требованиями квалификационной характеристики выпускника (редакция 2022 г.)'),
    (4, 'kuznetsov', 'morozov', 1, '1', '2024-08-28', '2024-09-03 11:20:45',
     'формирование у обучающихся умений ориентироваться на местности и работать с картой',
     'необходимостью топогеодезического обеспечения действий подразделений'),
    (5, 'ivanova', 'morozov', 1, '1', '2024-08-28', '2024-09-04 16:05:30',
     'тактическая подготовка обучающихся к действиям в составе подразделения',
     'требованиями квалификационной характеристики выпускника'),
    (6, 'kuznetsov', 'morozov', 1, '2', '2024-09-10', '2024-09-11 08:30:00',
     'подготовка обучающихся к управлению подразделением связи в бою',
     'требованиями квалификационной характеристики выпускника')
  ) AS v(id, author, editor, cathedra, protocol, protocol_date, whenchange, goal, necessity)
 WHERE cc.id_curriculum_course = v.id;
UPDATE curriculum_course SET id_curr_details = ARRAY[0, 7] WHERE id_curriculum_course = 2;

-- The content of the Russian history programme: the term with its credit
-- test, two themes under their sections with hours by lesson type (more
-- lectures and fewer seminars than the curriculum, the self-study as
-- planned), a lecture summary in the first theme's folder and a theme left
-- to self-study.
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, "order", test,
                                       interm_test, independent_work, files) VALUES
  (101, 2, 1, 1, NULL, 0, NULL, NULL, 44, true),
  (102, 2, 1, 1, 10, 3, NULL, NULL, 24, true),
  (103, 2, 1, 1, 12, 5, NULL, NULL, 20, false),
  (104, 2, 1, 1, -1, 6, NULL, 2, 0, false);
SELECT setval('curriculum_course_details_id_curriculum_course_details_seq',
              (SELECT max(id_curriculum_course_details) FROM curriculum_course_details));
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES
  (102, 1, 20), (102, 2, 16), (103, 1, 18), (103, 2, 10);
INSERT INTO curriculum_course_homework_details (id, id_curriculum_course, oid, "order", files) VALUES (1, 2, 9, 8, false);
SELECT setval('curriculum_course_homework_details_id_seq', 1);

-- The general tactics programme: a third theme in its exam term, the
-- milestone control of its three themes, the questions and the task put to
-- the exam (the task names a scheme of its files folder), and what a learner
-- must have studied before: the Russian history with one of its themes and a
-- competence it forms, and the physical training.
INSERT INTO organizations (oid, cid, title_index, title) VALUES (9101, 1, '3', 'Раздел 3. Наступление');
SELECT setval('organizations_oid_seq', (SELECT max(oid) FROM organizations));
INSERT INTO curriculum_course_details (id_curriculum_course_details, id_curriculum_course, tlid, eyid, oid, title, interm_test, test, files) VALUES
  (105, 1, 2, 1, 9101, 'Наступление', 0, 0, false);
SELECT setval('curriculum_course_details_id_curriculum_course_details_seq',
              (SELECT max(id_curriculum_course_details) FROM curriculum_course_details));
INSERT INTO curriculum_course_detail_hours (id_curriculum_course_details, typeid, hours) VALUES (105, 3, 4);
INSERT INTO curriculum_course_control (id_curriculum_course, oid, hours, lesson_type) VALUES
  (1, 9001, 2, 1), (1, 9002, 1.5, 4), (1, 9101, 2, 7);
INSERT INTO curriculum_course_attestation_questions (id_curriculum_course, tlid, qnumber, qtext, file_name) VALUES
  (1, 2, 1, 'Сущность и характерные черты современного общевойскового боя.', ''),
  (1, 2, 2, 'Оборона: цели, условия перехода к обороне и способы её ведения.', '');
INSERT INTO curriculum_course_attestation_tasks (id_curriculum_course, tlid, tnumber, ttext, file_name) VALUES
  (1, 2, 1, E'Оборудовать опорный пункт мотострелкового взвода по схеме и доложить решение на оборону.\n',
   'Схема опорного пункта.pdf');
INSERT INTO organization_requirements (mode, idcurriculum, cid, oid, req_cid, req_oid, req_comp, req_ind, description, know, be_able, have)
VALUES
  (0, 1, 1, NULL, 4, NULL, NULL, NULL, 'Военная история России как основа понимания характера современного боя', NULL, NULL, NULL),
  (0, 1, 1, NULL, 4, 9, NULL, NULL, '', NULL, NULL, NULL),
  (0, 1, 1, NULL, 4, NULL, 2, NULL, '', 'основы организации воинского коллектива', NULL, NULL),
  (0, 1, 1, NULL, 6, NULL, NULL, NULL, 'Физическая готовность к действиям в полевых условиях', NULL, NULL, NULL);

-- The approval of the curricula: the head of the institution approves the
-- 2024 intake; the closed 2019 curriculum of the second-generation standard
-- had its approved programmes moved to the archive when it was closed.
UPDATE curriculum c SET confirm_post = pf."Position", confirm_mid = pf.mid, confirm_post_text = pos.name,
       confirm_fio = xp_f_get_mid_fio(pf.mid, 1), sign_mid = pf.mid
  FROM xp_personal_file pf JOIN positions pos ON pos.pid = pf."Position" JOIN people p ON p.mid = pf.mid
 WHERE p.login = 'morozov' AND c.idcurriculum = 1;
UPDATE curriculum SET agree_date = '2019-06-20', approve_place = 'Учёный совет института', approve_num = '8',
       approve_date = '2019-06-21', confirm_post_text = 'Начальник факультета', print_view = 1, print_page_cert = -1,
       print_page_tsu = 0, print_page_mil = 0, control_fin = 1
 WHERE idcurriculum = 4;
INSERT INTO curriculum_course (title, id_curr_detail, status, version) VALUES
  ('Общая тактика (набор 2019 г.)', 13, 3, 2), ('История России (набор 2019 г.)', 14, 3, 2);

-- The catalogues of additional professional programmes and of federal
-- requirements: a retraining programme in force and a closed refresher
-- course beside the one of the qualification demands, and a closed adjunct
-- programme beside the one in force.
INSERT INTO edu_direction (name, training_direct_id, program_name, dir_reg_num, dir_reg_date, "Gen_GOS", ps_id, program_level,
                           dir_state, program_type, "EduForm", hours_total) VALUES
  ('ДПП ПП 11.05.02', 2, 'Эксплуатация средств радиосвязи (профессиональная переподготовка)', 'ДПО-2', '2023-03-15', '', 5, 5,
   true, 2, 'Очно-заочная', 256),
  ('ДПП ПК 56.05.01', 3, 'Организация тылового обеспечения (повышение квалификации)', 'ДПО-3', '2019-09-01', '', 5, 5,
   false, 1, 'Очная', 72);
INSERT INTO edu_direction (name, training_direct_id, code, program_name, dir_reg_num, dir_reg_date, "Gen_GOS", ps_id, program_level,
                           dir_state, "EduForm", security) VALUES
  ('ФГТ 2.3.3', 4, '2.3.3', 'Автоматизация и управление технологическими процессами', '812', '2018-05-14', '3+', 4, 4,
   false, 'Очное', 'нет');
SELECT setval('edu_direction_edu_direct_id_seq', (SELECT max(edu_direct_id) FROM edu_direction));

-- The field exits of the 09.05.01 plan: general tactics (two units of the
-- demand) and military topography (one unit), their hours with a teacher,
-- by lesson type and by term over the first and the second course years.
INSERT INTO q_demand_tsu (q_demand_id, cid, labour_intensity) VALUES (2, 8, 1);
INSERT INTO curriculum_detail_tsu (idcurriculum, cid, with_lecturer) VALUES (1, 1, 56), (1, 8, 24);
INSERT INTO study_by_terms_tsu (id_curr_detail_tsu, tlid, eyid, trim_time, tt_type)
SELECT d.id_curr_detail_tsu, v.tlid, t.eyid, v.hours, v.kind
  FROM (VALUES (1, 2, 30, 't'), (1, 2, 8, 's'), (1, 3, 26, 't'), (1, 3, 8, 's'), (8, 1, 24, 't'), (8, 1, 12, 's'))
       v(cid, tlid, hours, kind)
  JOIN curriculum_detail_tsu d ON d.idcurriculum = 1 AND d.cid = v.cid
  JOIN termslist t ON t.tlid = v.tlid;
INSERT INTO curr_detail_assign_tsu (idcurriculum, cid, lesson_class, units) VALUES (1, 1, 3, 20), (1, 1, 5, 36), (1, 8, 3, 24);

-- Enlarged groups of specialties of the current school year for the load
-- calculation: the command and engineering specialties together, and the
-- rear-service one of the secondary level on its own.
INSERT INTO large_mil_prof (id, title, s_year_id, ideducationlevel) VALUES
  (1, 'АСУ и радиотехника', xp_fget_cur_school_year(now()), 1),
  (2, 'Тыловое обеспечение', xp_fget_cur_school_year(now()), 2);
SELECT setval('large_mil_prof_id_seq', 2);
INSERT INTO large_mil_prof_detail (large_mil_prof_id, mil_prof_id) VALUES (1, 1), (1, 2), (2, 3);

-- General tactics (programme 1) is required before the signal-units
-- tactics; two themes of Russian history are studied before its first two
-- sections, and two themes of signal-units tactics rest on them.
INSERT INTO organization_requirements (mode, idcurriculum, cid, oid, req_cid, req_oid) VALUES
  (0, 1, 2, NULL, 1, NULL),
  (0, 1, 4, 10, 1, 9001), (0, 1, 4, 12, 1, 9002),
  (0, 1, 1, 9001, 2, 9004), (0, 1, 1, 9002, 2, 9005);

-- The practice programmes of the 09.05.01 plan. The troop internship (the
-- approved programme) is held in the seventh and eighth terms at two troop
-- units; its content runs over both terms with the sections and themes of
-- its course structure, the kinds of work, the forms of current control
-- and the 216 hours of the demand; it forms УК-3 and ПК-1 with one
-- indicator. The training practice stays a project.
INSERT INTO q_demand_practice (q_demand_id, practice_type, cid, tlid, weeks_duration, study_place, laborcontent, hours) VALUES
  (2, 2, 9, 7, 2, 'Войсковая часть 11111', 3, 108),
  (2, 2, 9, 8, 2, 'Войсковая часть 22222', 3, 108);
INSERT INTO organizations (oid, cid, title_index, title, level, prev_ref) VALUES
  (9201, 9, '2', 'Основной этап стажировки', 0, -1),
  (9202, 9, '2.1', 'Изучение порядка несения службы в подразделении', 1, 9201),
  (9203, 9, '2.2', 'Проведение занятий с личным составом', 1, 9201),
  (9204, 9, '3', 'Подготовка отчёта о стажировке', 0, -1);
SELECT setval('organizations_oid_seq', (SELECT max(oid) FROM organizations));
UPDATE curriculum_practice cp
   SET author = (SELECT mid FROM people WHERE login = 'kuznetsov'),
       editor = (SELECT mid FROM people WHERE login = 'morozov'),
       confirm_mid = (SELECT mid FROM people WHERE login = 'morozov'),
       sign_mid = (SELECT mid FROM people WHERE login = 'admin'),
       confirm_date = CASE WHEN cp.status = 2 THEN '2024-08-30'::date END,
       cathedra = 1, protocol = v.protocol, protocol_date = '2024-08-28',
       goal = v.goal, necessity = v.necessity, be_able = v.activity,
       method = v.method, form = v.form, study_place = v.place,
       science_tech = 'Сбор и обработка сведений о подразделении, анализ результатов занятий.',
       industry_tech = 'Эксплуатация вооружения и военной техники подразделения.',
       military_tech = 'Планирование и организация повседневной деятельности подразделения.',
       cert_desc = 'Зачёт с оценкой выставляется по отчёту о практике, отзыву руководителя и собеседованию.',
       extra_equipment = 'учебно-материальная база войсковой части',
       whochange_mid = (SELECT mid FROM people WHERE login = 'kuznetsov'),
       whenchange = v.whenchange::timestamp
  FROM (VALUES
    (1, '3', 'закрепление знаний и приобретение опыта управления взводом в войсках',
     'освоение обязанностей командира взвода; проведение занятий с личным составом',
     'служебная и боевая деятельность подразделения', 'выездная', 'непрерывно',
     'Войсковая часть 11111, Войсковая часть 22222', '2024-08-30 12:00:00'),
    (2, '3', 'получение первичных навыков работы с техникой связи',
     'ознакомление с организацией связи в подразделении', 'эксплуатация техники связи', 'стационарная', 'дискретно',
     'Учебный центр', '2024-09-02 09:30:00')) v(id, protocol, goal, necessity, activity, method, form, place, whenchange)
 WHERE cp.id_curriculum_practice = v.id;
UPDATE curriculum_practice SET status = 1 WHERE id_curriculum_practice = 2;
DELETE FROM curriculum_practice_details WHERE id_curriculum_practice = 1;
INSERT INTO curriculum_practice_details (id_curriculum_practice, tlid, oid, "order", work_type, control_form, hours) VALUES
  (1, 7, 13, 1, 'Приём дел и должности, изучение личного состава', 1, 36),
  (1, 7, 9202, 2, 'Несение службы дежурным по подразделению', 1, 72),
  (1, 8, 9203, 3, 'Подготовка и проведение занятий по боевой подготовке', 5, 72),
  (1, 8, 9204, 4, 'Оформление отчёта и дневника стажировки', 2, 36);
INSERT INTO curriculum_practice_competences (id_curriculum_practice, compet_code_id, study_result, know, be_able, have)
SELECT 1, compet_code_id, study_result, know, be_able, have FROM competence_codes WHERE compet_code_id IN (2, 3);
INSERT INTO curriculum_practice_indicators (id_curriculum_practice, indic_code_id, study_result, know, be_able, have) VALUES
  (1, 3, 'Оценивает обстановку и принимает решение', 'порядок оценки обстановки', 'принимать решение',
   'навыками управления подразделением');

-- The internship's other pages: literature, a technology and an internet
-- resource from the kit of the internship; the two bases it is held at,
-- with equipment of their rooms and one typed entry; what it needs of the
-- disciplines before it and what it prepares for; the questions and the
-- task of its evaluation fund (the task names a file of its files folder).
INSERT INTO umk (idcurriculum, cid, desc_plan, desc_program)
SELECT 1, 9, 'Стажировка проводится в 7 и 8 семестрах в войсковых частях.',
       'Рабочая программа войсковой стажировки входит в ЭУМК как основной документ.'
 WHERE NOT EXISTS (SELECT 1 FROM umk WHERE cid = 9);
INSERT INTO umk_links (umk, umk_subtype, sorting, description, link_type, razdel, code, link)
SELECT u.id, v.subtype, v.sorting, v.description, v.link_type, v.razdel, v.code, v.link
  FROM umk u,
       (VALUES (1, 1, 'Боевой устав по подготовке и ведению общевойскового боя. Часть 3. — М.: Воениздат, 2021.', 3, 'Основная',
                'ISBN 978-5-203-02121-3', NULL),
               (1, 2, 'Методика боевой подготовки: учебник / под ред. А.В. Петрова. — М.: ВУ, 2020.', 3, 'Основная',
                'ISBN 978-5-907-11203-4', NULL),
               (2, 1, 'Военная педагогика и психология: учебное пособие. — СПб.: ВАС, 2019.', 3, 'Дополнительная',
                'ISBN 978-5-00-041120-9', NULL),
               (5, 1, 'Справочная правовая система «КонсультантПлюс»', 1, 'Программное обеспечение', NULL, NULL),
               (4, 1, 'Официальный сайт Министерства обороны Российской Федерации', 0, 'Интернет', NULL, 'https://mil.ru'))
         v(subtype, sorting, description, link_type, razdel, code, link)
 WHERE u.cid = 9;
INSERT INTO curriculum_practice_books (id_curriculum_practice, bookid, part, num, extra)
SELECT 1, l.id, CASE WHEN l.link_type = 0 THEN 4 WHEN l.umk_subtype = 5 THEN 3 ELSE l.umk_subtype END, l.sorting,
       CASE WHEN l.umk_subtype = 5 THEN 'поиск руководящих документов' END
  FROM umk_links l JOIN umk u ON u.id = l.umk WHERE u.cid = 9;
INSERT INTO curriculum_practice_places (id_curriculum_practice, tfoid) VALUES (1, 2), (1, 3);
INSERT INTO curriculum_practice_equipment (id_curriculum_practice, name, idequipment)
SELECT 1, NULL, re.idequipment FROM rooms_equipment re WHERE re.rid = 4 AND re.idequipment IN (5, 6);
INSERT INTO curriculum_practice_equipment (id_curriculum_practice, name, idequipment) VALUES
  (1, 'Комплект полевой формы и снаряжения стажёра', NULL);
INSERT INTO organization_requirements (mode, idcurriculum, cid, req_cid, descript) VALUES
  (1, 1, 9, 1, 'Раздел 1. Основы общевойскового боя; Раздел 2. Оборона'),
  (1, 1, 9, 8, 'чтение топографических карт, ориентирование на местности');
INSERT INTO organization_requirements (mode, idcurriculum, cid, req_cid) VALUES (1, 1, 4, 9);
INSERT INTO curriculum_practice_attestation_questions (id_curriculum_practice, qnumber, qtext, file_name) VALUES
  (1, 1, 'Обязанности командира взвода в повседневной деятельности.', NULL),
  (1, 2, 'Порядок подготовки и проведения занятия по тактической подготовке.', NULL);
INSERT INTO curriculum_practice_attestation_tasks (id_curriculum_practice, tnumber, ttext, file_name) VALUES
  (1, 1, 'Составить план-конспект занятия с личным составом взвода.', 'План-конспект (образец).pdf');
-- The study calendar of the communications groups 5211 and 5221 (intake of
-- the last school year): their third and fourth terms fall in the current year.
INSERT INTO studyplans (id, title, idcurriculum, syid, status, is_general) VALUES
  (30, 'Календарный учебный график 11.03.02 (группы 5211, 5221)', 30, 2, 1, false);
INSERT INTO studyplan_groups (studyplan_id, group_id) VALUES (30, 901), (30, 906);
INSERT INTO studyplan_terms (studyplan, tlid, period_start, period_finish)
SELECT 30, tl.tlid, to_date(t.term_begin, 'DD.MM.YYYY'), to_date(t.term_end, 'DD.MM.YYYY')
  FROM termslist tl JOIN terms t ON t.trmid = tl.tlid + 2
 WHERE tl.tlid IN (3, 4);
