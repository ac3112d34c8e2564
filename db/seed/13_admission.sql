-- The basis of training the admission plans and the applicant record choose
-- (section '790002').
INSERT INTO svo_codes (id, razdel_code, code, shortname, name) VALUES (790, '790002', '01', 'Бюдж.', 'Бюджетная');
