-- Homework, term and year grades, electronic tests and the journal's totals shown to learners.
-- Homework of a lesson occurrence: planned (qdm_homework) and given
-- (qdm_homework_fact); task is the timetable editor's short text.
CREATE TABLE qdm_homework (
  hwid serial PRIMARY KEY,
  gid integer,
  sheid integer,
  week_id integer,
  teacher_mid integer,
  text text,
  deadline date,
  work_hours numeric,
  questionset integer,
  task text,
  -- the number of common files when the homework was last saved
  filescount integer DEFAULT 0
);
CREATE INDEX qdm_homework_lesson_idx ON qdm_homework (sheid, week_id);
CREATE TABLE qdm_homework_fact (
  hwid serial PRIMARY KEY,
  gid integer,
  sheid integer,
  week_id integer,
  teacher_mid integer,
  text text,
  deadline date,
  work_hours numeric,
  questionset integer,
  task text
);
-- The books a homework names.
CREATE TABLE qdm_homework_books (
  id serial PRIMARY KEY,
  hwid integer,
  title character varying(255)
);
-- Homework set to one learner in a lesson.
CREATE TABLE qdm_ind_homework (
  id serial PRIMARY KEY,
  sheid integer,
  student_mid integer,
  teacher_mid integer,
  task text,
  -- the week of the lesson's timetable variant the task was set in
  week_id integer
);
CREATE INDEX qdm_homework_fact_lesson_idx ON qdm_homework_fact (sheid, week_id);
-- The day a learner's homework was marked done.
CREATE TABLE qdm_homework_result (
  id serial PRIMARY KEY,
  hwid integer,
  mid integer,
  done date
);
-- A learner's individual task: type 2 of a qdm_homework row, 4 of a
-- qdm_homework_fact row (the two keys are separate sequences).
CREATE TABLE qdm_homework_student (
  hwid integer NOT NULL,
  type integer NOT NULL,
  student_mid integer NOT NULL,
  text text,
  questionset integer,
  deadline date,
  PRIMARY KEY (hwid, type, student_mid)
);
-- Year values of the journal: kind 1 year grade, 2 year exam, 3 year total;
-- source the text the caller passes ('M' from the journal).
CREATE TABLE qdm_year_grades (
  id serial PRIMARY KEY,
  mid integer,
  mid_teacher integer,
  cid integer,
  grade text,
  school_year integer,
  kind integer DEFAULT 1,
  gradecomment text,
  grade_date timestamp without time zone DEFAULT now(),
  source text
);
CREATE INDEX qdm_year_grades_key_idx ON qdm_year_grades (mid, cid, school_year, kind);
-- The totals columns a user shows in the journal of a term: keys
-- "<term number>|<kind>" and "9|<kind>" for the year, joined by ",".
CREATE TABLE xp_visible_itog (
  id serial PRIMARY KEY,
  mid integer,
  visible integer DEFAULT 0,
  trmid integer,
  grade_types text
);
CREATE INDEX xp_visible_itog_user_idx ON xp_visible_itog (mid, trmid);
CREATE TABLE ind_term_grades (
  id serial PRIMARY KEY,
  mid integer,
  teacher_mid integer,
  cid integer,
  grade text
);
CREATE TABLE qdm_ind_term_grades (
  id serial PRIMARY KEY,
  mid integer,
  mid_teacher integer,
  cid integer,
  grade text,
  trmid integer,
  trmtid integer
);
CREATE TABLE xp_do_term_grades (
  id serial PRIMARY KEY,
  mid integer,
  mid_teacher integer,
  cid integer,
  grade text,
  trmid integer,
  trmtid integer
);
-- E-test requests of a lesson occurrence, one per station (test_type null
-- or 0 the virtual trainer, 1 the shooting range), and one result per
-- request and learner.
CREATE TABLE etest_request (
  id serial PRIMARY KEY,
  test_type integer,
  sheid integer,
  week_id integer,
  create_mid integer,
  createtime timestamp without time zone,
  info text
);
CREATE INDEX etest_request_lesson_idx ON etest_request (sheid, week_id);
CREATE TABLE etest_result (
  id serial PRIMARY KEY,
  request integer,
  student_mid integer,
  grade character varying,
  comment character varying
);
CREATE INDEX etest_result_request_idx ON etest_result (request, student_mid);
CREATE TABLE qdm_webinars (
  id serial PRIMARY KEY,
  w_teacher_mid integer,
  title character varying(255)
);
-- The themes of the discipline structure a held lesson of a week was on.
CREATE TABLE qdm_sh_module_fact (
  sh_mod_fact_id serial PRIMARY KEY,
  sheid integer NOT NULL,
  week_id integer NOT NULL,
  module_id integer NOT NULL,
  event_type integer DEFAULT 0,
  module_type character varying(20),
  work_count integer DEFAULT 0,
  hw_text text,
  iscontrol integer DEFAULT 0,
  issecret boolean DEFAULT false,
  lesson_number integer,
  isopen boolean DEFAULT false,
  isdiagnostic boolean DEFAULT false,
  course_tema_detail integer,
  goal text,
  tema character varying(250),
  books text,
  equipment text,
  test_equipment text,
  tema_num character varying(20),
  additional_books text,
  official_books text,
  questions text,
  methodical text,
  teacher_comments text
);
-- The plan table of a lesson record: part 0, 1, 2 (null reads as 1), 3 the
-- total row; num 0 the part row, 1, 2, ... its study questions. sh_mod_id is
-- the plan record's sh_mod_id or, with isfact, the fact record's key.
CREATE TABLE qdm_schedule_modules_parts (
  id serial PRIMARY KEY,
  sh_mod_id integer NOT NULL,
  isfact boolean DEFAULT false,
  part integer,
  num integer,
  name text,
  content text,
  questions text,
  part_time integer
);
CREATE INDEX qdm_schedule_modules_parts_mod_idx ON qdm_schedule_modules_parts (sh_mod_id);

-- Grades of a learner in a lesson occurrence: grade_type 0 the lesson's
-- grade, 1 its control grade, 32 a homework grade. Every change adds a row;
-- the latest row of a learner, lesson, week and type holds.
CREATE TABLE qdm_sh_grades (
  id_sh_grade serial PRIMARY KEY,
  student_mid integer,
  sheid integer,
  week_id integer,
  grade_type integer DEFAULT 0,
  grade character varying(20),
  grade_date timestamp without time zone DEFAULT now(),
  teacher_mid integer,
  gradecomment text,
  lessonactivity smallint DEFAULT 0
);
CREATE INDEX qdm_sh_grades_lesson_idx ON qdm_sh_grades (sheid, week_id);
CREATE INDEX qdm_sh_grades_student_idx ON qdm_sh_grades (student_mid);

-- Absence and presence of a lesson occurrence confirmed by its teacher.
CREATE TABLE qdm_sh_absence_or_presence_confirmation (
  id serial PRIMARY KEY,
  sheid integer NOT NULL,
  week_id integer NOT NULL,
  teacher_mid integer,
  confirmation_date timestamp without time zone DEFAULT now(),
  UNIQUE (sheid, week_id)
);
-- Presences recorded by the personal electronic cards in the journal: one
-- record per lesson occurrence and learner, the last card (empty: marked
-- absent) and teacher.
CREATE TABLE qdm_sh_journal_presence (
  id serial PRIMARY KEY,
  sheid integer NOT NULL,
  week_id integer NOT NULL,
  student_mid integer NOT NULL,
  teacher_mid integer,
  card_id text NOT NULL DEFAULT '',
  presence_date timestamp without time zone NOT NULL DEFAULT now(),
  UNIQUE (sheid, week_id, student_mid)
);
-- Rating schemas: the schema rows, their tree of groups and indicators, and
-- the sources computed indicators take their values from.
CREATE TABLE rating_schema (
  id serial PRIMARY KEY,
  title character varying(255),
  description text,
  status integer,
  status_update timestamp without time zone,
  status_mid integer,
  stipend boolean,
  school_year integer[],
  who_create integer,
  when_create timestamp without time zone
);
CREATE TABLE rating_data_sources (
  id serial PRIMARY KEY,
  name character varying(255)
);
-- The list's delete removes only the schema row: the indicators go with it.
CREATE TABLE personnel_indicators (
  id serial PRIMARY KEY,
  schema integer REFERENCES rating_schema (id) ON DELETE CASCADE,
  id_group integer DEFAULT 0,
  title character varying(255),
  alias character varying(255),
  name_for_report character varying(255),
  weight numeric DEFAULT 1,
  calculated integer DEFAULT 0,
  sorting integer,
  value_type integer DEFAULT 0,
  range_min numeric,
  range_max numeric,
  description text,
  hint text,
  top_level boolean DEFAULT false,
  cumulative boolean DEFAULT false,
  forgrant boolean DEFAULT false,
  period_calculated integer DEFAULT 0,
  auto_copy_period integer DEFAULT 0,
  degree_tree_id integer DEFAULT 0,
  degree_tree_id_group integer DEFAULT 0,
  link integer DEFAULT 0
);
CREATE INDEX personnel_indicators_schema_idx ON personnel_indicators (schema);

-- The achievement index: the weights of its arguments (meant to add up to
-- 1000) and the bounds per course; the settings form only updates rows.
CREATE TABLE koef_achievement_argument (
  kaaid serial PRIMARY KEY,
  name character varying(255),
  val integer
);
CREATE TABLE koef_achievement_interval (
  kaiid serial PRIMARY KEY,
  kurs integer,
  minval integer,
  maxval integer
);

-- Diagnostic tests: variants of questions from the question bank of one
-- curriculum (enroll_questions.id), and their assignment to learners.
CREATE TABLE diagnostic_tests (
  dtid serial PRIMARY KEY,
  title character varying(255),
  goal text,
  -- school_year.xp_key, preparation_structure.ps_id, curriculum.idcurriculum
  school_year integer,
  level integer,
  idcurriculum integer
);
CREATE TABLE diagnostic_test_variants (
  dtvid serial PRIMARY KEY,
  dtid integer NOT NULL,
  title character varying(255),
  number integer DEFAULT 0
);
CREATE INDEX diagnostic_test_variants_dtid_idx ON diagnostic_test_variants (dtid);
CREATE TABLE diagnostic_test_questions (
  dtqid serial PRIMARY KEY,
  dtvid integer NOT NULL,
  eqid integer,
  number integer DEFAULT 0
);
CREATE INDEX diagnostic_test_questions_dtvid_idx ON diagnostic_test_questions (dtvid);
-- One row per assignment of a variant to a learner (people.mid); status 0
-- active, 3 closed (overdue or replaced).
CREATE TABLE diagnostic_test_assignments (
  id serial PRIMARY KEY,
  dtid integer NOT NULL,
  student_mid integer NOT NULL,
  dtvid integer,
  start_time timestamp without time zone,
  end_time timestamp without time zone,
  attempts integer,
  time_limit integer,
  is_shuffled boolean DEFAULT false,
  status integer DEFAULT 0,
  assigned_at timestamp without time zone,
  assigned_by integer,
  updated_at timestamp without time zone,
  updated_by integer
);
CREATE INDEX diagnostic_test_assignments_dtid_idx ON diagnostic_test_assignments (dtid, student_mid);
