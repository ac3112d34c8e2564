-- The staffing map of the organisation tree; its template is added by the report editor.
INSERT INTO xp_report (name, category, "Order", enabled) VALUES ('Структура ВУЗа', 'Организационная структура', 1, 1);
