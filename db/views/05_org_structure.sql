-- Every organisational unit with its code and the code of the unit above it:
-- a faculty by its key, a structural division by its key with bit 28 set, a
-- cathedra by its key with bit 29 set; 0 is the institution itself.
CREATE OR REPLACE VIEW vw_divisions AS
  SELECT f.idfaculty AS id, f.faculty AS name, 'Факультет'::character varying AS type_name,
         coalesce(f.f_owner, 0) AS owner_dep
    FROM faculty f
  UNION ALL
  SELECT sd.sdid | 268435456, sd.divisionname, 'Подразделение'::character varying,
         coalesce(sd.f_owner, 0)
    FROM struct_divisions sd
  UNION ALL
  SELECT c.idcathedra | 536870912, c.cathedra, 'Кафедра'::character varying,
         coalesce(c.faculty, 0)
    FROM cathedras c;
