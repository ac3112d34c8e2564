-- The reference of the rule case.
CREATE SEQUENCE rc_counter;
CREATE TABLE rc_num (
  id integer PRIMARY KEY,
  a_int integer NOT NULL,
  a_big bigint NOT NULL,
  a_real real NOT NULL,
  a_dbl double precision NOT NULL,
  a_money money NOT NULL,
  a_num numeric NOT NULL,
  a_small smallint NOT NULL,
  a_vc character varying(20) NOT NULL,
  a_n102 numeric(10,2) NOT NULL,
  a_def integer NOT NULL DEFAULT 7,
  a_null text,
  a_cnt integer DEFAULT nextval('rc_counter'::regclass)
);
CREATE TABLE rc_mod (
  s1 serial PRIMARY KEY,
  s2 integer,
  b1 bigserial,
  b2 bigint,
  t1 numeric(10,2),
  d1 integer DEFAULT 5,
  d2 integer DEFAULT 6,
  d3 integer,
  n1 integer NOT NULL,
  n2 integer,
  CONSTRAINT rc_mod_chk CHECK (n1 > 0),
  CONSTRAINT rc_mod_new_chk CHECK (d1 < 100)
);
CREATE INDEX rc_mod_i1 ON rc_mod (d1, d2);
CREATE INDEX rc_mod_i2 ON rc_mod (n1);
CREATE TABLE rc_link (
  id integer PRIMARY KEY,
  mod_id integer,
  other_id integer,
  CONSTRAINT rc_link_fk FOREIGN KEY (mod_id) REFERENCES rc_mod (s1) ON DELETE CASCADE DEFERRABLE,
  CONSTRAINT rc_link_fk2 FOREIGN KEY (other_id) REFERENCES rc_num (id) DEFERRABLE
);
CREATE TABLE rc_child (
  id integer PRIMARY KEY,
  mod_id integer,
  CONSTRAINT rc_child_fk FOREIGN KEY (mod_id) REFERENCES rc_mod (s1) DEFERRABLE
);
CREATE VIEW rc_v1 AS SELECT s1 FROM rc_mod;
CREATE VIEW rc_v3 AS SELECT id FROM rc_child;
CREATE VIEW rc_v2 AS SELECT id FROM rc_v3;
CREATE FUNCTION rc_f(a integer) RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT a $$;
CREATE FUNCTION rc_g() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 2 $$;
CREATE FUNCTION rc_mod_touch() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.d3 := 1;
  RETURN NEW;
END
$$;
CREATE TRIGGER rc_mod_trg BEFORE INSERT ON rc_mod FOR EACH ROW EXECUTE FUNCTION rc_mod_touch();
CREATE FUNCTION rc_child_touch() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RETURN NEW;
END
$$;
CREATE TRIGGER rc_child_trg BEFORE UPDATE ON rc_child FOR EACH ROW EXECUTE FUNCTION rc_child_touch();

-- The version record the run writes last.
CREATE TABLE xp_version (id serial PRIMARY KEY, relise integer NOT NULL DEFAULT 0, rdate timestamp without time zone, xml bytea);
