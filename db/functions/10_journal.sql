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
                        WHERE t.mid = gu.mid AND t.gid = v_members AND t.xp_date > v_begin AND t.xp_date <= v_end
                        ORDER BY t.xp_date DESC LIMIT 1) tin ON true
  UNION ALL
  SELECT pe.mid, xp_format_fio(pe.lastname, pe.firstname, pe.patronymic, 1),
         CASE WHEN coalesce(pf.sex, '') = 'мужской' THEN 1 ELSE 0 END,
         t.xp_date, coalesce(nullif(st.name, ''), 'Переведен'), false, true, coalesce(pf.rfidid, '')
    FROM (SELECT DISTINCT ON (t.mid) t.mid, t.xp_date, t.xp_status FROM groupuser_transfer t
           WHERE t.gid = v_members AND t.xp_date >= v_begin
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

-- Kind 7 term grade, 8 total, 9 exam, 11 admission; p_jcid 0 for the
-- journal's values without sheet.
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
  IF p_kind NOT IN (7, 8, 9, 11) THEN
    INSERT INTO pg_temp.ErrMsg VALUES ('Неизвестный вид итоговой оценки.');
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
    INSERT INTO term_grades (jcid, mid, grade, mid_teacher, trmid, cid, trmtid, gradecomment, grade_date)
    VALUES (coalesce(p_jcid, 0), p_mid, nullif(p_grade, ''), p_teacher, p_trmid, p_cid, p_kind,
            nullif(p_comment, ''), coalesce(p_date, now()));
  ELSE
    UPDATE term_grades SET grade = nullif(p_grade, ''), mid_teacher = p_teacher,
           gradecomment = nullif(p_comment, ''), grade_date = coalesce(p_date, now())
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
