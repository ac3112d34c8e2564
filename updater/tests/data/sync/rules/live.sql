-- The live database of the rule case.
CREATE TABLE rc_num (
  id integer PRIMARY KEY
);
CREATE SEQUENCE rc_mod_s2_seq;
CREATE SEQUENCE rc_mod_b2_seq;
CREATE TABLE rc_mod (
  s1 integer PRIMARY KEY,
  s2 integer DEFAULT nextval('rc_mod_s2_seq'::regclass),
  b1 bigint,
  b2 bigint DEFAULT nextval('rc_mod_b2_seq'::regclass),
  t1 integer,
  d1 integer,
  d2 integer DEFAULT 9,
  d3 integer DEFAULT 4,
  n1 integer,
  n2 integer NOT NULL,
  CONSTRAINT rc_mod_chk CHECK (n1 > 1),
  CONSTRAINT rc_mod_live_chk CHECK (n2 <> 0)
);
CREATE INDEX rc_mod_i1 ON rc_mod (d1, d3);
CREATE INDEX rc_mod_i2 ON rc_mod (n2);
CREATE TABLE rc_link (
  id integer PRIMARY KEY,
  mod_id integer,
  other_id integer,
  CONSTRAINT rc_link_fk FOREIGN KEY (mod_id) REFERENCES rc_mod (s1) DEFERRABLE
);
CREATE VIEW rc_v1 AS SELECT s1 FROM rc_mod;
CREATE FUNCTION rc_f(b integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT b $$;
CREATE FUNCTION rc_g() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$;
CREATE FUNCTION rc_mod_touch() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.d3 := 2;
  RETURN NEW;
END
$$;
CREATE TRIGGER rc_mod_trg BEFORE INSERT ON rc_mod FOR EACH ROW EXECUTE FUNCTION rc_mod_touch();

-- The version record the run writes last.
CREATE TABLE xp_version (id serial PRIMARY KEY, relise integer NOT NULL DEFAULT 0, rdate timestamp without time zone, xml bytea);
