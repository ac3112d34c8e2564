SELECT t.xp_key AS "Идентификатор", t.mid AS "Персональный идентификатор",
       nullif(t.group_from, 0) AS "Идентификатор группы откуда переводится учащийся",
       nullif(t.group_to, 0) AS "Идентификатор группы куда переводится учащийся",
       t.prikaz AS "Номер приказа", t.xp_date AS "Дата приказа"
  FROM groupuser_transfer t
  JOIN xp_status s ON s.xp_key = t.xp_status AND s.type_id = 4
 WHERE coalesce(t.group_from, 0) <> 0 AND coalesce(t.group_to, 0) <> 0
   AND t.xp_date BETWEEN {BeginDate} AND {EndDate}
