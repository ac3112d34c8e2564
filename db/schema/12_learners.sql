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

-- Study groups (cid -1: the groups of the register; owner_gid 0 a group,
-- otherwise the subgroup of that group), their members and transfers.
CREATE TABLE groupname (
  gid serial PRIMARY KEY,
  cid integer DEFAULT -1,
  name character varying(255),
  year integer,
  owner_gid integer DEFAULT 0,
  idcathedra integer,
  class_teacher integer,
  f_militaryprofession integer,
  syid integer
);

CREATE TABLE groupuser (
  id serial PRIMARY KEY,
  mid integer NOT NULL,
  gid integer NOT NULL,
  cid integer DEFAULT -1
);
CREATE INDEX groupuser_mid_idx ON groupuser (mid);

-- Statuses of a transfer; "Type" names what it does ('Зачисление',
-- 'Отчисление', 'Выпуск', 'Архивная запись' ...).
CREATE TABLE xp_status (
  xp_key serial PRIMARY KEY,
  name character varying(255),
  "Type" character varying(100)
);

CREATE TABLE groupuser_transfer (
  mid integer,
  cid integer DEFAULT -1,
  gid integer,
  xp_status integer,
  xp_date date,
  xp_key serial PRIMARY KEY,
  transfer_date timestamp without time zone DEFAULT now()
);
CREATE INDEX groupuser_transfer_mid_idx ON groupuser_transfer (mid);

-- Physical training: kinds of exercises, test sheets and their members.
CREATE TABLE sport_tests (
  id serial PRIMARY KEY,
  num integer,
  description character varying(255)
);

CREATE TABLE sport_groups (
  id serial PRIMARY KEY,
  num character varying(20),
  test_date date,
  inspector_mid integer
);

CREATE TABLE sport_group_members (
  id serial PRIMARY KEY,
  sport_group integer NOT NULL,
  mid integer NOT NULL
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
