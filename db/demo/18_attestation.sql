-- A certification sheet, still without grades, of the seminar of group 111
-- on Monday: the lesson edit form locks its kind and discipline.
INSERT INTO journalcertification (closed, f_qdm_weeks, f_qdm_schedule, whocreate)
SELECT 0, 3, s.sheid, 3
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 4;
