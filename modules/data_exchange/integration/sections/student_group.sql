SELECT g.gid AS "Идентификатор группы", g.name AS "Название группы", sy.number AS "Курс",
       nullif(g.class_teacher, 0) AS "Наставник", nullif(g.class_teacher2, 0) AS "Куратор",
       nullif(g.idfaculty, 0) AS "Факультет", nullif(g.idcathedra, 0) | 536870912 AS "Кафедра",
       g.year AS "Год набора", el.levelname AS "Тип группы", coalesce(g.foreigngroup, 0) <> 0 AS "Иностранная группа",
       c.name AS "Страна", m.mpid AS "Военная специальность", g.yeargraduation AS "Год выпуска"
  FROM groupname g
  LEFT JOIN studyyears sy ON sy.syid = g.syid
  LEFT JOIN school_year y ON y.xp_key = sy.school_year
  LEFT JOIN education_levels el ON el.ideducationlevel = g.ideducationlevel
  LEFT JOIN xp_countries c ON c.idcountry = g.country
  LEFT JOIN cathedras ct ON ct.idcathedra = g.idcathedra
  LEFT JOIN militaryprofession m ON m.mpid = g.f_militaryprofession
 WHERE coalesce(g.active, true)
