-- The report centre's reports on the timetable, the teaching load and the
-- rooms: each function drops and creates the temporary tables its report's
-- template reads. A key 0 narrows nothing.

-- A teacher as surname and initials.
CREATE OR REPLACE FUNCTION xp_timetable_short_fio(p_mid integer)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT trim(concat(p.lastname, ' ', left(p.firstname, 1) || '.', ' ', left(p.patronymic, 1) || '.'))
    FROM people p WHERE p.mid = p_mid
$$;

-- The lessons of the timetable, one row per teacher of a lesson, with the
-- lesson's hours, kind, cathedra (the lesson's, else the group's) and faculty.
CREATE OR REPLACE FUNCTION xp_timetable_lessons()
RETURNS TABLE (sheid integer, lesson_date date, period integer, gid integer, group_name text, course integer,
               cid integer, course_name text, teacher integer, lesson_kind text, hours integer, idcathedra integer,
               idfaculty integer, trmid integer, school_year integer, rid integer[], st_cancel_id integer)
LANGUAGE plpgsql STABLE AS
$$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  SELECT v.sheid, v.lesson_date, v.period, v.gid, g.name::text, g.year, v.cid, c.title::text, t.mid,
         coalesce(e.typename, '')::text, coalesce(s.hours, 2), coalesce(s.idcathedra, g.idcathedra),
         coalesce(g.idfaculty, gc.faculty), v.trmid, v.school_year, v.rid, s.st_cancel_id
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid
    LEFT JOIN LATERAL unnest(s.teacher_mid) t(mid) ON true
    LEFT JOIN groupname g ON g.gid = v.gid
    LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra
    LEFT JOIN courses c ON c.cid = v.cid
    LEFT JOIN eventtools e ON e.typeid = s.pair_type_id;
END
$$;

-- Report "Расчет учебной нагрузки": per teacher, discipline and lesson kind
-- the lessons of the term and their hours (cancelled lessons and those
-- without a discipline left out).
CREATE OR REPLACE FUNCTION xp_fill_report25(p_term integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_8;
  CREATE TEMPORARY TABLE tmp_report_8 AS
  SELECT row_number() OVER (ORDER BY x.teacher_name, x.course_name, x.lesson_kind)::integer AS rn, x.*
    FROM (SELECT coalesce(xp_timetable_short_fio(l.teacher), 'Не назначен') AS teacher_name, l.course_name,
                 l.lesson_kind, count(*)::integer AS lessons, sum(l.hours)::integer AS hours
            FROM xp_timetable_lessons() l
           WHERE l.trmid = p_term AND l.st_cancel_id IS NULL AND l.cid IS NOT NULL
           GROUP BY 1, 2, 3) x;
END
$$;

-- Report "Сведения о пожеланиях преподавателей и причинах отмены занятий":
-- the teachers' wishes of the term (section 1) and the lessons cancelled in
-- it (section 2), of the cathedra's (faculty's) teachers; the curriculum
-- narrows the cancelled lessons to its groups.
CREATE OR REPLACE FUNCTION xp_fill_report43(p_year integer, p_term integer, p_faculty integer, p_cathedra integer,
                                            p_curriculum integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_43;
  CREATE TEMPORARY TABLE tmp_report_43 AS
  SELECT row_number() OVER (PARTITION BY x.section ORDER BY x.teacher_name, x.sort_date, x.detail)::integer AS rn, x.*
    FROM (SELECT 1 AS section, xp_timetable_short_fio(w.mid) AS teacher_name, w.begin_date AS sort_date,
                 concat_ws(' - ', to_char(w.begin_date, 'DD.MM.YYYY'), to_char(w.end_date, 'DD.MM.YYYY')) AS dates,
                 concat_ws('; ',
                   'дни: ' || (SELECT string_agg(CASE d WHEN 1 THEN 'пн' WHEN 2 THEN 'вт' WHEN 3 THEN 'ср' WHEN 4 THEN 'чт'
                                                          WHEN 5 THEN 'пт' WHEN 6 THEN 'сб' ELSE 'вс' END, ', ' ORDER BY d)
                                 FROM unnest(w.day_of_week) d),
                   'пары: ' || (SELECT string_agg(p.name, ', ' ORDER BY p.starttime) FROM periods p
                                  WHERE p.lid = ANY (w.period_id))) AS detail,
                 r.name::text AS reason
            FROM schedule_teachers w
            JOIN terms t ON t.trmid = w.term_id
            LEFT JOIN cancellessonreasons r ON r.clrid = w.reason_id
           WHERE (p_term = 0 OR w.term_id = p_term) AND (p_year = 0 OR t.year = p_year)
             AND EXISTS (SELECT 1 FROM cathedra_personnel cp JOIN cathedras c ON c.idcathedra = cp.cid
                          WHERE cp.mid = w.mid AND (p_cathedra = 0 OR cp.cid = p_cathedra)
                            AND (p_faculty = 0 OR c.faculty = p_faculty))
          UNION ALL
          SELECT 2, xp_timetable_short_fio(l.teacher), l.lesson_date, to_char(l.lesson_date, 'DD.MM.YYYY'),
                 concat_ws(', ', l.group_name, l.course_name, nullif(l.lesson_kind, '')), r.name::text
            FROM xp_timetable_lessons() l
            LEFT JOIN cancellessonreasons r ON r.clrid = l.st_cancel_id
           WHERE l.st_cancel_id IS NOT NULL AND (p_term = 0 OR l.trmid = p_term)
             AND (p_year = 0 OR l.school_year = p_year)
             AND (p_cathedra = 0 OR l.idcathedra = p_cathedra)
             AND (p_faculty = 0 OR l.idfaculty = p_faculty)
             AND (p_curriculum = 0 OR EXISTS (SELECT 1 FROM groupname g JOIN studyyears2curriculum s2c
                                                ON s2c.syid = g.syid AND s2c.idcurriculum = p_curriculum
                                               WHERE g.gid = l.gid))) x;
END
$$;

-- Report "Анализ соответствия Учебного расписания, требований Учебных планов
-- и КТП": per group of the curriculum and discipline, the hours of the
-- curriculum, of the group's thematic plans of the term and of the term's
-- timetable; the cathedra is the discipline's main one.
CREATE OR REPLACE FUNCTION xp_fill_report_44(p_curriculum integer, p_faculty integer, p_cathedra integer,
                                             p_group integer, p_term integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_44;
  CREATE TEMPORARY TABLE tmp_report_44 AS
  SELECT row_number() OVER (ORDER BY x.group_name, x.course_name)::integer AS rn, x.*,
         x.schedule_hours - x.ktp_hours AS difference
    FROM (SELECT g.name AS group_name, c.title AS course_name,
                 (coalesce(cd.lecturing, 0) + coalesce(cd.seminar, 0) + coalesce(cd.laboratory_works, 0)
                  + coalesce(cd.practical_training, 0) + coalesce(cd.group_exercises, 0)
                  + coalesce(cd.group_classes, 0) + coalesce(cd.tactical_exercises, 0)
                  + coalesce(cd.war_games, 0))::integer AS plan_hours,
                 coalesce((SELECT sum(d.hours) FROM complex_thematic_planning ctp
                             JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course
                             JOIN course_tema_plan pln ON pln.id_curriculum_course = cc.id_curriculum_course
                             JOIN course_tema_detail d ON d.course_tema_plan = pln.id
                            WHERE ctp.gid = g.gid AND ctp.id_term = p_term
                              AND cd.id_curr_detail = ANY (cc.id_curr_details || cc.id_curr_detail)), 0)::integer
                   AS ktp_hours,
                 coalesce((SELECT sum(h.hours) FROM (SELECT DISTINCT l.sheid, l.lesson_date, l.hours
                                                       FROM xp_timetable_lessons() l
                                                      WHERE l.gid = g.gid AND l.cid = cd.cid AND l.trmid = p_term
                                                        AND l.st_cancel_id IS NULL) h), 0)::integer AS schedule_hours
            FROM curriculum_detail cd
            JOIN courses c ON c.cid = cd.cid
            JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cd.idcurriculum
            JOIN groupname g ON g.syid = s2c.syid
           WHERE cd.idcurriculum = p_curriculum
             AND (p_group = 0 OR g.gid = p_group) AND (p_faculty = 0 OR g.idfaculty = p_faculty)
             AND (p_cathedra = 0 OR EXISTS (SELECT 1 FROM course2cathedra c2c WHERE c2c.cid = cd.cid
                                              AND c2c.is_main <> 0 AND c2c.cathedraid = p_cathedra))) x;
END
$$;

-- Report 46 reads tmp_report_46 (the cells: free ones, or the lessons held)
-- and tmp_report_46_rooms (the rooms with what they served, or the rooms
-- never used); both functions make both.
CREATE OR REPLACE FUNCTION xp_report_46_period(p_year integer, p_mode integer, p_value integer,
                                               OUT p_from date, OUT p_to date)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  v_begin date;
  v_end date;
BEGIN
  SELECT y.begdate, y.enddate INTO v_begin, v_end FROM school_year y WHERE y.xp_key = p_year;
  IF p_mode = 0 THEN
    p_from := v_begin; p_to := v_end;
  ELSIF p_mode = 1 THEN
    SELECT str_to_date(t.term_begin, '%d.%m.%Y'), str_to_date(t.term_end, '%d.%m.%Y') INTO p_from, p_to
      FROM terms t WHERE t.trmid = p_value;
  ELSIF p_mode = 2 THEN
    -- the month of the school year: September .. December of its first year
    p_from := make_date(extract(year FROM v_begin)::integer + CASE WHEN p_value < extract(month FROM v_begin) THEN 1
                                                                   ELSE 0 END, p_value, 1);
    p_to := (p_from + interval '1 month' - interval '1 day')::date;
  ELSE
    SELECT w.wstart_date, w.wend_date INTO p_from, p_to FROM qdm_weeks w WHERE w.week_id = p_value;
  END IF;
END
$$;

-- The rooms of the division (0 all) and building (0 all).
CREATE OR REPLACE FUNCTION xp_report_46_rooms(p_division integer, p_building integer)
RETURNS TABLE (rid integer, roomname text, faculty text, building text, room_type text, room_volume integer,
               room_gr_volume integer, room_range integer)
LANGUAGE plpgsql STABLE AS
$$
#variable_conflict use_column
BEGIN
  RETURN QUERY
  SELECT r.rid, CASE strpos(r.name, r.short_name) WHEN 1 THEN r.name::text ELSE concat_ws(' ', r.short_name, r.name) END,
         d.name::text, b.short_title::text, rt.name::text, r.volume, r.volume_groups, r.capacity_range
    FROM rooms r
    LEFT JOIN vw_divisions d ON d.id = r.div_id
    LEFT JOIN training_facilites_objects b ON b.tfoid = r.tfoid
    LEFT JOIN roomtypes rt ON rt.rtid = r."type"
   WHERE (p_division = 0 OR r.div_id = p_division) AND (p_building = 0 OR r.tfoid = p_building);
END
$$;

-- The free rooms: the time grid of the period (the lesson periods of the
-- year's routine on the days Monday to Saturday), every room's cell of it
-- (empty when free, else the groups), and the streams, disciplines, groups,
-- plans and curricula each room served in the period.
CREATE OR REPLACE FUNCTION xp_fill_report_46_free2(p_year integer, p_mode integer, p_value integer,
                                                   p_division integer, p_building integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date;
  v_to date;
BEGIN
  SELECT * INTO v_from, v_to FROM xp_report_46_period(p_year, p_mode, p_value);
  DELETE FROM tmp_periods;
  INSERT INTO tmp_periods
  SELECT w.week_id, (SELECT tw.num FROM term_weeks tw WHERE tw.week_id = w.week_id ORDER BY tw.num LIMIT 1),
         w.wstart_date, w.wend_date, extract(isodow FROM d)::integer,
         (ARRAY['Понедельник','Вторник','Среда','Четверг','Пятница','Суббота'])[extract(isodow FROM d)::integer],
         (ARRAY['Январь','Февраль','Март','Апрель','Май','Июнь','Июль','Август','Сентябрь','Октябрь','Ноябрь',
                'Декабрь'])[extract(month FROM d)::integer],
         d::date, extract(month FROM d)::integer, p.lid, p.name, p.starttime,
         row_number() OVER (PARTITION BY d ORDER BY p.starttime)::integer
    FROM generate_series(v_from, v_to, interval '1 day') d
    JOIN periods p ON p.s_year_id = p_year AND coalesce(p.status, 0) <> 0
    LEFT JOIN LATERAL (SELECT x.week_id, x.wstart_date, x.wend_date FROM qdm_weeks x
                        WHERE d::date BETWEEN x.wstart_date AND x.wend_date ORDER BY x.week_id LIMIT 1) w ON true
   WHERE extract(isodow FROM d) < 7;

  DELETE FROM tmpRooms46;
  INSERT INTO tmpRooms46 SELECT * FROM xp_report_46_rooms(p_division, p_building);

  DROP TABLE IF EXISTS tmp_report_46_held;
  CREATE TEMPORARY TABLE tmp_report_46_held AS
  SELECT DISTINCT r.rid, v.lesson_date, v.period, v.gid, v.cid, s.course_tema_detail_id
    FROM vw_schedule v
    JOIN qdm_schedule s ON s.sheid = v.sheid AND s.st_cancel_id IS NULL
    JOIN LATERAL unnest(v.rid) r(rid) ON true
   WHERE v.lesson_date BETWEEN v_from AND v_to AND r.rid IN (SELECT t.rid FROM tmpRooms46 t);

  DELETE FROM tmptable46;
  INSERT INTO tmptable46
  SELECT r.rid, p.*,
         (SELECT string_agg(DISTINCT g.name, ', ') FROM tmp_report_46_held h JOIN groupname g ON g.gid = h.gid
           WHERE h.rid = r.rid AND h.lesson_date = p.date AND h.period = p.period_id)
    FROM tmpRooms46 r CROSS JOIN tmp_periods p;

  DELETE FROM tmp_room_streams;
  INSERT INTO tmp_room_streams
  SELECT DISTINCT h.rid, st.title FROM tmp_report_46_held h
    JOIN complex_thematic_planning_stream_groups sg ON sg.gid = h.gid
    JOIN complex_thematic_planning_stream st ON st.id_ctps = sg.id_ctps;
  DELETE FROM tmp_room_courses;
  INSERT INTO tmp_room_courses
  SELECT DISTINCT h.rid, c.title FROM tmp_report_46_held h JOIN courses c ON c.cid = h.cid;
  DELETE FROM tmp_room_groups;
  INSERT INTO tmp_room_groups
  SELECT DISTINCT h.rid, g.name FROM tmp_report_46_held h JOIN groupname g ON g.gid = h.gid;
  DELETE FROM tmp_room_ktp;
  INSERT INTO tmp_room_ktp
  SELECT DISTINCT h.rid, pln.name FROM tmp_report_46_held h
    JOIN course_tema_detail d ON d.id = h.course_tema_detail_id
    JOIN course_tema_plan pln ON pln.id = d.course_tema_plan;
  DELETE FROM tmp_room_curs;
  INSERT INTO tmp_room_curs
  SELECT DISTINCT h.rid, cur.cname FROM tmp_report_46_held h
    JOIN groupname g ON g.gid = h.gid
    JOIN studyyears2curriculum s2c ON s2c.syid = g.syid
    JOIN curriculum cur ON cur.idcurriculum = s2c.idcurriculum;

  DROP TABLE IF EXISTS tmp_report_46;
  CREATE TEMPORARY TABLE tmp_report_46 AS
  SELECT row_number() OVER (ORDER BY t.date, t.period_start_time, r.roomname)::integer AS rn, r.roomname, r.building,
         t.date AS lesson_date, t.day_of_week_name, t.period_name, 'свободна'::text AS cell
    FROM tmptable46 t JOIN tmpRooms46 r ON r.rid = t.rid
   WHERE t.cell IS NULL;
  DROP TABLE IF EXISTS tmp_report_46_rooms;
  CREATE TEMPORARY TABLE tmp_report_46_rooms AS
  SELECT r.roomname, r.building,
         concat_ws('; ', (SELECT 'дисциплины: ' || string_agg(x.coursename, ', ' ORDER BY x.coursename)
                            FROM tmp_room_courses x WHERE x.rid = r.rid),
                   (SELECT 'группы: ' || string_agg(x.grpname, ', ' ORDER BY x.grpname)
                      FROM tmp_room_groups x WHERE x.rid = r.rid)) AS note
    FROM tmpRooms46 r;
END
$$;

-- The occupancy: the lessons held in the room (0: every room of the
-- division and building) in the period, and the rooms of the division and
-- building without any lesson in it (tmp_free_rooms).
CREATE OR REPLACE FUNCTION xp_fill_report_46_2(p_year integer, p_mode integer, p_value integer, p_division integer,
                                               p_building integer, p_room integer)
RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
  v_from date;
  v_to date;
BEGIN
  SELECT * INTO v_from, v_to FROM xp_report_46_period(p_year, p_mode, p_value);
  DROP TABLE IF EXISTS tmp_report_46;
  CREATE TEMPORARY TABLE tmp_report_46 AS
  SELECT row_number() OVER (ORDER BY x.lesson_date, x.starttime, x.roomname)::integer AS rn, x.roomname, x.building,
         x.lesson_date, x.day_of_week_name, x.period_name, x.cell
    FROM (SELECT rm.roomname, rm.building, v.lesson_date,
                 (ARRAY['Понедельник','Вторник','Среда','Четверг','Пятница','Суббота','Воскресенье'])
                   [extract(isodow FROM v.lesson_date)::integer] AS day_of_week_name,
                 p.name AS period_name, p.starttime,
                 concat_ws(', ', c.title, string_agg(DISTINCT g.name, ', ')) AS cell
            FROM vw_schedule v
            JOIN qdm_schedule s ON s.sheid = v.sheid AND s.st_cancel_id IS NULL
            JOIN LATERAL unnest(v.rid) r(rid) ON true
            JOIN xp_report_46_rooms(p_division, p_building) rm ON rm.rid = r.rid
            LEFT JOIN periods p ON p.lid = v.period
            LEFT JOIN courses c ON c.cid = v.cid
            LEFT JOIN groupname g ON g.gid = v.gid
           WHERE v.lesson_date BETWEEN v_from AND v_to AND (p_room = 0 OR r.rid = p_room)
           GROUP BY rm.roomname, rm.building, v.lesson_date, p.name, p.starttime, c.title) x;
  DELETE FROM tmp_free_rooms;
  INSERT INTO tmp_free_rooms
  SELECT rm.rid, rm.roomname, rm.faculty, rm.building FROM xp_report_46_rooms(p_division, p_building) rm
   WHERE NOT EXISTS (SELECT 1 FROM vw_schedule v JOIN qdm_schedule s ON s.sheid = v.sheid AND s.st_cancel_id IS NULL
                      WHERE rm.rid = ANY (v.rid) AND v.lesson_date BETWEEN v_from AND v_to);
  DROP TABLE IF EXISTS tmp_report_46_rooms;
  CREATE TEMPORARY TABLE tmp_report_46_rooms AS
  SELECT f.roomname, f.building, 'не использовалась'::text AS note FROM tmp_free_rooms f;
END
$$;

-- Report "Расчет объема учебной работы на учебный год": per cathedra (and
-- course, when detailed by courses), discipline and lesson kind the hours of
-- the year's (term's) timetable.
CREATE OR REPLACE FUNCTION xp_fill_report_49_new(p_year integer, p_term integer, p_faculty integer,
                                                 p_cathedra integer, p_course integer, p_by_course integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_49;
  CREATE TEMPORARY TABLE tmp_report_49 AS
  SELECT row_number() OVER (ORDER BY x.cathedra, x.kurs, x.course_name, x.lesson_kind)::integer AS rn, x.*
    FROM (SELECT coalesce(cat.cathedra, '')::text AS cathedra, CASE WHEN p_by_course = 1 THEN l.course END AS kurs,
                 l.course_name, l.lesson_kind, count(*)::integer AS lessons, sum(l.hours)::integer AS hours
            FROM (SELECT DISTINCT ON (sheid, lesson_date) * FROM xp_timetable_lessons()) l
            LEFT JOIN cathedras cat ON cat.idcathedra = l.idcathedra
           WHERE l.school_year = p_year AND (p_term = 0 OR l.trmid = p_term) AND l.st_cancel_id IS NULL AND l.cid IS NOT NULL
             AND (p_faculty = 0 OR l.idfaculty = p_faculty) AND (p_cathedra = 0 OR l.idcathedra = p_cathedra)
             AND (p_course = 0 OR l.course = p_course)
           GROUP BY 1, 2, 3, 4) x;
END
$$;

-- Report "Сведения по загрузке учебно-методических материалов" from the
-- report list: the full form of the frame's data for the plans (0 among
-- them: every plan) of the curriculum (0: every one).
CREATE OR REPLACE FUNCTION xp_fill_report_126(p_plans integer[], p_curriculum integer)
RETURNS void LANGUAGE sql AS
$$
  SELECT xp_fill_report_126_2(NULL, NULL, CASE WHEN p_curriculum > 0 THEN ARRAY[p_curriculum] END, 0, NULL,
                              CASE WHEN 0 = ANY (p_plans) THEN NULL ELSE p_plans END, 0)
$$;

-- Report "Загруженность аудиторий кафедры на месяц": per room of the
-- cathedra, the days it was used in the range, its lessons and their hours.
CREATE OR REPLACE FUNCTION xp_fill_report_131(p_from date, p_to date, p_cathedra integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_131;
  CREATE TEMPORARY TABLE tmp_report_131 AS
  SELECT row_number() OVER (ORDER BY rm.roomname)::integer AS rn, rm.roomname, rm.building,
         count(DISTINCT h.lesson_date)::integer AS days_used, count(h.sheid)::integer AS lessons,
         coalesce(sum(h.hours), 0)::integer AS hours
    FROM xp_report_46_rooms(p_cathedra | 536870912, 0) rm
    LEFT JOIN (SELECT DISTINCT v.sheid, v.lesson_date, r.rid, coalesce(s.hours, 2) AS hours
                 FROM vw_schedule v
                 JOIN qdm_schedule s ON s.sheid = v.sheid AND s.st_cancel_id IS NULL
                 JOIN LATERAL unnest(v.rid) r(rid) ON true
                WHERE v.lesson_date BETWEEN p_from AND p_to) h ON h.rid = rm.rid
   WHERE p_cathedra <> 0
   GROUP BY rm.roomname, rm.building;
END
$$;

-- Report "Перечень дисциплин из утвержденных учебных планов, не включенных в
-- расписание учебных занятий": the disciplines of the approved curricula of
-- the groups studying in the year whose main cathedra is the given one, with
-- no lesson of the group in the term (the year when 0).
CREATE OR REPLACE FUNCTION xp_fill_report_136(p_year integer, p_term integer, p_cathedra integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_136;
  CREATE TEMPORARY TABLE tmp_report_136 AS
  SELECT row_number() OVER (ORDER BY x.curriculum_name, x.group_name, x.course_name)::integer AS rn, x.*
    FROM (SELECT DISTINCT cur.cname::text AS curriculum_name, g.name::text AS group_name, c.title::text AS course_name,
                 coalesce((SELECT cat.cathedra FROM course2cathedra c2c JOIN cathedras cat ON cat.idcathedra = c2c.cathedraid
                            WHERE c2c.cid = c.cid AND c2c.is_main <> 0 LIMIT 1), '')::text AS cathedra_name
            FROM curriculum cur
            JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum
            JOIN courses c ON c.cid = cd.cid
            JOIN studyyears2curriculum s2c ON s2c.idcurriculum = cur.idcurriculum
            JOIN groupname g ON g.syid = s2c.syid
            JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
           WHERE cur.confirm_date IS NOT NULL
             AND (p_cathedra = 0 OR EXISTS (SELECT 1 FROM course2cathedra c2c WHERE c2c.cid = c.cid
                                              AND c2c.is_main <> 0 AND c2c.cathedraid = p_cathedra))
             AND NOT EXISTS (SELECT 1 FROM vw_schedule v WHERE v.gid = g.gid AND v.cid = c.cid
                               AND v.school_year = p_year AND (p_term = 0 OR v.trmid = p_term))) x;
END
$$;

-- Report "Список аудиторий самоподготовки": the rooms of the groups'
-- self-study (lessons in the periods of status 0) in the term, per group of
-- the course (0 all) or the one group.
CREATE OR REPLACE FUNCTION xp_fill_report_143(p_group integer, p_term integer, p_course integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_143;
  CREATE TEMPORARY TABLE tmp_report_143 AS
  SELECT row_number() OVER (ORDER BY x.group_name, x.roomname)::integer AS rn, x.*
    FROM (SELECT DISTINCT g.name::text AS group_name, rm.roomname, rm.building, p.name::text AS period_name
            FROM vw_schedule v
            JOIN periods p ON p.lid = v.period AND coalesce(p.status, 0) = 0
            JOIN groupname g ON g.gid = v.gid
            JOIN LATERAL unnest(v.rid) r(rid) ON true
            JOIN xp_report_46_rooms(0, 0) rm ON rm.rid = r.rid
           WHERE v.trmid = p_term AND (p_group = 0 OR g.gid = p_group) AND (p_course = 0 OR g.year = p_course)) x;
END
$$;

-- The approved thematic plans of the curriculum's disciplines (0 every
-- curriculum), whose main cathedra is the given one (0 any), with the count
-- of their lessons and of the lessons with materials for the learners.
CREATE OR REPLACE FUNCTION xp_report_plan_materials(p_curricula integer[], p_cathedra integer)
RETURNS TABLE (cathedra_name text, curriculum_name text, course_name text, plan_id integer, plan_name text,
               lessons integer, with_materials integer)
LANGUAGE sql STABLE AS
$$
  SELECT coalesce(mcat.cathedra, '')::text, cur.cname::text, c.title::text, pln.id, pln.name::text,
         (SELECT count(*) FROM course_tema_detail d WHERE d.course_tema_plan = pln.id)::integer,
         (SELECT count(*) FROM course_tema_detail d WHERE d.course_tema_plan = pln.id
             AND EXISTS (SELECT 1 FROM ppz_literature l WHERE l.id_course_tema_detail = d.id
                            AND coalesce(l.is_deleted, 0) = 0))::integer
    FROM curriculum_course cc
    JOIN course_tema_plan pln ON pln.id_curriculum_course = cc.id_curriculum_course
    JOIN curriculum_detail cd ON cd.id_curr_detail = ANY (cc.id_curr_details || cc.id_curr_detail)
    JOIN curriculum cur ON cur.idcurriculum = cd.idcurriculum
    JOIN courses c ON c.cid = cd.cid
    LEFT JOIN LATERAL (SELECT cat.idcathedra, cat.cathedra FROM course2cathedra c2c
                         JOIN cathedras cat ON cat.idcathedra = c2c.cathedraid
                        WHERE c2c.cid = c.cid AND c2c.is_main <> 0 ORDER BY c2c.cathedraid LIMIT 1) mcat ON true
   WHERE cc.status = 2 AND (p_curricula IS NULL OR cur.idcurriculum = ANY (p_curricula))
     AND (p_cathedra = 0 OR mcat.idcathedra = p_cathedra)
$$;

-- Report "Перечень утвержденных тематических планов без электронных
-- материалов для обучающихся".
CREATE OR REPLACE FUNCTION xp_fill_report_144(p_curriculum integer, p_cathedra integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_144;
  CREATE TEMPORARY TABLE tmp_report_144 AS
  SELECT row_number() OVER (ORDER BY m.cathedra_name, m.curriculum_name, m.course_name, m.plan_name)::integer AS rn,
         m.cathedra_name, m.curriculum_name, m.course_name, m.plan_name, m.lessons
    FROM xp_report_plan_materials(CASE WHEN p_curriculum > 0 THEN ARRAY[p_curriculum] END, p_cathedra) m
   WHERE m.with_materials = 0;
END
$$;

-- Report "Данные о заполнении рабочих программ дисциплин и тематических
-- планов по учебным планам": per discipline of the curricula (an empty list:
-- every approved one) its work programmes and thematic plans, those
-- approved and the plans' lessons with materials; p_by_cathedra 1 orders by
-- the discipline's main cathedra first.
CREATE OR REPLACE FUNCTION xp_fill_report_157(p_curricula integer[], p_cathedra integer, p_by_cathedra integer)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_157;
  CREATE TEMPORARY TABLE tmp_report_157 AS
  SELECT row_number() OVER (ORDER BY CASE WHEN p_by_cathedra = 1 THEN x.cathedra_name END, x.curriculum_name,
                                     x.course_name)::integer AS rn, x.*
    FROM (SELECT coalesce(mcat.cathedra, '')::text AS cathedra_name, cur.cname::text AS curriculum_name,
                 c.title::text AS course_name,
                 (SELECT count(*) FROM curriculum_course cc
                   WHERE cd.id_curr_detail = ANY (cc.id_curr_details || cc.id_curr_detail))::integer AS programmes,
                 (SELECT count(*) FROM curriculum_course cc
                   WHERE cd.id_curr_detail = ANY (cc.id_curr_details || cc.id_curr_detail)
                     AND cc.status = 2)::integer AS approved_programmes,
                 (SELECT count(*) FROM curriculum_course cc
                    JOIN course_tema_plan pln ON pln.id_curriculum_course = cc.id_curriculum_course
                   WHERE cd.id_curr_detail = ANY (cc.id_curr_details || cc.id_curr_detail))::integer AS plans
            FROM curriculum cur
            JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum
            JOIN courses c ON c.cid = cd.cid
            LEFT JOIN LATERAL (SELECT cat.idcathedra, cat.cathedra FROM course2cathedra c2c
                                 JOIN cathedras cat ON cat.idcathedra = c2c.cathedraid
                                WHERE c2c.cid = c.cid AND c2c.is_main <> 0 ORDER BY c2c.cathedraid LIMIT 1) mcat ON true
           WHERE (coalesce(cardinality(p_curricula), 0) = 0 AND cur.confirm_date IS NOT NULL OR cur.idcurriculum = ANY (p_curricula))
             AND (p_cathedra = 0 OR mcat.idcathedra = p_cathedra)) x;
END
$$;
