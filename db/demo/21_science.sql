-- Kinds of science works (doc_type 'S') beside the kinds of orders.
INSERT INTO order_types (doc_type, order_type) VALUES
  ('S', 'Научно-исследовательская работа'),
  ('S', 'Опытно-конструкторская работа'),
  ('S', 'Научная статья'),
  ('O', 'Приказ по личному составу');

INSERT INTO xp_contracts (c_number, c_date, infocard, ic_date) VALUES
  ('14/2025', '2025-02-10', 'ИК-2025-0014', '2025-02-12'),
  ('3/2026', '2026-01-20', 'ИК-2026-0003', '2026-01-22');

INSERT INTO xp_workfields (name) VALUES
  ('Автоматизированные системы управления войсками'),
  ('Военная педагогика и психология'),
  ('Робототехнические комплексы военного назначения');

-- leveltype: 0 other, 1 science company, 2 dissertation council.
INSERT INTO science_assoc_levels (LevelName, leveltype) VALUES
  ('Кафедральный', 0),
  ('Научная рота', 1),
  ('Диссертационный совет', 2);

-- Curriculum-side dictionaries: science specialities with their branches and
-- the customers, a military one from the register of offices and a civil one.
INSERT INTO science_specialization (code, name, branch, education_profile) VALUES
  ('2.3.1', 'Системный анализ, управление и обработка информации', ARRAY['технические науки', 'физико-математические науки'], NULL),
  ('2.3.5', 'Математическое и программное обеспечение вычислительных систем, комплексов и компьютерных сетей',
   ARRAY['технические науки', 'физико-математические науки'], NULL),
  ('2.2.13', 'Радиотехника, в том числе системы и устройства телевидения', ARRAY['технические науки'], NULL),
  ('5.8.7', 'Методология и технология профессионального образования', ARRAY['педагогические науки'], NULL);
INSERT INTO xp_clients (okpo, shortname, name, region, address, ismo, isdu, military_type, military_branch, mdid,
                        military_structure, order_pace, is_commisariat, commisariat) VALUES
  ('07712345', 'в/ч 11111', 'Войсковая часть 11111', 1, 'г. Москва, Хорошевское ш., д. 38', true, false, 1, 6, 1,
   'ЗВО', 'Учебный центр войсковой части 11111', true, 1),
  ('40312876', 'АО "НИИ Связь"', 'Акционерное общество "Научно-исследовательский институт связи"', 3,
   'г. Новосибирск, ул. Кирова, д. 27', false, false, NULL, NULL, NULL, NULL, NULL, false, NULL);

-- The science specialty of the adjunct programme (the FGT record form).
UPDATE edu_direction SET science_specialization = (SELECT sid FROM science_specialization WHERE code = '2.3.5')
 WHERE edu_direct_id = 4;

-- A research work led by a teacher of the tactics cathedra, with a performer.
INSERT INTO orders (doctype, ordernum, orderdate, nir_name, order_type_id, ord_close_date, nir_instructor_id,
                    nir_main_executor)
SELECT 'S', 'НИР-7', '2025-03-03', 'Исследование способов управления подразделениями связи в бою',
       (SELECT order_type_id FROM order_types WHERE order_type = 'Научно-исследовательская работа'), '2026-11-30',
       k.mid, i.mid
  FROM people k, people i WHERE k.login = 'kuznetsov' AND i.login = 'ivanova';
INSERT INTO order_people (idorder, mid)
SELECT o.idorder, p.mid FROM orders o, people p WHERE o.ordernum = 'НИР-7' AND p.login = 'titov';

-- The admission orders of the next intake ('о приеме' of order type 3), in
-- the months of the admission campaign.
INSERT INTO order_sub_type (order_type_id, name) VALUES (3, 'о приеме');
INSERT INTO orders (doctype, ordernum, orderdate, actual_date, nir_name, order_type_id, order_sub_type)
SELECT 'O', v.num, make_date(c.y + 1, v.m, v.d), make_date(c.y + 1, 8, 1), v.title, 3,
       (SELECT id FROM order_sub_type WHERE name = 'о приеме' ORDER BY id LIMIT 1)
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c,
       (VALUES ('215', 7, 28, 'О зачислении кандидатов в число курсантов'),
               ('231', 8, 12, 'О зачислении кандидатов из числа иностранных граждан')) v(num, m, d, title);
