-- Subsystem 20: the links of the teaching kits with every column (the kit
-- picker reads the subtype and the order); widens the curricula's narrower
-- view of the same name, whose columns it keeps.
DROP VIEW IF EXISTS vw_umk_links;
CREATE VIEW vw_umk_links AS
SELECT l.* FROM umk_links l;
