-- The filled positions of the staff list, one row per person and position.
CREATE OR REPLACE VIEW vw_staff AS
SELECT s.id, s.mid, s.positionid, s.cid, s.sdid, coalesce(s.is_main, true) AS is_main
FROM staff s
WHERE s.mid IS NOT NULL;
