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
INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, order_type_id, ord_close_date, nir_instructor_id,
                    nir_main_executor)
SELECT 'S', 'НИР-7', '2025-03-03', 'Исследование способов управления подразделениями связи в бою',
       (SELECT order_type_id FROM order_types WHERE order_type = 'Научно-исследовательская работа'), '2026-11-30',
       k.mid, i.mid
  FROM people k, people i WHERE k.login = 'kuznetsov' AND i.login = 'ivanova';
INSERT INTO order_people (idorder, mid)
SELECT o.idorder, p.mid FROM orders o, people p WHERE o.ordernum = 'НИР-7' AND p.login = 'titov';

-- The learners' orders (kind 3): a recent one of every sub-kind, which the
-- movement form's picker of the last sixty days shows, and the orders the
-- demo movements rest on, dated with them.
CREATE TEMP TABLE demo_learner_orders (sub text, title text) ON COMMIT DROP;
INSERT INTO demo_learner_orders VALUES
  ('о переводе на следующий курс', 'О переводе курсантов на следующий курс'),
  ('о переводе в другую группу', 'О переводе курсантов в другую учебную группу'),
  ('о восстановлении', 'О восстановлении в числе курсантов'),
  ('о выпуске', 'О выпуске курсантов'),
  ('об отчислении', 'Об отчислении курсантов'),
  ('о приеме', 'О приеме и зачислении курсантов');
INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type)
SELECT 'O', v.num, CURRENT_DATE - v.age, d.title, 3, st.order_sub_type
  FROM (VALUES ('о переводе на следующий курс', '231-у', 4), ('о переводе в другую группу', '228-у', 9),
               ('о восстановлении', '224-у', 16), ('о выпуске', '219-у', 27), ('об отчислении', '215-у', 38),
               ('о приеме', '209-у', 52)) v(sub, num, age)
  JOIN demo_learner_orders d ON d.sub = v.sub
  JOIN order_sub_type st ON st.name = v.sub AND st.order_type_id = 3;
-- The recent transfer order concerns the groups of the signal faculty.
INSERT INTO l_order_division (f_order, f_sdid)
SELECT idorder, 2 FROM orders WHERE ordernum = '228-у' AND order_type_id = 3;
WITH need AS (
  SELECT DISTINCT t.xp_date,
         CASE WHEN t.xp_status IN (1, 12) THEN 'о переводе на следующий курс'
              WHEN t.xp_status IN (2, 9) THEN 'о переводе в другую группу'
              WHEN t.xp_status = 3 THEN 'о восстановлении'
              WHEN t.xp_status = 4 THEN 'о выпуске'
              WHEN t.xp_status IN (5, 6, 8) THEN 'об отчислении'
              ELSE 'о приеме' END AS sub
    FROM groupuser_transfer t WHERE t.cid = -1 AND t.xp_status IN (1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13)),
made AS (
  INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type)
  SELECT 'O', (100 + row_number() OVER (ORDER BY n.xp_date, n.sub))::text || '-у', n.xp_date, d.title, 3, st.order_sub_type
    FROM need n
    JOIN demo_learner_orders d ON d.sub = n.sub
    JOIN order_sub_type st ON st.name = n.sub AND st.order_type_id = 3
  RETURNING idorder, ordernum, orderdate, order_sub_type)
UPDATE groupuser_transfer t
   SET order_id = m.idorder, prikaz = concat(m.ordernum, ' от ', to_char(m.orderdate, 'DD.MM.YY'))
  FROM made m JOIN order_sub_type st ON st.order_sub_type = m.order_sub_type
 WHERE t.cid = -1 AND m.orderdate = t.xp_date
   AND st.name = CASE WHEN t.xp_status IN (1, 12) THEN 'о переводе на следующий курс'
                      WHEN t.xp_status IN (2, 9) THEN 'о переводе в другую группу'
                      WHEN t.xp_status = 3 THEN 'о восстановлении'
                      WHEN t.xp_status = 4 THEN 'о выпуске'
                      WHEN t.xp_status IN (5, 6, 8) THEN 'об отчислении'
                      ELSE 'о приеме' END;

-- The admission orders of the next intake ('о приеме' of order type 3, seeded), in
-- the months of the admission campaign.
INSERT INTO orders (doc_type, ordernum, orderdate, actual_date, nir_name, order_type_id, order_sub_type)
SELECT 'O', v.num, make_date(c.y + 1, v.m, v.d), make_date(c.y + 1, 8, 1), v.title, 3,
       (SELECT order_sub_type FROM order_sub_type WHERE order_type_id = 3 AND name = 'о приеме')
  FROM (SELECT extract(year FROM begdate)::integer AS y FROM school_year WHERE xp_key = 3) c,
       (VALUES ('215', 7, 28, 'О зачислении кандидатов в число курсантов'),
               ('231', 8, 12, 'О зачислении кандидатов из числа иностранных граждан')) v(num, m, d, title);

-- The orders of the end of the last school year for the communications
-- faculty (ФЭС): the move to the next course and the graduation, which the
-- new school year's window offers.
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_sub_type)
SELECT v.id, 'O', v.num, y.enddate - v.before, v.title, 3, st.order_sub_type
  FROM (VALUES (901, 'о переводе на следующий курс', '196-у', 10, 'О переводе курсантов факультета связи на следующий курс'),
               (902, 'о выпуске', '194-у', 14, 'О выпуске курсантов и слушателей факультета связи')) v(id, sub, num, before, title)
  JOIN order_sub_type st ON st.name = v.sub AND st.order_type_id = 3
  CROSS JOIN school_year y
 WHERE y.xp_key = 2;
INSERT INTO l_order_division (f_order, f_sdid) VALUES (901, 2), (902, 2);

-- Orders of this school year with their signing: an appointment of the
-- personnel orders for the tactics cathedra, signed by the head of the
-- institution, approved by two of the staff; and an
-- order of the learners' orders of the signal faculty with its specification.
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, actual_date, nir_name, title, order_type_id, order_sub_type,
                    order_state, signatory1, signatory2, comment, nir_instructor_id, hastz, hasplan, tz_complement,
                    plan_complement)
SELECT 910, 'O', '142-к', current_date - 12, current_date - 10, 'Начальника института',
       'О назначении на должность преподавателя кафедры тактики и общевойсковой подготовки', 29, st.order_sub_type,
       true, s1.mid, s2.mid, 'Выписка направлена в отдел кадров', -1, true, true, true, true
  FROM order_sub_type st, people s1, people s2
 WHERE st.order_type_id = 29 AND st.code = '21' AND s1.login = 'admin' AND s2.login = 'kuznetsov';
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, title, order_type_id, order_state, signatory1,
                    comment, nir_instructor_id, hastz, hasplan, tz_complement, plan_complement)
SELECT 911, 'O', '247-у', current_date - 6, 'Начальника института', 'По строевой части (обучающиеся)', t.order_type_id,
       true, s1.mid, 'Объявить личному составу факультета', -1, true, true, true, true
  FROM order_types t, people s1
 WHERE t.order_type = 'Приказы по обучающимся' AND s1.login = 'admin';
-- An older order of the learners' orders, closed, whose file still lies flat
-- in the folder "orders" (db/demo/store/orders).
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, actual_date, nir_name, title, order_type_id, order_sub_type,
                    order_state, ord_close_date, signatory1, nir_instructor_id)
SELECT 905, 'O', '87-у', make_date(extract(year FROM y.begdate)::int, 9, 1), make_date(extract(year FROM y.begdate)::int, 9, 1),
       'Начальника института', 'О восстановлении в числе курсантов', 3, st.order_sub_type, false, y.enddate, s1.mid, -1
  FROM school_year y, order_sub_type st, people s1
 WHERE y.xp_key = 2 AND st.order_type_id = 3 AND st.name = 'о восстановлении' AND s1.login = 'admin';
INSERT INTO order_file (idorder, filename) VALUES (905, 'Приказ 87-у.txt');
INSERT INTO l_order_division (f_order, f_sdid) VALUES (910, 1 | 536870912), (911, 2), (905, 0);
INSERT INTO order_people (idorder, mid)
SELECT o.idorder, p.mid
  FROM (VALUES (910, 'morozov'), (910, 'ershova'), (911, 'titov')) o(idorder, login)
  JOIN people p ON p.login = o.login;
INSERT INTO order_spec (idorder, idorderspectype, name)
SELECT 911, t.idorderspectype, v.name
  FROM (VALUES (1, 'Зачисление', 'Зачислить в списки 1 курса факультета связи курсантов, прибывших из других вузов'),
               (2, 'Перевод', 'Перевести курсанта 2 курса из учебной группы С-21 в учебную группу С-22'),
               (3, 'Предоставление отпуска', 'Предоставить курсантам 3 курса отпуск по болезни'))
       v(n, kind, name)
  JOIN order_spec_types t ON t.name = v.kind
 ORDER BY v.n;
SELECT setval('orders_idorder_seq', GREATEST(911, (SELECT max(idorder) FROM orders)));

-- Science works of this year and the last, with their units, approvers and a
-- customer, for the science works list, its report and the plan.
INSERT INTO orders (doc_type, ordernum, orderdate, nir_name, order_type_id, order_state, ord_close_date, category,
                    okr_code, nir_content, "deadline_radio_YearPeriod", deadline_year, client, nir_instructor_id,
                    ord_content)
SELECT 'S', v.num, v.d::date, v.name, t.order_type_id, v.active, v.closed::date, v.cat, v.code, v.result, 0, v.deadline,
       (SELECT idclient FROM xp_clients WHERE shortname = v.client), k.mid, v.content
  FROM (VALUES ('НИР-12', '2026-02-16', 'Научно-исследовательская работа', 'Обоснование требований к защищённым радиосетям тактического звена',
                true, NULL, 1, 'Радиосеть-26', 'Тактико-технические требования к радиосетям', '2027', 'АО "НИИ Связь"',
                'Исследование устойчивости радиосетей в условиях помех'),
               ('ОКР-3', '2026-04-06', 'Опытно-конструкторская работа', 'Разработка тренажёра развёртывания узла связи',
                true, NULL, 2, 'Тренажёр-У', 'Опытный образец тренажёра', '2026', 'в/ч 11111',
                'Тренажёр для занятий по развёртыванию полевого узла связи'),
               ('НИР-9', '2025-09-15', 'Научно-исследовательская работа', 'Методика оценки подготовленности выпускников',
                false, '2026-06-30', 3, 'Выпускник-25', 'Методика и рекомендации', '2026', NULL,
                'Оценка подготовленности выпускников по отзывам из войск'))
       v(num, d, kind, name, active, closed, cat, code, result, deadline, client, content)
  JOIN order_types t ON t.doc_type = 'S' AND t.order_type = v.kind
  CROSS JOIN people k WHERE k.login = 'kuznetsov';
INSERT INTO l_order_division (f_order, f_sdid)
SELECT o.idorder, v.sdid
  FROM (VALUES ('НИР-12', 2), ('НИР-12', 1 | 536870912), ('ОКР-3', 1 | 536870912), ('НИР-9', 0)) v(num, sdid)
  JOIN orders o ON o.doc_type = 'S' AND o.ordernum = v.num;
INSERT INTO order_people (idorder, mid)
SELECT o.idorder, p.mid
  FROM (VALUES ('НИР-12', 'titov'), ('НИР-12', 'ivanova'), ('ОКР-3', 'morozov'), ('НИР-9', 'ershova')) v(num, login)
  JOIN orders o ON o.doc_type = 'S' AND o.ordernum = v.num
  JOIN people p ON p.login = v.login;

-- The research works as their record shows them: the leaders (one chosen
-- from the staff, one typed), the responsible executor, a learner among the
-- performers, the problem area, the section, the stamps and the co-executing
-- cathedra and organisations; the closed work keeps its closing date.
UPDATE orders o
   SET nir_instructor = v.leader, nir_instructor_id = CASE WHEN v.chosen THEN o.nir_instructor_id END,
       nir_subinstructor = v.deputy, nir_main_executor = e.mid,
       field = (SELECT idfield FROM xp_workfields WHERE name = v.area), nir_section = v.section, security = v.stamp,
       okr_case_number = v.case_no, hastz = v.tz, hasplan = true, hasprogram = true, tz_date_approv = v.tz_date,
       tz_security = CASE WHEN v.tz THEN 'для служебного пользования' END,
       okr_role = v.role, contract = (SELECT idcontract FROM xp_contracts WHERE c_number = v.contract),
       nir_character = v.kind, nir_direct = 'Связь и автоматизированные системы управления'
  FROM (VALUES ('НИР-12', true, 'Кузнецов Сергей Петрович', 'к.т.н. Лебедев Игорь Олегович', 'ivanova',
                'Автоматизированные системы управления войсками', 2, 'секретно', '12/с', true, DATE '2026-03-02',
                'Головной исполнитель НИР', '3/2026', 'прикладная'),
               ('ОКР-3', true, 'Кузнецов Сергей Петрович', NULL, 'morozov', 'Робототехнические комплексы военного назначения', 3,
                'не секретно', NULL, false, NULL, 'Исполнитель СЧ ОКР', '14/2025', 'опытно-конструкторская'),
               ('НИР-9', false, 'д.п.н., профессор Волков Андрей Николаевич', NULL, 'ershova',
                'Военная педагогика и психология', 2, 'для служебного пользования (ДСП)', NULL, false, NULL,
                'Головной исполнитель НИР', NULL, 'поисковая'))
       v(num, chosen, leader, deputy, executor, area, section, stamp, case_no, tz, tz_date, role, contract, kind)
  JOIN people e ON e.login = v.executor
 WHERE o.doc_type = 'S' AND o.ordernum = v.num;
UPDATE orders SET order_state = false, date_accept = '2026-06-25', accept_act = 'АП-9'
 WHERE doc_type = 'S' AND ordernum = 'НИР-9';
INSERT INTO order_people (idorder, mid)
SELECT o.idorder, p.mid FROM orders o JOIN people p ON p.login = 'belov' WHERE o.doc_type = 'S' AND o.ordernum = 'НИР-12';
INSERT INTO l_order_kafedra_coexecutors (idorder, idsd)
SELECT o.idorder, v.sdid
  FROM (VALUES ('НИР-12', 1 | 536870912), ('ОКР-3', 2)) v(num, sdid)
  JOIN orders o ON o.doc_type = 'S' AND o.ordernum = v.num;
INSERT INTO l_order_org_coexecutors (idorder, idclient)
SELECT o.idorder, c.idclient
  FROM (VALUES ('НИР-12', 'АО "НИИ Связь"'), ('ОКР-3', 'в/ч 11111')) v(num, client)
  JOIN orders o ON o.doc_type = 'S' AND o.ordernum = v.num
  JOIN xp_clients c ON c.shortname = v.client;
-- An experimental design work whose folder holds its technical task
-- (db/demo/store/orders/920).
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_state, category, okr_code,
                    okr_index, "deadline_radio_YearPeriod", deadline_period, client, nir_instructor, nir_instructor_id,
                    nir_main_executor, field, nir_section, security, hastz, hasplan, tz_complement, plan_complement,
                    tz_date_approv, tz_date_beg, tz_date_end, tz_security, okr_role, okr_specification, ord_content,
                    nir_content, nir_result)
SELECT 920, 'S', 'ОКР-5', '2026-09-01', 'Разработка мобильного комплекса обучения связистов', t.order_type_id, true, 2,
       'Комплекс-С', 'ОКР-5/26', 1, '2027-12-20', c.idclient, 'Кузнецов Сергей Петрович', k.mid, m.mid,
       (SELECT idfield FROM xp_workfields WHERE name = 'Автоматизированные системы управления войсками'), 3, 'не секретно',
       true, true, false, false, '2026-08-25', '2026-09-01', '2027-12-20', 'не секретно', 'Головной исполнитель ОКР',
       'ТТЗ на мобильный комплекс обучения', 'Опытный образец и эксплуатационная документация',
       'Создание мобильного комплекса для полевых занятий по связи', 'Опытный образец комплекса'
  FROM order_types t, xp_clients c, people k, people m
 WHERE t.doc_type = 'S' AND t.order_type = 'Опытно-конструкторская работа' AND c.shortname = 'в/ч 11111'
   AND k.login = 'kuznetsov' AND m.login = 'morozov';
INSERT INTO l_order_division (f_order, f_sdid) VALUES (920, 1 | 536870912);
INSERT INTO order_people (idorder, mid) SELECT 920, mid FROM people WHERE login IN ('morozov', 'titov', 'orlova');
INSERT INTO l_order_org_coexecutors (idorder, idclient) SELECT 920, idclient FROM xp_clients WHERE shortname = 'АО "НИИ Связь"';
SELECT setval('orders_idorder_seq', GREATEST(920, (SELECT max(idorder) FROM orders)));
-- Its phases with their reporting documents (the acceptance act of the first
-- phase, the implementation act of the work) and a council with members;
-- the phases' files lie in db/demo/store/nir_okrphases/920.
INSERT INTO order_okr_phases (id, id_order, title, id_phase_type, begin_date, end_date, report_ind_type, organizations, mids,
                              acceptance_certificate, acceptance_certificate_date)
SELECT v.id, 920, v.title, v.kind, v.b::date, v.e::date, v.report, v.orgs,
       ARRAY(SELECT mid FROM people WHERE login = ANY (v.logins) ORDER BY mid), v.cert, v.cert_date::date
  FROM (VALUES (9201, 'Этап 1. Эскизный проект', 2, '2026-09-01', '2026-12-20', 0, 'АО "НИИ Связь"', ARRAY['morozov', 'titov'],
                'АП-1/26', '2026-12-18'),
               (9202, 'Этап 2. Изготовление опытного образца', 5, '2027-01-10', '2027-12-20', 1, NULL, ARRAY['morozov', 'orlova'],
                NULL, NULL)) v(id, title, kind, b, e, report, orgs, logins, cert, cert_date);
SELECT setval('order_okr_phases_id_seq', GREATEST(9202, (SELECT max(id) FROM order_okr_phases)));
INSERT INTO order_okr_phases_docs (idorder, id_order_okr_phase, title, type, number, ref_number, date, is_act_accept, is_act_release)
VALUES (920, 9201, 'Пояснительная записка эскизного проекта', 'ЭСКИЗНЫЙ ПРОЕКТ(ЭП)', 'ЭП-01', 'исх. 112', '2026-12-10', false, false),
       (920, 9201, 'Акт приемки эскизного проекта', 'НАУЧНО-ТЕХНИЧЕСКИЙ ОТЧЕТ (НТД)', 'АП-1/26', NULL, '2026-12-18', true, false),
       (920, 9201, 'Акт реализации результатов ОКР-5', 'ПИСЬМО', 'АР-1/26', 'исх. 130', '2026-12-22', false, true),
       (NULL, NULL, 'Программа и методики испытаний', 'ПРОГРАММА И МЕТОДИКИ  (ПМ)', 'ПМ-05', NULL, '2027-01-15', false, false);
UPDATE orders SET accept_act = 'Акт приемки эскизно', date_accept = '2026-12-18', release_act = 'Акт реализации резул',
                  date_release = '2026-12-22'
 WHERE idorder = 920;
INSERT INTO order_okr_phases_councils (id_order_okr_phase, title, date, protocol, resolution, mids)
SELECT 9201, 'НТС по эскизному проекту', '2026-12-15', '7', 'Эскизный проект одобрить, работу продолжить',
       ARRAY(SELECT mid FROM people WHERE login IN ('kuznetsov', 'ivanova', 'morozov') ORDER BY mid);

-- The staff service records the appointment order made: by its id, and an
-- older one that names it only in its basis text.
INSERT INTO xp_teacher_stag (mid, datebeginstag, post, structpodr, oklad, idorder, osnovanie, is_overlay)
SELECT p.mid, o.actual_date, 'Преподаватель', 'Кафедра тактики и общевойсковой подготовки', 32000, v.byid, v.basis, false
  FROM orders o
  CROSS JOIN (VALUES ('morozov', 910, NULL), ('ershova', NULL, '№ 142-к от ' || to_char(current_date - 12, 'DD.MM.YYYY')))
       v(login, byid, basis)
  JOIN people p ON p.login = v.login
 WHERE o.idorder = 910;
-- The dismissal reasons in the wording the personnel orders print.
UPDATE c_fire_reason SET name = shortname WHERE name IS NULL;

-- Dissertations of this school year and the last: a staff dissertant with a
-- supervisor from the staff, a typed outside author with a typed supervisor.
INSERT INTO dissertations (syid, mid, author, topic, type, problems, direction, begdate, enddate, plandefensedate,
                           sciencebranch, science_specialization, dissertationcouncil, dissertationstate, chief, chief_text,
                           isincludedbyorder, isincludedinannualplan, faculty_id, labor_costs, results)
SELECT 3, d.mid, NULL, 'Методика оценки устойчивости сетей связи тактического звена', 'кандидатская',
       'Устойчивость связи', 'Системный анализ', '2025-10-01', '2028-06-30', '2028-05-20', 'технические науки',
       (SELECT sid FROM science_specialization WHERE code = '2.3.1'), 'Д 215.001.01', 'Подготовка второй главы', c.mid, NULL,
       '1', '1', 1 | 536870912, 1200, 'Методика и программный комплекс оценки'
  FROM people d, people c WHERE d.login = 'morozov' AND c.login = 'ivanova';
INSERT INTO dissertations (syid, mid, author, topic, type, begdate, sciencebranch, science_specialization, dissertationstate,
                           chief, chief_text, isincludedinprospectiveplan, faculty_id, labor_costs)
VALUES (2, 0, 'Соловьёв Игорь Андреевич', 'Педагогические условия подготовки командиров подразделений связи', 'докторская',
        '2024-09-01', 'педагогические науки', (SELECT sid FROM science_specialization WHERE code = '5.8.7'), 'Утверждена тема',
        0, 'проф. Воронцов А. Н. (ВАС)', '1', 0, 800);

-- A science company with a card for its member, and a dissertation council
-- of staff and external members with its chairman, deputy and secretary.
INSERT INTO external_members (fio, rank) VALUES
  ('Сафронов Виктор Петрович', 'Профессор МГТУ им. Н.Э. Баумана, д.т.н.'),
  ('Лаптева Ольга Игоревна', 'Ведущий научный сотрудник НИИ связи, к.т.н.');
INSERT INTO science_assoc (name, assocname, salid, faculty, num, code, location, contactinformation, operationmode, chief)
SELECT 'Научная рота', '1-я научная рота', l.salid, (SELECT min(idfaculty) FROM faculty), '1', 'НР-1',
       'Учебный корпус № 3, ауд. 310', 'тел. 22-15, дежурный по роте', 'Пн-Пт 9:00-18:00',
       (SELECT mid FROM people WHERE login = 'ershova')
  FROM science_assoc_levels l WHERE l.leveltype = 1;
INSERT INTO science_assoc_mids (said, mid, state, is_external_member, data_solder, education, experience,
                                subject_research, accessory)
SELECT a.said, p.mid, CASE WHEN p.login = 'ershova' THEN 'Руководитель' ELSE 'Участник' END, false,
       CASE WHEN p.login = 'orlova' THEN 'Военнослужащая по контракту с 2024 г.' END,
       CASE WHEN p.login = 'orlova' THEN 'Высшее, МГТУ им. Н.Э. Баумана, 2024' END,
       CASE WHEN p.login = 'orlova' THEN 'Инженер-программист, 1 год' END,
       CASE WHEN p.login = 'orlova' THEN 'Обработка данных в системах управления' END,
       CASE WHEN p.login = 'orlova' THEN 'Оператор научной роты' END
  FROM science_assoc a, people p WHERE a.assocname = '1-я научная рота' AND p.login IN ('ershova', 'orlova');
INSERT INTO science_assoc (name, assocname, salid, num, code)
SELECT 'Диссертационный совет', 'Диссертационный совет Д 215.001.01', l.salid, 'Д 215.001.01', 'ДС-1'
  FROM science_assoc_levels l WHERE l.leveltype = 2;
INSERT INTO science_assoc_mids (said, mid, state, is_external_member)
SELECT a.said, p.mid, 'Участник', false
  FROM science_assoc a, people p WHERE a.assocname = 'Диссертационный совет Д 215.001.01'
   AND p.login IN ('titov', 'ershova')
UNION ALL
SELECT a.said, e.id, 'Участник', true
  FROM science_assoc a, external_members e WHERE a.assocname = 'Диссертационный совет Д 215.001.01';
UPDATE science_assoc a
   SET chief = (SELECT mid FROM people WHERE login = 'titov'),
       subchief = (SELECT id FROM external_members WHERE fio = 'Сафронов Виктор Петрович'),
       secretary = (SELECT mid FROM people WHERE login = 'ershova')
 WHERE a.assocname = 'Диссертационный совет Д 215.001.01';

-- The final qualification works of group 111 in the current school year,
-- written in tactics: both learners with their topics and supervisors.
INSERT INTO theses (syid, gid, cid)
SELECT sy.xp_key, g.gid, c.cid
  FROM school_year sy, groupname g, courses c
 WHERE sy.name = '2026-2027' AND g.name = '111' AND c.title = 'Общая тактика';
INSERT INTO thesis_student (theses_id, student, teacher, thema)
SELECT t.id, s.mid, tp.mid, v.thema
  FROM (VALUES ('belov', 'kuznetsov', 'Организация управления мотострелковым батальоном в наступлении'),
               ('orlova', 'morozov', 'Применение беспилотных средств разведки в обороне роты')) AS v(student, teacher, thema)
  JOIN people s ON s.login = v.student
  JOIN people tp ON tp.login = v.teacher
  JOIN theses t ON t.gid = (SELECT gid FROM groupname WHERE name = '111')
               AND t.syid = (SELECT xp_key FROM school_year WHERE name = '2026-2027');

-- The yearly science reports: last year's approved one with its signed
-- document (db/demo/store/science_report/1/) and this year's draft, each
-- with rows in every section.
INSERT INTO science_report (id, "year", title, status, plan_date, comment, approve, agree, sign,
    approve_position_title, approve_fio_title, approve_date, agree_position_title, agree_fio_title, agree_date,
    sign_position_title, sign_fio_title, sign_date,
    col1, col1_s, col2, col2_s, col3, col3_s, col4, col4_s, col5, col5_s, col6, col6_s,
    col7_1, col7_2, col8_1, col8_2, col9, col10, footnote1, footnote5,
    plrirr, dissert, other_results, negative, summary) VALUES
  (1, 2025, 'Отчет о научной работе академии за 2025 год', 3, '2026-01-20', 'Утверждён на учёном совете, протокол № 5',
   1, 1, 1, 'Начальник академии', 'генерал-майор А. В. Соколов', '2026-01-20',
   'Заместитель начальника академии по учебной и научной работе', 'полковник О. С. Кузнецов', '2026-01-15',
   'Начальник научно-исследовательского отдела', 'полковник М. П. Иванова', '2026-01-12',
   6, 2, 5, 2, 2, 0, 2, 0, 4, 1, 4, 1, 18, 7, 3, 1, 64, 'Показатели приведены по плану научной работы на 2025 год',
   'Из них две работы по заказу штаба округа', 'Одна конференция перенесена на 2026 год',
   'Подано 3 рационализаторских предложения, получен 1 патент на полезную модель',
   'Защищены 2 кандидатские диссертации',
   'Подготовлено 2 учебных пособия по результатам НИР',
   'Задержка сдачи отчётов по двум этапам ОКР',
   'Продолжить исследования по тематике применения беспилотных средств'),
  (2, 2026, 'Отчет о научной работе академии за 2026 год', 1, NULL, 'Черновик, собираются данные кафедр',
   0, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   5, 1, 2, 0, 1, 0, 0, 0, 3, 0, 1, 0, 19, 8, 3, 1, 66, NULL, NULL, NULL,
   'Планируется подача 2 заявок на изобретения', NULL, NULL, NULL, NULL);
SELECT setval('science_report_id_seq', GREATEST(2, (SELECT max(id) FROM science_report)));
INSERT INTO science_report_results (sr_id, num, title, results, estimation, labor_plan, labor_fact) VALUES
  (1, 1, 'НИР «Рубеж», шифр Р-25', 'Методика оценки устойчивости управления', 'Сокращение сроков планирования на 15 %', '1200 ч', '1180 ч'),
  (1, 2, 'НИР «Щит», шифр Щ-25', 'Модель защищённого обмена данными', 'Внедрение в учебный процесс кафедры связи', '900 ч', '940 ч'),
  (2, 1, 'НИР «Вектор», шифр В-26', 'Промежуточный отчёт по первому этапу', 'Ожидается к концу года', '1000 ч', '420 ч');
INSERT INTO science_report_oper (science_report, tema, goal, task, result, start_date, end_date, document, hours, contractor) VALUES
  (1, 'Анализ опыта учений «Запад»', 'Обобщение опыта', 'Подготовить аналитическую записку', 'Записка направлена в штаб округа',
   '2025-03-01', '2025-04-15', 'Исх. № 214 от 16.04.2025', '160 ч', 'Кафедра тактики'),
  (1, 'Экспертиза проекта наставления', 'Оценка проекта', 'Подготовить заключение', 'Заключение представлено',
   '2025-09-10', '2025-10-01', 'Исх. № 512 от 02.10.2025', '80 ч', 'Научно-исследовательский отдел'),
  (2, 'Обзор средств моделирования боя', 'Выбор средств для учебного центра', 'Сравнить три системы', NULL,
   '2026-02-01', '2026-03-31', NULL, '60 ч', 'Кафедра тактики');
INSERT INTO science_report_forums (sr_id, num, title, place, tema, goal, members, orators, results, labor_fact) VALUES
  (1, 1, 'Штаб Западного военного округа', 'Академия, актовый зал', 'Управление войсками в современных операциях',
   'Обмен опытом', '120 человек, 14 организаций', '12 докладов', 'Принята резолюция конференции', '300 ч'),
  (2, 1, 'Главное управление подготовки', 'Академия, ауд. 210', 'Цифровые технологии в обучении',
   'Обсуждение планов', '60 человек', '8 докладов', NULL, '120 ч');
INSERT INTO science_report_trainings (sr_id, place, title, goal, results, members, period, labor_fact, description, estimation) VALUES
  (1, 'Полигон «Мулино»', 'Исследование на КШУ «Запад-2025»', 'Проверка методики', 'Методика подтверждена',
   'Руководитель — полковник О. С. Кузнецов, 6 сотрудников', 'сентябрь 2025', '240 ч',
   'Получены данные о времени цикла управления', 'Сокращение цикла управления на 10 %'),
  (2, 'Учебный центр академии', 'Опытное учение с применением БПЛА', 'Сбор исходных данных', NULL,
   'Руководитель — полковник М. П. Иванова, 4 сотрудника', 'май 2026', '80 ч', NULL, NULL);

-- Science plans of the current year: the institution's, ready, and the
-- tactics cathedra's project, with items in the four list sections.
INSERT INTO science_plan (year, title, status, depid, comment, approve, approve_position_title, approve_fio_title,
                          approve_rank, agree, sign, marking, marking_content, prior_research, publications,
                          goal1_name, goal1_desc, goal2_name, goal3_name, ukaz)
SELECT extract(year FROM current_date)::int, v.title, v.status, v.depid, v.note, v.approve, v.pos, v.fio, v.rank,
       false, false, true, 'Для служебного пользования', v.prior, v.publ,
       'Развитие теории и практики материально-технического обеспечения Нордвал, научного обоснования и сопровождения программ и планов строительства, подготовки и применения системы МТО Нордвал.',
       v.goal1,
       'Развитие и совершенствование системы МТО, создание перспективных образцов ВВТ (ракетно-артиллерийское вооружение).',
       'Совершенствование образовательного процесса академии.', v.ukaz
  FROM (VALUES
    ('План научной работы института', 2, NULL::int, 'Согласован с учебно-методическим отделом', true,
     'Начальник института', 'И.И. Петров', 'генерал-майор',
     'полковник Морозов А.С.', 'подполковник Кузнецов В.П.' || E'\n' || 'майор Лебедев Н.А.',
     'Обобщение опыта применения подразделений в современных вооружённых конфликтах.',
     'Планы научной работы кафедр представить до 1 февраля.'),
    ('План научной работы кафедры тактики', 1, 1 | 536870912, NULL, false, NULL, NULL, NULL, NULL, NULL,
     'Разработка методики тактической подготовки курсантов на тренажёрах.', NULL)
  ) v(title, status, depid, note, approve, pos, fio, rank, prior, publ, goal1, ukaz);
INSERT INTO science_load (science_plan, part, grp, manager, name, goal, work_time, staff, load)
SELECT p.id, v.part, (SELECT g.id FROM c_science_load_groups g WHERE g.name = v.grp), m.mid, v.name, v.goal, v.wtime,
       v.staff, v.load
  FROM science_plan p
  JOIN (VALUES
    ('План научной работы института', 2, NULL, 'morozov', 'Исследование на командно-штабном учении «Запад»',
     'Оценка управляемости подразделений связи в ходе учения', 'сентябрь', 'Преподаватели кафедры тактики', 40),
    ('План научной работы института', 4, 'Учебники и учебные пособия', 'kuznetsov', 'Учебное пособие «Организация марша»',
     'Подготовка учебного пособия для курсантов 2 курса', 'I квартал', 'Кафедра тактики', 120),
    ('План научной работы института', 4, 'Статьи и доклады', 'lebedev', 'Статья в сборнике трудов института',
     'Публикация результатов исследования', 'II квартал', NULL, 16),
    ('План научной работы института', 5, 'Рационализаторская работа', 'kuznetsov', 'Тренажёр для отработки нормативов',
     'Рационализаторское предложение по учебному тренажёру', 'в течение года', 'Лаборатория кафедры', 30),
    ('План научной работы института', 7, 'Руководство научной работой', 'morozov', 'Заседания научно-технического совета',
     'Рассмотрение планов и отчётов кафедр', 'ежеквартально', 'Члены совета', 12),
    ('План научной работы кафедры тактики', 4, 'Научные труды и монографии', 'morozov', 'Монография по тактике подразделений',
     'Обобщение опыта боевого применения', 'в течение года', 'Кафедра тактики', 200)
  ) v(title, part, grp, login, name, goal, wtime, staff, load) ON v.title = p.title
  LEFT JOIN people m ON m.mid = (SELECT min(x.mid) FROM people x WHERE x.login = v.login AND x.mid IN (SELECT mid FROM teachers));

-- Science works and events of the autumn and of the last years, with their
-- authors of several divisions (one learner), supervisors, hours and files
-- (db/demo/store/Publication/<id>/).
INSERT INTO publications (id, work_type, pub_type, pub_date, pub_level, name, res_num, "type_publ_VAC", citation_index,
                          citation_count, citation_publication, web_of_science_index, web_of_science_count,
                          web_of_science_publication, scopus_index, scopus_count, scopus_publication, international_data,
                          volume, has_copy, url, files, place)
SELECT v.id, w.id, t.id, v.pub_date::timestamp, v.pub_level, v.name, v.res_num, v.vac, v.rinc, v.rinc_count, v.rinc_pub,
       NULL, v.wos_count, v.wos_pub, NULL, NULL, 'False', NULL, v.volume, v.has_copy, v.url, v.files, v.place
  FROM (VALUES
    (901, 'Статья', 'Журнал, рекомендованный ВАК', '2026-10-20 10:15', 7,
     'Оценка устойчивости управления подразделениями в условиях РЭБ', 'НР-2026-14', 'Военная мысль', '0,412', 6, 'True',
     NULL, 'False', 9, 1, 'https://vm.example.ru/2026/10', 1, 'Москва, журнал «Военная мысль», № 10'),
    (902, 'Доклад', 'Материалы конференции', '2026-10-28 14:00', 5,
     'Применение тренажёров в подготовке расчётов связи', NULL, NULL, NULL, NULL, 'False', NULL, 'False', 4, 1, NULL, 1,
     'Санкт-Петербург, межрегиональная конференция'),
    (903, 'Тезисы доклада', 'Сборник научных трудов', '2026-11-05 09:30', 1,
     'Опыт организации самостоятельной работы курсантов', NULL, NULL, NULL, NULL, 'False', NULL, 'False', 2, 0, NULL, 0,
     'Академия, сборник трудов курсантов'),
    (904, 'Учебное пособие', 'Отдельное издание', '2025-06-16 12:00', 1,
     'Тактика общевойсковых подразделений: учебное пособие', 'УП-2025-03', NULL, NULL, NULL, 'False', NULL, 'False', 184,
     1, NULL, 0, 'Академия, издательство'),
    (905, 'Статья', 'Журнал', '2024-03-12 11:00', 8,
     'Modelling of command cycles in joint exercises', NULL, NULL, '0,118', 3, 'True', 2, 'True', 12, 1,
     'https://doi.example.org/10.1000/cc.2024.5', 0, 'Journal of Defence Studies')
  ) v(id, work_type, pub_type, pub_date, pub_level, name, res_num, vac, rinc, rinc_count, rinc_pub, wos_count, wos_pub, volume,
      has_copy, url, files, place)
  LEFT JOIN publication_work_types w ON w.name = v.work_type
  LEFT JOIN publication_pub_types t ON t.name = v.pub_type;
UPDATE publications SET web_of_science_index = 'WOS:000118' WHERE id = 905;
SELECT setval('publications_id_seq', GREATEST(905, (SELECT max(id) FROM publications)));
INSERT INTO publication_mids (publication, mid, depid, supervisor, hours)
SELECT v.publication, p.mid, v.depid, v.supervisor, v.hours
  FROM (VALUES
    (901, 'titov', 3 | 268435456, NULL, 120),
    (901, 'morozov', 1 | 536870912, NULL, 80),
    (902, 'ershova', 1 | 536870912, 'Морозов В.Н.', 40),
    (902, 'titov', 3 | 268435456, NULL, 24),
    (903, 'orlova', NULL, 'Иванова М.П.', 16),
    (904, 'morozov', 1 | 536870912, NULL, 300),
    (904, 'ivanova', 1 | 536870912, NULL, 200),
    (905, 'admin', 2 | 268435456, NULL, NULL)
  ) v(publication, login, depid, supervisor, hours)
  JOIN people p ON p.login = v.login;

-- Two science works approved this autumn, for the journal's default month:
-- one with its technical task and a year deadline, one with its acceptance
-- act and documents sent and a dated deadline.
INSERT INTO orders (idorder, doc_type, ordernum, orderdate, nir_name, order_type_id, order_state, okr_code,
                    "deadline_radio_YearPeriod", deadline_year, deadline_period, client, nir_instructor, nir_instructor_id,
                    hastz, hasprogram, accept_act, release_act, doc_sent)
SELECT v.id, 'S', v.num, v.approved::date, v.name, t.order_type_id, true, v.code, v.mode, v.year, v.period::date, c.idclient,
       xp_f_get_mid_fio(k.mid, 0), k.mid, v.tz, v.program, v.act, NULL, v.sent::date
  FROM (VALUES
    (921, 'НИР-14', '2026-10-14', 'Методика оценки подготовленности расчётов беспилотных комплексов', 'Оператор',
     0, '2027', NULL, 'в/ч 11111', 'ivanova', true, NULL, NULL, NULL),
    (922, 'НИР-15', '2026-10-27', 'Тренажёрная подготовка связистов в полевых условиях', 'Поле',
     1, NULL, '2026-12-25', 'АО "НИИ Связь"', 'morozov', NULL, true, 'АП-15', '2026-11-02')
  ) v(id, num, approved, name, code, mode, year, period, client, instructor, tz, program, act, sent)
  JOIN order_types t ON t.doc_type = 'S' AND t.order_type = 'Научно-исследовательская работа'
  JOIN xp_clients c ON c.shortname = v.client
  JOIN people k ON k.login = v.instructor;
INSERT INTO l_order_division (f_order, f_sdid) VALUES (921, 1 | 536870912), (922, 2);
INSERT INTO order_people (idorder, mid)
SELECT v.idorder, p.mid FROM (VALUES (921, 'ershova'), (922, 'titov')) v(idorder, login)
  JOIN people p ON p.login = v.login;
SELECT setval('orders_idorder_seq', GREATEST(922, (SELECT max(idorder) FROM orders)));

-- The rules of keeping the journal of science work (report kind 1).
INSERT INTO report_rules (report_type, num, rule) VALUES
  (1, 11, 'В журнал вносятся все научные работы, утверждённые в отчётном периоде.'),
  (1, 12, 'Наличие ТТЗ и рабочей программы отмечается в карточке научной работы до начала её выполнения.'),
  (1, 13, 'Номера актов приемки и реализации вносятся в течение трёх дней после их утверждения.'),
  (1, 14, 'Дата отправки отчётной документации указывается по журналу исходящих документов.');

-- Conferences of the current year's science plans (section III).
INSERT INTO science_forum (science_plan, name, forum_type, goal, reason, place, date_start, date_end, org, target, subject)
SELECT p.id, v.name, v.kind, v.goal, v.reason, v.place, v.d1::date, v.d2::date, v.org, v.target, v.subject
  FROM science_plan p
  JOIN (VALUES
    ('План научной работы института', 'Военно-научная конференция «Связь и управление в современном бою»', 'конференция',
     'Обобщение опыта управления подразделениями', 'Приказ начальника института', 'Актовый зал института',
     '2026-04-14', '2026-04-15', 'Научно-исследовательский отдел', 'Преподаватели и адъюнкты', 'Сборник материалов'),
    ('План научной работы института', 'Семинар молодых учёных', 'семинар', 'Апробация результатов адъюнктов',
     'План работы совета молодых учёных', 'Кафедра тактики', '2026-11-20', NULL, 'Совет молодых учёных', 'Адъюнкты',
     'Публикации в научном журнале'),
    ('План научной работы кафедры тактики', 'Круглый стол «Тактика малых подразделений»', 'круглый стол',
     'Обсуждение методики тактической подготовки', 'План кафедры', 'Аудитория 214', '2026-10-08', '2026-10-08',
     'Кафедра тактики', 'Преподаватели кафедры', 'Внедрение в учебный процесс')
  ) v(title, name, kind, goal, reason, place, d1, d2, org, target, subject) ON v.title = p.title
 WHERE p.year = extract(year FROM current_date)::int;
-- The plan of the division the divisions' list chooses first.
INSERT INTO science_plan (year, title, status, depid, comment, marking, marking_content)
VALUES (extract(year FROM current_date)::int, 'План научной работы факультета управления',
        1, 1, 'Проект к рассмотрению на учёном совете факультета', true, 'Для служебного пользования');

-- The plans of patent-licensing and inventive work: last year's approved
-- one with its signed document (db/demo/store/plrirr/1/) and this year's
-- project, with events in every section; the thematic plans alike, with
-- works on every tab (db/demo/store/plrirr_tema/1/).
INSERT INTO plrirr (plrirr_id, "year", title, plan_date, status, comment, approve, approve_position_title, approve_fio_title,
                    approve_date, agree, agree_position_title, agree_fio_title, agree_date, sign, sign_position_title,
                    sign_fio_title, sign_date) VALUES
  (1, 2025, 'План патентно-лицензионной и изобретательской работы академии на 2025 год', '2025-01-20', 3,
   'Утверждён, подписанный экземпляр в деле № 14', true, 'Начальник академии', 'генерал-майор А. В. Соколов', '2025-01-20',
   true, 'Заместитель начальника академии по учебной и научной работе', 'полковник О. С. Кузнецов', '2025-01-16',
   true, 'Начальник научно-исследовательского отдела', 'полковник М. П. Иванова', '2025-01-14'),
  (2, 2026, 'План патентно-лицензионной и изобретательской работы академии на 2026 год', NULL, 1,
   'Проект, ждёт предложений кафедр', true, 'Начальник академии', 'генерал-майор А. В. Соколов', NULL,
   false, NULL, NULL, NULL, true, 'Начальник научно-исследовательского отдела', 'полковник М. П. Иванова', NULL);
SELECT setval('plrirr_plrirr_id_seq', GREATEST(2, (SELECT max(plrirr_id) FROM plrirr)));
INSERT INTO plrirr_events (plrirr_id, "section", num, title, "period", responsibles, members, is_done)
SELECT p.plrirr_id, v.sec, v.num, v.title, v.period, v.resp, v.members, p.status = 3 AND v.num = 1
  FROM plrirr p, (VALUES
    (1, 1, 'Назначение ответственных за ПЛР и ИРР в подразделениях', 'январь', 'Начальник НИО', 'Начальники кафедр'),
    (1, 2, 'Составление тематического плана изобретательской и рационализаторской работы', 'февраль', 'Начальник НИО',
     'Научные сотрудники НИО'),
    (2, 1, 'Занятия с адъюнктами по основам патентоведения', 'март — апрель', 'Патентовед НИО', 'Адъюнкты первого года'),
    (2, 2, 'Консультации авторов по оформлению заявок', 'в течение года', 'Патентовед НИО', 'Авторы предложений'),
    (3, 1, 'Сбор с ответственными за ПЛР и ИРР кафедр', 'февраль', 'Заместитель начальника академии',
     'Ответственные кафедр'),
    (4, 1, 'Участие в конкурсе «Лучший рационализатор»', 'май', 'Начальник НИО', 'Изобретатели и рационализаторы'),
    (4, 2, 'Подготовка экспонатов к выставке «Армия»', 'июль — август', 'Начальники кафедр', 'Авторы разработок'),
    (5, 1, 'Публикация обзора изобретений в научном журнале академии', 'ноябрь', 'Редакция журнала', 'Авторы изобретений')
  ) v(sec, num, title, period, resp, members);

INSERT INTO plrirr_tema (plrirrt_id, "year", title, plan_date, status, comment, approve, approve_position_title,
                         approve_fio_title, approve_date, agree, agree_position_title, agree_fio_title, agree_date, sign,
                         sign_position_title, sign_fio_title, sign_date) VALUES
  (1, 2025, 'Тематический план изобретательской и рационализаторской работы академии на 2025 год', '2025-01-22', 3,
   'Утверждён вместе с планом ПЛР и ИРР', true, 'Начальник академии', 'генерал-майор А. В. Соколов', '2025-01-22',
   false, NULL, NULL, NULL, true, 'Начальник научно-исследовательского отдела', 'полковник М. П. Иванова', '2025-01-15'),
  (2, 2026, 'Тематический план изобретательской и рационализаторской работы академии на 2026 год', NULL, 1,
   'Проект', true, 'Начальник академии', 'генерал-майор А. В. Соколов', NULL,
   true, 'Заместитель начальника академии по учебной и научной работе', 'полковник О. С. Кузнецов', NULL,
   true, 'Начальник научно-исследовательского отдела', 'полковник М. П. Иванова', NULL);
SELECT setval('plrirr_tema_plrirrt_id_seq', GREATEST(2, (SELECT max(plrirrt_id) FROM plrirr_tema)));
INSERT INTO plrirr_tema_works (plrirrt_id, "section", num, title, date_from, date_to, fio, "position", division, proposal,
                               is_done)
SELECT t.plrirrt_id, v.sec, v.num, v.title, make_date(t."year", v.m1, v.d1), make_date(t."year", v.m2, v.d2), v.fio, v.pos,
       v.division, v.proposal, CASE WHEN t.status = 3 THEN 1 ELSE 0 END
  FROM plrirr_tema t, (VALUES
    (1, 1, 'Способ маскировки полевого узла связи', 3, 5, 6, 15, 'подполковник Лебедев Н. А.', 'Старший преподаватель',
     'Кафедра тактики', 'Внедрить в учебный процесс кафедры'),
    (3, 1, 'Тренажёр для отработки нормативов по РХБЗ', 2, 1, 9, 30, 'майор Морозов А. С.', 'Преподаватель',
     'Кафедра тактики', 'Изготовить опытный образец'),
    (4, 1, 'Программа расчёта потребности в горючем', 1, 15, 4, 30, 'капитан Орлов Д. В.', 'Научный сотрудник',
     'Научно-исследовательский отдел', 'Передать в учебный центр'),
    (2, 1, 'Приспособление для проверки аккумуляторных батарей', 4, 1, 5, 31, 'старший прапорщик Зайцев И. П.',
     'Техник', 'Учебный центр академии', 'Распространить в подразделениях'),
    (2, 2, 'Стенд для изучения устройства средств связи', 9, 1, 11, 20, 'майор Морозов А. С.', 'Преподаватель',
     'Кафедра тактики', 'Использовать на практических занятиях')
  ) v(sec, num, title, m1, d1, m2, d2, fio, pos, division, proposal);
