-- The reports on attestation and examination sessions: an advanced-training
-- group of the current school year with its study dates, programme and
-- listeners (the list of listeners), and two more closed sheets of group
-- 112 in the autumn term (on lessons of no timetable, as the sheets of the
-- course 902 are), so that two of its cadets are candidates for a diploma
-- with distinction and one owes the graded credit test. Keys 47xxx.
INSERT INTO militaryprofession (mpid, shortname, name, edu_direct_id, status) VALUES
  (47001, 'РЭБ', 'Применение средств радиоэлектронной борьбы', 7, 2);
INSERT INTO groupname (gid, cid, name, year, idfaculty, f_militaryprofession, ideducationlevel, dpo_begin, dpo_end) VALUES
  (47001, -1, 'ПК-26', 1, 1, 47001, 3, '2026-11-02', '2026-12-11');
INSERT INTO group_history (gid, school_year, name, year, term_type_id) VALUES (47001, 3, 'ПК-26', 1, 1);
INSERT INTO people (mid, lastname, firstname, patronymic, birthdate) VALUES
  (47001, 'Жуков', 'Андрей', 'Викторович', '1986-03-21'),
  (47002, 'Исаева', 'Наталья', 'Павловна', '1989-07-08'),
  (47003, 'Комаров', 'Денис', 'Олегович', '1984-11-30');
INSERT INTO groupuser (id, mid, gid, cid) VALUES (47001, 47001, 47001, -1), (47002, 47002, 47001, -1), (47003, 47003, 47001, -1);

INSERT INTO qdm_schedule (sheid, day_of_week, period, gid, cid, teacher_mid, pair_type_id, retake) VALUES
  (47001, 1, 2, 5, 5, '{3}', 6, 0), (47002, 2, 3, 5, 8, '{3}', 7, 0);
INSERT INTO journalcertification (jcid, jnumber, closed, f_qdm_schedule, cid, retake, certdate, gid, whocreate) VALUES
  (47001, 'Э-31', 1, 47001, 5, 0, '2026-11-09', 5, 3),
  (47002, 'ЗО-32', 1, 47002, 8, 0, '2026-11-10', 5, 3);
INSERT INTO journalcertificationmembers (id, jcid, mid) VALUES (47001, 47001, 3), (47002, 47002, 3);
INSERT INTO term_grades (id_term_grades, jcid, mid, grade, mid_teacher, trmid, cid, trmtid, "date", retake) VALUES
  (47001, 47001, 17, '5', 3, 5, 5, 9, '2026-11-09', 0), (47002, 47001, 18, '5', 3, 5, 5, 9, '2026-11-09', 0),
  (47003, 47001, 19, '4', 3, 5, 5, 9, '2026-11-09', 0),
  (47004, 47002, 17, '5', 3, 5, 8, 7, '2026-11-10', 0), (47005, 47002, 18, '5', 3, 5, 8, 7, '2026-11-10', 0),
  (47006, 47002, 19, '2', 3, 5, 8, 7, '2026-11-10', 0);
