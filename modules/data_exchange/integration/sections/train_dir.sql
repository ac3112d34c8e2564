SELECT td.training_direct_id AS "Идентификатор", td.training_index AS "Индекс",
       td.training_direct AS "Направление подготовки (специальность)", td.qualification AS "Квалификация",
       coalesce(o.code, td.code) AS "Код ОКСО"
  FROM training_directions td
  LEFT JOIN c_okso o ON o.id = td.okso
