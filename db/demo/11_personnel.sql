-- Demo staff and learners. Only the administrator has a password; logins of
-- the others stay without one until an administrator sets it.
INSERT INTO people (lastname, firstname, patronymic, birthdate, login, password, information, address) VALUES
  ('Соколов', 'Андрей', 'Викторович', '1978-04-12', 'admin', '*4965B87B79D549753F194285638410259A2623BD', '', ''),
  ('Иванова', 'Мария', 'Петровна', '1985-09-03', 'ivanova', NULL, '', ''),
  ('Кузнецов', 'Олег', 'Сергеевич', '1971-01-27', 'kuznetsov', NULL, '', ''),
  ('Белов', 'Дмитрий', 'Александрович', '2005-06-18', 'belov', NULL, '', ''),
  ('Орлова', 'Екатерина', 'Игоревна', '2006-02-09', 'orlova', NULL, '', '');

-- Staff: a personal file in work and the staff row of the register of teachers.
INSERT INTO xp_personal_file (mid, workstatus, perstype, sex, birthday, number)
SELECT p.mid, 'Работает', t.perstype, t.sex, p.birthdate, t.number
  FROM people p
  JOIN (VALUES ('admin', 'Гражданский персонал', 'мужской', 'А-0001'),
               ('ivanova', 'Гражданский персонал', 'женский', 'А-0002'),
               ('kuznetsov', 'Военнослужащие', 'мужской', 'Ж-104512')) t(login, perstype, sex, number)
    ON t.login = p.login;

INSERT INTO teachers (mid, cid)
SELECT mid, -1 FROM people WHERE login IN ('admin', 'ivanova', 'kuznetsov');
