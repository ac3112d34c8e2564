SELECT p.mid AS "Персональный идентификатор", p.lastname AS "Фамилия", p.firstname AS "Имя", p.patronymic AS "Отчество",
       CASE lower(pf.sex) WHEN 'мужской' THEN '1' WHEN 'женский' THEN '2' END AS "Пол по ОКИН",
       pf.bloodgroup AS "Группа крови", pf.rh AS "Резус фактор", pf.militarypersonalnumber AS "Личный номер",
       coalesce(pf.birthday, p.birthdate) AS "Дата рождения", pf.birthplace AS "Место рождения",
       fs.code AS "Семейное положение по ОКИН", %s AS "Фотография",
       pf."INILA" AS "СНИЛС", pf.inn AS "ИНН", pf."MIdN" AS "ВИН", p.cellularnumber AS "Телефон мобильный",
       pf.residenceregphone AS "Телефон рабочий", pf.residingaddress AS "Адрес проживания (фактический)",
       pf.residingindex AS "Индекс места жительства (по паспорту)", pf.registrationaddress AS "Адрес по паспорту",
       ct.code AS "Гражданство (код по ОКИН)", nt.code AS "Национальность (код по ОКИН)",
       rk.code AS "Воинское звание (код по ОКИН)", r.name AS "Воинское звание", p.login AS "Логин",
       pf.documenttype AS "Тип удостоверения личности", pf.documentseria AS "Серия паспорта",
       pf.documentnumber AS "Номер паспорта", pf.documentwhogive AS "Наименование органа выдавшего паспорт",
       coalesce(pf.passportissuedate, pf.documentwhengive) AS "Дата выдачи паспорта", pf."PassportIssuerEntityCode" AS "Код подразделения выдавшего паспорт",
       pf.contracttype AS "Вид контракта", pf.contractsolderdate AS "Дата заключения контракта",
       pf.contractsolderterm AS "Срок действия контракта"
  FROM people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
  LEFT JOIN okin fs ON fs.idrazdel = (SELECT z.idrazdel FROM okin_razdel z WHERE z.code = '10' LIMIT 1) AND fs.name = pf.familystatus
  LEFT JOIN okin ct ON ct.idokin = pf.citizenokin
  LEFT JOIN okin nt ON nt.idokin = pf.nationality
  LEFT JOIN military_rank r ON r.id_mil_rank = pf."MilitaryRank"
  LEFT JOIN okin rk ON rk.idokin = r.idokin
 WHERE coalesce(p.login, '') <> 'qdm'
