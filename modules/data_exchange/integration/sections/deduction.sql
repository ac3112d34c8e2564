SELECT t.xp_key AS "Идентификатор", t.mid AS "Персональный идентификатор", t.prikaz AS "Номер приказа",
       t.xp_date AS "Дата приказа", g.f_militaryprofession AS "Код военной специальности",
       coalesce(dp.name, s.name) AS "Причина отчисления", h.year AS "Курс"
  FROM groupuser_transfer t
  JOIN xp_status s ON s.xp_key = t.xp_status AND s."Type" = 'Отчисление'
  LEFT JOIN groupname g ON g.gid = t.group_from
  LEFT JOIN dismissed_people dp ON dp.mid = t.mid AND dp.gid = t.group_from
  LEFT JOIN LATERAL (SELECT gh.year FROM group_history gh WHERE gh.gid = t.group_from ORDER BY gh.school_year DESC LIMIT 1) h ON true
  LEFT JOIN militaryprofession m ON m.mpid = g.f_militaryprofession
 WHERE t.xp_date BETWEEN {BeginDate} AND {EndDate}
