CREATE EXTENSION IF NOT EXISTS intarray;
DROP VIEW IF EXISTS rc_v1 CASCADE;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

CREATE TABLE IF NOT EXISTS rc_child
(
  id integer NOT NULL,
  mod_id integer
);
ALTER TABLE rc_child DROP CONSTRAINT IF EXISTS rc_child_pkey; 
ALTER TABLE rc_child ADD CONSTRAINT rc_child_pkey PRIMARY KEY  (id) ; 
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

LOCK TABLE ONLY rc_mod; 
ALTER TABLE rc_mod DISABLE TRIGGER rc_mod_trg;
ALTER TABLE rc_mod DROP CONSTRAINT rc_mod_live_chk;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod DROP CONSTRAINT rc_mod_chk;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
CREATE SEQUENCE IF NOT EXISTS rc_mod_b1_seq START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;
ALTER SEQUENCE IF EXISTS rc_mod_b1_seq OWNED BY rc_mod.b1;
ALTER TABLE ONLY rc_mod ALTER COLUMN b1 SET DEFAULT nextval('rc_mod_b1_seq'::regclass);
ALTER TABLE rc_mod ALTER COLUMN b1 SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ALTER COLUMN d1 SET DEFAULT 5;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ALTER COLUMN d2 SET DEFAULT 6;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ALTER COLUMN d3 DROP DEFAULT;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ALTER COLUMN n1 SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ALTER COLUMN n2 DROP NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

CREATE SEQUENCE IF NOT EXISTS rc_mod_s1_seq START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;
ALTER SEQUENCE IF EXISTS rc_mod_s1_seq OWNED BY rc_mod.s1;
ALTER TABLE ONLY rc_mod ALTER COLUMN s1 SET DEFAULT nextval('rc_mod_s1_seq'::regclass);
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ALTER COLUMN t1 TYPE numeric(10,2) USING t1::numeric(10,2);
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod DROP CONSTRAINT IF EXISTS rc_mod_chk; 
ALTER TABLE rc_mod ADD CONSTRAINT rc_mod_chk CHECK  (n1 > 0) ; 
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod DROP CONSTRAINT IF EXISTS rc_mod_new_chk; 
ALTER TABLE rc_mod ADD CONSTRAINT rc_mod_new_chk CHECK  (d1 < 100) ; 
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

DROP INDEX rc_mod_i2;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
CREATE INDEX IF NOT EXISTS rc_mod_i2 ON public.rc_mod USING btree (n1);
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_mod ENABLE TRIGGER rc_mod_trg;
LOCK TABLE ONLY rc_num; 
ALTER TABLE rc_num ADD COLUMN a_big bigint DEFAULT 0::bigint;
ALTER TABLE rc_num ALTER COLUMN a_big SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_cnt integer;
CREATE SEQUENCE IF NOT EXISTS rc_counter START WITH 1 INCREMENT BY 1 NO MINVALUE NO MAXVALUE CACHE 1;
ALTER SEQUENCE IF EXISTS rc_counter OWNED BY rc_num.a_cnt;
ALTER TABLE ONLY rc_num ALTER COLUMN a_cnt SET DEFAULT nextval('rc_counter'::regclass);
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_dbl double precision DEFAULT 0::double precision;
ALTER TABLE rc_num ALTER COLUMN a_dbl SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_def integer DEFAULT 7;
ALTER TABLE rc_num ALTER COLUMN a_def SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_int integer DEFAULT 0::integer;
ALTER TABLE rc_num ALTER COLUMN a_int SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_money money DEFAULT 0::money;
ALTER TABLE rc_num ALTER COLUMN a_money SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_n102 numeric(10,2);
ALTER TABLE rc_num ALTER COLUMN a_n102 SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_null text;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_num numeric DEFAULT 0::numeric;
ALTER TABLE rc_num ALTER COLUMN a_num SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_real real DEFAULT 0::real;
ALTER TABLE rc_num ALTER COLUMN a_real SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_small smallint DEFAULT 0::smallint;
ALTER TABLE rc_num ALTER COLUMN a_small SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_num ADD COLUMN a_vc character varying(20) DEFAULT ''::character varying;
ALTER TABLE rc_num ALTER COLUMN a_vc SET NOT NULL;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_child DROP CONSTRAINT IF EXISTS rc_child_fk; 
ALTER TABLE rc_child ADD CONSTRAINT rc_child_fk FOREIGN KEY (mod_id) REFERENCES rc_mod (s1) MATCH SIMPLE ON UPDATE NO ACTION ON DELETE NO ACTION DEFERRABLE INITIALLY IMMEDIATE;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_link DROP CONSTRAINT rc_link_fk;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
ALTER TABLE rc_link DROP CONSTRAINT IF EXISTS rc_link_fk; 
ALTER TABLE rc_link ADD CONSTRAINT rc_link_fk FOREIGN KEY (mod_id) REFERENCES rc_mod (s1) MATCH SIMPLE ON UPDATE NO ACTION ON DELETE CASCADE DEFERRABLE INITIALLY IMMEDIATE;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

ALTER TABLE rc_link DROP CONSTRAINT IF EXISTS rc_link_fk2; 
ALTER TABLE rc_link ADD CONSTRAINT rc_link_fk2 FOREIGN KEY (other_id) REFERENCES rc_num (id) MATCH SIMPLE ON UPDATE NO ACTION ON DELETE NO ACTION DEFERRABLE INITIALLY IMMEDIATE;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- rc_v3
CREATE OR REPLACE VIEW rc_v3 AS
 SELECT rc_child.id
   FROM rc_child;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- rc_v1
CREATE OR REPLACE VIEW rc_v1 AS
 SELECT rc_mod.s1
   FROM rc_mod;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- rc_v2
CREATE OR REPLACE VIEW rc_v2 AS
 SELECT rc_v3.id
   FROM rc_v3;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

DROP FUNCTION IF EXISTS rc_f(integer); 
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
-- rc_f,integer
CREATE OR REPLACE FUNCTION rc_f(a integer)
  RETURNS 
integer AS 
$BODY$ SELECT a 
$BODY$
  LANGUAGE sql IMMUTABLE
  COST 100;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
-- rc_g,
CREATE OR REPLACE FUNCTION rc_g()
  RETURNS 
integer AS 
$BODY$ SELECT 2 
$BODY$
  LANGUAGE sql IMMUTABLE
  COST 100;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

/* Удаление триггера rc_child_trg на BEFORE UPDATE */ DROP TRIGGER IF EXISTS rc_child_trg  ON  rc_child ; 
-- rc_child_trg
DROP TRIGGER IF EXISTS rc_child_trg ON rc_child CASCADE; 
DROP FUNCTION IF EXISTS rc_child_touch() CASCADE; 
CREATE OR REPLACE FUNCTION rc_child_touch()
  RETURNS trigger AS
$BODY$

BEGIN
  RETURN NEW;
END
$BODY$
  LANGUAGE plpgsql VOLATILE
  COST 100;
CREATE TRIGGER rc_child_trg 
  BEFORE UPDATE   ON rc_child 
  FOR EACH ROW 
  EXECUTE FUNCTION rc_child_touch();
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
DROP TRIGGER rc_mod_trg ON rc_mod CASCADE;
DROP FUNCTION IF EXISTS rc_mod_touch() CASCADE;
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands
-- rc_mod_trg
DROP TRIGGER IF EXISTS rc_mod_trg ON rc_mod CASCADE; 
DROP FUNCTION IF EXISTS rc_mod_touch() CASCADE; 
CREATE OR REPLACE FUNCTION rc_mod_touch()
  RETURNS trigger AS
$BODY$

BEGIN
  NEW.d3 := 1;
  RETURN NEW;
END
$BODY$
  LANGUAGE plpgsql VOLATILE
  COST 100;
CREATE TRIGGER rc_mod_trg 
  BEFORE INSERT   ON rc_mod 
  FOR EACH ROW 
  EXECUTE FUNCTION rc_mod_touch();
-- PostgreSQLExecuteInstructionsDelimeterDoNotCreateByHands

