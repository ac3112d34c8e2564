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
  year integer DEFAULT 0,
  owner_gid integer DEFAULT 0,
  idcathedra integer,
  class_teacher integer,
  f_militaryprofession integer,
  syid integer,
  class_teacher2 integer DEFAULT 0,
  idfaculty integer,
  -- the school year (school_year.xp_key) of graduation; 0 not fixed yet
  yeargraduation integer DEFAULT 0,
  -- the letter of the group within its course, and its education level
  liter character varying(10),
  ideducationlevel integer DEFAULT 1,
  -- the training-facility object that houses the group
  tfoid integer,
  -- -1: an elective group of its discipline (cid)
  IsElective integer DEFAULT 0,
  -- a subgroup's own thematic plan; 0 or null: the plan of the curriculum course
  course_tema_plan integer,
  -- a subgroup's own teachers and rooms (people.mid, rooms.rid); null: none of its own
  teachers integer[],
  rooms integer[],
  -- the short name the journals show for a subgroup
  shortname character varying(50),
  -- 1: a group of foreign servicemen
  foreigngroup integer DEFAULT 0,
  -- an elective's intake years (studyyears.syid), comma separated; null: none
  electiveyears character varying(255)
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
  "Type" character varying(100),
  -- the class deciding the groups and school year of a movement: -2 archive,
  -- -1 admission, 0 within a group, 1 next course, 2 leaving, 3 into a
  -- group, 4 another group
  type_id integer
);

CREATE TABLE groupuser_transfer (
  mid integer,
  cid integer DEFAULT -1,
  xp_status integer,
  xp_date date,
  xp_key serial PRIMARY KEY,
  transfer_date timestamp without time zone DEFAULT now(),
  who integer DEFAULT -1,
  -- the group left and the group entered (0 none), as keys and as shown
  group_from integer DEFAULT 0,
  group_to integer DEFAULT 0,
  group_from_text character varying(255),
  group_to_text character varying(255),
  -- the order: its number and date as shown, and its key
  prikaz character varying(255),
  order_id integer DEFAULT 0,
  transfer_year integer DEFAULT 0,
  "when" timestamp without time zone
);
-- The learners expelled: the reason and the group left.
CREATE TABLE dismissed_people (
  mid integer,
  name character varying(100),
  gid integer
);
CREATE INDEX dismissed_people_mid_idx ON dismissed_people (mid);
CREATE INDEX groupuser_transfer_mid_idx ON groupuser_transfer (mid);

-- The name of a group in each school year and study year.
CREATE TABLE group_history (
  ghid serial PRIMARY KEY,
  gid integer NOT NULL,
  school_year integer,
  name character varying(255),
  year integer,
  liter character varying(10),
  term_type_id integer,
  trimid integer,
  trimid2 integer,
  -- the two terms of the year's periods (terms.trmid); 0 when none
  trmid integer DEFAULT 0,
  trmid2 integer DEFAULT 0
);

CREATE INDEX group_history_gid_idx ON group_history (gid);
-- one row per group and school year: the history's write adds a missing row only
CREATE UNIQUE INDEX group_history_gid_school_year_uidx ON group_history (gid, school_year);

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
  f_people integer,
  c_milrank integer,
  enterdate date,
  exitdate date,
  military_district integer,
  military_unit character varying(100),
  position_short character varying(30),
  notes character varying(250)
);

-- The learner's personal-file sections, portfolio, medical data, reviews, ratings and groups of additional education.
CREATE TABLE xp_personal_file_dl (
  xp_pf_dl serial PRIMARY KEY,
  mid integer,
  fio character varying(255)
);
CREATE TABLE xp_personal_file_ege (
  id serial PRIMARY KEY,
  mid integer,
  subject character varying(255),
  grade integer
);
-- A learner's final grades from outside the institution's sheets (earlier
-- study, grades set before admission): per discipline and semester, with
-- the control type (eventtools), the sheet and who set it; to_diplom 1 when
-- the grade goes into the diploma.
CREATE TABLE xp_personal_file_grades (
  xp_pf_g_id serial PRIMARY KEY,
  mid integer,
  cid integer,
  grade text,
  course_name character varying(255),
  -- the study year 0..6 and the semester 1..12
  klass integer,
  lid integer,
  semestr integer,
  typeid integer DEFAULT 54,
  cert_date date,
  cert_number character varying(50),
  teacher_mid integer,
  to_diplom integer DEFAULT 0
);
CREATE INDEX xp_personal_file_grades_mid_idx ON xp_personal_file_grades (mid);
-- The snapshot of a learner's education history the personal file writes:
-- per movement its date, status, source group and order number.
CREATE TABLE xp_personal_file_perevod (
  id serial PRIMARY KEY,
  mid integer,
  "Year" date,
  "Result" character varying(255),
  "Klass" character varying(255),
  "Prikaz" character varying(255)
);
CREATE TABLE xp_personal_file_lang (
  xp_pf_l_id serial PRIMARY KEY,
  mid integer,
  language character varying(100),
  -- the language as the personal card shows it, with its level
  course_name character varying(255)
);
CREATE TABLE xp_portfolio (
  xp_key serial PRIMARY KEY,
  mid integer,
  -- a school_year key
  year integer
);
CREATE TABLE xp_portfolio_view_log (
  id serial PRIMARY KEY,
  mid integer,
  viewed timestamp without time zone DEFAULT now(),
  -- the moment the record was opened
  "date" timestamp without time zone
);
-- The texts of a portfolio: the wishes of the superior or course officer, and
-- the pages of the person and of the administration.
ALTER TABLE xp_portfolio ADD COLUMN teachers text;
ALTER TABLE xp_portfolio ADD COLUMN i_family text;
ALTER TABLE xp_portfolio ADD COLUMN inpeople text;
ALTER TABLE xp_portfolio ADD COLUMN incuryear text;
ALTER TABLE xp_portfolio ADD COLUMN ipride text;
ALTER TABLE xp_portfolio ADD COLUMN likecourse text;
ALTER TABLE xp_portfolio ADD COLUMN iwantyear text;
ALTER TABLE xp_portfolio ADD COLUMN imast text;
ALTER TABLE xp_portfolio ADD COLUMN mydo text;
ALTER TABLE xp_portfolio ADD COLUMN ihopedo text;
ALTER TABLE xp_portfolio ADD COLUMN dost1 text;
ALTER TABLE xp_portfolio ADD COLUMN vpechat1 text;
ALTER TABLE xp_portfolio ADD COLUMN dumayu1 text;
ALTER TABLE xp_portfolio ADD COLUMN dost2 text;
ALTER TABLE xp_portfolio ADD COLUMN vpechat2 text;
ALTER TABLE xp_portfolio ADD COLUMN dumayu2 text;
ALTER TABLE xp_portfolio ADD COLUMN dost3 text;
ALTER TABLE xp_portfolio ADD COLUMN vpechat3 text;
ALTER TABLE xp_portfolio ADD COLUMN dumayu3 text;
ALTER TABLE xp_portfolio ADD COLUMN kd_pansion text;
ALTER TABLE xp_portfolio ADD COLUMN kd_edu text;
ALTER TABLE xp_portfolio ADD COLUMN kd_sport text;
ALTER TABLE xp_portfolio ADD COLUMN kd_social text;
ALTER TABLE xp_portfolio ADD COLUMN kd_other text;
ALTER TABLE xp_portfolio ADD COLUMN kd_i text;
ALTER TABLE xp_portfolio ADD COLUMN mch_1 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_2 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_3 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_4 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_5 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_6 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_7 text;
ALTER TABLE xp_portfolio ADD COLUMN mch_8 text;
ALTER TABLE xp_portfolio ADD COLUMN parent1 text;
ALTER TABLE xp_portfolio ADD COLUMN parent2 text;
ALTER TABLE xp_portfolio ADD COLUMN dost4 text;
ALTER TABLE xp_portfolio ADD COLUMN dumayu4 text;
ALTER TABLE xp_portfolio ADD COLUMN vpechat4 text;
CREATE TABLE portfolio_preveducation (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(255)
);
CREATE TABLE portfolio_scientific (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(255)
);
CREATE TABLE portfolio_sociallife (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(255)
);
CREATE TABLE portfolio_sport (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(255)
);
-- The dossier lists of a learner: his previous education, and his scientific,
-- sport and creative, and social activities.
ALTER TABLE portfolio_preveducation ADD COLUMN periods character varying(50);
ALTER TABLE portfolio_preveducation ADD COLUMN instutution character varying(500);
ALTER TABLE portfolio_preveducation ADD COLUMN major character varying(500);
ALTER TABLE portfolio_scientific ADD COLUMN name character varying(500);
ALTER TABLE portfolio_scientific ADD COLUMN participation character varying(255);
ALTER TABLE portfolio_scientific ADD COLUMN results character varying(500);
ALTER TABLE portfolio_sport ADD COLUMN name character varying(500);
ALTER TABLE portfolio_sport ADD COLUMN participation character varying(255);
ALTER TABLE portfolio_sport ADD COLUMN results character varying(500);
ALTER TABLE portfolio_sociallife ADD COLUMN name character varying(500);
ALTER TABLE portfolio_sociallife ADD COLUMN participation character varying(255);
ALTER TABLE portfolio_sociallife ADD COLUMN results character varying(500);
-- A learner's value of a rating indicator for a month (period_type 1, the
-- month's first day) or a term (2, its end), with its supporting document.
-- A schema's total is stored under the negated schema key: no foreign key.
CREATE TABLE personnel_rating_values (
  id serial PRIMARY KEY,
  mid integer,
  indicator integer,
  period_type integer,
  periodend date,
  value numeric,
  points numeric,
  title text,
  document_number text,
  document_date date,
  document_date_to date,
  achievement_result text,
  info text,
  classification_mark text,
  link_type integer,
  link text
);
CREATE INDEX personnel_rating_values_indicator_idx ON personnel_rating_values (indicator);
CREATE TABLE f_medical_info (
  id serial PRIMARY KEY,
  mid integer,
  info text
);
-- A review of a graduate from the unit he serves in: grades of the kinds of
-- training, the qualities ch1..ch35 as the blank numbers them, the unit's
-- conclusion and the graduate's wishes.
CREATE TABLE qdm_review (
  id serial PRIMARY KEY,
  mid integer,
  militaryunit character varying(100),
  reviewdate date,
  troop_formation_id integer,
  taktika character varying(1),
  military character varying(1),
  generalmilitary character varying(1),
  drill character varying(1),
  fire character varying(1),
  independence character varying(1),
  organizational character varying(1),
  class character varying(50),
  conformity character varying(50),
  penalty character varying(10),
  is_fired smallint DEFAULT 0,
  is_not_distributed_by_spec smallint DEFAULT 0,
  is_processed smallint DEFAULT 0,
  ch1 text,
  ch2 text,
  ch3 text,
  ch4 text,
  ch5 text,
  ch6 text,
  ch7 text,
  ch8 text,
  ch9 text,
  ch10 text,
  ch11 text,
  ch12 text,
  ch13 text,
  ch14 text,
  ch15 text,
  ch16 text,
  ch17 text,
  ch18 text,
  ch19 text,
  ch20 text,
  ch21 text,
  ch22 text,
  ch23 text,
  ch24 text,
  ch25 text,
  ch26 text,
  ch27 text,
  ch28 text,
  ch29 text,
  ch30 text,
  ch31 text,
  ch32 text,
  ch33 text,
  ch34 text,
  ch35 text,
  resume character varying(300),
  comment character varying(300)
);
CREATE INDEX qdm_review_mid_idx ON qdm_review (mid);
-- The troop formations reviews name.
CREATE TABLE xp_troop_formation (
  id serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE xp_group_transfer (
  id serial PRIMARY KEY,
  mid integer,
  xp_group integer,
  xp_date date,
  -- the grouping left and entered (0 none)
  xp_group_from integer,
  xp_group_to integer
);
-- A group still in use; the diagnostic tests offer only active groups.
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS active boolean DEFAULT true;

-- the room of a group's self-study, set by the timetable import's group header
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS independent_work_rid integer;
-- The higher-school card's fields: the countries of a foreign group (and its
-- old single country), the structural division, the intake term, and of an
-- additional-education group its plan number, group code, study dates and
-- leader (a member's mid).
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS array_country integer[];
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS country integer;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS sdid integer;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS trmid integer;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS dpo_plan_number integer;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS dpo_group_code integer;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS dpo_begin date;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS dpo_end date;
ALTER TABLE groupname ADD COLUMN IF NOT EXISTS dpo_group_leader integer;

-- The entrance grades of a learner's personal file, one row per file.
CREATE TABLE IF NOT EXISTS xp_personal_files_ege_grades (
  xp_pf_id integer PRIMARY KEY,
  mark_russ integer,
  mark_math integer,
  mark_info integer,
  mark_hist integer,
  mark_phys integer,
  mark_geog integer,
  mark_disc_01 integer,
  mark_disc_02 integer,
  mark_disc_03 integer,
  mark_disc_04 integer,
  f_courses_mark_01 integer,
  f_courses_mark_02 integer,
  f_courses_mark_03 integer,
  f_courses_mark_04 integer,
  theoretical_part integer,
  practical_part integer,
  mark_lang integer,
  mark_social integer,
  mark_chemistry integer,
  mark_biology integer
);
