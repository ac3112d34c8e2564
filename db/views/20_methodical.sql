-- Subsystem 20: the links of the teaching kits with every column; the
-- thematic plans read a book's section and description, the kit picker its
-- subtype and order. A stored file adds its store folder and name: a file
-- of the kit (type 1) lies in the kit section's folder under its link text,
-- a methodical material (type 2) in its entry's folder of the methodical
-- room; the viewer joins the folder and the name with "/".
CREATE VIEW vw_umk_links AS
SELECT l.*,
       CASE l.link_type WHEN 1 THEN l.link WHEN 2 THEN mr.mr_name END AS original_filename,
       CASE l.link_type WHEN 1 THEN l.link WHEN 2 THEN mr.mr_name END AS server_filename,
       CASE l.link_type
         WHEN 1 THEN 'UMK-LINKS\' || l.umk || '\' || l.umk_subtype
         WHEN 2 THEN 'MethodicalFiles\' || mr.mrid
       END AS server_path
  FROM umk_links l
  LEFT JOIN methodical_room mr ON mr.mrid = l.mrid AND l.link_type = 2;
