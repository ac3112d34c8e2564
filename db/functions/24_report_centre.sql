-- Report centre.

-- The template designer reads the columns of the temporary tables that
-- stored templates use: make each of them, empty, when the session has none.
-- A table that exists already (filled for a print) stays as it is.
CREATE OR REPLACE FUNCTION xp_get_temptables()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  PERFORM xp_create_tmp_report_card();
END
$$;

-- The academic debts of study groups in a school year (report 160), into the
-- temporary table tmp_report_160: one row per member of the groups (p_gids)
-- and discipline whose latest attempt in a closed journal of a term of the
-- year (or of its parts) is an absence or a negative grade. p_faculty and
-- p_course (the course as the group's history holds it) narrow the groups,
-- 0 for all; no group listed means every group.
CREATE OR REPLACE FUNCTION xp_fill_report_160(p_year integer, p_faculty integer, p_course integer, p_gids integer[])
RETURNS integer LANGUAGE plpgsql AS
$$
BEGIN
  DROP TABLE IF EXISTS tmp_report_160;
  CREATE TEMPORARY TABLE tmp_report_160 (faculty text, gid integer, group_name text, kurs integer, mid integer,
                                         fio text, discipline text, term text, grade text);
  INSERT INTO tmp_report_160 (faculty, gid, group_name, kurs, mid, fio, discipline, term, grade)
  SELECT f."ShortName", g.gid, coalesce(gh.name, g.name), coalesce(gh.year, g.year), gu.mid,
         xp_f_get_mid_fio(gu.mid, 0), cr.title, tr.title, tg.grade
    FROM groupname g
    LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = p_year
    LEFT JOIN cathedras c ON c.idcathedra = g.idcathedra
    LEFT JOIN faculty f ON f.idfaculty = coalesce(nullif(g.idfaculty, 0), c.faculty)
    JOIN groupuser gu ON gu.gid = g.gid AND coalesce(gu.cid, -1) = -1
    JOIN term_grades tg ON tg.mid = gu.mid
    JOIN terms tr ON tr.trmid = tg.trmid AND tr.year IN (SELECT xp_key FROM school_year WHERE p_year IN (xp_key, main))
    JOIN journalcertification jc ON jc.jcid = tg.jcid AND jc.closed <> 0
    JOIN qdm_schedule s ON s.sheid = jc.f_qdm_schedule AND s.cid = tg.cid
    JOIN courses cr ON cr.cid = s.cid
    JOIN schedule_grades_values v ON v.valid = (SELECT v2.valid FROM schedule_grades_values v2
                                                 WHERE v2.value = tg.grade
                                                    OR coalesce(v2.value, '') <> '' AND position(v2.value IN tg.grade) > 0
                                                 ORDER BY (v2.value = tg.grade) DESC, v2.valid LIMIT 1)
   WHERE (coalesce(cardinality(p_gids), 0) = 0 OR g.gid = ANY (p_gids))
     AND g.cid = -1 AND xp_is_main_group(g.owner_gid)
     AND (p_faculty = 0 OR f.idfaculty = p_faculty)
     AND (p_course = 0 OR coalesce(gh.year, g.year) = p_course)
     AND (v.absent_sign <> 0 OR NOT coalesce(v.positive_grade, false) AND v.isgrade <> 0)
     AND coalesce(s.retake, 0) = (SELECT max(coalesce(s2.retake, 0)) FROM term_grades tg2
                                    JOIN journalcertification jc2 ON jc2.jcid = tg2.jcid AND jc2.closed <> 0
                                    JOIN qdm_schedule s2 ON s2.sheid = jc2.f_qdm_schedule AND s2.cid = tg2.cid
                                   WHERE tg2.mid = tg.mid AND tg2.cid = tg.cid AND tg2.trmid IS NOT DISTINCT FROM tg.trmid);
  RETURN 1;
END
$$;

-- The organisation tree of the report centre's parameter page: every active
-- unit of the structure with its owner, into the temporary table
-- tmp_organizations_structure, made anew for each call. A unit whose owner
-- is not listed hangs at the top (owner 0), so no unit is lost; sortorder
-- is the unit's place among its siblings (kind, then name with its leading
-- number read as a number).
CREATE OR REPLACE FUNCTION xp_fill_organizations_structure()
RETURNS integer LANGUAGE plpgsql AS
$$
DECLARE
  n integer;
BEGIN
  DROP TABLE IF EXISTS tmp_organizations_structure;
  CREATE TEMPORARY TABLE tmp_organizations_structure (
    did integer PRIMARY KEY, owner_did integer, name character varying(500), sortorder integer);
  INSERT INTO tmp_organizations_structure (did, owner_did, name, sortorder)
  SELECT a.id, a.owner, a.name,
         row_number() OVER (PARTITION BY a.owner ORDER BY a.kind DESC, for_sorted_with_numder4(a.name), a.id)
    FROM (SELECT d.id, d.kind, trim(d.name)::character varying(500) AS name,
                 CASE WHEN EXISTS (SELECT 1 FROM vw_divisions o WHERE o.id = d.owner_dep AND o.active AND o.id <> d.id)
                      THEN d.owner_dep ELSE 0 END AS owner
            FROM vw_divisions d
           WHERE d.active) a;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END
$$;
