-- Educational standards and competences.

-- The full name is levelname: the queries join this table to others with
-- an unqualified "name".
CREATE TABLE education_levels (
  ideducationlevel serial PRIMARY KEY,
  levelname character varying(255),
  shortname character varying(50),
  -- the short title the lists show ("ВО", "СПО", "ДПО")
  title character varying(50)
);

-- The programmes by education level and learner category.
CREATE TABLE preparation_structure (
  ps_id serial PRIMARY KEY,
  education_level integer,
  shortname character varying(50),
  category character varying(100),
  name character varying(255),
  listener_category integer
);

-- Educational programmes (standards) of a programme structure.
CREATE TABLE edu_direction (
  edu_direct_id serial PRIMARY KEY,
  ps_id integer,
  name character varying(255),
  active integer DEFAULT 1,
  program_name character varying(500),
  training_direct_id integer,
  dir_reg_num character varying(50),
  program_level integer,
  "Gen_GOS" character varying(20)
);

CREATE TABLE training_directions (
  training_direct_id serial PRIMARY KEY,
  index character varying(20),
  name character varying(255),
  gen_gos character varying(20),
  qualification character varying(255),
  okso character varying(20),
  licence character varying(255),
  training_direct character varying(255)
);

CREATE TABLE competence_category (
  id serial PRIMARY KEY,
  title character varying(150)
);

-- codetype: 0 typical, 1 standard, 2 qualification requirements, 3 programme.
CREATE TABLE competence_codes (
  compet_code_id serial PRIMARY KEY,
  compet_code character varying(50),
  codetype integer DEFAULT 0,
  study_result text,
  category integer
);

CREATE TABLE prep_struc_category (
  cid serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE direct_demand_2 (
  id serial PRIMARY KEY,
  edu_direct_id integer,
  cid integer,
  demand text
);

CREATE TABLE direct_demand_3 (
  id serial PRIMARY KEY,
  edu_direct_id integer,
  demand text
);

CREATE TABLE direct_demand_3a (
  id serial PRIMARY KEY,
  edu_direct_id integer,
  demand text
);

-- Documents of the higher school and the training directions they cover.
CREATE TABLE f_doc_hs (
  f_doc_hs serial PRIMARY KEY,
  title character varying(255)
);

CREATE TABLE l_doc_hs_train_dir (
  f_doc_hs integer NOT NULL,
  training_direct_id integer NOT NULL
);
