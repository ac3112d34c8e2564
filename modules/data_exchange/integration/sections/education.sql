SELECT e.xp_key AS "Идентификатор", e.mid AS "Персональный идентификатор", e.name AS "Образовательное учреждение Тирса",
       lv.code AS "Код уровня образования ОКИН 30 34", lv.name AS "Уровень образования ОКИН 30 34",
       e.specnum AS "Код ОКСО специальности", e.specname AS "Название специальности",
       e.profnum AS "Код ОКПДР профессии", e.profname AS "Название профессии", e.enddate AS "Дата окончания обучения",
       e.docname AS "Наименование документа", e.docnum AS "Номер документа", e.docissuedate AS "Дата документа"
  FROM xp_teacher_edu_osn e
  LEFT JOIN okin lv ON lv.idokin = coalesce(e.obrokin, e.aftervuzokin)
  LEFT JOIN okin_razdel rz ON rz.idrazdel = lv.idrazdel
 WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = e.mid AND t.cid = -1)
