SELECT tg.id_term_grades AS "Идентификатор", tg.mid AS "Идентификатор обучающегося", tg.cid AS "Дисциплина",
       coalesce(tg.date, tg.grade_date)::date AS "Дата", t.title AS "Уч. период", t.short_name AS "Семестр",
       g.idfaculty AS "Факультет", sy.number AS "Курс", g.f_militaryprofession AS "Специальность",
       ct.cathedra AS "Учебное подразделение", y.name AS "Учебный год", gt.title AS "Форма контроля",
       jc.jnumber AS "Номер ведомости", tg.grade AS "Оценка", tg.mid_teacher AS "Экзаменатор",
       coalesce(jc.to_diplom, 0) <> 0 AS "В диплом"
  FROM term_grades tg
  JOIN people p ON p.mid = tg.mid
  JOIN courses c ON c.cid = tg.cid
  LEFT JOIN terms t ON t.trmid = tg.trmid
  LEFT JOIN school_year y ON y.xp_key = t.year
  LEFT JOIN journalcertification jc ON jc.jcid = tg.jcid
  LEFT JOIN groupname g ON g.gid = jc.gid
  LEFT JOIN studyyears sy ON sy.syid = g.syid
  LEFT JOIN cathedras ct ON ct.idcathedra = coalesce(jc.idcathedra, g.idcathedra)
  LEFT JOIN term_grade_types gt ON gt.trmtid = tg.trmtid
 WHERE coalesce(tg.trmtid, 0) <> 5 AND coalesce(tg.jcid, 0) <> 0
   AND coalesce(tg.date, tg.grade_date)::date BETWEEN {BeginDate} AND {EndDate}
