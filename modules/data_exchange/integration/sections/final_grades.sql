SELECT tg.id_term_grades AS "Идентификатор", tg.mid AS "Идентификатор обучающегося", tg.cid AS "Дисциплина",
       coalesce(tg.date, tg.grade_date)::date AS "Дата", t.title AS "Уч. период", t.short_name AS "Семестр",
       coalesce(g.idfaculty, f.idfaculty) AS "Факультет", sy.number AS "Курс", g.f_militaryprofession AS "Специальность",
       g.gid AS "Идентификатор учебной группы", y.name AS "Учебный год", gt.title AS "Форма контроля",
       jc.jnumber AS "Номер ведомости", tg.grade AS "Оценка", tg.mid_teacher AS "Экзаменатор"
  FROM term_grades tg
  JOIN courses c ON c.cid = tg.cid
  LEFT JOIN terms t ON t.trmid = tg.trmid
  LEFT JOIN school_year y ON y.xp_key = t.year
  LEFT JOIN journalcertification jc ON jc.jcid = tg.jcid
  LEFT JOIN LATERAL (SELECT u.gid FROM groupuser u WHERE u.mid = tg.mid AND u.cid = -1 ORDER BY u.id DESC LIMIT 1) gu ON true
  LEFT JOIN groupname g ON g.gid = coalesce(jc.gid, gu.gid)
  LEFT JOIN studyyears sy ON sy.syid = g.syid
  LEFT JOIN cathedras ct ON ct.idcathedra = g.idcathedra
  LEFT JOIN faculty f ON f.idfaculty = ct.faculty
  LEFT JOIN term_grade_types gt ON gt.trmtid = tg.trmtid
 WHERE tg.trmtid = 5
   AND coalesce(tg.date, tg.grade_date)::date BETWEEN {BeginDate} AND {EndDate}
