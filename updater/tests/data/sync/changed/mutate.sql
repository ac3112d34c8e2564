-- Applied to a clone of the reference: what a customer database may have
-- drifted to.
ALTER TABLE sync_ref_items DROP COLUMN note;
ALTER TABLE sync_ref_items ALTER COLUMN price TYPE integer;
CREATE SEQUENCE sync_ref_items_counter_seq OWNED BY sync_ref_items.counter;
ALTER TABLE sync_ref_items ALTER COLUMN counter SET DEFAULT nextval('sync_ref_items_counter_seq');
ALTER TABLE sync_ref_kinds ALTER COLUMN id DROP DEFAULT;
DROP SEQUENCE sync_ref_kinds_id_seq;
ALTER TABLE sync_ref_items ALTER COLUMN name DROP NOT NULL;
ALTER TABLE sync_ref_items ALTER COLUMN qty SET DEFAULT 5;
ALTER TABLE sync_ref_kinds ALTER COLUMN active DROP DEFAULT;
DROP INDEX sync_ref_items_kind_idx;
DROP INDEX sync_ref_items_name_idx;
CREATE INDEX sync_ref_items_name_idx ON sync_ref_items (name, qty);
ALTER TABLE sync_ref_items DROP CONSTRAINT sync_ref_items_qty_check;
ALTER TABLE sync_ref_items ADD CONSTRAINT sync_ref_items_qty_check CHECK (qty > 0);
ALTER TABLE sync_ref_items DROP CONSTRAINT sync_ref_items_kind_fk;
CREATE OR REPLACE FUNCTION sync_ref_total(k integer) RETURNS numeric LANGUAGE sql STABLE
  AS $$ SELECT sum(price) FROM sync_ref_items WHERE kind_id = k $$;
DROP FUNCTION sync_ref_label(integer, text);
CREATE FUNCTION sync_ref_label(n integer, p text DEFAULT '-') RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT p || n::text $$;
DROP VIEW sync_ref_kinds_v;
CREATE OR REPLACE VIEW sync_ref_items_v AS SELECT item_id, name, qty FROM sync_ref_items;
ALTER TRIGGER sync_ref_kinds_touch ON sync_ref_kinds RENAME TO sync_ref_kinds_touch_old;
CREATE OR REPLACE FUNCTION sync_ref_kinds_guard() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RETURN OLD;
END
$$;
CREATE TABLE sync_live_only (id integer);
CREATE VIEW sync_live_only_v AS SELECT 1 AS one;
CREATE INDEX sync_ref_kinds_title_idx ON sync_ref_kinds (title);
ALTER TABLE sync_ref_kinds ADD COLUMN live_note text;
