-- Qualification requirements: the templates (makets) of the requirement
-- documents and their data sources.

CREATE TABLE xp_kt_maket (
  id serial PRIMARY KEY,
  name character varying(255),
  educationlevel integer
);

CREATE TABLE xp_kt_proekt (
  id serial PRIMARY KEY,
  kt_maket integer,
  name character varying(255),
  -- the qualification demand the project is made for
  q_demand_id integer
);

CREATE TABLE xp_kt_query (
  id serial PRIMARY KEY,
  name character varying(255),
  query text
);

-- The number and military specialty of a project; status 1 is the project in
-- force; range_volume: the disciplines' volumes are ranges, not lower bounds.
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS num character varying(50);
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS mpid integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS status integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS range_volume boolean DEFAULT false;

-- The KT document tree: a template's tabs, its paragraphs and tables, and the
-- values of each military profession (mpid 0 for the template's own).
ALTER TABLE xp_kt_maket ADD COLUMN IF NOT EXISTS protected boolean DEFAULT false;
ALTER TABLE xp_kt_maket ADD COLUMN IF NOT EXISTS report_template bytea;
-- Comma-separated names of the arguments a stored query takes.
ALTER TABLE xp_kt_query ADD COLUMN IF NOT EXISTS arguments text;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS version integer DEFAULT 0;

CREATE TABLE xp_kt_tab (
  id serial PRIMARY KEY,
  id_xp_kt_maket integer,
  name character varying(255),
  d_order integer
);

-- A block shown on a tab other than its home tab; block_id names a paragraph
-- (block_type 1) or a table (2), so it carries no foreign key.
CREATE TABLE xp_kt_tab_content (
  id serial PRIMARY KEY,
  block_type integer,
  kt_tab integer,
  block_id integer,
  block_order integer
);

CREATE TABLE xp_kt_paragraph (
  id serial PRIMARY KEY,
  id_xp_kt_tab integer,
  d_order integer,
  ptext text,
  sign text,
  ptext_visible boolean DEFAULT true,
  sign_visible boolean DEFAULT false,
  value_visible boolean DEFAULT true,
  new_line boolean DEFAULT true,
  query text,
  query_id integer DEFAULT 0,
  link_name character varying(255),
  value_type integer DEFAULT 0
);

CREATE TABLE xp_kt_paragraph_data (
  id serial PRIMARY KEY,
  kt_paragraph integer,
  mpid integer DEFAULT 0,
  value text,
  value_id integer DEFAULT 0,
  UNIQUE (kt_paragraph, mpid)
);

CREATE TABLE xp_kt_table (
  id serial PRIMARY KEY,
  id_xp_kt_tab integer,
  d_order integer,
  name text,
  sign text,
  ptext_visible boolean DEFAULT true,
  sign_visible boolean DEFAULT false,
  count_columns integer DEFAULT 0,
  depth integer DEFAULT 0,
  have_group boolean DEFAULT false,
  use_maket boolean DEFAULT true
);

CREATE TABLE xp_kt_column_header (
  id serial PRIMARY KEY,
  id_xp_kt_table integer,
  name text,
  d_order integer,
  sql_query text,
  query_id integer DEFAULT 0,
  is_link boolean DEFAULT false,
  link_name character varying(255),
  field_type integer DEFAULT 0,
  multivalue boolean DEFAULT false,
  width integer DEFAULT 0
);

CREATE TABLE xp_kt_table_group_desc (
  id serial PRIMARY KEY,
  id_kt_table integer,
  level integer,
  name text,
  link_name character varying(255),
  query text,
  query_id integer DEFAULT 0,
  field_type integer DEFAULT 0
);

CREATE TABLE xp_kt_table_group_row (
  id serial PRIMARY KEY,
  kt_table integer,
  mpid integer DEFAULT 0,
  is_root boolean DEFAULT false,
  id_parent integer,
  d_order integer,
  name text,
  value_id integer DEFAULT 0,
  group_id integer
);
CREATE INDEX xp_kt_table_group_row_parent ON xp_kt_table_group_row (kt_table, id_parent);

CREATE TABLE xp_kt_tablerow (
  id serial PRIMARY KEY,
  id_xp_kt_table_group_row integer,
  d_order integer
);

CREATE TABLE xp_kt_tablerow_value (
  id serial PRIMARY KEY,
  id_xp_tablerow integer,
  d_order integer,
  value text,
  id_ref_table integer,
  id_ref_list text
);
CREATE INDEX xp_kt_tablerow_value_row ON xp_kt_tablerow_value (id_xp_tablerow);

-- The projects of generation 2.0 (version 1): a direction of training, the
-- military specialization and the volumes of the level of education.
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS edu_direct_id integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS military_specialization character varying(500);
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS qualification_override character varying(255);
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS mandatory_part_hours integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS budget_hours integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS budget_credits numeric;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS fixed_part numeric;
-- The VUS numbers of a 2.0 project.
CREATE TABLE IF NOT EXISTS xp_kt2_vus (
  id serial PRIMARY KEY,
  kt_id integer NOT NULL,
  vus_id integer NOT NULL
);
CREATE INDEX IF NOT EXISTS xp_kt2_vus_kt_idx ON xp_kt2_vus (kt_id);

-- Who agreed and who approved a project, and when (the title page).
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS sogl_mid integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS utverd_mid integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS sogl_date date;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS utverd_date date;

-- A project made from a template: its approval date, specialization, study
-- period, volumes (credit units) and vacations (days).
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS date date;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS specialization character varying(250);
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS p_mastering_y integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS p_mastering_m integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS p_mastering_w integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS oop_volume numeric;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS max_year_labour numeric;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS prof_labour numeric;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS winter_vacation integer;
ALTER TABLE xp_kt_proekt ADD COLUMN IF NOT EXISTS summer_vacation integer;
