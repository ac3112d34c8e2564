-- Demo learners with their personal files.
INSERT INTO xp_personal_file (mid, sex, birthday)
SELECT p.mid, t.sex, p.birthdate
  FROM people p
  JOIN (VALUES ('belov', 'мужской'), ('orlova', 'женский')) t(login, sex) ON t.login = p.login;

INSERT INTO students (mid) SELECT mid FROM people WHERE login IN ('belov', 'orlova');
