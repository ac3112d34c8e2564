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
         (SELECT g.name FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND g.owner_gid = 0
           WHERE gu.mid = pf.mid AND gu.cid = -1 ORDER BY gu.id DESC LIMIT 1),
         (SELECT g.year FROM groupuser gu JOIN groupname g ON g.gid = gu.gid AND g.cid = -1 AND g.owner_gid = 0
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
