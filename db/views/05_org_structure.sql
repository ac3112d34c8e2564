-- Every organisational unit by its structure id: a division by its key with
-- bit 28 set (kind 0), a cathedra by its key with bit 29 set (kind 1), a
-- faculty by its key (kind 2); owner_dep is the structure id of the unit
-- above, 0 the institution itself. type_name is the division's level (else
-- 'Подразделение'), 'Кафедра' or 'Факультет'; active a division with status
-- 0, a faculty or cathedra in the state 'Действующий' / 'Действующая'.
-- allow_plans: the unit is offered in the lists of individual plans,
-- allow_umk in those of the methodical room; fictive (cathedras only) keeps
-- the unit out of the institution's structure; status the unit's state as
-- text (a working one starts with 'Д'; an active division reads like an
-- active faculty, as the lists of working units compare the text).
CREATE OR REPLACE VIEW vw_divisions AS
  SELECT sd.sdid | 268435456 AS id, 0 AS kind, coalesce(sd.f_owner, 0) AS owner_dep,
         sd.code, sd.divisionname AS name, sd.shortname,
         coalesce(l.levelname, 'Подразделение')::character varying AS type_name,
         coalesce(sd.status, 0) = 0 AS active, sd.tfoid, sd.allow_plans,
         false AS fictive, sd.allow_umk,
         CASE WHEN coalesce(sd.status, 0) = 0 THEN 'Действующий' ELSE 'Расформированное' END::character varying AS status
    FROM struct_divisions sd
    LEFT JOIN struct_divisions_levels l ON l.sdlid = sd.sdlid
  UNION ALL
  SELECT c.idcathedra | 536870912, 1, coalesce(c.faculty, 0),
         c.subdivision_code, c.cathedra, c."ShortName",
         'Кафедра'::character varying,
         coalesce(c.state, '') = 'Действующая', c.tfoid, c.allow_plans,
         coalesce(c.fictive, false), c.allow_umk, c.state
    FROM cathedras c
  UNION ALL
  SELECT f.idfaculty, 2, coalesce(f.f_owner, 0),
         f.subdivision_code, f.faculty, f."ShortName",
         'Факультет'::character varying,
         coalesce(f.state, '') = 'Действующий', f.tfoid, f.allow_plans,
         false, f.allow_umk, f.state
    FROM faculty f;

-- The path of unit names from the top unit down to each unit, joined by
-- " / " (the short name where there is one); a broken chain stops at 32
-- steps.
CREATE OR REPLACE VIEW vw_division_fullnames AS
  WITH RECURSIVE chain AS (
    SELECT d.id, d.owner_dep, COALESCE(NULLIF(TRIM(d.shortname), ''), TRIM(d.name))::text AS fullname, 1 AS depth
      FROM vw_divisions d
    UNION ALL
    SELECT c.id, o.owner_dep,
           (COALESCE(NULLIF(TRIM(o.shortname), ''), TRIM(o.name)) || ' / ' || c.fullname)::text, c.depth + 1
      FROM chain c
      JOIN vw_divisions o ON o.id = c.owner_dep
     WHERE COALESCE(c.owner_dep, 0) <> 0 AND o.id <> c.id AND c.depth < 32
  )
  SELECT DISTINCT ON (id) id, fullname::character varying AS fullname
    FROM chain
   ORDER BY id, depth DESC;

-- The faculties the faculty picker offers.
CREATE OR REPLACE VIEW vw_faculty AS
  SELECT f.idfaculty, f.faculty, f."ShortName"
    FROM faculty f;

-- Training facilities: the units and study groups an object can house.
-- id is the structure id of vw_divisions; a study group (kind 3) is its gid
-- with bits 28 and 29 set (gid | 805306368), so that the 28-bit mask
-- 268435455 gives every kind's own key back and no group id meets a unit's.
-- kind 0 division, 1 cathedra, 2 faculty, 3 study group; owner_dep the
-- structure id of the unit above (a group's cathedra, else its faculty).
CREATE OR REPLACE VIEW vw_divisions_and_group AS
  SELECT sd.sdid | 268435456 AS id, 0 AS kind, sd.divisionname AS name,
         coalesce(nullif(sd.shortname, ''), sd.divisionname) AS shortname,
         coalesce(l.levelname, 'Подразделение')::character varying AS type_name,
         coalesce(sd.f_owner, 0) AS owner_dep, sd.tfoid
    FROM struct_divisions sd
    LEFT JOIN struct_divisions_levels l ON l.sdlid = sd.sdlid
  UNION ALL
  SELECT c.idcathedra | 536870912, 1, c.cathedra,
         coalesce(nullif(c."ShortName", ''), c.cathedra),
         'Кафедра'::character varying, coalesce(c.faculty, 0), c.tfoid
    FROM cathedras c
  UNION ALL
  SELECT f.idfaculty, 2, f.faculty,
         coalesce(nullif(f."ShortName", ''), f.faculty),
         'Факультет'::character varying, coalesce(f.f_owner, 0), f.tfoid
    FROM faculty f
  UNION ALL
  SELECT g.gid | 805306368, 3, g.name, g.name,
         'Учебная группа'::character varying,
         CASE WHEN coalesce(g.idcathedra, 0) > 0 THEN g.idcathedra | 536870912
              ELSE coalesce(g.idfaculty, 0) END,
         g.tfoid
    FROM groupname g;


-- Terms with their periods as dates (terms keeps them as 'dd.mm.yyyy' texts).
CREATE OR REPLACE VIEW vw_terms AS
  SELECT t.trmid, t.title, t.year, str_to_date(t.term_begin, '%d.%m.%Y') AS term_begin,
         str_to_date(t.term_end, '%d.%m.%Y') AS term_end, t.main, t.short_name, t.term_type_id
    FROM terms t;

-- The rooms with the object that houses them and its faculty, for the room
-- pickers of the group cards.
CREATE OR REPLACE VIEW vw_rooms AS
  SELECT r.rid, r.short_name, r.name, o.short_title, f."ShortName", r.tfoid, r.status
    FROM rooms r
    LEFT JOIN training_facilites_objects o ON o.tfoid = r.tfoid
    LEFT JOIN faculty f ON f.idfaculty = o.faculty;
