-- The qualification demands (working curricula) of the specialities.
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num) VALUES
  (1, 1, 'Рабочий учебный план 09.05.01 (2023)', 'РУП-23/01'),
  (2, 1, 'Рабочий учебный план 09.05.01 (2024)', 'РУП-24/01'),
  (3, 3, 'Рабочий учебный план 56.05.01 (2024)', 'РУП-24/07');

-- The volumes the 2024 demands set for their disciplines and practices.
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (2, 1, 216, 6), (2, 2, 144, 4), (2, 4, 108, 3), (2, 5, 144, 4), (2, 6, 72, 2),
  (3, 4, 108, 3), (3, 5, 108, 3), (3, 1, 144, 4), (3, 8, 108, 3);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (2, 7, 2, 108);

-- The curriculum list: the dates of the working curricula, the demand of the
-- 2019 intake (second-generation standard, archived) with its disciplines
-- and practice; the date of the adjunct demand.
UPDATE qualif_demands SET d_date = v.d, state = v.st
  FROM (VALUES (1, DATE '2023-06-15', 3), (2, DATE '2024-06-14', 1), (3, DATE '2024-06-14', 1)) v(id, d, st)
 WHERE q_demand_id = v.id;
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, d_date, state) VALUES
  (5, 5, 'Рабочий учебный план 210602 (2019)', 'РУП-19/04', '2019-06-18', 2);
SELECT setval('qualif_demands_q_demand_id_seq', 5);
UPDATE qualif_demands SET d_date = DATE '2024-06-28', state = 1 WHERE q_demand_id = 4;
INSERT INTO q_demand_disciplines (q_demand_id, cid, hours, labour_intensity) VALUES
  (5, 1, 180, 5), (5, 4, 108, 3), (5, 5, 108, 3), (5, 6, 72, 2);
INSERT INTO q_demand_practice (q_demand_id, cid, tlid, hours) VALUES (5, 7, 2, 108);

-- The time budget of the demo working curricula by course year (weeks,
-- hours, credit units); the adjunct demand has three years. The 2024 demand
-- of 09.05.01 ("3++", 36 hours a unit) has its five years of 60 units with
-- parts that agree; in the second year the practice of 6 weeks' hours was
-- kept at 5 1/2 weeks and confirmed (the bits of the practice columns), the
-- third year has 51 calendar weeks.
INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, theory, holiday, labour, weeks_oop, scheduled_labour,
                            scheduled_weeks, scheduled_hours, exam_labour, exam_weeks, exam_hours, practice_labour,
                            practice_weeks, practice_hours, gia_labour, gia_weeks, gia_hours, reserve, training_weeks,
                            training_hours, confirmed) VALUES
  (1, 2, 1, 52, 42, 10, 60, 40, 45, 30, 1620, 6, 4, 216, 9, 6, 324, 0, 0, 0, 2, 0, 0, 0),
  (2, 2, 2, 52, 42, 10, 60, 39.5, 45, 30, 1620, 6, 4, 216, 9, 5.5, 324, 0, 0, 0, 2.5, 0, 0, 62914560),
  (8, 2, 3, 51, 41, 10, 60, 40, 45, 30, 1620, 6, 4, 216, 9, 6, 324, 0, 0, 0, 1, 0, 0, 0),
  (9, 2, 4, 52, 42, 10, 60, 40, 45, 30, 1620, 6, 4, 216, 9, 6, 324, 0, 0, 0, 2, 1, 54, 0),
  (10, 2, 5, 52, 42, 10, 60, 40, 30, 20, 1080, 3, 2, 108, 9, 6, 324, 18, 12, 648, 2, 0, 0, 0),
  (3, 3, 1, 52, 35, 8, 60, 44, 52.333, 35, 1884, 5.667, 5, 204, 2, 2, 72, 0, 0, 0, 2, 0, 0, 0),
  (4, 4, 1, 52, 36, 8, 60, 44, 54, 36, 1944, 4, 3, 144, 2, 2, 72, 0, 0, 0, 3, 0, 0, 0),
  (5, 4, 2, 52, 36, 8, 60, 44, 54, 36, 1944, 4, 3, 144, 2, 2, 72, 0, 0, 0, 3, 0, 0, 0),
  (6, 4, 3, 52, 30, 8, 60, 44, 36, 30, 1296, 4, 3, 144, 8, 5, 288, 12, 4, 432, 2, 0, 0, 0),
  (7, 5, 1, 52, 34, 8, 60, 44, 51, 34, 1836, 7, 5, 252, 2, 2, 72, 0, 0, 0, 3, 0, 0, 0);

-- An additional-education programme (advanced training of six weeks, 144
-- hours) with its demand and the hours of its year: classroom, independent
-- work, the internship and the final attestation make up the study time.
INSERT INTO preparation_structure (ps_id, education_level, shortname, category, name, listener_category, abbreviation) VALUES
  (5, 3, 'ДПО', 'Дополнительное профессиональное образование', 'Повышение квалификации', 1, 'ДПО');
SELECT setval('preparation_structure_ps_id_seq', 5);
INSERT INTO edu_direction (edu_direct_id, name, training_direct_id, program_name, "Gen_GOS", ps_id, program_level,
                           dir_state, p_mastering_y, p_mastering_m, p_mastering_w, hours_total, time_of_development) VALUES
  (6, 'ДПП ПК 09.05.01', 1, 'Эксплуатация автоматизированных систем управления войсками (повышение квалификации)', '',
   5, 5, true, 0, 0, 6, 144, 6);
SELECT setval('edu_direction_edu_direct_id_seq', (SELECT max(edu_direct_id) FROM edu_direction));
INSERT INTO militaryprofession (mpid, shortname, name, specialization, edu_direct_id, status) VALUES
  (6, 'ПК АСУ', 'Повышение квалификации по эксплуатации АСУ войсками', 'Повышение квалификации', 6, 2);
SELECT setval('militaryprofession_mpid_seq', 6);
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, d_date, state, intensity_unit_hrs) VALUES
  (6, 6, 'Рабочий учебный план ДПП ПК 09.05.01 (2024)', 'РУП-24/ПК1', '2024-08-30', 1, 36);
SELECT setval('qualif_demands_q_demand_id_seq', 6);
INSERT INTO qualif_summary (id, q_demand_id, eyid, weeks_total, scheduled_hours, auditori_hours, independ_hours,
                            practice_hours, gia_hours, confirmed) VALUES
  (11, 6, 1, 2.6666666667, 144, 96, 24, 16, 8, 0);
SELECT setval('qualif_summary_id_seq', 11);

-- The academic calendar of the 2024 demand of 09.05.01: theory, the winter
-- session of two and a half weeks, holidays, the summer session, the
-- practice (processes by key, 2 the theory).
INSERT INTO q_demand_processes (qpid, q_demand, process, weeks, week_start, day_of_week, eyid) VALUES
  (1, 2, 2, 17, 1, 1, 1),
  (2, 2, 3, 2.5, 18, 1, 1),
  (3, 2, 6, 2, 21, 1, 1),
  (4, 2, 2, 17, 23, 1, 1),
  (5, 2, 3, 3, 40, 1, 1),
  (6, 2, 1, 2, 43, 1, 1),
  (7, 2, 6, 6, 45, 1, 1),
  (8, 3, 2, 18, 1, 1, 1),
  (9, 3, 3, 2, 19, 3, 1),
  (10, 4, 2, 20, 1, 1, 1),
  (11, 4, 3, 1.5, 21, 1, 1);
-- The second course year of the same demand: two terms of theory with their
-- sessions, the practice before the holidays.
INSERT INTO q_demand_processes (qpid, q_demand, process, weeks, week_start, day_of_week, eyid) VALUES
  (12, 2, 2, 18, 1, 1, 2),
  (13, 2, 3, 2, 19, 1, 2),
  (14, 2, 6, 2, 21, 1, 2),
  (15, 2, 2, 16, 23, 1, 2),
  (16, 2, 3, 3, 39, 1, 2),
  (17, 2, 1, 4, 42, 1, 2),
  (18, 2, 6, 5, 46, 1, 2);
SELECT setval('q_demand_processes_qpid_seq', 18);

-- The final attestation of the 2024 demand of 09.05.01: the state exam over
-- two disciplines and the defence of the graduation work.
INSERT INTO q_gos_attestat (q_demand_id, tlid, attestat_type_id, att_disciplines)
SELECT 2, 10, f.id, v.dis
  FROM (VALUES ('Б5.Г.1', ARRAY[1, 4]), ('Б5.Д.1', NULL::integer[])) v(idx, dis)
  JOIN qdm_FinalCert f ON f.index = v.idx;
INSERT INTO q_gos_attestat (q_demand_id, tlid, attestat_type_id, att_disciplines)
SELECT 4, 6, f.id, NULL FROM qdm_FinalCert f WHERE f.index = 'Б5.Д.1';

-- Field exits and all-arms training of the 2024 demand of 09.05.01.
INSERT INTO q_demand_tsu (q_demand_id, cid, labour_intensity) VALUES (2, 1, 2);
INSERT INTO q_demand_ovp (q_demand_id, cid, labour_intensity, hours) VALUES (2, 6, 2, 72);

-- The record form of a demand. The 2024 demand of 09.05.01 (standard "3++"):
-- its disciplines with their basic and variable parts, 36 hours a credit
-- unit, the KT project of the specialty with the volumes of the generalised
-- disciplines; the standard's volume and block requirements.
UPDATE qualif_demands SET intensity_unit_hrs = 36, state = coalesce(state, 1);
UPDATE edu_direction SET labour_intensity = 300, total_ze = 300, time_of_development = 260, kt_time = 260,
       by_competences = false
 WHERE edu_direct_id = 1;
UPDATE edu_direction SET labour_intensity = 300, total_ze = 300, time_of_development = 260 WHERE edu_direct_id = 2;
UPDATE edu_direction SET time_of_development = 260, hours_total = 8200 WHERE edu_direct_id = 5;
INSERT INTO direct_demand_3b (edu_direct_id, discipline_block, labour_intensity1, labour_intensity2, base_intensity_from,
                              base_intensity_to, var_intensity_from, var_intensity_to) VALUES
  (1, 1, 20, 30, 12, 20, 6, 12),
  (1, 2, 6, 12, 6, 0, 0, 0),
  (1, 3, 3, 3, 0, 0, 0, 0);
UPDATE q_demand_disciplines SET base_labour = 2, var_labour = 1, base_hours = 72, var_hours = 36
 WHERE q_demand_id = 2 AND cid = 2;
UPDATE q_demand_disciplines SET base_labour = 0, var_labour = 0, base_hours = 0, var_hours = 0
 WHERE q_demand_id = 2 AND cid <> 2;
INSERT INTO xp_kt_maket (id, name, educationlevel) VALUES (1, 'Макет КТ специалитета (2024)', 1);
SELECT setval('xp_kt_maket_id_seq', 1);
INSERT INTO xp_kt_proekt (id, kt_maket, name, num, mpid, status, range_volume) VALUES
  (1, 1, 'Квалификационные требования к выпускнику по специальности 09.05.01', 'КТ-24/01', 1, 1, true),
  (2, 1, 'Квалификационные требования к выпускнику по специальности 11.05.02', 'КТ-24/02', 2, 1, false);
SELECT setval('xp_kt_proekt_id_seq', 2);
UPDATE qualif_demands SET kt_project_id = 1 WHERE q_demand_id = 2;
-- Volumes in ten-thousandths of a credit unit: tactics 4 to 6, history at
-- least 3, philosophy at least 4.
INSERT INTO kt_metacourses (kt_project, meta_course, labour, labour_to) VALUES
  (1, 1, 40000, 60000), (1, 2, 30000, 0), (1, 4, 40000, 0);
-- The professional competences this project sets, developed by tactics and
-- history.
INSERT INTO competence_codes (compet_code, codetype, study_result, link_fgos) VALUES
  ('ПК-1', 2, 'Способен организовывать применение подразделения связи в бою', '{1}'),
  ('ПК-2', 2, 'Способен обобщать опыт военной истории при подготовке подчинённых', '{1}');
INSERT INTO competence_codes_meta_courses (competence_code_id, meta_course_id)
SELECT c.compet_code_id, v.meta FROM competence_codes c
  JOIN (VALUES ('ПК-1', 1), ('ПК-2', 2), ('ПК-2', 1)) AS v(code, meta) ON v.code = c.compet_code
 WHERE c.codetype = 2 AND c.link_fgos = '{1}';
-- The second-generation demand of 210602 counts hours: its disciplines, a
-- cycle and a group entered directly.
UPDATE q_demand_disciplines SET labour_intensity = hours WHERE q_demand_id = 5;
INSERT INTO q_demand_disciplines (q_demand_id, cid, dis_group_id, dis_cycle_id, labour_intensity) VALUES
  (5, NULL, NULL, 2, 324),
  (5, NULL, 2, NULL, 144);

-- The practices of the 2024 demand of 09.05.01 by kind and term: the
-- training practice of the first year, the troop internship of the third,
-- the research work of the fifth; its additional requirements by
-- competence; the two documents attached to it in the store
-- (db/demo/store/q_demand/2/), the last uploaded named in file_name.
UPDATE q_demand_practice SET practice_type = 1, weeks_duration = 2, laborcontent = 3, study_place = 'Учебный центр'
 WHERE q_demand_id = 2 AND tlid = 2;
INSERT INTO q_demand_practice (q_demand_id, practice_type, cid, tlid, weeks_duration, study_place, laborcontent, hours) VALUES
  (2, 2, 7, 6, 4, 'Войсковая часть', 6, 216),
  (2, 3, 7, 9, 2, 'Кафедра АСУ', 3, 108);
INSERT INTO q_demand_req (q_demand_id, cid, labour_intensity, compet_code_id) VALUES
  (2, 1, 36, 3), (2, 4, 18, 1), (2, 2, 24, 2);
UPDATE qualif_demands SET file_name = 'Лист согласования.txt' WHERE q_demand_id = 2;

-- The 2024 demand of 09.05.01 is also the base of the curriculum of its
-- evening intake, so the list names two curricula for it; a draft demand
-- of the same speciality for 2025.
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, open_date, status) VALUES
  ((SELECT max(idcurriculum) + 1 FROM curriculum), 'Учебный план 09.05.01 (набор 2024 г., очно-заочная форма)', 2,
   '2024-09-01', 0);
SELECT setval('curriculum_idcurriculum_seq', (SELECT max(idcurriculum) FROM curriculum));
INSERT INTO qualif_demands (q_demand_id, mpid, name, d_num, d_date, state, intensity_unit_hrs) VALUES
  ((SELECT max(q_demand_id) + 1 FROM qualif_demands), 1, 'Рабочий учебный план 09.05.01 (2025), проект', 'РУП-25/01',
   '2025-05-20', 4, 36);
SELECT setval('qualif_demands_q_demand_id_seq', (SELECT max(q_demand_id) FROM qualif_demands));

-- The template's document: the specialty (providing the link "spec"), its
-- code computed by a stored query, the field of activity, and a table of the
-- kinds of activity; project 1 (specialty 1) has its own values.
UPDATE xp_kt_proekt SET version = 0 WHERE id IN (1, 2);
-- The second is still a draft.
UPDATE xp_kt_proekt SET status = 0 WHERE id = 2;
INSERT INTO xp_kt_query (id, name, query, arguments) VALUES
  (1, 'Код специальности', 'select shortname from militaryprofession where mpid={&prof} and status={&status}', 'prof, status'),
  (2, 'Военные специальности', 'select mpid as id, name from militaryprofession where status={&st} order by name', 'st'),
  (3, 'Дисциплины по состоянию', 'select cid as id, title from courses where status={&st} order by title', 'st');
SELECT setval('xp_kt_query_id_seq', 3);
-- The data dictionary offers the specialties as a list source of its own.
INSERT INTO qdm_datasets (dsname, dstype, dstranslate, dsdescript) VALUES
  ('militaryprofession', 't', 'Военные специальности (словарь)', 'Перечень военных специальностей');
INSERT INTO qdm_fields (dataset_id, fname, finprimarykey, ftype, fisidentity, findescription)
  SELECT dataset_id, 'mpid', 1, 'integer', 1, false FROM qdm_datasets WHERE dsname = 'militaryprofession'
  UNION ALL
  SELECT dataset_id, 'name', 0, 'character varying', 0, true FROM qdm_datasets WHERE dsname = 'militaryprofession';
INSERT INTO xp_kt_tab (id, id_xp_kt_maket, name, d_order) VALUES
  (1, 1, 'Общие положения', 1), (2, 1, 'Требования к подготовке', 2);
SELECT setval('xp_kt_tab_id_seq', 2);
INSERT INTO xp_kt_paragraph (id, id_xp_kt_tab, d_order, ptext, sign, ptext_visible, sign_visible, value_visible, new_line,
                             query, query_id, link_name, value_type) VALUES
  (1, 1, 1, 'Военная специальность', '', true, false, true, false, 'st=2', 2, 'spec', 6),
  (2, 1, 2, 'Код специальности', 'по перечню специальностей', true, true, true, false, E'prof={&spec}\r\nstatus=2', 1, '', 7),
  (3, 2, 1, 'Область профессиональной деятельности', '', true, false, true, true, '', 0, '', 1),
  (4, 1, 3, 'Форма обучения', '', true, false, true, true, E'очная\r\nзаочная', 0, 'form', 5),
  (5, 1, 4, 'Нормативный срок обучения, лет', '', true, false, true, true, '', 0, '', 2),
  (6, 1, 5, 'Дата утверждения', '', true, false, true, true, '', 0, '', 3),
  (7, 1, 6, 'Специальность по перечню', 'из словаря данных', true, true, true, true, '', 0, '', 6);
-- The dictionary source's key is its dataset's, negated.
UPDATE xp_kt_paragraph SET query_id = -(SELECT dataset_id FROM qdm_datasets WHERE dsname = 'militaryprofession') WHERE id = 7;
SELECT setval('xp_kt_paragraph_id_seq', 7);
INSERT INTO xp_kt_paragraph_data (kt_paragraph, mpid, value, value_id) VALUES
  (1, 1, 'Применение и эксплуатация автоматизированных систем специального назначения', 1),
  (2, 1, '09.05.01', 0),
  (3, 1, 'Эксплуатация и применение автоматизированных систем управления войсками в мирное и военное время', 0),
  (4, 1, 'очная', 1),
  (5, 1, '5', 50000),
  (6, 1, '20.06.2024', 45463),
  (7, 1, 'Применение и эксплуатация автоматизированных систем специального назначения', 1);
INSERT INTO xp_kt_table (id, id_xp_kt_tab, d_order, name, sign, ptext_visible, sign_visible, count_columns, depth, have_group, use_maket)
  VALUES (1, 2, 2, 'Виды профессиональной деятельности', '', true, false, 3, 1, true, true);
SELECT setval('xp_kt_table_id_seq', 1);
INSERT INTO xp_kt_column_header (id, id_xp_kt_table, name, d_order, sql_query, query_id, is_link, link_name, field_type, multivalue, width) VALUES
  (1, 1, 'Профессиональная задача', 1, '', 0, false, '', 1, false, 0),
  (2, 1, 'Трудоёмкость, ч', 2, '', 0, false, '', 2, false, 0),
  (3, 1, 'Форма контроля', 3, '', 0, false, '', 4, false, 0);
SELECT setval('xp_kt_column_header_id_seq', 3);
INSERT INTO xp_kt_table_group_desc (id, id_kt_table, level, name, link_name, query, query_id, field_type) VALUES
  (1, 1, 1, 'Вид деятельности', '', '', 0, 0);
SELECT setval('xp_kt_table_group_desc_id_seq', 1);
INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order, name, value_id, group_id) VALUES
  (1, 1, 1, true, NULL, 0, NULL, 0, 0),
  (2, 1, 1, false, 1, 1, 'Эксплуатационно-техническая', 0, 1),
  (3, 1, 1, false, 1, 2, 'Организационно-управленческая', 0, 1);
SELECT setval('xp_kt_table_group_row_id_seq', 3);
INSERT INTO xp_kt_tablerow (id, id_xp_kt_table_group_row, d_order) VALUES (1, 2, 1), (2, 2, 2), (3, 3, 1);
SELECT setval('xp_kt_tablerow_id_seq', 3);
INSERT INTO xp_kt_tablerow_value (id_xp_tablerow, d_order, value, id_ref_table, id_ref_list) VALUES
  (1, 1, 'Техническое обслуживание комплексов средств автоматизации', NULL, NULL),
  (1, 2, '144', 1440000, NULL),
  (1, 3, 'Экзамен', NULL, NULL),
  (2, 1, 'Восстановление работоспособности после отказов', NULL, NULL),
  (2, 2, '72', 720000, NULL),
  (2, 3, 'Зачёт', NULL, NULL),
  (3, 1, 'Руководство дежурной сменой командного пункта', NULL, NULL),
  (3, 2, '36', 360000, NULL),
  (3, 3, 'Зачёт', NULL, NULL);
-- A table of two grouping levels: cycles, the disciplines of each (a list
-- of the curriculum's disciplines), and what a graduate must master in them.
INSERT INTO xp_kt_table (id, id_xp_kt_tab, d_order, name, sign, ptext_visible, sign_visible, count_columns, depth, have_group, use_maket)
  VALUES (2, 2, 3, 'Требования к освоению дисциплин', 'по учебному плану', true, true, 3, 2, true, true);
SELECT setval('xp_kt_table_id_seq', 2);
INSERT INTO xp_kt_column_header (id, id_xp_kt_table, name, d_order, sql_query, query_id, is_link, link_name, field_type, multivalue, width) VALUES
  (4, 2, 'Знать, уметь, владеть', 1, '', 0, false, '', 1, false, 0),
  (5, 2, 'Объём, ч', 2, '', 0, false, '', 2, false, 0),
  (6, 2, 'Форма контроля', 3, E'Экзамен\r\nЗачёт', 0, false, '', 5, false, 0);
SELECT setval('xp_kt_column_header_id_seq', 6);
INSERT INTO xp_kt_table_group_desc (id, id_kt_table, level, name, link_name, query, query_id, field_type) VALUES
  (2, 2, 1, 'Цикл', '', '', 0, 0),
  (3, 2, 2, 'Дисциплина', 'disc', 'st=0', 3, 6);
SELECT setval('xp_kt_table_group_desc_id_seq', 3);
INSERT INTO xp_kt_table_group_row (id, kt_table, mpid, is_root, id_parent, d_order, name, value_id, group_id) VALUES
  (4, 2, 1, true, NULL, 0, NULL, 0, 0),
  (5, 2, 1, false, 4, 1, 'Профессиональный цикл', 0, 2),
  (6, 2, 1, false, 5, 1, 'Общая тактика', 1, 3),
  (7, 2, 1, false, 4, 2, 'Гуманитарный цикл', 0, 2),
  (8, 2, 1, false, 7, 1, 'История России', 4, 3);
SELECT setval('xp_kt_table_group_row_id_seq', 8);
INSERT INTO xp_kt_tablerow (id, id_xp_kt_table_group_row, d_order) VALUES (4, 6, 1), (5, 6, 2), (6, 8, 1);
SELECT setval('xp_kt_tablerow_id_seq', 6);
INSERT INTO xp_kt_tablerow_value (id_xp_tablerow, d_order, value, id_ref_table, id_ref_list) VALUES
  (4, 1, 'Знать основы общевойскового боя', NULL, NULL),
  (4, 2, '108', 1080000, NULL),
  (4, 3, 'Экзамен', NULL, NULL),
  (5, 1, 'Уметь организовать взаимодействие подразделений', NULL, NULL),
  (5, 2, '72', 720000, NULL),
  (5, 3, 'Зачёт', NULL, NULL),
  (6, 1, 'Знать основные этапы военной истории России', NULL, NULL),
  (6, 2, '72', 720000, NULL),
  (6, 3, 'Зачёт', NULL, NULL);

-- A project of generation 2.0 on the direction 09.05.01: its specialty (now
-- tied to the direction), the level's volumes and two VUS numbers.
UPDATE militaryprofession SET edu_direct_id = 1 WHERE mpid = 1 AND edu_direct_id IS NULL;
INSERT INTO xp_kt_proekt (id, kt_maket, name, num, mpid, status, range_volume, version, edu_direct_id, military_specialization,
                          qualification_override, budget_credits, budget_hours, fixed_part) VALUES
  (3, NULL, 'Квалификационные требования 2.0 к выпускнику по специальности 09.05.01', 'КТ2-25/01', 1, 0, false, 1, 1,
   'Применение автоматизированных систем управления войсками', 'инженер', 300, 10800, 240);
SELECT setval('xp_kt_proekt_id_seq', 3);
INSERT INTO xp_kt2_vus (kt_id, vus_id) SELECT 3, id FROM vus WHERE code IN ('042200', '042400');

-- Project 1 was agreed by the head of the tactics cathedra and approved by
-- the head of the institution; its study period and volumes follow its
-- programme.
UPDATE xp_kt_proekt SET sogl_mid = (SELECT mid FROM people WHERE login = 'kuznetsov'), sogl_date = '2024-05-14',
                        utverd_mid = (SELECT mid FROM people WHERE login = 'morozov'), utverd_date = '2024-05-20',
                        date = '2024-05-20', p_mastering_y = 5, p_mastering_m = 0, p_mastering_w = 0,
                        oop_volume = 300, fixed_part = 240, max_year_labour = 70, prof_labour = 120,
                        winter_vacation = 14, summer_vacation = 30
 WHERE id = 1;

-- The monthly distribution of the 09.05.01 plan's first course in the
-- current school year: history spread fully over the autumn months, general
-- tactics over-distributed in the spring, philosophy short, physical
-- training and the practice not distributed at all.
INSERT INTO month_theme_plan (idcurriculum, cid, eyid, school_year, month, value)
SELECT 1, v.cid, 1, 3, v.month, v.value
  FROM (VALUES (4, 9, 18), (4, 10, 18), (4, 11, 18), (4, 12, 18),
               (1, 2, 26), (1, 3, 26), (1, 4, 26), (1, 5, 26), (1, 6, 26),
               (5, 2, 20), (5, 3, 20), (5, 4, 20)) AS v(cid, month, value);

-- The load planning of the current and the admission year: the intake of
-- 09.05.01 and 11.05.02 is taught as one stream on the first course, and the
-- planned numbers were set by hand (two small subgroups where one would do).
INSERT INTO streams (mpid, year, school_year, stream_num) VALUES (1, 1, 5, 1), (2, 1, 5, 1);
SELECT setval('streams_id_seq', (SELECT max(id) FROM streams));
INSERT INTO stream_distributions (school_year, type, ps_id, profid, kurs, cnt_stream, cnt_group, cnt_less, cnt_15, cnt_8)
SELECT v.school_year, v.type, ed.program_level, v.profid, v.kurs, 1, 1, 2, 1, 1
  FROM (VALUES (3, 1, 1, 1, 1), (3, 1, 3, 3, 2), (5, 2, 1, 1, 1)) AS v(school_year, type, mpid, profid, kurs)
  JOIN militaryprofession m ON m.mpid = v.mpid
  JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id;
-- The lecture streams and groups of the first course of 09.05.01 for the
-- cathedras' teaching load of the current year.
INSERT INTO stream_distributions (school_year, type, ps_id, profid, kurs, cnt_stream, cnt_group, cnt_less, cnt_15, cnt_8)
SELECT 3, 0, ed.program_level, m.mpid, 1, 1, 3, 4, 2, 0
  FROM militaryprofession m JOIN edu_direction ed ON ed.edu_direct_id = m.edu_direct_id
 WHERE m.mpid = 1;
