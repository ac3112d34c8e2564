-- Educational standards: training directions, standards (programmes) with
-- their demands, the structure of preparation and accreditation documents.
CREATE TABLE training_directions (
  training_direct_id serial PRIMARY KEY,
  training_direct character varying(255)
);

CREATE TABLE prep_struc_category (
  cid serial PRIMARY KEY,
  name character varying(255)
);

-- education_level 1 higher, 3 additional professional education.
CREATE TABLE preparation_structure (
  ps_id serial PRIMARY KEY,
  name character varying(255),
  education_level integer,
  listener_category integer
);

CREATE TABLE edu_direction (
  edu_direct_id serial PRIMARY KEY,
  program_name character varying(500),
  training_direct_id integer,
  dir_reg_num character varying(50),
  program_level integer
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
