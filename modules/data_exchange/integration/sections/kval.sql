SELECT e.xp_key AS "Идентификатор", e.mid AS "Идентификатор персонала", e.dateedubegin AS "Дата начала переподготовки",
       e.dateedu AS "Дата окончания переподготовки", e.name AS "Наименование образовательного учреждения",
       e.docname AS "Наименование документа", e.docnum AS "Номер документа", e.docdate AS "Дата документа",
       e.doctext AS "Основание", e.program_type AS "Тип программы"
  FROM xp_teacher_edu e
 WHERE coalesce(e.inctraining, 0) <> 0
   AND EXISTS (SELECT 1 FROM teachers t WHERE t.mid = e.mid AND t.cid = -1)
   AND e.dateedu BETWEEN {BeginDate} AND {EndDate}
