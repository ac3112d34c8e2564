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
