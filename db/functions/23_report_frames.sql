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
