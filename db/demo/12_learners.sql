-- Demo learners with their personal files.
INSERT INTO xp_personal_file (mid, sex, birthday)
SELECT p.mid, t.sex, p.birthdate
  FROM people p
  JOIN (VALUES ('belov', 'мужской'), ('orlova', 'женский')) t(login, sex) ON t.login = p.login;

INSERT INTO students (mid) SELECT mid FROM people WHERE login IN ('belov', 'orlova');

-- Study groups of the specialities: one graduated, the others current.
INSERT INTO groupname (name, year, idcathedra, f_militaryprofession, idfaculty, yeargraduation)
SELECT v.name, v.year, v.cath, v.mp, v.fac,
       CASE WHEN v.old THEN coalesce((SELECT xp_key FROM school_year WHERE name = '2024/2025'), 0) ELSE 0 END
  FROM (VALUES ('111', 2024, 1, 1, 1, false), ('112', 2024, 1, 1, 1, false), ('101', 2020, 1, 1, 1, true),
               ('121', 2025, 1, 3, 1, false), ('211', 2024, 4, 2, 2, false)) v(name, year, cath, mp, fac, old);
