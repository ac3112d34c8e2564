#pragma once
// The rows of the teaching-materials load, for the frame's tests and for the
// report centre's run of the report.

namespace report126 {

// Two approved open curricula (higher and secondary education) and a closed
// one; tactics and signals have approved programmes with active plans (the
// secondary-education programme through its detail list), history only a
// programme in work. 111 studies by the first curriculum in 2026/2027, 121
// by the second in 2025/2026. The education levels are the seeded ones.
inline const char *const kMaterialsFixtureSql = R"SQL(
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (1, '2025/2026', '2025-09-01', '2026-08-31'), (2, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO preparation_structure (ps_id, education_level, name) VALUES (1, NULL, 'Специалитет'), (2, 2, 'СПО');
INSERT INTO edu_direction (edu_direct_id, program_level, name) VALUES (1, 1, 'Связь'), (2, 2, 'Связь СПО');
INSERT INTO militaryprofession (mpid, name, edu_direct_id) VALUES (1, 'Офицер связи', 1), (2, 'Техник связи', 2);
INSERT INTO groupname (gid, name, year, syid, f_militaryprofession) VALUES (1, '111', 1, 1, 1), (2, '121', 1, 2, 2);
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (1, 2, '111', 1, 1), (2, 1, '121', 1, 1);
INSERT INTO qualif_demands (q_demand_id, mpid, name) VALUES (1, 1, 'Связь'), (2, 2, 'Связь СПО');
INSERT INTO curriculum (idcurriculum, cname, q_demand_id, confirm_date, close_date) VALUES
  (1, 'План ВО', 1, '2025-06-01', NULL), (2, 'План СПО', 2, '2025-06-01', NULL),
  (3, 'План закрытый', 1, '2020-06-01', '2024-06-01');
INSERT INTO studyyears2curriculum (idcurriculum, syid) VALUES (1, 1), (2, 2), (3, 1);
INSERT INTO cathedras (idcathedra, cathedra, "ShortName") VALUES
  (1, 'Кафедра тактики', 'КТ'), (2, 'Кафедра связи', 'КС'), (3, 'Кафедра истории', 'КИ');
INSERT INTO courses (cid, title) VALUES (1, 'Тактика'), (2, 'Связь'), (3, 'История');
INSERT INTO course2cathedra (cid, cathedraid, is_main) VALUES (1, 1, 1), (2, 2, 1), (2, 1, 0), (3, 3, 1);
INSERT INTO q_demand_disciplines (q_demand_id, cid) VALUES (1, 1), (1, 2), (1, 3), (2, 2);
INSERT INTO curriculum_detail (id_curr_detail, idcurriculum, cid) VALUES
  (1, 1, 1), (2, 1, 2), (3, 1, 3), (4, 2, 2), (5, 3, 1);
INSERT INTO curriculum_course (id_curriculum_course, title, id_curr_detail, id_curr_details, status) VALUES
  (1, 'Тактика', 1, NULL, 2), (2, 'Связь', 2, NULL, 2), (3, 'История', 3, NULL, 1), (4, 'Связь СПО', NULL, '{4}', 2),
  (5, 'Тактика (старый план)', 5, NULL, 2);
INSERT INTO course_tema_plan (id, id_curriculum_course, cid, status, name) VALUES
  (1, 1, 1, 0, 'ТП тактика'), (2, 2, 2, 0, 'ТП связь'), (3, 4, 2, 0, 'ТП связь СПО'), (4, 1, 1, 1, 'ТП тактика 2024'),
  (5, 3, 3, 0, 'ТП история'), (6, 5, 1, 0, 'ТП тактика закрытого плана');
INSERT INTO course_tema_detail (id, course_tema_plan, tema_num, title, methodical) VALUES
  (1, 1, '1.1', 'Наступательный бой', 'Методическая разработка'), (2, 1, '1.2', 'Оборонительный бой', NULL),
  (3, 2, '1.1', 'Радиосвязь', 'Указания преподавателю');
INSERT INTO ppz_literature (id_course_tema_detail, title, is_deleted) VALUES
  (1, 'Боевой устав', 0), (2, 'Старое пособие', 1);
INSERT INTO umk (id, idcurriculum, cid) VALUES (1, 1, 1);
INSERT INTO umk_links (umk, link) VALUES (1, 'tactics.pdf'), (1, 'maps.pdf');
)SQL";

} // namespace report126
