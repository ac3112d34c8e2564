-- The plan of a group: each term-list entry's hours of each discipline of the
-- curricula of the group's study year and military profession, by hours kind.
CREATE OR REPLACE VIEW vw_plan AS
SELECT gn.gid, cur.idcurriculum, cd.id_curr_detail, cd.cid, st.tlid, st.tt_type, st.trim_time,
       -- the school year of the group's history row for the term's course year
       gh.school_year,
       -- the cathedra of the term's hours, else the discipline's own
       coalesce(nullif(st.cathedra, 0), c._idcathedra) AS idcathedra,
       -- the group's specialty and its short name
       gn.f_militaryprofession AS mpid, mp.shortname AS milprof
  FROM groupname gn
  JOIN qualif_demands qd ON qd.mpid = gn.f_militaryprofession
  JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id
  JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid
  JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum
  JOIN study_by_terms st ON st.id_curr_detail = cd.id_curr_detail
  LEFT JOIN courses c ON c.cid = cd.cid
  LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession
  LEFT JOIN termslist tl ON tl.tlid = st.tlid
  LEFT JOIN educationyears ey ON ey.eyid = coalesce(tl.eyid, st.eyid)
  LEFT JOIN group_history gh ON gh.gid = gn.gid AND gh.year = ey.number;

-- The lesson kinds a work programme may use: the active lesson classes of
-- the preparation structure its curriculum's standard belongs to.
CREATE OR REPLACE VIEW vw_curriculum_education_programms_eventtools AS
SELECT DISTINCT cc.id_curriculum_course, et.typeid, et.typename, et.alias, plc.sorting
  FROM curriculum_course cc
  JOIN curriculum_detail cd ON cd.id_curr_detail = cc.id_curr_detail
  JOIN curriculum cur ON cur.idcurriculum = cd.idcurriculum
  JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id
  JOIN militaryprofession mp ON mp.mpid = qd.mpid
  JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
  JOIN program_lesson_classes plc ON plc.ps_id = ed.program_level AND coalesce(plc.active, true)
  JOIN eventtools et ON et.typeid = plc.lesson_class;

-- The rows of a work programme with their term and the term's hours of the
-- programme's curriculum entry by kind (study_by_terms without cathedra):
-- one row per programme row and kind of hours.
CREATE OR REPLACE VIEW vw_curriculum_terms_hours AS
SELECT ccd.id_curriculum_course_details, ccd.id_curriculum_course, ccd.oid, ccd.tlid, tl.name, tl.number,
       sbt.tt_type AS type, sbt.trim_time
  FROM curriculum_course_details ccd
  JOIN curriculum_course cc ON cc.id_curriculum_course = ccd.id_curriculum_course
  LEFT JOIN termslist tl ON tl.tlid = ccd.tlid
  LEFT JOIN study_by_terms sbt ON sbt.id_curr_detail = cc.id_curr_detail AND sbt.tlid = ccd.tlid AND sbt.cathedra IS NULL;

-- Disciplines with the kind of their block (through group and cycle):
-- 0 disciplines, 1 practices, 2 final attestation; a discipline outside
-- any block counts as 0.
CREATE OR REPLACE VIEW vw_courses_struct AS
SELECT c.cid, c.title, c.dis_group_id, g.dis_cycle_id, dc.block AS block_id, coalesce(b.block_type, 0) AS block_type
  FROM courses c
  LEFT JOIN discipline_groups g ON g.dis_group_id = c.dis_group_id
  LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = g.dis_cycle_id
  LEFT JOIN discipline_blocks b ON b.id = dc.block;
