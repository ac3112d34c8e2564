SELECT a.xp_key AS "Идентификатор", (SELECT pf.mid FROM xp_personal_file pf WHERE pf.applicantid = a.xp_key ORDER BY pf.mid LIMIT 1) AS "Идентификатор персонала", a.child_mark_russ AS "Русский язык",
       a.child_mark_math AS "Математика", a.child_mark_lang AS "Иностранный язык", a.child_mark_info AS "Информатика",
       a.child_mark_hist AS "История", a.child_mark_phys AS "Физика", a.child_mark_geog AS "География",
       a.child_mark_disc_01 AS "Оценка за 1-й дополнительный экзамен", a.child_mark_disc_02 AS "Оценка за 2-й дополнительный экзамен",
       a.child_mark_disc_03 AS "Оценка за 3-й дополнительный экзамен", a.child_mark_disc_04 AS "Оценка за 4-й дополнительный экзамен",
       m1.name AS "Дополнительный экзамен 1", m2.name AS "Дополнительный экзамен 2",
       m3.name AS "Дополнительный экзамен 3", m4.name AS "Дополнительный экзамен 4"
  FROM xp_applicant a
  LEFT JOIN studyyears sy ON sy.syid = a.studyyear
  LEFT JOIN school_year y ON y.xp_key = sy.school_year
  LEFT JOIN meta_course m1 ON m1.id = a.f_courses_child_mark_01
  LEFT JOIN meta_course m2 ON m2.id = a.f_courses_child_mark_02
  LEFT JOIN meta_course m3 ON m3.id = a.f_courses_child_mark_03
  LEFT JOIN meta_course m4 ON m4.id = a.f_courses_child_mark_04
 WHERE a.date::date BETWEEN {BeginDate} AND {EndDate}
