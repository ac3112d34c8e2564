-- Work programmes of disciplines (curriculum_course): the record the
-- editor writes and the lists of its pages.
CREATE TABLE curriculum_course (
  id_curriculum_course serial PRIMARY KEY,
  title character varying(255),
  -- the main curriculum row and the further rows sharing the programme
  id_curr_detail integer,
  id_curr_details integer[],
  -- 1 project, 2 approved, 3 archive
  status integer,
  -- the data version the editor writes (2); the list converts older ones
  version integer,
  protocol character varying(255),
  protocol_date date,
  confirm_date date,
  -- people.mid
  author integer,
  editor integer,
  confirm_mid integer,
  sign_mid integer,
  -- cathedras.idcathedra
  cathedra integer,
  goal text,
  necessity text,
  know text,
  can text,
  posses text,
  be_able text,
  intro text,
  conclusion text,
  teacher_guide text,
  it_support text,
  student_guide text,
  current_control_desc text,
  cert_desc text,
  material_desc text,
  whochange_mid integer,
  whenchange timestamp
);

-- Work programmes of disciplines (curriculum_course): the questions and
-- practical tasks of their attestation, the lesson topics and the hours of a
-- programme, each in a semester (tlid).
CREATE TABLE curriculum_course_attestation_questions (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  qnumber integer,
  qtext text,
  file_name character varying(255)
);

CREATE TABLE curriculum_course_attestation_tasks (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  tnumber integer,
  ttext text,
  file_name character varying(255)
);

CREATE TABLE curriculum_course_details (
  id_curriculum_course_details serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  title character varying(1024),
  id_curr_detail integer,
  eyid integer,
  -- the theme of the discipline structure (organizations.oid)
  oid integer,
  interm_test numeric,
  test numeric,
  "order" integer,
  -- hours by the old lesson types (the lesson-type converter reads them)
  lecturing integer,
  seminar integer,
  laboratory_works integer,
  practical_training integer,
  group_exercises integer,
  group_classes integer,
  tactical_exercises integer,
  war_games integer,
  course_work numeric,
  control_work integer,
  ind_with_lecturer numeric,
  -- the term row's folder of the file store holds documents
  files boolean DEFAULT false,
  independent_work numeric
);
-- A working programme's hours per term row and lesson class.
CREATE TABLE curriculum_course_detail_hours (
  id serial PRIMARY KEY,
  id_curriculum_course_details integer REFERENCES curriculum_course_details ON DELETE CASCADE,
  typeid integer,
  hours numeric
);

CREATE TABLE curriculum_course_questions (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  question text,
  num integer,
  title text,
  razdel integer
);

-- Rows a programme kept of what was studied before it (the deletes of a
-- programme name them).
CREATE TABLE curriculum_course_before (
  id serial PRIMARY KEY,
  id_curriculum_course integer
);

CREATE TABLE curriculum_course_hours (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  tlid integer,
  hours numeric
);

-- The competences and indicators a working programme forms.
CREATE TABLE curriculum_course_competences (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  compet_code_id integer,
  know text,
  be_able text,
  have text,
  study_result text,
  experience text
);

CREATE TABLE curriculum_course_indicators (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  -- competence_indicators.id
  indic_code_id integer,
  know text,
  be_able text,
  have text,
  study_result text
);

-- The themes a programme lists for self-study.
CREATE TABLE curriculum_course_homework_details (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  oid integer,
  "order" integer,
  files boolean DEFAULT false
);

-- Literature and resources of a programme (umk_links), by part.
CREATE TABLE curriculum_course_books (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  bookid integer,
  part integer,
  num integer,
  razdel character varying(255)
);

-- Rooms of a programme: a room, a room type or a name typed by hand.
CREATE TABLE curriculum_course_rooms (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  rid integer,
  rtid integer,
  name character varying(255)
);

-- Equipment of a programme: a piece in a room (rooms_equipment), or typed
-- by hand; mvid names the material value the printout shows.
CREATE TABLE curriculum_course_equipment (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  reid integer,
  name character varying(255),
  mvid integer
);

-- Practice programmes of a curriculum's practices with their competences.
CREATE TABLE curriculum_practice (
  id_curriculum_practice serial PRIMARY KEY,
  title character varying(255),
  id_curr_detail integer,
  -- 1 project, 2 approved, 3 archive
  status integer,
  idcurriculum integer,
  cid integer,
  tlid integer,
  -- the kind of practice (qdm_nir)
  nir_id integer,
  author integer,
  editor integer,
  confirm_mid integer,
  confirm_date date,
  sign_mid integer,
  sign_date date,
  protocol character varying(255),
  protocol_date date,
  goal text,
  necessity text,
  be_able text,
  -- the chosen item's text: "стационарная" / "выездная"
  method character varying(50),
  -- "непрерывно" / "дискретно"
  form character varying(50),
  study_place text,
  science_tech text,
  industry_tech text,
  military_tech text,
  cert_desc text,
  extra_equipment text,
  -- cathedras.idcathedra, 0 for none
  cathedra integer,
  practice_type text,
  whochange_mid integer,
  whenchange timestamp
);
-- A practice programme's hours per term and theme.
CREATE TABLE curriculum_practice_details (
  id_curriculum_practice_details serial PRIMARY KEY,
  id_curriculum_practice integer,
  tlid integer,
  oid integer,
  hours numeric,
  "order" integer,
  work_type text,
  -- control_forms; null for none
  control_form integer
);

CREATE TABLE curriculum_practice_competences (
  id serial PRIMARY KEY,
  id_curriculum_practice integer,
  compet_code_id integer,
  study_result text,
  know text,
  be_able text,
  have text
);

CREATE TABLE curriculum_practice_indicators (
  id serial PRIMARY KEY,
  id_curriculum_practice integer,
  -- competence_indicators.id
  indic_code_id integer,
  study_result text,
  know text,
  be_able text,
  have text
);

-- The evaluation fund of a practice programme: theoretical questions and
-- practical tasks, each possibly with an attached file.
CREATE TABLE curriculum_practice_attestation_questions (
  cpaq_id serial PRIMARY KEY,
  id_curriculum_practice integer,
  qnumber integer,
  qtext text,
  file_name character varying(255)
);

CREATE TABLE curriculum_practice_attestation_tasks (
  cpat_id serial PRIMARY KEY,
  id_curriculum_practice integer,
  tnumber integer,
  ttext text,
  file_name character varying(255)
);

-- Literature (1 main, 2 additional), information technologies (3, with
-- their purpose in extra) and internet resources (4) of a practice
-- programme, from the teaching kit (umk_links).
CREATE TABLE curriculum_practice_books (
  id serial PRIMARY KEY,
  id_curriculum_practice integer,
  bookid integer,
  part integer,
  num integer,
  extra text
);

-- The training facilities a practice is held at and its equipment (a
-- picked piece, or typed when idequipment is null).
CREATE TABLE curriculum_practice_places (
  id serial PRIMARY KEY,
  id_curriculum_practice integer,
  tfoid integer
);

CREATE TABLE curriculum_practice_equipment (
  id serial PRIMARY KEY,
  id_curriculum_practice integer,
  name text,
  idequipment integer
);

-- The control events of a working programme's themes (the module report).
CREATE TABLE curriculum_course_control (
  id serial PRIMARY KEY,
  id_curriculum_course integer,
  oid integer,
  hours numeric,
  lesson_type integer
);

-- Study calendars: the dated process intervals of a curriculum for one
-- intake (syid = StudyYears.syid); status 1 is in force.
CREATE TABLE studyplans (
  id serial PRIMARY KEY,
  title character varying(255),
  idcurriculum integer,
  syid integer,
  status integer DEFAULT 0
);
-- The terms of a calendar with their dates; trimid the individual dates
-- of a school-year term (term_limits.id), or null.
CREATE TABLE studyplan_terms (
  id serial PRIMARY KEY,
  studyplan integer NOT NULL,
  tlid integer,
  period_start date,
  period_finish date,
  trimid integer
);
CREATE INDEX studyplan_terms_studyplan_idx ON studyplan_terms (studyplan);
-- One interval of a process in a term (termslist.tlid) of a calendar.
CREATE TABLE studyplan_dates (
  id serial PRIMARY KEY,
  studyplan integer NOT NULL,
  tlid integer,
  process_id integer,
  date_from date,
  date_to date,
  -- the course year; the demand's process it came from (0 made by hand)
  eyid integer,
  qualif_process integer DEFAULT 0,
  hours integer,
  units real
);
CREATE INDEX studyplan_dates_studyplan_idx ON studyplan_dates (studyplan);
-- Enlarged groups of specialties: several specialties of one education
-- level and school year counted together for the teaching load.
CREATE TABLE large_mil_prof (
  id serial PRIMARY KEY,
  title character varying(20),
  s_year_id integer,
  ideducationlevel integer
);
CREATE TABLE large_mil_prof_detail (
  id serial PRIMARY KEY,
  large_mil_prof_id integer NOT NULL,
  mil_prof_id integer NOT NULL
);
CREATE INDEX large_mil_prof_detail_group_idx ON large_mil_prof_detail (large_mil_prof_id);
-- A calendar is general (true or null) or for the groups listed with it.
ALTER TABLE studyplans ADD COLUMN IF NOT EXISTS is_general boolean;
CREATE TABLE studyplan_groups (
  studyplan_id integer NOT NULL,
  group_id integer NOT NULL
);
CREATE INDEX studyplan_groups_studyplan_idx ON studyplan_groups (studyplan_id);

-- The group type (0 stream, 1 study group, 2 up to 15, 3 up to 8, 4 small
-- subgroup) each lesson type of the programme is taught to; null: the
-- lesson type's default (the teaching-load calculation).
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS lecturing integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS seminar integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS laboratory_works integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS practical_training integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS group_exercises integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS group_classes integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS tactical_exercises integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS war_games integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS control_work integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS course_work integer;
ALTER TABLE curriculum_course ADD COLUMN IF NOT EXISTS interm_test integer;
