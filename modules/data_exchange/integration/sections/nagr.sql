SELECT a.xp_key AS "Идентификатор", a.mid AS "Идентификатор персонала", a.docname AS "Наименование документа",
       a.docnum AS "Номер документа", a.docdate AS "Дата документа", a.name AS "Название"
  FROM xp_teacher_awards a
 WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = a.mid AND t.cid = -1)
   AND a.docdate BETWEEN {BeginDate} AND {EndDate}
