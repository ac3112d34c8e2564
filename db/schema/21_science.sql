-- Science and orders.

-- Orders and research works (doctype 'O' orders, 'S' science works).
CREATE TABLE orders (
  idorder serial PRIMARY KEY,
  doctype character varying(1) DEFAULT 'O',
  code character varying(50),
  name character varying(1024)
);

CREATE TABLE order_types (
  order_type_id serial PRIMARY KEY,
  doctype character varying(1) DEFAULT 'O',
  name character varying(255)
);

CREATE TABLE order_okr_phases_councils (
  id serial PRIMARY KEY,
  idorder integer,
  name character varying(255),
  phase character varying(255),
  council_date date,
  protocol character varying(100)
);

CREATE TABLE order_okr_phases_docs (
  id serial PRIMARY KEY,
  idorder integer,
  name character varying(255),
  phase character varying(255),
  doc_date date
);

CREATE TABLE science_assoc_levels (
  salid serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE Science_assoc (
  said serial PRIMARY KEY,
  name character varying(255),
  salid integer
);

CREATE TABLE science_specialization (
  sid serial PRIMARY KEY,
  code character varying(20),
  name character varying(255),
  branch character varying(255)
);

CREATE TABLE xp_clients (
  idclient serial PRIMARY KEY,
  okpo character varying(20),
  shortname character varying(100),
  name character varying(255),
  region character varying(100),
  address character varying(255)
);

CREATE TABLE xp_contracts (
  idcontract serial PRIMARY KEY,
  contract_date date,
  num character varying(50)
);

CREATE TABLE xp_workfields (
  idfield serial PRIMARY KEY,
  name character varying(255)
);

-- The institution's science plan; status 1 new, 2 draft, 3 approved.
CREATE TABLE science_plan (
  id serial PRIMARY KEY,
  year integer,
  resp_mid integer,
  resp_pid integer,
  status integer DEFAULT 1
);
