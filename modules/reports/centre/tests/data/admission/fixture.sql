-- The reports on applicants: one admission year with applicants in two
-- groups of two faculties, two admitted and two refused, and an earlier
-- year without admitted ones; the next year has no applicants yet. Keys 51xxx.
INSERT INTO school_year (xp_key, name, begdate, enddate) VALUES
  (51001, '2026/2027', '2026-09-01', '2027-08-31');
INSERT INTO studyyears (syid, number, name, school_year) VALUES
  (51011, '2026', 'Набор 2026 года', 51001), (51012, '2025', 'Набор 2025 года', NULL),
  (51013, '2027', 'Набор 2027 года', NULL);
INSERT INTO faculty (idfaculty, faculty, prefix_code, "ShortName", state, f_owner) VALUES
  (51021, 'Факультет связи', '1', 'ФС', 'Действующий', 0),
  (51022, 'Факультет АСУ', '2', 'ФАСУ', 'Действующий', 0);
INSERT INTO preparation_structure (ps_id, education_level, shortname, name) VALUES
  (51031, 1, 'Спец.', 'Специалитет'), (51032, 2, 'СПО', 'Среднее профессиональное образование');
INSERT INTO training_directions (training_direct_id, training_index, training_direct) VALUES
  (51041, '11.05.04', 'Инфокоммуникационные технологии и системы специальной связи');
INSERT INTO edu_direction (edu_direct_id, training_direct_id, program_level, name) VALUES
  (51051, 51041, 51031, 'Инфокоммуникационные технологии');
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id) VALUES
  (51061, 'ПС', 'Применение подразделений связи', 51051),
  (51062, 'АСУ', 'Эксплуатация автоматизированных систем управления', 51051);
INSERT INTO okin (idokin, code, name, idrazdel) VALUES (51071, '10', 'рядовой', 10);
INSERT INTO militarydistrict (mdid, name, shortname) VALUES (51081, 'Западный военный округ', 'ЗВО');
INSERT INTO xp_subjects (idsubject, subject, archive, militarydistrict) VALUES (51091, 'Московская область', 0, 51081);
INSERT INTO militarycommissariat (mcid, name, region) VALUES (51101, 'Военный комиссариат Московской области', 51091);
INSERT INTO xp_clients (idclient, name, is_commisariat) VALUES
  (51111, 'Отдел военного комиссариата по г. Подольску', true);
INSERT INTO receiveplan (planid, yearid, date_start, date_finish, militaryprofession, edudirection, amount) VALUES
  (51121, 51011, '2026-06-01', '2026-08-31', 51061, 51051, 10);
INSERT INTO options (name, value) VALUES
  ('GOU_Name1', convert_to('Военного института связи', 'UTF8')),
  ('address', convert_to('194064, г. Санкт-Петербург, Тихорецкий пр., д. 3', 'UTF8')),
  ('PostAddress', convert_to('194064, г. Санкт-Петербург, а/я 12', 'UTF8'))
  ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value;
INSERT INTO xp_applicant (xp_key, child_lastname, child_firstname, child_midname, sex, child_birth, studyyear, date,
                          category_aplicant, category, socialstatus, edu_level, faculty, "MilitaryProfession",
                          edu_program, pers_file_nr, group_nr, vvk, phis_pod, gpp, child_mark_geog, child_mark_info,
                          child_mark_hist, child_mark_math, child_mark_russ, child_mark_phys, isstudent, causefailureid,
                          right_to_enter, advantage_to_enter, nationality, rank, subject, district, commissariat,
                          f_milstruct, military_unit, post_addr, whenarrived, father_lastname, father_firstname,
                          father_midname, father_work, school2enter) VALUES
  (51201, 'Иванов', 'Алексей', 'Сергеевич', 'мужской', '2008-03-14', 51011, '2026-07-20 10:00',
   'граждане РФ, не проходившие военную службу, - в возрасте от 16 до 22 лет', 'Полная семья', 'Рабочие',
   'Среднее общее', 51021, 51061, 51031, '001', 111, 'Годен', 5, 1, 4, 5, 3, 78, 72, 70, 1, 0, 1, 0, 8, NULL, 51091,
   51081, 51101, 51111, NULL, 'г. Подольск, ул. Ленина, д. 5, кв. 12', '2026-07-01', 'Иванов', 'Сергей',
   'Петрович', 'ООО «Связьстрой»', 'Кадетский корпус'),
  (51202, 'Петров', 'Борис', 'Ильич', 'мужской', '2007-11-02', 51011, '2026-07-21 10:00',
   'граждане РФ, прошедшие военную службу, и военнослужащие, проходящие военную службу по призыву, - до достижения ими возраста 24 лет',
   'Неполная семья', 'Военнослужащие', 'Среднее профессиональное', 51021, 51061, 51031, '002', 111, 'Годен', 4, 2, 3, 4,
   4, 66, 70, 61, 1, 0, 0, 1, 8, 51071, 51091, 51081, 51101, 51111, 'в/ч 12345', 'г. Подольск, ул. Мира, д. 1',
   '2026-07-02', NULL, NULL, NULL, NULL, NULL),
  (51203, 'Сидоров', 'Виктор', 'Павлович', 'мужской', '2008-05-30', 51011, '2026-07-22 10:00',
   'граждане РФ, не проходившие военную службу, - в возрасте от 16 до 22 лет', 'Полная семья', 'Служащие',
   'Среднее общее', 51022, 51062, 51031, '003', 112, 'Не годен', 3, 4, 5, 3, 4, 52, 60, 48, 0, 801, 0, 0, 8, NULL,
   51091, 51081, 51101, 51111, NULL, 'г. Чехов, ул. Садовая, д. 7', '2026-07-03', NULL, NULL, NULL, NULL, NULL),
  (51204, 'Кузнецов', 'Глеб', 'Олегович', 'мужской', '2008-01-17', 51011, '2026-07-23 10:00',
   'кандидаты из числа иностранных граждан', 'Полная семья', 'Рабочие', NULL, 51022, 51062, 51032, '004', 112,
   NULL, 2, 3, 3, 3, 3, 40, 45, 38, 0, 803, 0, 0, NULL, NULL, NULL, NULL, NULL, 51111, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL),
  (51205, 'Орлова', 'Дарья', 'Игоревна', 'женский', '2007-09-09', 51012, '2025-07-20 10:00',
   'граждане РФ, не проходившие военную службу, - в возрасте от 16 до 22 лет', 'Полная семья', 'Служащие',
   'Среднее общее', 51021, 51061, 51031, '005', 211, 'Годен', 5, 1, 5, 5, 5, 90, 88, 85, 0, 803, 0, 0, 8, NULL, 51091,
   51081, 51101, 51111, NULL, 'г. Москва, ул. Тверская, д. 9', '2025-07-01', NULL, NULL, NULL, NULL, NULL);
UPDATE xp_applicant SET causefailure = 'Не годен по состоянию здоровья' WHERE xp_key = 51203;
UPDATE xp_applicant SET causefailure = 'Не прошёл по конкурсу' WHERE xp_key IN (51204, 51205);
