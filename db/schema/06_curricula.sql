-- Curricula: disciplines and their structure, curricula with their detail by
-- disciplines, terms and lesson kinds, study years and terms of study, study
-- tracks and profiles, courses of study and the course resources.

-- Cycles and groups (blocks) of disciplines.
-- Cycles of disciplines inside a block (discipline_blocks); status 1 in
-- force, 2 archive.
CREATE TABLE discipline_cycles (
  dis_cycle_id serial PRIMARY KEY,
  dis_cycle_index character varying(10),
  dis_cycle text,
  dis_cycle_descript character varying(500),
  dis_cycle_sort integer,
  hide boolean DEFAULT false,
  is_prof boolean DEFAULT false,
  discipline_type integer,
  block integer,
  cycle_classifier_id integer,
  status integer DEFAULT 1
);

-- Groups of disciplines inside a cycle; part 0 base, 1 variable, 2 both;
-- status 1 in force, 2 archive.
CREATE TABLE discipline_groups (
  dis_group_id serial PRIMARY KEY,
  discipline_index character varying(50),
  discipline_group character varying(255),
  dis_cycle_id integer,
  discipline_group_plan_alias character varying(150),
  sorting integer,
  create_program_rpd integer DEFAULT 0,
  exam integer DEFAULT 0,
  hide_exam_in_plan integer DEFAULT 0,
  part integer DEFAULT 0,
  hide boolean DEFAULT false,
  status integer DEFAULT 1
);

-- Disciplines; _idcathedra is the main cathedra, dis_group_ids every block
-- the discipline belongs to.
CREATE TABLE courses (
  cid serial PRIMARY KEY,
  title character varying(255),
  alias character varying(50),
  _idcathedra integer,
  dis_group_id integer,
  dis_group_ids integer[],
  course_index character varying(50),
  -- the education profile the discipline belongs to
  "EducationProfile" integer,
  -- 0 or NULL in use, else closed
  status integer DEFAULT 0,
  -- the education cycle (module) the discipline belongs to
  c_edcycle integer,
  meta_course integer,
  -- the order of disciplines of one title in the timetable settings
  xp_sort integer DEFAULT 0,
  -- a service discipline: no working programme is asked for it
  isservice boolean DEFAULT false,
  -- days kept free before an exam and before a credit test (planner)
  before_exam_space integer,
  before_test_space integer
);

-- The disciplines as the discipline structure names them; courses.meta_course
-- points here.
CREATE TABLE meta_course (
  id serial PRIMARY KEY,
  name character varying(255),
  code character varying(50),
  shortname character varying(100),
  -- 0 or NULL in force, 1 archive
  status integer DEFAULT 0,
  education_profile integer,
  InEntranceExamUse integer DEFAULT 0,
  sort_order integer,
  comment character varying(250),
  -- the name the reports print
  reportname character varying(250)
);

-- The cathedras that teach a discipline.
CREATE TABLE course2cathedra (
  cid integer NOT NULL,
  cathedraid integer NOT NULL,
  is_main integer DEFAULT 0
);

-- A curriculum of a qualification demand (working curriculum); status 0 is
-- a draft.
CREATE TABLE curriculum (
  idcurriculum serial PRIMARY KEY,
  cname character varying(255),
  q_demand_id integer,
  confirm_date date,
  open_date date,
  close_date date,
  status integer DEFAULT 0,
  sign_mid integer,
  -- hours in one credit unit; NULL reads as 36
  intensity_unit_hrs integer,
  -- 2 when the hours are kept by the lesson classes of the programme
  lazarus_version integer,
  control_fin integer,
  detailed_gia integer,
  print_view integer,
  print_page_cert integer,
  print_page_tsu integer,
  print_page_mil integer,
  -- the approval block of the printout
  confirm_post_text text,
  confirm_rank character varying(255),
  confirm_fio character varying(255),
  confirm_mid integer,
  agree_post text,
  agree_rank character varying(255),
  agree_fio character varying(255),
  agree_mid integer,
  agree_date date,
  approve_place character varying(255),
  approve_num character varying(50),
  approve_date date,
  sign_post text,
  sign_rank character varying(255),
  sign_fio character varying(255),
  sign_date date
);

-- The hours of each discipline of a curriculum by lesson kind.
CREATE TABLE curriculum_detail (
  id_curr_detail serial PRIMARY KEY,
  idcurriculum integer NOT NULL,
  cid integer,
  -- hours keep fractions for the standards of generation 3 and up
  with_lecturer numeric,
  lecturing integer,
  seminar integer,
  laboratory_works integer,
  practical_training integer,
  group_exercises integer,
  group_classes integer,
  tactical_exercises integer,
  war_games integer,
  course_work numeric,
  ind_with_lecturer numeric,
  test numeric,
  interm_test numeric,
  certificate_test numeric,
  -- the module of the discipline in this curriculum (0 or NULL: none)
  c_edcycle integer,
  dont_count_in_ScheduleMaxNum_checks boolean DEFAULT false,
  -- terms (termslist.tlid) with the forms of control
  fin_exam integer[],
  fin_test integer[],
  fin_test_with_grade integer[],
  control_work integer,
  umk_desc text,
  fin_test_work integer[]
);

CREATE INDEX curriculum_detail_idcurriculum_idx ON curriculum_detail (idcurriculum);

-- The distribution of a curriculum's disciplines by terms.
-- tt_type: t/i hours with the teacher, s self-study, e session, o tests
-- outside it; trim_time holds weeks for practices; module rows carry
-- module_test instead of id_curr_detail; cathedra 0 or NULL for the total.
CREATE TABLE study_by_terms (
  id serial PRIMARY KEY,
  id_curr_detail integer,
  tlid integer,
  eyid integer,
  trim_time numeric,
  tt_type character varying(1),
  cathedra integer,
  module_test integer
);

CREATE INDEX study_by_terms_detail_idx ON study_by_terms (id_curr_detail);

-- Hours of a discipline by lesson class; cathedra NULL for the total.
CREATE TABLE curr_detail_assign (
  id serial PRIMARY KEY,
  cid integer,
  idcurriculum integer,
  lesson_class integer,
  units integer,
  cathedra integer
);

-- The all-arms training plan (ОВП): hours by lesson class; credit-unit
-- plans keep fractions.
CREATE TABLE curr_detail_assign_ovp (
  id serial PRIMARY KEY,
  cid integer,
  idcurriculum integer,
  typeid integer,
  units numeric
);

-- The field exits plan (ТСУ): hours by lesson class.
CREATE TABLE curr_detail_assign_tsu (
  id serial PRIMARY KEY,
  idcurriculum integer,
  cid integer,
  lesson_class integer,
  units numeric
);

CREATE TABLE curriculum_detail_ovp (
  id serial PRIMARY KEY,
  cid integer,
  idcurriculum integer,
  with_lecturer numeric
);

CREATE TABLE curriculum_detail_tsu (
  id_curr_detail_tsu serial PRIMARY KEY,
  idcurriculum integer,
  cid integer,
  with_lecturer numeric
);

-- Hours of a field-exits row by term: tt_type 't' with a teacher, 's' self-study.
CREATE TABLE study_by_terms_tsu (
  id serial PRIMARY KEY,
  id_curr_detail_tsu integer,
  tlid integer,
  eyid integer,
  trim_time numeric,
  tt_type character varying(1)
);

CREATE TABLE curr_event_assign (
  id serial PRIMARY KEY,
  idcurriculum integer,
  typeid integer,
  arrayid integer
);

CREATE TABLE month_theme_plan (
  id serial PRIMARY KEY,
  idcurriculum integer
);

CREATE TABLE organization_requirements (
  id serial PRIMARY KEY,
  idcurriculum integer,
  -- 2: a prerequisite of a curriculum module (the module form's rows)
  mode integer,
  module integer,
  cid integer,
  oid integer,
  req_oid integer,
  req_cid integer,
  req_module integer,
  -- a required competence or indicator of a work programme, with its texts
  req_comp integer,
  req_ind integer,
  description text,
  know text,
  be_able text,
  have text,
  -- the requirement text of a practice programme's row (mode 1)
  descript text
);

-- The curricula an intake (StudyYears) studies by.
CREATE TABLE studyyears2curriculum (
  id serial PRIMARY KEY,
  idcurriculum integer,
  syid integer
);

-- The own control of a module (c_edcycle) in a curriculum.
CREATE TABLE module_test (
  id serial PRIMARY KEY,
  idcurriculum integer,
  name character varying(255),
  c_edcycle integer,
  test numeric,
  interm_test numeric,
  fin_exam integer[],
  fin_test integer[],
  fin_test_with_grade integer[],
  fin_test_work integer[]
);

-- The lesson classes (eventtools.typeid) in use for a preparation structure.
CREATE TABLE program_lesson_classes (
  id serial PRIMARY KEY,
  ps_id integer,
  lesson_class integer,
  active boolean DEFAULT true,
  sorting integer
);

-- Study tracks with their disciplines and profiles.
CREATE TABLE track_profile (
  trp_id serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE tracks (
  trid serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE tracks2course (
  id serial PRIMARY KEY,
  trid integer,
  cid integer,
  profile integer
);

CREATE TABLE xp_tracks (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE xp_track2course (
  xp_key serial PRIMARY KEY,
  xp_tracks integer,
  cid integer
);

-- Courses of additional education.
CREATE TABLE xp_courses (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

-- Stored course resources with the count of course links that use them.
CREATE TABLE resources (
  resid serial PRIMARY KEY,
  title character varying(255),
  ref_count integer DEFAULT 0,
  -- 0 link, 1 file, 2 methodical room, 3 text
  res_type integer,
  url text,
  file_hash character varying(32),
  file_name character varying(255),
  file_uuid character varying(40),
  data_text text
);

CREATE TABLE meta_course_resources (
  mcrid serial PRIMARY KEY,
  resid integer,
  cid integer,
  ref_count integer DEFAULT 0,
  title text,
  descript text,
  code character varying(255),
  mcid integer,
  res_section integer,
  subsection character varying(255),
  status integer,
  shared integer DEFAULT 0
);

-- Teaching resources of disciplines, cathedras of meta-courses, forms of attestation.
CREATE TABLE meta_course_resource_links (
  mcrlid serial PRIMARY KEY,
  mcrid integer,
  owner_type integer,
  owner_id integer,
  descript text,
  subsection character varying(255)
);
CREATE INDEX meta_course_resource_links_mcrid ON meta_course_resource_links (mcrid);
CREATE INDEX resources_file_hash ON resources (file_hash);

CREATE TABLE l_mcourse_cathedra (
  id serial PRIMARY KEY,
  meta_course integer,
  idcathedra integer
);

CREATE TABLE attestation_forms (
  id serial PRIMARY KEY,
  name character varying(100)
);

-- The discipline structure: sections and themes of a discipline per module,
-- one depth-first chain per top-level element (prev_ref -1 at its head).
CREATE TABLE organizations (
  oid serial PRIMARY KEY,
  cid integer,
  title_index character varying(100),
  title character varying(1024),
  __teacher_mid integer,
  __s_year_id integer,
  module integer DEFAULT 0,
  level integer DEFAULT 0,
  prev_ref integer DEFAULT -1,
  position integer DEFAULT 0,
  description text,
  archive integer DEFAULT 0,
  termlist_id integer DEFAULT 0
);
CREATE INDEX organizations_cid_idx ON organizations (cid, module);
CREATE TABLE courses_modules (
  id serial PRIMARY KEY,
  cid integer NOT NULL,
  name character varying(255)
);

-- Curriculum module programmes and the grade criteria of a preparation structure.
CREATE TABLE curriculum_module (
  id serial PRIMARY KEY,
  title character varying(150),
  idcurriculum integer,
  c_edcycle integer,
  -- 1 project, 2 approved, 3 archive
  status integer DEFAULT 1,
  author integer,
  editor integer,
  confirm_mid integer,
  confirm_date date,
  sign_mid integer,
  idcathedra integer,
  protocol character varying(50),
  protocol_date date,
  finexam integer,
  finterm integer,
  goal text,
  necessity text,
  adv_teacher text,
  adv_student text
);

CREATE TABLE grade_requirements (
  id serial PRIMARY KEY,
  psid integer,
  valid integer,
  req_current text,
  req_term text,
  req_final text
);


-- Who made a discipline and when, and its split mark: the spreadsheet
-- imports of the standards and demands fill them for the disciplines they add.
ALTER TABLE courses ADD COLUMN IF NOT EXISTS createby character varying(100);
ALTER TABLE courses ADD COLUMN IF NOT EXISTS createdate timestamp;
ALTER TABLE courses ADD COLUMN IF NOT EXISTS xp_split character varying(50);
-- The subgroup of its module a discipline is joined in.
ALTER TABLE courses ADD COLUMN IF NOT EXISTS m_group character varying(150);

-- The discipline card's own columns; the flags stay 0 for a new discipline.
ALTER TABLE courses ADD COLUMN IF NOT EXISTS title_curriculum character varying(255);
ALTER TABLE courses ADD COLUMN IF NOT EXISTS description text;
ALTER TABLE courses ADD COLUMN IF NOT EXISTS "EducationProfile" integer;
ALTER TABLE courses ADD COLUMN IF NOT EXISTS xp_paired integer DEFAULT 0;
ALTER TABLE courses ADD COLUMN IF NOT EXISTS isindividual integer DEFAULT 0;
ALTER TABLE courses ADD COLUMN IF NOT EXISTS isparallelcourse integer DEFAULT 0;
ALTER TABLE courses ADD COLUMN IF NOT EXISTS inentranceexamuse integer DEFAULT 0;
-- Each cathedra link has its key: the card updates and deletes links one by one.
ALTER TABLE course2cathedra ADD COLUMN IF NOT EXISTS c2cid serial PRIMARY KEY;
-- The position the approving person holds (positions.pid); 0 or NULL: the
-- stored text only.
ALTER TABLE curriculum ADD COLUMN IF NOT EXISTS confirm_post integer;
-- The key of an intake-year link under the name the curriculum card reads.
ALTER TABLE studyyears2curriculum ADD COLUMN IF NOT EXISTS studyyears2curriculum_id integer GENERATED ALWAYS AS (id) STORED;

-- The hours of a discipline of a curriculum distributed over the months of a
-- school year, by course year.
ALTER TABLE month_theme_plan ADD COLUMN IF NOT EXISTS cid integer;
ALTER TABLE month_theme_plan ADD COLUMN IF NOT EXISTS eyid integer;
ALTER TABLE month_theme_plan ADD COLUMN IF NOT EXISTS school_year integer;
ALTER TABLE month_theme_plan ADD COLUMN IF NOT EXISTS month integer;
ALTER TABLE month_theme_plan ADD COLUMN IF NOT EXISTS value integer;
CREATE UNIQUE INDEX IF NOT EXISTS month_theme_plan_key_idx ON month_theme_plan (idcurriculum, cid, eyid, school_year, month);
