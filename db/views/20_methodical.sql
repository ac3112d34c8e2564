-- Subsystem 20: the links of the teaching kits with every column; the
-- thematic plans read a book's section and description, the kit picker its
-- subtype and order.
CREATE VIEW vw_umk_links AS
SELECT l.* FROM umk_links l;
