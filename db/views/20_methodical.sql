-- Subsystem 20: the links of the teaching kits as the kit-link picker reads them.
CREATE OR REPLACE VIEW vw_umk_links AS
SELECT l.* FROM umk_links l;
