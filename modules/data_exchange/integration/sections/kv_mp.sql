SELECT m.mpid AS "Идентификатор", m.name AS "Военная специальность", m.specialization AS "Специализация",
       m.shortname AS "Сокращенное название", ps.period_year AS "Срок обучения", e.specialization AS "Специализация по ФГОС",
       td.parentgroupname AS "Укрупненная группа по ФГОС", coalesce(pk.number, td.code) AS "Индекс ОКСО",
       e.edu_direct_id AS "Идентификатор ФГОС", m.code AS "ИВС"
  FROM militaryprofession m
  LEFT JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id
  LEFT JOIN training_directions td ON td.training_direct_id = e.training_direct_id
  LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level
  LEFT JOIN pek_okso pk ON pk.code = td.code
