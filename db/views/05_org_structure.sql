-- Every organisational unit by its structure id: a division by its key with
-- bit 28 set (kind 0), a cathedra by its key with bit 29 set (kind 1), a
-- faculty by its key (kind 2); owner_dep is the structure id of the unit
-- above, 0 the institution itself. type_name is the division's level (else
-- 'Подразделение'), 'Кафедра' or 'Факультет'; active a division with status
-- 0, a faculty or cathedra in the state 'Действующий' / 'Действующая'.
CREATE OR REPLACE VIEW vw_divisions AS
  SELECT sd.sdid | 268435456 AS id, 0 AS kind, coalesce(sd.f_owner, 0) AS owner_dep,
         sd.code, sd.divisionname AS name, sd.shortname,
         coalesce(l.levelname, 'Подразделение')::character varying AS type_name,
         coalesce(sd.status, 0) = 0 AS active, sd.tfoid
    FROM struct_divisions sd
    LEFT JOIN struct_divisions_levels l ON l.sdlid = sd.sdlid
  UNION ALL
  SELECT c.idcathedra | 536870912, 1, coalesce(c.faculty, 0),
         c.subdivision_code, c.cathedra, c."ShortName",
         'Кафедра'::character varying,
         coalesce(c.state, '') = 'Действующая', c.tfoid
    FROM cathedras c
  UNION ALL
  SELECT f.idfaculty, 2, coalesce(f.f_owner, 0),
         f.subdivision_code, f.faculty, f."ShortName",
         'Факультет'::character varying,
         coalesce(f.state, '') = 'Действующий', f.tfoid
    FROM faculty f;

-- The faculties the faculty picker offers.
CREATE OR REPLACE VIEW vw_faculty AS
  SELECT f.idfaculty, f.faculty, f."ShortName"
    FROM faculty f;
