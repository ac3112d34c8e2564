SELECT s.xp_key AS "Идентификатор", s.mid AS "Персональный идектификатор", s.datebeginstag AS "Дата с",
       s.dateendstag AS "Дата по", s.name AS "Действие", s.osnovanie AS "Основание", coalesce(s.isped, 0) <> 0 AS "Пед. стаж",
       s.structpodr AS "Организация Тирса", coalesce(s.isscience, 0) <> 0 AS "Научный стаж",
       coalesce(s.ispedscience, 0) <> 0 AS "Научно-педагогический стаж", coalesce(pos.name, s.post) AS "Должность",
       coalesce(d.name, s.structpodr) AS "Структурное подразделение", s.oklad AS "Оклад", fr.name AS "Причина увольнения",
       pos.tariff AS "Тарифный разряд"
  FROM xp_teacher_stag s
  LEFT JOIN vw_divisions d ON d.id = s.sdid
  LEFT JOIN positions pos ON pos.pid = s.positionid
  LEFT JOIN c_fire_reason fr ON fr.id = s.fire_reason
