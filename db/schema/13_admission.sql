-- Admission: the applicants with the school they came from and their rank.
CREATE TABLE xp_applicant (
  xp_key serial PRIMARY KEY,
  lastname character varying(255),
  firstname character varying(255),
  patronymic character varying(255),
  idschool integer,
  rank integer,
  id integer DEFAULT 0,
  isstudent integer DEFAULT 0
);

-- Documents, addresses, positions and dismissals of a person (directory 0) or of an applicant (directory 1, mid holding xp_applicant.xp_key).
CREATE TABLE xp_personal_address (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  address character varying(500),
  -- 1 where the person lives, 2 the registration address
  address_type integer,
  full_address character varying(500),
  countrycode character varying(10),
  regioncode character varying(36),
  postcode character varying(6)
);
CREATE TABLE personal_position (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  position character varying(255)
);
CREATE TABLE personal_dismissal (
  id serial PRIMARY KEY,
  mid integer,
  directory integer DEFAULT 0,
  dismissal_date date
);

-- Admission plans: places of one admission year for one military profession
-- (NULL for a plan on a direction alone) or one direction, within one period.
CREATE TABLE receiveplan (
  planid serial PRIMARY KEY,
  yearid integer,
  date_start date,
  date_finish date,
  militaryprofession integer,
  edudirection integer,
  amount integer DEFAULT 0,
  amount_female integer DEFAULT 0,
  amount_foreign integer DEFAULT 0,
  amount_quota integer DEFAULT 0,
  -- svo_codes of section '790002': the basis of training
  edu_funde_id integer,
  idfaculty integer DEFAULT 0
);
CREATE INDEX receiveplan_yearid_idx ON receiveplan (yearid);

-- The minimum grades of a plan.
CREATE TABLE receive_pass_grade (
  planid integer PRIMARY KEY,
  russ_pass integer,
  math_pass integer,
  phys_pass integer,
  geog_pass integer,
  info_pass integer,
  hist_pass integer,
  lang_pass integer,
  social_pass integer,
  chemistry_pass integer,
  biology_pass integer,
  pass_course1 integer,
  pass_course2 integer,
  pass_course3 integer,
  pass_course4 integer,
  pass1 integer,
  pass2 integer,
  pass3 integer,
  pass4 integer,
  -- '1' an additional entrance test, '0' not
  dvi1 character varying(1),
  dvi2 character varying(1),
  dvi3 character varying(1),
  dvi4 character varying(1),
  prof_course1 integer,
  prof_course2 integer
);

-- Rows of a plan by code: 0 to 22 the complex tactical task of the pass-grade
-- form, 100 to 103 the entrance-discipline blocks of the campaign editor.
CREATE TABLE receive_pass_grade_hs (
  id serial PRIMARY KEY,
  planid integer NOT NULL,
  taghs integer NOT NULL,
  disc_type integer DEFAULT 0,
  val_min integer DEFAULT 0,
  val_max integer DEFAULT 0,
  is_specialized boolean DEFAULT false
);
CREATE INDEX receive_pass_grade_hs_planid_idx ON receive_pass_grade_hs (planid);
