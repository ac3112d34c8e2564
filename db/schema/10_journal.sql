-- Homework, term and year grades, electronic tests and the journal's totals shown to learners.
CREATE TABLE qdm_homework (
  id serial PRIMARY KEY,
  sheid integer,
  teacher_mid integer,
  task text,
  -- the week of the lesson's timetable variant the task was set in
  week_id integer
);
CREATE TABLE qdm_homework_fact (
  id serial PRIMARY KEY,
  sheid integer,
  teacher_mid integer,
  task text,
  week_id integer
);
-- The books a homework names.
CREATE TABLE qdm_homework_books (
  id serial PRIMARY KEY,
  hwid integer,
  title character varying(255)
);
-- Homework set to one learner in a lesson.
CREATE TABLE qdm_ind_homework (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  teacher_mid integer,
  task text,
  -- the week of the lesson's timetable variant the task was set in
  week_id integer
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
