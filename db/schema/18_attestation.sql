-- The question bank and the test sets made of its questions.

CREATE TABLE enroll_questions (
  id serial PRIMARY KEY,
  question text,
  score integer DEFAULT 1,
  worktime integer DEFAULT 0
);

-- A set of questions; a private set is shown to its author only.
CREATE TABLE questionset (
  id serial PRIMARY KEY,
  cid integer,
  name character varying(255),
  oid integer,
  tlid integer,
  eyid integer,
  private boolean DEFAULT false,
  author integer
);

CREATE TABLE questionset_content (
  id serial PRIMARY KEY,
  id_set integer NOT NULL,
  id_question integer NOT NULL
);

-- Attestation sheets with their members, retake students and term grades;

-- theses, student projects with reviews, diagnostic tests.

-- closed 1: the sheet is closed; root_jcid: the sheet a retake sheet repeats.
CREATE TABLE journalcertification (
  jcid serial PRIMARY KEY,
  jnumber character varying(50),
  closed integer DEFAULT 0,
  root_jcid integer,
  f_qdm_weeks integer,
  f_qdm_schedule integer,
  whocreate integer,
  cid integer,
  -- set on a retake sheet
  retake integer
);

CREATE TABLE journalcertificationmembers (
  id serial PRIMARY KEY,
  jcid integer NOT NULL,
  mid integer,
  -- the kind of a member who is not one of the lesson's teachers; empty for those
  teachertype text
);

-- Changes of an exam sheet.
CREATE TABLE journalcertification_history (
  id serial PRIMARY KEY,
  jcid integer NOT NULL,
  changed timestamp without time zone DEFAULT now(),
  mid integer,
  note text,
  -- the date the exam sheet was moved to
  "date" date
);

CREATE TABLE jc_retake_students (
  id serial PRIMARY KEY,
  jcid integer NOT NULL,
  mid integer
);

CREATE TABLE term_grades (
  id_term_grades serial PRIMARY KEY,
  jcid integer,
  mid integer,
  grade text,
  mid_teacher integer,
  trmid integer,
  cid integer,
  trmtid integer,
  -- the journal's comment of a value without sheet (jcid 0)
  gradecomment text,
  grade_date timestamp without time zone DEFAULT now()
);

CREATE TABLE theses (
  id serial PRIMARY KEY,
  title character varying(500)
);

CREATE TABLE thesis_student (
  id serial PRIMARY KEY,
  theses_id integer NOT NULL,
  mid integer
);

CREATE TABLE xp_student_project (
  xp_key serial PRIMARY KEY,
  title character varying(500),
  student integer,
  teacher integer
);

CREATE TABLE xp_student_project_review (
  xp_key serial PRIMARY KEY,
  project integer NOT NULL,
  reviewer character varying(255),
  mid integer
);

-- Participants of theses.
CREATE TABLE vkr_people (
  id serial PRIMARY KEY,
  vkr integer,
  mid integer
);

-- The question bank as the diagnostic tests read it: a question's name, text,
-- state (0 usable) and parent (null or 0 for a top-level question), its links
-- to the working programmes of a curriculum and the competences and
-- indicators each link checks.
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS q_name character varying(255);
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS question_text text;
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS status integer DEFAULT 0;
ALTER TABLE enroll_questions ADD COLUMN IF NOT EXISTS id_parent integer;

-- A bank question used by a working programme (curriculum_course).
CREATE TABLE curriculum_course_enroll_questions (
  id serial PRIMARY KEY,
  id_question integer NOT NULL,
  id_curriculum_course integer NOT NULL
);
CREATE INDEX curriculum_course_enroll_questions_cc_idx ON curriculum_course_enroll_questions (id_curriculum_course);
-- What a programme's question checks: curriculum_course_competences.id and
-- curriculum_course_indicators.id.
CREATE TABLE curriculum_course_question_results (
  id serial PRIMARY KEY,
  id_cc_question integer NOT NULL,
  compet_code_id integer,
  indic_code_id integer
);
CREATE INDEX curriculum_course_question_results_q_idx ON curriculum_course_question_results (id_cc_question);
