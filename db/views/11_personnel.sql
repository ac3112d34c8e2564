-- The filled staff slots of all units, one row per slot held: depid is the
-- structure id of the slot's unit (a division's key with bit 28 set, a
-- cathedra's with bit 29 set, a faculty's key), is_main false for a combined
-- holding, rate in hundredths of a full rate.
CREATE OR REPLACE VIEW vw_staff AS
SELECT dp.dpid AS id, dp.mid, dp.sdid | 268435456 AS depid, dp.positionid, dp.rate,
       NOT coalesce(dp.pos_overlay, false) AS is_main,
       coalesce(ps.is_manager, false) AS is_manager, coalesce(ps.is_teacher, false) AS is_teacher
  FROM division_personnel dp
  LEFT JOIN positions ps ON ps.pid = dp.positionid
 WHERE coalesce(dp.mid, 0) > 0
UNION ALL
SELECT fp.fpid, fp.mid, fp.facultyid, fp.positionid, fp.rate, NOT coalesce(fp.pos_overlay, false),
       coalesce(ps.is_manager, false), coalesce(ps.is_teacher, false)
  FROM faculty_personnel fp
  LEFT JOIN positions ps ON ps.pid = fp.positionid
 WHERE coalesce(fp.mid, 0) > 0
UNION ALL
SELECT cp.cpid, cp.mid, cp.cid | 536870912, cp.positionid, cp.rate, NOT coalesce(cp.pos_overlay, false),
       coalesce(ps.is_manager, false), coalesce(ps.is_teacher, false)
  FROM cathedra_personnel cp
  LEFT JOIN positions ps ON ps.pid = cp.positionid
 WHERE coalesce(cp.mid, 0) > 0;

-- Every staff post held, in any kind of unit: the person, the position and
-- the unit's structure id (encoded as in vw_staff).
CREATE OR REPLACE VIEW vw_all_staff AS
SELECT s.mid, s.positionid, s.depid
  FROM vw_staff s;

-- A person of the staff with the main position's division, the position of
-- the personal file and the military rank ("без звания" when none): the
-- signature blocks and pickers of the reports read it; degree is the
-- academic degree's short name.
CREATE OR REPLACE VIEW vw_personnel AS
SELECT pf.mid,
       (SELECT s.depid FROM vw_staff s WHERE s.mid = pf.mid ORDER BY s.is_main DESC, s.id LIMIT 1) AS depid,
       pf.workstatus,
       pos.name AS position,
       coalesce(nullif(btrim(r.title), ''), nullif(btrim(r.name), ''), 'без звания')::varchar AS title,
       coalesce(nullif(btrim(r.short_title), ''), r.shortname, '')::varchar AS rank,
       xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio,
       coalesce(d.shortname, '')::varchar AS degree
  FROM xp_personal_file pf
  JOIN people p ON p.mid = pf.mid
  LEFT JOIN positions pos ON pos.pid = pf."Position"
  LEFT JOIN military_rank r ON r.id_mil_rank = pf."MilitaryRank"
  LEFT JOIN AcademicDegree d ON d.agid = pf."AcademicDegree";

-- Every person with a personal file, the full name, the main position held
-- (the first by slot when there are several; the position of the personal
-- file when none) and the unit of that position (its name and, as depid,
-- its structure id), for the officers' pickers and the plans' rights.
CREATE OR REPLACE VIEW vw_personnel_with_dep AS
SELECT pf.mid,
       xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS full_fio,
       coalesce(sp.name, fp.name)::varchar AS position,
       coalesce(nullif(btrim(d.shortname), ''), d.name)::varchar AS dep,
       pf.workstatus,
       -- as vw_personnel shows them; the scientific title's short name
       coalesce(nullif(btrim(r.short_title), ''), r.shortname, '')::varchar AS rank,
       xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS fio,
       coalesce(ad.shortname, '')::varchar AS degree,
       coalesce(act.shortname, '')::varchar AS title,
       m.depid
  FROM xp_personal_file pf
  JOIN people p ON p.mid = pf.mid
  LEFT JOIN positions fp ON fp.pid = pf."Position"
  LEFT JOIN LATERAL (SELECT s.depid, s.positionid FROM vw_staff s
                      WHERE s.mid = pf.mid AND s.is_main ORDER BY s.id LIMIT 1) m ON true
  LEFT JOIN positions sp ON sp.pid = m.positionid
  LEFT JOIN vw_divisions d ON d.id = m.depid
  LEFT JOIN military_rank r ON r.id_mil_rank = pf."MilitaryRank"
  LEFT JOIN AcademicDegree ad ON ad.agid = pf."AcademicDegree"
  LEFT JOIN AcademicTitle act ON act.atid = pf."AcademicTitle";

-- vw_personnel_with_dep with the military rank, as the group lists' staff
-- pickers show it: the rank's short name, "" when none.
CREATE OR REPLACE VIEW vw_personnel_all_with_dep AS
SELECT w.mid, w.full_fio,
       coalesce(nullif(btrim(r.short_title), ''), r.shortname, '')::varchar AS rank,
       w.position AS position_name, w.dep AS division_name, w.workstatus
  FROM vw_personnel_with_dep w
  JOIN xp_personal_file pf ON pf.mid = w.mid
  LEFT JOIN military_rank r ON r.id_mil_rank = pf."MilitaryRank";

-- The teachers with their personal file: Employer the full name, the
-- position of the file and the unit of the main position held.
CREATE OR REPLACE VIEW vw_teachers AS
SELECT DISTINCT ON (t.mid) t.mid, xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) AS employer,
       pf.xp_pf_id, pf.workstatus, pf."Position" AS positionid, w.position AS position_name, w.dep AS division_name
  FROM teachers t
  JOIN people p ON p.mid = t.mid
  JOIN xp_personal_file pf ON pf.mid = t.mid
  LEFT JOIN vw_personnel_with_dep w ON w.mid = t.mid
 ORDER BY t.mid, pf.xp_pf_id;
