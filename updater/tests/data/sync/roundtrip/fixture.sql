-- Added to the clone of the template: a reference table with two triggers
-- and their functions (db/ itself has none).
CREATE TABLE sync_ref_kinds (
  id serial PRIMARY KEY,
  code character varying(20) NOT NULL,
  title text,
  amount numeric(10,2),
  active boolean DEFAULT true,
  stamp timestamp without time zone,
  changed_at timestamp without time zone
);
CREATE FUNCTION sync_ref_kinds_touch() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.changed_at := now();
  RETURN NEW;
END
$$;
CREATE TRIGGER sync_ref_kinds_touch BEFORE INSERT OR UPDATE ON sync_ref_kinds
  FOR EACH ROW EXECUTE FUNCTION sync_ref_kinds_touch();
CREATE FUNCTION sync_ref_kinds_guard() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF OLD.code = 'system' THEN
    RAISE EXCEPTION 'запись % не удаляется', OLD.code;
  END IF;
  RETURN OLD;
END
$$;
CREATE TRIGGER sync_ref_kinds_guard BEFORE DELETE ON sync_ref_kinds
  FOR EACH ROW EXECUTE FUNCTION sync_ref_kinds_guard();

CREATE TABLE sync_ref_items (
  item_id serial PRIMARY KEY,
  kind_id integer NOT NULL,
  name character varying(60) NOT NULL,
  qty integer DEFAULT 1,
  price numeric(10,2),
  note text,
  counter integer,
  CONSTRAINT sync_ref_items_qty_check CHECK (qty >= 0),
  CONSTRAINT sync_ref_items_kind_fk FOREIGN KEY (kind_id) REFERENCES sync_ref_kinds (id) ON DELETE CASCADE DEFERRABLE
);
CREATE INDEX sync_ref_items_name_idx ON sync_ref_items (name);
CREATE INDEX sync_ref_items_kind_idx ON sync_ref_items (kind_id);
CREATE VIEW sync_ref_items_v AS SELECT item_id, name FROM sync_ref_items;
CREATE VIEW sync_ref_kinds_v AS SELECT id, code FROM sync_ref_kinds;
CREATE FUNCTION sync_ref_total(k integer) RETURNS numeric LANGUAGE sql STABLE
  AS $$ SELECT sum(price * qty) FROM sync_ref_items WHERE kind_id = k $$;
CREATE FUNCTION sync_ref_label(k integer, p text DEFAULT '-') RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT p || k::text $$;
