SELECT l.xp_key AS "Идентификатор", l.mid AS "Идентификатор персонала", l.doctext AS "Наименование документа",
       l.docnum AS "Номер документа", l.docdate AS "Дата документа", l.name AS "Наименование льготы"
  FROM xp_teacher_privelege l
 WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = l.mid AND t.cid = -1)
   AND l.docdate BETWEEN {BeginDate} AND {EndDate}
