-- The reports on the timetable, the teaching load and the rooms: one
-- faculty with a cathedra of two teachers, a group, a week of lessons in
-- November in three rooms of two buildings (one lesson cancelled, one of
-- self-study), a lesson of the first teacher in October, a fourth room never
-- used, a teacher's wish, and a curriculum with a work programme and two
-- thematic plans, one with materials and one without; keys 54xxx.
INSERT INTO faculty (idfaculty, faculty, "ShortName", state, f_owner) VALUES
  (54001, 'Факультет связи', 'ФС', 'Действующий', 0);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName", faculty, state) VALUES
  (54011, 'Кафедра радиосвязи', 'КРС', 54001, 'Действующая');
-- The buildings belong to the cathedra as well.
INSERT INTO training_facilites_objects (tfoid, short_title, full_title, isactive, faculty) VALUES
  (54021, 'Корпус 1', 'Учебный корпус № 1', 1, 54011 | 536870912), (54022, 'Корпус 2', 'Учебный корпус № 2', 1, 54011 | 536870912);
-- The rooms belong to the cathedra (its structure id).
INSERT INTO rooms (rid, name, short_name, volume, volume_groups, div_id, tfoid, status) VALUES
  (54031, 'Лекционная аудитория', '101', 60, 2, 54011 | 536870912, 54021, 1),
  (54032, 'Класс радиостанций', '102', 25, 1, 54011 | 536870912, 54021, 1),
  (54033, 'Лаборатория антенн', '201', 25, 1, 54011 | 536870912, 54022, 1),
  (54034, 'Класс тренажёров', '202', 20, 1, 54011 | 536870912, 54022, 1);
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (54100, '2026-2027', '2026-09-01', '2027-07-31'),
  -- a year whose routine has no self-study period
  (54101, '2027-2028', '2027-09-01', '2028-07-31');
INSERT INTO terms (trmid, title, term_begin, term_end, year, term_type_id) VALUES
  (54110, 'Осенний семестр 2026/2027', '01.09.2026', '31.01.2027', 54100, 1),
  (54111, 'Осенний семестр 2027/2028', '01.09.2027', '31.01.2028', 54101, 1);
INSERT INTO periods (lid, name, short_name, s_year_id, starttime, stoptime, status) VALUES
  (54041, '1 пара', '1', 54100, 540, 630, 1), (54042, '2 пара', '2', 54100, 640, 730, 1),
  (54043, 'Самоподготовка', 'СП', 54100, 1080, 1260, 0),
  (54044, '1 пара', '1', 54101, 540, 630, 1);
INSERT INTO educationyears (eyid, name, "number", archive) VALUES (54091, '2 курс', 2, false), (54092, '3 курс', 3, false);
INSERT INTO StudyYears (syid, number, name, school_year) VALUES (54301, '2025', 'Набор 2025 года', 54100);
INSERT INTO militaryprofession (mpid, shortname, name) VALUES (54311, 'РС', 'Радиосвязь');
INSERT INTO l_cath_milprof (l_cath_milprof, f_cathedras, f_militaryprofession, status) VALUES (54312, 54011, 54311, 2);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (54313, 54311, 'Квалификационные требования РС');
INSERT INTO groupname (gid, cid, name, year, idcathedra, idfaculty, f_militaryprofession, syid) VALUES
  (54201, -1, '211', 2, 54011, 54001, 54311, 54301);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES
  (54201, 54100, '211', 2, 1), (54201, 54101, '311', 3, 1);
INSERT INTO courses (cid, title, alias, course_index) VALUES
  (54501, 'Теория электрической связи', 'ТЭС', 'Б1.О.10'),
  (54502, 'Радиоприемные устройства', 'РПУ', 'Б1.О.11'),
  (54503, 'Антенно-фидерные устройства', 'АФУ', 'Б1.О.12');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (54501, 54011, 1), (54502, 54011, 1), (54503, 54011, 1);
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate) VALUES
  (54401, 'Кузнецов', 'Андрей', 'Петрович', '1980-03-11'),
  (54402, 'Соколова', 'Ирина', 'Викторовна', '1985-07-02');
INSERT INTO teachers (pid, mid, cid) VALUES (54411, 54401, NULL), (54412, 54402, NULL);
INSERT INTO cathedra_personnel (cpid, cid, mid, rate) VALUES (54421, 54011, 54401, 100), (54422, 54011, 54402, 100);
INSERT INTO eventtools (typeid, alias, typename, name) VALUES
  (54071, 'Л', 'Лекция', 'Лекция'), (54072, 'ПЗ', 'Практическое занятие', 'Практическое занятие');
INSERT INTO CancelLessonReasons (clrid, Number, Name) VALUES
  (54081, '54081', 'Болезнь преподавателя'), (54082, '54082', 'Научная работа');
INSERT INTO qdm_schedule_variants (sh_var_id, name, sh_var_name, s_year_id) VALUES
  (54051, 'Ноябрь', 'Ноябрь', 54100), (54052, 'Октябрь', 'Октябрь', 54100);
INSERT INTO qdm_weeks (week_id, week_name, wstart_date, wend_date, day_start, day_end, sh_var_id) VALUES
  (54061, '11 неделя', '2026-11-09', '2026-11-15', 0, 5, 54051),
  (54062, '7 неделя', '2026-10-12', '2026-10-18', 0, 5, 54052);
INSERT INTO term_weeks (tw_id, week_id, trmid, sh_var_id, weekname, num) VALUES
  (54063, 54061, 54110, 54051, '11 неделя', 11), (54064, 54062, 54110, 54052, '7 неделя', 7);
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, status) VALUES
  (54801, 'Учебный план РС 2025', 54313, '2025-06-01', 1);
INSERT INTO studyyears2curriculum (id, idcurriculum, syid) VALUES (54802, 54801, 54301);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid, lecturing, seminar, practical_training) VALUES
  (54811, 54801, 54501, 20, 0, 16), (54812, 54801, 54502, 10, 8, 0), (54813, 54801, 54503, 12, 0, 12);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES
  (54821, 'Рабочая программа ТЭС', 54811, '{}', 2), (54822, 'Рабочая программа РПУ', 54812, '{}', 1);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES
  (54831, 54821, 54501, 0, 'Тематический план ТЭС'), (54832, 54821, 54501, 0, 'Тематический план ТЭС (сборы)');
INSERT INTO course_tema_detail (id, title, course_tema_plan, hours, tema_num, tema) VALUES
  (54841, 'Лекция 1', 54831, 2, '1.1', 'Сигналы и помехи'), (54842, 'Практическое занятие 1', 54831, 2, '1.2', 'Спектры'),
  (54843, 'Лекция 1', 54832, 2, '1.1', 'Сигналы и помехи');
INSERT INTO ppz_literature (id, id_course_tema_detail, title) VALUES (54851, 54841, 'Конспект лекции 1');
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_term, id_school_year, status) VALUES
  (54861, 'КТП ТЭС группы 211', 54201, 54821, 54110, 54100, 1);
-- November: Monday 1st pair lecture in 101 and 2nd pair practice in 102;
-- Tuesday practice in 201; Wednesday self-study in 102; Thursday a lesson
-- in 101 cancelled. October: Monday a lecture in 101.
INSERT INTO qdm_schedule (sheid, sh_var_id, day_of_week, period, gid, cid, teacher_mid, rid, hours, pair_type_id,
                          st_cancel_id, idcathedra, course_tema_detail_id) VALUES
  (54601, 54051, 1, 54041, 54201, 54501, '{54401}', '{54031}', 2, 54071, NULL, 54011, 54841),
  (54602, 54051, 1, 54042, 54201, 54502, '{54402}', '{54032}', 2, 54072, NULL, 54011, NULL),
  (54603, 54051, 2, 54041, 54201, 54501, '{54401}', '{54033}', 2, 54072, NULL, 54011, 54842),
  (54604, 54051, 3, 54043, 54201, NULL, '{}', '{54032}', 2, NULL, NULL, 54011, NULL),
  (54605, 54051, 4, 54041, 54201, 54502, '{54402}', '{54031}', 2, 54071, 54081, 54011, NULL),
  (54606, 54052, 1, 54041, 54201, 54501, '{54401}', '{54031}', 2, 54071, NULL, 54011, NULL);
INSERT INTO schedule_teachers (id_st, term_id, day_of_week, period_id, begin_date, end_date, reason_id, mid) VALUES
  (54701, 54110, '{1,3}', '{54041}', '2026-09-01', '2026-12-31', 54082, 54401);
