SELECT t.pid AS "Идентификатор", t.mid AS "Персональный идентификатор", c.course_index AS "Индекс", c.title AS "Название",
       c.cid AS "Дисциплина", cc.cathedraid | 536870912 AS "Код кафедры"
  FROM teachers t
  JOIN courses c ON c.cid = t.cid
  LEFT JOIN course2cathedra cc ON cc.cid = c.cid AND cc.is_main = 1
  LEFT JOIN cathedras ct ON ct.idcathedra = cc.cathedraid
