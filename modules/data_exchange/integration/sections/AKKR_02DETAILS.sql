SELECT m.mpid AS "Код военной специальности", coalesce(h.level, md.level) AS "Уровень образования",
       coalesce(h.ege, md.eios::character varying) AS "Показатель 1", coalesce(h.eios, md.workers) AS "Показатель 2",
       coalesce(h.teachers, md.students) AS "Показатель 3", coalesce(h.workers, md.vsoko) AS "Показатель 4",
       coalesce(h.students, md.min_val) AS "Показатель 5", coalesce(h.value, md.value) AS "Итого"
  FROM militaryprofession m
  LEFT JOIN edu_direction e ON e.edu_direct_id = m.edu_direct_id
  LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level
  LEFT JOIN (SELECT i.*, 'высшее'::character varying AS level FROM tmp_indicators_high i) h ON h.mpid = m.mpid
  LEFT JOIN (SELECT i.*, 'среднее профессиональное'::character varying AS level FROM tmp_indicators_middle i) md ON md.mpid = m.mpid
 WHERE h.mpid IS NOT NULL OR md.mpid IS NOT NULL
