SELECT (date_trunc('week', w.wstart_date)::date + s.day_of_week - 1) AS "Дата занятия", pr.name AS "Учебный период",
       et.typename AS "Вид занятия", c.meta_course AS "Дисциплина", s.gid AS "Идентификатор учебной группы",
       CASE WHEN coalesce(g.owner_gid, 0) <> 0 THEN g.name END AS "подгруппа", s.rid[1] AS "Кабинет",
       s.teacher_mid[1] AS "Преподаватель",
       CASE WHEN s.teacher_mid_before_replace IS NOT NULL THEN 'Замена' WHEN s.st_cancel_id IS NOT NULL THEN 'Отмена' END AS "Замена/Отмена",
       s.st_cancel_id AS "Причина отмены", coalesce(o.title, s.title) AS "Тема", coalesce(s.retake, 0) <> 0 AS "Пересдача"
  FROM qdm_schedule s
  JOIN qdm_weeks w ON qdm_week_variant(w.week_id) = s.sh_var_id
  LEFT JOIN courses c ON c.cid = s.cid
  LEFT JOIN groupname g ON g.gid = s.gid
  LEFT JOIN periods pr ON pr.lid = s.period
  LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
  LEFT JOIN organizations o ON o.oid = s.f_organizations
  LEFT JOIN rooms r ON r.rid = s.rid[1]
 WHERE (date_trunc('week', w.wstart_date)::date + s.day_of_week - 1) BETWEEN {BeginDate} AND {EndDate}
