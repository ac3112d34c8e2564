SELECT q.q_demand_id AS "Идентификатор", q.d_num AS "Номер", m.name AS "Военная специальность",
       m.shortname AS "Сокращенное название", m.purposegraduates AS "Предназначение выпускников",
       q.d_date AS "Дата утверждения", e.name AS "ФГОС", td.qualification AS "Квалификация выпускника",
       o.qualif_code AS "Код квалификации по ОКСО", ps.period_year AS "Нормативный срок обучения",
       q.st_time_budget AS "Бюджет учебного времени", e.program_name AS "Образовательная программа"
  FROM qualif_demands q
  LEFT JOIN militaryprofession m ON m.mpid = q.mpid
  LEFT JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id
  LEFT JOIN training_directions td ON td.training_direct_id = e.training_direct_id
  LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level
  LEFT JOIN c_okso o ON o.id = td.okso
