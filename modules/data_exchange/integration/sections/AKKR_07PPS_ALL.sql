SELECT y.xp_key AS "Идентификатор", extract(year FROM y.enddate)::integer AS "Год аккредитации",
       count(DISTINCT t.mid) AS "ООУН ППС",
       count(DISTINCT t.mid) FILTER (WHERE pf."AcademicDegree" IS NOT NULL OR pf."AcademicTitle" IS NOT NULL) AS "ОУН ППС с ученой степенью",
       count(DISTINCT t.mid) FILTER (WHERE dg.idokin = 1 OR lower(tt.name) = 'профессор') AS "ОУН ППС профессора",
       count(DISTINCT e.mid) AS "Количество закончивших курсы",
       count(DISTINCT e.mid) FILTER (WHERE pf."AcademicDegree" IS NOT NULL OR pf."AcademicTitle" IS NOT NULL) AS "CourseDegreeCount",
       count(DISTINCT e.mid) FILTER (WHERE dg.idokin = 1 OR lower(tt.name) = 'профессор') AS "CourseProfCount",
       count(DISTINCT t.mid) FILTER (WHERE pf."AcademicDegree" IS NOT NULL) AS "Общее количество научных кадров",
       now()::timestamp(0) AS "Дата и время последнего изменения",
       NULL::character varying AS "Пользователь, произведший последнее изменение"
  FROM school_year y
  JOIN teachers t ON t.cid = -1
  JOIN xp_personal_file pf ON pf.mid = t.mid
  LEFT JOIN academicdegree dg ON dg.agid = pf."AcademicDegree"
  LEFT JOIN academictitle tt ON tt.atid = pf."AcademicTitle"
  LEFT JOIN xp_teacher_edu e ON e.mid = t.mid AND e.dateedu BETWEEN y.begdate AND y.enddate
 WHERE y.enddate >= {BeginDate} AND y.begdate <= {EndDate}
 GROUP BY y.xp_key, y.enddate
