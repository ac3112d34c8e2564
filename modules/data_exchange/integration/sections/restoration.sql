SELECT t.xp_key AS "Идентификатор", t.mid AS "Персональный идентификатор", t.prikaz AS "Номер приказа",
       t.xp_date AS "Дата приказа", g.f_militaryprofession AS "Код военной специальности", h.year AS "Курс"
  FROM groupuser_transfer t
  JOIN xp_status s ON s.xp_key = t.xp_status AND s.name LIKE 'Восстановлен%'
  LEFT JOIN groupname g ON g.gid = t.group_to
  LEFT JOIN militaryprofession m ON m.mpid = g.f_militaryprofession
  LEFT JOIN LATERAL (SELECT gh.year FROM group_history gh JOIN school_year y ON y.xp_key = gh.school_year
                      WHERE gh.gid = t.group_to AND t.xp_date BETWEEN y.begdate AND y.enddate LIMIT 1) h ON true
 WHERE t.xp_date BETWEEN {BeginDate} AND {EndDate}
