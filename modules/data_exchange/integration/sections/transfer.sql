SELECT t.xp_key AS "Идентификатор", t.mid AS "Персональный идентификатор", t.prikaz AS "Номер приказа",
       t.xp_date AS "Дата приказа", g.f_militaryprofession AS "Код военной специальности"
  FROM groupuser_transfer t
  JOIN xp_status s ON s.xp_key = t.xp_status AND s.type_id = 1
  LEFT JOIN groupname g ON g.gid = t.group_to
  LEFT JOIN militaryprofession m ON m.mpid = g.f_militaryprofession
 WHERE t.xp_date BETWEEN {BeginDate} AND {EndDate}
