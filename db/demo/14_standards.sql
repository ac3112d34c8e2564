-- Levels of the programmes the institution trains for.
INSERT INTO preparation_structure (ps_id, education_level, shortname, category, name, listener_category) VALUES
  (1, 1, 'Специалитет', 'Высшее образование', 'Высшее образование — специалитет', 1),
  (2, 2, 'Магистратура', 'Высшее образование', 'Высшее образование — магистратура', 1),
  (3, 3, 'СПО', 'Среднее профессиональное образование', 'Среднее профессиональное образование', 2);
SELECT setval('preparation_structure_ps_id_seq', 3);

-- Training directions and the standards of the military specialities.
INSERT INTO training_directions (training_direct_id, training_index, training_direct, parentGroupName, qualification,
                                 okso, "Gen_GOS") VALUES
  (1, '09.05.01', 'Применение и эксплуатация автоматизированных систем специального назначения',
   '09.00.00 Информатика и вычислительная техника', 'Инженер', 2, '3++'),
  (2, '11.05.02', 'Специальные радиотехнические системы', '11.00.00 Электроника, радиотехника и системы связи',
   'Инженер', 4, '3++'),
  (3, '56.05.01', 'Тыловое обеспечение', '56.00.00 Военное управление', 'Специалист', 6, '3+');
SELECT setval('training_directions_training_direct_id_seq', (SELECT max(training_direct_id) FROM training_directions));
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, dir_reg_num, "Gen_GOS", ps_id, program_level,
                           dir_state, dir_reg_date, specialization, code, p_mastering_y, p_mastering_m) VALUES
  (1, 'ФГОС ВО 09.05.01', 1, '1132', '3++', 1, 1, true, '2016-12-01', 'Применение автоматизированных систем управления',
   '09.05.01', 5, NULL),
  (2, 'ФГОС ВО 11.05.02', 2, '1456', '3++', 1, 1, true, '2017-02-09', NULL, '11.05.02', 5, 6),
  (3, 'ФГОС ВО 56.05.01', 3, '0874', '3+', 1, 1, true, '2016-08-17', NULL, '56.05.01', 5, NULL);
SELECT setval('edu_direction_edu_direct_id_seq', 3);
UPDATE militaryprofession SET edu_direct_id = mpid WHERE mpid IN (1, 2, 3);

-- The education levels the group lists show by title.
INSERT INTO education_levels (ideducationlevel, levelname, shortname, title) VALUES
  (1, 'Высшее образование', 'ВО', 'ВО'),
  (2, 'Среднее профессиональное образование', 'СПО', 'СПО'),
  (3, 'Дополнительное профессиональное образование', 'ДПО', 'ДПО')
ON CONFLICT (ideducationlevel) DO UPDATE SET title = EXCLUDED.title;
SELECT setval('education_levels_ideducationlevel_seq', (SELECT max(ideducationlevel) FROM education_levels));
-- Curriculum-side dictionaries: a slice of the specialty classifiers, the
-- register of professions and the licence covering the directions.
INSERT INTO c_okso (id, version, code, title, qualification, qualif_code, id_group, level) VALUES
  (1, 4, '09.00.00', 'Информатика и вычислительная техника', NULL, NULL, NULL, 1),
  (2, 4, '09.05.01', 'Применение и эксплуатация автоматизированных систем специального назначения', 'Инженер', '65', 1, 2),
  (3, 4, '11.00.00', 'Электроника, радиотехника и системы связи', NULL, NULL, NULL, 1),
  (4, 4, '11.05.02', 'Специальные радиотехнические системы', 'Инженер', '65', 3, 2),
  (5, 4, '56.00.00', 'Военное управление', NULL, NULL, NULL, 1),
  (6, 4, '56.05.01', 'Тыловое обеспечение', 'Специалист', '65', 5, 2),
  (7, 3, '230000', 'Информатика и вычислительная техника', NULL, NULL, NULL, 1),
  (8, 3, '230100', 'Информатика и вычислительная техника', NULL, NULL, 7, 2),
  (9, 3, '230101', 'Вычислительные машины, комплексы, системы и сети', 'Инженер', '65', 8, 3),
  (10, 3, '230102', 'Автоматизированные системы обработки информации и управления', 'Инженер', '65', 8, 3),
  (11, 1, '010000', 'Физико-математические науки', NULL, NULL, NULL, 1),
  (12, 2, '1800', 'Связь', NULL, NULL, NULL, 1);
SELECT setval('c_okso_id_seq', 12);
INSERT INTO pek_okso (code, number, name, classificationname) VALUES
  ('09.05.01', '09.05.01', 'Применение и эксплуатация автоматизированных систем специального назначения', 'Инженер'),
  ('11.05.02', '11.05.02', 'Специальные радиотехнические системы', 'Инженер'),
  ('56.05.01', '56.05.01', 'Тыловое обеспечение', 'Специалист');
INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date, num_seria, num_ser_n) VALUES
  (1, 'Лицензия на осуществление образовательной деятельности', 1, '2417', '2016-11-01', '90Л01', '0009451'),
  (2, 'Устав института', 2, '112', '2015-03-15', NULL, NULL),
  (3, 'Лицензия на осуществление образовательной деятельности (переоформлена)', 1, '2893', '2021-04-12', '90Л01',
   '0012087');
SELECT setval('f_doc_hs_f_doc_hs_seq', 3);
INSERT INTO l_doc_hs_train_dir (f_doc_hs, f_training_directions) VALUES (1, 1), (1, 2), (2, 1), (3, 1), (1, 3);

-- The duration of the levels (the listener categories are seeded), the
-- adjunct level with its FGT programme and the volume requirements of its
-- two blocks.
UPDATE preparation_structure SET abbreviation = v.abbr, period_year = v.y, period_month = v.m, period_week = '0', preparation_level = 1
  FROM (VALUES (1, 'ВО', '5', '0'), (2, 'ВО', '2', '0'), (3, 'ДПО', '0', '3')) v(id, abbr, y, m)
 WHERE ps_id = v.id;
INSERT INTO preparation_structure (ps_id, education_level, shortname, category, name, listener_category, abbreviation,
                                   period_year, period_month, period_week, preparation_level) VALUES
  (4, 1, 'Адъюнктура', 'Высшее образование', 'Подготовка научно-педагогических кадров в адъюнктуре', 3, 'ФГТ', '3', '0', '0', 2);
SELECT setval('preparation_structure_ps_id_seq', 4);
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, code, program_name, dir_reg_num, dir_reg_date, "Gen_GOS", ps_id, program_level, dir_state,
                           science_specialization, p_mastering_y, p_mastering_m, p_mastering_w, hours_total, labour_intensity,
                           "EduForm", security, description) VALUES
  (4, 'ФГТ 2.3.5', 4, '2.3.5', 'Математическое и программное обеспечение вычислительных систем', '951', '2021-10-20', '3++', 4, 4, true,
   NULL, 3, 0, 0, 6480, 180, 'Очное', 'нет',
   'Программа подготовки научно-педагогических кадров в адъюнктуре');
SELECT setval('edu_direction_edu_direct_id_seq', 4);
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2) VALUES
  (4, 1, 30, 30), (4, 2, 141, NULL);

-- Competences with their indicators, the tactics meta-course's among them.
-- The kinds of value group 1 are seeded (1 to 4); the domain of military activity.
INSERT INTO xp_list_values (xp_list_values, value_group, value, sorting) VALUES (5, 2, 'Военная', 1);
SELECT setval('xp_list_values_xp_list_values_seq', 5);
INSERT INTO competence_category (id, title, sorting) VALUES (1, 'Системное и критическое мышление', 1), (2, 'Командная работа', 2);
SELECT setval('competence_category_id_seq', 2);
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, category, know, be_able, have, experience,
                              mainfeature, domainfeature) VALUES
  (1, 'УК-1', 0, 'Способен осуществлять критический анализ проблемных ситуаций', 1, 'методы системного анализа',
   'выявлять проблемные ситуации', 'навыками критического анализа', 'анализа обстановки', 3, NULL),
  (2, 'УК-3', 0, 'Способен организовывать работу команды', 2, 'основы управления подразделением',
   'ставить задачи подчинённым', 'навыками руководства', 'командования отделением', 3, 5),
  (3, 'ПК-1', 0, 'Способен организовывать бой подразделения', NULL, 'тактику подразделений', 'принимать решение на бой',
   'навыками управления боем', 'управления взводом на учениях', 2, 5);
SELECT setval('competence_codes_compet_code_id_seq', 3);
INSERT INTO competence_indicators (id, compet_code_id, code, name) VALUES
  (1, 1, 'УК-1.1', 'Анализирует проблемную ситуацию как систему'),
  (2, 1, 'УК-1.2', 'Вырабатывает стратегию действий'),
  (3, 3, 'ПК-1.1', 'Оценивает обстановку и принимает решение');
SELECT setval('competence_indicators_id_seq', 3);
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id) VALUES (1, 1), (3, 1), (2, 2);

-- A standard of the second generation, still in force for the 2019 intake.
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, dir_reg_num, "Gen_GOS", ps_id, program_level,
                           dir_state, dir_reg_date, specialization, code, p_mastering_y, p_mastering_m) VALUES
  (5, 'ГОС ВПО 210602', 2, '0317', '2', 1, 1, false, '2000-03-10', 'Специальные радиотехнические системы', '210602', 5, NULL);
SELECT setval('edu_direction_edu_direct_id_seq', 5);

-- What the standard's record form shows: the kind of programme of the
-- levels, the volume, period and year load of the standards, the GOS-2
-- requirements of the second-generation standard over the institute's
-- disciplines (the closed tactics course without a group among them) and
-- the block requirements of the 09.05.01 standard.
UPDATE preparation_structure SET okin_level = v.okin
  FROM (VALUES (1, 'Специалитет'), (2, 'Магистратура'), (3, 'Среднее профессиональное образование')) v(id, okin)
 WHERE ps_id = v.id;
UPDATE edu_direction SET "EduForm" = 'Очное', p_mastering_w = 0, labour_intensity = v.ze, hours_total = v.ze * 36,
       time_of_development = ceil(v.ze / 1.5), year_load = 70, by_competences = v.bycomp, kt_code = v.kt,
       description = v.descr
  FROM (VALUES (1, 300, true, 'КТ-09.05.01', 'Подготовка инженеров по применению автоматизированных систем управления войсками'),
               (2, 330, true, 'КТ-11.05.02', 'Подготовка инженеров радиотехнических систем'),
               (3, 300, false, NULL, 'Подготовка специалистов тылового обеспечения войск')) v(id, ze, bycomp, kt, descr)
 WHERE edu_direct_id = v.id;
UPDATE edu_direction SET "EduForm" = 'Очное', p_mastering_w = 0, hours_total = 932, labour_intensity = 25.9,
       by_competences = false, description = 'Требования к дисциплинам военной подготовки по ГОС второго поколения'
 WHERE edu_direct_id = 5;
INSERT INTO direct_demand_2 (direct_demand2_id, edu_direct_id, cid, hours_total) VALUES
  (1, 5, 1, 180), (2, 5, 2, 120), (3, 5, 4, 100), (4, 5, 5, 72), (5, 5, 6, 400), (6, 5, 3, 60);
SELECT setval('direct_demand_2_direct_demand2_id_seq', 6);
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, range) VALUES
  (1, 1, 249, NULL, false), (1, 2, 42, NULL, false), (1, 3, 9, 9, false);
-- The admission plans show the programmes of the specialities by name.
UPDATE edu_direction e SET program_name = t.training_direct
  FROM training_directions t
 WHERE t.training_direct_id = e.training_direct_id AND e.edu_direct_id IN (1, 2, 3) AND e.program_name IS NULL;

-- The FGOS tab's trees: the 11.05.02 standard by competences with its three
-- blocks, the base and variable parts of the first two and the group
-- requirements below them; two third-generation standards, one by disciplines
-- and one by competences with a module of the professional group.
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, range,
                              base_intensity_from, base_intensity_to, var_intensity_from, var_intensity_to) VALUES
  (2, 1, 250, 265, true, 180, 190, 70, 75),
  (2, 2, 36, 45, true, 30, 36, 6, 9),
  (2, 3, 9, 9, false, NULL, NULL, NULL, NULL);
INSERT INTO direct_demand_3a (edu_direct_id, discipline_group, labour_intensity1, labour_intensity2, range) VALUES
  (2, 1, 20, 30, true), (2, 2, 4, 6, true), (2, 3, 40, 50, true), (2, 4, 30, 36, true);
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, dir_reg_num, "Gen_GOS", ps_id, program_level,
                           dir_state, dir_reg_date, specialization, code, p_mastering_y, p_mastering_m, "EduForm", p_mastering_w,
                           labour_intensity, hours_total, time_of_development, year_load, by_competences, description) VALUES
  (21, 'ФГОС ВПО 230101', 1, '0702', '3', 1, 1, false, '2010-12-14', 'Вычислительные машины, комплексы, системы и сети',
   '230101', 5, NULL, 'Очное', 0, 300, 10800, 200, 70, false,
   'Требования к дисциплинам по ФГОС третьего поколения'),
  (22, 'ФГОС ВПО 210602', 2, '0711', '3', 1, 1, false, '2011-01-20', 'Специальные радиотехнические системы',
   '210602', 5, NULL, 'Очное', 0, 300, 10800, 200, 70, true,
   'Требования к группам дисциплин и модулям по ФГОС третьего поколения');
SELECT setval('edu_direction_edu_direct_id_seq', (SELECT max(edu_direct_id) FROM edu_direction));
INSERT INTO direct_demand_3 (edu_direct_id, cid, labour_intensity) VALUES
  (21, 4, 4), (21, 5, 3), (21, 6, 2), (21, 1, 6), (21, 2, 4.5), (21, 7, 3);
INSERT INTO direct_demand_3a (edu_direct_id, discipline_group, labour_intensity1, labour_intensity2, range) VALUES
  (22, 1, 30, 36, true), (22, 2, 6, 9, true), (22, 3, 60, 70, true), (22, 4, 12, NULL, false);
INSERT INTO direct_demand_modules (edu_direct_id, c_edcycle, dis_group_id, labour_intensity1, labour_intensity2)
SELECT 22, c_edcycle, 3, 20, 24 FROM c_edcycle WHERE number = 'М.3';

-- The results tab of the 09.05.01 standard: its universal and
-- general-professional competences with indicators, disciplines and courses.
INSERT INTO competence_codes (compet_code_id, compet_code, codetype, study_result, category, know, be_able, have, experience,
                              mainfeature, domainfeature, link_fgos) VALUES
  (4, 'УК-1', 1, 'Способен осуществлять критический анализ проблемных ситуаций на основе системного подхода, вырабатывать стратегию действий',
   1, 'методы системного подхода и критического анализа', 'выявлять противоречия в поступающей информации', 'навыками анализа обстановки',
   NULL, 3, NULL, '{1}'),
  (5, 'УК-2', 1, 'Способен управлять проектом на всех этапах его жизненного цикла', 1, 'этапы жизненного цикла проекта',
   'планировать работы по проекту', NULL, NULL, 3, NULL, '{1}'),
  (6, 'УК-3', 1, 'Способен организовывать и руководить работой команды, вырабатывая командную стратегию для достижения поставленной цели',
   2, 'основы руководства воинским коллективом', 'ставить задачи подчинённым', 'навыками управления подразделением',
   'командования отделением на учениях', 3, 5, '{1}'),
  (7, 'ОПК-1', 1, 'Способен применять автоматизированные системы управления войсками при решении задач профессиональной деятельности',
   NULL, 'состав и возможности автоматизированных систем управления', 'готовить комплексы средств автоматизации к работе',
   'навыками работы на автоматизированном рабочем месте', NULL, 4, 5, '{1}'),
  (8, 'ОПК-2', 1, 'Способен организовывать эксплуатацию вооружения и военной техники подразделения', NULL,
   'правила эксплуатации техники связи', 'организовывать техническое обслуживание', NULL, NULL, 4, 5, '{1}');
SELECT setval('competence_codes_compet_code_id_seq', 8);
INSERT INTO competence_indicators (id, compet_code_id, code, name, know, be_able) VALUES
  (4, 4, 'ИД-1 УК-1', 'Анализирует проблемную ситуацию как систему, выявляя её составляющие и связи между ними',
   'методы системного анализа', 'декомпозировать задачу'),
  (5, 4, 'ИД-2 УК-1', 'Вырабатывает стратегию действий по разрешению проблемной ситуации', NULL, 'оценивать варианты решений'),
  (6, 6, 'ИД-1 УК-3', 'Организует работу подразделения при выполнении учебно-боевых задач', 'основы управления подразделением', NULL),
  (7, 7, 'ИД-1 ОПК-1', 'Готовит к работе и применяет средства автоматизации управления', NULL, 'развёртывать комплекс средств автоматизации');
SELECT setval('competence_indicators_id_seq', 7);
INSERT INTO competence_indicator_meta_courses (meta_course_id, competence_indicator_id) VALUES (4, 4), (4, 5), (1, 6), (1, 7);
INSERT INTO competence_indicator_courses (cid, competence_indicator_id) VALUES (5, 4), (1, 6), (2, 7);
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id) VALUES (4, 4), (6, 1), (7, 1);
INSERT INTO competence_codes_courses (compet_code_id, cid) VALUES (4, 5), (6, 1), (7, 1), (7, 2);

-- Two programmes of additional professional education of the ДПО level: an
-- advanced training of three weeks and a professional retraining of four
-- months, with the placeholder training direction such programmes share.
INSERT INTO training_directions (training_direct_id, training_index, training_direct, qualification, "Gen_GOS") VALUES
  ((SELECT max(training_direct_id) + 1 FROM training_directions), 'нет', 'направления подготовки', 'ДПО', '3+');
SELECT setval('training_directions_training_direct_id_seq', (SELECT max(training_direct_id) FROM training_directions));
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_name, "Gen_GOS", program_level, dir_state,
                           dir_reg_num, dir_reg_date, "EduForm", prefix_comp, program_type, p_mastering_y, p_mastering_m,
                           p_mastering_w, hours_total, labour_intensity, description) VALUES
  (7, 'ДПП ПК РЭБ', (SELECT max(training_direct_id) FROM training_directions WHERE qualification = 'ДПО'),
   'Эксплуатация комплексов радиоэлектронной борьбы', '3+', 3, true, 'ДПП-07', '2023-02-14', 'Очное', 'ПК', 1,
   0, 0, 3, 108, 3, 'Повышение квалификации офицеров подразделений РЭБ'),
  (8, 'ДПП ПП ИБ', (SELECT max(training_direct_id) FROM training_directions WHERE qualification = 'ДПО'),
   'Защита информации в автоматизированных системах управления', '3+', 3, true, 'ДПП-08', '2023-05-30', 'Очно-заочное (вечернее)',
   'ПП', 2, 0, 4, 0, 576, 16, 'Профессиональная переподготовка по защите информации');
SELECT setval('edu_direction_edu_direct_id_seq', (SELECT max(edu_direct_id) FROM edu_direction));
-- The types of professional tasks offered for the classifier codes of the
-- specialist directions, those ticked for the 09.05.01 standard, and its
-- qualification-requirement time budget and staff shares.
INSERT INTO training_direction_prof_task_types (id, task_type_text, c_okso) VALUES
  (1, 'организационно-управленческая', 2), (2, 'эксплуатационная', 2), (3, 'проектно-конструкторская', 2),
  (4, 'научно-исследовательская', 2), (5, 'педагогическая', 2),
  (6, 'эксплуатационно-техническая', 4), (7, 'проектно-конструкторская', 4), (8, 'научно-исследовательская', 4),
  (9, 'организационно-управленческая', 6), (10, 'тыловое обеспечение войск', 6), (11, 'материально-техническая', 6);
SELECT setval('training_direction_prof_task_types_id_seq', (SELECT max(id) FROM training_direction_prof_task_types));
INSERT INTO edu_direct_prof_task_types (edu_direct_id, task_type_text, is_custom, is_selected, preloaded_id) VALUES
  (1, 'организационно-управленческая', false, true, 1), (1, 'эксплуатационная', false, true, 2),
  (1, 'научно-исследовательская', false, true, 4), (1, 'боевое применение автоматизированных систем', true, true, NULL);
UPDATE edu_direction SET kt_appr_date = '2017-06-20', oop_load = 166, holidays_w3 = 91, reserve = 11, sessions_count = 10,
       study_training = 4, practical_training = 6, state_sertification = 6, total_ze = 300, discipline_dop = 216,
       reserve_hrs = 144, teaching_load = 54, auditorium_min = 24, auditorium_max = 36, vacation_time = 7,
       vacation_time_w = 2, military_load = 20, experience_adj = 5, teachers_dir = 70, ranked_pro = 65
 WHERE edu_direct_id = 1;
-- The passport of the 09.05.01 programme (its qualification demand 2) for
-- the intakes of 2025 and 2026: the universal competence fully covered by
-- two disciplines, the general-professional one only in part; its
-- requirement rows name the two competences.
INSERT INTO direct_demand_3 (edu_direct_id, cid, labour_intensity, compet_code_id) VALUES
  (1, 4, 4, 4), (1, 5, 4, 4), (1, 1, 10, 7);
INSERT INTO comp_course_cur (compet_code_id, cid, syid, q_demand_id, value) VALUES
  (4, 4, 3, 2, 5000), (4, 5, 3, 2, 5000), (7, 1, 3, 2, 7000),
  (4, 4, 2, 2, 6000), (4, 5, 2, 2, 4000), (7, 1, 2, 2, 6000), (7, 2, 2, 2, 4000);
-- The annual load norms of the institution by discipline type and level.
INSERT INTO c_load_type_level (discipline_type, ideducationlevel, load) VALUES
  (1, 1, 720), (2, 1, 680), (3, 1, 640), (1, 2, 760), (2, 2, 720), (3, 2, 700);
-- The institution's documents as the list shows them: the superseded and
-- the current licence with the period of study of each direction, the
-- charter, an instruction and a firing course; their scans lie in
-- db/demo/store/HSDocuments/<key>/.
UPDATE f_doc_hs d SET name_org = v.org, stat = v.stat, date_end = v.till, reason_lic = v.reason
  FROM (VALUES (1, 'Федеральная служба по надзору в сфере образования и науки', 0, '2021-04-12'::date,
                'Решение лицензирующего органа от 25.10.2016 № 1398-06'),
               (2, 'Министерство обороны Российской Федерации', 1, NULL::date, NULL),
               (3, 'Федеральная служба по надзору в сфере образования и науки', 1, NULL::date,
                'Распоряжение лицензирующего органа от 12.04.2021 № 512-06 о переоформлении лицензии')) v(id, org, stat, till, reason)
 WHERE d.f_doc_hs = v.id;
INSERT INTO f_doc_hs (f_doc_hs, name, c_type_doc, num, date, name_org, stat, date_end) VALUES
  (4, 'Инструкция по делопроизводству в институте', 6, '015', '2022-09-01', 'Начальник института', 1, '2027-08-31'),
  (5, 'Курс стрельб из стрелкового оружия', 8, 'КС-2023', '2023-01-20', 'Главное управление боевой подготовки', 1, NULL);
SELECT setval('f_doc_hs_f_doc_hs_seq', (SELECT max(f_doc_hs) FROM f_doc_hs));
UPDATE l_doc_hs_train_dir SET f_preparation_structure = 1, period = 5 WHERE f_doc_hs IN (1, 3);
-- The generalised disciplines: descriptions, report names, and the intakes
-- and specialties for which the history is an entrance exam.
UPDATE meta_course m SET comment = v.note, reportname = v.report
  FROM (VALUES (1, 'Общая и специальная тактика подразделений', 'Тактическая подготовка'),
               (2, 'История России и военная история', 'История'),
               (3, 'Физическая подготовка и спорт', 'Физическая подготовка'),
               (4, 'Философия (архивная дисциплина)', 'Философия')) v(id, note, report)
 WHERE m.id = v.id;
INSERT INTO l_metacourse_exam (meta_course, study_year, mil_prof) VALUES (2, 3, 1), (2, 3, 2), (2, 2, 1);

-- The standard of the four-year communications programme (4 years, no months
-- or weeks: its fourth course graduates).
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, dir_reg_num, "Gen_GOS", ps_id, program_level,
                           dir_state, dir_reg_date, code, p_mastering_y, p_mastering_m, p_mastering_w, "EduForm") VALUES
  (30, 'ФГОС ВО 11.03.02', 2, '0930', '3++', 1, 1, true, '2017-10-19', '11.03.02', 4, 0, 0, 'Очное');
UPDATE militaryprofession SET edu_direct_id = 30 WHERE mpid = 30;

-- More leaf specialities of the current classifier, so that the demonstration
-- generator finds as many standards as its default asks for.
INSERT INTO c_okso (id, version, code, title, qualification, qualif_code, id_group, level) VALUES
  (101, 4, '09.05.02', 'Информационные системы специального назначения', 'Инженер', '65', 1, 2),
  (102, 4, '11.05.01', 'Радиоэлектронные системы и комплексы', 'Инженер', '65', 3, 2),
  (103, 4, '11.05.04', 'Инфокоммуникационные технологии и системы специальной связи', 'Инженер', '65', 3, 2),
  (104, 4, '56.05.02', 'Управление подразделениями связи', 'Специалист', '65', 5, 2);
