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
