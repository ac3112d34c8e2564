-- The control schedule of lesson monitoring: the head of the education
-- office inspects the tactics lesson of group 121 on Thursday of the current
-- week (3); the weekly editor then keeps that lesson from being deleted.
INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, control_date, f_people_ctrl, f_groupname, f_courses)
SELECT s.sheid, s.teacher_mid[1], date_trunc('week', w.wstart_date)::date + s.day_of_week - 1, 2, s.gid, s.cid
  FROM qdm_schedule s
  JOIN qdm_weeks w ON w.week_id = 3
 WHERE s.sh_var_id = 1 AND s.gid = 7 AND s.day_of_week = 4;
