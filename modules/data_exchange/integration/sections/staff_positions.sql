SELECT sp.id AS "Идентификатор должности", sp.depid AS "Идентификатор подразделения", p.name AS "Название должности",
       p.shortname AS "Сокращенное название должности", sp.quantity AS "Количество ставок", sp.code AS "Код из штата",
       sp.code2 AS "Код ШДК", sp.code3 AS "Код порядковый", sp.code3_1 AS "Код дополнительной должности",
       sp.vus AS "ВУС", r.name AS "Воинское звание", sp.comment AS "Примечание", sp.comment_code AS "Код примечания",
       CASE p.civil_or_military WHEN 1 THEN 'вс' WHEN 2 THEN 'гп' END AS "Признак вс/гп"
  FROM staff_positions sp
  JOIN staff s ON s.id = sp.staffid AND s.status = 3
  JOIN staff_divisions sd ON sd.staffid = sp.staffid AND sd.depid = sp.depid
  LEFT JOIN positions p ON p.pid = sp.posid
  LEFT JOIN military_rank r ON r.id_mil_rank = sp.rankid
