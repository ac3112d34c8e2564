SELECT extract(year FROM a.date)::integer AS "Год составления", count(*)::integer AS "Кандидаты/учащиеся",
       count(a.whenarrived)::integer AS "Из них прибыло",
       count(*) FILTER (WHERE EXISTS (SELECT 1 FROM xp_personal_file pf WHERE pf.applicantid = a.xp_key))::integer AS "Из них зачислено"
  FROM xp_applicant a
  LEFT JOIN studyyears sy ON sy.syid = a.studyyear
  LEFT JOIN school_year y ON y.xp_key = sy.school_year
 WHERE a.date::date BETWEEN {BeginDate} AND {EndDate}
 GROUP BY 1
