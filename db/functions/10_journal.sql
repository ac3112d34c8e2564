-- The class journal's session table "journal" for one group (or subgroup),
-- discipline and term (p_date null) or date (p_term 0): one row per learner
-- and lesson occurrence with the learner's latest grade (GradeType 0), one
-- more per control lesson (GradeType 1), the learner's term-level values
-- (sheid 0; LessonID 7 term grade, 9 exam, 8 total, 11 admission with
-- instance the term, 1 year grade, 99 mean) and, whenever learners are
-- there, the three summary rows per occurrence: 9999999 absences,
-- 999999 grades given, 99999 mean. With p_control 1 only control lessons.
-- Empty texts are '' (never NULL): the journal tests them against ''.
CREATE OR REPLACE FUNCTION qdm_fill_journal_u46(p_term integer, p_date date, p_cid integer, p_gid integer,
                                                p_control integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_owner integer;
  v_members integer;
  v_term integer;
  v_begin date;
  v_end date;
  v_year integer;
BEGIN
  DROP TABLE IF EXISTS journal;
  CREATE TEMPORARY TABLE journal (
    mid integer,
    student text DEFAULT '',
    is_male integer DEFAULT 0,
    ClassName text DEFAULT '',
    sheid integer DEFAULT 0,
    instance integer DEFAULT 0,
    sheids integer[] DEFAULT '{}',
    part integer DEFAULT 0,
    start_time integer DEFAULT 0,
    gid integer DEFAULT 0,
    LessonID integer DEFAULT 0,
    LessonDate text DEFAULT '',
    LessonFullDate date,
    LessonUnixDate bigint DEFAULT 0,
    LessonTypeID integer DEFAULT 0,
    LessonTitleID integer DEFAULT 0,
    LessonHomeWork text DEFAULT '',
    LessonWorkCount integer DEFAULT 0,
    TeacherMid integer[] DEFAULT '{}',
    HolidayChangeDate text DEFAULT '',
    holidayname text DEFAULT '',
    otitle text DEFAULT '',
    ChangeComments text DEFAULT '',
    GradeType integer DEFAULT 0,
    grade character varying(20) DEFAULT '',
    gradecomment text DEFAULT '',
    lessonactivity smallint DEFAULT 0,
    grademid integer,
    gradedate timestamp without time zone,
    changemid integer,
    changeteacher text DEFAULT '',
    changecid integer,
    changecourse text DEFAULT '',
    changedel integer DEFAULT 0,
    in_out text DEFAULT '',
    transfer_date date,
    transfer_cause text DEFAULT '',
    rfidid text DEFAULT ''
  );

  SELECT CASE WHEN coalesce(g.owner_gid, 0) <> 0 THEN g.owner_gid ELSE g.gid END
    INTO v_owner FROM groupname g WHERE g.gid = p_gid;
  v_owner := coalesce(v_owner, p_gid);
  -- A subgroup without its own members shows the members of its group.
  v_members := CASE WHEN EXISTS (SELECT 1 FROM groupuser WHERE gid = p_gid) THEN p_gid ELSE v_owner END;

  IF p_date IS NULL THEN
    v_term := coalesce(p_term, 0);
  ELSE
    v_term := xp_fget_cur_trim(p_date);
  END IF;
  SELECT str_to_date(t.term_begin, '%d.%m.%Y'), str_to_date(t.term_end, '%d.%m.%Y'), t.year
    INTO v_begin, v_end, v_year FROM terms t WHERE t.trmid = v_term;
  IF p_date IS NOT NULL THEN
    v_begin := p_date;
    v_end := p_date;
  END IF;

  DROP TABLE IF EXISTS tmp_journal_lessons;
  CREATE TEMPORARY TABLE tmp_journal_lessons AS
  SELECT v.sheid, v.week_id AS instance, coalesce(s.xp_part, 0) AS part, coalesce(p.starttime, 0) AS start_time,
         coalesce(v.gid, 0) AS gid, v.lesson_date,
         (extract(epoch FROM v.lesson_date::timestamp) + coalesce(p.starttime, 0) * 60)::bigint AS unixdate,
         coalesce(s.pair_type_id, 0) AS typeid, coalesce(m.module_id, s.f_organizations, 0) AS titleid,
         coalesce(nullif(hw.text, ''), hw.task, '') AS homework, coalesce(m.work_count, 0) AS workcount,
         coalesce(s.teacher_mid, '{}') AS teachers,
         coalesce(h.name, '') AS holidayname,
         CASE WHEN h.name IS NOT NULL AND h.fromdate IS NOT NULL THEN to_char(h.fromdate, 'DD.MM') ELSE '' END AS carried,
         coalesce(nullif(m.tema, ''), s.title, '') AS otitle,
         coalesce(m.iscontrol, 0) <> 0 AS iscontrol
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN periods p ON p.lid = v.period
    LEFT JOIN LATERAL (SELECT * FROM qdm_schedule_modules m
                        WHERE m.sheid = v.sheid AND m.week_id = v.week_id
                        ORDER BY m.sh_mod_id DESC LIMIT 1) m ON true
    LEFT JOIN LATERAL (SELECT * FROM qdm_homework hw
                        WHERE hw.sheid = v.sheid AND (hw.week_id = v.week_id OR hw.week_id IS NULL)
                        ORDER BY hw.week_id NULLS LAST, hw.hwid DESC LIMIT 1) hw ON true
    LEFT JOIN LATERAL (SELECT * FROM holidays h WHERE h.date = v.lesson_date
                        ORDER BY h.hid LIMIT 1) h ON true
   WHERE v.cid = p_cid
     AND (v.gid IN (p_gid, v_owner) OR v.owner_gid = p_gid)
     AND ((p_date IS NULL AND v.trmid = v_term) OR (p_date IS NOT NULL AND v.lesson_date = p_date))
     AND (coalesce(p_control, 0) = 0 OR coalesce(m.iscontrol, 0) <> 0);

  -- The learners: the members, and those who left the group in the period
  -- or after it (read-only rows with the cause of their transfer).
  DROP TABLE IF EXISTS tmp_journal_learners;
  CREATE TEMPORARY TABLE tmp_journal_learners AS
  SELECT pe.mid, xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 1) AS student,
         CASE WHEN coalesce(pf.sex, '') = 'мужской' THEN 1 ELSE 0 END AS is_male,
         tin.xp_date AS transfer_date, ''::text AS transfer_cause, (tin.xp_date IS NOT NULL) AS came_in,
         false AS went_out, coalesce(pf.rfidid, '') AS rfidid
    FROM (SELECT DISTINCT gu.mid FROM groupuser gu WHERE gu.gid = v_members) gu
    JOIN people pe ON pe.mid = gu.mid
    LEFT JOIN xp_personal_file pf ON pf.mid = pe.mid
    LEFT JOIN LATERAL (SELECT t.xp_date FROM groupuser_transfer t
                        WHERE t.mid = gu.mid AND t.group_to = v_members AND t.xp_date > v_begin AND t.xp_date <= v_end
                        ORDER BY t.xp_date DESC LIMIT 1) tin ON true
  UNION ALL
  SELECT pe.mid, xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 1),
         CASE WHEN coalesce(pf.sex, '') = 'мужской' THEN 1 ELSE 0 END,
         t.xp_date, coalesce(nullif(st.name, ''), 'Переведен'), false, true, coalesce(pf.rfidid, '')
    FROM (SELECT DISTINCT ON (t.mid) t.mid, t.xp_date, t.xp_status FROM groupuser_transfer t
           WHERE t.group_to = v_members AND t.xp_date >= v_begin
             AND NOT EXISTS (SELECT 1 FROM groupuser gu WHERE gu.gid = v_members AND gu.mid = t.mid)
           ORDER BY t.mid, t.xp_date DESC, t.xp_key DESC) t
    JOIN people pe ON pe.mid = t.mid
    LEFT JOIN xp_personal_file pf ON pf.mid = pe.mid
    LEFT JOIN xp_status st ON st.xp_key = t.xp_status;

  -- Lesson rows: the grade, then the control grade of a control lesson.
  INSERT INTO journal (mid, student, is_male, sheid, instance, part, start_time, gid, LessonDate, LessonFullDate,
                       LessonUnixDate, LessonTypeID, LessonTitleID, LessonHomeWork, LessonWorkCount, TeacherMid,
                       HolidayChangeDate, holidayname, otitle, GradeType, grade, gradecomment, lessonactivity,
                       grademid, gradedate, in_out, transfer_date, transfer_cause, rfidid)
  SELECT st.mid, st.student, st.is_male, l.sheid, l.instance, l.part, l.start_time, l.gid,
         to_char(l.lesson_date, 'DD.MM'), l.lesson_date, l.unixdate, l.typeid, l.titleid, l.homework, l.workcount,
         l.teachers, l.carried, l.holidayname, l.otitle, k.gradetype, coalesce(g.grade, ''),
         coalesce(g.gradecomment, ''), coalesce(g.lessonactivity, 0), g.teacher_mid, g.grade_date,
         CASE WHEN st.went_out AND l.lesson_date > st.transfer_date THEN 'out'
              WHEN st.came_in AND l.lesson_date < st.transfer_date THEN 'in'
              ELSE '' END,
         st.transfer_date, st.transfer_cause, st.rfidid
    FROM tmp_journal_learners st
    CROSS JOIN tmp_journal_lessons l
    JOIN (VALUES (0), (1)) k(gradetype) ON k.gradetype = 0 OR l.iscontrol
    LEFT JOIN LATERAL (SELECT * FROM qdm_sh_grades g
                        WHERE g.student_mid = st.mid AND g.sheid = l.sheid AND g.week_id = l.instance
                          AND coalesce(g.grade_type, 0) = k.gradetype
                        ORDER BY g.id_sh_grade DESC LIMIT 1) g ON true;

  -- Term-level values of the terms of the journal's school year.
  INSERT INTO journal (mid, student, is_male, sheid, instance, LessonID, grade, grademid, transfer_date,
                       transfer_cause, rfidid)
  SELECT DISTINCT ON (st.mid, tg.trmid, tg.trmtid)
         st.mid, st.student, st.is_male, 0, tg.trmid, tg.trmtid, coalesce(tg.grade, ''), tg.mid_teacher,
         st.transfer_date, st.transfer_cause, st.rfidid
    FROM tmp_journal_learners st
    JOIN term_grades tg ON tg.mid = st.mid AND tg.cid = p_cid AND tg.trmtid IN (7, 8, 9, 11)
    JOIN terms t ON t.trmid = tg.trmid AND t.year = v_year
   ORDER BY st.mid, tg.trmid, tg.trmtid, tg.id_term_grades DESC;

  INSERT INTO journal (mid, student, is_male, sheid, instance, LessonID, grade, grademid, transfer_date,
                       transfer_cause, rfidid)
  SELECT DISTINCT ON (st.mid, coalesce(yg.kind, 1))
         st.mid, st.student, st.is_male, 0, 0, coalesce(yg.kind, 1), coalesce(yg.grade, ''), yg.mid_teacher,
         st.transfer_date, st.transfer_cause, st.rfidid
    FROM tmp_journal_learners st
    JOIN qdm_year_grades yg ON yg.mid = st.mid AND yg.cid = p_cid
                           AND (yg.school_year IS NULL OR yg.school_year = v_year)
   ORDER BY st.mid, coalesce(yg.kind, 1), yg.id DESC;

  INSERT INTO journal (mid, student, is_male, sheid, instance, LessonID, grade, transfer_date, transfer_cause, rfidid)
  SELECT st.mid, st.student, st.is_male, 0, 0, 99, trim(to_char(avg(j.grade::numeric), 'FM990.00')),
         st.transfer_date, st.transfer_cause, st.rfidid
    FROM tmp_journal_learners st
    JOIN journal j ON j.mid = st.mid AND j.sheid > 0 AND j.GradeType = 0 AND j.grade ~ '^[0-9]+$'
   GROUP BY st.mid, st.student, st.is_male, st.transfer_date, st.transfer_cause, st.rfidid;

  -- The summary rows, per occurrence, whenever there are learners.
  IF EXISTS (SELECT 1 FROM tmp_journal_learners) THEN
    INSERT INTO journal (mid, student, sheid, instance, part, start_time, gid, LessonDate, LessonFullDate,
                         LessonUnixDate, LessonTypeID, LessonTitleID, LessonHomeWork, LessonWorkCount, TeacherMid,
                         HolidayChangeDate, holidayname, otitle, GradeType, grade)
    SELECT k.mid, k.name, l.sheid, l.instance, l.part, l.start_time, l.gid, to_char(l.lesson_date, 'DD.MM'),
           l.lesson_date, l.unixdate, l.typeid, l.titleid, l.homework, l.workcount, l.teachers, l.carried,
           l.holidayname, l.otitle, 0,
           CASE k.mid
             WHEN 9999999 THEN (SELECT count(*) FROM journal j
                                 WHERE j.sheid = l.sheid AND j.instance = l.instance AND j.GradeType = 0
                                   AND j.grade IN (SELECT v.value FROM schedule_grades_values v
                                                    WHERE coalesce(v.absent_sign, 0) <> 0))::text
             WHEN 999999 THEN (SELECT count(*) FROM journal j
                                WHERE j.sheid = l.sheid AND j.instance = l.instance AND j.GradeType = 0 AND trim(j.grade) <> ''
                                  AND j.grade NOT IN (SELECT v.value FROM schedule_grades_values v
                                                       WHERE coalesce(v.absent_sign, 0) <> 0
                                                         AND v.value IS NOT NULL))::text
             ELSE coalesce((SELECT trim(to_char(avg(j.grade::numeric), 'FM990.00')) FROM journal j
                             WHERE j.sheid = l.sheid AND j.instance = l.instance AND j.GradeType = 0 AND j.grade ~ '^[0-9]+$'), '')
           END
      FROM tmp_journal_lessons l
     CROSS JOIN (VALUES (9999999, 'Кол-во отсутствующих'), (999999, 'Кол-во оценок'), (99999, 'Ср. балл')) k(mid, name);
  END IF;

  DROP TABLE IF EXISTS tmp_journal_lessons;
  DROP TABLE IF EXISTS tmp_journal_learners;
END
$$;

-- The journal's saves. Each empties the connection's ErrMsg first and leaves
-- a refusal there for the caller's read-back; an empty grade clears the
-- stored grade (the record and its comment stay).
CREATE OR REPLACE FUNCTION xp_upsave_journal_grade_type(p_sheid integer, p_week integer, p_type integer,
    p_grade character varying, p_date timestamp without time zone, p_mid integer, p_teacher integer,
    p_comment character varying, p_activity smallint)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_id integer;
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text);
  DELETE FROM pg_temp.ErrMsg;
  IF coalesce(p_mid, 0) <= 0 OR NOT EXISTS (SELECT 1 FROM qdm_schedule s WHERE s.sheid = p_sheid) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Занятие или обучающийся не найдены.');
    RETURN;
  END IF;
  SELECT g.id_sh_grade INTO v_id FROM qdm_sh_grades g
   WHERE g.student_mid = p_mid AND g.sheid = p_sheid AND g.week_id = p_week
     AND coalesce(g.grade_type, 0) = coalesce(p_type, 0)
   ORDER BY g.id_sh_grade DESC LIMIT 1;
  IF v_id IS NULL THEN
    INSERT INTO qdm_sh_grades (student_mid, sheid, week_id, grade_type, grade, grade_date, teacher_mid,
                               gradecomment, lessonactivity)
    VALUES (p_mid, p_sheid, p_week, coalesce(p_type, 0), nullif(p_grade, ''), coalesce(p_date, now()),
            p_teacher, nullif(p_comment, ''), coalesce(p_activity, 0));
  ELSE
    UPDATE qdm_sh_grades SET grade = nullif(p_grade, ''), grade_date = coalesce(p_date, now()),
           teacher_mid = p_teacher, gradecomment = nullif(p_comment, ''), lessonactivity = coalesce(p_activity, 0)
     WHERE id_sh_grade = v_id;
  END IF;
END;
$$;

CREATE OR REPLACE FUNCTION xp_upsave_journal_grade(p_sheid integer, p_week integer, p_grade character varying,
    p_date timestamp without time zone, p_mid integer, p_teacher integer, p_comment character varying,
    p_activity integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_upsave_journal_grade_type(p_sheid, p_week, 0, p_grade, p_date, p_mid, p_teacher, p_comment,
                                       p_activity::smallint);
END;
$$;

-- Any kind of term_grade_types (7 term grade, 8 total, 9 exam, 11 admission,
-- and the kinds of the attestation sheets); p_jcid 0 for the journal's
-- values without sheet. A grade of a closed sheet is refused.
CREATE OR REPLACE FUNCTION xp_upsave_term_grades(p_trmid integer, p_kind integer, p_cid integer,
    p_grade character varying, p_mid integer, p_teacher integer, p_date timestamp without time zone,
    p_comment character varying, p_jcid integer, p_retake integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_id integer;
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text);
  DELETE FROM pg_temp.ErrMsg;
  IF NOT EXISTS (SELECT 1 FROM term_grade_types k WHERE k.trmtid = p_kind) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Неизвестный вид итоговой оценки.');
    RETURN;
  END IF;
  IF coalesce(p_jcid, 0) > 0 AND EXISTS (SELECT 1 FROM journalcertification jc
                                          WHERE jc.jcid = p_jcid AND coalesce(jc.closed, 0) = 1) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Ведомость закрыта. Изменение оценки недопустимо.');
    RETURN;
  END IF;
  IF coalesce(p_mid, 0) <= 0 OR NOT EXISTS (SELECT 1 FROM terms t WHERE t.trmid = p_trmid) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Период обучения или обучающийся не найдены.');
    RETURN;
  END IF;
  SELECT g.id_term_grades INTO v_id FROM term_grades g
   WHERE g.mid = p_mid AND g.cid = p_cid AND g.trmid = p_trmid AND g.trmtid = p_kind
     AND coalesce(g.jcid, 0) = coalesce(p_jcid, 0)
   ORDER BY g.id_term_grades DESC LIMIT 1;
  IF v_id IS NULL THEN
    INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, gradecomment, grade_date, "date", retake)
    VALUES (coalesce(p_jcid, 0), p_mid, nullif(p_grade, ''), p_teacher, p_trmid, p_cid, p_kind,
            nullif(p_comment, ''), coalesce(p_date, now()), coalesce(p_date, now()), p_retake);
  ELSE
    UPDATE term_grades SET grade = nullif(p_grade, ''), mid_teacher = p_teacher,
           gradecomment = nullif(p_comment, ''), grade_date = coalesce(p_date, now()),
           "date" = coalesce(p_date, now()), retake = p_retake
     WHERE id_term_grades = v_id;
  END IF;
END;
$$;

-- Kind 1 year grade, 2 year exam, 3 year total.
CREATE OR REPLACE FUNCTION xp_upsave_year_grades(p_year integer, p_kind integer, p_cid integer,
    p_grade character varying, p_mid integer, p_teacher integer, p_date timestamp without time zone,
    p_comment character varying, p_source character varying)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_id integer;
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text);
  DELETE FROM pg_temp.ErrMsg;
  IF p_kind NOT IN (1, 2, 3) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Неизвестный вид годовой оценки.');
    RETURN;
  END IF;
  IF coalesce(p_mid, 0) <= 0 OR NOT EXISTS (SELECT 1 FROM school_year y WHERE y.xp_key = p_year) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Учебный год или обучающийся не найдены.');
    RETURN;
  END IF;
  SELECT g.id INTO v_id FROM qdm_year_grades g
   WHERE g.mid = p_mid AND g.cid = p_cid AND g.school_year = p_year AND g.kind = p_kind
   ORDER BY g.id DESC LIMIT 1;
  IF v_id IS NULL THEN
    INSERT INTO qdm_year_grades (mid, mid_teacher, cid, grade, school_year, kind, gradecomment, grade_date, source)
    VALUES (p_mid, p_teacher, p_cid, nullif(p_grade, ''), p_year, p_kind, nullif(p_comment, ''),
            coalesce(p_date, now()), p_source);
  ELSE
    UPDATE qdm_year_grades SET grade = nullif(p_grade, ''), mid_teacher = p_teacher,
           gradecomment = nullif(p_comment, ''), grade_date = coalesce(p_date, now()), source = p_source
     WHERE id = v_id;
  END IF;
END;
$$;

-- The day's number in its week, Monday 1 to Sunday 7, as the timetable's
-- day_of_week: week start - this + day_of_week is the lesson's date.
CREATE OR REPLACE FUNCTION xp_weekday_number_from_date(p_date date)
RETURNS integer LANGUAGE sql IMMUTABLE AS
$$
  SELECT extract(isodow FROM p_date)::integer;
$$;

-- A presence taken by card (an empty card: marked absent); the learner's
-- record of the occurrence is replaced.
CREATE OR REPLACE FUNCTION xp_upsave_journal_presence(p_sheid integer, p_week integer, p_mid integer,
    p_teacher integer, p_card text)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS ErrMsg (ErrMessage text);
  DELETE FROM pg_temp.ErrMsg;
  IF coalesce(p_mid, 0) <= 0 OR NOT EXISTS (SELECT 1 FROM qdm_schedule s WHERE s.sheid = p_sheid) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Занятие или обучающийся не найдены.');
    RETURN;
  END IF;
  INSERT INTO qdm_sh_journal_presence (sheid, week_id, student_mid, teacher_mid, card_id, presence_date)
  VALUES (p_sheid, p_week, p_mid, p_teacher, coalesce(p_card, ''), now())
  ON CONFLICT (sheid, week_id, student_mid) DO UPDATE
    SET teacher_mid = excluded.teacher_mid, card_id = excluded.card_id, presence_date = excluded.presence_date;
END;
$$;

-- The mean of the digits of a grade text ("54" is a 5 and a 4), as the
-- journal's averages read grades; null when the text has no digit.
CREATE OR REPLACE FUNCTION xp_avg_grade(p_grades text)
RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$
  SELECT avg(d::integer)::numeric
    FROM regexp_split_to_table(regexp_replace(coalesce(p_grades, ''), '[^0-9]', '', 'g'), '') AS d
   WHERE d <> ''
$$;

-- The sum and the count of the digits of a grade text: their quotient is
-- xp_avg_grade, and sums of both over several grades give the mean of all.
CREATE OR REPLACE FUNCTION xp_sum_grade(p_grades text)
RETURNS numeric LANGUAGE sql IMMUTABLE AS
$$
  SELECT coalesce(sum(d::integer), 0)::numeric
    FROM regexp_split_to_table(regexp_replace(coalesce(p_grades, ''), '[^0-9]', '', 'g'), '') AS d
   WHERE d <> ''
$$;

CREATE OR REPLACE FUNCTION xp_count_grade(p_grades text)
RETURNS integer LANGUAGE sql IMMUTABLE AS
$$
  SELECT count(*)::integer
    FROM regexp_split_to_table(regexp_replace(coalesce(p_grades, ''), '[^0-9]', '', 'g'), '') AS d
   WHERE d <> ''
$$;

-- The grade digits of a grade text, for the averages ("5/4" gives "54");
-- absence marks and comments carry none.
CREATE OR REPLACE FUNCTION xp_fget_grades_only(p_grade text)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT regexp_replace(coalesce(p_grade, ''), '[^0-9]', '', 'g')
$$;

-- The values of a grade text: its parts between "/", ",", ";" and blanks,
-- trimmed, empty parts left out ("5/4" gives 5 and 4).
CREATE OR REPLACE FUNCTION parse_grades(p_grade text)
RETURNS SETOF text LANGUAGE sql IMMUTABLE AS
$$
  SELECT trim(v) FROM regexp_split_to_table(coalesce(p_grade, ''), '[/,;[:space:]]+') AS v WHERE trim(v) <> ''
$$;

-- The lessons of a learner in a period: the lessons of his groups, and of
-- the subgroups of his groups that have no members of their own, dated by
-- the timetable view, with his latest lesson grade. The session table
-- tmp_js_lessons, made anew on each call.
CREATE OR REPLACE FUNCTION qdm_fill_journalstudent_lessons(p_mid integer, p_cid integer, p_from date, p_to date)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_js_lessons;
  CREATE TEMPORARY TABLE tmp_js_lessons AS
  SELECT v.sheid, v.week_id, v.cid, coalesce(c.title, '') AS title, v.lesson_date,
         (v.lesson_date::timestamp + make_interval(mins => coalesce(p.starttime, 0))) AS lesson_time,
         (extract(epoch FROM v.lesson_date::timestamp) + coalesce(p.starttime, 0) * 60)::bigint AS unixdate,
         coalesce(s.pair_type_id, 0) AS typeid, coalesce(nullif(s.title, ''), c.title, '') AS otitle,
         coalesce(nullif(hw.text, ''), hw.task, '') AS homework,
         coalesce(g.grade, '') AS grade, coalesce(g.gradecomment, '') AS gradecomment
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN courses c ON c.cid = v.cid
    LEFT JOIN periods p ON p.lid = v.period
    LEFT JOIN LATERAL (SELECT * FROM qdm_homework hw
                        WHERE hw.sheid = v.sheid AND (hw.week_id = v.week_id OR hw.week_id IS NULL)
                        ORDER BY hw.week_id NULLS LAST, hw.hwid DESC LIMIT 1) hw ON true
    LEFT JOIN LATERAL (SELECT * FROM qdm_sh_grades g
                        WHERE g.student_mid = p_mid AND g.sheid = v.sheid AND g.week_id = v.week_id
                          AND coalesce(g.grade_type, 0) = 0
                        ORDER BY g.id_sh_grade DESC LIMIT 1) g ON true
   WHERE v.lesson_date BETWEEN p_from AND p_to
     AND (coalesce(p_cid, 0) = 0 OR v.cid = p_cid)
     AND (v.gid IN (SELECT gu.gid FROM groupuser gu WHERE gu.mid = p_mid)
          OR (v.owner_gid IN (SELECT gu.gid FROM groupuser gu WHERE gu.mid = p_mid AND coalesce(gu.cid, -1) = -1)
              AND NOT EXISTS (SELECT 1 FROM groupuser o WHERE o.gid = v.gid)));
END
$$;

-- The final grades of a learner in a term, by kind (LessonID): 7 the term
-- grade, 9 the exam, 8 the total (the latest of each), 5 the year grade of
-- the term's school year. The session table tmp_js_finals.
CREATE OR REPLACE FUNCTION qdm_fill_journalstudent_finals(p_term integer, p_mid integer, p_cid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_js_finals;
  CREATE TEMPORARY TABLE tmp_js_finals AS
  SELECT DISTINCT ON (tg.cid, tg.trmtid) tg.cid, coalesce(c.title, '') AS title, tg.trmtid AS kind,
         coalesce(tg.grade, '') AS grade, coalesce(tg.gradecomment, '') AS gradecomment
    FROM term_grades tg
    LEFT JOIN courses c ON c.cid = tg.cid
   WHERE coalesce(p_term, 0) > 0 AND tg.trmid = p_term AND tg.mid = p_mid AND tg.trmtid IN (7, 8, 9)
     AND (coalesce(p_cid, 0) = 0 OR tg.cid = p_cid)
   ORDER BY tg.cid, tg.trmtid, tg.id_term_grades DESC;
  INSERT INTO tmp_js_finals (cid, title, kind, grade, gradecomment)
  SELECT DISTINCT ON (yg.cid) yg.cid, coalesce(c.title, ''), 5, coalesce(yg.grade, ''), coalesce(yg.gradecomment, '')
    FROM qdm_year_grades yg
    JOIN terms t ON t.trmid = p_term
    LEFT JOIN courses c ON c.cid = yg.cid
   WHERE yg.mid = p_mid AND coalesce(yg.kind, 1) = 1 AND (yg.school_year IS NULL OR yg.school_year = t.year)
     AND (coalesce(p_cid, 0) = 0 OR yg.cid = p_cid)
   ORDER BY yg.cid, yg.id DESC;
END
$$;

-- The period of the grade book: the term's dates, else the month's.
CREATE OR REPLACE FUNCTION qdm_journalstudent_period(p_term integer, p_from date, p_to date,
                                                     OUT p_begin date, OUT p_end date)
LANGUAGE sql STABLE AS
$$
  SELECT coalesce((SELECT str_to_date(t.term_begin, '%d.%m.%Y') FROM terms t WHERE t.trmid = p_term AND p_term > 0), p_from),
         coalesce((SELECT str_to_date(t.term_end, '%d.%m.%Y') FROM terms t WHERE t.trmid = p_term AND p_term > 0), p_to)
$$;

-- The grade book of a learner (session table journalstudent): one row per
-- graded lesson of the term (p_term > 0) or of the month, and his final
-- grades of the term (sheid 0, LessonID the kind).
CREATE OR REPLACE FUNCTION qdm_fill_journalstudent(p_term integer, p_mid integer, p_from date, p_to date)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_begin date;
  v_end date;
BEGIN
  DROP TABLE IF EXISTS journalstudent;
  CREATE TEMPORARY TABLE journalstudent (
    sheid integer DEFAULT 0,
    instance integer DEFAULT 0,
    cid integer,
    title text DEFAULT '',
    LessonDate text DEFAULT '',
    LessonFullDate timestamp without time zone,
    LessonUnixDate bigint DEFAULT 0,
    LessonID integer DEFAULT 0,
    grade character varying(20) DEFAULT '',
    GradeComment text DEFAULT ''
  );
  SELECT p.p_begin, p.p_end INTO v_begin, v_end FROM qdm_journalstudent_period(p_term, p_from, p_to) p;
  PERFORM qdm_fill_journalstudent_lessons(p_mid, 0, v_begin, v_end);
  INSERT INTO journalstudent (sheid, instance, cid, title, LessonDate, LessonFullDate, LessonUnixDate, grade, GradeComment)
  SELECT l.sheid, l.week_id, l.cid, l.title, to_char(l.lesson_date, 'DD.MM'), l.lesson_time, l.unixdate, l.grade,
         l.gradecomment
    FROM tmp_js_lessons l
   WHERE trim(l.grade) <> '';
  PERFORM qdm_fill_journalstudent_finals(p_term, p_mid, 0);
  INSERT INTO journalstudent (sheid, cid, title, LessonID, grade, GradeComment)
  SELECT 0, f.cid, f.title, f.kind, f.grade, f.gradecomment FROM tmp_js_finals f;
  DROP TABLE IF EXISTS tmp_js_lessons;
  DROP TABLE IF EXISTS tmp_js_finals;
END
$$;

-- The lessons of one discipline in a learner's grade book (session table
-- journalstudent_detail): every lesson of the period with his grade, the
-- teacher's comment and the homework, then his final grades of the term
-- (instance -1, LessonID the kind).
CREATE OR REPLACE FUNCTION qdm_fill_journalstudent_detail(p_term integer, p_mid integer, p_cid integer,
                                                          p_from date, p_to date)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_begin date;
  v_end date;
BEGIN
  DROP TABLE IF EXISTS journalstudent_detail;
  CREATE TEMPORARY TABLE journalstudent_detail (
    sheid integer DEFAULT 0,
    instance integer DEFAULT 0,
    cid integer,
    otitle text DEFAULT '',
    LessonTypeID integer DEFAULT 0,
    LessonFullDate timestamp without time zone,
    LessonUnixDate bigint DEFAULT 0,
    LessonID integer DEFAULT 0,
    grade character varying(20) DEFAULT '',
    GradeComment text DEFAULT '',
    HomeWorkText text DEFAULT ''
  );
  SELECT p.p_begin, p.p_end INTO v_begin, v_end FROM qdm_journalstudent_period(p_term, p_from, p_to) p;
  PERFORM qdm_fill_journalstudent_lessons(p_mid, p_cid, v_begin, v_end);
  INSERT INTO journalstudent_detail (sheid, instance, cid, otitle, LessonTypeID, LessonFullDate, LessonUnixDate,
                                     grade, GradeComment, HomeWorkText)
  SELECT l.sheid, l.week_id, l.cid, l.otitle, l.typeid, l.lesson_time, l.unixdate, l.grade, l.gradecomment, l.homework
    FROM tmp_js_lessons l;
  PERFORM qdm_fill_journalstudent_finals(p_term, p_mid, p_cid);
  INSERT INTO journalstudent_detail (instance, cid, LessonID, grade, GradeComment)
  SELECT -1, f.cid, f.kind, f.grade, f.gradecomment FROM tmp_js_finals f;
  DROP TABLE IF EXISTS tmp_js_lessons;
  DROP TABLE IF EXISTS tmp_js_finals;
END
$$;

-- The rows of the printed grade book of a learner in a term (session table
-- report_gradebook): per discipline the lesson grades in date order, their
-- mean, the final grades, and whether the print carries the photo.
CREATE OR REPLACE FUNCTION xp_fill_report_gradebook(p_mid integer, p_term integer, p_photo boolean)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_begin date;
  v_end date;
BEGIN
  DROP TABLE IF EXISTS report_gradebook;
  CREATE TEMPORARY TABLE report_gradebook (
    mid integer,
    student text DEFAULT '',
    cid integer,
    title text DEFAULT '',
    grades text DEFAULT '',
    avg_grade numeric,
    trim_grade text DEFAULT '',
    exam_grade text DEFAULT '',
    year_grade text DEFAULT '',
    itog_grade text DEFAULT '',
    with_photo boolean DEFAULT false
  );
  SELECT p.p_begin, p.p_end INTO v_begin, v_end FROM qdm_journalstudent_period(p_term, NULL, NULL) p;
  IF v_begin IS NULL THEN
    RETURN;
  END IF;
  PERFORM qdm_fill_journalstudent_lessons(p_mid, 0, v_begin, v_end);
  PERFORM qdm_fill_journalstudent_finals(p_term, p_mid, 0);
  INSERT INTO report_gradebook (mid, student, cid, title, grades, avg_grade, trim_grade, exam_grade, year_grade,
                                itog_grade, with_photo)
  SELECT p_mid, coalesce((SELECT concat_ws(' ', pe.lastname, pe.firstname, pe.patronymic) FROM people pe
                           WHERE pe.mid = p_mid), ''),
         d.cid, d.title,
         coalesce((SELECT string_agg(l.grade, ' ' ORDER BY l.lesson_time, l.sheid) FROM tmp_js_lessons l
                    WHERE l.cid = d.cid AND trim(l.grade) <> ''), ''),
         (SELECT round(xp_avg_grade(string_agg(xp_fget_grades_only(l.grade), '')), 2) FROM tmp_js_lessons l
           WHERE l.cid = d.cid),
         coalesce((SELECT f.grade FROM tmp_js_finals f WHERE f.cid = d.cid AND f.kind = 7), ''),
         coalesce((SELECT f.grade FROM tmp_js_finals f WHERE f.cid = d.cid AND f.kind = 9), ''),
         coalesce((SELECT f.grade FROM tmp_js_finals f WHERE f.cid = d.cid AND f.kind = 5), ''),
         coalesce((SELECT f.grade FROM tmp_js_finals f WHERE f.cid = d.cid AND f.kind = 8), ''),
         coalesce(p_photo, false)
    FROM (SELECT cid, min(title) AS title FROM (SELECT cid, title FROM tmp_js_lessons
                                                 UNION ALL SELECT cid, title FROM tmp_js_finals) a
           -- hours without a discipline (self-study) are no row of the book
           WHERE coalesce(cid, 0) > 0
           GROUP BY cid) d
   ORDER BY d.title;
  DROP TABLE IF EXISTS tmp_js_lessons;
  DROP TABLE IF EXISTS tmp_js_finals;
END
$$;

-- The homework results of a group in one discipline and term (session table
-- tmp_homework): one row per learner of the group and homework given at a
-- lesson of the term's weeks (the week's own timetable variant unless the
-- term week names one), with the learner's individual task (indhwid, 0 when
-- none), the latest hand-in date and the latest homework grade (type 32).
-- in_out is 1 for an individual task, worktype the homework's work hours,
-- result_code 1 once handed in.
CREATE OR REPLACE FUNCTION qdm_fill_homework(p_term integer, p_cid integer, p_gid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_homework;
  CREATE TEMPORARY TABLE tmp_homework AS
  WITH lessons AS (
    SELECT DISTINCT s.sheid, w.week_id,
           (date_trunc('week', w.wstart_date)::date + s.day_of_week - 1) AS lesson_date,
           coalesce(p.starttime, 0) AS starttime
      FROM term_weeks tw
      JOIN qdm_weeks w ON w.week_id = tw.week_id
      JOIN qdm_schedule s ON s.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id)
      LEFT JOIN groupname g ON g.gid = s.gid
      LEFT JOIN periods p ON p.lid = s.period
     WHERE tw.trmid = p_term AND s.cid = p_cid
       AND (s.gid = p_gid OR coalesce(g.owner_gid, 0) = p_gid)),
  learners AS (
    SELECT DISTINCT gu.mid, xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 0) AS student
      FROM groupuser gu
      JOIN people pe ON pe.mid = gu.mid
     WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1)
  SELECT ln.mid, ln.student AS Student,
         (l.lesson_date::timestamp + make_interval(mins => l.starttime)) AS LessonFullDate,
         (extract(epoch FROM l.lesson_date::timestamp) + l.starttime * 60)::bigint AS LessonUnixDate,
         h.hwid, h.sheid, h.week_id,
         coalesce(hs.deadline, h.deadline) AS deadline,
         r.done,
         coalesce(hs.hwid, 0) AS indhwid,
         CASE WHEN hs.hwid IS NULL THEN 0 ELSE 1 END AS in_out,
         coalesce(nullif(hs.text, ''), nullif(h.task, ''), h.text, '') AS task,
         coalesce(h.work_hours, 0) AS worktype,
         CASE WHEN r.done IS NULL THEN 0 ELSE 1 END AS result_code,
         coalesce(gr.grade, '')::text AS grade
    FROM lessons l
    JOIN qdm_homework h ON h.sheid = l.sheid AND h.week_id = l.week_id
    CROSS JOIN learners ln
    LEFT JOIN qdm_homework_student hs ON hs.hwid = h.hwid AND hs.type = 2 AND hs.student_mid = ln.mid
    LEFT JOIN LATERAL (SELECT rr.done FROM qdm_homework_result rr
                        WHERE rr.hwid = h.hwid AND rr.mid = ln.mid ORDER BY rr.id DESC LIMIT 1) r ON true
    LEFT JOIN LATERAL (SELECT g.grade FROM qdm_sh_grades g
                        WHERE g.student_mid = ln.mid AND g.sheid = h.sheid AND g.week_id = h.week_id
                          AND g.grade_type = 32
                        ORDER BY g.id_sh_grade DESC LIMIT 1) gr ON true;
END
$$;
