SELECT c.cid AS "Идентификатор", c.meta_course AS "Идентификатор дисциплины", c.title AS "Наименование",
       c.course_index AS "Индекс", dc.dis_cycle AS "Цикл", coalesce(db.name, cc.title) AS "Блок", c.status AS "Статус"
  FROM courses c
  LEFT JOIN meta_course mc ON mc.id = c.meta_course
  LEFT JOIN discipline_groups dg ON dg.dis_group_id = c.dis_group_id
  LEFT JOIN discipline_cycles dc ON dc.dis_cycle_id = dg.dis_cycle_id
  LEFT JOIN discipline_cycle_classifier cc ON cc.id = dc.cycle_classifier_id
  LEFT JOIN discipline_blocks db ON db.id = dc.block
