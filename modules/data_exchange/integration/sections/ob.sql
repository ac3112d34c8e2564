SELECT pf.xp_pf_id AS "Идентификатор", p.mid AS "Идентификатор персонала", pf.number AS "Табельный номер",
       pf.inn AS "Идентификационный номер налогоплательщика", pf.totaldays AS "Стаж общий: дней",
       pf.totalmonths AS "Стаж общий: месяцев", pf.totalyears AS "Стаж общий: лет",
       pf.contdays AS "Стаж непрерывный: дней", pf.contmonths AS "Стаж непрерывный: месяцев",
       pf.contyears AS "Стаж непрерывный: лет", pf.vysldays AS "StagSeniorDays", pf.vyslmonths AS "StagSeniorMonths",
       pf.vyslyears AS "StagSeniorYears"
  FROM people p
  JOIN xp_personal_file pf ON pf.mid = p.mid
 WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid AND t.cid = -1)
