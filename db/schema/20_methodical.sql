-- Methodical work and teaching load.

CREATE TABLE method_assoc_levels (
  malid serial PRIMARY KEY,
  "LevelName" character varying(255)
);

CREATE TABLE method_assoc (
  maid serial PRIMARY KEY,
  assocname character varying(255),
  malid integer,
  f_director_mid integer,
  -- the superior unit, a structure id (see vw_divisions)
  f_owner integer
);

CREATE TABLE teaching_kits (
  tkid serial PRIMARY KEY,
  kitname character varying(255),
  mid integer,
  cid integer,
  -- the discipline (meta_course.id) and the period the kit is used in
  lid integer,
  start_date date,
  end_date date
);

-- The materials of a teaching kit: title and author.
CREATE TABLE teaching_kit_stuff (
  tksid serial PRIMARY KEY,
  tkid integer,
  "StuffName" character varying(255),
  "Author" character varying(255)
);
CREATE INDEX teaching_kit_stuff_tkid ON teaching_kit_stuff (tkid);

-- The electronic teaching kit of a discipline (cid) in a curriculum: its
-- cathedra, faculty, approval at the cathedra meeting, and the five
-- descriptions its cards edit in the forms of the standards, demands,
-- curricula, work programmes and thematic plans. One kit per pair.
CREATE TABLE umk (
  id serial PRIMARY KEY,
  idcurriculum integer,
  cid integer,
  -- the kit's text on the discipline's place in the plan
  desc_plan text,
  -- the kit's description of the thematic plan
  desc_tema text,
  -- the kit's text on the discipline's place in the qualification demand
  desc_qualif text,
  -- the kit's description of the work programme
  desc_program text,
  -- the kit's description against the educational standard
  desc_fgos text,
  idcathedra integer,
  idfaculty integer,
  protocol character varying(15),
  approved date,
  -- the curricula the kit was generated for
  idcurriculums integer[],
  -- the discipline's head discipline (meta_course.id)
  meta_course integer,
  UNIQUE (cid, idcurriculum)
);

-- The institution's methodical work plan of a school year: status 1 project,
-- 2 ready, 3 approved, 4 archived; the author's position and person; the
-- texts of the plan's pages. The signed copy lies in "methodplans\<id>\".
CREATE TABLE method_plan (
  id serial PRIMARY KEY,
  school_year integer,
  status integer DEFAULT 1,
  resp_mid integer,
  resp_pid integer,
  shorts character varying(2000),
  description text,
  goal1_name text, goal1_desc text,
  goal2_name text, goal2_desc text,
  goal3_name text, goal3_desc text,
  goal4_name text, goal4_desc text,
  goal5_name text, goal5_desc text,
  goal6_name text, goal6_desc text,
  ukaz text,
  complement text
);

-- The recorded changes of a plan, numbered from 1 in change_number.
CREATE TABLE method_plan_event_changes (
  mpec_id serial PRIMARY KEY,
  mp_id integer,
  change_number integer,
  punkt text,
  before text,
  after text,
  doc text
);
CREATE INDEX method_plan_event_changes_mp ON method_plan_event_changes (mp_id);

CREATE TABLE method_plan_event_sections (
  id serial PRIMARY KEY,
  title character varying(500)
);

CREATE TABLE method_plan_event_groups (
  id serial PRIMARY KEY,
  title character varying(500)
);

-- The level of an event: the calendar's plan level is one less.
CREATE TABLE method_plan_event_level (
  mpel_level integer PRIMARY KEY,
  title character varying(255)
);

-- The events of a plan: event_type is the tab (0 main, 1 new technologies,
-- 2 additional); code_section numbers the section, code_group the group
-- inside it (0 the section itself), event_number runs across the section's
-- groups and code is code_section '.' event_number. The periods are kept as
-- numbers (day and month 0 when open) and as texts.
CREATE TABLE method_plan_events (
  mpeid serial PRIMARY KEY,
  mpid integer,
  event_type integer DEFAULT 0,
  event_level integer DEFAULT 0,
  event_section integer DEFAULT 0,
  event_group integer DEFAULT 0,
  code_section integer DEFAULT 0,
  code_group integer DEFAULT 0,
  event_number integer DEFAULT 0,
  code character varying(50),
  code_vuz integer DEFAULT 0,
  code_faculty integer DEFAULT 0,
  code_cathedra integer DEFAULT 0,
  code_division integer DEFAULT 0,
  title text,
  from_day integer DEFAULT 0,
  from_month integer DEFAULT 0,
  from_year integer DEFAULT 0,
  to_day integer DEFAULT 0,
  to_month integer DEFAULT 0,
  to_year integer DEFAULT 0,
  from_date character varying(100),
  to_date character varying(100),
  responsibles text,
  members text,
  is_done integer DEFAULT 0,
  nid integer,
  event_text text,
  evint_owner integer,
  from_month_plan_id integer,
  tocalendar integer DEFAULT 0
);
CREATE INDEX method_plan_events_mpid ON method_plan_events (mpid, event_type);

-- Members and responsibles of an event per month (year and month 0 the
-- whole period); the key is a person, a position or an encoded unit by type.
CREATE TABLE method_plan_events_members (
  mpe_id integer,
  mem_type integer,
  mem_year integer DEFAULT 0,
  mem_month integer DEFAULT 0,
  mem_id integer,
  title character varying(255)
);
CREATE INDEX method_plan_events_members_mpe ON method_plan_events_members (mpe_id);

CREATE TABLE method_plan_events_responsibles (
  mpe_id integer,
  resp_type integer,
  resp_year integer DEFAULT 0,
  resp_month integer DEFAULT 0,
  resp_id integer,
  title character varying(255)
);
CREATE INDEX method_plan_events_responsibles_mpe ON method_plan_events_responsibles (mpe_id);

-- The units whose calendar an event is sent to (struct_id an encoded unit).
CREATE TABLE method_plan_events_tocalendar (
  mpeid integer,
  struct_id integer,
  struct_type integer
);
CREATE INDEX method_plan_events_tocalendar_mpe ON method_plan_events_tocalendar (mpeid);

-- Kinds of work of the individual plan; mode 0 methodical, 1 science,
-- 2 educational, 3 teaching, 4 professional training.
CREATE TABLE methodical_work_units (
  id serial PRIMARY KEY,
  name character varying(100),
  mode integer DEFAULT 0
);

CREATE TABLE methodical_work_kinds (
  kid serial PRIMARY KEY,
  kind_name character varying(255),
  unit integer,
  mode integer DEFAULT 0,
  evaluate character varying(100),
  sorting integer,
  -- the uniting section, free text
  razdel character varying(255),
  bycourses boolean DEFAULT false,
  normal_value double precision,
  -- 0 yes/no, 1 a number
  value_type integer DEFAULT 1,
  col_index integer,
  -- 1 archived
  status integer DEFAULT 0,
  -- the order within the section (mode)
  sort integer
);

-- A cathedra's yearly time budget (status 0 draft, 1 approved, 2 archived)
-- and its teachers' shares; the approval date and approver are kept only
-- while it is approved.
CREATE TABLE budget_cathedra (
  id serial PRIMARY KEY,
  cathedra integer NOT NULL,
  school_year integer NOT NULL,
  status integer DEFAULT 0,
  confirm_date date,
  confirm_mid integer
);

-- One row per teacher and position of a budget: the rate in percent as in
-- cathedra_personnel, the hours whole; lecture is part of study.
CREATE TABLE teacher_budget (
  id serial PRIMARY KEY,
  budget integer NOT NULL,
  mid integer,
  rate integer,
  pid integer,
  total integer,
  study integer,
  lecture integer,
  methodical integer,
  science integer,
  tutor integer,
  other integer
);
CREATE INDEX teacher_budget_budget_idx ON teacher_budget (budget);

-- The year's budget of working time and teaching load set by the head's
-- order, for military (total, lesson) and civilian staff; one per year.
CREATE TABLE year_load (
  id serial PRIMARY KEY,
  school_year integer UNIQUE,
  prikaz character varying(50),
  orderdate date,
  total integer,
  lesson integer,
  total_civil integer,
  lesson_civil integer
);

-- The accounting of a teacher's work by kind, discipline (0 for kinds not
-- kept per discipline) and term: hours the fact and plan the plan, numbers
-- in ten-thousandths (1.5 is 15000), yes/no kinds 0 or 1; gids the study
-- groups.
CREATE TABLE methodical_work_accounting (
  aid serial PRIMARY KEY,
  mid integer,
  school_year integer,
  cid integer,
  kind integer,
  tlid integer,
  trmid integer,
  hours integer DEFAULT 0,
  plan integer DEFAULT 0,
  gids integer[]
);

-- Members of methodical associations, methodical cabinets and their access, participants of methodical measures.
CREATE TABLE method_assoc_mids (
  id serial PRIMARY KEY,
  maid integer,
  mid integer,
  -- 'Участник' or 'Руководитель'
  "State" character varying(50)
);
CREATE TABLE method_imp_people (
  id serial PRIMARY KEY,
  mid integer
);
-- idfaculty: the structure id of the unit an entry of the methodical room
-- belongs to (0 the institution-wide space).
CREATE TABLE methodical_room (
  mrid serial PRIMARY KEY,
  mr_name character varying(255),
  mid integer,
  idfaculty integer DEFAULT 0,
  -- the folder above, 0 at the top
  mr_parent integer DEFAULT 0,
  mr_isfile integer DEFAULT 0,
  access_students integer DEFAULT 0,
  access_teachers integer DEFAULT 0,
  -- the position among the sibling folders
  sort_order integer DEFAULT 0
);
-- The rights on an entry of the room: a staff member's (mid, access_id 0
-- none, 1 read, 2 full) or a military specialty's (mpid, always read).
CREATE TABLE methodical_access (
  maid serial PRIMARY KEY,
  mrid integer,
  access_id integer DEFAULT 0,
  mid integer,
  mpid integer
);
CREATE INDEX methodical_access_mrid ON methodical_access (mrid);

-- The individual plans of the teachers, one per staff slot (cpid, the id of
-- vw_staff) and school year; depid is the structure id of the slot's unit,
-- rate in hundredths. status "Новый", "Утвержден", "Выполнен" or
-- "Проверен" (null on a copied plan); the flags 0/1, approved_mid and
-- verified_mid 0 while their flag is off.
CREATE TABLE individual_plans (
  id serial PRIMARY KEY,
  school_year integer,
  mid integer,
  cpid integer,
  depid integer,
  positionid integer,
  rate integer,
  status text,
  discussed integer DEFAULT 0,
  protocol_number character varying(12),
  protocol_date date,
  approved integer DEFAULT 0,
  performed integer DEFAULT 0,
  verified integer DEFAULT 0,
  approved_mid integer DEFAULT 0,
  verified_mid integer DEFAULT 0,
  sign_date date
);

-- The plan's hours per kind of work (meth_id) and, for the kinds planned by
-- discipline, per discipline (cid; null on the kind's own row); gids1 and
-- gids2 the study groups of the terms, sorting the place among siblings.
CREATE TABLE individual_plan_budget (
  id serial PRIMARY KEY,
  ip_id integer NOT NULL,
  meth_id integer,
  cid integer,
  sorting integer DEFAULT 0,
  plan_1 integer,
  fact_1 integer,
  plan_2 integer,
  fact_2 integer,
  gids1 integer[],
  gids2 integer[],
  hiden boolean DEFAULT false,
  termdate text
);
CREATE INDEX individual_plan_budget_ip ON individual_plan_budget (ip_id);

CREATE TABLE individual_plan_tasks (
  id serial PRIMARY KEY,
  ip_id integer NOT NULL,
  task text,
  term character varying(250),
  performed integer DEFAULT 0,
  mode integer
);
CREATE INDEX individual_plan_tasks_ip ON individual_plan_tasks (ip_id);

CREATE TABLE individual_plan_details (
  id serial PRIMARY KEY,
  budget_id integer
);

-- What the plans read of the year load and the teachers' budgets.
ALTER TABLE year_load ADD COLUMN IF NOT EXISTS prikaz character varying(50),
                      ADD COLUMN IF NOT EXISTS orderdate date,
                      ADD COLUMN IF NOT EXISTS total integer,
                      ADD COLUMN IF NOT EXISTS lesson integer;
ALTER TABLE teacher_budget ADD COLUMN IF NOT EXISTS lecture numeric;

-- Load norms: the named figures of a kind of load (loadkind), shown in
-- sorting order with an indent of shift (negative for a header row);
-- valcount codes the value columns and slots of a figure.
CREATE TABLE c_loadnames (
  c_loadnames serial PRIMARY KEY,
  name character varying(500),
  loadkind integer,
  sorting integer DEFAULT 0,
  shift integer DEFAULT 0,
  valcount integer DEFAULT 0
);

-- The step, default and bounds of each value slot (valnum from 1) of a figure.
CREATE TABLE c_loaddefaults (
  c_loaddefaults serial PRIMARY KEY,
  c_loadnames integer NOT NULL,
  valnum smallint NOT NULL DEFAULT 1,
  step numeric DEFAULT 1,
  default_load numeric DEFAULT 0,
  minload numeric DEFAULT 0,
  maxload numeric DEFAULT 0
);

-- The values set: ownerid 0 the institution, else the owner's key (a
-- cathedra); school_year 0 or NULL for no year.
CREATE TABLE f_loadvalues (
  f_loadvalues serial PRIMARY KEY,
  c_loadnames integer NOT NULL,
  ownerid integer DEFAULT 0,
  school_year integer DEFAULT 0,
  valnum smallint DEFAULT 1,
  load numeric
);

-- The EK-001 classifier: a group row has ek_class NULL, its classes carry
-- the group's ek_group and their own ek_class.
CREATE TABLE ek_001 (
  ekid serial PRIMARY KEY,
  ek_group integer,
  ek_class integer,
  ek_title text,
  ek_include text,
  ek_exclude text
);

-- The links of a teaching kit: files, links, methodical materials of its sections.
CREATE TABLE umk_links (
  id serial PRIMARY KEY,
  umk integer,
  umk_subtype integer,
  -- the kit's preferred position of the link; null for none
  sorting integer,
  link text,
  description text,
  link_type integer,
  razdel character varying(255),
  code character varying(255),
  -- the discipline link mirrored; -mcrid for a shared resource of the meta-course
  mcrlid integer,
  resid integer,
  mrid integer
);
CREATE INDEX umk_links_umk ON umk_links (umk);

-- The volume of teaching work of a cathedra for a school year and an
-- education level (1 ВО, 2 СПО, 3 ДПО); status 0 project, 1 approved,
-- 2 archived.
CREATE TABLE cathedra_budget (
  id serial PRIMARY KEY,
  status integer DEFAULT 0,
  school_year integer,
  idcathedra integer,
  ideducationlevel integer CHECK (ideducationlevel BETWEEN 1 AND 3),
  staff_count integer,
  study_load integer,
  approvedate date,
  approvemid integer,
  trmid integer
);
CREATE INDEX cathedra_budget_year_idx ON cathedra_budget (school_year, idcathedra);

-- Its counts and hours per unit by discipline, course year and term; the
-- total hours are kept by the trigger below, whatever a client writes.
CREATE TABLE cathedra_budget_detail (
  id serial PRIMARY KEY,
  budget integer NOT NULL,
  eyid integer,
  tlid integer,
  cid integer,
  stream_count integer,
  group_count integer,
  group15_count integer,
  group8_count integer,
  group_l8_count integer,
  instream integer,
  ingroup integer,
  ingroup15 integer,
  ingroup8 integer,
  ingroup_l8 integer,
  hours_total integer
);
CREATE INDEX cathedra_budget_detail_budget_idx ON cathedra_budget_detail (budget);

CREATE OR REPLACE FUNCTION cathedra_budget_detail_total() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  NEW.hours_total := coalesce(NEW.stream_count, 0) * coalesce(NEW.instream, 0)
                   + coalesce(NEW.group_count, 0) * coalesce(NEW.ingroup, 0)
                   + coalesce(NEW.group15_count, 0) * coalesce(NEW.ingroup15, 0)
                   + coalesce(NEW.group8_count, 0) * coalesce(NEW.ingroup8, 0)
                   + coalesce(NEW.group_l8_count, 0) * coalesce(NEW.ingroup_l8, 0);
  RETURN NEW;
END $$;
CREATE TRIGGER cathedra_budget_detail_total BEFORE INSERT OR UPDATE ON cathedra_budget_detail
  FOR EACH ROW EXECUTE FUNCTION cathedra_budget_detail_total();

-- The lesson inspection plan: one planned inspection of one lesson. The
-- lesson is found through (date, f_periods, f_groupname, f_people_tchr);
-- sheid links it to its row of journal_monitoring. control_kind 0 lesson,
-- 1 methodical, 2 thematic control; event_kind 0 visit, 1 open, 2 model
-- lesson; stat 1 done, 0 not done, NULL never marked; canceled 1 taken off
-- inspection, new_control the inspection that replaces it.
CREATE TABLE f_stdyctrlgraph (
  f_stdyctrlgraph serial PRIMARY KEY,
  "date" date,
  f_periods integer,
  f_groupname integer,
  f_courses integer,
  f_people_tchr integer,
  f_people_ctrl integer,
  sheid integer,
  control_kind integer,
  event_kind integer,
  lesson_type integer,
  stat integer,
  canceled integer DEFAULT 0,
  cancel_reason character varying(250),
  new_control integer,
  guest character varying(120),
  change_reason text,
  cathedra integer
);

-- The kinds of lesson a control-plan row names (lesson_type), listed by sort.
CREATE TABLE type_sessions (
  id_type serial PRIMARY KEY,
  title character varying(255),
  sort integer
);
