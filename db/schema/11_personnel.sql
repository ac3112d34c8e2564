-- Persons, their personal files and the register of teachers.

-- A person with the account state of his login. password holds the stored
-- password form: "*" and 40 upper-case hex digits of SHA-1 over SHA-1.
CREATE TABLE people (
  mid serial PRIMARY KEY,
  lastname character varying(255),
  firstname character varying(255),
  patronymic character varying(255),
  haspatronymic integer DEFAULT 1,
  birthdate date,
  login character varying(255),
  login_parent character varying(255),
  password character varying(41),
  javapassword character varying(255),
  blocked integer DEFAULT 0,
  date_blocked timestamp without time zone,
  block_mid integer,
  need_change_password integer DEFAULT 0,
  account_type character varying(50),
  socialstatus character varying(255),
  category integer,
  information text,
  address text,
  fax character varying(50),
  cellularnumber character varying(50),
  old_mid integer
);
CREATE INDEX people_login_idx ON people (login);

-- The personal file of a person, staff member or learner. Mixed-case names
-- are quoted because the queries quote them.
CREATE TABLE xp_personal_file (
  xp_pf_id serial PRIMARY KEY,
  mid integer NOT NULL,
  applicantid integer,
  workstatus character varying(100),
  "Position" integer,
  "MilitaryRank" integer,
  "AcademicDegree" integer,
  "AcademicTitle" integer,
  "OfficerTrainingLevelID" integer,
  perstype character varying(50),
  sex character varying(20),
  birthday date,
  birthplace character varying(200),
  number character varying(50),
  "MIdN" character varying(12),
  rfidid character varying(255),
  "PEKBlock" integer DEFAULT 0,
  vus character varying(7),
  svorank integer,
  "EMail" character varying(40),
  "Phone Work" character varying(20),
  "Phone home" character varying(18),
  "Phone cell" character varying(18),
  photo bytea,
  stagdate date,
  certificatenumber character varying(50),
  enteravggrade numeric,
  contractnumber character varying(50),
  dateincludingpansion date,
  contractendosnovanie character varying(255),
  contractenddate date,
  contractendprikaz character varying(255),
  idschool integer
);
CREATE INDEX xp_personal_file_mid_idx ON xp_personal_file (mid);

-- Register of teachers: one row per discipline (cid) a person teaches;
-- cid -1 marks a member of staff, NULL or 0 a teacher with no discipline yet.
CREATE TABLE teachers (
  pid serial PRIMARY KEY,
  mid integer NOT NULL,
  cid integer
);
CREATE INDEX teachers_mid_idx ON teachers (mid);

-- The staff list: a position at a cathedra (cid) or division, held by mid
-- (NULL while vacant); is_main marks the person's main position.
CREATE TABLE staff (
  id serial PRIMARY KEY,
  positionid integer,
  cid integer,
  sdid integer,
  mid integer,
  is_main boolean DEFAULT true
);
CREATE INDEX staff_mid_idx ON staff (mid);

-- Members of a cathedra's personnel.
CREATE TABLE cathedra_personnel (
  cpid serial PRIMARY KEY,
  cid integer NOT NULL,
  mid integer,
  orderid integer,
  positionid integer,
  vus character varying(7)
);
CREATE INDEX cathedra_personnel_mid_idx ON cathedra_personnel (mid);

-- Staff posts of faculties, cathedras and structural divisions. mid 0 or
-- NULL is a vacant post; vus holds the key of the military accounting
-- specialty as text.
CREATE TABLE faculty_personnel (
  fpid serial PRIMARY KEY,
  facultyid integer NOT NULL,
  mid integer DEFAULT 0,
  orderid integer,
  positionid integer,
  vus character varying(7)
);

CREATE INDEX faculty_personnel_facultyid_idx ON faculty_personnel (facultyid);

CREATE INDEX cathedra_personnel_cid_idx ON cathedra_personnel (cid);

CREATE TABLE division_personnel (
  dpid serial PRIMARY KEY,
  sdid integer NOT NULL,
  mid integer DEFAULT 0,
  orderid integer,
  positionid integer,
  vus character varying(7)
);

CREATE INDEX division_personnel_sdid_idx ON division_personnel (sdid);

-- Family members of a personal file; the rank is kept as its title text.
CREATE TABLE xp_personal_file_family (
  xp_fm_id serial PRIMARY KEY,
  xp_pf_id integer,
  fio character varying(255),
  MilitaryRank character varying(255),
  mid integer
);

-- A staff member's plan for a school year in his department.
CREATE TABLE personnel_plans (
  id serial PRIMARY KEY,
  school_year integer,
  mid integer,
  depid integer,
  position_name character varying(255),
  tasks text,
  approved date
);

-- The staff member's education, service, awards, leave and the other sections of the personal file.
CREATE TABLE xp_teacher_awards (
  id serial PRIMARY KEY,
  mid integer,
  award character varying(255)
);
CREATE TABLE xp_teacher_certification (
  id serial PRIMARY KEY,
  mid integer,
  cert_date date
);
CREATE TABLE xp_teacher_edu (
  id serial PRIMARY KEY,
  mid integer,
  school character varying(255)
);
CREATE TABLE xp_teacher_edu_osn (
  id serial PRIMARY KEY,
  mid integer,
  school character varying(255)
);
CREATE TABLE xp_teacher_inyaz (
  id serial PRIMARY KEY,
  mid integer,
  language character varying(100)
);
CREATE TABLE xp_teacher_otpusk (
  id serial PRIMARY KEY,
  mid integer,
  begdate date,
  enddate date
);
CREATE TABLE xp_teacher_privelege (
  id serial PRIMARY KEY,
  mid integer,
  privilege character varying(255)
);
CREATE TABLE xp_teacher_stag (
  id serial PRIMARY KEY,
  mid integer,
  begdate date,
  enddate date
);
CREATE TABLE xp_personal_file_vacation (
  id serial PRIMARY KEY,
  mid integer,
  begdate date,
  enddate date
);
CREATE TABLE sport_results (
  id serial PRIMARY KEY,
  mid integer,
  result character varying(255)
);
