-- Science and orders.

-- Orders and research works (doc_type 'O' orders, 'S' science works).
CREATE TABLE orders (
  idorder serial PRIMARY KEY,
  doc_type character varying(1) DEFAULT 'O',
  code character varying(50),
  name character varying(1024),
  ordernum character varying(50),
  orderdate date,
  title character varying(500)
);

CREATE TABLE order_types (
  order_type_id serial PRIMARY KEY,
  doc_type character varying(1) DEFAULT 'O',
  order_type character varying(255)
);

CREATE TABLE order_okr_phases_councils (
  id serial PRIMARY KEY,
  idorder integer,
  name character varying(255),
  phase character varying(255),
  council_date date,
  protocol character varying(100),
  mids integer[]
);

CREATE TABLE order_okr_phases_docs (
  id serial PRIMARY KEY,
  idorder integer,
  name character varying(255),
  phase character varying(255),
  doc_date date
);

-- leveltype: 0 other, 1 science company, 2 dissertation council.
CREATE TABLE science_assoc_levels (
  salid serial PRIMARY KEY,
  LevelName character varying(255),
  leveltype integer DEFAULT 0
);

CREATE TABLE Science_assoc (
  said serial PRIMARY KEY,
  name character varying(255),
  salid integer,
  assocname character varying(255),
  chief integer,
  secretary integer,
  subchief integer
);

CREATE TABLE science_specialization (
  sid serial PRIMARY KEY,
  code character varying(20),
  name character varying(255),
  -- the branches of science, one item each
  branch text[],
  education_profile integer
);

-- Customers; a military one (ismo) is picked from c_military_office.
-- region is the key of xp_subjects, commisariat of militarycommissariat.
CREATE TABLE xp_clients (
  idclient serial PRIMARY KEY,
  okpo character varying(20),
  shortname character varying(100),
  name character varying(300),
  region integer,
  address text,
  ismo boolean DEFAULT false,
  isdu boolean DEFAULT false,
  military_type integer,
  military_branch integer,
  mdid integer,
  military_structure character varying(20),
  order_pace text,
  is_commisariat boolean DEFAULT false,
  commisariat integer
);

CREATE TABLE xp_contracts (
  idcontract serial PRIMARY KEY,
  c_number character varying(50),
  c_date date,
  infocard character varying(255),
  ic_date date
);

CREATE TABLE xp_workfields (
  idfield serial PRIMARY KEY,
  name character varying(1500)
);

-- The institution's science plan; status 1 new, 2 draft, 3 approved.
CREATE TABLE science_plan (
  id serial PRIMARY KEY,
  year integer,
  resp_mid integer,
  resp_pid integer,
  status integer DEFAULT 1
);

CREATE TABLE order_okr_phases (
  id serial PRIMARY KEY,
  id_order integer NOT NULL,
  title character varying(255),
  mids integer[]
);

-- status 1 draft, 3 approved.
CREATE TABLE science_report (
  id serial PRIMARY KEY,
  title character varying(255),
  status integer DEFAULT 1,
  responsible integer
);

CREATE TABLE science_report_forums (
  id serial PRIMARY KEY,
  sr_id integer NOT NULL,
  num integer,
  title character varying(500),
  place character varying(255),
  tema text,
  goal text,
  members text,
  orators text,
  results text,
  labor_fact numeric
);

CREATE TABLE science_report_oper (
  id serial PRIMARY KEY,
  science_report integer NOT NULL,
  tema text,
  goal text,
  task text,
  result text,
  start_date date,
  end_date date,
  document text,
  hours numeric,
  contractor text
);

CREATE TABLE science_report_results (
  id serial PRIMARY KEY,
  sr_id integer NOT NULL,
  num integer,
  title character varying(500),
  results text,
  estimation text,
  labor_plan numeric,
  labor_fact numeric
);

CREATE TABLE science_report_trainings (
  id serial PRIMARY KEY,
  sr_id integer NOT NULL,
  place character varying(255),
  title character varying(500),
  goal text,
  results text,
  members text,
  period character varying(255),
  labor_fact numeric,
  description text,
  estimation text
);

CREATE TABLE plrirr (
  plrirr_id serial PRIMARY KEY,
  title character varying(255),
  status integer DEFAULT 1
);

CREATE TABLE plrirr_events (
  id serial PRIMARY KEY,
  plrirr_id integer NOT NULL,
  "section" integer,
  num integer,
  title text,
  "period" character varying(255),
  responsibles text,
  members text,
  is_done boolean DEFAULT false
);

CREATE TABLE plrirr_tema (
  plrirrt_id serial PRIMARY KEY,
  title character varying(255),
  status integer DEFAULT 1
);

CREATE TABLE plrirr_tema_works (
  id serial PRIMARY KEY,
  plrirrt_id integer NOT NULL,
  "section" integer,
  num integer,
  title text,
  date_from date,
  date_to date,
  fio character varying(255),
  "position" character varying(255),
  division character varying(255),
  proposal text,
  is_done integer DEFAULT 0
);

-- Dissertations, science works and association members, authors of publications, persons of orders and their signatures.
CREATE TABLE dissertations (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(1000)
);
CREATE TABLE science_work (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(1000)
);
CREATE TABLE science_assoc_mids (
  id serial PRIMARY KEY,
  assoc integer,
  mid integer
);
CREATE TABLE publication_mids (
  id serial PRIMARY KEY,
  publication integer,
  mid integer
);
CREATE TABLE order_people (
  id serial PRIMARY KEY,
  idorder integer,
  mid integer
);
CREATE TABLE order_spec (
  id serial PRIMARY KEY,
  idorder integer,
  mid integer
);
CREATE TABLE order_spec2mid (
  id serial PRIMARY KEY,
  order_spec integer,
  mid integer
);
CREATE TABLE l_order_signatures (
  id serial PRIMARY KEY,
  f_orders integer,
  f_people integer
);

-- The columns the staff personal file's science list reads.
ALTER TABLE orders ADD COLUMN nir_name character varying(1024);
ALTER TABLE orders ADD COLUMN order_type_id integer;
ALTER TABLE orders ADD COLUMN ord_close_date date;
ALTER TABLE orders ADD COLUMN nir_instructor_id integer;
ALTER TABLE orders ADD COLUMN nir_subinstructor_id integer;
ALTER TABLE orders ADD COLUMN nir_main_executor integer;
ALTER TABLE order_okr_phases ADD COLUMN id_phase_type integer;
ALTER TABLE order_okr_phases ADD COLUMN begin_date date;
ALTER TABLE order_okr_phases ADD COLUMN end_date date;
CREATE TABLE order_okr_phase_types (
  id serial PRIMARY KEY,
  title character varying(255)
);
ALTER TABLE dissertations ADD COLUMN type character varying(50);
ALTER TABLE dissertations ADD COLUMN topic character varying(1000);
ALTER TABLE dissertations ADD COLUMN chief integer;
ALTER TABLE dissertations ADD COLUMN begdate date;
ALTER TABLE dissertations ADD COLUMN enddate date;
-- the stage the dissertation has reached, as the learner's file shows it
ALTER TABLE dissertations ADD COLUMN dissertationstate character varying(255);
ALTER TABLE science_assoc_mids ADD COLUMN state character varying(255);
CREATE TABLE publication_work_types (
  id serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE publication_pub_types (
  id serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE publications (
  id serial PRIMARY KEY,
  work_type integer,
  pub_type integer,
  pub_date date,
  name character varying(150)
);

-- The kind's sub-kinds of an order, and the units an order names (encoded
-- unit ids: 0 the institution, a faculty as it is, a cathedra | 0x20000000,
-- a division | 0x10000000).
ALTER TABLE orders ADD COLUMN order_sub_type integer;
CREATE TABLE order_sub_type (
  order_sub_type serial PRIMARY KEY,
  order_type_id integer,
  name character varying(255),
  code character varying(20)
);
CREATE TABLE l_order_division (
  id serial PRIMARY KEY,
  f_order integer,
  f_sdid integer
);
CREATE INDEX l_order_division_f_order_idx ON l_order_division (f_order);
-- An order's date of effect, which enrolment reads.
ALTER TABLE orders ADD COLUMN IF NOT EXISTS actual_date date;
