-- Qualification demands of a military specialty and the disciplines,
-- practices and other requirements they name.
-- A working curriculum (РУП); d_num is its number.
CREATE TABLE qualif_demands (
  q_demand_id serial PRIMARY KEY,
  mpid integer,
  name character varying(255),
  d_num character varying(50)
);

CREATE TABLE q_demand_disciplines (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  -- the volume the demand sets: hours and credit units
  hours numeric,
  labour_intensity numeric,
  dis_group_id integer
);

CREATE TABLE q_demand_practice (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer,
  tlid integer,
  hours numeric
);

-- The final attestation of a qualification demand, in its semester.
CREATE TABLE q_gos_attestat (
  id serial PRIMARY KEY,
  q_demand_id integer,
  tlid integer
);

CREATE TABLE q_demand_ovp (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
);

CREATE TABLE q_demand_req (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
);

CREATE TABLE q_demand_tsu (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
);

-- The curriculum list and its copy dialog: the date and the state of a working curriculum.
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS d_date date;
-- 2 and 3 are not offered to a copy
ALTER TABLE qualif_demands ADD COLUMN IF NOT EXISTS state integer;
