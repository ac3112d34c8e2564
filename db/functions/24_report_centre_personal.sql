-- Report centre: the reports printed from learners' personal files.

-- The signature line of the staff member holding the post named p_post (the
-- post's short name or name): "<rank> <И.О. Фамилия>"; empty when nobody
-- holds it. The first holder by last name when several do.
CREATE OR REPLACE FUNCTION xp_podpis_by_position(p_post text)
RETURNS text LANGUAGE sql STABLE AS
$$
  SELECT coalesce((
    SELECT btrim(concat_ws(' ', nullif(mr.title, ''), xp_format_fio(p.lastname, p.firstname, p.patronymic, 5)))
      FROM xp_personal_file pf
      JOIN people p ON p.mid = pf.mid
      JOIN positions po ON po.pid = pf."Position"
      LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
     WHERE btrim(p_post) <> '' AND (po.shortname = btrim(p_post) OR po.name = btrim(p_post))
     ORDER BY upper(p.lastname), upper(p.firstname), p.mid
     LIMIT 1), '')
$$;

-- The social card (report 19), into tmp_report_19: one row per person of the
-- category p_category (the index of the page's category list: 0 candidates,
-- the applicants of p_date's year; 1 and above the learners of the permanent
-- groups on p_date, by their movements: the main group held that day, and
-- of a learner whose latest movement by then is his graduation within
-- p_date's school year the group he graduated from, so a group graduated
-- this year still lists its graduates; a learner without movements in each
-- main group he is a member of) whose file names the military district
-- p_district (through the unit that sent them), of the faculty, cathedra and
-- group (0 for all; the candidates by faculty only). The age is counted on
-- p_date.
CREATE OR REPLACE FUNCTION xp_fill_report_19(p_category integer, p_district integer, p_faculty integer,
                                             p_cathedra integer, p_group integer, p_date date)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_19;
  CREATE TEMPORARY TABLE tmp_report_19 (n integer, mid integer, fio text, group_name text, birthday date, age integer,
                                        birthplace text, education text, familystatus text, address text, phone text,
                                        commissariat text, district text, father text, mother text);
  IF p_category = 0 THEN
    INSERT INTO tmp_report_19 (mid, fio, group_name, birthday, age, birthplace, education, familystatus, address, phone,
                               commissariat, district, father, mother)
    SELECT a.xp_key, xp_format_fio(a.child_lastname, a.child_firstname, a.child_midname, 0), a.group_nr::text,
           a.child_birth, extract(year from age(p_date, a.child_birth))::integer, a.birthplace, a.child_edu,
           NULL, a.post_addr, a.tel_mobile, mc.name, md.name,
           nullif(btrim(concat_ws(' ', a.father_lastname, a.father_firstname, a.father_midname)), ''),
           nullif(btrim(concat_ws(' ', a.mother_lastname, a.mother_firstname, a.mother_midname)), '')
      FROM xp_applicant a
      -- the intake of the school year the date falls in, as the page offers its groups
      JOIN studyyears st ON st.syid = a.studyyear
      JOIN school_year y ON y.xp_key = st.school_year AND y.main IS NULL AND p_date BETWEEN y.begdate AND y.enddate
      LEFT JOIN militarycommissariat mc ON mc.mcid = a.commissariat
      LEFT JOIN xp_clients cl ON cl.idclient = a.f_milstruct
      LEFT JOIN militarydistrict md ON md.mdid = cl.mdid
     WHERE coalesce(a.child_lastname, '') <> ''
       AND (p_district = 0 OR cl.mdid = p_district)
       AND (p_faculty = 0 OR a.faculty = p_faculty)
       AND (p_group = 0 OR a.group_nr = p_group);
  ELSE
    INSERT INTO tmp_report_19 (mid, fio, group_name, birthday, age, birthplace, education, familystatus, address, phone,
                               commissariat, district, father, mother)
    SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0), gn.name, pf.birthday,
           extract(year from age(p_date, pf.birthday))::integer, pf.birthplace,
           coalesce(nullif(pf."EducationLevel", ''), pf."MilitaryEducationType"), pf.familystatus,
           coalesce(nullif(pf.residingaddress, ''), pf.registrationaddress), pf."Phone cell", mc.name, md.name,
           (SELECT xp_format_fio(fm.lastname, fm.firstname, fm.patronymic, 0) FROM xp_personal_file_family fm
             WHERE fm.mid = p.mid AND upper(fm.relationship) = 'ОТЕЦ' ORDER BY fm.xp_fm_id LIMIT 1),
           (SELECT xp_format_fio(fm.lastname, fm.firstname, fm.patronymic, 0) FROM xp_personal_file_family fm
             WHERE fm.mid = p.mid AND upper(fm.relationship) = 'МАТЬ' ORDER BY fm.xp_fm_id LIMIT 1)
      FROM (SELECT m.mid, h.gid
              -- The group held is one a movement by the date entered or left:
              -- only learners with such a movement into a group the filters
              -- take are walked, so the walk does not grow with the history.
              FROM (SELECT DISTINCT t.mid
                      FROM groupuser_transfer t
                      JOIN groupname g ON g.gid IN (t.group_from, t.group_to) AND g.cid = -1
                      LEFT JOIN cathedras gc ON gc.idcathedra = g.idcathedra
                     WHERE coalesce(t.cid, -1) = -1 AND t.xp_date <= p_date
                       AND (p_faculty = 0 OR coalesce(g.idfaculty, gc.faculty) = p_faculty)
                       AND (p_cathedra = 0 OR g.idcathedra = p_cathedra)
                       AND (p_group = 0 OR g.gid = p_group)
                       AND (p_district = 0 OR EXISTS (SELECT 1 FROM xp_personal_file f
                                                        JOIN xp_clients fc ON fc.idclient = f.f_milstruct
                                                       WHERE f.mid = t.mid AND fc.mdid = p_district))) m
              CROSS JOIN LATERAL xp_learner_group_held(m.mid, coalesce(
                (SELECT y.begdate FROM school_year y WHERE y.xp_key = xp_fget_cur_school_year(p_date::timestamptz)), p_date),
                p_date) h
             WHERE xp_fget_student_group_to_date(m.mid, p_date) IS NOT NULL
                OR xp_fget_student_statustype_to_date(m.mid, p_date) = 'Выпуск'
            UNION ALL
            SELECT gu.mid, gu.gid
              FROM groupuser gu
             WHERE gu.cid = -1
               AND NOT EXISTS (SELECT 1 FROM groupuser_transfer t WHERE t.mid = gu.mid AND coalesce(t.cid, -1) = -1)) gu
      JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid)
      JOIN people p ON p.mid = gu.mid
      LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
      LEFT JOIN cathedras c ON c.idcathedra = gn.idcathedra
      LEFT JOIN militarycommissariat mc ON mc.mcid = pf.f_commissariat
      LEFT JOIN xp_clients cl ON cl.idclient = pf.f_milstruct
      LEFT JOIN militarydistrict md ON md.mdid = cl.mdid
     WHERE coalesce(p.lastname, '') <> ''
       AND (p_district = 0 OR cl.mdid = p_district)
       AND (p_faculty = 0 OR coalesce(gn.idfaculty, c.faculty) = p_faculty)
       AND (p_cathedra = 0 OR gn.idcathedra = p_cathedra)
       AND (p_group = 0 OR gn.gid = p_group);
  END IF;
  -- Numbered row by row: a person listed twice (two groups) gets two numbers.
  UPDATE tmp_report_19 t SET n = o.n
    FROM (SELECT ctid AS row_id, row_number() OVER (ORDER BY group_name, upper(fio), mid, ctid) AS n FROM tmp_report_19) o
   WHERE o.row_id = t.ctid;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The main group a learner's file is headed with and the school year whose
-- name and course of it count: by the walk over all his movements of whole
-- groups (those entered ahead of their date too, as his membership has
-- them), the group he ends in, else the one he left last (a graduate's or
-- an expelled learner's final group); the year that of the last day he was
-- in it, today at the latest, but not before he entered it. A learner
-- without movements has his current main group in this year; nulls when he
-- held none.
CREATE OR REPLACE FUNCTION xp_learner_group_of_record(p_mid integer, OUT gid integer, OUT school_year integer)
LANGUAGE plpgsql STABLE AS
$$
DECLARE
  r record;
  v_group integer;
  v_before integer;
  v_entered date;
  v_held integer;
  v_held_entered date;
  v_left date;
  v_day date;
  v_any boolean := false;
BEGIN
  FOR r IN SELECT t.xp_date, t.group_from, t.group_to, s."Type" AS kind
             FROM groupuser_transfer t
             LEFT JOIN xp_status s ON s.xp_key = t.xp_status
            WHERE t.mid = p_mid AND coalesce(t.cid, -1) = -1
            ORDER BY t.xp_date, t.xp_key LOOP
    v_any := true;
    v_before := v_group;
    v_group := xp_student_group_step(v_group, r.group_from, r.group_to, r.kind);
    IF v_group IS NOT NULL AND v_group IS DISTINCT FROM v_before THEN
      v_entered := r.xp_date;
    END IF;
    IF v_group IS NULL AND coalesce(v_before, nullif(r.group_from, 0)) IS NOT NULL THEN
      v_held := coalesce(v_before, nullif(r.group_from, 0));
      v_held_entered := CASE WHEN v_before IS NOT NULL THEN v_entered END;
      v_left := r.xp_date;
    END IF;
  END LOOP;
  IF NOT v_any THEN
    gid := (SELECT g.gid FROM xp_learner_main_group(p_mid) g);
    v_day := current_date;
  ELSIF v_group IS NOT NULL THEN
    gid := v_group;
    v_day := greatest(current_date, v_entered);
  ELSE
    gid := v_held;
    v_day := greatest(least(current_date, v_left), v_held_entered);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM groupname g WHERE g.gid = xp_learner_group_of_record.gid AND g.cid = -1
                                             AND xp_is_main_group(g.owner_gid)) THEN
    gid := NULL;
    RETURN;
  END IF;
  school_year := xp_fget_group_school_year(v_day, gid);
END
$$;

-- The learning path of one learner (report 31): tmp_report_31_head with the
-- learner's file (one row; the group's name and course those of the year he
-- was in it) and tmp_report_31 with the learner's movements between groups
-- in date order (admission, courses, transfers, leaving).
CREATE OR REPLACE FUNCTION xp_fill_report_31(p_mid integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_31_head;
  CREATE TEMPORARY TABLE tmp_report_31_head AS
  SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio, pf.birthday, mr.title AS rank,
         xp_fget_group_name(gn.gid, h.school_year) AS group_name, ey.name AS course, mp.name AS speciality
    FROM people p
    LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
    LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
    LEFT JOIN LATERAL xp_learner_group_of_record(p.mid) h ON true
    LEFT JOIN groupname gn ON gn.gid = h.gid
    LEFT JOIN educationyears ey ON ey.number = xp_fget_group_year(gn.gid, h.school_year)
    LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession
   WHERE p.mid = p_mid;
  DROP TABLE IF EXISTS tmp_report_31;
  CREATE TEMPORARY TABLE tmp_report_31 AS
  SELECT row_number() OVER (ORDER BY t.xp_date, t.xp_key)::integer AS n, t.xp_date, s.name AS status,
         coalesce(nullif(t.group_from_text, ''), gf.name) AS group_from,
         coalesce(nullif(t.group_to_text, ''), gt.name) AS group_to, t.prikaz
    FROM groupuser_transfer t
    LEFT JOIN xp_status s ON s.xp_key = t.xp_status
    LEFT JOIN groupname gf ON gf.gid = t.group_from
    LEFT JOIN groupname gt ON gt.gid = t.group_to
   WHERE t.mid = p_mid;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The learners expelled in the school year p_year (report 51), into
-- tmp_report_51: one row per expulsion dated within the year, with the group
-- left, the reason (the status) and the order.
CREATE OR REPLACE FUNCTION xp_fill_report_51(p_year integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_51;
  CREATE TEMPORARY TABLE tmp_report_51 AS
  SELECT row_number() OVER (ORDER BY t.xp_date, upper(p.lastname), upper(p.firstname), t.xp_key)::integer AS n,
         p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio,
         coalesce(nullif(t.group_from_text, ''), gf.name) AS group_name, t.xp_date, s.name AS reason, t.prikaz,
         sy.name AS school_year
    FROM groupuser_transfer t
    JOIN xp_status s ON s.xp_key = t.xp_status AND s."Type" = 'Отчисление'
    JOIN school_year sy ON sy.xp_key = p_year
    JOIN people p ON p.mid = t.mid
    LEFT JOIN groupname gf ON gf.gid = t.group_from
   WHERE t.xp_date BETWEEN sy.begdate AND sy.enddate;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The data of the characteristics of learners (report 117), into
-- tmp_report_characteristic: one row per learner of the permanent groups of
-- the faculty, cathedra, speciality, course and group (0 for all).
CREATE OR REPLACE FUNCTION xp_fill_report_characteristic(p_faculty integer, p_cathedra integer,
                                                         p_speciality integer, p_course integer, p_group integer)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_report_characteristic;
  CREATE TEMPORARY TABLE tmp_report_characteristic AS
  SELECT row_number() OVER (ORDER BY gn.name, upper(p.lastname), upper(p.firstname), p.mid)::integer AS n, p.mid,
         xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio, mr.title AS rank, gn.name AS group_name,
         ey.name AS course, mp.name AS speciality, f.faculty, extract(year from pf.birthday)::integer AS birth_year,
         pf.birthplace, coalesce(nullif(pf."EducationLevel", ''), pf."MilitaryEducationType") AS education,
         pf.familystatus
    FROM groupuser gu
    JOIN groupname gn ON gn.gid = gu.gid AND gn.cid = -1 AND xp_is_main_group(gn.owner_gid)
    JOIN people p ON p.mid = gu.mid
    LEFT JOIN xp_personal_file pf ON pf.mid = p.mid
    LEFT JOIN military_rank mr ON mr.id_mil_rank = pf."MilitaryRank"
    LEFT JOIN educationyears ey ON ey.number = gn.year
    LEFT JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession
    LEFT JOIN cathedras c ON c.idcathedra = gn.idcathedra
    LEFT JOIN faculty f ON f.idfaculty = coalesce(gn.idfaculty, c.faculty)
   WHERE gu.cid = -1 AND coalesce(p.lastname, '') <> ''
     AND (p_faculty = 0 OR f.idfaculty = p_faculty)
     AND (p_cathedra = 0 OR gn.idcathedra = p_cathedra)
     AND (p_speciality = 0 OR gn.f_militaryprofession = p_speciality)
     AND (p_course = 0 OR gn.year = p_course)
     AND (p_group = 0 OR gn.gid = p_group);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;

-- The results of the studies of learners (report 101), into tmp_report_101:
-- per learner of p_ids (keys joined by ",") the latest grade of each
-- discipline and term, with the term's school year; learners without grades
-- keep one row without a discipline, so their card still prints. The group
-- is named as in the year the learner was in it.
CREATE OR REPLACE FUNCTION xp_fill_report_101(p_ids text)
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
  ids integer[] := coalesce(string_to_array(nullif(btrim(coalesce(p_ids, '')), ''), ',')::integer[], '{}');
BEGIN
  DROP TABLE IF EXISTS tmp_report_101;
  CREATE TEMPORARY TABLE tmp_report_101 AS
  SELECT p.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio,
         xp_fget_group_name(h.gid, h.school_year) AS group_name,
         sy.name AS school_year, tr.title AS term, cr.title AS discipline, g.grade
    FROM people p
    LEFT JOIN LATERAL xp_learner_group_of_record(p.mid) h ON true
    LEFT JOIN LATERAL (SELECT DISTINCT ON (tg.cid, tg.trmid) tg.cid, tg.trmid, tg.grade
                         FROM term_grades tg
                        WHERE tg.mid = p.mid AND coalesce(tg.grade, '') <> ''
                        ORDER BY tg.cid, tg.trmid, tg.grade_date DESC, tg.id_term_grades DESC) g ON true
    LEFT JOIN courses cr ON cr.cid = g.cid
    LEFT JOIN terms tr ON tr.trmid = g.trmid
    LEFT JOIN school_year sy ON sy.xp_key = tr.year
   WHERE p.mid = ANY (ids);
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
