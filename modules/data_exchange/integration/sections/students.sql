SELECT pf.xp_pf_id AS "Идентификатор", p.mid AS "Персональный идентификатор", p.lastname AS "Фамилия", p.firstname AS "Имя",
       p.patronymic AS "Отчество", CASE lower(pf.sex) WHEN 'мужской' THEN '1' WHEN 'женский' THEN '2' END AS "Пол по ОКИН",
       pf.bloodgroup AS "Группа крови", pf.rh AS "Резус фактор", pf.militarypersonalnumber AS "Личный номер",
       coalesce(pf.birthday, p.birthdate) AS "Дата рождения", pf.birthplace AS "Место рождения", fs.code AS "Семейное положение по ОКИН",
       pf."INILA" AS "СНИЛС", pf.inn AS "ИНН", p.cellularnumber AS "Телефон мобильный",
       pf.residenceregphone AS "Телефон рабочий", pf.residingaddress AS "Адрес проживания (фактический)",
       pf.residingindex AS "Индекс места жительства (по паспорту)", pf.registrationaddress AS "Адрес по паспорту",
       nt.code AS "Национальность (код по ОКИН)", rk.code AS "Воинское звание (код по ОКИН)", r.name AS "Воинское звание",
       p.login AS "Логин", pf.documenttype AS "Тип удостоверения личности", pf.documentseria AS "Серия паспорта",
       pf.documentnumber AS "Номер паспорта", pf.documentwhogive AS "Наименование органа выдавшего паспорт",
       coalesce(pf.passportissuedate, pf.documentwhengive) AS "Дата выдачи паспорта",
       pf."PassportIssuerEntityCode" AS "Код подразделения", pf.passportseria AS "Серия загранпаспорта",
       pf.passportnumber AS "Номер загранпаспорта", pf.passportdate AS "Срок загранпаспорта",
       gu.gid AS "Идентификатор учебной группы", pos.name AS "Должность", p.socialstatus AS "Социальный статус",
       mr.name AS "Военный округ прибытия", pf.category_stat AS "Категория обучающегося", sc.name AS "Категория штатная",
       g.f_militaryprofession AS "ИВС", c.name AS "Страна"
  FROM people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
  JOIN LATERAL (SELECT u.gid FROM groupuser u JOIN groupname gg ON gg.gid = u.gid AND coalesce(gg.owner_gid, 0) = 0
                 WHERE u.mid = p.mid AND u.cid = -1 ORDER BY u.id DESC LIMIT 1) gu ON true
  LEFT JOIN groupname g ON g.gid = gu.gid
  LEFT JOIN positions pos ON pos.pid = pf."Position"
  LEFT JOIN okin fs ON fs.idrazdel = (SELECT z.idrazdel FROM okin_razdel z WHERE z.code = '10' LIMIT 1) AND fs.name = pf.familystatus
  LEFT JOIN okin nt ON nt.idokin = pf.nationality
  LEFT JOIN military_rank r ON r.id_mil_rank = pf."MilitaryRank"
  LEFT JOIN okin rk ON rk.idokin = r.idokin
  LEFT JOIN svo_codes sc ON sc.id = pf.category
  LEFT JOIN cmilitaryregion mr ON mr.cmilitaryregion = pf.dist_militaryregion
  LEFT JOIN xp_countries c ON c.idcountry = pf.residingcountry
 WHERE coalesce(p.login, '') <> 'qdm'
