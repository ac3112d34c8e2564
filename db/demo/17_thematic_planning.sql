-- A thematic plan of general tactics whose lessons follow the programme's
-- themes and lesson types, and the literature of its first lesson.
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, ver, name) VALUES
  (3, 1, 1, 0, 2, 'Тематический план по общей тактике (2026 г.)');
SELECT setval('course_tema_plan_id_seq', 3);
INSERT INTO course_tema_detail (id, course_tema_plan, id_curriculum_course_details, oid, title, eventtool, hours) VALUES
  (5, 3, 4, 9001, 'Современный общевойсковой бой', 1, 10),
  (6, 3, 4, 9001, 'Характер и способы ведения боя', 1, 10),
  (7, 3, 4, 9001, 'Оценка обстановки командиром', 3, 30),
  (8, 3, 5, 9002, 'Оборона взвода', 1, 20),
  (9, 3, 5, 9002, 'Взвод в обороне на местности', 5, 20);
SELECT setval('course_tema_detail_id_seq', 9);
INSERT INTO ppz_literature (id, course_tema_detail, title, note) VALUES
  (1, 5, 'Боевой устав по подготовке и ведению общевойскового боя. Часть 2', 'Главы 1–3, к семинару');
SELECT setval('ppz_literature_id_seq', 1);

-- A complex thematic plan of the group ВИ-11 in the autumn term 2026/2027,
-- with its lectures and practical lessons; a group restriction fixes its times.
INSERT INTO complex_thematic_planning (id_ctp, title, gid, id_curriculum_course, id_termslist, id_term) VALUES
  (1, 'КТП ВИ-11: Общая тактика', 1, 1, NULL, 5);
SELECT setval('complex_thematic_planning_id_ctp_seq', 1);
INSERT INTO complex_thematic_planning_items (id_ctpsi, id_ctp, event_tools_id, gid, hours, "order") VALUES
  (1, 1, 1, 1, 2, 1),
  (2, 1, 3, 1, 2, 2);
SELECT setval('complex_thematic_planning_items_id_ctpsi_seq', 2);

-- A lesson-by-lesson thematic plan of general tactics on the programme's
-- spring themes: each lesson with its number, topic and hours.
WITH p AS (
  INSERT INTO course_tema_plan (id_curriculum_course, cid, status, ver, name)
  VALUES (1, 1, 0, 2, 'Поурочный тематический план по общей тактике') RETURNING id)
INSERT INTO course_tema_detail (course_tema_plan, id_curriculum_course_details, oid, title, tema_num, tema, eventtool, hours)
SELECT p.id, v.detail, v.oid, v.topic, v.num, v.topic, v.kind, v.hours
  FROM p, (VALUES
    (4, 9001, 'Современный общевойсковой бой', '1', 1, 2),
    (4, 9001, 'Характер и способы ведения боя', '2', 1, 2),
    (4, 9001, 'Оценка обстановки командиром', '3', 3, 4),
    (5, 9002, 'Оборона взвода', '1', 1, 2),
    (5, 9002, 'Взвод в обороне на местности', '2', 5, 4)
  ) v(detail, oid, topic, num, kind, hours);
