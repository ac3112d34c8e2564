-- Homework, term and year grades, electronic tests and the journal's totals shown to learners.
CREATE TABLE qdm_homework (
  id serial PRIMARY KEY,
  sheid integer,
  teacher_mid integer,
  task text
);
CREATE TABLE qdm_homework_fact (
  id serial PRIMARY KEY,
  sheid integer,
  teacher_mid integer,
  task text
);
-- Homework set to one learner in a lesson.
CREATE TABLE qdm_ind_homework (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  teacher_mid integer,
  task text
);
CREATE TABLE qdm_homework_result (
  id serial PRIMARY KEY,
  homework integer,
  mid integer,
  result text
);
CREATE TABLE qdm_homework_student (
  id serial PRIMARY KEY,
  homework integer,
  student_mid integer
);
CREATE TABLE qdm_year_grades (
  id serial PRIMARY KEY,
  mid integer,
  mid_teacher integer,
  cid integer,
  grade text
);
CREATE TABLE ind_term_grades (
  id serial PRIMARY KEY,
  mid integer,
  teacher_mid integer,
  cid integer,
  grade text
);
CREATE TABLE qdm_ind_term_grades (
  id serial PRIMARY KEY,
  mid integer,
  mid_teacher integer,
  cid integer,
  grade text,
  trmid integer,
  trmtid integer
);
CREATE TABLE xp_do_term_grades (
  id serial PRIMARY KEY,
  mid integer,
  mid_teacher integer,
  cid integer,
  grade text,
  trmid integer,
  trmtid integer
);
CREATE TABLE etest_request (
  id serial PRIMARY KEY,
  create_mid integer,
  request text
);
CREATE TABLE etest_result (
  id serial PRIMARY KEY,
  request integer,
  student_mid integer,
  result text
);
CREATE TABLE xp_visible_itog (
  id serial PRIMARY KEY,
  mid integer,
  visible integer DEFAULT 0
);
CREATE TABLE qdm_webinars (
  id serial PRIMARY KEY,
  w_teacher_mid integer,
  title character varying(255)
);
-- The themes of the discipline structure a held lesson of a week was on.
CREATE TABLE qdm_sh_module_fact (
  sh_mod_fact_id serial PRIMARY KEY,
  sheid integer NOT NULL,
  week_id integer NOT NULL,
  module_id integer NOT NULL
);
-- Rating schemas: the schema rows, their tree of groups and indicators, and
-- the sources computed indicators take their values from.
CREATE TABLE rating_schema (
  id serial PRIMARY KEY,
  title character varying(255),
  description text,
  status integer,
  status_update timestamp without time zone,
  status_mid integer,
  stipend boolean,
  school_year integer[],
  who_create integer,
  when_create timestamp without time zone
);
CREATE TABLE rating_data_sources (
  id serial PRIMARY KEY,
  name character varying(255)
);
-- The list's delete removes only the schema row: the indicators go with it.
CREATE TABLE personnel_indicators (
  id serial PRIMARY KEY,
  schema integer REFERENCES rating_schema (id) ON DELETE CASCADE,
  id_group integer DEFAULT 0,
  title character varying(255),
  alias character varying(255),
  name_for_report character varying(255),
  weight numeric DEFAULT 1,
  calculated integer DEFAULT 0,
  sorting integer,
  value_type integer DEFAULT 0,
  range_min numeric,
  range_max numeric,
  description text,
  hint text,
  top_level boolean DEFAULT false,
  cumulative boolean DEFAULT false,
  forgrant boolean DEFAULT false,
  period_calculated integer DEFAULT 0,
  auto_copy_period integer DEFAULT 0,
  degree_tree_id integer DEFAULT 0,
  degree_tree_id_group integer DEFAULT 0,
  link integer DEFAULT 0
);
CREATE INDEX personnel_indicators_schema_idx ON personnel_indicators (schema);
