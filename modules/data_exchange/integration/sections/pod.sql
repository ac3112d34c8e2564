SELECT d.id AS "Идентификатор подразделения", d.name AS "Название подразделения", d.shortname AS "Короткое название",
       nullif(d.owner_dep, 0) AS "Вышестоящее подразделение", d.status AS "Статус", d.code AS "Код подразделения",
       o.code AS "Код вышестоящего подразделения", t.address AS "Адрес"
  FROM vw_divisions d
  LEFT JOIN vw_divisions o ON o.id = d.owner_dep AND d.owner_dep <> 0
  LEFT JOIN training_facilites_objects t ON t.tfoid = d.tfoid
