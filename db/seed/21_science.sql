-- The kind of the personnel-movement orders and its sub-kinds by the codes
-- the movements ask for: appointment '21' (a deputy's order too), transfer
-- '22', dismissal '24', transfer to a new place of service '25'.
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES (29, 'O', 'Приказы по персоналу');
INSERT INTO order_sub_type (order_type_id, name, code) VALUES
  (29, 'о назначении', '21'),
  (29, 'о переводе на должность', '22'),
  (29, 'об увольнении', '24'),
  (29, 'о переводе к новому месту службы', '25');
SELECT setval('order_types_order_type_id_seq', GREATEST(29, (SELECT max(order_type_id) FROM order_types)));

-- The kind of the orders that move learners, with its sub-kinds: the movement
-- forms ask for the sub-kinds by name, and a new order made from their picker
-- takes kind 3.
INSERT INTO order_types (order_type_id, doc_type, order_type) VALUES (3, 'O', 'Приказы по переменному составу');
INSERT INTO order_sub_type (order_type_id, name) VALUES
  (3, 'о переводе на следующий курс'),
  (3, 'о переводе в другую группу'),
  (3, 'о восстановлении'),
  (3, 'о выпуске'),
  (3, 'об отчислении'),
  (3, 'о приеме');

-- The kind of the learners' orders that carry a specification (no sub-kinds),
-- and the kinds of specification lines.
INSERT INTO order_types (doc_type, order_type) VALUES ('O', 'Приказы по обучающимся');
INSERT INTO order_spec_types (name) VALUES
  ('Зачисление'),
  ('Перевод'),
  ('Отчисление'),
  ('Восстановление'),
  ('Предоставление отпуска'),
  ('Назначение на должность'),
  ('Освобождение от должности'),
  ('Поощрение'),
  ('Прочее');

-- The sections of research works.
INSERT INTO nir_sections (ns_id, title) VALUES
  (1, 'Фундаментальные и поисковые исследования'),
  (2, 'Прикладные научные исследования'),
  (3, 'Опытно-конструкторские работы'),
  (4, 'Военно-научное сопровождение');
SELECT setval('nir_sections_ns_id_seq', 4);

-- The kinds of phases of research works, in list order.
INSERT INTO order_okr_phase_types (id, title, sort) VALUES
  (1, 'Научно-исследовательская работа', 1),
  (2, 'Эскизный проект', 2),
  (3, 'Технический проект', 3),
  (4, 'Разработка рабочей конструкторской документации', 4),
  (5, 'Изготовление опытного образца', 5),
  (6, 'Предварительные испытания', 6),
  (7, 'Государственные испытания', 7);
SELECT setval('order_okr_phase_types_id_seq', 7);

-- The item groups of the science plan's list sections IV, V and VII
-- (section II has none).
INSERT INTO c_science_load_groups (name, part) VALUES
  ('Научные труды и монографии', 4),
  ('Учебники и учебные пособия', 4),
  ('Статьи и доклады', 4),
  ('Изобретательская работа', 5),
  ('Рационализаторская работа', 5),
  ('Руководство научной работой', 7),
  ('Прочие мероприятия', 7);

-- The forms and kinds of science works and publications.
INSERT INTO publication_work_types (name) VALUES
  ('Статья'), ('Доклад'), ('Тезисы доклада'), ('Монография'), ('Учебное пособие'), ('Патент'), ('Свидетельство о регистрации программы');
INSERT INTO publication_pub_types (name) VALUES
  ('Журнал, рекомендованный ВАК'), ('Журнал'), ('Сборник научных трудов'), ('Материалы конференции'), ('Отдельное издание'), ('Электронное издание');
