SELECT c.xp_key AS "Идентификатор", c.mid AS "Идентификатор персонала", c.osnovanie AS "Основание документа",
       c.date AS "Дата аттестации", c.decision AS "Решение комиссии", c.docnum AS "Номер документа",
       c.docdate AS "Дата документа"
  FROM xp_teacher_certification c
