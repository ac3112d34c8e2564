SELECT x.applicant AS "Идентификатор кандидата", 'ЕГЭ'::character varying AS "Форма контроля", mc.code AS "Дисциплина",
       x.grade AS "Баллы"
  FROM (SELECT a.xp_key AS applicant, v.course, v.grade
          FROM xp_applicant a
         CROSS JOIN LATERAL (VALUES ('Русский язык', a.child_mark_russ), ('Математика', a.child_mark_math),
                                    ('Иностранный язык', a.child_mark_lang), ('Информатика', a.child_mark_info),
                                    ('История', a.child_mark_hist), ('Физика', a.child_mark_phys),
                                    ('География', a.child_mark_geog)) v(course, grade)
         WHERE v.grade IS NOT NULL) x
  LEFT JOIN meta_course mc ON mc.name = x.course
