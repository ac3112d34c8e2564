-- The kind of the orders that move learners, with its sub-kinds; the forms
-- ask for the sub-kinds by name and new orders of the movements take kind 3.
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES
  (3, 'O', 'Приказ по переменному составу');
SELECT setval('order_types_order_type_id_seq', (SELECT max(order_type_id) FROM order_types));
INSERT INTO order_sub_type (order_sub_type, order_type_id, name, code) VALUES
  (1, 3, 'о переводе на следующий курс', NULL),
  (2, 3, 'о переводе в другую группу', NULL),
  (3, 3, 'о восстановлении', NULL),
  (4, 3, 'о выпуске', NULL),
  (5, 3, 'об отчислении', NULL),
  (6, 3, 'о приеме', NULL);
SELECT setval('order_sub_type_order_sub_type_seq', (SELECT max(order_sub_type) FROM order_sub_type));
