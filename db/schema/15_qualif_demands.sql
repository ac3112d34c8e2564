-- Qualification demands of a military specialty and the disciplines,
-- practices and other requirements they name.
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
  d_num character varying(50)
);

CREATE TABLE q_demand_practice (
  id serial PRIMARY KEY,
  q_demand_id integer,
  cid integer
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
