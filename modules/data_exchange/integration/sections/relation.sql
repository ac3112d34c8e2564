SELECT f.xp_fm_id AS "Идентификатор", f.mid AS "Персональный идентификатор", f.lastname AS "Фамилия",
       f.firstname AS "Имя", f.patronymic AS "Отчество", f.birthday AS "Дата рождения", f.workplace AS "Место работы",
       f.speciality AS "Должность", f.cellular AS "Мобильный телефон", f.workphone AS "Рабочий телефон",
       f.homephone AS "Домашний телефон", n.code AS "Национальность", f.socialstatus AS "Социальное положение",
       f.comments AS "Примечание", coalesce(f.isdead, 0) <> 0 AS "Умер", r.code AS "Родство по ОКИН"
  FROM xp_personal_file_family f
  JOIN people p ON p.mid = f.mid
  JOIN xp_personal_file pf ON pf.mid = f.mid
  LEFT JOIN okin n ON n.idokin = f.nationality
  LEFT JOIN okin r ON r.name = f.relationship
                  AND r.idrazdel = (SELECT z.idrazdel FROM okin_razdel z WHERE z.code = '11' LIMIT 1)
