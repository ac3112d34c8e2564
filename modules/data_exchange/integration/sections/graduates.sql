SELECT t.xp_key AS "Идентификатор", p.mid AS "Персональный идентификатор", p.lastname AS "Фамилия", p.firstname AS "Имя",
       p.patronymic AS "Отчество", mr.name AS "Распределение", mb.name AS "Вид и род войск", t.xp_date AS "Дата выпуска",
       g.f_militaryprofession AS "Код военной специальности"
  FROM groupuser_transfer t
  JOIN xp_status s ON s.xp_key = t.xp_status AND s."Type" = 'Выпуск'
  JOIN people p ON p.mid = t.mid
  JOIN xp_personal_file pf ON pf.mid = p.mid
  LEFT JOIN cmilitaryregion mr ON mr.cmilitaryregion = pf.dist_militaryregion
  LEFT JOIN cmilitarybranches mb ON mb.cmilitarybranches = pf.dist_militarybranch
  LEFT JOIN groupname g ON g.gid = t.group_from
  LEFT JOIN militaryprofession m ON m.mpid = g.f_militaryprofession
