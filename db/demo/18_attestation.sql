-- A certification sheet, still without grades, of the seminar of group 111
-- on Monday: the lesson edit form locks its kind and discipline.
INSERT INTO journalcertification (closed, f_qdm_weeks, f_qdm_schedule, whocreate)
SELECT 0, 3, s.sheid, 3
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 1 AND s.cid = 4;

-- Term grades of the journal (no sheet) in general tactics for the learners
-- of group 111, in the term that holds today, and the closed exam sheet of the
-- group's tactics lesson of the demo week: its admissions cannot be taken back.
INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid)
SELECT 0, p.mid, g.grade, 3, t.trmid, 1, g.kind
  FROM people p
  JOIN (VALUES ('belov', 7, '5'), ('orlova', 7, '4'), ('belov', 11, 'True'), ('orlova', 11, 'True')) g(login, kind, grade)
    ON g.login = p.login
  JOIN terms t ON t.year = 3 AND current_date BETWEEN to_date(t.term_begin, 'DD.MM.YYYY') AND to_date(t.term_end, 'DD.MM.YYYY');
INSERT INTO journalcertification (jnumber, closed, f_qdm_weeks, f_qdm_schedule, whocreate, cid)
SELECT 'Э-1', 1, 3, s.sheid, 3, s.cid
  FROM qdm_schedule s
 WHERE s.sh_var_id = 1 AND s.gid = 4 AND s.day_of_week = 2 AND s.cid = 1;
