SELECT l.mid AS "Персональный идентификатор", lo.code AS "ИД языка", lv.code AS "ИД степени владения"
  FROM (SELECT pf.mid, pf.foreignlanguage1 AS lang, pf.foreignlevel1 AS lvl FROM xp_personal_file pf
        UNION ALL SELECT pf.mid, pf.foreignlanguage2, pf.foreignlevel2 FROM xp_personal_file pf
        UNION ALL SELECT pf.mid, pf.foreignlanguage3, pf.foreignlevel3 FROM xp_personal_file pf) l
  JOIN okin lo ON lo.idokin = l.lang
  LEFT JOIN okin lv ON lv.idokin = l.lvl
