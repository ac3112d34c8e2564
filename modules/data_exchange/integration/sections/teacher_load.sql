SELECT t.mid AS "Персональный идентификатор", y.name AS "Учебный год", s.cid AS "Дисциплина",
       s.gid AS "Идентификатор учебной группы", et.typename AS "Вид занятия", sum(s.hours)::integer AS "Загрузка по расписанию"
  FROM qdm_schedule s
  JOIN qdm_weeks w ON qdm_week_variant(w.week_id) = s.sh_var_id
  CROSS JOIN LATERAL unnest(s.teacher_mid) AS t(mid)
  JOIN people p ON p.mid = t.mid
  LEFT JOIN courses c ON c.cid = s.cid
  LEFT JOIN groupname g ON g.gid = s.gid
  LEFT JOIN periods pr ON pr.lid = s.period
  LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
  LEFT JOIN organizations o ON o.oid = s.f_organizations
  LEFT JOIN qdm_schedule_variants v ON v.sh_var_id = s.sh_var_id
  LEFT JOIN school_year y ON y.xp_key = v.s_year_id
 WHERE (date_trunc('week', w.wstart_date)::date + s.day_of_week - 1) BETWEEN {BeginDate} AND {EndDate}
 GROUP BY t.mid, y.name, s.cid, s.gid, et.typename
