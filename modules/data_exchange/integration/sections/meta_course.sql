SELECT m.id AS "Идентификатор", m.name AS "Наименование", m.code AS "Код", m.shortname AS "Сокращенное наименование",
       m.status AS "Статус"
  FROM meta_course m
