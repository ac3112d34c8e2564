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
