SELECT e.xp_key AS "Идентификатор", e.mid AS "Идентификатор персонала", e."Type" AS "Тип", e.name AS "Наименование",
       e.doctext AS "Основание", e.dateedubegin AS "Дата начала переподготовки",
       e.dateedu AS "Дата окончания переподготовки", e.docname AS "Наименование документа",
       e.docnum AS "Номер документа", e.docdate AS "Дата документа"
  FROM xp_teacher_edu e
 WHERE coalesce(e.profretraining, 0) <> 0
   AND EXISTS (SELECT 1 FROM teachers t WHERE t.mid = e.mid AND t.cid = -1)
   AND e.dateedu BETWEEN {BeginDate} AND {EndDate}
