-- Orders and their phases; science reports with their forums, operations,
-- results and trainings; plans of research events and of research works.
CREATE TABLE orders (
  idorder serial PRIMARY KEY,
  ordernum character varying(50),
  orderdate date,
  title character varying(500)
);

CREATE TABLE order_okr_phases (
  id serial PRIMARY KEY,
  id_order integer NOT NULL,
  title character varying(255)
);

-- status 1 draft, 3 approved.
CREATE TABLE science_report (
  id serial PRIMARY KEY,
  title character varying(255),
  status integer DEFAULT 1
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
