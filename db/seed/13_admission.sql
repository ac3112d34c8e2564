-- The basis of training the admission plans and the applicant record choose
-- (section '790002').
INSERT INTO svo_codes (id, razdel_code, code, shortname, name) VALUES (790, '790002', '01', 'Бюдж.', 'Бюджетная');
-- The refusal causes of an applicant (section '790034') and the positions
-- the enrolment order names (section '790056').
INSERT INTO svo_codes (id, razdel_code, code, shortname, name) VALUES
  (801, '790034', '01', 'ВВК', 'Не годен по состоянию здоровья'),
  (802, '790034', '02', 'ПО', 'Не прошёл профессиональный отбор'),
  (803, '790034', '03', 'Конк.', 'Не прошёл по конкурсу'),
  (804, '790034', '04', 'Отказ', 'Отказ от поступления'),
  (805, '790056', '01', 'Курсант', 'Курсант'),
  (806, '790056', '02', 'Слушатель', 'Слушатель');
-- The anthropometric parameters of the applicant record.
INSERT INTO xp_antro (idAntro, AntroName) VALUES
  (1, 'Рост, см'),
  (2, 'Вес, кг'),
  (3, 'Размер головного убора'),
  (4, 'Обхват груди, см'),
  (5, 'Размер одежды'),
  (6, 'Размер обуви');
