-- The grades of the exam sheets by learner, discipline and group: a row per
-- grade given on a sheet.
CREATE OR REPLACE VIEW vw_jcid_grades AS
SELECT tg.id_term_grades AS id, jc.jcid, tg.mid, jc.cid, jc.gid, jc.certdate, tg.grade, tg.mid_teacher
  FROM term_grades tg
  JOIN journalcertification jc ON jc.jcid = tg.jcid;
