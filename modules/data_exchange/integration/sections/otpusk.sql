SELECT o.xp_key AS "Идентификатор", o.mid AS "Идентификатор персонала", o.workbegdate AS "Дата периода работы: начало",
       o.workenddate AS "Дата периода работы: конец", o.dayscount AS "Количество календарных дней отпуска",
       o.begdate AS "Дата начала отпуска", o.enddate AS "Дата окончания отпуска", o.text AS "Основание"
  FROM xp_teacher_otpusk o
 WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = o.mid AND t.cid = -1)
   AND o.begdate BETWEEN {BeginDate} AND {EndDate}
