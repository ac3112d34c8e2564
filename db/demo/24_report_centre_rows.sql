-- The report centre of the demo administrator: two favourites, and the
-- texts last typed for the summons (report 60 of the centre's table).
INSERT INTO xp_report_favorites (xp_rpt_id, mid)
SELECT r.xp_rpt_id, p.mid
  FROM xp_report r, people p
 WHERE p.login = 'admin' AND r.name IN ('Анализ посещаемости', 'Структура ВУЗа');
INSERT INTO xp_report_saves (xp_rpt_id, property_type, property_value) VALUES
  (60, 1, 'г. Новосибирск, ул. Иванова, 49, КПП № 1 военного института'),
  (60, 2, 'от ж/д вокзала «Новосибирск-Главный» автобусом № 8 до остановки «Военный институт»');
