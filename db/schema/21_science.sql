-- Science and orders.

-- Orders and research works (doc_type 'O' orders, 'S' science works).
CREATE TABLE orders (
  idorder serial PRIMARY KEY,
  doc_type character varying(1) DEFAULT 'O',
  ordernum character varying(50),
  orderdate date,
  title character varying(500)
);

CREATE TABLE order_types (
  order_type_id serial PRIMARY KEY,
  doc_type character varying(1) DEFAULT 'O',
  order_type character varying(255)
);

-- Councils of a phase of a research work (the work through the phase); mids
-- the people on the council.
CREATE TABLE order_okr_phases_councils (
  id serial PRIMARY KEY,
  id_order_okr_phase integer,
  title character varying(255),
  date date,
  protocol character varying(20),
  resolution text,
  mids integer[]
);

-- Reporting documents of a research work and its phase (either may be
-- null); at most one acceptance and one implementation act per work, as the
-- record form checks.
CREATE TABLE order_okr_phases_docs (
  id serial PRIMARY KEY,
  idorder integer,
  id_order_okr_phase integer,
  title character varying(255),
  type character varying(255),
  number character varying(100),
  ref_number character varying(100),
  date date,
  is_act_accept boolean DEFAULT false,
  is_act_release boolean DEFAULT false
);

-- leveltype: 0 other, 1 science company, 2 dissertation council.
CREATE TABLE science_assoc_levels (
  salid serial PRIMARY KEY,
  LevelName character varying(255),
  leveltype integer DEFAULT 0
);

CREATE TABLE Science_assoc (
  said serial PRIMARY KEY,
  name character varying(255),
  salid integer,
  assocname character varying(255),
  chief integer,
  secretary integer,
  subchief integer,
  faculty integer,
  num character varying(15),
  code text,
  location character varying(80),
  contactinformation character varying(400),
  operationmode character varying(200)
);

CREATE TABLE science_specialization (
  sid serial PRIMARY KEY,
  code character varying(20),
  name character varying(255),
  -- the branches of science, one item each
  branch text[],
  education_profile integer
);

-- Customers; a military one (ismo) is picked from c_military_office.
-- region is the key of xp_subjects, commisariat of militarycommissariat.
CREATE TABLE xp_clients (
  idclient serial PRIMARY KEY,
  okpo character varying(20),
  shortname character varying(100),
  name character varying(300),
  region integer,
  address text,
  ismo boolean DEFAULT false,
  isdu boolean DEFAULT false,
  military_type integer,
  military_branch integer,
  mdid integer,
  military_structure character varying(20),
  order_pace text,
  is_commisariat boolean DEFAULT false,
  commisariat integer
);

CREATE TABLE xp_contracts (
  idcontract serial PRIMARY KEY,
  c_number character varying(50),
  c_date date,
  infocard character varying(255),
  ic_date date
);

CREATE TABLE xp_workfields (
  idfield serial PRIMARY KEY,
  name character varying(1500)
);

-- A year's science plan of the institution (depid NULL) or of a division:
-- status 1 project, 2 ready, 3 approved, 4 archived; three signature blocks,
-- the stamp, the approval sheet per section, the appendix's goals and the
-- instructions. The signed document lies in "science_plan\<id>\".
CREATE TABLE science_plan (
  id serial PRIMARY KEY,
  year integer,
  resp_mid integer,
  resp_pid integer,
  status integer DEFAULT 1,
  title character varying(500),
  depid integer,
  plan_date date,
  comment text,
  approve boolean DEFAULT false,
  approve_position_title character varying(500),
  approve_fio_title character varying(255),
  approve_rank character varying(255),
  approve_date date,
  agree boolean DEFAULT false,
  agree_position_title character varying(500),
  agree_fio_title character varying(255),
  agree_rank character varying(255),
  agree_date date,
  sign boolean DEFAULT false,
  sign_position_title character varying(500),
  sign_fio_title character varying(255),
  sign_rank character varying(255),
  sign_date date,
  marking boolean DEFAULT false,
  marking_content text,
  prior_research text,
  exercise_research text,
  conferences text,
  publications text,
  inventions text,
  dissertations text,
  sci_management text,
  goal1_name text, goal1_desc text,
  goal2_name text, goal2_desc text,
  goal3_name text, goal3_desc text,
  ukaz text
);

-- The items of a plan's list sections (part 2, 4, 5 or 7) by group.
CREATE TABLE c_science_load_groups (
  id serial PRIMARY KEY,
  name character varying(255),
  part integer
);

CREATE TABLE science_load (
  id serial PRIMARY KEY,
  science_plan integer,
  part integer,
  grp integer,
  manager integer,
  name character varying(100),
  work_time character varying(30),
  staff character varying(100),
  goal character varying(1000),
  load numeric
);
CREATE INDEX science_load_plan ON science_load (science_plan, part);

CREATE TABLE order_okr_phases (
  id serial PRIMARY KEY,
  id_order integer NOT NULL,
  title character varying(255),
  mids integer[]
);

-- The yearly science report: status 1 "Проект", 2 "Готов", 3 "Утверждён";
-- sections I to X in its columns and four row tables.
CREATE TABLE science_report (
  id serial PRIMARY KEY,
  "year" integer,
  title character varying(255),
  status integer DEFAULT 1,
  plan_date date,
  comment text,
  -- 1 when the signature block is filled, else 0; the blocks keep texts only.
  approve integer DEFAULT 0,
  agree integer DEFAULT 0,
  sign integer DEFAULT 0,
  approve_position_title text,
  agree_position_title text,
  sign_position_title text,
  approve_fio_title text,
  agree_fio_title text,
  sign_fio_title text,
  approve_date date,
  agree_date date,
  sign_date date,
  col1 integer, col2 integer, col3 integer, col4 integer, col5 integer, col6 integer,
  col1_s integer, col2_s integer, col3_s integer, col4_s integer, col5_s integer, col6_s integer,
  col7_1 integer, col7_2 integer, col8_1 integer, col8_2 integer,
  col9 integer,
  col10 text,
  footnote1 text, footnote2 text, footnote3 text, footnote4 text, footnote5 text, footnote6 text,
  plrirr text,
  dissert text,
  other_results text,
  negative text,
  summary text,
  responsible integer
);

CREATE TABLE science_report_forums (
  srf_id serial PRIMARY KEY,
  sr_id integer NOT NULL,
  num integer,
  title character varying(500),
  place character varying(255),
  tema text,
  goal text,
  members text,
  orators text,
  results text,
  labor_fact text
);

CREATE TABLE science_report_oper (
  id serial PRIMARY KEY,
  science_report integer NOT NULL,
  tema text,
  goal text,
  task text,
  result text,
  start_date date,
  end_date date,
  document text,
  hours text,
  contractor text
);

CREATE TABLE science_report_results (
  srr_id serial PRIMARY KEY,
  sr_id integer NOT NULL,
  num integer,
  title character varying(500),
  results text,
  estimation text,
  labor_plan text,
  labor_fact text
);

CREATE TABLE science_report_trainings (
  srt_id serial PRIMARY KEY,
  sr_id integer NOT NULL,
  place character varying(255),
  title character varying(500),
  goal text,
  results text,
  members text,
  period character varying(255),
  labor_fact text,
  description text,
  estimation text
);

-- The yearly plans of patent-licensing and inventive work: status 1
-- project, 2 ready, 3 approved, 4 archived; three signature blocks kept as
-- texts; the signed document lies in "plrirr\<id>\". Their events by
-- section (1 to 5) take keys from a sequence of their own name.
CREATE TABLE plrirr (
  plrirr_id serial PRIMARY KEY,
  "year" integer,
  title character varying(255),
  plan_date date,
  status integer DEFAULT 1,
  comment text,
  approve boolean DEFAULT false,
  approve_position_title character varying(500),
  approve_fio_title character varying(255),
  approve_date date,
  agree boolean DEFAULT false,
  agree_position_title character varying(500),
  agree_fio_title character varying(255),
  agree_date date,
  sign boolean DEFAULT false,
  sign_position_title character varying(500),
  sign_fio_title character varying(255),
  sign_date date
);

CREATE SEQUENCE plrirr_events_id_seq;
CREATE TABLE plrirr_events (
  piev_id integer PRIMARY KEY DEFAULT nextval('plrirr_events_id_seq'),
  plrirr_id integer NOT NULL,
  "section" integer,
  num integer,
  title text,
  "period" character varying(255),
  responsibles text,
  members text,
  is_done boolean DEFAULT false
);
CREATE INDEX plrirr_events_plrirr_id_idx ON plrirr_events (plrirr_id);

-- The thematic plans of the same work, built alike; the signed document
-- lies in "plrirr_tema\<id>\". Their works by section (1 inventions,
-- 2 rationalisation proposals, 3 utility models, 4 computer programs);
-- is_done 1 done, 0 not.
CREATE TABLE plrirr_tema (
  plrirrt_id serial PRIMARY KEY,
  "year" integer,
  title character varying(255),
  plan_date date,
  status integer DEFAULT 1,
  comment text,
  approve boolean DEFAULT false,
  approve_position_title character varying(500),
  approve_fio_title character varying(255),
  approve_date date,
  agree boolean DEFAULT false,
  agree_position_title character varying(500),
  agree_fio_title character varying(255),
  agree_date date,
  sign boolean DEFAULT false,
  sign_position_title character varying(500),
  sign_fio_title character varying(255),
  sign_date date
);

CREATE SEQUENCE pitw_id_seq;
CREATE TABLE plrirr_tema_works (
  pitw_id integer PRIMARY KEY DEFAULT nextval('pitw_id_seq'),
  plrirrt_id integer NOT NULL,
  "section" integer,
  num integer,
  title text,
  date_from date,
  date_to date,
  fio character varying(255),
  "position" character varying(255),
  division character varying(255),
  proposal text,
  is_done integer DEFAULT 0
);
CREATE INDEX plrirr_tema_works_plrirrt_id_idx ON plrirr_tema_works (plrirrt_id);

-- Dissertations, science works and association members, authors of publications, persons of orders and their signatures.
CREATE TABLE dissertations (
  dis_id serial PRIMARY KEY,
  mid integer,
  title character varying(1000)
);
CREATE TABLE science_work (
  id serial PRIMARY KEY,
  mid integer,
  title character varying(1000)
);
-- A member's mid is a people.mid, or an external_members.id when flagged.
CREATE TABLE science_assoc_mids (
  id serial PRIMARY KEY,
  said integer,
  mid integer,
  is_external_member boolean NOT NULL DEFAULT false,
  data_solder text,
  education text,
  experience text,
  subject_research text,
  accessory text
);
CREATE TABLE external_members (
  id serial PRIMARY KEY,
  fio character varying(255),
  rank character varying(255)
);
CREATE TABLE publication_mids (
  id serial PRIMARY KEY,
  publication integer,
  mid integer
);
-- Approvers of an order.
CREATE TABLE order_people (
  order_people serial PRIMARY KEY,
  idorder integer,
  mid integer
);
CREATE INDEX order_people_idorder_idx ON order_people (idorder);
-- Specification lines of an order, with the persons a line names; mid is the
-- person of a one-person line.
CREATE TABLE order_spec (
  idorderspec serial PRIMARY KEY,
  idorder integer,
  idorderspectype integer,
  name character varying(1024),
  mid integer
);
CREATE INDEX order_spec_idorder_idx ON order_spec (idorder);
CREATE TABLE order_spec_types (
  idorderspectype serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE order_spec2mid (
  id serial PRIMARY KEY,
  idorderspec integer,
  mid integer
);
CREATE INDEX order_spec2mid_idorderspec_idx ON order_spec2mid (idorderspec);
CREATE TABLE l_order_signatures (
  id serial PRIMARY KEY,
  f_orders integer,
  f_people integer
);

-- The columns the staff personal file's science list reads.
ALTER TABLE orders ADD COLUMN nir_name character varying(1024);
ALTER TABLE orders ADD COLUMN order_type_id integer;
ALTER TABLE orders ADD COLUMN ord_close_date date;
ALTER TABLE orders ADD COLUMN nir_instructor_id integer;
ALTER TABLE orders ADD COLUMN nir_subinstructor_id integer;
ALTER TABLE orders ADD COLUMN nir_main_executor integer;
ALTER TABLE order_okr_phases ADD COLUMN id_phase_type integer;
ALTER TABLE order_okr_phases ADD COLUMN begin_date date;
ALTER TABLE order_okr_phases ADD COLUMN end_date date;
CREATE TABLE order_okr_phase_types (
  id serial PRIMARY KEY,
  title character varying(255),
  -- list order
  sort integer
);
ALTER TABLE dissertations ADD COLUMN type character varying(50);
ALTER TABLE dissertations ADD COLUMN topic character varying(1000);
ALTER TABLE dissertations ADD COLUMN chief integer;
ALTER TABLE dissertations ADD COLUMN begdate date;
ALTER TABLE dissertations ADD COLUMN enddate date;
-- the stage the dissertation has reached, as the learner's file shows it
ALTER TABLE dissertations ADD COLUMN dissertationstate character varying(255);
ALTER TABLE science_assoc_mids ADD COLUMN state character varying(255);
CREATE TABLE publication_work_types (
  id serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE publication_pub_types (
  id serial PRIMARY KEY,
  name character varying(255)
);
CREATE TABLE publications (
  id serial PRIMARY KEY,
  work_type integer,
  pub_type integer,
  pub_date date,
  name character varying(150)
);

-- The kind's sub-kinds of an order, and the units an order names (encoded
-- unit ids: 0 the institution, a faculty as it is, a cathedra | 0x20000000,
-- a division | 0x10000000).
ALTER TABLE orders ADD COLUMN order_sub_type integer;
CREATE TABLE order_sub_type (
  order_sub_type serial PRIMARY KEY,
  order_type_id integer,
  name character varying(255),
  code character varying(20)
);
CREATE TABLE l_order_division (
  id serial PRIMARY KEY,
  f_order integer,
  f_sdid integer
);
CREATE INDEX l_order_division_f_order_idx ON l_order_division (f_order);
-- An order's date of effect, which enrolment reads.
ALTER TABLE orders ADD COLUMN IF NOT EXISTS actual_date date;

-- The rest of an order's row: status, signing, remark, the order's text, the
-- science-work group the research-work record edits, and the older direct
-- division and single file the order form clears.
ALTER TABLE orders ADD COLUMN order_state boolean DEFAULT true;
ALTER TABLE orders ADD COLUMN signatory1 integer;
ALTER TABLE orders ADD COLUMN signatory2 integer;
ALTER TABLE orders ADD COLUMN signatory3 integer;
ALTER TABLE orders ADD COLUMN comment character varying(300);
ALTER TABLE orders ADD COLUMN titul_name text;
ALTER TABLE orders ADD COLUMN command text;
ALTER TABLE orders ADD COLUMN base text;
ALTER TABLE orders ADD COLUMN ord_content text;
ALTER TABLE orders ADD COLUMN nir_character text;
ALTER TABLE orders ADD COLUMN nir_direct text;
ALTER TABLE orders ADD COLUMN nir_content text;
ALTER TABLE orders ADD COLUMN nir_result text;
ALTER TABLE orders ADD COLUMN nir_phases text;
ALTER TABLE orders ADD COLUMN nir_require text;
ALTER TABLE orders ADD COLUMN purpose text;
ALTER TABLE orders ADD COLUMN ord_init_mid integer;
ALTER TABLE orders ADD COLUMN field integer;
ALTER TABLE orders ADD COLUMN client integer;
ALTER TABLE orders ADD COLUMN contract integer;
ALTER TABLE orders ADD COLUMN okr_code character varying(30);
ALTER TABLE orders ADD COLUMN okr_index character varying(30);
ALTER TABLE orders ADD COLUMN okr_case_number character varying(30);
ALTER TABLE orders ADD COLUMN okr_specification text;
ALTER TABLE orders ADD COLUMN okr_role text;
ALTER TABLE orders ADD COLUMN security text;
ALTER TABLE orders ADD COLUMN tz_security text;
ALTER TABLE orders ADD COLUMN accept_act character varying(20);
ALTER TABLE orders ADD COLUMN release_act character varying(20);
ALTER TABLE orders ADD COLUMN hastz boolean;
ALTER TABLE orders ADD COLUMN hasplan boolean;
ALTER TABLE orders ADD COLUMN tz_complement boolean;
ALTER TABLE orders ADD COLUMN plan_complement boolean;
ALTER TABLE orders ADD COLUMN hasprogram boolean;
ALTER TABLE orders ADD COLUMN tz_date_approv date;
ALTER TABLE orders ADD COLUMN tz_date_beg date;
ALTER TABLE orders ADD COLUMN tz_date_end date;
ALTER TABLE orders ADD COLUMN deadline_period date;
ALTER TABLE orders ADD COLUMN doc_sent date;
ALTER TABLE orders ADD COLUMN deadline_year character varying(10);
-- 0 the deadline is a year, 1 a date.
ALTER TABLE orders ADD COLUMN "deadline_radio_YearPeriod" integer DEFAULT 0;
-- 1 to 3, 0 none.
ALTER TABLE orders ADD COLUMN category integer DEFAULT 0;
ALTER TABLE orders ADD COLUMN idfaculty integer;
ALTER TABLE orders ADD COLUMN order_file character varying(255);
-- The older list of an order's files, kept flat in the folder "orders".
CREATE TABLE order_file (
  id serial PRIMARY KEY,
  idorder integer,
  filename character varying(255)
);
CREATE INDEX order_file_idorder_idx ON order_file (idorder);

-- The research-work columns of "orders": the leader and deputy as shown
-- (typed or chosen; the chosen person is nir_instructor_id), the dates of
-- the acceptance and implementation acts and the section of the work.
ALTER TABLE orders ADD COLUMN nir_instructor character varying(254);
ALTER TABLE orders ADD COLUMN nir_subinstructor character varying(254);
ALTER TABLE orders ADD COLUMN date_accept date;
ALTER TABLE orders ADD COLUMN date_release date;
ALTER TABLE orders ADD COLUMN nir_section integer DEFAULT 0;
-- The sections a research work belongs to.
CREATE TABLE nir_sections (
  ns_id serial PRIMARY KEY,
  title character varying(255)
);
-- Co-executors of a research work: divisions by their encoded id (as in
-- l_order_division) and outside organisations.
CREATE TABLE l_order_kafedra_coexecutors (
  id serial PRIMARY KEY,
  idorder integer,
  idsd integer
);
CREATE INDEX l_order_kafedra_coexecutors_idorder_idx ON l_order_kafedra_coexecutors (idorder);
CREATE TABLE l_order_org_coexecutors (
  id serial PRIMARY KEY,
  idorder integer,
  idclient integer
);
CREATE INDEX l_order_org_coexecutors_idorder_idx ON l_order_org_coexecutors (idorder);

-- The phases of a research work: report kind 0 intermediate, 1 final; the
-- participating organisations; the phase's acceptance certificate.
ALTER TABLE order_okr_phases ADD COLUMN report_ind_type integer DEFAULT 0;
ALTER TABLE order_okr_phases ADD COLUMN organizations text;
ALTER TABLE order_okr_phases ADD COLUMN acceptance_certificate character varying(255);
ALTER TABLE order_okr_phases ADD COLUMN acceptance_certificate_date date;
-- A removed phase frees its documents and councils for binding again.
ALTER TABLE order_okr_phases_docs ADD CONSTRAINT order_okr_phases_docs_phase_fk
  FOREIGN KEY (id_order_okr_phase) REFERENCES order_okr_phases (id) ON DELETE SET NULL;
ALTER TABLE order_okr_phases_councils ADD CONSTRAINT order_okr_phases_councils_phase_fk
  FOREIGN KEY (id_order_okr_phase) REFERENCES order_okr_phases (id) ON DELETE SET NULL;
CREATE INDEX order_okr_phases_id_order_idx ON order_okr_phases (id_order);

-- The dissertation record: school year, the dissertant's name when typed,
-- the plans it is in ('1'/'0'), the division it belongs to (encoded id),
-- the supervisor typed as text when chief is 0.
ALTER TABLE dissertations ADD COLUMN syid integer;
ALTER TABLE dissertations ADD COLUMN author character varying(255);
ALTER TABLE dissertations ADD COLUMN Problems text;
ALTER TABLE dissertations ADD COLUMN direction text;
ALTER TABLE dissertations ADD COLUMN PlanDefenseDate date;
ALTER TABLE dissertations ADD COLUMN ScienceBranch character varying(255);
ALTER TABLE dissertations ADD COLUMN science_specialization integer;
ALTER TABLE dissertations ADD COLUMN DissertationCouncil character varying(255);
ALTER TABLE dissertations ADD COLUMN RejectionReason text;
ALTER TABLE dissertations ADD COLUMN UnscheduledDefenseReason text;
ALTER TABLE dissertations ADD COLUMN results text;
ALTER TABLE dissertations ADD COLUMN IsIncludedByOrder character varying(1) DEFAULT '0';
ALTER TABLE dissertations ADD COLUMN IsIncludedInProspectivePlan character varying(1) DEFAULT '0';
ALTER TABLE dissertations ADD COLUMN IsIncludedInAnnualPlan character varying(1) DEFAULT '0';
ALTER TABLE dissertations ADD COLUMN IsPreviouslyGraduated character varying(1) DEFAULT '0';
ALTER TABLE dissertations ADD COLUMN faculty_id integer DEFAULT 0;
ALTER TABLE dissertations ADD COLUMN labor_costs integer;
ALTER TABLE dissertations ADD COLUMN chief_text character varying(255);

-- The final qualification works of a graduating group in a school year (one
-- row per group and year, which the record form checks), and its learners
-- with their topics and supervisors, rewritten by every save.
CREATE TABLE theses (
  id serial PRIMARY KEY,
  syid integer,
  gid integer,
  cid integer
);
CREATE TABLE thesis_student (
  id serial PRIMARY KEY,
  theses_id integer NOT NULL,
  student integer,
  teacher integer,
  thema text
);
CREATE INDEX thesis_student_theses_idx ON thesis_student (theses_id);

-- A publication's full record: its date with the time it was entered, its
-- level (1 to 8), bibliographic data, the citation counts of three databases
-- (the flags as 'True'/'False'), its volume, the copy mark (1/0) and the
-- number of its files in the file store ("Publication\<id>\").
ALTER TABLE publications ALTER COLUMN pub_date TYPE timestamp;
ALTER TABLE publications
  ADD COLUMN pub_level integer,
  ADD COLUMN res_num character varying(30),
  ADD COLUMN "type_publ_VAC" character varying(150),
  ADD COLUMN citation_index character varying(30),
  ADD COLUMN citation_count integer,
  ADD COLUMN citation_publication character varying(5),
  ADD COLUMN web_of_science_index character varying(30),
  ADD COLUMN web_of_science_count integer,
  ADD COLUMN web_of_science_publication character varying(5),
  ADD COLUMN scopus_index character varying(30),
  ADD COLUMN scopus_count integer,
  ADD COLUMN scopus_publication character varying(5),
  ADD COLUMN international_data character varying(150),
  ADD COLUMN volume smallint,
  ADD COLUMN has_copy smallint,
  ADD COLUMN url text,
  ADD COLUMN files integer,
  ADD COLUMN place text;
-- Each author's division (an encoded division id), the supervisor's name as
-- chosen and the author's labour hours; NULL when not given.
ALTER TABLE publication_mids
  ADD COLUMN depid integer,
  ADD COLUMN supervisor text,
  ADD COLUMN hours smallint;
CREATE INDEX publication_mids_publication_idx ON publication_mids (publication);

-- The conferences of a science plan's section III; a plan's items and
-- conferences go with the plan.
CREATE TABLE science_forum (
  id serial PRIMARY KEY,
  science_plan integer REFERENCES science_plan (id) ON DELETE CASCADE,
  name character varying(500),
  forum_type character varying(255),
  goal text,
  reason text,
  place character varying(500),
  date_start date,
  date_end date,
  org text,
  target text,
  subject text
);
CREATE INDEX science_forum_plan ON science_forum (science_plan);
ALTER TABLE science_load ADD CONSTRAINT science_load_plan_fk FOREIGN KEY (science_plan)
  REFERENCES science_plan (id) ON DELETE CASCADE;
