-- The automatic verdict on a learner's attempt at a question set, for the
-- result form: fills the session table tmp_q_res with one row per question
-- of the set (when the answer came, whether it is right). A question made
-- of tasks is right when every task is. Typed answers are compared without
-- case and surrounding blanks; an ordering question is right when every
-- answer stands at its variant's place.
CREATE OR REPLACE FUNCTION checktestanswers(p_mid integer, p_set integer, p_hwid integer, p_archive integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  n integer;
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_q_res (
    questionset integer,
    question integer,
    received timestamp without time zone,
    q_res boolean
  );
  DELETE FROM tmp_q_res;
  WITH items AS (
    -- the question itself when it has no tasks, else its tasks
    SELECT c.id_question AS question, coalesce(t.id, q.id) AS item, coalesce(t.question_type, q.question_type) AS qtype
      FROM questionset_content c
      JOIN enroll_questions q ON q.id = c.id_question
      LEFT JOIN enroll_questions t ON t.id_parent = q.id
     WHERE c.id_set = p_set
  ), given AS (
    SELECT a.* FROM question_answers a
     WHERE a.mid = p_mid AND a.questionset = p_set AND coalesce(a.archive, 0) = coalesce(p_archive, 0)
  ), verdict AS (
    SELECT i.question, i.item,
           (SELECT max(g.received) FROM given g WHERE g.question = i.item) AS received,
           CASE
             WHEN NOT EXISTS (SELECT 1 FROM given g WHERE g.question = i.item) THEN false
             WHEN i.qtype = 3 THEN EXISTS (
               SELECT 1 FROM given g JOIN enroll_answers v ON v.question = i.item
                WHERE g.question = i.item AND lower(btrim(g.answer_text)) = lower(btrim(v.answer_text)))
             WHEN i.qtype = 4 THEN NOT EXISTS (
               SELECT 1 FROM given g LEFT JOIN enroll_answers v ON v.question = i.item
                      AND (v.id = g.answer_id OR v.answer_text = g.answer_text)
                WHERE g.question = i.item AND (v.id IS NULL OR g.answer_num IS DISTINCT FROM v.answer_group))
             ELSE
               -- the chosen variants are exactly the right ones
               NOT EXISTS (SELECT 1 FROM given g LEFT JOIN enroll_answers v ON v.id = g.answer_id
                            WHERE g.question = i.item AND NOT coalesce(v.correct, false))
               AND NOT EXISTS (SELECT 1 FROM enroll_answers v WHERE v.question = i.item AND v.correct
                                 AND NOT EXISTS (SELECT 1 FROM given g WHERE g.question = i.item AND g.answer_id = v.id))
           END AS ok
      FROM items i
  )
  INSERT INTO tmp_q_res (questionset, question, received, q_res)
  SELECT p_set, v.question, max(v.received), bool_and(v.ok)
    FROM verdict v
   GROUP BY v.question;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END;
$$;

-- The attestation form's session table "journal": one row per learner of
-- the group and shown sheet of the period (by term when p_term > 0, else the
-- lessons on p_date), and, when there are learners, three summary rows per
-- sheet (mid -99999 grades given, -999999 mean, -9999999 absent). LessonID
-- is the main sheet's lesson, so a lesson's retakes share it; retake is 0 on
-- the main sheet, the early sheets negative, the retakes 1, 2, ... p_kinds is
-- a comma list of lesson kinds, empty for all. The class journal fills a
-- table of the same name with other columns: it is always made anew.
CREATE OR REPLACE FUNCTION qdm_fill_journalcert(p_term integer, p_date date, p_cid integer, p_gid integer,
                                                p_kinds text)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_begin date;
  v_end date;
BEGIN
  DROP TABLE IF EXISTS journal;
  CREATE TEMPORARY TABLE journal (
    cid integer, gid integer, trmtid integer, trmid integer, jcid integer, sheid integer, week_id integer,
    LessonID integer, typeid integer, LessonShortType text, LessonDate text, LessonFullDate date,
    CourseName text, closed integer, retake integer, TeacherMid integer[],
    isAllow text DEFAULT '0', mid integer, rfidid text DEFAULT '', Student text DEFAULT '',
    ClassName text DEFAULT '', Grade text DEFAULT '', GradeMid integer, GradeDate timestamp without time zone,
    period_begin date, period_end date
  );

  IF coalesce(p_term, 0) > 0 THEN
    SELECT str_to_date(t.term_begin, '%d.%m.%Y'), str_to_date(t.term_end, '%d.%m.%Y')
      INTO v_begin, v_end FROM terms t WHERE t.trmid = p_term;
  ELSE
    v_begin := p_date;
    v_end := p_date;
  END IF;

  DROP TABLE IF EXISTS tmp_jc_sheets;
  CREATE TEMPORARY TABLE tmp_jc_sheets AS
  SELECT jc.jcid, coalesce(nullif(jc.cid, 0), v.cid) AS cid, p_gid AS gid, coalesce(et.trmtid, 0) AS trmtid,
         coalesce(nullif(p_term, 0), v.trmid) AS trmid, v.sheid, v.week_id,
         coalesce(jr.f_qdm_schedule, jc.f_qdm_schedule) AS lessonid, coalesce(s.pair_type_id, 0) AS typeid,
         coalesce(et.alias, et.typename, '') AS shorttype, to_char(v.lesson_date, 'DD.MM.YYYY') AS lessondate,
         v.lesson_date, coalesce(c.title, '') AS coursename, coalesce(jc.closed, 0) AS closed,
         CASE WHEN nullif(jc.root_jcid, 0) IS NULL THEN 0 WHEN jc.retake < 0 THEN jc.retake ELSE jc.retake + 1 END AS retake,
         coalesce(s.teacher_mid, '{}') AS teachers,
         (nullif(jc.root_jcid, 0) IS NOT NULL
          AND EXISTS (SELECT 1 FROM jc_retake_students r WHERE r.jcid = jc.jcid)) AS listed
    FROM journalcertification jc
    JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule AND v.week_id = jc.f_qdm_weeks
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN journalcertification jr ON jr.jcid = nullif(jc.root_jcid, 0)
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
    LEFT JOIN courses c ON c.cid = coalesce(nullif(jc.cid, 0), v.cid)
   WHERE coalesce(jc.gid, v.main_gid) = p_gid
     AND (coalesce(p_cid, 0) = 0 OR coalesce(nullif(jc.cid, 0), v.cid) = p_cid)
     AND ((coalesce(p_term, 0) > 0 AND v.trmid = p_term) OR (coalesce(p_term, 0) <= 0 AND v.lesson_date = p_date))
     AND (coalesce(p_kinds, '') = '' OR s.pair_type_id::text = ANY (string_to_array(p_kinds, ',')));

  -- The members of the group in the period, with the dates of their coming
  -- and leaving; those who left before the period are not shown.
  DROP TABLE IF EXISTS tmp_jc_learners;
  CREATE TEMPORARY TABLE tmp_jc_learners AS
  SELECT m.mid, m.period_begin, m.period_end
    FROM (SELECT l.mid,
                 (SELECT max(t.xp_date) FROM groupuser_transfer t WHERE t.mid = l.mid AND t.group_to = p_gid) AS period_begin,
                 (SELECT min(t.xp_date) FROM groupuser_transfer t
                   WHERE t.mid = l.mid AND t.group_from = p_gid
                     AND t.xp_date >= coalesce((SELECT max(i.xp_date) FROM groupuser_transfer i
                                                 WHERE i.mid = l.mid AND i.group_to = p_gid), '-infinity'::date)) AS period_end
            FROM (SELECT gu.mid FROM groupuser gu WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1
                  UNION
                  SELECT t.mid FROM groupuser_transfer t WHERE t.group_from = p_gid AND t.xp_date >= v_begin) l) m
   WHERE m.period_end IS NULL OR v_begin IS NULL OR m.period_end >= v_begin;

  INSERT INTO journal (cid, gid, trmtid, trmid, jcid, sheid, week_id, LessonID, typeid, LessonShortType, LessonDate,
                       LessonFullDate, CourseName, closed, retake, TeacherMid, isAllow, mid, rfidid, Student,
                       ClassName, Grade, GradeMid, GradeDate, period_begin, period_end)
  SELECT sh.cid, sh.gid, sh.trmtid, sh.trmid, sh.jcid, sh.sheid, sh.week_id, sh.lessonid, sh.typeid, sh.shorttype,
         sh.lessondate, sh.lesson_date, sh.coursename, sh.closed, sh.retake, sh.teachers,
         CASE WHEN EXISTS (SELECT 1 FROM term_grades a WHERE a.mid = l.mid AND a.cid = sh.cid AND a.trmid = sh.trmid
                              AND a.trmtid = 11 AND a.grade = 'True') THEN '1' ELSE '0' END,
         l.mid, coalesce(pf.rfidid, ''), xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 1), '',
         coalesce(g.grade, ''), g.mid_teacher, coalesce(g."date", g.grade_date), l.period_begin, l.period_end
    FROM tmp_jc_sheets sh
    JOIN tmp_jc_learners l ON NOT sh.listed
                           OR EXISTS (SELECT 1 FROM jc_retake_students r WHERE r.jcid = sh.jcid AND r.mid = l.mid)
    JOIN people pe ON pe.mid = l.mid
    LEFT JOIN LATERAL (SELECT f.rfidid FROM xp_personal_file f WHERE f.mid = l.mid
                        ORDER BY f.xp_pf_id LIMIT 1) pf ON true
    LEFT JOIN LATERAL (SELECT * FROM term_grades tg
                        WHERE tg.mid = l.mid AND tg.cid = sh.cid AND tg.jcid = sh.jcid AND tg.trmtid = sh.trmtid
                        ORDER BY tg.id_term_grades DESC LIMIT 1) g ON true;

  -- Numeric grades count towards the count and the mean; absence marks of
  -- the scale towards the absent.
  INSERT INTO journal (cid, gid, trmtid, trmid, jcid, sheid, week_id, LessonID, typeid, LessonShortType, LessonDate,
                       LessonFullDate, CourseName, closed, retake, TeacherMid, mid, Student, Grade)
  SELECT sh.cid, sh.gid, sh.trmtid, sh.trmid, sh.jcid, sh.sheid, sh.week_id, sh.lessonid, sh.typeid, sh.shorttype,
         sh.lessondate, sh.lesson_date, sh.coursename, sh.closed, sh.retake, sh.teachers, k.mid, k.label,
         CASE k.mid
           WHEN -99999 THEN coalesce(nullif(count(j.grade) FILTER (WHERE j.grade ~ '^[0-9]+([.,][0-9]+)?$'), 0)::text, '')
           WHEN -999999 THEN coalesce(to_char(avg(replace(j.grade, ',', '.')::numeric)
                                               FILTER (WHERE j.grade ~ '^[0-9]+([.,][0-9]+)?$'), 'FM990.00'), '')
           ELSE coalesce(nullif(count(j.grade) FILTER (WHERE EXISTS (SELECT 1 FROM schedule_grades_values v
                                                             WHERE lower(v.value) = lower(j.grade)
                                                               AND v.absent_sign = -1)), 0)::text, '')
         END
    FROM tmp_jc_sheets sh
    JOIN journal j ON j.jcid = sh.jcid AND j.mid > 0
    CROSS JOIN (VALUES (-99999, 'Кол-во оценок'), (-999999, 'Ср. балл'), (-9999999, 'Кол-во отсутствующих')) k(mid, label)
   GROUP BY sh.cid, sh.gid, sh.trmtid, sh.trmid, sh.jcid, sh.sheid, sh.week_id, sh.lessonid, sh.typeid, sh.shorttype,
            sh.lessondate, sh.lesson_date, sh.coursename, sh.closed, sh.retake, sh.teachers, k.mid, k.label;
END
$$;

-- The report table of the journal of sheets: one row per sheet of the
-- session's journal as the attestation form loaded it, with its number of
-- learners and of each result; with p_percent 1 also each result's share
-- of the learners in per cent (null otherwise). Absence marks are those of
-- the scale with absent_sign; "н/д" a learner not admitted without a grade.
CREATE OR REPLACE FUNCTION xp_fill_report_jornalcert_list(p_percent integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS reporttable;
  CREATE TEMPORARY TABLE reporttable AS
  SELECT row_number() OVER (ORDER BY s.lessonfulldate, s.coursename, s.retake, s.jcid)::integer AS npp,
         s.jcid, s.jnumber, s.coursename, s.lessontype, s.lessondate, s.retake, s.closed,
         s.learners, s.graded, s.grade5, s.grade4, s.grade3, s.grade2, s.absent, s.not_admitted,
         CASE WHEN s.graded > 0 THEN round(s.grade_sum / s.graded, 2) END AS avg_grade,
         CASE WHEN p_percent = 1 AND s.learners > 0 THEN round(100.0 * s.grade5 / s.learners, 1) END AS pct5,
         CASE WHEN p_percent = 1 AND s.learners > 0 THEN round(100.0 * s.grade4 / s.learners, 1) END AS pct4,
         CASE WHEN p_percent = 1 AND s.learners > 0 THEN round(100.0 * s.grade3 / s.learners, 1) END AS pct3,
         CASE WHEN p_percent = 1 AND s.learners > 0 THEN round(100.0 * s.grade2 / s.learners, 1) END AS pct2,
         CASE WHEN p_percent = 1 AND s.learners > 0
              THEN round(100.0 * (s.grade5 + s.grade4 + s.grade3) / s.learners, 1) END AS pct_passed
    FROM (SELECT j.jcid, min(jc.jnumber) AS jnumber, min(j.CourseName) AS coursename,
                 min(j.LessonShortType) AS lessontype, min(j.LessonDate) AS lessondate,
                 min(j.LessonFullDate) AS lessonfulldate, min(j.retake) AS retake, max(j.closed) AS closed,
                 count(*)::integer AS learners,
                 count(*) FILTER (WHERE trim(j.Grade) IN ('2', '3', '4', '5'))::integer AS graded,
                 count(*) FILTER (WHERE trim(j.Grade) = '5')::integer AS grade5,
                 count(*) FILTER (WHERE trim(j.Grade) = '4')::integer AS grade4,
                 count(*) FILTER (WHERE trim(j.Grade) = '3')::integer AS grade3,
                 count(*) FILTER (WHERE trim(j.Grade) = '2')::integer AS grade2,
                 count(*) FILTER (WHERE EXISTS (SELECT 1 FROM schedule_grades_values v
                                                 WHERE lower(v.value) = lower(trim(j.Grade))
                                                   AND coalesce(v.absent_sign, 0) <> 0))::integer AS absent,
                 count(*) FILTER (WHERE coalesce(j.isAllow, '0') <> '1' AND trim(coalesce(j.Grade, '')) = '')::integer
                   AS not_admitted,
                 coalesce(sum(trim(j.Grade)::numeric) FILTER (WHERE trim(j.Grade) IN ('2', '3', '4', '5')), 0) AS grade_sum
            FROM journal j
            JOIN journalcertification jc ON jc.jcid = j.jcid
           WHERE j.jcid > 0 AND j.mid > 0
           GROUP BY j.jcid) s;
END
$$;

-- A grade text that passes: a positive value of the grade scale, or one that
-- starts with the digit 3, 4 or 5.
CREATE OR REPLACE FUNCTION xp_fis_positive_grade(p_grade text)
RETURNS boolean LANGUAGE sql STABLE AS
$$
  SELECT coalesce(trim(p_grade), '') ~ '^[345]'
      OR EXISTS (SELECT 1 FROM schedule_grades_values v
                  WHERE lower(v.value) = lower(trim(p_grade)) AND v.positive_grade IS TRUE)
$$;

-- The statistics of the sheet list for the terms: per sheet (listed in the
-- term of its main sheet's date) its learners (a main sheet: the group on
-- the date without the learners of its early sheets; a retake or early
-- sheet: its own list), the positive grades on it, the learners who passed
-- it or a later retake of the same main sheet (what a closed sheet counts),
-- and the state colour: 0 open without grades, 1 open partly graded, 2 open
-- all graded with failures, 3 open all passed, 4 closed with failures,
-- 5 closed all passed.
CREATE OR REPLACE FUNCTION xp_fill_journalcertification_grades2(p_terms integer[])
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_jc_stat;
  CREATE TEMPORARY TABLE tmp_jc_stat (jcid integer PRIMARY KEY, mid_cnt integer, pos_grade_cnt integer,
                                      closed_pos_grade_cnt integer, graded_cnt integer, color integer);
  INSERT INTO tmp_jc_stat (jcid, mid_cnt, pos_grade_cnt, closed_pos_grade_cnt, graded_cnt, color)
  WITH sheets AS (
    SELECT DISTINCT ON (jc.jcid) jc.jcid, jc.gid, jc.cid, jc.certdate, coalesce(jc.closed, 0) AS closed,
           coalesce(jc.retake, 0) AS retake, nullif(jc.root_jcid, 0) AS root, coalesce(r.certdate, jc.certdate) AS main_date
      FROM journalcertification jc
      LEFT JOIN journalcertification r ON r.jcid = nullif(jc.root_jcid, 0)
      JOIN vw_group_terms gt ON gt.gid = jc.gid AND coalesce(r.certdate, jc.certdate) BETWEEN gt.term_begin AND gt.term_end
     WHERE gt.trmid = ANY (coalesce(p_terms, '{}'::integer[]))
     ORDER BY jc.jcid),
  learners AS (
    SELECT s.jcid, gu.mid
      FROM sheets s
      JOIN groupuser gu ON gu.gid = s.gid AND coalesce(gu.cid, -1) = -1
     WHERE s.root IS NULL
       AND NOT EXISTS (SELECT 1 FROM groupuser_transfer t
                        WHERE t.mid = gu.mid AND t.group_to = gu.gid AND t.xp_date > s.certdate
                          AND NOT EXISTS (SELECT 1 FROM groupuser_transfer e
                                           WHERE e.mid = gu.mid AND e.group_to = gu.gid AND e.xp_date <= s.certdate))
       AND NOT EXISTS (SELECT 1 FROM journalcertification ej JOIN jc_retake_students er ON er.jcid = ej.jcid
                        WHERE ej.root_jcid = s.jcid AND coalesce(ej.retake, 0) < 0 AND er.mid = gu.mid)
    UNION
    SELECT s.jcid, rs.mid FROM sheets s JOIN jc_retake_students rs ON rs.jcid = s.jcid WHERE s.root IS NOT NULL),
  counted AS (
    SELECT s.jcid, s.closed,
           count(l.mid)::integer AS mid_cnt,
           count(l.mid) FILTER (WHERE EXISTS (SELECT 1 FROM term_grades g WHERE g.jcid = s.jcid AND g.mid = l.mid
                                                AND coalesce(g.trmtid, 0) <> 11 AND xp_fis_positive_grade(g.grade)))::integer
             AS pos_grade_cnt,
           count(l.mid) FILTER (WHERE EXISTS (
             SELECT 1 FROM term_grades g JOIN journalcertification o ON o.jcid = g.jcid
              WHERE g.mid = l.mid AND coalesce(g.trmtid, 0) <> 11 AND xp_fis_positive_grade(g.grade)
                AND (o.jcid = s.jcid
                     OR (o.root_jcid = coalesce(s.root, s.jcid) AND coalesce(o.retake, 0) >= 0 AND o.certdate >= s.certdate))))::integer
             AS closed_pos_grade_cnt,
           count(l.mid) FILTER (WHERE EXISTS (SELECT 1 FROM term_grades g WHERE g.jcid = s.jcid AND g.mid = l.mid
                                                AND coalesce(g.trmtid, 0) <> 11 AND trim(coalesce(g.grade, '')) <> ''))::integer
             AS graded_cnt
      FROM sheets s
      LEFT JOIN learners l ON l.jcid = s.jcid
     GROUP BY s.jcid, s.closed)
  SELECT c.jcid, c.mid_cnt, c.pos_grade_cnt, c.closed_pos_grade_cnt, c.graded_cnt,
         CASE WHEN c.closed = 1 THEN CASE WHEN c.pos_grade_cnt >= c.mid_cnt THEN 5 ELSE 4 END
              WHEN c.graded_cnt = 0 THEN 0
              WHEN c.graded_cnt < c.mid_cnt THEN 1
              WHEN c.pos_grade_cnt >= c.mid_cnt THEN 3
              ELSE 2 END
    FROM counted c;
END
$$;

-- The next sheet number of a term: one more than the last one given (at
-- first the largest whole number a sheet of the term starts with). The
-- counter row is updated in place, so that every call of one statement sees
-- the number of the call before it.
CREATE OR REPLACE FUNCTION xp_get_jnumber_by_term(p_term integer)
RETURNS character varying LANGUAGE plpgsql VOLATILE AS
$$
DECLARE
  n integer;
BEGIN
  INSERT INTO journalcertification_numbers (trmid, last_number)
  SELECT p_term, coalesce(max(substring(jc.jnumber FROM '^\s*([0-9]{1,9})')::integer), 0)
    FROM journalcertification jc
    JOIN vw_group_terms gt ON gt.gid = jc.gid AND jc.certdate BETWEEN gt.term_begin AND gt.term_end
   WHERE gt.trmid = p_term
  ON CONFLICT (trmid) DO NOTHING;
  UPDATE journalcertification_numbers SET last_number = last_number + 1 WHERE trmid = p_term
  RETURNING last_number INTO n;
  RETURN n::character varying;
END
$$;

-- The report data of the exam list of a sheet: the sheet's header with one
-- row per learner of it (a main sheet: the group on the date; a retake or
-- early sheet: its own list), by name.
CREATE OR REPLACE FUNCTION xp_fill_report_jornalcert_examlist(p_jcid integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  DROP TABLE IF EXISTS reporttable;
  CREATE TEMPORARY TABLE reporttable AS
  SELECT row_number() OVER (ORDER BY xp_f_get_mid_fio(l.mid, 0), l.mid)::integer AS npp,
         l.mid, xp_f_get_mid_fio(l.mid, 0) AS student,
         jc.jcid, jc.jnumber, c.title AS coursename,
         coalesce((SELECT gt.name FROM vw_group_terms gt
                    WHERE gt.gid = jc.gid AND coalesce(r.certdate, jc.certdate) BETWEEN gt.term_begin AND gt.term_end
                    ORDER BY gt.term_begin LIMIT 1), g.name) AS groupname,
         to_char(jc.certdate, 'DD.MM.YYYY') AS certdate, e.typename AS lessontype,
         (SELECT t.title FROM vw_group_terms gt JOIN terms t ON t.trmid = gt.trmid
           WHERE gt.gid = jc.gid AND coalesce(r.certdate, jc.certdate) BETWEEN gt.term_begin AND gt.term_end
           ORDER BY gt.term_begin LIMIT 1) AS termtitle,
         coalesce(jc.retake, 0) AS retake
    FROM journalcertification jc
    LEFT JOIN journalcertification r ON r.jcid = nullif(jc.root_jcid, 0)
    LEFT JOIN courses c ON c.cid = jc.cid
    LEFT JOIN groupname g ON g.gid = jc.gid
    LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule
    LEFT JOIN eventtools e ON e.typeid = s.pair_type_id
    JOIN (SELECT rs.mid FROM jc_retake_students rs WHERE rs.jcid = p_jcid
           UNION
          SELECT gu.mid FROM journalcertification m JOIN groupuser gu ON gu.gid = m.gid AND coalesce(gu.cid, -1) = -1
           WHERE m.jcid = p_jcid AND coalesce(m.root_jcid, 0) = 0) l ON true
   WHERE jc.jcid = p_jcid;
END
$$;

-- The documents of the register print dates as "5 сентября 2023" (form 0,
-- followed by " года" where the document wants it); any other form gives
-- DD.MM.YYYY. A null date gives null.
CREATE OR REPLACE FUNCTION datetostr(d date, form integer DEFAULT 0)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN d IS NULL THEN NULL
              WHEN coalesce(form, 0) = 0
                THEN extract(day FROM d)::int || ' ' || xp_fget_rus_month_flex(d, 2) || ' ' || extract(year FROM d)::int
              ELSE to_char(d, 'DD.MM.YYYY') END
$$;

-- The word that follows a number of years, months or weeks of study in a
-- diploma's length of study ("4 года", "5 лет", "1 месяц", "2 недели").
CREATE OR REPLACE FUNCTION xp_number_word_form(n integer, one text, few text, many text)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN n IS NULL THEN NULL
              WHEN abs(n) % 100 BETWEEN 11 AND 14 THEN many
              WHEN abs(n) % 10 = 1 THEN one
              WHEN abs(n) % 10 BETWEEN 2 AND 4 THEN few
              ELSE many END
$$;

CREATE OR REPLACE FUNCTION period_year_inflect(n integer)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT xp_number_word_form(n, 'год', 'года', 'лет') $$;

CREATE OR REPLACE FUNCTION period_month_inflect(n integer)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT xp_number_word_form(n, 'месяц', 'месяца', 'месяцев') $$;

CREATE OR REPLACE FUNCTION period_week_inflect(n integer)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$ SELECT xp_number_word_form(n, 'неделя', 'недели', 'недель') $$;

-- A grade as a diploma writes it: the marks 5 to 2 and the pass signs in
-- words, another value by its name in the grade catalogue (lower case),
-- else as given; none (null, empty or "-1") gives null.
CREATE OR REPLACE FUNCTION xp_fget_grade_in_word(p_grade text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT CASE
           WHEN g IS NULL OR g IN ('', '-1') THEN NULL
           WHEN g = '5' THEN 'отлично'
           WHEN g = '4' THEN 'хорошо'
           WHEN g = '3' THEN 'удовлетворительно'
           WHEN g = '2' THEN 'неудовлетворительно'
           WHEN lower(g) IN ('зач', 'зачет', 'зачтено') THEN 'зачтено'
           WHEN lower(g) IN ('незач', 'не зач', 'незачет', 'не зачтено') THEN 'не зачтено'
           ELSE coalesce((SELECT lower(v.text) FROM schedule_grades_values v
                           WHERE v.value = g AND coalesce(v.text, '') > '' ORDER BY v.valid LIMIT 1), g)
         END
    FROM (SELECT trim(p_grade) AS g) x
$$;

-- The grade tables of a diploma's supplement from the holder's own record:
-- every discipline of the curriculum that xp_fill_curriculum_new2 has just
-- put into tmp_plan, with its volume and the grade of the holder's latest
-- graded sheet of it among the sheets that go into the diploma and their
-- retake and early sheets. The course works, final attestation and
-- practices start empty; a document that carries its own discipline list
-- has its tables built from that list afterwards. The volume reads in hours
-- for vocational education (spo_do of reporttable), else in hours when
-- there are any, else in credits. Returns the number of disciplines.
CREATE OR REPLACE FUNCTION xp_fill_report_diplom(p_owner integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  spo boolean := false;
  n integer := 0;
BEGIN
  IF to_regclass('pg_temp.reporttable') IS NOT NULL THEN
    EXECUTE 'SELECT coalesce((SELECT spo_do = ''СПО'' FROM reporttable WHERE owner = $1 LIMIT 1), false)'
      INTO spo USING p_owner;
  END IF;
  DROP TABLE IF EXISTS reporttablediplom;
  DROP TABLE IF EXISTS reporttablereference;
  DROP TABLE IF EXISTS reporttablecourseworks;
  DROP TABLE IF EXISTS reporttableitog;
  DROP TABLE IF EXISTS reporttableeducationalpractice;
  DROP TABLE IF EXISTS reporttableinternship;
  CREATE TEMPORARY TABLE reporttablediplom (mid integer, cid integer, course text, grade text, hours text, intens text);
  CREATE TEMPORARY TABLE reporttablereference (mid integer, cid integer, course text, grade text, hours text, intens text,
                                               "yearNum" integer, "yearName" text, "CourseNum" integer, "CourseName" text,
                                               "CourseYearName" text);
  CREATE TEMPORARY TABLE reporttablecourseworks (course text, grade text);
  CREATE TEMPORARY TABLE reporttableitog (course text, grade text);
  CREATE TEMPORARY TABLE reporttableeducationalpractice (mid integer, discipline_name text, means_education text,
                                                         place_training text);
  CREATE TEMPORARY TABLE reporttableinternship (mid integer, discipline_name text, means_education text,
                                                place_training text);
  IF p_owner IS NULL OR to_regclass('pg_temp.tmp_plan') IS NULL THEN
    RETURN 0;
  END IF;
  EXECUTE $q$
    INSERT INTO reporttablediplom (mid, cid, course, grade, hours, intens)
    SELECT $1, p.cid, p.discipline,
           (SELECT xp_fget_grade_in_word(g.grade)
              FROM journalcertification j
              JOIN journalcertification s ON s.jcid = j.jcid OR s.root_jcid = j.jcid
              JOIN term_grades g ON g.jcid = s.jcid AND g.mid = $1
             WHERE j.cid = p.cid AND j.to_diplom = 1 AND coalesce(j.root_jcid, 0) = 0
               AND coalesce(trim(g.grade), '') <> ''
             ORDER BY s.certdate DESC NULLS LAST, s.jcid DESC LIMIT 1),
           trim_scale(p.hrs)::text,
           CASE WHEN $2 OR coalesce(p.hrs, 0) > 0 THEN trim_scale(p.hrs) || ' час.'
                ELSE trim_scale(p.labour_intensity) || ' з.е.' END
      FROM tmp_plan p
     WHERE p.cid > 0 AND p.null_flag = 0
     ORDER BY p.id_row
  $q$ USING p_owner, spo;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The main sheets a term's curricula call for and those made without a
-- control of theirs, for the check list of sheets: tmp_journalcert_check
-- holds per group and discipline the marks ("КР", "З", "ЗО", "Э") of the
-- controls of the term no main sheet of that lesson type covers,
-- tmp_not_exists_journalcert_check the main sheets of the term whose group's
-- curriculum sets no control of their lesson type there ("Нет в УП"). The
-- term's semester is the study year's pair plus the term's place in its year.
CREATE OR REPLACE FUNCTION journalcert_check(p_trmid integer)
RETURNS void LANGUAGE plpgsql VOLATILE AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_journalcert_check;
  DROP TABLE IF EXISTS tmp_not_exists_journalcert_check;
  DROP TABLE IF EXISTS tmp_jcc_controls;
  DROP TABLE IF EXISTS tmp_jcc_sheets;
  CREATE TEMPORARY TABLE tmp_journalcert_check (
    school_year_id integer, trmid integer, gid integer, curriculum_title varchar, course_title varchar,
    group_title varchar, term_fin_test_work varchar, term_fin_test varchar, term_fin_test_with_grade varchar,
    term_fin_exam varchar);
  CREATE TEMPORARY TABLE tmp_not_exists_journalcert_check (
    school_year_id integer, trmid integer, gid integer, school_year_title varchar, term_title varchar,
    curriculum_title varchar, course_title varchar, group_title varchar, jc_num varchar, tag varchar);

  CREATE TEMPORARY TABLE tmp_jcc_controls AS
  WITH term AS (
    SELECT t.trmid, t."year", to_date(t.term_begin, 'dd.mm.yyyy') AS b, to_date(t.term_end, 'dd.mm.yyyy') AS e,
           (SELECT count(*) FROM terms o WHERE o."year" = t."year"
               AND (to_date(o.term_begin, 'dd.mm.yyyy'), o.trmid) < (to_date(t.term_begin, 'dd.mm.yyyy'), t.trmid)) AS pos
      FROM terms t WHERE t.trmid = p_trmid),
  grp AS (
    SELECT DISTINCT ON (gt.gid) gt.gid, gt.kurs, tm."year", tm.b, tm.e,
           (SELECT tl.tlid FROM termslist tl WHERE tl."number" ~ '^[0-9]+$'
               AND tl."number"::int = 2 * (gt.kurs - 1) + tm.pos + 1 ORDER BY tl.tlid LIMIT 1) AS tlid
      FROM vw_group_terms gt, term tm WHERE gt.trmid = tm.trmid ORDER BY gt.gid, gt.kurs)
  SELECT gr.gid, gr."year", gr.b, gr.e, g.name AS group_title, cu.cname AS curriculum_title, c.cid,
         coalesce(mc.name, c.title) AS course_title, k.type_id, k.mark
    FROM grp gr
    JOIN groupname g ON g.gid = gr.gid
    JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession
    JOIN qualif_demands qd ON qd.mpid = mp.mpid
    JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id
    JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum AND sc.syid = g.syid
    JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum
    JOIN courses c ON c.cid = cd.cid
    LEFT JOIN meta_course mc ON mc.id = c.meta_course
    CROSS JOIN LATERAL (VALUES (104, 'КР', gr.tlid = ANY(cd.fin_test_work)), (49, 'З', gr.tlid = ANY(cd.fin_test)),
                               (74, 'ЗО', gr.tlid = ANY(cd.fin_test_with_grade)), (54, 'Э', gr.tlid = ANY(cd.fin_exam)))
         k(type_id, mark, is_set)
   WHERE k.is_set;

  -- The main sheets of the term's groups made in the term, with their
  -- lesson type.
  CREATE TEMPORARY TABLE tmp_jcc_sheets AS
  SELECT jc.jcid, jc.gid, jc.cid, jc.jnumber, s.pair_type_id, gt."year", gt.b, gt.e
    FROM (SELECT DISTINCT gid, "year", b, e FROM tmp_jcc_controls
          UNION SELECT DISTINCT v.gid, t."year", to_date(t.term_begin, 'dd.mm.yyyy'), to_date(t.term_end, 'dd.mm.yyyy')
                  FROM vw_group_terms v JOIN terms t ON t.trmid = v.trmid WHERE v.trmid = p_trmid) gt
    JOIN journalcertification jc ON jc.gid = gt.gid AND jc.root_jcid IS NULL AND jc.certdate BETWEEN gt.b AND gt.e
    LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule;

  INSERT INTO tmp_journalcert_check (school_year_id, trmid, gid, curriculum_title, course_title, group_title,
                                     term_fin_test_work, term_fin_test, term_fin_test_with_grade, term_fin_exam)
  SELECT k."year", p_trmid, k.gid, min(k.curriculum_title), k.course_title, k.group_title,
         max(CASE WHEN k.type_id = 104 THEN k.mark END), max(CASE WHEN k.type_id = 49 THEN k.mark END),
         max(CASE WHEN k.type_id = 74 THEN k.mark END), max(CASE WHEN k.type_id = 54 THEN k.mark END)
    FROM tmp_jcc_controls k
   WHERE NOT EXISTS (SELECT 1 FROM tmp_jcc_sheets s WHERE s.gid = k.gid AND s.cid = k.cid AND s.pair_type_id = k.type_id)
   GROUP BY k."year", k.gid, k.cid, k.course_title, k.group_title;

  INSERT INTO tmp_not_exists_journalcert_check (school_year_id, trmid, gid, school_year_title, term_title,
                                                curriculum_title, course_title, group_title, jc_num, tag)
  SELECT s."year", p_trmid, s.gid, y.name, t.title,
         (SELECT min(k.curriculum_title) FROM tmp_jcc_controls k WHERE k.gid = s.gid),
         coalesce(mc.name, c.title), g.name, s.jnumber, 'Нет в УП'
    FROM tmp_jcc_sheets s
    JOIN terms t ON t.trmid = p_trmid
    LEFT JOIN school_year y ON y.xp_key = s."year"
    LEFT JOIN groupname g ON g.gid = s.gid
    LEFT JOIN courses c ON c.cid = s.cid
    LEFT JOIN meta_course mc ON mc.id = c.meta_course
   WHERE NOT EXISTS (SELECT 1 FROM tmp_jcc_controls k WHERE k.gid = s.gid AND k.cid = s.cid AND k.type_id = s.pair_type_id);
  DROP TABLE tmp_jcc_sheets;
  DROP TABLE tmp_jcc_controls;
END
$$;

-- The spreadsheet import of the question bank: the client fills the session
-- tables tmp_question (one row per sheet row, num its row number) and
-- tmp_answer (q_num the row number, num the answer's column position) and
-- calls this inside its transaction. A row whose course names no work
-- programme in force keeps cid NULL; a row whose question is in the bank
-- already (same programme, name and text) keeps founded true; the others
-- are stored with their answers, the correct ones by the numbers of
-- "correct" (every answer of a typed-answer or ordering question is right).
-- Returns the number of questions stored.
CREATE OR REPLACE FUNCTION qdm_import_questions()
RETURNS integer
LANGUAGE plpgsql
AS $$
DECLARE
  r record;
  v_id integer;
  v_stored integer := 0;
BEGIN
  UPDATE tmp_question t
     SET cid = (SELECT min(c.cid) FROM courses c
                 WHERE c.status = 0 AND concat_ws(' ', c.title, c.course_index) = t.course);
  UPDATE tmp_question t
     SET tlid = coalesce((SELECT min(tl.tlid) FROM termslist tl
                           WHERE tl.number ~ '^[0-9]+$' AND tl.number::int = t.term), 0);
  UPDATE tmp_question t
     SET eyid = coalesce((SELECT tl.eyid FROM termslist tl WHERE tl.tlid = t.tlid), 0),
         oid = (SELECT min(o.oid) FROM organizations o
                 WHERE o.cid = t.cid AND coalesce(t.tema, '') <> ''
                   AND (o.title = t.tema OR concat_ws(' ', o.title_index, o.title) = t.tema)),
         arr_corrects = CASE WHEN coalesce(t.correct, '') ~ '^[0-9;]+$'
                             THEN array_remove(string_to_array(t.correct, ';'), '')::integer[] END;
  FOR r IN SELECT * FROM tmp_question WHERE cid IS NOT NULL ORDER BY num LOOP
    IF EXISTS (SELECT 1 FROM enroll_questions q
                WHERE q.id_parent IS NULL AND q.cid = r.cid AND q.q_name IS NOT DISTINCT FROM r.q_name
                  AND coalesce(q.question_text, '') = coalesce(r.q_text, '')) THEN
      UPDATE tmp_question SET founded = true WHERE num = r.num;
      CONTINUE;
    END IF;
    INSERT INTO enroll_questions (cid, tlid, eyid, oid, q_num, question_type, worktime, score, q_name, question_text,
                                  q_pos, status, weight, req_solution)
    VALUES (r.cid, r.tlid, r.eyid, r.oid, r.q_num, r.q_type, r.q_time, r.score, r.q_name, r.q_text,
            '{' || upper(gen_random_uuid()::text) || '}', 0, 1, r.q_type = 3)
    RETURNING id INTO v_id;
    INSERT INTO enroll_answers (question, answer_text, answer_group, correct, answer_pos)
    SELECT v_id, a.answer, a.num, r.q_type IN (3, 4) OR a.num = ANY (coalesce(r.arr_corrects, '{}'::integer[])),
           '{' || upper(gen_random_uuid()::text) || '}'
      FROM tmp_answer a WHERE a.q_num = r.num ORDER BY a.num;
    UPDATE tmp_question SET founded = false WHERE num = r.num;
    v_stored := v_stored + 1;
  END LOOP;
  RETURN v_stored;
END;
$$;
