-- The plan of a group: each term-list entry's hours of each discipline of the
-- curricula of the group's study year and military profession, by hours kind.
CREATE OR REPLACE VIEW vw_plan AS
SELECT gn.gid, cur.idcurriculum, cd.id_curr_detail, cd.cid, st.tlid, st.tt_type, st.trim_time
  FROM groupname gn
  JOIN qualif_demands qd ON qd.mpid = gn.f_militaryprofession
  JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id
  JOIN studyyears2curriculum sc ON sc.idcurriculum = cur.idcurriculum AND sc.syid = gn.syid
  JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum
  JOIN study_by_terms st ON st.id_curr_detail = cd.id_curr_detail;
