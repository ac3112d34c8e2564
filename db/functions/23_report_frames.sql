-- Report builders that fill the session's temporary tables.

-- The one definition of tmp_report_card: the builder below fills it and
-- xp_get_temptables makes it for the template designer.
CREATE OR REPLACE FUNCTION xp_create_tmp_report_card()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_report_card (
    xp_pf_id integer,
    mid integer,
    fio text,
    birthday date,
    group_name character varying(255),
    course integer,
    photo bytea
  );
END
$$;

-- The data of a learner's record card for the report "Учебная карточка
-- курсанта": tmp_report_card holds exactly the row of the last call's
-- personal file (each part of a document prints one card); the photo only
-- when asked for.
CREATE OR REPLACE FUNCTION xp_fill_report_card(p_pf_id integer, with_photo boolean)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  PERFORM xp_create_tmp_report_card();
  DELETE FROM tmp_report_card;
  INSERT INTO tmp_report_card (xp_pf_id, mid, fio, birthday, group_name, course, photo)
  SELECT pf.xp_pf_id, pf.mid, xp_f_get_mid_fio(pf.mid, 0), pf.birthday,
         (SELECT g.name FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid)
           WHERE gu.mid = pf.mid AND gu.cid = -1 ORDER BY gu.id DESC LIMIT 1),
         (SELECT g.year FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND xp_is_main_group(g.owner_gid)
           WHERE gu.mid = pf.mid AND gu.cid = -1 ORDER BY gu.id DESC LIMIT 1),
         CASE WHEN with_photo THEN pf.photo END
  FROM xp_personal_file pf
  WHERE pf.xp_pf_id = p_pf_id;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- Stores one free value of a report for a user; a later write of the same
-- key replaces it.
CREATE OR REPLACE FUNCTION insert_into_xp_report_signature(p_report integer, p_name text, p_title text,
                                                           p_value text, p_user integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  UPDATE xp_report_signatures_new SET sign_value = p_value
   WHERE report_id IS NOT DISTINCT FROM p_report AND sign_name = p_name AND sign_title = p_title
     AND user_mid IS NOT DISTINCT FROM p_user;
  IF NOT FOUND THEN
    INSERT INTO xp_report_signatures_new (report_id, sign_name, sign_title, sign_value, user_mid)
    VALUES (p_report, p_name, p_title, p_value, p_user);
  END IF;
END
$$;

-- The Russian name of a month (1 to 12) in the nominative, as the
-- calendar prints head their columns; NULL for another number.
CREATE OR REPLACE FUNCTION xp_fget_rus_month(p_month integer)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT (ARRAY['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь', 'Июль', 'Август', 'Сентябрь',
                'Октябрь', 'Ноябрь', 'Декабрь'])[p_month]
$$;

-- The data of report 105 "Показатели служебной деятельности выпускников по
-- видам подготовки": per faculty (mode 1) or cathedra (mode 0) and kind of
-- training, the learners and groups that graduated within the school year.
CREATE OR REPLACE FUNCTION xp_fill_report_105_graduates_training_ind(school_year integer, mode integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  y_beg date;
  y_end date;
BEGIN
  DROP TABLE IF EXISTS tmp_report_105;
  CREATE TEMPORARY TABLE tmp_report_105 (
    division character varying(255),
    training_kind character varying(255),
    graduates integer,
    groups integer
  );
  SELECT sy.begdate, COALESCE(sy.enddate, sy.begdate + interval '1 year' - interval '1 day')
    INTO y_beg, y_end
  FROM school_year sy WHERE sy.xp_key = $1;
  IF y_beg IS NULL THEN
    RETURN;
  END IF;
  INSERT INTO tmp_report_105 (division, training_kind, graduates, groups)
  SELECT CASE WHEN $2 = 1 THEN COALESCE(f.faculty, 'Не указан') ELSE COALESCE(c.cathedra, 'Не указана') END,
         COALESCE(el.levelname, 'Не указан'),
         count(DISTINCT t.mid)::integer, count(DISTINCT t.group_from)::integer
  FROM groupuser_transfer t
  JOIN xp_status st ON st.xp_key = t.xp_status AND st.name = 'Выпуск'
  LEFT JOIN groupname g ON g.gid = t.group_from
  LEFT JOIN faculty f ON f.idfaculty = g.idfaculty
  LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
  LEFT JOIN education_levels el ON el.ideducationlevel = g.ideducationlevel
  WHERE t.xp_date BETWEEN y_beg AND y_end
  GROUP BY 1, 2
  ORDER BY 1, 2;
END
$$;

-- The column description of an on-screen report grid: a direct column shows
-- the data-table column p_field, a pivot column (p_field NULL) the value
-- column p_value of the records whose p_key_field holds p_key.
CREATE OR REPLACE FUNCTION xp_report_grid_column(p_field text, p_titles json, p_align text, p_width integer,
                                                 p_key_field text DEFAULT NULL, p_key integer DEFAULT NULL,
                                                 p_value text DEFAULT NULL)
RETURNS json LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN p_field IS NOT NULL
              THEN json_build_object('field_name', p_field, 'column_title', p_titles, 'align', p_align,
                                     'width', p_width)
              ELSE json_build_object('field_name', NULL, 'pivot_field_name', p_key_field, 'pivot_id', p_key,
                                     'pivot_field_value', p_value, 'column_title', p_titles, 'align', p_align,
                                     'width', p_width)
         END
$$;

-- A grade as it is shown in a summary: two decimals, a decimal comma.
CREATE OR REPLACE FUNCTION xp_report_grid_number(p_value numeric)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT replace(to_char(p_value, 'FM990.00'), '.', ',')
$$;

-- The results of the exam session of a term (report 20), for the grid of its
-- frame: the exam and graded-test results (the latest grade of a learner,
-- discipline and kind) of the learners of the chosen faculty, course or
-- group, with the disciplines of the cathedra (0: every filter open). Mode 0
-- gives a row per faculty, 1 per course of the faculty, 2 per group of the
-- course, each with the count of every grade, and a total row; mode 3 a row
-- per learner of the group with the grade of every discipline, and a row of
-- the disciplines' averages.
CREATE OR REPLACE FUNCTION xp_fill_report_20(p_mode integer, p_trmid integer, p_cathedra integer,
                                             p_faculty integer, p_course integer, p_gid integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_year integer;
  v_total integer;
  v_columns json;
  v_fixed integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_20;
  DROP TABLE IF EXISTS tmp_report_20_columns;
  DROP TABLE IF EXISTS tmp_report_20_grades;
  CREATE TEMPORARY TABLE tmp_report_20 (
    sort integer,
    rank integer,
    line_color integer,
    unit text,
    unit2 text,
    learners text,
    pivot_key integer,
    pivot_value text,
    avg_grade text,
    success text
  );
  CREATE TEMPORARY TABLE tmp_report_20_columns (meta text);

  SELECT t.year INTO v_year FROM terms t WHERE t.trmid = p_trmid;
  CREATE TEMPORARY TABLE tmp_report_20_grades AS
  SELECT g.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) AS fio, gn.gid,
         coalesce(gh.name, gn.name) AS group_name, coalesce(gh.year, gn.year) AS course,
         f.idfaculty, f.faculty, g.cid, c.title AS discipline, g.trmtid, g.grade::integer AS grade
    FROM (SELECT DISTINCT ON (tg.mid, tg.cid, tg.trmtid) tg.mid, tg.cid, tg.trmtid, tg.grade
            FROM term_grades tg
           WHERE tg.trmid = p_trmid AND tg.trmtid IN (7, 9)
           ORDER BY tg.mid, tg.cid, tg.trmtid, tg.id_term_grades DESC) g
    JOIN people p ON p.mid = g.mid
    JOIN groupuser gu ON gu.mid = g.mid AND coalesce(gu.cid, -1) = -1
    JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1
    LEFT JOIN group_history gh ON gh.gid = gn.gid AND gh.school_year = v_year
    JOIN faculty f ON f.idfaculty = gn.idfaculty
    JOIN courses c ON c.cid = g.cid
   WHERE g.grade IN ('2', '3', '4', '5')
     AND (p_cathedra = 0 OR coalesce((SELECT cc.cathedraid FROM course2cathedra cc
                                       WHERE cc.cid = g.cid AND cc.is_main = 1 LIMIT 1), c._idcathedra) = p_cathedra)
     AND (p_faculty = 0 OR gn.idfaculty = p_faculty)
     AND (p_course = 0 OR coalesce(gh.year, gn.year) = p_course)
     AND (p_gid = 0 OR gn.gid = p_gid);

  IF p_mode = 3 THEN
    v_fixed := 2;
    INSERT INTO tmp_report_20 (sort, rank, unit, unit2, pivot_key, pivot_value, avg_grade)
    SELECT row_number() OVER (ORDER BY l.fio, l.mid, d.discipline, d.cid), dense_rank() OVER (ORDER BY l.fio, l.mid) - 1,
           l.group_name, l.fio, d.cid, d.grade::text, xp_report_grid_number(l.avg_grade)
      FROM (SELECT mid, fio, min(group_name) AS group_name, avg(grade) AS avg_grade
              FROM tmp_report_20_grades GROUP BY mid, fio) l
      -- the exam's grade where the discipline has both
      JOIN (SELECT mid, cid, min(discipline) AS discipline, (array_agg(grade ORDER BY trmtid DESC))[1] AS grade
              FROM tmp_report_20_grades GROUP BY mid, cid) d ON d.mid = l.mid;
    SELECT count(*) INTO v_total FROM tmp_report_20;
    INSERT INTO tmp_report_20 (sort, rank, line_color, unit, unit2, pivot_key, pivot_value, avg_grade)
    SELECT v_total + row_number() OVER (ORDER BY g.cid), (SELECT coalesce(max(rank), -1) + 1 FROM tmp_report_20),
           12648447, 'Средний балл', 'Средний балл', g.cid, xp_report_grid_number(avg(g.grade)),
           xp_report_grid_number((SELECT avg(grade) FROM tmp_report_20_grades))
      FROM tmp_report_20_grades g GROUP BY g.cid;
    SELECT json_agg(x.col ORDER BY x.ord, x.title) INTO v_columns
      FROM (SELECT 0 AS ord, ''::text AS title,
                   xp_report_grid_column('unit', json_build_array('Группа', NULL), 'left', 0) AS col
            UNION ALL
            SELECT 1, '', xp_report_grid_column('unit2', json_build_array('ФИО', NULL), 'left', 200)
            UNION ALL
            SELECT 2, d.discipline,
                   xp_report_grid_column(NULL, json_build_array('Экзамены и дифференцированные зачёты', d.discipline),
                                         'center', 90, 'pivot_key', d.cid, 'pivot_value')
              FROM (SELECT DISTINCT cid, discipline FROM tmp_report_20_grades) d
            UNION ALL
            SELECT 3, '', xp_report_grid_column('avg_grade', json_build_array('Средний балл', NULL), 'center', 0)) x;
  ELSE
    v_fixed := CASE WHEN p_mode = 0 THEN 1 ELSE 2 END;
    WITH rows AS (
      SELECT CASE p_mode WHEN 0 THEN g.faculty WHEN 1 THEN g.faculty ELSE g.course || ' курс' END AS unit,
             CASE p_mode WHEN 0 THEN NULL WHEN 1 THEN g.course || ' курс' ELSE g.group_name END AS unit2,
             CASE p_mode WHEN 0 THEN g.faculty WHEN 1 THEN lpad(g.course::text, 4, '0')
                         ELSE lpad(g.course::text, 4, '0') || g.group_name END AS ord,
             g.mid, g.grade
        FROM tmp_report_20_grades g),
    units AS (
      SELECT r.unit, r.unit2, min(r.ord) AS ord, count(DISTINCT r.mid) AS learners, avg(r.grade) AS avg_grade,
             100.0 * count(*) FILTER (WHERE r.grade >= 3) / count(*) AS success,
             dense_rank() OVER (ORDER BY min(r.ord), r.unit, r.unit2) - 1 AS rank
        FROM rows r GROUP BY r.unit, r.unit2)
    INSERT INTO tmp_report_20 (sort, rank, unit, unit2, learners, pivot_key, pivot_value, avg_grade, success)
    SELECT row_number() OVER (ORDER BY u.rank, k.grade DESC), u.rank, u.unit, u.unit2, u.learners::text, k.grade,
           (SELECT count(*) FROM rows r WHERE r.unit = u.unit AND r.unit2 IS NOT DISTINCT FROM u.unit2
                                          AND r.grade = k.grade)::text,
           xp_report_grid_number(u.avg_grade), round(u.success)::text
      FROM units u CROSS JOIN (VALUES (5), (4), (3), (2)) k(grade);
    SELECT count(*) INTO v_total FROM tmp_report_20;
    IF v_total > 0 THEN
      INSERT INTO tmp_report_20 (sort, rank, line_color, unit, unit2, learners, pivot_key, pivot_value, avg_grade,
                                 success)
      SELECT v_total + row_number() OVER (ORDER BY k.grade DESC), (SELECT max(rank) + 1 FROM tmp_report_20),
             12648447, 'Итого', CASE WHEN p_mode = 0 THEN NULL ELSE 'Итого' END,
             (SELECT count(DISTINCT mid) FROM tmp_report_20_grades)::text, k.grade,
             (SELECT count(*) FROM tmp_report_20_grades g WHERE g.grade = k.grade)::text,
             (SELECT xp_report_grid_number(avg(grade)) FROM tmp_report_20_grades),
             (SELECT round(100.0 * count(*) FILTER (WHERE grade >= 3) / count(*))::text FROM tmp_report_20_grades)
        FROM (VALUES (5), (4), (3), (2)) k(grade);
    END IF;
    SELECT json_agg(x.col ORDER BY x.ord) INTO v_columns
      FROM (SELECT 0 AS ord,
                   xp_report_grid_column('unit', json_build_array(CASE WHEN p_mode = 2 THEN 'Курс' ELSE 'Факультет' END,
                                                                  NULL), 'left', 0) AS col
            UNION ALL
            SELECT 1, xp_report_grid_column('unit2', json_build_array(CASE WHEN p_mode = 2 THEN 'Группа' ELSE 'Курс' END,
                                                                      NULL), 'left', 0)
             WHERE p_mode <> 0
            UNION ALL
            SELECT 2, xp_report_grid_column('learners', json_build_array('Обучающихся', NULL), 'center', 0)
            UNION ALL
            SELECT 7 - k.grade, xp_report_grid_column(NULL, json_build_array('Получено оценок', k.grade::text),
                                                      'center', 40, 'pivot_key', k.grade, 'pivot_value')
              FROM (VALUES (5), (4), (3), (2)) k(grade)
            UNION ALL
            SELECT 6, xp_report_grid_column('avg_grade', json_build_array('Итоги', 'Средний балл'), 'center', 0)
            UNION ALL
            SELECT 7, xp_report_grid_column('success', json_build_array('Итоги', 'Успеваемость, %'), 'center', 0)) x;
  END IF;
  INSERT INTO tmp_report_20_columns (meta)
  VALUES (json_build_object('settings', json_build_object('fixed_cols', v_fixed), 'columns', v_columns)::text);
  DROP TABLE tmp_report_20_grades;
END
$$;

-- The current grades of a period (report 6), for the grid of its frame: the
-- lesson grades (the latest of a lesson, learner and kind) of the lessons
-- between the two dates, of the groups of the education level, faculty,
-- course and group and of the disciplines of the cathedra (0: every filter
-- open). Mode 0 gives a row per learner with the average of every
-- discipline; 1 a row per group of the course, 2 per discipline of the
-- cathedra, 3 per group of the faculty, 4 per faculty of the level, each with
-- the count of every grade; a total row last. The period stays beside the
-- column description for the printed report.
CREATE OR REPLACE FUNCTION xp_fill_report_6(p_mode integer, p_level integer, p_cathedra integer, p_faculty integer,
                                            p_course integer, p_gid integer, p_from date, p_to date)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_total integer;
  v_columns json;
BEGIN
  DROP TABLE IF EXISTS tmp_report_6;
  DROP TABLE IF EXISTS tmp_report_6_columns;
  DROP TABLE IF EXISTS tmp_report_6_grades;
  CREATE TEMPORARY TABLE tmp_report_6 (
    sort integer,
    rank integer,
    line_color integer,
    unit text,
    unit2 text,
    pivot_key integer,
    pivot_value text,
    pivot_title text,
    grades text,
    avg_grade text
  );
  CREATE TEMPORARY TABLE tmp_report_6_columns (meta text, date_from date, date_to date);

  CREATE TEMPORARY TABLE tmp_report_6_grades AS
  SELECT g.student_mid AS mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 1) AS fio,
         coalesce(gh.name, gn.name) AS group_name, coalesce(gh.year, gn.year) AS course,
         coalesce(f.faculty, 'Факультет не указан') AS faculty,
         coalesce((SELECT o.name FROM okin o WHERE o.name = ps.okin_level LIMIT 1), 'Уровень не указан') AS level_name,
         v.cid, c.title AS discipline, coalesce(dc.cathedra, 'Кафедра не указана') AS cathedra,
         g.grade::integer AS grade
    FROM (SELECT DISTINCT ON (g.student_mid, g.sheid, g.week_id, coalesce(g.grade_type, 0))
                 g.student_mid, g.sheid, g.week_id, g.grade
            FROM qdm_sh_grades g
           WHERE coalesce(g.grade_type, 0) IN (0, 1)
           ORDER BY g.student_mid, g.sheid, g.week_id, coalesce(g.grade_type, 0), g.id_sh_grade DESC) g
    JOIN vw_schedule v ON v.sheid = g.sheid AND v.week_id = g.week_id
    JOIN people p ON p.mid = g.student_mid
    JOIN groupuser gu ON gu.mid = g.student_mid AND coalesce(gu.cid, -1) = -1
    JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1
    LEFT JOIN group_history gh ON gh.gid = gn.gid AND gh.school_year = v.school_year
    LEFT JOIN cathedras gc ON gc.idcathedra = gn.idcathedra
    LEFT JOIN faculty f ON f.idfaculty = coalesce(gn.idfaculty, gc.faculty)
    LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level
    JOIN courses c ON c.cid = v.cid
    LEFT JOIN cathedras dc ON dc.idcathedra = coalesce((SELECT cc.cathedraid FROM course2cathedra cc
                                                          WHERE cc.cid = v.cid AND cc.is_main = 1 LIMIT 1),
                                                        c._idcathedra)
   WHERE g.grade IN ('2', '3', '4', '5')
     AND v.lesson_date BETWEEN p_from AND p_to
     AND (p_level = 0 OR EXISTS (SELECT 1 FROM okin o WHERE o.name = ps.okin_level AND o.idokin = p_level))
     AND (p_cathedra = 0 OR dc.idcathedra = p_cathedra)
     AND (p_faculty = 0 OR f.idfaculty = p_faculty)
     AND (p_course = 0 OR coalesce(gh.year, gn.year) = p_course)
     AND (p_gid = 0 OR gn.gid = p_gid);

  WITH rows AS (
    SELECT CASE p_mode WHEN 0 THEN g.group_name WHEN 1 THEN g.faculty WHEN 2 THEN g.cathedra
                       WHEN 3 THEN g.course || ' курс' ELSE g.level_name END AS unit,
           CASE p_mode WHEN 0 THEN g.fio WHEN 2 THEN g.discipline WHEN 4 THEN g.faculty ELSE g.group_name END AS unit2,
           CASE WHEN p_mode = 0 THEN g.cid ELSE g.grade END AS pivot_key,
           CASE WHEN p_mode = 0 THEN g.discipline ELSE '«' || g.grade || '»' END AS pivot_title,
           CASE WHEN p_mode = 3 THEN lpad(g.course::text, 4, '0') ELSE '' END AS ord,
           g.grade
      FROM tmp_report_6_grades g),
  units AS (
    SELECT r.unit, r.unit2, count(*) AS grades, avg(r.grade) AS avg_grade,
           dense_rank() OVER (ORDER BY min(r.ord), r.unit, r.unit2) - 1 AS rank
      FROM rows r GROUP BY r.unit, r.unit2),
  keys AS (
    SELECT DISTINCT r.pivot_key, r.pivot_title FROM rows r WHERE p_mode = 0
    UNION ALL
    SELECT k.grade, '«' || k.grade || '»' FROM (VALUES (5), (4), (3), (2)) k(grade) WHERE p_mode <> 0),
  cells AS (
    SELECT u.rank, u.unit, u.unit2, u.grades, u.avg_grade, k.pivot_key, k.pivot_title,
           (SELECT CASE WHEN p_mode = 0 THEN xp_report_grid_number(avg(r.grade)) ELSE count(*)::text END
              FROM rows r WHERE r.unit = u.unit AND r.unit2 = u.unit2 AND r.pivot_key = k.pivot_key) AS pivot_value
      FROM units u CROSS JOIN keys k)
  INSERT INTO tmp_report_6 (sort, rank, unit, unit2, pivot_key, pivot_value, pivot_title, grades, avg_grade)
  SELECT row_number() OVER (ORDER BY c.rank, CASE WHEN p_mode = 0 THEN c.pivot_title END, c.pivot_key DESC), c.rank, c.unit, c.unit2, c.pivot_key,
         c.pivot_value, c.pivot_title, c.grades::text, xp_report_grid_number(c.avg_grade)
    FROM cells c
   WHERE c.pivot_value IS NOT NULL;

  SELECT count(*) INTO v_total FROM tmp_report_6;
  IF v_total > 0 THEN
    INSERT INTO tmp_report_6 (sort, rank, line_color, unit, unit2, pivot_key, pivot_value, pivot_title, grades,
                              avg_grade)
    SELECT v_total + row_number() OVER (ORDER BY CASE WHEN p_mode = 0 THEN t.pivot_title END, t.pivot_key DESC),
           (SELECT max(rank) + 1 FROM tmp_report_6),
           12648447, 'Итого', 'Итого', t.pivot_key, t.pivot_value, t.pivot_title,
           (SELECT count(*) FROM tmp_report_6_grades)::text,
           (SELECT xp_report_grid_number(avg(grade)) FROM tmp_report_6_grades)
      FROM (SELECT CASE WHEN p_mode = 0 THEN g.cid ELSE k.grade END AS pivot_key,
                   CASE WHEN p_mode = 0 THEN min(g.discipline) ELSE '«' || k.grade || '»' END AS pivot_title,
                   CASE WHEN p_mode = 0 THEN xp_report_grid_number(avg(g.grade))
                        ELSE count(g.grade)::text END AS pivot_value
              FROM (VALUES (5), (4), (3), (2)) k(grade)
              JOIN tmp_report_6_grades g ON p_mode = 0 OR g.grade = k.grade
             WHERE p_mode <> 0 OR k.grade = 5
             GROUP BY 1, k.grade
            UNION ALL
            SELECT k.grade, '«' || k.grade || '»', '0'
              FROM (VALUES (5), (4), (3), (2)) k(grade)
             WHERE p_mode <> 0 AND NOT EXISTS (SELECT 1 FROM tmp_report_6_grades g WHERE g.grade = k.grade)) t;
  END IF;

  SELECT json_agg(x.col ORDER BY x.ord, x.title, x.key) INTO v_columns
    FROM (SELECT 0 AS ord, ''::text AS title, 0 AS key,
                 xp_report_grid_column('unit', json_build_array(CASE p_mode WHEN 0 THEN 'Группа' WHEN 1 THEN 'Факультет'
                                                                WHEN 2 THEN 'Кафедра' WHEN 3 THEN 'Курс'
                                                                ELSE 'Уровень образования' END, NULL),
                                       'left', 0) AS col
          UNION ALL
          SELECT 1, '', 0,
                 xp_report_grid_column('unit2', json_build_array(CASE p_mode WHEN 0 THEN 'ФИО' WHEN 2 THEN 'Дисциплина'
                                                                 WHEN 4 THEN 'Факультет' ELSE 'Группа' END, NULL),
                                       'left', 0)
          UNION ALL
          SELECT 2, d.discipline, d.cid,
                 xp_report_grid_column(NULL, json_build_array('Средний балл по дисциплинам', d.discipline), 'center', 0,
                                       'pivot_key', d.cid, 'pivot_value')
            FROM (SELECT DISTINCT cid, discipline FROM tmp_report_6_grades) d
           WHERE p_mode = 0
          UNION ALL
          SELECT 2, '', 6 - k.grade,
                 xp_report_grid_column(NULL, json_build_array('Получено оценок', k.grade::text), 'center', 40,
                                       'pivot_key', k.grade, 'pivot_value')
            FROM (VALUES (5), (4), (3), (2)) k(grade)
           WHERE p_mode <> 0
          UNION ALL
          SELECT 3, '', 0, xp_report_grid_column('grades', json_build_array('Итоги', 'Всего оценок'), 'right', 0)
          UNION ALL
          SELECT 4, '', 0, xp_report_grid_column('avg_grade', json_build_array('Итоги', 'Средний балл'), 'center', 0)) x;
  INSERT INTO tmp_report_6_columns (meta, date_from, date_to)
  VALUES (json_build_object('settings', json_build_object('fixed_cols', 2), 'columns', v_columns)::text, p_from, p_to);
  DROP TABLE tmp_report_6_grades;
END
$$;

-- The results of a practice (report "Результаты проведения практики
-- (стажировки)"): for the group, the term and the practice discipline, the
-- practice as its curriculum plans it (tmp_practice_result_info, one row) and
-- each learner of the group with the latest grade of the practice in the term
-- (tmp_practice_result). The school year and faculty keys are the frame's
-- choice and narrow nothing beyond the group.
CREATE OR REPLACE FUNCTION xp_fill_report_practice_result(p_year integer, p_term integer, p_faculty integer,
                                                          p_gid integer, p_cid integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_practice_result;
  DROP TABLE IF EXISTS tmp_practice_result_info;
  CREATE TEMPORARY TABLE tmp_practice_result_info AS
  SELECT crs.title AS practice, coalesce(gh.name, g.name) AS group_name, t.title AS term_name, sy.name AS school_year,
         f.faculty AS faculty_name, p.study_place, p.weeks_duration, p.hours
    FROM groupname g
    JOIN terms t ON t.trmid = p_term
    LEFT JOIN school_year sy ON sy.xp_key = t.year
    LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = t.year
    LEFT JOIN cathedras cs ON cs.idcathedra = g.idcathedra
    LEFT JOIN faculty f ON f.idfaculty = coalesce(g.idfaculty, cs.faculty)
    JOIN courses crs ON crs.cid = p_cid
    LEFT JOIN LATERAL (SELECT p.study_place, p.weeks_duration, p.hours
                         FROM studyyears2curriculum s2c
                         JOIN curriculum clm ON clm.idcurriculum = s2c.idcurriculum
                         JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id AND q.mpid = g.f_militaryprofession
                         JOIN q_demand_practice p ON p.q_demand_id = q.q_demand_id AND p.cid = p_cid
                         LEFT JOIN termslist tl ON tl.tlid = p.tlid
                        WHERE s2c.syid = g.syid
                        -- the practice of the group's term first
                        ORDER BY (tl."number" = (2 * (coalesce(gh.year, g.year) - 1) + 1
                                                 + (SELECT count(*) FROM terms o
                                                     WHERE o.year = t.year
                                                       AND to_date(o.term_end, 'dd.mm.yyyy')
                                                           <= to_date(t.term_begin, 'dd.mm.yyyy')))::text) DESC NULLS LAST,
                                 p.q_practice_id
                        LIMIT 1) p ON true
   WHERE g.gid = p_gid;
  CREATE TEMPORARY TABLE tmp_practice_result AS
  SELECT row_number() OVER (ORDER BY l.fio, l.mid)::integer AS rn, l.mid, l.fio,
         coalesce(CASE g.grade WHEN '5' THEN 'отлично' WHEN '4' THEN 'хорошо' WHEN '3' THEN 'удовлетворительно'
                               WHEN '2' THEN 'неудовлетворительно' WHEN 'True' THEN 'зачтено'
                               WHEN 'False' THEN 'не зачтено' WHEN 'Н' THEN 'не явился' ELSE g.grade END,
                  'нет оценки') AS grade
    FROM (SELECT gu.mid, xp_f_get_mid_fio(gu.mid, 0) AS fio
            FROM groupuser gu WHERE gu.gid = p_gid AND coalesce(gu.cid, -1) = -1) l
    LEFT JOIN LATERAL (SELECT tg.grade FROM term_grades tg
                        WHERE tg.mid = l.mid AND tg.cid = p_cid AND tg.trmid = p_term
                        ORDER BY tg.id_term_grades DESC LIMIT 1) g ON true;
END
$$;

-- The teaching materials of the active thematic plans of approved course
-- programmes in approved open curricula, for report 126: null arrays and
-- year 0 restrict nothing. p_mode 0 gives a row per lesson of a plan, 1 a
-- row per cathedra, 2 a row per plan. A lesson counts as supplied with
-- literature when it lists a book not deleted, with methods when one of its
-- methodical texts is filled; kit links are the links of the discipline's
-- teaching kit in the curriculum.
CREATE OR REPLACE FUNCTION xp_fill_report_126_2(p_levels integer[], p_cathedras integer[], p_curricula integer[],
                                                p_year integer, p_courses integer[], p_plans integer[], p_mode integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_126_plans;
  CREATE TEMPORARY TABLE tmp_report_126_plans AS
  SELECT DISTINCT pln.id AS plan_id, pln.name AS plan_name, clm.idcurriculum, clm.cname AS curriculum_name,
         c.cid, c.title AS course_name, mcat.idcathedra, coalesce(mcat.cathedra, '') AS cathedra_name
    FROM course_tema_plan pln
    JOIN curriculum_course cc ON cc.id_curriculum_course = pln.id_curriculum_course AND cc.status = 2
    JOIN curriculum_detail cd ON cd.id_curr_detail = ANY (cc.id_curr_details || cc.id_curr_detail)
    JOIN curriculum clm ON clm.idcurriculum = cd.idcurriculum
    JOIN q_demand_disciplines qd ON qd.q_demand_id = clm.q_demand_id AND qd.cid = cd.cid
    JOIN courses c ON c.cid = cd.cid
    JOIN qualif_demands q ON q.q_demand_id = clm.q_demand_id
    JOIN militaryprofession mp ON mp.mpid = q.mpid
    LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id
    LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level
    LEFT JOIN LATERAL (SELECT cat.idcathedra, cat.cathedra FROM course2cathedra c2c
                         JOIN cathedras cat ON cat.idcathedra = c2c.cathedraid
                        WHERE c2c.cid = c.cid AND c2c.is_main <> 0 ORDER BY c2c.c2cid LIMIT 1) mcat ON true
   WHERE pln.status = 0 AND clm.confirm_date IS NOT NULL AND clm.close_date IS NULL
     AND (p_levels IS NULL OR coalesce(ps.education_level, 1) = ANY (p_levels))
     AND (p_cathedras IS NULL OR qd.cid IN (SELECT c2c.cid FROM course2cathedra c2c
                                             WHERE c2c.is_main <> 0 AND c2c.cathedraid = ANY (p_cathedras)))
     AND (p_curricula IS NULL OR clm.idcurriculum = ANY (p_curricula))
     AND (p_courses IS NULL OR c.cid = ANY (p_courses))
     AND (p_plans IS NULL OR pln.id = ANY (p_plans))
     AND (coalesce(p_year, 0) < 1 OR EXISTS (SELECT 1 FROM groupname g
                                               JOIN studyyears2curriculum s2c ON s2c.idcurriculum = clm.idcurriculum
                                                AND s2c.syid = g.syid
                                               JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
                                              WHERE g.f_militaryprofession = mp.mpid));

  DROP TABLE IF EXISTS tmp_report_126_lessons;
  CREATE TEMPORARY TABLE tmp_report_126_lessons AS
  SELECT p.*, d.id AS lesson_id,
         nullif(concat_ws(' ', nullif(trim(d.tema_num), ''), coalesce(nullif(trim(d.tema), ''), d.title)), '')
           AS lesson_name,
         CASE WHEN d.id IS NOT NULL AND EXISTS (SELECT 1 FROM ppz_literature l WHERE l.id_course_tema_detail = d.id
                                                  AND coalesce(l.is_deleted, 0) = 0) THEN 1 ELSE 0 END AS with_books,
         CASE WHEN nullif(trim(concat(d.methodical, d.met_rec, d.met_rec_teach, d.met_rec_st)), '') IS NOT NULL
              THEN 1 ELSE 0 END AS with_methods
    FROM tmp_report_126_plans p
    LEFT JOIN course_tema_detail d ON d.course_tema_plan = p.plan_id;

  DROP TABLE IF EXISTS tmp_report_126;
  CREATE TEMPORARY TABLE tmp_report_126 (
    rn integer, cathedra_name text, curriculum_name text, course_name text, plan_name text, lesson_name text,
    plans integer, lessons integer, with_books integer, with_methods integer, kit_links integer);
  IF p_mode = 0 THEN
    INSERT INTO tmp_report_126
    SELECT row_number() OVER (ORDER BY cathedra_name, plan_name, plan_id, lesson_id), cathedra_name, curriculum_name,
           course_name, plan_name, lesson_name, 1, CASE WHEN lesson_id IS NULL THEN 0 ELSE 1 END, with_books,
           with_methods, NULL
      FROM tmp_report_126_lessons;
  ELSIF p_mode = 1 THEN
    INSERT INTO tmp_report_126
    SELECT row_number() OVER (ORDER BY l.cathedra_name), l.cathedra_name, NULL, NULL, NULL, NULL,
           count(DISTINCT l.plan_id), count(l.lesson_id), sum(l.with_books), sum(l.with_methods),
           (SELECT count(*) FROM umk_links ul JOIN umk u ON u.id = ul.umk
             WHERE (u.idcurriculum, u.cid) IN (SELECT p.idcurriculum, p.cid FROM tmp_report_126_plans p
                                                WHERE p.cathedra_name = l.cathedra_name))
      FROM tmp_report_126_lessons l GROUP BY l.cathedra_name;
  ELSE
    INSERT INTO tmp_report_126
    SELECT row_number() OVER (ORDER BY l.cathedra_name, l.plan_name, l.plan_id, l.idcurriculum), l.cathedra_name,
           l.curriculum_name, l.course_name, l.plan_name, NULL, 1, count(l.lesson_id), sum(l.with_books),
           sum(l.with_methods),
           (SELECT count(*) FROM umk_links ul JOIN umk u ON u.id = ul.umk
             WHERE u.idcurriculum = l.idcurriculum AND u.cid = l.cid)
      FROM tmp_report_126_lessons l
     GROUP BY l.cathedra_name, l.plan_id, l.plan_name, l.idcurriculum, l.curriculum_name, l.cid, l.course_name;
  END IF;
END
$$;

-- The backs of the photo cards of report 83: p_learners 1 for learners
-- (people.mid), 0 for applicants (xp_applicant.xp_key); a row per person
-- in the order of the names, with the group the person is in (learners) or
-- the group number and intake (applicants).
CREATE OR REPLACE FUNCTION xp_fill_report_83(p_learners integer, p_ids integer[])
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_83;
  CREATE TEMPORARY TABLE tmp_report_83 (
    rn integer, id integer, lastname text, firstname text, midname text, group_name text, intake text);
  IF p_learners = 1 THEN
    INSERT INTO tmp_report_83
    SELECT row_number() OVER (ORDER BY p.lastname, p.firstname, p.patronymic, p.mid), p.mid, p.lastname, p.firstname,
           p.patronymic, g.name, NULL
      FROM people p
      LEFT JOIN LATERAL (SELECT gn.name FROM groupuser gu JOIN groupname gn ON gn.gid = gu.gid
                          WHERE gu.mid = p.mid AND coalesce(gu.cid, -1) = -1 ORDER BY gu.id DESC LIMIT 1) g ON true
     WHERE p.mid = ANY (p_ids);
  ELSE
    INSERT INTO tmp_report_83
    SELECT row_number() OVER (ORDER BY a.child_lastname, a.child_firstname, a.child_midname, a.xp_key), a.xp_key,
           a.child_lastname, a.child_firstname, a.child_midname, a.group_nr::text, sty.name
      FROM xp_applicant a LEFT JOIN studyyears sty ON sty.syid = a.studyyear
     WHERE a.xp_key = ANY (p_ids);
  END IF;
END
$$;

-- The certification results of the study results reports: a row per learner
-- and main certification sheet of the period (by the sheet's date) with the
-- learner's grade, the grade and date of his latest retake of that sheet, and
-- the group's course, faculty and speciality. Group, course, faculty and
-- cathedra 0 restrict nothing; p_reserved is not read. The study time is the
-- group's intake; the kind of control is that of the sheet's lesson, else
-- (a sheet made without a lesson) the first kind of the grade's kind.
CREATE OR REPLACE FUNCTION xp_fill_report_journalcertification_complex(p_from date, p_to date, p_gid integer,
    p_course integer, p_faculty integer, p_reserved integer, p_cathedra integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_rep_jc;
  CREATE TEMPORARY TABLE tmp_rep_jc (
    mid integer, jcid integer, root_jcid integer, cid integer, groupname text, course integer,
    facultyshortname text, milshortname text, specialization text, studytime text, grade text, graderetake text,
    datereatke date, typename text, jnumber text, certdate date);
  INSERT INTO tmp_rep_jc
  SELECT tg.mid, jc.jcid, jc.root_jcid, jc.cid, coalesce(gt.name, g.name), gt.kurs, f."ShortName", mp.shortname,
         mp.specialization, sty.name, tg.grade, rt.grade, rt.certdate, coalesce(et.typename, kt.typename), jc.jnumber,
         jc.certdate
    FROM journalcertification jc
    JOIN term_grades tg ON tg.jcid = jc.jcid
    JOIN groupname g ON g.gid = jc.gid
    LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra
    LEFT JOIN faculty f ON f.idfaculty = coalesce(g.idfaculty, gc.faculty)
    LEFT JOIN militaryprofession mp ON mp.mpid = g.f_militaryprofession
    LEFT JOIN studyyears sty ON sty.syid = g.syid
    LEFT JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule
    LEFT JOIN eventtools et ON et.typeid = s.pair_type_id
    LEFT JOIN LATERAL (SELECT e.typename FROM eventtools e WHERE e.trmtid = tg.trmtid
                        ORDER BY e.typeid LIMIT 1) kt ON true
    LEFT JOIN LATERAL (SELECT v.name, v.kurs FROM vw_group_terms v
                        WHERE v.gid = g.gid AND jc.certdate BETWEEN v.term_begin AND v.term_end
                        ORDER BY v.term_begin LIMIT 1) gt ON true
    LEFT JOIN LATERAL (SELECT r.certdate, rg.grade FROM journalcertification r
                         JOIN term_grades rg ON rg.jcid = r.jcid AND rg.mid = tg.mid
                        WHERE r.root_jcid = jc.jcid AND r.jcid <> jc.jcid
                        ORDER BY r.certdate DESC NULLS LAST, r.jcid DESC LIMIT 1) rt ON true
   WHERE coalesce(jc.root_jcid, 0) IN (0, jc.jcid)
     AND jc.certdate BETWEEN p_from AND p_to
     AND (jc.gid = p_gid OR coalesce(p_gid, 0) = 0)
     AND (gt.kurs = p_course OR coalesce(p_course, 0) = 0)
     AND (coalesce(g.idfaculty, gc.faculty) = p_faculty OR coalesce(p_faculty, 0) = 0)
     AND (jc.idcathedra = p_cathedra OR coalesce(p_cathedra, 0) = 0);
END
$$;

-- The load chart of a teacher (report 45): his lessons of the school year in
-- the term (mode 0), the month (1) or the week (2) given by p_value, by day
-- and period, with the discipline, the groups, the kind and the hours.
-- Faculty (the group's, else its cathedra's) and cathedra (the lesson's) 0
-- restrict nothing.
CREATE OR REPLACE FUNCTION xp_fill_report_45_lessons(p_mode integer, p_year integer, p_value integer,
    p_faculty integer, p_cathedra integer, p_teacher integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_45;
  CREATE TEMPORARY TABLE tmp_report_45 AS
  SELECT row_number() OVER (ORDER BY v.lesson_date, p.starttime, v.sheid) AS rn, v.lesson_date,
         extract(isodow FROM v.lesson_date)::integer AS day_of_week, p.name AS period_name, p.starttime,
         c.title AS course_name, string_agg(DISTINCT coalesce(v.groupname, g.name), ', ') AS group_names,
         e.typename AS lesson_kind, max(coalesce(s.hours, 2)) AS hours
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN periods p ON p.lid = v.period
    LEFT JOIN courses c ON c.cid = s.cid
    LEFT JOIN eventtools e ON e.typeid = s.pair_type_id
    LEFT JOIN groupname g ON g.gid = v.main_gid
    LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra
   WHERE v.school_year = p_year AND p_teacher = ANY (s.teacher_mid)
     AND CASE p_mode WHEN 0 THEN v.trmid = p_value
                     WHEN 1 THEN extract(month FROM v.lesson_date) = p_value
                     ELSE v.week_id = p_value END
     AND (coalesce(g.idfaculty, gc.faculty) = p_faculty OR coalesce(p_faculty, 0) = 0)
     AND (s.idcathedra = p_cathedra OR coalesce(p_cathedra, 0) = 0)
   GROUP BY v.sheid, v.lesson_date, p.name, p.starttime, c.title, e.typename;
END
$$;

CREATE OR REPLACE FUNCTION xp_fill_report_45(p_year integer, p_term integer, p_faculty integer, p_cathedra integer,
    p_teacher integer)
RETURNS void LANGUAGE sql AS
$$ SELECT xp_fill_report_45_lessons(0, p_year, p_term, p_faculty, p_cathedra, p_teacher) $$;

CREATE OR REPLACE FUNCTION xp_fill_report_45m(p_year integer, p_month integer, p_faculty integer, p_cathedra integer,
    p_teacher integer)
RETURNS void LANGUAGE sql AS
$$ SELECT xp_fill_report_45_lessons(1, p_year, p_month, p_faculty, p_cathedra, p_teacher) $$;

CREATE OR REPLACE FUNCTION xp_fill_report_45w(p_year integer, p_week integer, p_faculty integer, p_cathedra integer,
    p_teacher integer)
RETURNS void LANGUAGE sql AS
$$ SELECT xp_fill_report_45_lessons(2, p_year, p_week, p_faculty, p_cathedra, p_teacher) $$;

-- The planned load volume of report 54 from the rows of tmp_rpt_54 (made by
-- the builder on the session): the hours of each kind times the number of
-- streams, groups or subgroups that take them, per row, the rows of the
-- cathedras of the faculty (0: all). The other keys were applied by the
-- builder; the term and the last flag are not read.
CREATE OR REPLACE FUNCTION xp_fill_report_54(p_year integer, p_term integer, p_faculty integer, p_cathedra integer,
    p_eyid integer, p_mpid integer, p_level integer, p_flag integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_54;
  EXECUTE format('CREATE TEMPORARY TABLE tmp_report_54 AS
  SELECT row_number() OVER (ORDER BY t.cathedra, t.kurs, t.milprof, t.discipline) AS rn, t.cathedra, t.kurs, t.milprof,
         t.discipline, t.students, t.hrs_total, t.hrs_stream, t.stream_count, t.hrs_group, t.group_count, t.hrs_15,
         t.group15_count, t.hrs_8, t.group8_count, t.hrs_small, t.small_group_count, t.war_games,
         coalesce(t.hrs_stream * t.stream_count, 0) + coalesce(t.hrs_group * t.group_count, 0)
           + coalesce(t.hrs_15 * t.group15_count, 0) + coalesce(t.hrs_8 * t.group8_count, 0)
           + coalesce(t.hrs_small * t.small_group_count, 0) AS volume
    FROM tmp_rpt_54 t
   WHERE %1$s = 0 OR EXISTS (SELECT 1 FROM cathedras c WHERE c.cathedra = t.cathedra AND c.faculty = %1$s)',
    coalesce(p_faculty, 0));
END
$$;
