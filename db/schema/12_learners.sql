-- Learners: a person is a learner while he has a row here.
CREATE TABLE students (
  mid integer NOT NULL,
  cid integer DEFAULT 0,
  cgid integer DEFAULT 0,
  registered integer DEFAULT 1,
  time_registered timestamp without time zone DEFAULT now(),
  offline_course_path character varying(255) DEFAULT ''
);
CREATE INDEX students_mid_idx ON students (mid);

-- Study groups. owner_gid 0 marks a top-level group; cid -1 a group of the
-- whole course of study; syid its school year.
CREATE TABLE groupname (
  gid serial PRIMARY KEY,
  name character varying(255),
  idcathedra integer,
  class_teacher integer,
  f_militaryprofession integer,
  syid integer,
  cid integer DEFAULT -1,
  owner_gid integer DEFAULT 0
);

-- The name of a group in each school year and study year.
CREATE TABLE group_history (
  ghid serial PRIMARY KEY,
  gid integer NOT NULL,
  school_year integer,
  name character varying(255),
  year integer,
  liter character varying(10),
  term_type_id integer
);
CREATE INDEX group_history_gid_idx ON group_history (gid);

-- Study statuses and the transfers of learners between them.
CREATE TABLE xp_status (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE groupuser_transfer (
  xp_key serial PRIMARY KEY,
  mid integer,
  xp_status integer,
  transfer_date timestamp without time zone DEFAULT now()
);

-- Groups of additional education and their members.
CREATE TABLE xp_group (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE xp_group_structure (
  xp_key serial PRIMARY KEY,
  xp_group integer NOT NULL,
  mid integer
);

-- Medical visits of learners with their diagnosis and exemption.
CREATE TABLE med_visites (
  id serial PRIMARY KEY,
  mid integer,
  visit_date date,
  iddiagnosis integer,
  iddischarge integer
);

-- The career path of a learner; c_milrank is the rank reached.
CREATE TABLE f_career (
  f_career serial PRIMARY KEY,
  mid integer,
  c_milrank integer
);
