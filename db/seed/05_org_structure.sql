-- The type of term every new term gets, and the kinds of term grades the
-- journals and the forms refer to by key.
INSERT INTO term_types (term_type_id, term_type_name) VALUES (1, 'Семестр');
SELECT setval('term_types_term_type_id_seq', 1);

INSERT INTO term_grade_types (trmtid, title, "order") VALUES
  (5, 'Итоговая оценка за период', 1),
  (7, 'Дифференцированный зачет', 2),
  (8, 'Зачет', 3),
  (9, 'Экзамен', 4),
  (11, 'Допуск', 5),
  (12, 'Курсовая работа', 6);
SELECT setval('term_grade_types_trmtid_seq', 12);
