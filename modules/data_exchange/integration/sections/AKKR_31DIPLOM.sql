SELECT j.djid AS "Идентификатор", j.owner AS "Персональный идентификатор", k.docname AS "Вид документа",
       j.registr_nr AS "Порядковый регистрационный номер", j.series AS "Серия бланка", j.nr AS "Номер бланка",
       j.date_issued AS "Дата выдачи", j."date_GAK" AS "Дата протокола государственной аттестационной комиссии"
  FROM docs_journal j
  LEFT JOIN docs_kinds k ON k.did = j.doc_kind
 WHERE j.date_issued BETWEEN {BeginDate} AND {EndDate}
