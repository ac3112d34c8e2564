-- Reference books of the institution.

-- Institution vocabulary: a user-interface term and the institution's wording.
CREATE TABLE xp_vocabulary (
  vocabulary_id serial PRIMARY KEY,
  term character varying(255),
  interpretation character varying(255)
);

-- Faculties, cathedras and structural divisions. The state texts mark the
-- active faculties and cathedras ('Действующий', 'Действующая'); a division
-- is active with status 0 ("Действующее"), closed with 1 ("Закрыто").
-- "ShortName" is quoted because the queries quote it. The owner columns
-- (faculty.f_owner, cathedras.faculty, struct_divisions.f_owner) hold the
-- structure id of the unit above: a faculty's key, a division's key with bit
-- 28 set, a cathedra's key with bit 29 set; 0 is the institution itself.
-- subdivision_code and code are the units' codes, unique over all three.
-- A faculty. f_owner is the structure id of the division above it (0 the
-- institution) and subdivision_code_orgstaff that unit's code; dean and
-- "AssistantDean" the head and the deputy; f_owner_mid the head above;
-- staff_num the staff list number of the reports.
CREATE TABLE faculty (
  idfaculty serial PRIMARY KEY,
  faculty character varying(255),
  prefix_code character varying(10),
  "ShortName" character varying(255),
  state character varying(50),
  f_owner integer DEFAULT 0,
  dean integer,
  "AssistantDean" integer,
  "EducationYearChief" integer,
  "EducationYearOfficer" integer,
  subdivision_code character varying(40),
  tfoid integer,
  parental character varying(255),
  subdivision_code_orgstaff character varying(40),
  allow_umk boolean DEFAULT true,
  allow_plans boolean DEFAULT true,
  f_owner_mid integer,
  staff_num character varying(50)
);

-- A cathedra ("Кафедра" or "Цикл" in "Type"). faculty is the structure id
-- of the unit above (a faculty's id or a division's with its bit) and
-- subdivision_code_orgstaff its code; cathtype 1 marks a cathedra of the
-- whole institution; fictive keeps it out of the institution's structure.
CREATE TABLE cathedras (
  idcathedra serial PRIMARY KEY,
  cathedra character varying(255),
  "Type" character varying(50) DEFAULT 'Кафедра',
  "ShortName" character varying(255),
  faculty integer,
  cathtype integer DEFAULT 0,
  state character varying(50),
  "Chief" integer,
  subdivision_code character varying(40),
  tfoid integer,
  parental character varying(255),
  subdivision_code_orgstaff character varying(40),
  fictive boolean DEFAULT false,
  allow_plans boolean DEFAULT true,
  allow_umk boolean DEFAULT true,
  f_owner_mid integer,
  staff_num character varying(50)
);

CREATE TABLE struct_divisions_levels (
  sdlid serial PRIMARY KEY,
  levelname character varying(100),
  shortname character varying(50),
  code character varying(6)
);

-- A structural division. org_code is the code of the unit above (f_owner),
-- kept with it; f_director_mid the head, f_owner_mid the head above;
-- allow_plans and allow_umk put the division into the lists of the
-- individual plans and of the electronic methodical room; tfoid the
-- training-facility object it is housed in; parental the name in the
-- genitive for reports.
CREATE TABLE struct_divisions (
  sdid serial PRIMARY KEY,
  sdlid integer,
  divisionname character varying(255),
  shortname character varying(255),
  status integer DEFAULT 0,
  f_owner integer DEFAULT 0,
  f_director_mid integer,
  code character varying(40),
  org_code character varying(40),
  tfoid integer,
  okpo character varying(10),
  parental character varying(255),
  allow_plans boolean DEFAULT true,
  allow_umk boolean DEFAULT true,
  f_owner_mid integer,
  org_count integer
);

-- School years: the main years have main NULL; a year with main set is a
-- variant of that main year.
CREATE TABLE school_year (
  xp_key serial PRIMARY KEY,
  name character varying(254),
  main integer,
  begdate date,
  enddate date,
  stream_size integer,
  group_size integer,
  small_size integer,
  zet1 integer,
  year_grade_types character varying(255)
);

-- Terms of a school year. The dates are texts 'dd.mm.yyyy' as the forms
-- write them; main points at the main term of a term variant.
CREATE TABLE terms (
  trmid serial PRIMARY KEY,
  title character varying(255),
  year integer,
  term_begin character varying(10),
  term_end character varying(10),
  main integer,
  short_name character varying(3),
  term_type_id integer DEFAULT 1,
  term_grade_types character varying(255),
  -- '***' on the terms the demo generator made
  school_year text
);

-- Positions of the staff list; civil_or_military 0 civil, 1 military.
-- main_position_code and part_time_position_code the codes of the
-- classifier razdel (1 workers and employees, 2 officers, 3 soldiers and
-- warrant officers, 0 or NULL the institution's own list of double
-- positions); multiposition non-zero for a position held by many people.
CREATE TABLE positions (
  pid serial PRIMARY KEY,
  name character varying(500),
  shortname character varying(200),
  civil_or_military integer DEFAULT 0,
  main_position_code character varying(20),
  part_time_position_code character varying(20),
  multiposition integer DEFAULT 0,
  razdel integer,
  -- A head of a unit / a teaching position (the control schedule's people).
  is_manager boolean DEFAULT false,
  is_teacher boolean DEFAULT false,
  -- The note on the position and its code (at most 2 digits, no leading
  -- zero, null for none).
  commentary character varying(100),
  comment_code character varying(2),
  -- The maintenance criterion: the place of the criterion in the list of
  -- positions_sustenance by pcid (criteria numbered from 0 without gaps, so
  -- place and pcid agree); 1 for a classifier position.
  sustenance integer,
  -- Shares of a full rate, in percent: of the post and of a combined post.
  rate integer,
  rate2 integer,
  tariff character varying(16),
  military_rank integer,
  -- Key of vus (the staff tables keep the specialty as its code text).
  vus integer,
  c_officer_level integer
);

-- Kinds of the educational process of the calendar; summary_group is the
-- kind (0 lessons by the timetable ... 6 control during the term), color a
-- $00BBGGRR integer.
CREATE TABLE processes (
  pid serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(50),
  summary_group integer DEFAULT 0,
  out_schedule boolean DEFAULT false,
  on_calendar boolean DEFAULT false,
  color integer,
  is_exam boolean DEFAULT false,
  on_sessions boolean DEFAULT false,
  is_independent boolean DEFAULT false
);

CREATE TABLE education_profiles (
  pid serial PRIMARY KEY,
  nr character varying(20),
  name character varying(255)
);

CREATE TABLE CancelLessonReasons (
  clrid serial PRIMARY KEY,
  Number character varying(50),
  Name character varying(500)
);

-- A holiday; fromdate is the working day it is moved to, if any; a NULL
-- country holds for every country.
CREATE TABLE holidays (
  hid serial PRIMARY KEY,
  name character varying(255),
  date date,
  fromdate date,
  text character varying(255),
  idcountry integer
);

-- Degrees and titles: the profile of education (education_profiles) and
-- the code of the all-Russian classifier (okin).
CREATE TABLE AcademicDegree (
  agid serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(50),
  EducationProfile integer,
  idokin integer
);

CREATE TABLE AcademicTitle (
  atid serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(50),
  EducationProfile integer,
  idokin integer
);

-- The all-Russian classifier of population information: its sections and
-- codes (degrees and titles take theirs from section '35').
CREATE TABLE okin_razdel (
  idrazdel serial PRIMARY KEY,
  code character varying(10)
);

CREATE TABLE okin (
  idokin serial PRIMARY KEY,
  code character varying(20),
  name character varying(255),
  idrazdel integer,
  -- nationalities: the word as said of a man and of a woman
  masculine character varying(255),
  feminine character varying(255)
);

-- The nationalities by their classifier code (okin.code of section 3), with
-- the male and female forms the records show.
CREATE TABLE nationality (
  id serial PRIMARY KEY,
  code character varying(20),
  name_male character varying(255),
  name_female character varying(255)
);

-- The military regions and the branches of the armed forces graduates are
-- sent to.
CREATE TABLE cmilitaryregion (
  cmilitaryregion serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(100),
  branch_order integer,
  archived boolean DEFAULT false
);
CREATE TABLE cmilitarybranches (
  cmilitarybranches serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(100),
  branch_order integer,
  archived boolean DEFAULT false
);

CREATE TABLE military_rank (
  id_mil_rank serial PRIMARY KEY,
  name character varying(255),
  shortname character varying(100),
  short_title character varying(100),
  signname character varying(100),
  okin character varying(20),
  sorting integer,
  title character varying(255),
  -- the rank's code in the staffing map
  kcode character varying(20),
  -- the order of the ranks in the pickers
  level integer,
  -- a rank of a foreign state, left out of the personal file's list
  is_foreign_state boolean DEFAULT false,
  -- the form of the rank in signature blocks
  middle_short_title character varying(100),
  -- the rank's entry of the classifier section "ОКИН 17"
  idokin integer,
  -- the class of the rank (officers, warrant officers, sergeants, soldiers)
  rank_class integer
);

-- An intake of learners, tied to the school year it began in.
CREATE TABLE StudyYears (
  syid serial PRIMARY KEY,
  number character varying(50),
  name character varying(500),
  school_year integer
);

CREATE TABLE vus (
  id serial PRIMARY KEY,
  code character varying(7) UNIQUE,
  name character varying(255)
);

CREATE TABLE docs_kinds (
  did serial PRIMARY KEY,
  docname character varying(255)
);

CREATE TABLE control_forms (
  id serial PRIMARY KEY,
  name character varying(255)
);

-- The officials' duties of the class journal: numbered titles with their texts.
CREATE TABLE duties_officials (
  id_duty serial PRIMARY KEY,
  order_number integer CHECK (order_number BETWEEN 1 AND 10000),
  title character varying(150),
  duty_text text
);

CREATE TABLE discipline_type (
  discipline_type serial PRIMARY KEY,
  nomer character varying(6),
  name character varying(300)
);

-- Modules (cycles) of disciplines; status 1 in force, 2 archive.
CREATE TABLE c_edcycle (
  c_edcycle serial PRIMARY KEY,
  number character varying(20),
  name character varying(255),
  sorting integer,
  exam boolean,
  status integer
);

-- Kinds of final attestation, practices and research works; cycle is the
-- key of discipline_cycles (0 none), eventtools_id the kind of lesson.
CREATE TABLE qdm_FinalCert (
  id serial PRIMARY KEY,
  index character varying(50),
  Name character varying(500),
  cycle integer DEFAULT 0
);

CREATE TABLE qdm_NIR (
  id serial PRIMARY KEY,
  index character varying(50),
  Name character varying(500),
  cycle integer DEFAULT 0,
  eventtools_id integer DEFAULT 0
);

-- Kinds of lessons with their picture; system_typeid the built-in kind.
CREATE TABLE eventtools_system_type (
  id serial PRIMARY KEY,
  name character varying(255),
  sort integer
);

CREATE TABLE eventtools (
  typeid serial PRIMARY KEY,
  alias character varying(50),
  typename character varying(255),
  bmp bytea,
  system_typeid integer,
  name character varying(255),
  processtypeid integer,
  trmtid integer,
  roomtype integer,
  -- the audience: 1 stream, 2 group, 3 and 4 subgroups
  lessontype integer,
  schedule_check integer DEFAULT 0,
  schedule_step_in_days integer DEFAULT 0,
  finalcert_id integer,
  alias_plan character varying(60),
  alias_shedule character varying(30),
  -- a kind that takes the whole day (no discipline, group, teachers or rooms)
  full_day boolean DEFAULT false,
  -- the picture's file name, or "Field not used" / "File not used"
  icon character varying(255)
);

-- Grade values; the forms write -1 into isgrade for a grade and into
-- absent_sign for an absence (any non-zero counts); atid is the kind of
-- absence of an absence mark.
CREATE TABLE schedule_grades_values (
  valid serial PRIMARY KEY,
  value character varying(20),
  text character varying(255),
  isgrade integer DEFAULT 1,
  positive_grade boolean DEFAULT false,
  absent_sign integer DEFAULT 0,
  good_reason integer DEFAULT 0,
  atid integer
);

-- Training facilities: groups and types of equipment, room types, object
-- types and bases.
-- group_type: 1 machines, 2 equipment, null computers or none chosen.
CREATE TABLE equip_group (
  IdEquipGroup serial PRIMARY KEY,
  GroupNum character varying(20),
  GroupName character varying(255),
  group_type integer,
  norm numeric,
  parent integer
);

-- Equipment types: std_amount the units required, standard_type a
-- std_object_types key (object_type 3), tfobid the base of the type.
CREATE TABLE equip_type (
  id serial PRIMARY KEY,
  name character varying(255),
  std_amount numeric,
  standard_type integer,
  tfobid integer
);

-- The standard types that object types (1), room types (2) and
-- equipment types (3) are bound to.
CREATE TABLE std_object_types (
  id serial PRIMARY KEY,
  name character varying(255),
  object_type integer
);

-- Room types: eventtypes holds the names of the kinds of lessons joined by
-- ";", standard_type a std_object_types key, tfobid the base of the type.
CREATE TABLE RoomTypes (
  rtid serial PRIMARY KEY,
  Number character varying(50),
  Name character varying(500),
  required integer DEFAULT 0,
  std_amount numeric,
  purpose character varying(15),
  eventtypes text,
  standard_type integer,
  tfobid integer
);

CREATE TABLE training_facilites_object_types (
  tfotid serial PRIMARY KEY,
  title character varying(255),
  required integer DEFAULT 0,
  norm_qty integer,
  standard_type integer,
  tfobid integer
);

-- Bases of the facility objects: militarydistrict a militarydistrict key,
-- standard_type a std_base_types key; NULL for none.
CREATE TABLE training_facilites_object_bases (
  tfobid serial PRIMARY KEY,
  title character varying(255),
  militarydistrict integer,
  standard_type integer
);

-- Military specialties; edu_direct_id names their educational standard.
-- status: the key of statuses (2 the specialities in use).
CREATE TABLE militaryprofession (
  mpid serial PRIMARY KEY,
  shortname character varying(100),
  name character varying(255),
  edu_direct_id integer,
  status integer DEFAULT 2,
  code character varying(15),
  specialization character varying(255),
  purposegraduates text,
  ed_specialization character varying(250),
  -- 1 for a foreign military speciality
  foreign_mp integer DEFAULT 0
);

-- The military specialties a cathedra trains for.
CREATE TABLE l_cath_milprof (
  l_cath_milprof serial PRIMARY KEY,
  f_cathedras integer NOT NULL,
  f_militaryprofession integer NOT NULL,
  -- 2: the cathedra trains the specialty now
  status integer
);

-- The education cycle (module) in which a cathedra teaches a discipline of
-- curricula; the cathedra's discipline list joins it where there is one.
CREATE TABLE l_crs_cath_cycle (
  l_crs_cath_cycle serial PRIMARY KEY,
  cid integer NOT NULL,
  cathedraid integer NOT NULL,
  c_edcycle integer
);

-- Schools and colleges the applicants and staff came from.
CREATE TABLE schools (
  idschool serial PRIMARY KEY,
  schoolname character varying(255)
);

-- Medical dictionaries: diagnoses and exemptions of the visits.
CREATE TABLE diagnoses (
  iddiagnosis serial PRIMARY KEY,
  diagnosis character varying(255)
);

CREATE TABLE discharges (
  iddischarge serial PRIMARY KEY,
  discharge character varying(255)
);

-- Meals: dishes, the menu days a dish is served and its other links; meal
-- groups with their periods.
CREATE TABLE xp_dish (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE xp_dish_period (
  xp_key serial PRIMARY KEY,
  xp_dish integer NOT NULL,
  xp_date date
);

CREATE INDEX xp_dish_period_dish_idx ON xp_dish_period (xp_dish);

CREATE TABLE xp_dish_link (
  xp_key serial PRIMARY KEY,
  xp_dish integer NOT NULL,
  xp_eat_group integer
);

CREATE TABLE xp_eat_group (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE xp_eat_period (
  xp_key serial PRIMARY KEY,
  xp_eat_group integer NOT NULL,
  date_from date,
  date_to date
);

-- Music: instruments, ensembles and the instruments of an ensemble.
CREATE TABLE muz_instrument (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE muz_ansambl (
  xp_key serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE muz_instruments2ansambl (
  instrument integer NOT NULL,
  ansambl integer NOT NULL
);

-- Groups of material values with their values and responsible persons.
CREATE TABLE mater_group (
  mgid serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE mater_group2material_values (
  mgid integer NOT NULL,
  mvid integer NOT NULL
);

CREATE TABLE mater_group2people (
  mgid integer NOT NULL,
  mid integer NOT NULL
);

-- Lesson periods of a school year's daily routine: start and stop as
-- minutes after midnight, status 1 a learning period.
CREATE TABLE periods (
  lid serial PRIMARY KEY,
  name character varying(255),
  short_name character varying(50),
  s_year_id integer,
  starttime integer,
  stoptime integer,
  status integer DEFAULT 0,
  count_hours integer,
  dopstatus integer
);

-- Rooms; short_name is the room number, div_id the structure id of the
-- unit the room belongs to.
-- volume the seats, volume_groups the study groups it takes; status 1
-- available, 0 not; capacity_range 0 none, 1 up to 40, 2 40-100, 3 above
-- 100; operable and canceled 1/0.
CREATE TABLE rooms (
  rid serial PRIMARY KEY,
  "name" character varying(255),
  "type" integer,
  volume integer,
  short_name character varying(100),
  mid integer,
  div_id integer,
  floor integer,
  tfoid integer,
  status integer DEFAULT 1,
  area numeric(7,2),
  volume_m3 numeric(7,2),
  volume_groups integer,
  capacity_range integer DEFAULT 0,
  traffic integer,
  extra_info text,
  construct_no character varying(100),
  section character varying(100),
  confirm_date date,
  confirm_num character varying(12),
  lifetime integer,
  operable integer DEFAULT 1,
  broken integer,
  canceled integer DEFAULT 0
);

-- Objects of the training and material base: faculty the structure id of
-- the owning unit, isactive 1 in use and 0 closed; the areas, capacities
-- and room counts are computed from the object's rooms and editable.
CREATE TABLE training_facilites_objects (
  tfoid serial PRIMARY KEY,
  short_title character varying(255),
  full_title character varying(1000),
  typeid integer,
  baseid integer,
  teacher_mid integer,
  faculty integer,
  isactive integer DEFAULT 1,
  isppe integer DEFAULT 0,
  confirm_num character varying(12),
  confirm_date date,
  lifetime integer,
  broken integer,
  operable integer DEFAULT 1,
  canceled integer DEFAULT 0,
  address character varying(100),
  measurements character varying(60),
  floors integer,
  capacity_groups integer,
  capacity_students integer,
  area_total numeric(12,2),
  area_learning numeric(12,2),
  area_working numeric(12,2),
  area_science numeric(12,2),
  rooms_total integer,
  rooms_learning integer
);

-- The organisation tree: one row per unit or staff position, rebuilt from
-- the unit and staff tables by xp_fill_departments. did is the structure id
-- (a position row adds bit 27 to its unit's class bits and holds its staff
-- row's key); owner_did the row above (NULL or 0 the institution); rate in
-- hundredths (NULL reads as 100); kind 0 division, 1 cathedra, 2 faculty;
-- unchecked '1' marks a row nobody has looked at since it came; sortorder
-- the place among siblings, 0 or NULL none; pid the position of a
-- position row.
CREATE TABLE departments (
  did integer PRIMARY KEY,
  owner_did integer,
  name character varying(255),
  only_name character varying(255),
  code character varying(40),
  mid integer,
  rate numeric,
  is_position integer DEFAULT 0,
  kind integer,
  unchecked text,
  sortorder integer DEFAULT 0,
  info text,
  role integer DEFAULT 0,
  pid integer DEFAULT 0,
  not_in integer DEFAULT 0,
  -- a cycle of disciplines: the timetable settings filter by it
  is_cycle integer DEFAULT 0
);
CREATE INDEX departments_owner_did_idx ON departments (owner_did);

-- Equipment and inventory items. rid is the room the item stands in (kept
-- in step with rooms_equipment), mid the responsible person, ek001 the class
-- of the ЕК-001 classifier; lifetime in days. operable is true/false,
-- canceled and for_study 1/0; samples one of the texts of the samples list.
CREATE TABLE equipment (
  idequipment serial PRIMARY KEY,
  inventnumber character varying(50),
  equipname character varying(300),
  status character varying(50),
  edizm character varying(50),
  idequipgroup integer,
  id_type integer,
  manufacturer character varying(40),
  autor character varying(40),
  serialnumber character varying(100),
  rid integer,
  mid integer,
  incomdate date,
  incomnum character varying(15),
  outcomdate date,
  outcomnum character varying(15),
  lifetime integer,
  quantity integer DEFAULT 1,
  cost numeric DEFAULT 1,
  operable boolean DEFAULT true,
  broken integer,
  canceled integer DEFAULT 0,
  for_study integer DEFAULT 1,
  samples character varying(255),
  ek001 integer,
  description character varying(100),
  equiptype character varying(255)
);

-- The room of an equipment item.
CREATE TABLE rooms_equipment (
  reid serial PRIMARY KEY,
  rid integer NOT NULL,
  idequipment integer NOT NULL
);
CREATE INDEX rooms_equipment_idequipment_idx ON rooms_equipment (idequipment);
CREATE TABLE struct_divisions_mids (
  id serial PRIMARY KEY,
  sdid integer,
  mid integer
);
CREATE TABLE material_values (
  mvid serial PRIMARY KEY,
  name character varying(255),
  responsible integer
);

-- The music teaching load: a learner and the teachers of his lessons.
CREATE TABLE muz_student_nagruzka (
  xp_key serial PRIMARY KEY,
  student_mid integer,
  teacher1_mid integer,
  teacher2_mid integer,
  instrument integer
);

-- The calendar reference books: kinds of grades of years and terms, types of
-- terms, the date variants of a term for groups, calendar groups with their
-- subgroups and school years, countries of holidays, physical training
-- exercises, course years with their semesters and the candidates per group
-- of a study year by level of programme.
CREATE TABLE year_grade_types (
  y_grtype_id serial PRIMARY KEY,
  title character varying(255),
  "order" integer
);

CREATE TABLE term_types (
  term_type_id serial PRIMARY KEY,
  term_type_name character varying(255)
);

CREATE TABLE term_grade_types (
  trmtid serial PRIMARY KEY,
  title character varying(255),
  "order" integer
);

CREATE TABLE term_limits (
  id serial PRIMARY KEY,
  trmid integer NOT NULL,
  period_start date,
  period_finish date
);
CREATE INDEX term_limits_trmid_idx ON term_limits (trmid);

-- A calendar group; a subgroup has owner_group set and its place in sorting.
CREATE TABLE calendar_groups (
  id serial PRIMARY KEY,
  name character varying(60),
  fullname character varying(255),
  school_year integer,
  is_group boolean DEFAULT false,
  owner_group integer,
  sorting integer,
  parts integer DEFAULT 3
);

CREATE TABLE cg_assign (
  id serial PRIMARY KEY,
  calendar_group integer NOT NULL,
  school_year integer NOT NULL
);
CREATE INDEX cg_assign_group_idx ON cg_assign (calendar_group);

CREATE TABLE xp_countries (
  idcountry serial PRIMARY KEY,
  name character varying(255),
  -- the country's classifier code
  code integer,
  -- the pickers list the countries by this group first, then by name
  shortlist integer DEFAULT 0
);

CREATE TABLE sport_tests (
  id serial PRIMARY KEY,
  num integer,
  name character varying(255)
);

CREATE TABLE educationyears (
  eyid serial PRIMARY KEY,
  name character varying(500),
  number integer,
  archive boolean DEFAULT false
);

-- A semester of a course year; "number" is its text number, sorting its
-- place in the lists.
CREATE TABLE termslist (
  tlid serial PRIMARY KEY,
  eyid integer,
  name character varying(500),
  sorting integer,
  "number" character varying(10)
);

CREATE TABLE studyyears2ps (
  id serial PRIMARY KEY,
  syid integer NOT NULL,
  ps_id integer NOT NULL,
  maxcol integer
);
CREATE INDEX studyyears2ps_syid_idx ON studyyears2ps (syid);

-- The organisation tree's rows: the disciplines and study groups a position
-- answers for.
CREATE TABLE departments_courses (
  did integer NOT NULL,
  cid integer NOT NULL,
  PRIMARY KEY (did, cid)
);
CREATE TABLE departments_groups (
  did integer NOT NULL,
  gid integer NOT NULL,
  PRIMARY KEY (did, gid)
);

-- Curriculum-side dictionaries: statuses, discipline blocks and the cycle
-- classifier, and the registers customers are picked from.
-- Statuses of dictionary rows by key; the military specialities use 2, 4, 5.
CREATE TABLE statuses (
  id serial PRIMARY KEY,
  title character varying(100),
  title_f character varying(100),
  sort integer
);

-- Blocks of disciplines; block_type 0 disciplines, 1 practices, 2 final
-- attestation; status 1 in force, 2 archive.
CREATE TABLE discipline_blocks (
  id serial PRIMARY KEY,
  index character varying(10),
  name character varying(255),
  block_type integer DEFAULT 0,
  sorting integer,
  hide boolean DEFAULT false,
  status integer DEFAULT 1
);

CREATE TABLE discipline_cycle_classifier (
  id serial PRIMARY KEY,
  title character varying(255),
  sort integer,
  archive boolean DEFAULT false
);

-- Codes of the armed forces' kinds and branches (razdel_code 300100, 300110).
CREATE TABLE svo_codes (
  id serial PRIMARY KEY,
  -- the section as a number (razdel_code is its text)
  razdel integer,
  razdel_code character varying(10),
  code character varying(10),
  shortname character varying(50),
  name character varying(255)
);

-- Subjects of the federation; archive 1 for those no longer in use.
CREATE TABLE xp_subjects (
  idsubject serial PRIMARY KEY,
  subject character varying(255),
  archive integer DEFAULT 0,
  fias_code character varying(36),
  -- the military district of the region (militarydistrict.mdid)
  militarydistrict integer
);

CREATE TABLE militarydistrict (
  mdid serial PRIMARY KEY,
  name character varying(255),
  SVOCode character varying(20),
  archive boolean DEFAULT false,
  shortname character varying(100)
);

-- Military commissariats by subject of the federation (region).
CREATE TABLE militarycommissariat (
  mcid serial PRIMARY KEY,
  name character varying(255),
  address character varying(500),
  phone character varying(50),
  region integer
);

-- The register of military offices a military customer is picked from.
CREATE TABLE c_military_office (
  id serial PRIMARY KEY,
  name character varying(300),
  shortname character varying(50),
  okpo character varying(10)
);

-- Training facilities: distances between the objects and standard base types (the military
-- districts are with the customers' registers above).
-- One row per direction; objects without a distance have none. The planner reads it.
CREATE TABLE training_facilites_objects_dist (
  tfoidfrom integer NOT NULL,
  tfoidto integer NOT NULL,
  dist integer NOT NULL,
  PRIMARY KEY (tfoidfrom, tfoidto)
);
CREATE TABLE std_base_types (
  id serial PRIMARY KEY,
  name character varying(255),
  sorting integer
);

-- Kinds offered as the kind of a lesson occurrence (non-zero).
ALTER TABLE eventtools ADD COLUMN IF NOT EXISTS ismain integer DEFAULT 1;

-- An inventory item's number, use period and issue terms, and its last issue.
ALTER TABLE material_values ADD COLUMN nr character varying(50);
ALTER TABLE material_values ADD COLUMN period_using integer;
ALTER TABLE material_values ADD COLUMN norm character varying(255);
ALTER TABLE material_values ADD COLUMN condition character varying(255);
ALTER TABLE material_values ADD COLUMN date_given date;

-- The rank's short title as the admission lists print it before a name.
ALTER TABLE military_rank ADD COLUMN IF NOT EXISTS middle_short_title character varying(100);
