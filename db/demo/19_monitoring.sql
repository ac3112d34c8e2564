-- The control schedule of lesson monitoring: the head of the education
-- office inspects the tactics lesson of group 121 on Thursday of the current
-- week (3); the weekly editor then keeps that lesson from being deleted.
INSERT INTO f_stdyctrlgraph (sheid, f_people_tchr, control_date, f_people_ctrl, f_groupname, f_courses)
SELECT s.sheid, s.teacher_mid[1], date_trunc('week', w.wstart_date)::date + s.day_of_week - 1, 2, s.gid, s.cid
  FROM qdm_schedule s
  JOIN qdm_weeks w ON w.week_id = 3
 WHERE s.sh_var_id = 1 AND s.gid = 7 AND s.day_of_week = 4;

-- Three inspections of lessons of the current week (3), for the class
-- journal's page "Контроль занятий": the administrator inspected as the
-- teacher of the tactics lesson of 121 on Monday and already acknowledged;
-- the fire-training lesson of 111 on Saturday with its two teachers and no
-- inspected teacher named (one row per teacher); the Tuesday lesson of 121
-- done with a remark.
INSERT INTO journal_monitoring (rec_date, checkdate, gid, checkcid, f_sheid, f_week, controlled_mid, execmid, done,
                                checktext, is_familiarize, familiarize_who, familiarize_when)
SELECT now(), w.wstart_date + s.day_of_week - 1, s.gid, s.cid, s.sheid, w.week_id, v.controlled, v.inspector, v.done,
       v.remark, v.acknowledged, CASE WHEN v.acknowledged THEN v.controlled END,
       CASE WHEN v.acknowledged THEN w.wstart_date + s.day_of_week END
  FROM (VALUES
    -- group, day, discipline, inspected teacher, inspector, done, remark, acknowledged
    (7, 1, 2, 1, 2, true, 'Занятие проведено методически правильно.', true),
    (4, 6, 8, NULL, 1, false, NULL, false),
    (7, 2, 5, 2, 1, true, 'Не проверено выполнение самостоятельной работы у части обучающихся.', false)
  ) v(gid, day, cid, controlled, inspector, done, remark, acknowledged)
  JOIN qdm_schedule s ON s.sh_var_id = 1 AND s.gid = v.gid AND s.day_of_week = v.day AND s.cid = v.cid
  JOIN qdm_weeks w ON w.week_id = 3;
